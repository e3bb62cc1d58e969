// Report definitions through the datastore's report assets, on SQLite and
// (with CASEWRIGHT_PG_TEST) PostgreSQL.
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vexconnection.h"
#include "platform/vex/vexdb.h"
#include "tests/platform/vex/testproject.h"
#include "tpreports/testcasereportcommand.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportservices.h"
#include "tpreports/vexreportbackend.h"

#include <QFile>
#include <QScopeGuard>

using namespace ReportRunCodes;

namespace {

// Wraps each text as one entry, in the given order. For the category lists that order matters: a
// run's counts are read back by the same positions.
CVexVariantArray Texts(const QStringList& values)
{
    CVexVariantArray a;
    for (const QString& v : values)
        a.Add(v);
    return a;
}

// The variants are made as qint32 explicitly, so that the stored type is fixed by the test and not
// by a conversion.
CVexVariantArray Ints(std::initializer_list<qint32> values)
{
    CVexVariantArray a;
    for (qint32 v : values)
        a.Add(QVariant::fromValue(v));
    return a;
}

// A definition of each kind holding every property the kind stores, with
// the values that are easy to lose: a blank query, the no-measure marker,
// the trend without Trend Over (text blank, date 0, interval -1).
std::vector<std::pair<int, CReportRunProperties>> Definitions()
{
    // The properties common to all the kinds. The title carries both kinds of quotes and the
    // description a line break, which would expose careless quoting or trimming in the store.
    auto shared = [](CReportRunProperties& p) {
        p.Set(kTitle, QStringLiteral("Weekly \"status\" 'report'"));
        p.Set(kXAxisLabel, QStringLiteral("Owner"));
        p.Set(kYAxisLabel, QStringLiteral("Number Of Test Cases"));
        p.Set(kDescription, QStringLiteral("line one\nline two"));
        p.Set(kTestCaseQuery, QStringLiteral(" "));
        p.Set(kStyle, QVariant::fromValue<qint32>(9));
    };
    CReportRunProperties dist;
    shared(dist);
    dist.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
    dist.SetList(kDistributeOverValues, Texts({"12", "13"}));
    // Each filter is a pair of texts. The second has an empty first part, which must come back as
    // an entry of its own and not be dropped.
    CVexVariantArray filters;
    filters.Add(QStringLiteral("Name begins a"), QStringLiteral("12"));
    filters.Add(QString(), QStringLiteral("13"));
    dist.SetList(kInputSourceFilter, filters);
    dist.Set(kSortInfo, QVariant::fromValue<qint32>(4));
    // Flags are set as qint16 and numbers as qint32. Keep these widths when adding properties,
    // because the round-trip test compares the type of each value as well.
    dist.Set(kShowZeroCounts, QVariant::fromValue<qint16>(0));
    dist.Set(kShowLimitCounts, QVariant::fromValue<qint16>(1));
    dist.Set(kShowCountNumber, QVariant::fromValue<qint32>(10));
    dist.Set(kShowCountOrder, QVariant::fromValue<qint32>(0));
    dist.Set(kStack, QVariant::fromValue<qint32>(StackMeasures));
    dist.SetList(kStackValues, Texts({"0", "2", "13"}));

    CReportRunProperties res;
    shared(res);
    res.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    res.SetList(kDistributeOverValues, Texts({"alice", "bob"}));
    res.Set(kShowZeroCounts, QVariant::fromValue<qint16>(1));
    res.Set(kShowLimitCounts, QVariant::fromValue<qint16>(0));
    res.SetList(kShowValues, Ints({14}));

    CReportRunProperties trendNone;
    shared(trendNone);
    trendNone.Set(kTrendOver, QStringLiteral(" "));
    trendNone.SetList(kTrendOverValues, {});
    trendNone.Set(kTrendOverDateStart, CReportRunProperties::DateZero());
    trendNone.Set(kTrendOverInterval, QVariant::fromValue<qint32>(-1));
    trendNone.Set(kTrendOverCount, QVariant::fromValue<qint32>(0));
    trendNone.SetList(kShowValues, Ints({0, 1}));
    trendNone.Set(kShowAsPercentOn, QVariant::fromValue<qint32>(0));
    trendNone.Set(kShowCumulative, QVariant::fromValue<qint16>(1));

    // Starts from the trend without Trend Over and replaces what differs. kTrendOver held a text
    // there and holds a number here, so one and the same property must be storable as either type.
    CReportRunProperties trendDates = trendNone;
    trendDates.Set(kTrendOver, QVariant::fromValue<qint32>(TrendDate));
    CVexVariantArray dates;
    // One date has a time of day and the other is midnight, so a store that kept only the day
    // would be noticed.
    dates.Add(QDateTime(QDate(2008, 1, 31), QTime(10, 30), Qt::UTC));
    dates.Add(QDateTime(QDate(2008, 2, 28), QTime(0, 0), Qt::UTC));
    trendDates.SetList(kTrendOverValues, dates);
    trendDates.Set(kTrendOverDateStart, QDateTime(QDate(2008, 1, 31), QTime(10, 30), Qt::UTC));
    trendDates.Set(kTrendOverInterval, QVariant::fromValue<qint32>(2));
    trendDates.Set(kTrendOverCount, QVariant::fromValue<qint32>(2));
    trendDates.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestCase));
    trendDates.Set(kShowAsPercentOn, QVariant::fromValue<qint32>(-1));
    // Two of the four are trends, which the count of KindTrend reports at the end of the
    // round-trip test relies on.
    return {{KindDistribution, dist}, {KindResultsDistribution, res}, {KindTrend, trendNone}, {KindTrend, trendDates}};
}

