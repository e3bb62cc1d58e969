// Test logs: the event tree, lazy reads, results sorted and filtered, the
// writer's transaction, and the log's own folder.
#include "testproject.h"

#include <QDir>
#include <QFile>

using namespace vextest;
namespace err = vex::err;

// Each test starts with an empty log in a project of its own and fills it through a writer. Only
// what the writer commits is checked, and it is read back through the log, the collections it
// returns, or the database itself. Item numbers in collections start at 1, while CaseResultRange
// counts its offset from 0.
class LogTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base setup only returns from that function, so without this check the rest
        // of SetUp would still run and ask for a log in a skipped test.
        if (IsSkipped())
            return;
        log = NewLog();
    }
    // Builds a top-level or child event alike, since the parent is given to AddEvent and not kept
    // in the record. The start is a fixed UTC time and the end lies 1.5 seconds later, so expected
    // times depend on neither the clock nor the time zone.
    static vex::LogEventRecord event(int type, const QString& name, int result = vex::result::Pass)
    {
        vex::LogEventRecord e;
        e.typeCode = type;
        e.typeName = QStringLiteral("Type %1").arg(type);
        e.name = name;
        e.result = result;
        e.startTime = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        e.endTime = e.startTime.addMSecs(1500);
        return e;
    }
    vex::IVexLogPtr log;
};
VEX_BACKENDS(LogTest);

TEST_P(LogTest, EventTreeKeepsOrderPropertiesAndParents)
{
    auto w = log->OpenWriter();
    // Parent 0 puts an event at the top level. The id returned is usable as a parent at once,
    // before the commit.
    const qint64 suite = w->AddEvent(0, event(5, QStringLiteral("Suite start")));
    auto script = event(3, QStringLiteral("Script"), vex::result::Fail);
    script.failureReason = QStringLiteral("Verification failed");
    // The quote and the double dash have a meaning in SQL, so this text comes back intact only if
    // it reaches the database as a value and not as part of a statement.
    script.failureDescription = QStringLiteral("Line 12: 'x' -- differs");
    script.properties = {{QStringLiteral("_Vex17"), QStringLiteral("login.rec")}, {QStringLiteral("_Vex18"), 12},
                         {QStringLiteral("_Vex7"), QStringLiteral("Nightly")}};
    const qint64 s = w->AddEvent(suite, script);
    for (int i = 1; i <= 300; ++i)   // more than one page of children
        w->AddEvent(s, event(20, QStringLiteral("VP %1").arg(i)));
    // Ids rise by one within a writer, so the event named VP i has the id s + i, and s + 150 is VP
    // 150. The parent checks below rely on this.
    const qint64 deep = w->AddEvent(s + 150, event(37, QStringLiteral("Expected result")));
    w->AddEvent(0, event(4, QStringLiteral("Second top")));
    // An unknown parent is refused when the event is added, not at the commit. The writer stays
    // usable: the commit that follows still stores the other events, and the orphan is not
    // counted.
    EXPECT_EQ(errorOf([&] { w->AddEvent(999999, event(3, QStringLiteral("orphan"))); }), err::NotFound);
    w->Commit();

    // One suite, one script, 300 children, one deep event and the second top event make 304.
    EXPECT_EQ(log->EventCount(), 304);
    auto top = log->TopEvents();
    ASSERT_EQ(top->Count(), 2);
    EXPECT_EQ(top->Item(2)->Name(), QStringLiteral("Second top"));
    auto first = log->FirstEvent();
    EXPECT_EQ(first->Id(), suite);
    EXPECT_EQ(first->TypeCode(), 5);
    EXPECT_EQ(first->Parent(), nullptr);
    auto scriptEvent = first->Children()->Item(1);
    EXPECT_EQ(scriptEvent->FailureReason(), QStringLiteral("Verification failed"));
    EXPECT_EQ(scriptEvent->FailureDescription(), QStringLiteral("Line 12: 'x' -- differs"));
    EXPECT_EQ(scriptEvent->Result(), vex::result::Fail);
    EXPECT_EQ(scriptEvent->EndTime(), scriptEvent->StartTime().addMSecs(1500));
    ASSERT_EQ(scriptEvent->PropertyCount(), 3);
    EXPECT_EQ(scriptEvent->PropertyItem(1).first, QStringLiteral("_Vex17"));
    // Properties keep the order in which they were given. Sorted by their numbers, _Vex7 would
    // come first and not third.
    EXPECT_EQ(scriptEvent->PropertyItem(3).first, QStringLiteral("_Vex7"));
    EXPECT_EQ(scriptEvent->Property(QStringLiteral("_Vex18")).toInt(), 12);
    EXPECT_FALSE(scriptEvent->Property(QStringLiteral("_vex18")).isValid());   // exact names only
    EXPECT_EQ(errorOf([&] { scriptEvent->PropertyItem(4); }), err::BadIndex);
    auto vps = scriptEvent->Children();
    ASSERT_EQ(vps->Count(), 300);
    // Reads the first item, two neighbours in the middle and the last, then goes back to 2, so an
    // item must be found again after the reading has moved past it.
    for (long i : {1L, 128L, 129L, 300L, 2L})
        EXPECT_EQ(vps->Item(i)->Name(), QStringLiteral("VP %1").arg(i));
    auto deepEvent = log->EventById(deep);
    EXPECT_EQ(deepEvent->Parent()->Name(), QStringLiteral("VP 150"));
    EXPECT_EQ(deepEvent->Parent()->Parent()->Id(), s);
    EXPECT_EQ(errorOf([&] { log->EventById(424242); }), err::NotFound);
}

