// The datastore's tree report run: every node's count against the truth
// the generator kept (counted here in C++), and a small project showing the
// configured test cases and the suspicion of links; on SQLite and, when
// CASEWRIGHT_PG_TEST is set, on PostgreSQL.
#include "platform/vex/reporttree.h"
#include "platform/vex/reportruncodes.h"
#include "tests/platform/vex/reportrunfixture.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ReportRunCodes;
using reportrunfixture::Case;

namespace {

// Runs each test once per backend, on a new database of its own, so no test sees rows left by
// another.
class ReportTreeTest : public ::testing::TestWithParam<vex::Backend> {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies can use
    // m_db without a check.
    void SetUp() override
    {
        if (GetParam() == vex::Backend::Sqlite) {
            ASSERT_TRUE(m_dir.isValid());
            m_db = vex::VexDb::OpenSqlite(m_dir.filePath("tree.cwdb"), true);
        } else {
            const QByteArray conninfo = qgetenv("CASEWRIGHT_PG_TEST");
            if (conninfo.isEmpty())
                GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
            // This connection stays open beside the test's own, because a PostgreSQL database
            // cannot be dropped from a connection to itself.
            m_admin = vex::VexDb::OpenPostgres(QString::fromUtf8(conninfo));
            // Twelve random hex digits keep parallel runs on one server from meeting in the same
            // database.
            m_dbName = QStringLiteral("cw_reporttree_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            m_admin->Execute(QStringLiteral("CREATE DATABASE ") + m_dbName);
            // The database name is appended as one more key=value pair, so the variable must use
            // that form and not a URI.
            m_db = vex::VexDb::OpenPostgres(QString::fromUtf8(conninfo) + QStringLiteral(" dbname=") + m_dbName);
        }
    }
    // Also runs after a skip, when both pointers are null. The test's connection closes first
    // because PostgreSQL refuses to drop a database that is in use.
    void TearDown() override
    {
        m_db.reset();
        if (m_admin && !m_dbName.isEmpty())
            m_admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_dbName);
    }
    // Codes as int32 entries, the form these tests use for kShowValues.
    static CVexVariantArray Ints(std::initializer_list<int> values)
    {
        CVexVariantArray a;
        for (int v : values)
            a.Add(QVariant::fromValue<qint32>(v));
        return a;
    }
    // Codes as text entries, the form used here for kStackValues.
    static CVexVariantArray Texts(std::initializer_list<int> values)
    {
        CVexVariantArray a;
        for (int v : values)
            a.Add(QString::number(v));
        return a;
    }
    // Sorts the keys as text, so "10" comes before "9". An expected list must be sorted the same
    // way, not by number.
    static QStringList LeafKeys(const std::vector<VexReportLeaf>& leaves)
    {
        QStringList out;
        for (const auto& l : leaves)
            out << l.key;
        out.sort();
        return out;
    }
    // The owner is the key of the top node, a plan or a source, under which the asset is sought.
    // The result is an index into Nodes(), or negative when there is no such node.
    int Node(const vex::CVexTreeResult& r, qint64 id, const QString& owner) const
    {
        return r.NodeOf(QString::number(id), owner);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vex::VexDb> m_admin;
    std::unique_ptr<vex::VexDb> m_db;
    QString m_dbName;
};

// Over test plans, results measures over every log: each plan, folder and
// test case counts what the generator put below it.
TEST_P(ReportTreeTest, PlanTreeCountsEqualAnIndependentCount)
{
    // Four logs of 40 results over 120 test cases make 160 results, so at least one test case has
    // several and the latest verdict differs from a plain count.
    const auto p = reportrunfixture::Generate(*m_db, 120, 40);
    CReportRunProperties props;
    // A measure's index below is its place in kShowValues: 0 is planned, 3 executed, 4 passed and
    // 5 the percentage.
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestPlan));
    props.SetList(kShowValues, Ints({ResPlanned, ResImplemented, ResSuspect, ResExecuted, ResPassed,
                                     ResPercentExecuted, ResInstancesExecuted, ResUnevaluated}));
    QStringList logs;
    for (qint64 l : p.logs)
        logs << QString::number(l);
    // Starts at a value the check rejects, so the callback must have been called, with 100 as its
    // last position.
    int lastProgress = -1;
    const auto r = vex::CVexReportTree(*m_db).Run(KindResultsDistribution, props, logs,
                                                   [&](int pos) { lastProgress = pos; });
    EXPECT_EQ(lastProgress, 100);
    ASSERT_FALSE(r->InputTree());
    ASSERT_EQ(r->MeasureCount(), 8);

