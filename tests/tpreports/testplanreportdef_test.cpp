// The run of a test-planning report from its definition to the chart
// document, against an in-memory report store.
#include "platform/vex/reportruncodes.h"
#include "tests/tpreports/fakereportbackend.h"
#include "platform/win/messagebox.h"
#include "tpreports/dlgselectlogs.h"
#include "tpreports/reporttcanaldoc.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ReportRunCodes;

namespace {

// An empty input gives an empty array, which is how a definition without category values is made
// below.
CVexVariantArray Texts(const QStringList& values)
{
    CVexVariantArray a;
    for (const QString& v : values)
        a.Add(v);
    return a;
}

// Stores each number as a 32-bit integer. An empty array and an array holding just 0 are different
// inputs to the tree preparation tested below.
CVexVariantArray Ints(std::initializer_list<qint32> values)
{
    CVexVariantArray a;
    for (qint32 v : values)
        a.Add(QVariant::fromValue(v));
    return a;
}

// Builds one result node by hand. The count is given separately and is not derived from the leaves
// or children. The index is the position of the category, so a stacked child repeats its parent's:
// carol under bob has index 1 like bob.
VexReportNode Node(const QString& name, int value, int index, std::vector<VexReportNode> children = {},
                   QStringList leaves = {})
{
    VexReportNode n;
    n.name = name;
    n.value = value;
    n.index = index;
    n.children = std::move(children);
    // The same text fills both parts of a leaf, since the tests need only one name for it.
    for (const QString& l : leaves)
        n.leaves.push_back({l, l});
    return n;
}

// Runs a definition against the in-memory store and catches what would reach the screen. Chart
// documents land in m_docs instead of a frame, messages in m_messages, and the number of live run
// records is compared before and after each test.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_backend = std::make_shared<CFakeReportBackend>();
        CTestPlanReportServices::Instance().SetChartTemplate([this](std::unique_ptr<CReportTCAnalDoc> doc) {
            // A null return plays a frame that could not be made. The document is still owned by
            // the parameter then, so it is destroyed on return.
            if (m_frameFails)
                return static_cast<CReportTCAnalDoc*>(nullptr);
            // The fixture takes the ownership and the caller gets a plain pointer, which stays
            // valid until TearDown clears the vector. Growth of the vector moves only the owning
            // pointers, not the documents.
            m_docs.push_back(std::move(doc));
            return m_docs.back().get();
        });
        // Joins id and text, so a test can check both in one string such as "50092 No data
        // generated".
        CTestPlanReportServices::Instance().SetMessageSink(
            [this](int id, const QString& text) { m_messages << QStringLiteral("%1 %2").arg(id).arg(text); });
        // A baseline, so that the check in TearDown does not depend on the count being zero at the
        // start.
        m_liveBefore = CTestPlanReportDef::LiveCount();
        // A picker the test did not ask for fails instead of waiting.
        CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend&) -> std::optional<QStringList> {
            ADD_FAILURE() << "unexpected log picker";
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // Each document owns its run record, so the documents have to go first or the count below
        // would still include their records.
        m_docs.clear();
        EXPECT_EQ(CTestPlanReportDef::LiveCount(), m_liveBefore) << "every record ends with its run or its document";
        // The chart template, like the message sink, captures the fixture and is held outside it,
        // so it must not stay behind after the test.
        UnregisterTestPlanReportTemplates();
        CTestPlanReportServices::Instance().SetMessageSink({});
        CTestPlanReportDef::SetLogPicker({});
    }

    // Stores a definition and loads it back as a separate asset, so the stored form and the loaded
    // form can be compared afterwards. The save counter is reset in between and then counts only
    // saves made by runs.
    std::shared_ptr<CTestPlanReportAsset> Stored(int kind, const QString& name, const CReportRunProperties& props)
    {
        QString key;
        m_backend->SaveReport(key, kind, name, props);
        m_backend->saves = 0;
        auto asset = std::make_shared<CTestPlanReportAsset>(m_backend, kind);
        asset->LoadByKey(key);
        return asset;
    }
    // Returns the document this run produced, or null if the fixture received none. Comparing the
    // size before and after keeps a document of an earlier run from being taken for a new one.
    CReportTCAnalDoc* RunOnce(const std::shared_ptr<CTestPlanReportAsset>& asset, int untitled = 1)
    {
        const size_t before = m_docs.size();
        auto record = std::make_unique<CTestPlanReportDef>();
        record->m_nUntitledNumber = untitled;
        // From here the record belongs to the run, which passes it on to the document or frees it,
        // so it must not be used after this call.
        CTestPlanReportDef::Run(std::move(record), asset);
        return m_docs.size() > before ? m_docs.back().get() : nullptr;
    }
    // The common starting point: a distribution over owners with the given categories. Tests
    // override single properties on top of it.
    static CReportRunProperties Distribution(QStringList values)
    {
        CReportRunProperties p;
        p.Set(kStyle, QVariant::fromValue<qint32>(1));
        p.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
        p.SetList(kDistributeOverValues, Texts(values));
        // With zero counts shown, a category that counts 0 keeps its place. The flag is stored as
        // a 16-bit value, unlike the codes around it.
        p.Set(kShowZeroCounts, QVariant::fromValue<qint16>(1));
        return p;
    }

    std::shared_ptr<CFakeReportBackend> m_backend;
    std::vector<std::unique_ptr<CReportTCAnalDoc>> m_docs;
    QStringList m_messages;
    bool m_frameFails = false;
    int m_liveBefore = 0;
};

