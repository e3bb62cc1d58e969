// Log filters and Find, both done by the datastore: which events a filter
// shows, the next match in tree order, and the results' time sort.
#include "testproject.h"

using namespace vextest;
using vex::result::Fail;
using vex::result::Pass;
using vex::result::Warning;

namespace {

class LogFilterTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        log = NewLog();
    }
    static vex::LogEventRecord ev(int type, const char* name, int result, QList<vex::LogEventProperty> props = {})
    {
        vex::LogEventRecord e;
        e.typeCode = type;
        e.typeName = QStringLiteral("Kind %1").arg(type);
        e.name = QString::fromLatin1(name);
        e.result = result;
        e.properties = std::move(props);
        return e;
    }
    // S[g1[sc1[vp1,uaw,tcr],end1,sc2[vp2],tool],g2[sc3[vp3]]],top2; with
    // late, a second writer adds "late" (a failed verification point) under
    // sc2 after everything else, so the ids no longer follow the tree.
    void Write(bool late)
    {
        qint64 sc2 = 0;
        {
            auto w = log->OpenWriter();
            const qint64 s = w->AddEvent(0, ev(5, "S", Pass));
            const qint64 g1 = w->AddEvent(s, ev(12, "g1", Pass));
            const qint64 sc1 = w->AddEvent(g1, ev(3, "sc1", Fail));
            w->AddEvent(sc1, ev(20, "vp1", Fail));
            w->AddEvent(sc1, ev(31, "uaw", Warning));
            w->AddEvent(sc1, ev(37, "tcr", Fail, {{QStringLiteral("_Vex8"), QStringLiteral("Case A")}}));
            w->AddEvent(g1, ev(4, "end1", Fail));
            sc2 = w->AddEvent(g1, ev(3, "sc2", Pass));
            w->AddEvent(sc2, ev(20, "vp2", Pass));
            w->AddEvent(g1, ev(24, "tool", Pass));
            const qint64 g2 = w->AddEvent(s, ev(12, "g2", Pass));
            const qint64 sc3 = w->AddEvent(g2, ev(3, "sc3", Pass));
            w->AddEvent(sc3, ev(20, "vp3", Pass));
            w->AddEvent(0, ev(13, "top2", Pass));
            w->Commit();
        }
        if (late) {
            auto w = log->OpenWriter();
            w->AddEvent(sc2, ev(20, "late", Fail));
            w->Commit();
        }
    }
    // The tree as the log's collections show it.
    static QString Describe(const vex::IVexLogEventCollectionPtr& events)
    {
        QStringList parts;
        for (long i = 1; i <= events->Count(); ++i) {
            const auto e = events->Item(i);
            const auto kids = e->Children();
            EXPECT_EQ(e->ChildCount(), kids->Count()) << e->Name().toStdString();
            EXPECT_EQ(e->HasChildren(), kids->Count() > 0) << e->Name().toStdString();
            parts << e->Name() + (kids->Count() > 0 ? u'[' + Describe(kids) + u']' : QString());
        }
        return parts.join(u',');
    }
    QString Filter(const char* name, const QVariantList& results, const QVariantList& types)
    {
        auto f = server->NewAsset(vex::type::LogFilter);
        f->SetProperty(QStringLiteral("Results"), results);
        f->SetProperty(QStringLiteral("EventTypes"), types);
        f->Create(QString::fromLatin1(name));
        return f->Key();
    }
    QStringList FindAll(const vex::LogEventSearch& search)
    {
        QStringList names;
        vex::IVexLogEventPtr e;
        while ((e = log->FindNextEvent(search, e)))
            names << e->Name();
        return names;
    }
    // A fresh log for the second round.
    void NextLog()
    {
        auto folder = server->AssetByName(vex::type::Build, QStringLiteral("Build 1"))
                          ->ChildByName(vex::type::LogFolder, QStringLiteral("Default"));
        log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Log 2")));
    }
    vex::IVexLogPtr log;
};
VEX_BACKENDS(LogFilterTest);

// A filter shows the events it matches and the events above them, at every
// level and in the count of every node's children; the same whether the
// ids follow the tree or not.
TEST_P(LogFilterTest, FilterShowsMatchesAndTheirAncestors)
{
    struct Case
    {
        const char* name;
        QVariantList results, types;
        const char* inOrder;
        const char* late;
    };
    const Case cases[] = {
        {"Failures only", {Fail}, {}, "S[g1[sc1[vp1,tcr],end1]]", "S[g1[sc1[vp1,tcr],end1,sc2[late]]]"},
        {"Verification points", {}, {20, 37}, "S[g1[sc1[vp1,tcr],sc2[vp2]],g2[sc3[vp3]]]",
         "S[g1[sc1[vp1,tcr],sc2[vp2,late]],g2[sc3[vp3]]]"},
        {"Failed checks", {Fail}, {20}, "S[g1[sc1[vp1]]]", "S[g1[sc1[vp1],sc2[late]]]"},
        {"Warnings and top levels", {Warning, Pass}, {31, 13}, "S[g1[sc1[uaw]]],top2", "S[g1[sc1[uaw]]],top2"},
        {"Nothing", {}, {99}, "", ""},
        {"Everything", {}, {}, "S[g1[sc1[vp1,uaw,tcr],end1,sc2[vp2],tool],g2[sc3[vp3]]],top2",
         "S[g1[sc1[vp1,uaw,tcr],end1,sc2[vp2,late],tool],g2[sc3[vp3]]],top2"},
    };
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "ids out of tree order" : "ids in tree order");
        Write(late);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            log->ApplyFilter(Filter(c.name, c.results, c.types));
            EXPECT_EQ(Describe(log->TopEvents()), QString::fromLatin1(late ? c.late : c.inOrder));
            // An event read by id lists its children through the filter too.
            if (c.results == QVariantList{Fail} && c.types.isEmpty()) {
                EXPECT_EQ(log->EventById(3)->ChildCount(), 2);
            }
            server->DeleteAsset(log->AppliedFilterKey());
        }
        log->ApplyFilter(QString());
        EXPECT_EQ(log->TopEvents()->Count(), 2);
        // Unfiltered, whether an event has children is read beside the event
        // where the ids follow the tree: the last event of the log included.
        EXPECT_EQ(Describe(log->TopEvents()), QString::fromLatin1(late ? cases[5].late : cases[5].inOrder));
        if (!late)
            NextLog();
    }
}