TEST_P(LogTest, WriterWithoutCommitLeavesTheLogAsItWas)
{
    {
        // The inner block ends the writer's life without a Commit, which has to discard the events
        // and the case result together.
        auto w = log->OpenWriter();
        for (int i = 0; i < 500; ++i)
            w->AddEvent(0, event(3, QStringLiteral("e%1").arg(i)));
        vex::CaseResultRecord r;
        r.name = QStringLiteral("tc");
        w->AddCaseResult(r);
    }
    EXPECT_EQ(log->EventCount(), 0);
    EXPECT_EQ(log->CaseResults()->Count(), 0);
    // An empty log gives a null first event and not an error, unlike EventById with an unknown id.
    EXPECT_EQ(log->FirstEvent(), nullptr);
    // Appending later continues the numbering and the order.
    auto w = log->OpenWriter();
    w->AddEvent(0, event(3, QStringLiteral("a")));
    w->Commit();
    // The first writer is committed but still in scope, so its Commit alone must be enough to let
    // a second writer open.
    auto w2 = log->OpenWriter();
    const qint64 b = w2->AddEvent(0, event(3, QStringLiteral("b")));
    // The parent is event 1, stored by the earlier writer. The child is added after "b" and still
    // belongs under "a", so "b" stays the second top event.
    w2->AddEvent(1, event(20, QStringLiteral("a child")));
    w2->Commit();
    // The 500 discarded events used up no ids: "a" got 1 and "b" gets 2.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(log->TopEvents()->Item(2)->Name(), QStringLiteral("b"));
    EXPECT_EQ(log->EventById(1)->ChildCount(), 1);
}