// An empty name gives the title of the kind followed by the untitled number. A stored name
// replaces both, so the number 3 does not show in the last row.
TEST_F(RunTest, UntitledTitlesPerKind)
{
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0)}};
        return r;
    };
    m_backend->logs = {};
    // An empty list is a valid answer of the picker, and the run goes on without logs. Only an
    // answer without a value cancels it.
    CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend&) { return QStringList(); });
    CReportRunProperties trend;
    trend.Set(kTrendOver, QVariant::fromValue<qint32>(TrendDate));
    trend.SetList(kTrendOverValues, Texts({"2008-01-01"}));
    trend.SetList(kShowValues, Ints({0}));
    const struct {
        int kind;
        QString name;
        CReportRunProperties props;
        QString title;
    } cases[] = {
        {KindDistribution, "", Distribution({"a"}), "Test Case Distribution - Untitled3"},
        {KindResultsDistribution, "", Distribution({"a"}), "Test Case Result Distribution - Untitled3"},
        {KindTrend, "", trend, "Test Case Results Trend  - Untitled3"},
        {KindDistribution, "Owners", Distribution({"a"}), "Owners"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The same untitled number goes into each run, so the titles differ only by kind and name.
        CReportTCAnalDoc* doc = RunOnce(Stored(c.kind, c.name, c.props), 3);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Title(), c.title);
        EXPECT_NE(doc->RunRecord(), nullptr) << "the document owns the record";
        EXPECT_EQ(doc->RunRecord()->m_pProgressDlg, nullptr) << "the progress dialog ends with the run";
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// An older definition with Stack 5 is saved back as Stack 6 with no stack
// values on its first chart run, and then has four series.
TEST_F(RunTest, OlderAutomatedStackIsRewrittenOnce)
{
    CReportRunProperties p = Distribution({"alice", "bob"});
    p.Set(kStyle, QVariant::fromValue<qint32>(9));
    p.Set(kStack, QVariant::fromValue<qint32>(StackAutomatedTypes));
    p.SetList(kStackValues, Texts({"x", "y"}));
    auto asset = Stored(KindDistribution, "old", p);
    // The check inside the run shows that the rewriting comes before the query: the backend
    // already sees the new stack code.
    m_backend->run = [](int, const CReportRunProperties& props) {
        EXPECT_EQ(props.Int(kStack), StackImplementationTypes);
        VexReportResult r;
        // The three types use up each total, 5 = 1 + 2 + 2 for alice and 1 = 1 + 0 + 0 for bob.
        // Nothing is left for the first set, so its label is empty below.
        r.series = {{Node("alice", 5, 0, {Node("None", 1, 0), Node("Manual", 2, 0), Node("Automated", 2, 0)}),
                     Node("bob", 1, 1, {Node("None", 1, 1), Node("Manual", 0, 1), Node("Automated", 0, 1)})}};
        return r;
    };
    CReportTCAnalDoc* doc = RunOnce(asset);
    ASSERT_NE(doc, nullptr);
    const auto& stored = m_backend->stored[asset->Key()].props;
    EXPECT_EQ(stored.Get(kStack), QVariant::fromValue<qint32>(StackImplementationTypes));
    // The old values x and y would not fit the new stack; the series names in the chart match the
    // child nodes of the result.
    EXPECT_TRUE(stored.GetList(kStackValues).IsEmpty());
    EXPECT_EQ(m_backend->saves, 1);
    // The remainder set and the three types.
    EXPECT_EQ(doc->RunRecord()->m_nSeries, 4);
    EXPECT_EQ(doc->m_data.chartType, 2) << "Style 9 over Stack 6 draws plain bars";
    EXPECT_EQ(doc->m_data.setLabels, (QStringList{QString(), "None", "Manual", "Automated"}));

    // The second run uses the same asset, which already holds the new stack code, so there is
    // nothing left to rewrite.
    RunOnce(asset);
    EXPECT_EQ(m_backend->saves, 1) << "a rewritten definition is not saved again";
}

// Stacked bars: set 0 is the total less the stacked series; when that is 0
// everywhere the first set loses its label.
TEST_F(RunTest, StackedDataSubtractsTheStackedSeries)
{
    CReportRunProperties p = Distribution({"alice", "bob"});
    p.Set(kStyle, QVariant::fromValue<qint32>(9));
    p.Set(kStack, QVariant::fromValue<qint32>(StackCreatedBy));
    p.SetList(kStackValues, Texts({"carol", "dave"}));
    auto asset = Stored(KindDistribution, "stacked", p);
    // Captured by reference, so changing it between two runs changes the result without a new run
    // function. It is dave's share of alice's 5: with 2 nothing remains, with 1 there is a
    // remainder of 1.
    int restA = 2;
    m_backend->run = [&restA](int, const CReportRunProperties&) {
        VexReportResult r;
        r.axisText = "Owner";
        r.series = {{Node("alice", 5, 0, {Node("carol", 3, 0), Node("dave", restA, 0)}),
                     Node("bob", 4, 1, {Node("carol", 1, 1), Node("dave", 3, 1)})}};
        return r;
    };
    CReportTCAnalDoc* doc = RunOnce(asset);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_data.chartType, 4);
    // The outer index is the set and the inner one the category. Set 0 is 5 - 3 - 2 = 0 for alice
    // and 4 - 1 - 3 = 0 for bob, followed by carol's and dave's counts.
    EXPECT_EQ(doc->m_data.data, (std::vector<std::vector<double>>{{0, 0}, {3, 1}, {2, 3}}));
    EXPECT_EQ(doc->m_data.setLabels, (QStringList{QString(), "carol", "dave"}));

    EXPECT_EQ(doc->m_data.xAxisTitle, "Owner") << "an unlabelled first set keeps the axis title";

    restA = 1;
    doc = RunOnce(asset);
    // Alice now has 5 - 3 - 1 = 1 left over while bob stays at 0. One category with a remainder is
    // enough to bring the label of the first set back.
    EXPECT_EQ(doc->m_data.data[0], (std::vector<double>{1, 0}));
    EXPECT_EQ(doc->m_data.setLabels.value(0), "Owner");
    EXPECT_EQ(doc->m_data.xAxisTitle, "Owner");
}

