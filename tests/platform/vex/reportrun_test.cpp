// The datastore's report counts against a generated project whose truth is
// counted here, in C++, without SQL: on SQLite and, when CASEWRIGHT_PG_TEST
// is set, on PostgreSQL.
#include "platform/vex/reportrun.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/reportrundates.h"
#include "platform/vex/reportrunsums.h"
#include "platform/vex/vexerror.h"
#include "tests/platform/vex/reportrunfixture.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <random>
#include <thread>

using namespace ReportRunCodes;
using reportrunfixture::Case;
using reportrunfixture::Project;

namespace {

struct Store {
    std::unique_ptr<vex::VexDb> db;
    std::function<void()> drop;
};

// Each test builds its own project in SetUp, so tests may add assets and results without affecting
// one another. m_p keeps the generated facts in memory. The tests count expected numbers from m_p
// and compare them with what the report reads from m_db, so anything a test writes to the store
// must also go into m_p if the expected counts depend on it.
class ReportRunTest : public ::testing::TestWithParam<vex::Backend> {
protected:
    // A skip or a failed assertion here returns before m_p is filled. The test body is then not
    // run, but TearDown still is, so TearDown has to cope with connections that were never opened.
    void SetUp() override
    {
        if (GetParam() == vex::Backend::Sqlite) {
            ASSERT_TRUE(m_dir.isValid());
            m_db = vex::VexDb::OpenSqlite(m_dir.filePath("report.cwdb"), true);
        } else {
            const QByteArray conninfo = qgetenv("CASEWRIGHT_PG_TEST");
            if (conninfo.isEmpty())
                GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
            // This first connection stays open for the whole test, because PostgreSQL can neither
            // create a database inside a transaction nor drop the one a session is connected to.
            // The test's own database is made and removed from here.
            m_admin = vex::VexDb::OpenPostgres(QString::fromUtf8(conninfo));
            // The name is set before CREATE DATABASE runs. Twelve hex digits of a fresh UUID keep
            // concurrent runs apart, and lower-case letters, digits and underscores make the name
            // valid in SQL without quotes.
            m_dbName = QStringLiteral("cw_reportrun_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            m_admin->Execute(QStringLiteral("CREATE DATABASE ") + m_dbName);
            // Appending the database name this way needs the variable to hold space-separated
            // key=value pairs, not a connection URI.
            m_db = vex::VexDb::OpenPostgres(QString::fromUtf8(conninfo) + QStringLiteral(" dbname=") + m_dbName);
        }
        m_p = reportrunfixture::Generate(*m_db, 80, 30);
    }
    void TearDown() override
    {
        // The test's connection has to close first, since PostgreSQL refuses to drop a database
        // that still has sessions. For the same reason a test that opens a further connection must
        // let go of it before its body ends.
        m_db.reset();
        // On SQLite, and after a skip, m_admin is null and there is nothing to drop. IF EXISTS
        // covers a run whose CREATE DATABASE failed after the name was chosen.
        if (m_admin && !m_dbName.isEmpty())
            m_admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_dbName);
    }

    // Runs the report as the report window does (with the test cases behind
    // each count) and with the counts alone, which are read another way: both
    // must give the same numbers.
    VexReportResult Run(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logs = {})
    {
        // The result with leaves is the one handed back, so callers can check both counts and
        // leaves. Two reports run one after the other here, so the comparison holds only while no
        // other connection is writing.
        vex::CVexReportRun run(*m_db);
        const VexReportResult full = run.Run(kind, props, logs);
        vex::CVexReportRun::Options countsOnly;
        countsOnly.leaves = false;
        const VexReportResult counts = run.Run(kind, props, logs, countsOnly);
        EXPECT_EQ(Values(full), Values(counts)) << "counts with and without the test cases behind them";
        return full;
    }
    // Flattens a result to its counts, each node ahead of its children: a node of 3 with children
    // 1 and 2 gives 3, 1, 2. Names, keys and leaves are left out, which is what lets a result
    // without leaves compare equal to one with them.
    static std::vector<qint32> Values(const VexReportResult& r)
    {
        std::vector<qint32> out;
        std::function<void(const VexReportNode&)> walk = [&](const VexReportNode& n) {
            out.push_back(n.value);
            for (const VexReportNode& c : n.children)
                walk(c);
        };
        for (const auto& series : r.series)
            for (const VexReportNode& n : series)
                walk(n);
        return out;
    }
    // Asset ids travel as decimal text in the report's value lists and log lists, so the tests
    // convert them here and turn them back with toLongLong when they count.
    static QStringList Keys(const QList<qint64>& ids)
    {
        QStringList out;
        for (qint64 id : ids)
            out << QString::number(id);
        return out;
    }
    // An empty list gives an empty array, which the stacked test uses to ask for the stack's own
    // values.
    static CVexVariantArray List(const QStringList& values)
    {
        CVexVariantArray a;
        for (const QString& v : values)
            a.Add(v);
        return a;
    }
    static CVexVariantArray IntList(std::initializer_list<int> values)
    {
        CVexVariantArray a;
        for (int v : values)
            a.Add(QVariant::fromValue<qint32>(v));
        return a;
    }
    // The latest result of each test case among the given logs.
    std::map<qint64, std::pair<int, int>> Latest(const QList<qint64>& logs) const
    {
        // Test cases with no result in the given logs get no entry, so callers can tell "not run"
        // from a verdict of 0.
        std::map<qint64, std::pair<int, int>> out; // case -> (verdict, instances)
        std::map<qint64, qint64> lastId;
        for (const auto& r : m_p.results) {
            if (!logs.contains(r.log))
                continue;
            auto& e = out[r.caseId];
            e.second += 1;
            // The highest result id wins, whatever order m_p.results is in. lastId starts at 0 for
            // a new test case, so its first result is taken. Results 5 (verdict 2) and 9 (verdict
            // 1) of one test case give verdict 1 with 2 instances.
            if (r.id > lastId[r.caseId]) {
                lastId[r.caseId] = r.id;
                e.first = r.interpreted;
            }
        }
        return out;
    }