    // The truth: latest verdict and instances per test case over all logs.
    std::map<qint64, std::pair<int, int>> latest; // case -> (verdict, n)
    // The highest result id decides the verdict, whatever the order of the list. A missing entry
    // reads as 0, so a test case's first result is taken.
    std::map<qint64, qint64> lastId;
    for (const auto& res : p.results) {
        auto& e = latest[res.caseId];
        ++e.second;
        if (res.id > lastId[res.caseId]) {
            lastId[res.caseId] = res.id;
            e.first = res.interpreted;
        }
    }
    // Its fields are counted from the generator's lists alone, and row() puts them in the order of
    // kShowValues so that a whole node compares at once.
    struct Truth {
        int planned = 0, implemented = 0, suspect = 0, executed = 0, passed = 0, instances = 0, unevaluated = 0;
        // The percentage is cut, not rounded: 2 of 3 gives 66. With nothing planned it is 0, which
        // also avoids dividing by zero.
        std::vector<qint32> row() const
        {
            return {planned, implemented, suspect, executed, passed, planned ? executed * 100 / planned : 0,
                    instances, unevaluated};
        }
    };
    // A test case counts once as executed, however many results it has. With verdict 1 and then 0
    // it adds 1 executed, 2 instances, 1 unevaluated and 0 passed.
    auto add = [&](Truth& t, const Case& c) {
        ++t.planned;
        t.implemented += p.implemented(c) ? 1 : 0;
        t.suspect += c.suspect ? 1 : 0;
        if (auto it = latest.find(c.id); it != latest.end()) {
            ++t.executed;
            t.instances += it->second.second;
            t.passed += it->second.first == 1 ? 1 : 0;
            t.unevaluated += it->second.first == 0 ? 1 : 0;
        }
    };
    std::map<qint64, Truth> plans;
    for (const Case& c : p.cases)
        add(plans[c.plan], c);

    auto row = [&](int node) {
        std::vector<qint32> out;
        for (int m = 0; m < r->MeasureCount(); ++m)
            out.push_back(r->Value(m, node));
        return out;
    };
    // Empty keys ask for the top level, which here must be the plans and nothing else.
    const std::vector<int> top = r->ChildrenOf({}, {});
    ASSERT_EQ(top.size(), size_t(p.plans.size()));
    int caseRows = 0;
    for (int planNode : top) {
        const auto& plan = r->Nodes()[static_cast<size_t>(planNode)];
        EXPECT_EQ(plan.assetType, "TestPlan");
        // A plan that got no test cases has no entry yet; the lookup then creates one with zeros,
        // which is the expected row.
        const Truth truth = plans[plan.key.toLongLong()];
        EXPECT_EQ(row(planNode), truth.row()) << plan.name.toStdString();
        // Every test case counts itself; a folder adds up the test cases
        // below it.
        std::vector<int> stack = r->ChildrenOf(plan.key, plan.ownerKey);
        // Walks the plan's whole subtree with a stack. Order does not matter, since each node is
        // checked by itself.
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const auto& n = r->Nodes()[static_cast<size_t>(at)];
            // The owner is the plan even for nodes in nested folders, not the direct parent.
            EXPECT_EQ(n.ownerKey, plan.key);
            if (n.assetType == QLatin1String("CaseF")) {
                std::vector<qint32> sum(8, 0);
                // Gathers test cases at any depth, so the outer folder includes those of its inner
                // one. The inner folder is checked again on its own turn.
                std::vector<int> below = r->ChildrenOf(n.key, n.ownerKey);
                while (!below.empty()) {
                    const int c = below.back();
                    below.pop_back();
                    const auto& cn = r->Nodes()[static_cast<size_t>(c)];
                    if (cn.assetType == QLatin1String("Case"))
                        for (int m : {0, 1, 2, 3, 4, 6, 7})
                            sum[static_cast<size_t>(m)] += r->Value(m, c);
                    for (int g : r->ChildrenOf(cn.key, cn.ownerKey))
                        below.push_back(g);
                }
                // Percentages cannot be added: 1 of 1 and 0 of 3 are 100 and 0, but together 1 of
                // 4 is 25. So it is worked out from the sums.
                sum[5] = sum[0] ? sum[3] * 100 / sum[0] : 0;
                EXPECT_EQ(row(at), sum) << n.name.toStdString();
            } else {
                ASSERT_EQ(n.assetType, "Case");
                ++caseRows;
                const auto it = std::find_if(p.cases.begin(), p.cases.end(),
                                             [&](const Case& c) { return QString::number(c.id) == n.key; });
                ASSERT_NE(it, p.cases.end());
                // A test case's row is the truth for a set of one, so its percentage is 0 or 100.
                Truth one;
                add(one, *it);
                EXPECT_EQ(row(at), one.row()) << n.name.toStdString();
            }
            for (int c : r->ChildrenOf(n.key, n.ownerKey))
                stack.push_back(c);
        }
        // The leaves behind the plan's Passed count are its passed test cases.
        QStringList passed;
        for (const Case& c : p.cases)
            if (c.plan == plan.key.toLongLong() && latest.count(c.id) && latest[c.id].first == 1)
                passed << QString::number(c.id);
        passed.sort();
        EXPECT_EQ(LeafKeys(r->Leaves(4, planNode)), passed);
    }
    // Every row was matched to a generated test case, so an equal total guards against rows that
    // are missing or appear twice.
    EXPECT_EQ(caseRows, static_cast<int>(p.cases.size()));
}