// Without a tree template (as in the shipped edition) its document cannot be
// made, which is the run's first step, so the definition is neither
// rewritten nor saved.
TEST_F(RunTest, TreeStyleRunFailsToCreateItsDocumentAndLeavesTheDefinition)
{
    // The run function would give a usable result, so the failure can only come from the document.
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0)}};
        return r;
    };
    for (int kind : {KindDistribution, KindResultsDistribution}) {
        SCOPED_TRACE(kind);
        m_messages.clear();
        // Over test inputs with no stack, this is a definition that the tree preparation would
        // rewrite for a plain distribution. Finding StackNone in the store afterwards shows that
        // the run ended before that step.
        CReportRunProperties p = Distribution({"a"});
        p.Set(kStyle, QVariant::fromValue<qint32>(6));
        p.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
        p.Set(kStack, QVariant::fromValue<qint32>(StackNone));
        auto asset = Stored(kind, "tree", p);
        EXPECT_EQ(RunOnce(asset), nullptr);
        EXPECT_EQ(m_messages, QStringList{"50090 Failed to create document"});
        EXPECT_EQ(m_backend->saves, 0);
        EXPECT_EQ(m_backend->runs, 0);
        EXPECT_EQ(m_backend->stored.last().props.Int(kStack), int(StackNone));
        // Leaves the store with a single entry in each pass, so that last() above is the
        // definition just run.
        m_backend->stored.clear();
    }
}