// Runs each test once per datastore kind; the base fixture supplies the project and a logged-in
// server.
class VexReportBackendTest : public vextest::BackendTest {};

TEST_P(VexReportBackendTest, TestInputSourcesByKey)
{
    auto source = server->CreateAsset(vex::type::TestInputSource, QStringLiteral("Requirements"));
    source->Commit();
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    plan->Commit();
    // The lookup goes by key but also checks the type: the test plan's key exists in the same
    // project and still gives NotFound.
    const auto found = VexProject_GetTestInput(server, source->Key());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), QStringLiteral("Requirements"));
    EXPECT_EQ(vextest::errorOf([&] { VexProject_GetTestInput(server, plan->Key()); }), vex::err::NotFound)
        << "a key of another type is no test-input source";
    // A missing project is reported as a thrown error with its own code, distinct from the
    // NotFound of a wrong key.
    try {
        VexProject_GetTestInput(nullptr, source->Key());
        ADD_FAILURE() << "no project must fail";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), vex::HRESULT(0x80004003u));
    }
}

// Saves each definition through one session, loads it through another, then saves a smaller
// definition under the same key and loads that through the first session again.
TEST_P(VexReportBackendTest, EveryPropertyTypeRoundTripsThroughTheReportAsset)
{
    auto backend = std::make_shared<CVexReportBackend>(server);
    int n = 0;
    for (const auto& [kind, props] : Definitions()) {
        SCOPED_TRACE(n);
        CTestPlanReportAsset asset(backend, kind);
        // The trace above shows n before this increment, so a failure traced as 0 belongs to
        // "Report 1". The names differ, which keeps the four reports apart.
        asset.SetName(QStringLiteral("Report %1").arg(++n));
        for (auto it = props.Values().begin(); it != props.Values().end(); ++it)
            asset.SetProperty(it.key(), it.value());
        for (auto it = props.Lists().begin(); it != props.Lists().end(); ++it)
            asset.SetListProperty(it.key(), it.value());
        asset.Save();
        // The asset has no key until it is saved; the loads below depend on it.
        ASSERT_FALSE(asset.Key().isEmpty());

        // Read back through a second session, as another user's run would.
        auto other = std::make_shared<CVexReportBackend>(project->Login());
        // Created with kind 0 on purpose: the right kind can then only come from the stored
        // report.
        CTestPlanReportAsset loaded(other, 0);
        loaded.LoadByKey(asset.Key());
        EXPECT_EQ(loaded.Kind(), kind);
        EXPECT_EQ(loaded.Name(), asset.Name());
        EXPECT_TRUE(loaded.Properties() == props);
        // Compared apart from the equality above, because QVariant treats numbers of different
        // widths as equal: a qint16 1 read back as a qint32 1 would pass there and fail here.
        for (auto it = props.Values().begin(); it != props.Values().end(); ++it)
            EXPECT_EQ(loaded.Property(it.key()).metaType(), it.value().metaType()) << it.key().toStdString();

        // Saving again replaces values and drops what the definition no longer has.
        loaded.SetProperty(kStyle, QVariant::fromValue<qint32>(1));
        CReportRunProperties trimmed;
        trimmed.Set(kStyle, QVariant::fromValue<qint32>(1));
        QString key = loaded.Key();
        // A key that is already filled makes this overwrite the existing report. Only kStyle is
        // passed, so title, lists and the rest must vanish from the store and not linger beside
        // the new value.
        other->SaveReport(key, kind, loaded.Name(), trimmed);
        CTestPlanReportAsset again(backend, 0);
        again.LoadByKey(key);
        EXPECT_TRUE(again.Properties() == trimmed);
    }
    QString found;
    QStringList names;
    EXPECT_EQ(backend->ReportsOfKind(KindTrend).size(), 2u);
}