    // Declared ahead of the connections so that it is destroyed after them: the SQLite file is
    // closed before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<vex::VexDb> m_admin;
    std::unique_ptr<vex::VexDb> m_db;
    QString m_dbName;
    Project m_p;
};

// Every distribution field: the count of each category equals the number of
// test cases the generator gave that value.
TEST_P(ReportRunTest, DistributionCountsEveryField)
{
    // The predicate says whether a test case belongs in the category of a value. It reads the
    // generator's facts alone, so it shares no logic with the query being checked.
    struct Field {
        const char* name;
        int code;
        QStringList values;
        std::function<bool(const Case&, const QString&)> has;
    };
    // Three fixed words come first, then one key per script type. The words are compared as text
    // with what the generator stored in autoType.
    QStringList implTypes{"Suite", "Manual", "None"};
    implTypes << Keys(m_p.scriptTypes);
    const std::vector<Field> fields = {
        {"CreatedBy", FieldCreatedBy, m_p.users, [](const Case& c, const QString& v) { return c.createdBy == v; }},
        {"Owner", FieldOwner, m_p.users, [](const Case& c, const QString& v) { return c.owner == v; }},
        {"Iteration", FieldIteration, Keys(m_p.iterations),
         [](const Case& c, const QString& v) { return c.iterations.contains(v.toLongLong()); }},
        {"Configuration", FieldConfiguration, Keys(m_p.configurations),
         [](const Case& c, const QString& v) { return c.configurations.contains(v.toLongLong()); }},
        {"ImplementationTypes", FieldImplementationType, implTypes,
         [](const Case& c, const QString& v) {
             // Manual and automated are independent facts: a test case with an automated type and
             // a manual implementation counts in both categories, and "None" takes those with
             // neither.
             if (v == "Manual")
                 return c.manual;
             if (v == "None")
                 return c.autoType.isEmpty() && !c.manual;
             return c.autoType == v;
         }},
        {"Custom1", FieldCustom1, {"c1-0", "c1-1", "c1-2", "c1-9"},
         [](const Case& c, const QString& v) { return c.custom1 == v; }},
        {"Custom2", FieldCustom2, {"c2-0", "c2-1"}, [](const Case& c, const QString& v) { return c.custom2 == v; }},
        {"Custom3", FieldCustom3, {"c3-4", "c3-0"}, [](const Case& c, const QString& v) { return c.custom3 == v; }},
        {"TestInput", FieldTestInput, Keys(m_p.sources),
         [this](const Case& c, const QString& v) {
             // Returns at the first input from the source, so a test case with two inputs from the
             // same source counts once there. With inputs from two sources it counts once in each.
             for (qint64 in : c.inputs)
                 if (m_p.inputSource.value(in) == v.toLongLong())
                     return true;
             return false;
         }},
        {"TestPlan", FieldTestPlan, Keys(m_p.plans),
         [](const Case& c, const QString& v) { return c.plan == v.toLongLong(); }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        CReportRunProperties props;
        props.Set(kDistributeOver, QVariant::fromValue<qint32>(f.code));
        props.SetList(kDistributeOverValues, List(f.values));
        const VexReportResult r = Run(KindDistribution, props);
        ASSERT_EQ(r.series.size(), 1u);
        // One node is expected for each requested value, including those that match no test case.
        // The assertion also guards the indexing below.
        ASSERT_EQ(r.series[0].size(), static_cast<size_t>(f.values.size()));
        for (int k = 0; k < f.values.size(); ++k) {
            const VexReportNode& n = r.series[0][static_cast<size_t>(k)];
            // Categories may overlap, for instance when a test case is in two iterations, so each
            // is counted on its own and the counts need not add up to the number of test cases.
            int truth = 0;
            for (const Case& c : m_p.cases)
                truth += f.has(c, f.values[k]) ? 1 : 0;
            // Nodes keep the order in which the values were asked for: Custom3 asks for c3-4
            // before c3-0, so c3-4 is expected at index 0.
            EXPECT_EQ(n.index, k);
            EXPECT_EQ(n.value, truth) << f.values[k].toStdString();
            EXPECT_EQ(n.leaves.size(), static_cast<size_t>(truth)) << "the leaves are the counted test cases";
        }
    }
}

TEST_P(ReportRunTest, DistributionStackedBySecondField)
{
    // A test case belongs to a child node when both predicates hold, inCat for the category and
    // inStack for the child's key.
    struct Stacked {
        const char* name;
        int over;
        QStringList values;
        int stack;
        QStringList stackValues; // empty: the stack's own values
        std::function<bool(const Case&, const QString&)> inCat;
        std::function<bool(const Case&, const QString&)> inStack;
    };
    auto byOwner = [](const Case& c, const QString& v) { return c.owner == v; };
    auto byPlan = [](const Case& c, const QString& v) { return c.plan == v.toLongLong(); };
    const std::vector<Stacked> cases = {
        {"OwnerByIteration", FieldOwner, m_p.users, StackIteration, Keys(m_p.iterations), byOwner,
         [](const Case& c, const QString& v) { return c.iterations.contains(v.toLongLong()); }},
        {"OwnerByCreatedBy", FieldOwner, m_p.users, StackCreatedBy, {"alice", "bob"}, byOwner,
         [](const Case& c, const QString& v) { return c.createdBy == v; }},
        {"PlanByImplementationKind", FieldTestPlan, Keys(m_p.plans), StackImplementationTypes, {}, byPlan,
         [](const Case& c, const QString& v) {
             // The keys here are those the report chose itself, since no stack values are passed.
             // "Automated" and "Manual" can both hold for one test case; any other key is taken as
             // the category for neither.
             if (v == "Automated")
                 return !c.autoType.isEmpty();
             if (v == "Manual")
                 return c.manual;
             return c.autoType.isEmpty() && !c.manual;
         }},
        {"PlanByImplementedOrNot", FieldTestPlan, Keys(m_p.plans), StackImplementedVsNot, {}, byPlan,
         [](const Case& c, const QString& v) {
             // Either kind of implementation is enough, so unlike the kinds above these two keys
             // split the test cases without overlap.
             const bool impl = !c.autoType.isEmpty() || c.manual;
             return v == "Implemented" ? impl : !impl;
         }},
    };
    for (const Stacked& s : cases) {
        SCOPED_TRACE(s.name);
        CReportRunProperties props;
        props.Set(kDistributeOver, QVariant::fromValue<qint32>(s.over));
        props.SetList(kDistributeOverValues, List(s.values));
        props.Set(kStack, QVariant::fromValue<qint32>(s.stack));
        props.SetList(kStackValues, List(s.stackValues));
        const VexReportResult r = Run(KindDistribution, props);
        ASSERT_EQ(r.series.size(), 1u);
        for (int k = 0; k < s.values.size(); ++k) {
            const VexReportNode& n = r.series[0][static_cast<size_t>(k)];
            // Without this check a report that returned no children would pass, as the loop below
            // would have nothing to compare.
            ASSERT_FALSE(n.children.empty());
            for (const VexReportNode& child : n.children) {
                int truth = 0;
                // The truth is looked up by the child's own key and not by its position, so the
                // check holds in whatever order the report returns the stack.
                for (const Case& c : m_p.cases)
                    truth += s.inCat(c, s.values[k]) && s.inStack(c, child.key) ? 1 : 0;
                EXPECT_EQ(child.value, truth) << s.values[k].toStdString() << " / " << child.key.toStdString();
                EXPECT_EQ(child.leaves.size(), static_cast<size_t>(truth));
            }
        }
    }
}

// The saved query and the input-source filters are conditions with bound
// values: text that looks like SQL is only ever compared as text.
TEST_P(ReportRunTest, SavedQueryAndInputFiltersAreConditionsNotSql)
{
    reportrunfixture::Writer w(*m_db);
    const qint64 query = w.Asset("Query", "Alice's", 0);
    w.Property(query, "Conditions", "Owner = alice; Name contains 00");
    const qint64 hostile = w.Asset("Query", "hostile", 0);
    // The first "=" splits the condition, so everything after it is the value, quotes included.
    // Pasted into SQL, that text would close the string and match every test case; compared as
    // text it should match no owner.
    w.Property(hostile, "Conditions", "Owner = x' OR '1'='1");
    // The same conditions as a list of entries.
    const qint64 listed = w.Asset("Query", "listed", 0);
    {
        vex::VexQuery q(*m_db, "INSERT INTO vex_property (asset_id, name, vtype, value) VALUES (?, 'Conditions', 4, ?)");
        q.Bind(listed).Bind(QStringLiteral("[{\"field\":\"Owner\",\"op\":\"=\",\"value\":\"alice\"},"
                                           "{\"field\":\"Name\",\"op\":\"contains\",\"value\":\"00\"}]"))
            .Run();
    }

    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
    props.SetList(kDistributeOverValues, List(Keys(m_p.sources)));
    props.Set(kTestCaseQuery, QString::number(query));
    CVexVariantArray filters;
    // The second argument is the source the condition applies to. Only inputs from the first
    // source are narrowed to names beginning "alpha"; the other sources keep all their inputs.
    filters.Add(QStringLiteral("Name begins alpha"), QString::number(m_p.sources[0]));
    props.SetList(kInputSourceFilter, filters);
    const VexReportResult r = Run(KindDistribution, props);
    for (int k = 0; k < m_p.sources.size(); ++k) {
        int truth = 0;
        for (const Case& c : m_p.cases) {
            // The query's two conditions must both hold. A test case owned by alice whose name
            // lacks "00" is left out of every source's count.
            if (c.owner != "alice" || !c.name.contains("00"))
                continue;
            bool in = false;
            // One matching input is enough and more do not add to the count. The name is tested
            // only for k == 0, the source that has a filter.
            for (qint64 t : c.inputs)
                if (m_p.inputSource.value(t) == m_p.sources[k] &&
                    (k != 0 || m_p.inputName.value(t).startsWith("alpha")))
                    in = true;
            truth += in ? 1 : 0;
        }
        EXPECT_EQ(r.series[0][static_cast<size_t>(k)].value, truth) << k;
    }

    // The input filter is still set, so the two runs differ only in how the query's conditions are
    // stored.
    props.Set(kTestCaseQuery, QString::number(listed));
    const VexReportResult same = Run(KindDistribution, props);
    for (size_t k = 0; k < same.series[0].size(); ++k)
        EXPECT_EQ(same.series[0][k].value, r.series[0][k].value);

    props.Set(kTestCaseQuery, QString::number(hostile));
    const VexReportResult none = Run(KindDistribution, props);
    for (const auto& n : none.series[0])
        EXPECT_EQ(n.value, 0);

    // "~" is not an operator the conditions accept, and the report must refuse it with an error
    // instead of ignoring the filter and counting too much.
    CVexVariantArray bad;
    bad.Add(QStringLiteral("Name ~ x"), QString::number(m_p.sources[0]));
    props.Set(kTestCaseQuery, QStringLiteral(" "));
    props.SetList(kInputSourceFilter, bad);
    EXPECT_THROW(Run(KindDistribution, props), vex::CReportRunError);
}

TEST_P(ReportRunTest, ResultsDistributionMeasuresOverChosenLogs)
{
    // The logs are not neighbours, so results in the one between them must have no effect, even
    // where they are the latest a test case has.
    const QList<qint64> chosen{m_p.logs[0], m_p.logs[2]};
    const auto latest = Latest(chosen);
    const std::vector<int> allCodes = {ResPlanned, ResImplemented, ResSuspect, ResExecuted, ResInstancesExecuted,
                                       ResPercentExecuted, ResWithResults, ResPassed, ResFailed, ResWarnings,
                                       ResStopped, ResInformational, ResCompleted, ResUnevaluated};
    // Without implemented and suspect the counts leave the case properties out.
    const std::vector<int> resultCodes = {ResExecuted, ResInstancesExecuted, ResPassed, ResFailed, ResUnevaluated};
    // Works out one measure for the test cases of one owner. ResStopped has no branch in the
    // switch, so the count expected for it is 0.
    auto truthOf = [&](int code, const std::vector<const Case*>& inCat) {
        int planned = static_cast<int>(inCat.size()), n = 0, executed = 0;
        for (const Case* c : inCat) {
            const auto it = latest.find(c->id);
            const bool ran = it != latest.end();
            // A test case that did not run gets -1, which keeps it out of ResUnevaluated, where
            // only a real result with verdict 0 belongs.
            const int verdict = ran ? it->second.first : -1;
            executed += ran;
            switch (code) {
            case ResPlanned: n += 1; break;
            case ResImplemented: n += m_p.implemented(*c); break;
            case ResSuspect: n += c->suspect; break;
            case ResExecuted: n += ran; break;
            case ResInstancesExecuted: n += ran ? it->second.second : 0; break;
            // Verdicts 1 to 4 count as having a result, while ResCompleted below stops at 3 and so
            // leaves out the informational ones. An unevaluated result, 0, is in neither, though
            // its test case still counts as executed.
            case ResWithResults: n += verdict >= 1 && verdict <= 4; break;
            case ResPassed: n += verdict == 1; break;
            case ResFailed: n += verdict == 2; break;
            case ResWarnings: n += verdict == 3; break;
            case ResInformational: n += verdict == 4; break;
            case ResCompleted: n += verdict >= 1 && verdict <= 3; break;
            case ResUnevaluated: n += verdict == 0; break;
            default: break;
            }
        }
        // Whole-number division drops the fraction: 2 of 3 executed gives 200 / 3 = 66. An owner
        // without test cases gets 0 and no division by zero.
        if (code == ResPercentExecuted)
            return planned ? executed * 100 / planned : 0;
        return n;
    };
    for (const std::vector<int>& codes : {allCodes, resultCodes}) {
        SCOPED_TRACE(codes.size());
        CReportRunProperties props;
        props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
        props.SetList(kDistributeOverValues, List(m_p.users));
        CVexVariantArray show;
        for (int c : codes)
            show.Add(QVariant::fromValue<qint32>(c));
        props.SetList(kShowValues, show);
        QStringList logKeys = Keys(chosen);
        // An entry that is not a number has to be passed over. The truth is taken from the chosen
        // logs alone, so the extra entry must neither fail the run nor change a count.
        logKeys << QStringLiteral("not a log");
        const VexReportResult r = Run(KindResultsDistribution, props, logKeys);
        ASSERT_EQ(r.series.size(), 1u);
        for (int k = 0; k < m_p.users.size(); ++k) {
            std::vector<const Case*> inCat;
            for (const Case& c : m_p.cases)
                if (c.owner == m_p.users[k])
                    inCat.push_back(&c);
            const VexReportNode& n = r.series[0][static_cast<size_t>(k)];
            // The node itself counts all of the owner's test cases, run or not; only its children
            // depend on the chosen logs.
            EXPECT_EQ(n.value, static_cast<int>(inCat.size()));
            ASSERT_EQ(n.children.size(), codes.size());
            for (size_t m = 0; m < codes.size(); ++m)
                EXPECT_EQ(n.children[m].value, truthOf(codes[m], inCat))
                    << m_p.users[k].toStdString() << " measure " << codes[m];
        }
    }
}

// Each test case's results are summed in the way that pays for the share of
// the extracted logs chosen (on SQLite picked out in SQL or as read, on
// PostgreSQL along the summaries' index or as the planner likes), and on
// PostgreSQL whether or not vacuum has visited the summaries since they were
// written: the counts and the test cases behind them are the same every way.
TEST_P(ReportRunTest, ResultsDistributionTheSameWhicheverLogsAreChosen)
{
    // Twenty more logs: one log is then less than a tenth of them.
    {
        // All twenty logs are written in one transaction, and the block ends it before the reports
        // run and before VACUUM, which PostgreSQL refuses inside a transaction.
        reportrunfixture::Writer w(*m_db);
        vex::VexTransaction tx(*m_db);
        const qint64 folder = w.Asset("LogFolder", "Default", w.Asset("Build", "Build of many logs", 0));
        // The fixed seed gives the same sequence on every run and platform, so a failure can be
        // reproduced.
        std::mt19937 rng(11);
        for (int l = 0; l < 20; ++l) {
            const qint64 log = w.Asset("Log", QStringLiteral("Log %1").arg(l), folder);
            m_p.logs << log;
            for (int r = 0; r < 15; ++r) {
                const Case& c = m_p.cases[rng() % m_p.cases.size()];
                const int verdict = static_cast<int>(rng() % 5);
                // The same result goes into the memory model with the id the store gave it,
                // because Latest compares those ids. A test case may be drawn twice for one log,
                // which then counts as two instances and one executed test case.
                m_p.results.push_back({w.Result(log, c.name, c.id, verdict, r + 1), log, c.id, verdict});
            }
            // Extraction comes after the log's fifteen results are written, so that it covers all
            // of them.
            vex::ExtractLog(*m_db, log, 0);
        }
        tx.Commit();
    }
    const QList<qint64>& all = m_p.logs;
    ASSERT_EQ(all.size(), 24);
    // The four generated logs come first in the list, so the choices are 1 of 24 logs (about 4%),
    // 4 of 24, 21 of 24 and all 24. The first is one of the new logs, the second is the generated
    // ones alone.
    const struct {
        const char* what;
        QList<qint64> logs;
    } choices[] = {
        {"one log", {all[5]}},
        {"a sixth", all.mid(0, 4)},
        {"all but three", all.mid(3)},
        {"every log", all},
    };
    // This order is relied on three times: in the list passed to the report, in truth[0] to
    // truth[4], and in children[0] being the executed test cases. Change them together.
    const std::vector<int> codes = {ResExecuted, ResInstancesExecuted, ResPassed, ResFailed, ResUnevaluated};
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    props.SetList(kDistributeOverValues, List(m_p.users));
    props.SetList(kShowValues, IntList({ResExecuted, ResInstancesExecuted, ResPassed, ResFailed, ResUnevaluated}));
    // The unvacuumed pass has to come first, since a vacuum cannot be undone. SQLite leaves the
    // loop after that pass.
    for (const bool vacuumed : {false, true}) {
        if (vacuumed && GetParam() != vex::Backend::Postgres)
            break;
        if (vacuumed)
            m_db->Execute(QStringLiteral("VACUUM ANALYZE vex_log_case"));
        for (const auto& choice : choices) {
            SCOPED_TRACE(std::string(choice.what) + (vacuumed ? ", vacuumed" : ""));
            const auto latest = Latest(choice.logs);
            const VexReportResult r = Run(KindResultsDistribution, props, Keys(choice.logs));
            ASSERT_EQ(r.series.size(), 1u);
            for (int k = 0; k < m_p.users.size(); ++k) {
                std::vector<int> truth(codes.size(), 0);
                QStringList executed;
                for (const Case& c : m_p.cases) {
                    if (c.owner != m_p.users[k])
                        continue;
                    const auto it = latest.find(c.id);
                    // Test cases without a result in the chosen logs are skipped before any
                    // measure is counted; otherwise they would be mistaken for unevaluated ones.
                    if (it == latest.end())
                        continue;
                    executed << QString::number(c.id);
                    truth[0] += 1;
                    truth[1] += it->second.second;
                    truth[2] += it->second.first == 1;
                    truth[3] += it->second.first == 2;
                    truth[4] += it->second.first == 0;
                }
                const VexReportNode& n = r.series[0][static_cast<size_t>(k)];
                ASSERT_EQ(n.children.size(), codes.size());
                for (size_t m = 0; m < codes.size(); ++m)
                    EXPECT_EQ(n.children[m].value, truth[m]) << m_p.users[k].toStdString() << " measure " << codes[m];
                QStringList shown;
                for (const VexReportLeaf& leaf : n.children[0].leaves)
                    shown << leaf.key;
                // Both lists are sorted as text, since the order of the leaves is not part of what
                // is checked.
                shown.sort();
                executed.sort();
                EXPECT_EQ(shown, executed) << m_p.users[k].toStdString() << ": the executed test cases";
            }
        }
    }
}

// The test cases and the results behind the counts are read from one state
// of the project, even where another connection reads the results beside
// the test cases: a writer adds test cases of a new owner, each with a
// result, one commit at a time, so every test case a report shows must show
// its result too. A writer holding the write lock keeps SQLite from sharing
// the work, and the report neither waits for it nor sees what it has not
// committed.
TEST_P(ReportRunTest, TestCasesAndTheirResultsReadFromOneState)
{
    // A second connection to the same store lets the writer commit independently of the reports on
    // m_db. It is local to the test, so it is closed before TearDown drops the database.
    std::unique_ptr<vex::VexDb> writerDb = m_db->OpenSibling();
    ASSERT_TRUE(writerDb);
    qint64 folder = 0, log = 0;
    {
        reportrunfixture::Writer w(*writerDb);
        vex::VexTransaction tx(*writerDb);
        folder = w.Asset("CaseF", "Newcomers", 0);
        log = w.Asset("Log", "Newcomers", w.Asset("LogFolder", "Default", w.Asset("Build", "Newcomers", 0)));
        vex::ExtractLog(*writerDb, log, 0);
        tx.Commit();
    }
    const auto add = [&](int i, bool commit) {
        reportrunfixture::Writer w(*writerDb);
        vex::VexTransaction tx(*writerDb);
        const QString name = QStringLiteral("Newcomer %1").arg(i, 4, 10, QLatin1Char('0'));
        const qint64 c = w.Asset("Case", name, folder);
        w.Property(c, "Owner", "newcomer");
        w.Result(log, name, c, 1, i + 1);
        // The log is extracted again in the transaction that adds the test case and its result, so
        // all three become visible in one commit. Committed separately, a report could rightly see
        // a test case without its result and the checks below would fail for no fault of the
        // report.
        vex::ExtractLog(*writerDb, log, 0);
        if (commit)
            tx.Commit();
    };
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    props.SetList(kDistributeOverValues, List({"newcomer"}));
    props.SetList(kShowValues, IntList({ResExecuted, ResPassed}));
    QList<qint64> logs = m_p.logs;
    logs << log;
    // Returns the number of test cases the report counted.
    const auto check = [&](const QList<qint64>& chosen) {
        // Calls the report directly and not through the fixture's Run, which runs it twice: the
        // writer may commit between the two, and the counts would then rightly differ.
        const VexReportResult r = vex::CVexReportRun(*m_db).Run(KindResultsDistribution, props, Keys(chosen));
        // ASSERT macros return without a value and cannot be used in a lambda that returns one.
        // The failure is recorded by hand, and -1 matches no real count.
        if (r.series.size() != 1 || r.series[0].size() != 1 || r.series[0][0].children.size() != 2) {
            ADD_FAILURE() << "unexpected shape";
            return -1;
        }
        const VexReportNode& n = r.series[0][0];
        // Each newcomer has exactly one result and it passed, so executed, passed and the number
        // of test cases must agree in any single state. A commit slipping in between reading the
        // test cases and reading the results would make them differ.
        EXPECT_EQ(n.children[0].value, n.value) << "executed of those counted";
        EXPECT_EQ(n.children[1].value, n.value) << "passed of those counted";
        EXPECT_EQ(n.children[0].leaves.size(), n.leaves.size());
        return n.value;
    };

    // One committed newcomer is the known starting point: both checks made while the next one is
    // uncommitted must still return 1.
    add(0, true);
    {
        // Not committed: the writer has the lock, and a test case the report
        // must not see.
        reportrunfixture::Writer w(*writerDb);
        // Never committed, so leaving the block rolls the test case back and releases the lock.
        // That must happen before the writer thread starts on the same connection.
        vex::VexTransaction open(*writerDb);
        const qint64 c = w.Asset("Case", "Uncommitted", folder);
        w.Property(c, "Owner", "newcomer");
        EXPECT_EQ(check(logs), 1);
        EXPECT_EQ(check({log}), 1);
    }

    std::atomic<bool> stop{false};
    // Starts at 1 for the newcomer added above. The writer raises it only after a commit, so while
    // it runs the value may lag behind the store but never runs ahead of it.
    std::atomic<int> added{1};
    std::atomic<bool> writerFailed{false};
    // From here until the join, writerDb belongs to this thread and m_db to the test's own thread,
    // so no connection is shared between threads.
    std::thread writer([&] {
        try {
            for (int i = 1; !stop; ++i) {
                add(i, true);
                added = i + 1;
            }
        } catch (const _com_error&) {
            // An exception leaving a thread's function would end the whole program, so a datastore
            // error is recorded in a flag and reported after the join.
            writerFailed = true;
        }
    });
    // Rounds alternate between the single new log and all logs, because the share of logs chosen
    // can change how the results are read. A failed writer ends the loop early.
    for (int round = 0; round < 30 && !writerFailed; ++round)
        check(round % 2 ? logs : QList<qint64>{log});
    // The writer loops until this is set, so joining first would never return.
    stop = true;
    writer.join();
    EXPECT_FALSE(writerFailed);
    EXPECT_GT(added.load(), 1) << "the writer committed while the reports ran";
    // With the writer joined, added is final and the report must find exactly that many newcomers.
    EXPECT_EQ(check(logs), added.load());
}

TEST_P(ReportRunTest, TrendOverBuildsIterationsAndDates)
{
    // Builds: each build's logs, counted per build.
    {
        CReportRunProperties props;
        props.Set(kTrendOver, QVariant::fromValue<qint32>(TrendBuild));
        props.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestCase));
        props.SetList(kTrendOverValues, List(Keys(m_p.builds)));
        // The report returns one series per value asked for, in this order, each with one node per
        // build. They are checked below as executed, passed, failed and completed.
        props.SetList(kShowValues, IntList({0, 1, 2, 6}));
        QStringList logs = Keys(m_p.builds); // the run's list starts with the build keys
        logs << Keys(m_p.logs);
        const VexReportResult r = Run(KindTrend, props, logs);
        ASSERT_EQ(r.series.size(), 4u);
        for (int b = 0; b < m_p.builds.size(); ++b) {
            QList<qint64> buildLogs;
            for (qint64 l : m_p.logs)
                if (m_p.logBuild.value(l) == m_p.builds[b])
                    buildLogs << l;
            // Latest is taken within each build's own logs. A test case that failed in one build
            // and passed in the next counts as failed in the first and passed in the second.
            const auto latest = Latest(buildLogs);
            int passed = 0, failed = 0, completed = 0;
            for (const auto& [id, e] : latest) {
                passed += e.first == 1;
                failed += e.first == 2;
                completed += e.first >= 1 && e.first <= 3;
            }
            EXPECT_EQ(r.series[0][static_cast<size_t>(b)].value, static_cast<int>(latest.size()));
            EXPECT_EQ(r.series[1][static_cast<size_t>(b)].value, passed);
            EXPECT_EQ(r.series[2][static_cast<size_t>(b)].value, failed);
            EXPECT_EQ(r.series[3][static_cast<size_t>(b)].value, completed);
            EXPECT_EQ(r.series[0][static_cast<size_t>(b)].name, QStringLiteral("Build %1").arg(b));
        }
        // Test inputs: tested, satisfied and not satisfied per build.
        props.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestInput));
        // The numbers mean something else once test inputs are counted: the series are checked
        // below as satisfied, not satisfied, not tested and tested.
        props.SetList(kShowValues, IntList({0, 1, 2, 3}));
        const VexReportResult ri = Run(KindTrend, props, logs);
        // Holds the inputs linked to at least one test case, each once. An input without test
        // cases is not expected in the "not tested" count.
        QSet<qint64> allInputs;
        for (const Case& c : m_p.cases)
            for (qint64 t : c.inputs)
                allInputs.insert(t);
        for (int b = 0; b < m_p.builds.size(); ++b) {
            QList<qint64> buildLogs;
            for (qint64 l : m_p.logs)
                if (m_p.logBuild.value(l) == m_p.builds[b])
                    buildLogs << l;
            const auto latest = Latest(buildLogs);
            int satisfied = 0, notSatisfied = 0, tested = 0;
            // An input is tested once one of its test cases has run, and not satisfied once the
            // latest result of one of them failed. One passed and one failed gives not satisfied;
            // one passed and one not run gives satisfied. Verdicts other than 2 do not count
            // against it.
            for (qint64 t : allInputs) {
                bool ran = false, fail = false;
                for (const Case& c : m_p.cases)
                    if (c.inputs.contains(t))
                        if (auto it = latest.find(c.id); it != latest.end()) {
                            ran = true;
                            fail = fail || it->second.first == 2;
                        }
                tested += ran;
                satisfied += ran && !fail;
                notSatisfied += fail;
            }
            EXPECT_EQ(ri.series[0][static_cast<size_t>(b)].value, satisfied);
            EXPECT_EQ(ri.series[1][static_cast<size_t>(b)].value, notSatisfied);
            EXPECT_EQ(ri.series[2][static_cast<size_t>(b)].value, static_cast<int>(allInputs.size()) - tested);
            EXPECT_EQ(ri.series[3][static_cast<size_t>(b)].value, tested);
        }
    }
    // Iterations: planned and executed per iteration over the chosen logs.
    {
        CReportRunProperties props;
        props.Set(kTrendOver, QVariant::fromValue<qint32>(TrendIteration));
        props.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestCase));
        props.SetList(kTrendOverValues, List(Keys(m_p.iterations)));
        // These are checked below as planned, executed and failed.
        props.SetList(kShowValues, IntList({0, 2, 4}));
        const VexReportResult r = Run(KindTrend, props, Keys(m_p.logs));
        // The latest result is taken over all logs and not per iteration, so a test case in two
        // iterations adds the same verdict to both.
        const auto latest = Latest(m_p.logs);
        for (int k = 0; k < m_p.iterations.size(); ++k) {
            int planned = 0, executed = 0, failed = 0;
            for (const Case& c : m_p.cases) {
                if (!c.iterations.contains(m_p.iterations[k]))
                    continue;
                ++planned;
                if (auto it = latest.find(c.id); it != latest.end()) {
                    ++executed;
                    failed += it->second.first == 2;
                }
            }
            EXPECT_EQ(r.series[0][static_cast<size_t>(k)].value, planned);
            EXPECT_EQ(r.series[1][static_cast<size_t>(k)].value, executed);
            EXPECT_EQ(r.series[2][static_cast<size_t>(k)].value, failed);
        }
    }
    // Dates: test cases created before each period's end.
    {
        const QDateTime start(QDate(2008, 1, 31), QTime(0, 0), Qt::UTC);
        CVexVariantArray dates;
        for (const QDateTime& d : ReportRunDates::Series(start, 2, 3))
            dates.Add(d);
        CReportRunProperties props;
        props.Set(kTrendOver, QVariant::fromValue<qint32>(TrendDate));
        props.Set(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestCase));
        props.SetList(kTrendOverValues, dates);
        props.Set(kTrendOverInterval, QVariant::fromValue<qint32>(2));
        // Only measures that need no results are asked for, as this run is given an empty list of
        // logs.
        props.SetList(kShowValues, IntList({0, 1}));
        const VexReportResult r = Run(KindTrend, props, QStringList());
        // The periods are a month long. Starting from 31 January the first ends on 28 February,
        // even though 2008 is a leap year, and the later ones stay on the 28th instead of going
        // back to the end of the month.
        const std::vector<QDateTime> ends = {QDateTime(QDate(2008, 2, 28), QTime(0, 0), Qt::UTC),
                                             QDateTime(QDate(2008, 3, 28), QTime(0, 0), Qt::UTC),
                                             QDateTime(QDate(2008, 4, 28), QTime(0, 0), Qt::UTC)};
        for (size_t k = 0; k < ends.size(); ++k) {
            int planned = 0, implemented = 0;
            // Counts run from the beginning up to each end, so they can only grow from one period
            // to the next. The comparison is strict: a test case created exactly at an end first
            // shows in the following period.
            for (const Case& c : m_p.cases)
                if (c.created < ends[k].toMSecsSinceEpoch()) {
                    ++planned;
                    implemented += m_p.implemented(c);
                }
            EXPECT_EQ(r.series[0][k].value, planned) << k;
            EXPECT_EQ(r.series[1][k].value, implemented) << k;
        }
    }
}