TEST_F(RunTest, TreeFormOfADefinition)
{
    // Results with nothing chosen show the default measures of the tree,
    // without a save; a real choice stays.
    const struct {
        const char* name;
        int over;
        std::initializer_list<qint32> show;
        std::vector<qint32> expected;
    } cases[] = {
        {"inputs, nothing chosen", FieldTestInput, {0}, {9, 11, 12, 13}},
        {"plans, nothing chosen", FieldTestPlan, {0, 4}, {13}},
        {"owners, nothing chosen", FieldOwner, {0}, {}},
        {"inputs, a choice", FieldTestInput, {4, 0}, {4, 0}},
        {"inputs, no list", FieldTestInput, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportRunProperties p = Distribution({"a"});
        p.Set(kDistributeOver, QVariant::fromValue<qint32>(c.over));
        p.SetList(kShowValues, Ints(c.show));
        auto asset = Stored(KindResultsDistribution, c.name, p);
        CTestPlanReportDef record;
        // Called directly on a local record, as a whole run in tree style would stop at its
        // missing document template. The record ends with each pass, so the live count is not
        // affected.
        record.PrepareTreeDefinition(*asset);
        EXPECT_EQ(asset->Properties().IntList(kShowValues), c.expected);
        EXPECT_EQ(m_backend->saves, 0);
    }

    // A distribution over test inputs stacked by nothing shows measures, stored.
    CReportRunProperties d = Distribution({"a"});
    d.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
    d.Set(kStack, QVariant::fromValue<qint32>(StackNone));
    auto asset = Stored(KindDistribution, "dist", d);
    CTestPlanReportDef record;
    record.PrepareTreeDefinition(*asset);
    // Unlike the measures above, this change is written back. The stack code becomes the measures
    // code and two stack values are filled in.
    EXPECT_EQ(m_backend->saves, 1);
    EXPECT_EQ(asset->Properties().Int(kStack), int(StackMeasures));
    EXPECT_EQ(asset->ListProperty(kStackValues).Count(), 2);
}

// The counts are a 1, b 4, c 0, d 8 and e 2, so the order by count, the order by name and the
// order stored all differ.
TEST_F(RunTest, SortLimitAndZeroCounts)
{
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0), Node("b", 4, 1), Node("c", 0, 2), Node("d", 8, 3), Node("e", 2, 4)}};
        return r;
    };
    // A limit picks by count before the sort orders what is left. In the row of three, the largest
    // counts are d 8, b 4 and e 2, and sorting these by descending name gives e, d, b; sorting
    // first would have given e, d, c. Order 0 takes the largest counts and order 1 the smallest,
    // where a count of zero takes part: c 0, then a 1.
    struct Case {
        const char* name;
        int sort, limit, order, zero;
        QStringList labels;
    } cases[] = {
        {"NoSort", 0, 0, 0, 1, {"a", "b", "c", "d", "e"}},
        {"CountDescending", 4, 0, 0, 1, {"d", "b", "e", "a", "c"}},
        {"TopTwoLargest", 0, 2, 0, 1, {"d", "b"}},
        {"TopTwoSmallest", 0, 2, 1, 1, {"c", "a"}},
        {"AlphaDescendingTopThree", 2, 3, 0, 1, {"e", "d", "b"}},
        {"ZeroHidden", 1, 0, 0, 0, {"a", "b", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReportRunProperties p = Distribution({"a", "b", "c", "d", "e"});
        p.Set(kSortInfo, QVariant::fromValue<qint32>(c.sort));
        p.Set(kShowZeroCounts, QVariant::fromValue<qint16>(c.zero));
        // A limit of 0 in the table means no limit, so the flag is off there and the number has no
        // effect.
        p.Set(kShowLimitCounts, QVariant::fromValue<qint16>(c.limit > 0));
        p.Set(kShowCountNumber, QVariant::fromValue<qint32>(c.limit));
        p.Set(kShowCountOrder, QVariant::fromValue<qint32>(c.order));
        CReportTCAnalDoc* doc = RunOnce(Stored(KindDistribution, "d", p));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_data.pointLabels, c.labels);
    }
}