// The counts come from the same rows the datastore's own objects write.
TEST_P(VexReportBackendTest, RunCountsAssetsMadeThroughTheDatastore)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, "Plan");
    auto folder = plan->CreateChild(vex::type::CaseFolder, "Folder");
    // Gives alice three cases and bob and carol one each. Only Case 1, which is bob's, is marked
    // suspect.
    const QStringList owners{"alice", "bob", "alice", "carol", "alice"};
    for (int i = 0; i < owners.size(); ++i) {
        auto c = folder->NewChild(vex::type::Case);
        c->SetProperty("Owner", owners[i]);
        c->SetProperty("Suspect", i == 1);
        c->Create(QStringLiteral("Case %1").arg(i));
    }
    auto backend = std::make_shared<CVexReportBackend>(server);
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    // carol has a case but is not listed, so she gets no category; dave is listed without a case
    // and must show as 0, not be left out.
    props.SetList(kDistributeOverValues, Texts({"alice", "bob", "dave"}));
    props.Set(kStack, QVariant::fromValue<qint32>(StackNone));
    const VexReportResult r = backend->RunReport(KindDistribution, props, std::nullopt, {});
    // Without stacking there is one series, whose points follow the listed values: alice, bob,
    // dave.
    ASSERT_EQ(r.series.size(), 1u);
    EXPECT_EQ(r.series[0][0].value, 3);
    EXPECT_EQ(r.series[0][1].value, 1);
    EXPECT_EQ(r.series[0][2].value, 0);
    // The leaves are the cases behind a count, so alice's 3 comes with three of them.
    EXPECT_EQ(r.series[0][0].leaves.size(), 3u);

    CReportRunProperties res = props;
    res.SetList(kShowValues, Ints({ResSuspect}));
    const VexReportResult rr = backend->RunReport(KindResultsDistribution, res, QStringList(), {});
    // In a results distribution the measures are children of the category. Suspect is the one
    // measure asked for: 1 for bob and 0 for alice.
    EXPECT_EQ(rr.series[0][1].children.at(0).value, 1);
    EXPECT_EQ(rr.series[0][0].children.at(0).value, 0);
}

// The Run command completes a definition over all test plans with the plans
// the datastore holds, and drops a trend's deleted build, before the run.
TEST_P(VexReportBackendTest, RunCommandCompletesCategoriesFromTheDatastore)
{
    // The plans get different numbers of cases, so that counts assigned to the wrong plan would
    // show.
    const int perPlan[] = {2, 3};
    QStringList planKeys;
    for (int p = 0; p < 2; ++p) {
        auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan %1").arg(p));
        planKeys << plan->Key();
        auto folder = plan->CreateChild(vex::type::CaseFolder, "Folder");
        for (int i = 0; i < perPlan[p]; ++i)
            folder->CreateChild(vex::type::Case, QStringLiteral("Case %1").arg(i));
    }
    auto backend = std::make_shared<CVexReportBackend>(server);
    CReportRunProperties props;
    // No kDistributeOverValues are set, which is how a definition over all test plans is stored.
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestPlan));
    props.Set(kStack, QVariant::fromValue<qint32>(StackNone));
    QString key;
    backend->SaveReport(key, KindDistribution, "Plans", props);
    CTestPlanReportAsset asset(backend, KindDistribution);
    asset.LoadByKey(key);
    ASSERT_TRUE(PrepareTestCaseReportRun(asset));
    // Preparing filled in the plan keys, in the order the plans were created; the two counts below
    // are read by that order.
    EXPECT_EQ(asset.Properties().TextList(kDistributeOverValues), planKeys);
    const VexReportResult r = backend->RunReport(KindDistribution, asset.Properties(), std::nullopt, {});
    ASSERT_EQ(r.series.size(), 1u);
    ASSERT_EQ(r.series[0].size(), 2u);
    EXPECT_EQ(r.series[0][0].value, perPlan[0]);
    EXPECT_EQ(r.series[0][1].value, perPlan[1]);
    // Stored as it was: the completion is the run's.
    CTestPlanReportAsset stored(backend, KindDistribution);
    stored.LoadByKey(key);
    EXPECT_TRUE(stored.ListProperty(kDistributeOverValues).IsEmpty());

    auto kept = server->CreateAsset(vex::type::Build, "Kept");
    auto gone = server->CreateAsset(vex::type::Build, "Gone");
    CReportRunProperties trend;
    trend.Set(kTrendOver, QVariant::fromValue<qint32>(TrendBuild));
    // The build to be deleted comes first, so the check also shows that the one behind it survives
    // the removal.
    trend.SetList(kTrendOverValues, Texts({gone->Key(), kept->Key()}));
    QString trendKey;
    backend->SaveReport(trendKey, KindTrend, "Builds", trend);
    // Deleted only after the report was saved, so the stored definition still names a build that
    // no longer exists.
    server->DeleteAsset(gone->Key());
    CTestPlanReportAsset t(backend, KindTrend);
    t.LoadByKey(trendKey);
    ASSERT_TRUE(PrepareTestCaseReportRun(t));
    EXPECT_EQ(t.Properties().TextList(kTrendOverValues), QStringList{kept->Key()});
}