// Over test inputs, a distribution of measures: each test input counts the
// test cases linking it, each source adds up its test inputs.
TEST_P(ReportTreeTest, InputTreeCountsEqualAnIndependentCount)
{
    // No results are needed, as the measures asked for depend only on test cases and their links.
    const auto p = reportrunfixture::Generate(*m_db, 150, 0);
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
    props.Set(kStack, QVariant::fromValue<qint32>(StackMeasures));
    props.SetList(kStackValues, Texts({DistPlanned, DistImplemented, DistPercentImplemented, DistSuspect,
                                       DistInputsPlanned, DistPercentInputsPlanned}));
    const auto r = vex::CVexReportTree(*m_db).Run(KindDistribution, props, std::nullopt);
    ASSERT_TRUE(r->InputTree());
    std::map<qint64, std::pair<int, int>> perInput; // planned, implemented
    for (const Case& c : p.cases)
        for (qint64 in : c.inputs) {
            ++perInput[in].first;
            perInput[in].second += p.implemented(c) ? 1 : 0;
        }
    // Cuts and guards against zero in the same way as the plan test's percentage.
    auto pct = [](int a, int b) { return b ? a * 100 / b : 0; };
    for (qint64 source : p.sources) {
        const QString key = QString::number(source);
        // A source is a top node and so its own owner, hence the same key twice.
        const int s = r->NodeOf(key, key);
        ASSERT_GE(s, 0);
        int planned = 0, implemented = 0, inputsPlanned = 0, inputs = 0;
        for (auto it = p.inputSource.begin(); it != p.inputSource.end(); ++it) {
            if (it.value() != source)
                continue;
            ++inputs;
            // A test input without links gets a pair of zeros here, so it must still have a node
            // that counts 0.
            const auto [n, impl] = perInput[it.key()];
            // The source adds up links, not distinct test cases: one linked to two inputs of the
            // same source counts twice.
            planned += n;
            implemented += impl;
            // Counts the test input once, however many test cases link it.
            inputsPlanned += n > 0 ? 1 : 0;
            const int at = Node(*r, it.key(), key);
            ASSERT_GE(at, 0);
            EXPECT_EQ(r->Nodes()[static_cast<size_t>(at)].assetType, "TestInput");
            // Suspect is 0 although generated test cases carry the Suspect property: the generator
            // names no suspect inputs, and over test inputs suspicion belongs to the link.
            const std::vector<qint32> want{n, impl, pct(impl, n), 0, n > 0 ? 1 : 0, n > 0 ? 100 : 0};
            for (int m = 0; m < 6; ++m)
                EXPECT_EQ(r->Value(m, at), want[static_cast<size_t>(m)]) << "input " << it.key() << " measure " << m;
            EXPECT_EQ(static_cast<int>(r->Leaves(0, at).size()), n);
        }
        // The last value is the share of inputs with a test case: 3 of 4 inputs gives 75.
        const std::vector<qint32> want{planned, implemented, pct(implemented, planned), 0, inputsPlanned,
                                       pct(inputsPlanned, inputs)};
        for (int m = 0; m < 6; ++m)
            EXPECT_EQ(r->Value(m, s), want[static_cast<size_t>(m)]) << "source " << source << " measure " << m;
    }
}