// Two shown values over three iterations give two sets, each with its own running total.
TEST_F(RunTest, TrendCumulativeAndSeriesLabels)
{
    CReportRunProperties p;
    p.Set(kStyle, QVariant::fromValue<qint32>(4));
    p.Set(kTrendOver, QVariant::fromValue<qint32>(TrendIteration));
    p.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestCase));
    p.SetList(kTrendOverValues, Texts({"i1", "i2", "i3"}));
    // In a trend the 0 is a measure of its own, the planned test cases, and not a sign for nothing
    // chosen.
    p.SetList(kShowValues, Ints({0, 4}));
    p.Set(kShowCumulative, QVariant::fromValue<qint16>(1));
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        // One inner list for each shown value, in the order of the show list, and in it one node
        // for each period.
        r.series = {{Node("I1", 2, 0), Node("I2", 0, 1), Node("I3", 3, 2)},
                    {Node("I1", 1, 0), Node("I2", 1, 1), Node("I3", 0, 2)}};
        return r;
    };
    auto asset = Stored(KindTrend, "t", p);
    CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend&) { return QStringList(); });
    CReportTCAnalDoc* doc = RunOnce(asset);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_backend->lastLogs, QStringList()) << "planned and failed over iterations: planned needs no logs, "
                                                     "failed does, so the picker ran (and chose none)";
    EXPECT_EQ(doc->m_data.chartType, 1);
    EXPECT_EQ(doc->m_data.setLabels, (QStringList{"Test Cases Planned", "Failed"}));
    // Each count is added to those before it within its set: 2, 0, 3 becomes 2, 2, 5, and 1, 1, 0
    // becomes 1, 2, 2.
    EXPECT_EQ(doc->m_data.data, (std::vector<std::vector<double>>{{2, 2, 5}, {1, 2, 2}}));
    EXPECT_EQ(doc->m_data.pointLabels, (QStringList{"I1", "I2", "I3"})) << "a trend keeps its empty periods";
}

// A date trend's run reads its periods and writes nothing back; a build
// trend collects the builds' logs without changing the stored builds.
TEST_F(RunTest, TrendRunsLeaveTheStoredDefinitionAsItWas)
{
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("2008-01-31", 1, 0), Node("2008-02-28", 2, 1)}};
        return r;
    };
    m_backend->buildLogs = {{"B1", {"L1", "L2"}}, {"B2", {"L3"}}};
    // The picker's answer is a log that no build has, so the source of the logs can be told from
    // the list the backend receives.
    CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend&) { return QStringList{"L9"}; });
    CReportRunProperties dates;
    dates.Set(kTrendOver, QVariant::fromValue<qint32>(TrendDate));
    CVexVariantArray periods;
    // Periods calculated again could not match these. In 2008, a leap year, one month after 31
    // January is 29 February in Qt and two months after is 31 March, so a run that made the list
    // anew would show as a difference.
    periods.Add(QDateTime(QDate(2008, 1, 31), QTime(0, 0), Qt::UTC));
    periods.Add(QDateTime(QDate(2008, 2, 28), QTime(0, 0), Qt::UTC));
    dates.SetList(kTrendOverValues, periods);
    dates.Set(kTrendOverInterval, QVariant::fromValue<qint32>(2));
    dates.Set(kTrendOverCount, QVariant::fromValue<qint32>(2));
    dates.SetList(kShowValues, Ints({0}));
    // Differs from the date trend only in what it runs over and in the values, which are build
    // keys here.
    CReportRunProperties builds = dates;
    builds.Set(kTrendOver, QVariant::fromValue<qint32>(TrendBuild));
    builds.SetList(kTrendOverValues, Texts({"B1", "B2"}));

    auto dateAsset = Stored(KindTrend, "dates", dates);
    // Repeated on one asset, since a change that each run adds to the definition may show only
    // after the first.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(RunOnce(dateAsset), nullptr);
    // Checks the stored definition and the loaded one separately; a run could change the loaded
    // one without saving it.
    EXPECT_TRUE(m_backend->stored[dateAsset->Key()].props == dates);
    EXPECT_TRUE(dateAsset->Properties() == dates);
    EXPECT_EQ(m_backend->saves, 0);
    // A date trend has no builds to take logs from, so the picker's choice is used.
    EXPECT_EQ(m_backend->lastLogs, QStringList{"L9"});

    auto buildAsset = Stored(KindTrend, "builds", builds);
    RunOnce(buildAsset);
    RunOnce(buildAsset);
    // The builds' own keys come first, then the logs in build order. L9 is absent, so the picker
    // has no part here, and the second run collects the same five keys instead of adding to the
    // first run's.
    EXPECT_EQ(m_backend->lastLogs, (QStringList{"B1", "B2", "L1", "L2", "L3"}));
    EXPECT_TRUE(m_backend->stored[buildAsset->Key()].props == builds);
    EXPECT_EQ(m_backend->saves, 0);
}