// A report runs over the login's own connection: on PostgreSQL as the
// logged-in user's role, with no password of the server's own at hand (a
// team member's machine has none). A further connection made from it, as
// the report makes for the work it shares out, is the same user's too.
TEST_P(VexReportBackendTest, RunsAsTheLoggedInUser)
{
    auto folder = server->CreateAsset(vex::type::TestPlan, "Plan")->CreateChild(vex::type::CaseFolder, "Folder");
    auto c = folder->NewChild(vex::type::Case);
    c->SetProperty("Owner", "alice");
    c->Create("Case");
    // A null array means the variable was not set, which differs from set but empty; the guard
    // below needs that to put back exactly what was there.
    const QByteArray passFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QFile::encodeName(project->dir() + QStringLiteral("/no-such-pgpass")));
    // Runs on every way out of the test, a failed ASSERT included, so later tests in the process
    // do not inherit the changed variable.
    const auto restore = qScopeGuard([&] {
        if (passFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", passFile);
    });
    auto backend = std::make_shared<CVexReportBackend>(server);
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    props.SetList(kDistributeOverValues, Texts({"alice"}));
    props.Set(kStack, QVariant::fromValue<qint32>(StackNone));
    const VexReportResult r = backend->RunReport(KindDistribution, props, std::nullopt, {});
    ASSERT_EQ(r.series.size(), 1u);
    EXPECT_EQ(r.series[0][0].value, 1);

    vex::VexDb& session = vex::ProjectConnection(*server);
    const std::unique_ptr<vex::VexDb> sibling = session.OpenSibling();
    ASSERT_TRUE(sibling);
    // Tells whom or what a connection belongs to: on PostgreSQL the role it logged in with, on
    // SQLite the path of the main database file. An empty text means the query gave no row.
    const auto who = [this](vex::VexDb& db) {
        vex::VexQuery q(db, GetParam() == vextest::Kind::Postgres ? QStringLiteral("SELECT session_user")
                                                                   : QStringLiteral("SELECT file FROM pragma_database_list "
                                                                                    "WHERE name = 'main'"));
        return q.Next() ? q.Text(0) : QString();
    };
    // Checked first, since two empty answers would also count as equal in the next line.
    EXPECT_FALSE(who(session).isEmpty());
    EXPECT_EQ(who(*sibling), who(session));
    if (GetParam() == vextest::Kind::Postgres)
        EXPECT_TRUE(who(session).startsWith(QStringLiteral("cw_"))) << "a project user's role, not the server's own";
}

// The generator turns each kind into a readable suffix, so a test can be picked by "Sqlite" or
// "Postgres" instead of by an index.
INSTANTIATE_TEST_SUITE_P(Backends, VexReportBackendTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         [](const auto& info) {
                             return std::string(info.param == vextest::Kind::Sqlite ? "Sqlite" : "Postgres");
                         });

} // namespace