// The names make the backend visible in the test's name, as in ".../Sqlite". PostgreSQL is listed
// even where it is not configured, and its tests then show as skipped.
INSTANTIATE_TEST_SUITE_P(Backends, ReportRunTest, ::testing::Values(vex::Backend::Sqlite, vex::Backend::Postgres),
                         [](const auto& info) {
                             return std::string(info.param == vex::Backend::Sqlite ? "Sqlite" : "Postgres");
                         });

TEST(ReportRunConditions, ParsesFieldOperatorAndValue)
{
    // The uneven spaces, and the missing one after the second semicolon, check that fields and
    // values are trimmed. "contains" comes before "=" in the first condition, so it is the
    // operator and the "=" stays in the value.
    const auto c = vex::CVexReportRun::ParseConditions(" Name contains a = b ; Owner <> x;Custom1 begins y ");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].field, "Name");
    EXPECT_EQ(c[0].op, "contains");
    EXPECT_EQ(c[0].value, "a = b") << "the first operator splits; the rest is the value";
    EXPECT_EQ(c[1].op, "<>");
    EXPECT_EQ(c[2].value, "y");
    // Empty text means no conditions and is accepted, while text without an operator is an error.
    EXPECT_TRUE(vex::CVexReportRun::ParseConditions("").empty());
    EXPECT_THROW(vex::CVexReportRun::ParseConditions("just words"), vex::CReportRunError);
}