// Every end before a document took the record frees it, once: the picker
// cancelled, no category values, a datastore error, no frame.
TEST_F(RunTest, RecordsThatNoDocumentTakesAreFreed)
{
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0)}};
        return r;
    };
    CTestPlanReportDef::SetLogPicker(
        [](QWidget*, ITestPlanReportBackend&) -> std::optional<QStringList> { return std::nullopt; });
    // Results need logs, so this kind reaches the picker. The plain distributions below are not
    // stopped by the cancelling picker, which stays set.
    EXPECT_EQ(RunOnce(Stored(KindResultsDistribution, "r", Distribution({"a"}))), nullptr);
    EXPECT_EQ(m_backend->runs, 0) << "a cancelled picker runs nothing";
    EXPECT_TRUE(m_messages.isEmpty()) << "and shows nothing";

    // With no category values the run does reach the backend, as the counter at the end of the
    // test shows, and the message follows.
    EXPECT_EQ(RunOnce(Stored(KindDistribution, "empty", Distribution({}))), nullptr);
    EXPECT_EQ(m_messages, QStringList{"50092 No data generated"});

    m_backend->run = nullptr; // the run throws
    EXPECT_EQ(RunOnce(Stored(KindDistribution, "err", Distribution({"a"}))), nullptr);
    // Still the single message of the step before.
    EXPECT_EQ(m_messages.size(), 1) << "a datastore error ends the run silently";

    // Put back because the frame is requested only after a successful query.
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0)}};
        return r;
    };
    // The template now returns null, so the document is destroyed together with the record it
    // took.
    m_frameFails = true;
    EXPECT_EQ(RunOnce(Stored(KindDistribution, "noframe", Distribution({"a"}))), nullptr);
    EXPECT_EQ(m_messages.last(), "50061 Failed to create new frame");

    // Without a sink of the test's own the message reaches the program's
    // message-box service.
    CTestPlanReportServices::Instance().SetMessageSink({});
    QStringList boxes;
    // The handler writes to a local list, so the previous one is put back right after the run.
    // Returning IDOK answers the box without showing it.
    const MessageBoxHandler old = CMessageBoxService::SetHandler([&](const CMessageBoxRequest& r) {
        boxes << r.text;
        EXPECT_EQ(r.Icon(), static_cast<UINT>(MB_ICONEXCLAMATION));
        return IDOK;
    });
    EXPECT_EQ(RunOnce(Stored(KindDistribution, "noframe2", Distribution({"a"}))), nullptr);
    CMessageBoxService::SetHandler(old);
    EXPECT_EQ(boxes, QStringList{"Failed to create new frame"});

    UnregisterTestPlanReportTemplates();
    RunOnce(Stored(KindDistribution, "notemplate", Distribution({"a"})));
    // The five are the run without categories, the one that threw, the two without a frame and
    // this one. The cancelled picker at the start did not count.
    EXPECT_EQ(m_backend->runs, 5) << "without the output template the run still computes, and opens nothing";
    EXPECT_EQ(CTestPlanReportDef::LiveCount(), m_liveBefore);
}