TEST_P(LogTest, ResultsSortFilterAndPage)
{
    struct Row
    {
        const char* name;
        int actual;
        int interpreted;
        bool promoted;
    };
    // The rows are neither in name order nor in verdict order, so a query that returned them as
    // inserted would fail. The two alphas differ in verdict and in promotion.
    const Row rows[] = {
        {"delta", 1, 1, false}, {"alpha", 2, 1, true}, {"Charlie_100%", 3, 3, false},
        {"bravo", 4, 2, false}, {"echo", 2, 2, true},  {"alpha", 1, 1, false},
    };
    auto w = log->OpenWriter();
    const qint64 ev = w->AddEvent(0, event(3, QStringLiteral("script")));
    for (const Row& r : rows) {
        vex::CaseResultRecord rec;
        rec.name = QString::fromLatin1(r.name);
        rec.eventId = ev;
        rec.actualResult = r.actual;
        rec.interpretedResult = r.interpreted;
        rec.promoted = r.promoted;
        w->AddCaseResult(rec);
    }
    w->Commit();
    // Joins the names in the order the query gives them, so one comparison covers the filter, the
    // order and the count.
    auto names = [&](const vex::CaseResultQuery& q) {
        QStringList out;
        auto c = log->CaseResults(q);
        for (long i = 1; i <= c->Count(); ++i)
            out << c->Item(i)->Name();
        return out.join(u',');
    };
    vex::CaseResultQuery q;
    // Names sort without regard to case. By character code the capital C would put Charlie_100%
    // first.
    EXPECT_EQ(names(q), QStringLiteral("alpha,alpha,bravo,Charlie_100%,delta,echo"));
    q.descending = true;
    EXPECT_EQ(names(q), QStringLiteral("echo,delta,Charlie_100%,bravo,alpha,alpha"));
    q = {};
    q.sort = vex::CaseResultQuery::Sort::Actual;
    // Equal verdicts are ordered by name: verdict 1 gives alpha, delta, verdict 2 gives alpha,
    // echo, then come 3 and 4.
    EXPECT_EQ(names(q), QStringLiteral("alpha,delta,alpha,echo,Charlie_100%,bravo"));
    // Bit n of the mask lets verdict n through, so bits 2 and 4 keep alpha, echo and bravo. The
    // sort set above stays in force.
    q.actualMask = (1u << 2) | (1u << 4);   // fail and other only
    EXPECT_EQ(names(q), QStringLiteral("alpha,echo,bravo"));
    q = {};
    q.hideEquivalent = true;
    // Only rows whose interpreted verdict differs from the actual one remain: the alpha with 2 and
    // 1, and bravo with 4 and 2.
    EXPECT_EQ(names(q), QStringLiteral("alpha,bravo"));
    q = {};
    q.sort = vex::CaseResultQuery::Sort::Promotion;
    q.descending = true;
    // Descending puts the promoted rows first and reverses the name order among equals too, so
    // echo precedes alpha. The 11 characters compared cover just these two names with their
    // commas.
    EXPECT_EQ(names(q).left(11), QStringLiteral("echo,alpha,"));
    q = {};
    q.nameContains = QStringLiteral("_100%");   // wildcards match themselves only
    EXPECT_EQ(names(q), QStringLiteral("Charlie_100%"));
    q.nameContains = QStringLiteral("a%o");   // as a pattern it would match "bravo"
    EXPECT_EQ(names(q), QString());
    q = {};
    // A mask without bits selects nothing; it does not mean that the filter is off.
    q.interpretedMask = 0;
    EXPECT_EQ(log->CaseResults(q)->Count(), 0);

    // Skips 2 and takes 3 in the default name order: after the two alphas come bravo, Charlie_100%
    // and delta.
    const auto page = log->CaseResultRange({}, 2, 3);
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page.at(0)->Name(), QStringLiteral("bravo"));
    EXPECT_EQ(page.at(2)->Name(), QStringLiteral("delta"));
    EXPECT_EQ(page.at(0)->EventId(), ev);
    // Six results exist, so offset 6 is just past the end. That gives an empty page and not an
    // error.
    EXPECT_TRUE(log->CaseResultRange({}, 6, 10).isEmpty());

    // A saved change is seen by a fresh read.
    auto bravo = page.at(0);
    bravo->Save(vex::result::Pass, true, QStringLiteral("looked at it"));
    auto again = log->CaseResultByKey(bravo->Key());
    EXPECT_EQ(again->InterpretedResult(), vex::result::Pass);
    EXPECT_TRUE(again->IsPromoted());
    EXPECT_EQ(again->Record().comments, QStringLiteral("looked at it"));
    // 9 is not a known verdict, so the save is refused.
    EXPECT_EQ(errorOf([&] { bravo->Save(9, false, {}); }), err::InvalidArgument);

    // Results appended by a later writer take their place in every order.
    auto more = log->OpenWriter();
    vex::CaseResultRecord first;
    first.name = QStringLiteral("Aardvark");
    first.actualResult = vex::result::Other;
    more->AddCaseResult(first);
    more->Commit();
    q = {};
    EXPECT_EQ(names(q), QStringLiteral("Aardvark,alpha,alpha,bravo,Charlie_100%,delta,echo"));
    q.sort = vex::CaseResultQuery::Sort::Actual;
    q.descending = true;
    // Aardvark shares verdict 4 with bravo. Since ties run backwards by name here, bravo comes
    // first although Aardvark was added later.
    EXPECT_EQ(names(q), QStringLiteral("bravo,Aardvark,Charlie_100%,echo,alpha,delta,alpha"));
    // Seven results now exist, so offset 6 leaves one, whatever larger count is asked for.
    EXPECT_EQ(log->CaseResultRange(q, 6, 5).size(), 1);
}