// Find yields the next match in tree order, skips the matches the applied
// filter hides and tests text and property values as the user asked.
TEST_P(LogFilterTest, FindWalksTheMatchesInTreeOrder)
{
    struct Case
    {
        const char* name;
        vex::LogEventSearch search;
        QStringList found;
    };
    vex::LogEventSearch failed;
    failed.result = Fail;
    vex::LogEventSearch text;
    text.text = QStringLiteral("VP");   // not case-sensitive unless asked
    vex::LogEventSearch cased = text;
    cased.matchCase = true;
    vex::LogEventSearch kind;
    kind.text = QStringLiteral("kind 12");   // in the type name
    vex::LogEventSearch scripts;
    scripts.typeCode = 3;
    scripts.text = QStringLiteral("2");
    vex::LogEventSearch property;
    property.propertyName = QStringLiteral("_Vex8");
    property.propertyValue = QStringLiteral("case a");
    vex::LogEventSearch propertyCased = property;
    propertyCased.matchCase = true;
    const Case cases[] = {
        {"failed", failed, {"sc1", "vp1", "tcr", "end1", "late"}},
        {"text", text, {"vp1", "vp2", "vp3"}},
        {"cased", cased, {}},
        {"type name", kind, {"g1", "g2"}},
        {"type and text", scripts, {"sc2"}},
        {"property", property, {"tcr"}},
        {"property cased", propertyCased, {}},
    };
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "ids out of tree order" : "ids in tree order");
        Write(late);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QStringList expected = c.found;
            if (!late)
                expected.removeAll(QStringLiteral("late"));
            EXPECT_EQ(FindAll(c.search), expected);
        }
        // From an event in the middle: the ones after it.
        EXPECT_EQ(log->FindNextEvent(failed, log->EventById(4))->Name(), QStringLiteral("tcr"));
        // Under "Verification points" end1 is hidden; sc1 shows above vp1.
        log->ApplyFilter(Filter("VPs", {}, {20, 37}));
        EXPECT_EQ(FindAll(failed), late ? QStringList({"sc1", "vp1", "tcr", "late"}) : QStringList({"sc1", "vp1", "tcr"}));
        server->DeleteAsset(log->AppliedFilterKey());
        log->ApplyFilter(QString());
        if (!late)
            NextLog();
    }
}

// A search over many events reports its progress and stops when told.
TEST_P(LogFilterTest, LongSearchReportsProgressAndStops)
{
    {
        auto w = log->OpenWriter();
        for (int i = 0; i < 45000; ++i)
            w->AddEvent(0, ev(20, "step", Pass));
        w->AddEvent(0, ev(20, "needle", Fail));
        w->Commit();
    }
    vex::LogEventSearch search;
    search.text = QStringLiteral("NEEDLE");
    QList<qint64> seen;
    bool cancelled = true;
    const auto found = log->FindNextEvent(
        search, nullptr, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, 45001);
            seen << done;
            return true;
        },
        &cancelled);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), QStringLiteral("needle"));
    EXPECT_FALSE(cancelled);
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    int calls = 0;
    EXPECT_EQ(log->FindNextEvent(search, nullptr, [&](qint64, qint64) { return ++calls < 1; }, &cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(calls, 1);
}

// Results sort by time, those without one first, and the other way round.
TEST_P(LogFilterTest, ResultsSortByTime)
{
    const QDateTime t0(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);
    {
        auto w = log->OpenWriter();
        const std::pair<const char*, QDateTime> rows[] = {
            {"b", t0.addSecs(60)}, {"a", QDateTime()}, {"c", t0}, {"d", t0.addSecs(60)}};
        for (const auto& [name, at] : rows) {
            vex::CaseResultRecord r;
            r.name = QString::fromLatin1(name);
            r.time = at;
            w->AddCaseResult(r);
        }
        w->Commit();
    }
    vex::CaseResultQuery q;
    q.sort = vex::CaseResultQuery::Sort::Time;
    auto names = [&] {
        QStringList out;
        for (const auto& r : log->CaseResultRange(q, 0, 10))
            out << r->Name();
        return out;
    };
    EXPECT_EQ(names(), QStringList({"a", "c", "b", "d"}));
    q.descending = true;
    EXPECT_EQ(names(), QStringList({"d", "b", "c", "a"}));
}

} // namespace