// A small project: a test case with configured test cases, suspect links,
// folders of test inputs, a filter and a source of an unknown type.
TEST_P(ReportTreeTest, ConfiguredCasesSuspicionFoldersAndFilters)
{
    // Generate is not used here, so the schema must be created before the writer's first insert.
    vex::MigrateSchema(*m_db);
    reportrunfixture::Writer w(*m_db);
    // Like Writer::Property, but stores the value with vtype 4, used here for lists of input ids.
    auto json = [&](qint64 asset, const char* name, const QString& value) {
        vex::VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_property (asset_id, name, vtype, value) VALUES (?, ?, 4, ?)"));
        q.Bind(asset).Bind(QString::fromLatin1(name)).Bind(value).Run();
    };
    const qint64 src = w.Asset("TestInputSource", "Requirements", 0);
    w.Property(src, "Type", "Microsoft Excel");
    const qint64 odd = w.Asset("TestInputSource", "Lost", 0);
    w.Property(odd, "Type", "No such type");
    const qint64 x = w.Asset("TestInput", "Login", src);
    w.Property(x, "Folder", "Sheet1");
    const qint64 y = w.Asset("TestInput", "Pay", src);
    w.Property(y, "Folder", "Sheet1/Inner");
    const qint64 z = w.Asset("TestInput", "Refund", src);
    const qint64 plan = w.Asset("TestPlan", "Plan", 0);
    const qint64 folder = w.Asset("CaseF", "Folder", plan);
    // A links Login and Pay, but only Login is named as the cause of its suspicion. This separates
    // a suspect test case from a suspect link.
    const qint64 a = w.Asset("Case", "A", folder);
    w.Property(a, "Suspect", "1");
    json(a, "SuspectInputs", QStringLiteral("[\"%1\"]").arg(x));
    w.Link(a, "TestInputs", x, 0);
    w.Link(a, "TestInputs", y, 1);
    const qint64 b = w.Asset("Case", "B", folder);
    w.Property(b, "ManualImplementation", "steps");
    w.Property(b, "Suspect", "0");
    // The configured test cases are child assets of B. They link Pay themselves, while B links
    // Refund, and have no implementation of their own.
    const qint64 b1 = w.Asset("CCase", "B [Win]", b);
    const qint64 b2 = w.Asset("CCase", "B [Mac]", b);
    for (qint64 cc : {b1, b2}) {
        w.Property(cc, "Suspect", "1");
        json(cc, "SuspectInputs", QStringLiteral("[\"%1\"]").arg(y));
        w.Link(cc, "TestInputs", y, 0);
    }
    w.Link(b, "TestInputs", z, 0);

    {
        CReportRunProperties props;
        props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestPlan));
        props.SetList(kShowValues, Ints({ResPlanned, ResSuspicionStatus, ResImplemented}));
        const auto r = vex::CVexReportTree(*m_db).Run(KindResultsDistribution, props, QStringList());
        const QString owner = QString::number(plan);
        struct Row {
            qint64 id;
            const char* type;
            std::vector<qint32> values;
        };
        // A configured test case counts as one more unit below its test case
        // and is implemented with it.
        const Row rows[] = {{plan, "TestPlan", {4, 3, 3}}, {folder, "CaseF", {4, 3, 3}}, {a, "Case", {1, 1, 0}},
                            {b, "Case", {3, 2, 3}},        {b1, "CCase", {1, 1, 1}},   {b2, "CCase", {1, 1, 1}}};
        // B counts itself and two configured ones: planned 3, suspect 2 because B itself is not,
        // implemented 3. A adds 1, 1 and 0, so the folder and the plan both show 4, 3 and 3.
        for (const Row& row : rows) {
            const int at = Node(*r, row.id, owner);
            ASSERT_GE(at, 0) << row.type;
            EXPECT_EQ(r->Nodes()[static_cast<size_t>(at)].assetType, row.type);
            for (int m = 0; m < 3; ++m)
                EXPECT_EQ(r->Value(m, at), row.values[static_cast<size_t>(m)]) << row.type << " " << m;
        }
        // A also links Pay, which must not be listed because only Login caused the suspicion.
        const auto causing = r->CausingInputs(QString::number(a));
        ASSERT_EQ(causing.size(), 1u);
        EXPECT_EQ(causing[0].name, "Login");
        EXPECT_EQ(causing[0].sourceKey, QString::number(src));
        EXPECT_EQ(r->CausingInputs(QString::number(b1)).size(), 1u);
        // B's configured test cases are suspect, but their causes are not passed up to B.
        EXPECT_TRUE(r->CausingInputs(QString::number(b)).empty());
        // The leaves behind B's suspect count are the two configured test cases, without B.
        EXPECT_EQ(LeafKeys(r->Leaves(1, Node(*r, b, owner))),
                  (QStringList{QString::number(b1), QString::number(b2)}));
    }
    {
        CReportRunProperties props;
        props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
        props.SetList(kShowValues, Ints({ResPlanned, ResSuspect}));
        // Takes the properties by reference, so each call builds a new report from whatever filter
        // is set at that time.
        auto run = [&] { return vex::CVexReportTree(*m_db).Run(KindResultsDistribution, props, QStringList()); };
        auto r = run();
        const QString s = QString::number(src);
        const int top = r->NodeOf(s, s);
        ASSERT_GE(top, 0);
        EXPECT_GE(r->Nodes()[static_cast<size_t>(top)].index, 0);
        const QString lost = QString::number(odd);
        // A source of unknown type keeps its node, even without test inputs, but has index -1.
        EXPECT_EQ(r->Nodes()[static_cast<size_t>(r->NodeOf(lost, lost))].index, -1);
        // Refund sits at the source's top, Login in Sheet1, Pay in Sheet1/Inner.
        const int sheet = r->NodeOf(QStringLiteral("/Sheet1"), s);
        // A folder node is found by its full path with a leading slash, under the source as owner.
        const int inner = r->NodeOf(QStringLiteral("/Sheet1/Inner"), s);
        ASSERT_GE(sheet, 0);
        ASSERT_GE(inner, 0);
        // The parent is an index into Nodes(), comparable with what NodeOf returns, and not a key.
        EXPECT_EQ(r->Nodes()[static_cast<size_t>(inner)].parent, sheet);
        EXPECT_EQ(r->Nodes()[static_cast<size_t>(Node(*r, y, s))].parent, inner);
        EXPECT_EQ(r->Nodes()[static_cast<size_t>(Node(*r, z, s))].parent, top);
        struct Want {
            int node;
            qint32 planned, suspect;
        };
        // Pay is planned 3 times, by A and both configured ones, but suspect only for the latter
        // two. Sheet1 adds Login: 3 + 1 = 4 planned and 2 + 1 = 3 suspect. Refund brings the
        // source to 5 and 3. A counts twice there, once for each input it links.
        for (const Want& want : {Want{Node(*r, x, s), 1, 1}, Want{Node(*r, y, s), 3, 2}, Want{Node(*r, z, s), 1, 0},
                                 Want{inner, 3, 2}, Want{sheet, 4, 3}, Want{top, 5, 3}}) {
            EXPECT_EQ(r->Value(0, want.node), want.planned) << r->Nodes()[static_cast<size_t>(want.node)].name.toStdString();
            EXPECT_EQ(r->Value(1, want.node), want.suspect) << r->Nodes()[static_cast<size_t>(want.node)].name.toStdString();
        }
        // A is suspect and links Pay, yet is missing here because its suspicion comes from Login.
        EXPECT_EQ(LeafKeys(r->Leaves(1, Node(*r, y, s))), (QStringList{QString::number(b1), QString::number(b2)}));
        // The case table names each configured test case's test case.
        bool found = false;
        for (const auto& c : r->Cases())
            if (c.key == QString::number(b1)) {
                found = true;
                EXPECT_TRUE(c.configured);
                EXPECT_EQ(c.parentKey, QString::number(b));
            }
        EXPECT_TRUE(found);

        // A filter on the source keeps only the test inputs it lets through;
        // its text is data, bound as a value.
        CVexVariantArray filter;
        // The entry's name is the key of the source it filters. Pay begins with P but not with
        // this whole text, so it must drop out; it would stay if the quote ended the compared
        // text.
        filter.Add(QStringLiteral("Name begins P' OR 1=1 --"), s);
        props.SetList(kInputSourceFilter, filter);
        r = run();
        EXPECT_LT(Node(*r, y, s), 0);
        // Without clearing, the new entry would join the old one instead of replacing it.
        filter.RemoveAll();
        filter.Add(QStringLiteral("Name begins P"), s);
        props.SetList(kInputSourceFilter, filter);
        r = run();
        EXPECT_GE(Node(*r, y, s), 0);
        EXPECT_LT(Node(*r, x, s), 0);
        // Only Pay's three test cases are left in the source's total, so filtered inputs leave the
        // sums too. The node is looked up again because indexes from an earlier run belong to that
        // run's result.
        EXPECT_EQ(r->Value(0, r->NodeOf(s, s)), 3);
    }
}

// The backend's name becomes part of the test name, so one backend can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Backends, ReportTreeTest, ::testing::Values(vex::Backend::Sqlite, vex::Backend::Postgres),
                         [](const auto& info) { return info.param == vex::Backend::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