// The per-log summary of each test case's results, which the report counts
// read, exists for logs in the log cache and follows every write to them: a
// log extracted, a verdict changed, results appended and the log deleted.
// Keys that name no test case have none.
TEST_P(LogTest, ResultSummaryFollowsEveryWrite)
{
    // Reads the table through a database connection of its own and gives case:count:verdict for
    // each test case, ordered by case id. The remainder of latest divided by 8 is the verdict of
    // the newest result.
    auto summary = [&] {
        vex::VexAdmin admin(project->path);
        vex::VexQuery q(admin.Db(), QStringLiteral("SELECT case_id, n, latest % 8 FROM vex_log_case ORDER BY case_id"));
        QStringList out;
        while (q.Next())
            out << QStringLiteral("%1:%2:%3").arg(q.Int64(0)).arg(q.Int64(1)).arg(q.Int64(2));
        return out.join(u' ');
    };
    auto write = [&](const std::vector<std::pair<QString, int>>& rows) {
        auto w = log->OpenWriter();
        for (const auto& [key, verdict] : rows) {
            vex::CaseResultRecord rec;
            rec.name = QStringLiteral("r");
            rec.testCaseKey = key;
            rec.actualResult = verdict;
            rec.interpretedResult = verdict;
            w->AddCaseResult(rec);
        }
        w->Commit();
    };
    // Seven results, of which three have usable keys. 007 is not taken as 7, abc and the empty key
    // are no numbers, and the twenty nines do not fit in 64 bits.
    write({{QStringLiteral("41"), 1}, {QStringLiteral("42"), 2}, {QStringLiteral("41"), 2}, {QStringLiteral("007"), 1},
           {QStringLiteral("abc"), 1}, {QString(), 1}, {QStringLiteral("99999999999999999999"), 1}});
    // The log is not in the cache yet, so the write leaves the summary empty. Extract then builds
    // it from the stored results.
    EXPECT_EQ(summary(), QString());
    log->Extract();
    // Case 41 has two results, the later with verdict 2; case 42 has one, also 2.
    EXPECT_EQ(summary(), QStringLiteral("41:2:2 42:1:2"));

    // The latest result of 41 is saved as passed; an earlier one changes nothing.
    vex::CaseResultQuery byName;
    byName.sort = vex::CaseResultQuery::Sort::Name;
    auto results = log->CaseResultRange(byName, 0, 10);
    QList<vex::IVexCaseResultPtr> of41;
    for (const auto& r : results)
        if (r->Record().testCaseKey == QStringLiteral("41"))
            of41 << r;
    ASSERT_EQ(of41.size(), 2);
    // All results are named "r", so the name order says nothing about age. Their keys rise as
    // results are added and are compared as numbers, because as text 10 would sort before 9. Index
    // 1 is then the newest result of 41.
    std::sort(of41.begin(), of41.end(), [](const auto& a, const auto& b) { return a->Key().toLongLong() < b->Key().toLongLong(); });
    of41[1]->Save(vex::result::Pass, false, {});
    EXPECT_EQ(summary(), QStringLiteral("41:2:1 42:1:2"));
    of41[0]->Save(vex::result::Warning, false, {});
    EXPECT_EQ(summary(), QStringLiteral("41:2:1 42:1:2"));

    write({{QStringLiteral("42"), 4}, {QStringLiteral("43"), 0}});
    // The new result of 42 raises its count to 2 and its verdict to 4. Case 43 appears with
    // verdict 0, which is a value of its own and not a missing one.
    EXPECT_EQ(summary(), QStringLiteral("41:2:1 42:2:4 43:1:0"));

    // Out of the cache, writes and saves leave no summary behind.
    log->ClearFromCache();
    EXPECT_EQ(summary(), QString());
    write({{QStringLiteral("44"), 1}});
    of41[1]->Save(vex::result::Fail, false, {});
    EXPECT_EQ(summary(), QString());
    log->Extract();
    // Extracting again recounts from the stored results, so it picks up both the result for 44 and
    // the failed verdict for 41 that were written while the log was out of the cache.
    EXPECT_EQ(summary(), QStringLiteral("41:2:2 42:2:4 43:1:0 44:1:1"));

    log->Delete();
    EXPECT_EQ(summary(), QString());
}