// Sums found by test-case id whether the ids lie close together (a table
// over their span) or far apart (a sorted list); ids not read are not found.
TEST(ReportRunSums, FindsEveryIdReadAndNoOther)
{
    struct Case {
        const char* what;
        std::vector<qint64> ids;
        std::vector<qint64> absent;
    };
    // The absent ids probe the gaps and both ends of each span. In "extremes" the distance from -5
    // to the largest qint64 does not fit in a qint64, and in "close, asked far off" neither does
    // the distance from -3 to the id asked for, so plain signed subtraction would overflow.
    const Case cases[] = {
        {"none", {}, {0, 1}},
        {"close, out of order", {7, 3, 5, 4, 100}, {0, 2, 6, 8, 99, 101, -7}},
        {"far apart", {1, 5000000000LL, 77, 123456789}, {0, 2, 76, 5000000001LL}},
        {"extremes", {std::numeric_limits<qint64>::max(), 1, -5}, {0, std::numeric_limits<qint64>::max() - 1}},
        {"close, asked far off", {-3, -1, 2}, {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vex::SummedResults sums;
        // Both values are derived from the id, so a row found for the wrong id shows up: 7 gives n
        // = 8 and latest = 2, 100 gives 101 and 33. Ids 4 and 5 share latest = 1 but differ in n.
        for (qint64 id : c.ids)
            sums.Add(id, id % 1000 + 1, id / 3);
        // Lookups come after this call, once all rows are added. The "none" case also checks that
        // an empty set can be indexed and searched.
        sums.Index();
        for (qint64 id : c.ids) {
            const auto* row = sums.Find(id);
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->n, id % 1000 + 1);
            EXPECT_EQ(row->latest, id / 3);
        }
        for (qint64 id : c.absent)
            EXPECT_EQ(sums.Find(id), nullptr) << id;
    }
}

} // namespace