// The real picker, cancelled: nothing opens and nothing is left behind.
TEST_F(RunTest, CancelledLogPickerOpensNothing)
{
    m_backend->logs = {{"L1", "Build 1", "Default", "Log 1"}, {"L2", "Build 1", "Default", "Log 2"}};
    m_backend->run = [](int, const CReportRunProperties&) { return VexReportResult{}; };
    // Puts the program's own picker in place of the fixture's, which fails the test when called.
    CTestPlanReportDef::SetLogPicker(CTestPlanReportDef::DefaultLogPicker());
    bool seen = false;
    // The run blocks in the picker's modal loop, so the reaction has to be queued before it
    // starts. A timer of zero fires once that loop processes events.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgSelectLogs*>(QApplication::activeModalWidget());
        seen = dlg != nullptr;
        if (dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Select Logs");
            dlg->reject();
        }
    });
    // Ends a modal window that the queued step did not close, which would otherwise block the test
    // for good.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(10000);
    // Taken before the run, so a picker that was hidden but not deleted would show as one window
    // more.
    const int topLevels = QApplication::topLevelWidgets().size();
    EXPECT_EQ(RunOnce(Stored(KindResultsDistribution, "r", Distribution({"a"}))), nullptr);
    EXPECT_TRUE(seen) << "the picker was shown";
    EXPECT_EQ(m_backend->runs, 0);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_LE(QApplication::topLevelWidgets().size(), topLevels);

    // Accepted with two logs checked, the run gets their keys.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgSelectLogs*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda, not the test. The dialog would then stay
        // open until the watchdog closes it.
        ASSERT_NE(dlg, nullptr);
        // Checking the top-level item selects both logs below it, as the two keys the backend
        // receives show.
        dlg->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dlg->accept();
    });
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.series = {{Node("a", 1, 0)}};
        return r;
    };
    ASSERT_NE(RunOnce(Stored(KindResultsDistribution, "r2", Distribution({"a"}))), nullptr);
    EXPECT_EQ(m_backend->lastLogs, (QStringList{"L1", "L2"}));
}

TEST_F(RunTest, DrillDownFindsTheNodeBehindAPoint)
{
    CReportRunProperties p = Distribution({"alice", "bob"});
    p.Set(kStyle, QVariant::fromValue<qint32>(9));
    p.Set(kStack, QVariant::fromValue<qint32>(StackCreatedBy));
    p.SetList(kStackValues, Texts({"carol"}));
    m_backend->run = [](int, const CReportRunProperties&) {
        VexReportResult r;
        r.axisText = "Owner";
        // Alice's carol part holds one of her two leaves, while bob's has a count of 0 and no
        // leaves. The second case is the one used for the message at the end.
        r.series = {{Node("alice", 2, 0, {Node("carol", 1, 0, {}, {"c1"})}, {"c1", "c2"}),
                     Node("bob", 1, 1, {Node("carol", 0, 1)}, {"c3"})}};
        return r;
    };
    CReportTCAnalDoc* doc = RunOnce(Stored(KindDistribution, "s", p));
    ASSERT_NE(doc, nullptr);
    CTestPlanReportDef* record = doc->RunRecord();
    // A point is addressed by set number, category label and set label. For set 0 the node is
    // alice's whole category with 2, not the remainder of 2 - 1 = 1 that the chart draws there.
    const VexReportNode* n = record->FindResultNode(0, "alice", "Owner");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->value, 2) << "the first set is the category itself";
    n = record->FindResultNode(1, "bob", "carol");
    ASSERT_NE(n, nullptr);
    // The index is the position of bob among the categories, which tells this carol node from the
    // one under alice.
    EXPECT_EQ(n->index, 1);
    EXPECT_EQ(n->name, "carol");
    EXPECT_EQ(record->FindResultNode(1, "nobody", "carol"), nullptr);

    // A node without leaves says so instead of opening an empty list.
    record->ShowTestCasesForPoint(1, 1, "bob", "carol");
    EXPECT_EQ(m_messages, QStringList{"1442 No Data"});
}

} // namespace