TEST_P(LogTest, PathsAreConfinedToTheProjectFolders)
{
    const QString files = log->FilesFolder();
    EXPECT_TRUE(QDir(files).exists());
    EXPECT_TRUE(files.startsWith(server->DataFolder() + u'/'));
    EXPECT_TRUE(log->Property(QStringLiteral("VPPath")).toString().startsWith(files));
    // A relative path is taken from the data folder and reads back as an absolute one.
    log->SetProperty(QStringLiteral("VPPath"), QStringLiteral("logs/custom/vp"));
    log->Commit();
    EXPECT_EQ(log->Property(QStringLiteral("VPPath")).toString(), server->DataFolder() + QStringLiteral("/logs/custom/vp"));

    const QString outside = project->dir() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // A link inside the data folder that points out of it: escape/inner looks like an inner path
    // until the link is followed. The target is created first so that the link leads somewhere.
    ASSERT_TRUE(QFile::link(outside, server->DataFolder() + QStringLiteral("/escape")));
    // Each path leaves the data folder by another route: an absolute path, a leading step up,
    // steps up after a valid start, the link, and a neighbour whose name merely begins with the
    // data folder's. The last one passes a prefix comparison that leaves out the closing slash.
    for (const QString& bad : {QStringLiteral("/etc"), QStringLiteral("../outside"), QStringLiteral("logs/../../outside/x"),
                               QStringLiteral("escape/inner"), server->DataFolder() + QStringLiteral("-evil/x")}) {
        SCOPED_TRACE(bad.toStdString());
        log->SetProperty(QStringLiteral("AttachedLogFilesPath"), bad);
        EXPECT_EQ(errorOf([&] { log->Commit(); }), err::AccessDenied);
        // Drops the refused value, so each round starts from the stored one and the check after
        // the loop sees the default path again.
        log->Refresh();
    }
    EXPECT_TRUE(log->Property(QStringLiteral("AttachedLogFilesPath")).toString().startsWith(files));
    // A suite's file and a report's layout are confined the same way.
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("S"));
    suite->SetProperty(QStringLiteral("FilePath"), QStringLiteral("/tmp/evil.csu"));
    EXPECT_EQ(errorOf([&] { suite->Commit(); }), err::AccessDenied);
}

TEST_P(LogTest, DeletingALogRemovesItsEventsAndFiles)
{
    auto w = log->OpenWriter();
    w->AddEvent(0, event(3, QStringLiteral("a")));
    w->Commit();
    const QString files = log->FilesFolder();
    // A file in the folder makes sure that Delete also removes a folder that is not empty.
    QFile f(files + QStringLiteral("/x.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    log->Delete();
    EXPECT_FALSE(QDir(files).exists());
    EXPECT_EQ(errorOf([&] { log->EventById(1); }), err::NotFound);

    // Deleting the build takes the logs under it, their events and folders.
    auto folder = server->AssetByName(vex::type::Build, QStringLiteral("Build 1"))->ChildByName(vex::type::LogFolder, QStringLiteral("Default"));
    auto other = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Log 2")));
    auto w2 = other->OpenWriter();
    auto withProps = event(3, QStringLiteral("b"));
    // The event needs a property, or the count of left-over property rows below would be zero
    // without proving anything.
    withProps.properties = {{QStringLiteral("_Vex17"), QStringLiteral("script")}};
    w2->AddEvent(0, withProps);
    w2->Commit();
    const QString otherFiles = other->FilesFolder();
    server->AssetByName(vex::type::Build, QStringLiteral("Build 1"))->Delete();
    EXPECT_FALSE(QDir(otherFiles).exists());
    vex::VexAdmin admin(project->path);
    // The tables are counted for the whole project, so rows left by the first log would show as
    // well. Neither count can be negative, so a sum of 0 means both are empty.
    vex::VexQuery left(admin.Db(), QStringLiteral("SELECT (SELECT COUNT(*) FROM vex_event) + (SELECT COUNT(*) FROM vex_event_property)"));
    ASSERT_TRUE(left.Next());
    EXPECT_EQ(left.Int64(0), 0);
}

TEST_P(LogTest, ManualResultIsRecordedAgainstTheLogAndTheTestCase)
{
    auto tc = server->CreateAsset(vex::type::TestPlan, QStringLiteral("P"))
                  ->CreateChild(vex::type::CaseFolder, QStringLiteral("F"))
                  ->CreateChild(vex::type::Case, QStringLiteral("Manual check"));
    struct Bad
    {
        const char* what;
        int code, pass, fail, attempted;
    };
    // Each case breaks one rule: 7 is no known verdict, -1 is a negative count, and 2 passed plus
    // 2 failed exceed 3 attempted.
    for (const Bad& b : {Bad{"unknown code", 7, 1, 0, 1}, Bad{"negative", 1, -1, 0, 1}, Bad{"more than attempted", 1, 2, 2, 3}}) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(errorOf([&] { tc->RecordResult(true, nullptr, b.code, b.pass, b.fail, b.attempted, {}); }),
                  err::InvalidArgument);
    }
    // 1 passed and 2 failed make exactly the 3 attempted, which is allowed. The check needs no
    // log.
    tc->RecordResult(true, nullptr, vex::result::Fail, 1, 2, 3, {});
    EXPECT_EQ(log->CaseResults()->Count(), 0);   // a check writes nothing
    tc->RecordResult(false, log, vex::result::Fail, 1, 2, 3, QStringLiteral("step 2 fails"));
    auto results = log->CaseResults();
    ASSERT_EQ(results->Count(), 1);
    auto r = results->Item(1);
    EXPECT_EQ(r->Record().testCaseKey, tc->Key());
    EXPECT_EQ(r->ActualResult(), vex::result::Fail);
    EXPECT_EQ(r->Record().comments, QStringLiteral("step 2 fails"));
    // Recording also adds an event to the log, which the result points to and which carries the
    // key of the test case as a property.
    auto ev = log->EventById(r->EventId());
    EXPECT_EQ(ev->TypeCode(), 37);
    EXPECT_EQ(ev->Property(QStringLiteral("_Vex8")).toString(), tc->Key());
    EXPECT_EQ(tc->Property(QStringLiteral("PointsFail")).toInt(), 2);
    // With a single event in the log, that event is both the root and its own closing event.
    EXPECT_EQ(log->RootEvent()->Id(), ev->Id());
    EXPECT_EQ(ev->ClosingEvent()->Id(), ev->Id());
    // Results are recorded on a test case. A log refuses the call even when it is only a check.
    EXPECT_EQ(errorOf([&] { log->RecordResult(true, nullptr, 1, 0, 0, 0, {}); }), err::NotSupported);
}
