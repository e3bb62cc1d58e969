// The tree report at project scale: 50,000 test cases (2,000 of them with
// two configured test cases) in 50 plans of 10 folders, 5,000 test inputs in
// 500 sources, two links per test case, 6 measures; on SQLite and, when
// CASEWRIGHT_PG_TEST names a server, on PostgreSQL.
//
// Fill: what the window waits for when a run opens it: a fresh connection,
// the datastore's result tree, and the view's rows, counts, test-case rows
// and suspicion words (data_ms and widget_ms split it). Beside it, in the
// same iteration, the baseline: one plain grouped SELECT count(*) over the
// same links or test cases from a fresh connection. Goal: at most 1 s.
// Roll: one roll down or up of the filled tree; its baseline is one pass
// that reads every measure cell of every row. Goal: at most 100 ms.
#include "bench/common/qtbenchmain.h"
#include "bench/common/benchsql.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/reporttree.h"
#include "platform/vex/vexlogcache.h"
#include "platform/vex/vexschema.h"
#include "tpreports/reptreedoc.h"
#include "tpreports/reptreeview.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportbackend.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QUuid>

#include <functional>
#include <memory>

using namespace ReportRunCodes;

namespace {

// Measures how long the tree report takes to build and to roll, each beside a plain pass over the
// same data. Generate fills one database per backend, and the function-local statics in Sqlite and
// Postgres keep it for the benchmarks that share that backend. PlanTree and InputTree describe a
// report as plain data, Fill turns such a description into a document and a view through
// BenchBackend, and FillBench and RollBench time the result. main registers function pointers, so
// a database is not made until a benchmark that needs it runs.
constexpr int kCases = 50000;
// Generate's SQL repeats these sizes as literals (i / 10, % 500, % 5000), so a change here needs
// the matching change there. With kFolders at 600, for instance, i % 500 would leave the last 100
// folders without test cases.
constexpr int kPlans = 50;
constexpr int kFolders = 500;
constexpr int kSources = 500;
constexpr int kInputs = 5000;

struct Project {
    std::unique_ptr<vex::VexDb> db;
    std::function<std::unique_ptr<vex::VexDb>()> connect;
    QString log;
};

using benchsql::Exec;
using benchsql::One;

// n rows numbered 0 .. count-1, made by the statement itself.
QString Numbers() { return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "); }

// Child rows find their parents by arithmetic: the lowest id of the parent type plus an offset.
// This relies on a new database and on one statement per parent type, which gives that type a run
// of consecutive ids.
void Generate(Project& p)
{
    vex::VexDb& db = *p.db;
    vex::MigrateSchema(db);
    vex::VexTransaction tx(db);
    const QString asset = QStringLiteral("INSERT INTO vex_asset (type, name, parent_id, created, modified) ");
    Exec(db, Numbers() + asset + "SELECT 'TestPlan', 'Plan ' || CAST(i AS TEXT), NULL, 0, 0 FROM n", {kPlans - 1});
    const qint64 plan0 = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'TestPlan'");
    // Folder i goes to plan i / 10: folders 0 to 9 to the first plan, folder 499 to the fiftieth.
    // Values bind in the order of the question marks, so the row limit of Numbers comes before
    // plan0.
    Exec(db, Numbers() + asset + "SELECT 'CaseF', 'Folder ' || CAST(i AS TEXT), ? + i / 10, 0, 0 FROM n",
         {kFolders - 1, plan0});
    const qint64 folder0 = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'CaseF'");
    // Test cases are dealt round the folders: 0, 500 and 1000 share the first folder, and each
    // folder ends up with 100.
    Exec(db, Numbers() + asset + "SELECT 'Case', 'Case ' || CAST(i AS TEXT), ? + i % 500, i, i FROM n",
         {kCases - 1, folder0});
    const qint64 case0 = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'Case'");
    // Every 25th test case gets two children, 4,000 in all. Offsets 0, 25, 50 and so on meet i %
    // 500 at multiples of 25, so these test cases sit in 20 of the 500 folders. The second pass
    // does not pick up rows of the first, as those have the type CCase.
    for (const char* suffix : {" [A]", " [B]"})
        Exec(db, asset + "SELECT 'CCase', name || ?, id, 0, 0 FROM vex_asset WHERE type = 'Case' AND (id - ?) % 25 = 0",
             {QString::fromLatin1(suffix), case0});
    Exec(db, Numbers() + asset + "SELECT 'TestInputSource', 'Source ' || CAST(i AS TEXT), NULL, 0, 0 FROM n",
         {kSources - 1});
    const qint64 source0 = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'TestInputSource'");
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'Type', 3, 'Microsoft Excel' FROM "
             "vex_asset WHERE type = 'TestInputSource'");
    Exec(db, Numbers() + asset + "SELECT 'TestInput', 'Input ' || CAST(i AS TEXT), ? + i % 500, 0, 0 FROM n",
         {kInputs - 1, source0});
    const qint64 input0 = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'TestInput'");
    // The ten inputs of a source have ids 500 apart, and 500 % 3 is 2, so each source has inputs
    // on all three sheets.
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'Folder', 3, 'Sheet' || CAST(id % 3 "
             "AS TEXT) FROM vex_asset WHERE type = 'TestInput'");
    // Two links per test case; every tenth is suspect through its first.
    Exec(db, "INSERT INTO vex_link (from_id, role, to_id, ordinal) SELECT id, 'TestInputs', ? + (id - ?) % 5000, 0 "
             "FROM vex_asset WHERE type = 'Case'",
         {input0, case0});
    // 7 and 5,000 share no divisor, so these links also reach each input ten times, making twenty
    // with the first set. Test case 0 gets inputs 0 and 1, test case 1 gets inputs 1 and 8. The
    // two links of test case k never meet in one input: 6k + 1 would have to be a multiple of
    // 5,000, and it is odd.
    Exec(db, "INSERT INTO vex_link (from_id, role, to_id, ordinal) SELECT id, 'TestInputs', ? + ((id - ?) * 7 + 1) % "
             "5000, 1 FROM vex_asset WHERE type = 'Case'",
         {input0, case0});
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'Suspect', 1, CASE WHEN id % 10 = 0 "
             "THEN '1' ELSE '0' END FROM vex_asset WHERE type = 'Case'");
    // The value is a JSON array holding one id as a string. Its expression has to stay equal to
    // that of the first link, and its id % 10 filter equal to that of Suspect, or the suspect
    // input would not match the links.
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'SuspectInputs', 4, '[\"' || "
             "CAST(? + (id - ?) % 5000 AS TEXT) || '\"]' FROM vex_asset WHERE type = 'Case' AND id % 10 = 0",
         {input0, case0});
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'AutoImplementation', 3, 'x' FROM "
             "vex_asset WHERE type = 'Case' AND id % 3 = 0");
    // One log with a result of every test case.
    const qint64 build = One(db, asset + "VALUES ('Build', 'Build', NULL, 0, 0) RETURNING id");
    const qint64 folder = One(db, asset + "VALUES ('LogFolder', 'Default', ?, 0, 0) RETURNING id", {build});
    const qint64 log = One(db, asset + "VALUES ('Log', 'Log', ?, 0, 0) RETURNING id", {folder});
    // case_key is the test case's id as text, and id % 5 gives each of the five codes 10,000
    // results. The CCase rows get none.
    Exec(db, "INSERT INTO vex_result (log_id, name, sort_name, case_key, event_id, actual, interpreted, promoted, at, "
             "comments) SELECT ?, 'r', 'r', CAST(id AS TEXT), id, id % 5, id % 5, 0, 0, '' FROM vex_asset WHERE type "
             "= 'Case'",
         {log});
    // Runs after the results are inserted and before the commit, so that its work on db belongs to
    // the same transaction.
    vex::ExtractLog(db, log, 0);
    tx.Commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit.
    if (db.Kind() == vex::Backend::Postgres)
        db.Execute("VACUUM ANALYZE");
    p.log = QString::number(log);
}

Project& Sqlite()
{
    // Declared before p, so that at exit p and its open connection go first and the directory is
    // removed after them.
    static QTemporaryDir dir;
    static Project p = [] {
        Project project;
        const QString path = dir.filePath("tree.cwdb");
        project.db = vex::VexDb::OpenSqlite(path, true);
        Generate(project);
        project.connect = [path] { return vex::VexDb::OpenSqlite(path, false); };
        return project;
    }();
    return p;
}

Project& Postgres()
{
    static Project p = [] {
        const QString base = qEnvironmentVariable("CASEWRIGHT_PG_TEST");
        // Twelve hex digits of a fresh UUID keep runs on one server apart. Such a name needs no
        // quoting, which matters because CREATE DATABASE cannot take it as a bound parameter.
        const QString name = QStringLiteral("cw_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        vex::VexDb::OpenPostgres(base)->Execute("CREATE DATABASE " + name);
        Project project;
        // Appending the name this way needs the variable to hold key=value pairs, not a connection
        // URI.
        const QString conninfo = base + " dbname=" + name;
        project.db = vex::VexDb::OpenPostgres(conninfo);
        Generate(project);
        project.connect = [conninfo] { return vex::VexDb::OpenPostgres(conninfo); };
        return project;
    }();
    return p;
}

// The report run on a fresh connection of its own, as the report backend
// makes one.
class BenchBackend : public ITestPlanReportBackend {
public:
    explicit BenchBackend(Project& p) : m_p(p) {}
    // Of the interface, RunTreeReport alone does work here; the other overrides do nothing or
    // return empty values.
    void LoadReport(const QString&, int&, QString&, CReportRunProperties&) override {}
    void SaveReport(QString&, int, const QString&, const CReportRunProperties&) override {}
    std::vector<std::pair<QString, QString>> ReportsOfKind(int) override { return {}; }
    VexReportResult RunReport(int, const CReportRunProperties&, const std::optional<QStringList>&,
                              const Progress&) override
    {
        return {};
    }
    QStringList LogKeysOfBuild(const QString&) override { return {}; }
    std::vector<LogEntry> Logs() override { return {}; }
    QStringList AssetKeys(const QString&) override { return {}; }
    vex::CVexTreeResultPtr RunTreeReport(int kind, const CReportRunProperties& props,
                                         const std::optional<QStringList>& logKeys, const Progress& progress) override
    {
        // Held in a member and not in a local, so the connection stays open after the run for as
        // long as the backend lives. Another run would replace it.
        m_db = m_p.connect();
        return vex::CVexReportTree(*m_db).Run(kind, props, logKeys, progress);
    }

private:
    Project& m_p;
    std::unique_ptr<vex::VexDb> m_db;
};

// Describes a report without running it, so that Fill can build the same one afresh in each
// iteration. logs stays without a value when the report is given no log keys, as in InputTree.
struct Tree {
    int kind;
    CReportRunProperties props;
    std::optional<QStringList> logs;
    QString baseline;
};

// The baseline groups 54,000 assets by parent, 50,000 Case and 4,000 CCase rows. The parents are
// 500 folders and the 2,000 test cases with children, so it returns 2,500 groups.
Tree PlanTree(const Project& p)
{
    Tree t;
    t.kind = KindResultsDistribution;
    t.props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestPlan));
    CVexVariantArray show;
    for (int code : {ResPlanned, ResImplemented, ResSuspect, ResSuspicionStatus, ResExecuted, ResPassed})
        show.Add(QVariant::fromValue<qint32>(code));
    t.props.SetList(kShowValues, show);
    t.logs = QStringList{p.log};
    t.baseline = QStringLiteral("SELECT a.parent_id, count(*) FROM vex_asset a WHERE a.type IN ('Case', 'CCase') "
                                "GROUP BY a.parent_id");
    return t;
}

// The measure codes go in as strings, while PlanTree passes its codes as qint32. The baseline
// groups 100,000 links into 5,000 inputs of 20 each. The unused parameter keeps the signature
// equal to PlanTree's, so that either fits the benchmarks' tree pointer.
Tree InputTree(const Project&)
{
    Tree t;
    t.kind = KindDistribution;
    t.props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
    t.props.Set(kStack, QVariant::fromValue<qint32>(StackMeasures));
    CVexVariantArray measures;
    for (int code : {DistPlanned, DistImplemented, DistPercentImplemented, DistSuspect, DistSuspicionStatus,
                     DistPercentInputsPlanned})
        measures.Add(QString::number(code));
    t.props.SetList(kStackValues, measures);
    t.baseline = QStringLiteral("SELECT l.to_id, count(*) FROM vex_link l WHERE l.role = 'TestInputs' GROUP BY l.to_id");
    return t;
}

// The document and filled view of one run; data and widget time apart.
struct Filled {
    // The view is built on a raw pointer to the document, so doc stands first: members are
    // destroyed in reverse order and the view goes before it. Moving a Filled leaves both objects
    // in place on the heap.
    std::unique_ptr<CRepTreeDoc> doc;
    std::unique_ptr<CRepTreeView> view;
    double dataSeconds = 0, widgetSeconds = 0;
};

// Data time runs from making the backend to the finished result, including the connection that
// BenchBackend opens during the run. The clock then restarts for the view.
Filled Fill(Project& p, const Tree& t)
{
    Filled f;
    QElapsedTimer clock;
    clock.start();
    auto backend = std::make_shared<BenchBackend>(p);
    auto asset = std::make_shared<CTestPlanReportAsset>(backend, t.kind);
    for (auto it = t.props.Values().begin(); it != t.props.Values().end(); ++it)
        asset->SetProperty(it.key(), it.value());
    for (auto it = t.props.Lists().begin(); it != t.props.Lists().end(); ++it)
        asset->SetListProperty(it.key(), it.value());
    f.doc = std::make_unique<CRepTreeDoc>();
    f.doc->m_pReportAsset = asset;
    f.doc->m_pResult = asset->RunTree(t.logs, [](int) {});
    f.dataSeconds = clock.nsecsElapsed() / 1e9;
    clock.start();
    f.view = std::make_unique<CRepTreeView>(f.doc.get(), nullptr);
    f.view->resize(900, 600);
    f.view->Create();
    f.widgetSeconds = clock.nsecsElapsed() / 1e9;
    return f;
}

// Opening the connection counts, as it does in Fill; closing it does not, since the time is read
// before db is destroyed. The query must return its count as the second column.
double Baseline(Project& p, const QString& sql)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<vex::VexDb> db = p.connect();
    vex::VexQuery q(*db, sql);
    qint64 n = 0;
    while (q.Next())
        n += q.Int64(1);
    benchmark::DoNotOptimize(n);
    return clock.nsecsElapsed() / 1e9;
}

// project() and tree() run before the loop, which keeps generating the database out of the
// figures. The reported time is the sum of Fill's two clocks; counting rows and the baseline fall
// outside it.
void FillBench(benchmark::State& state, Project& (*project)(), Tree (*tree)(const Project&))
{
    Project& p = project();
    const Tree t = tree(p);
    double data = 0, widget = 0, base = 0, total = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        Filled f = Fill(p, t);
        const double seconds = f.dataSeconds + f.widgetSeconds;
        state.SetIterationTime(seconds);
        total += seconds;
        data += f.dataSeconds;
        widget += f.widgetSeconds;
        rows = 0;
        // Without flags the iterator visits collapsed and hidden items too, so this is the size of
        // the whole tree. The counter shows the last iteration's count.
        for (QTreeWidgetItemIterator it(f.view.get()); *it; ++it)
            ++rows;
        // With manual time the pause affects only the reported CPU time. The view is released
        // before the document it points to.
        state.PauseTiming();
        f.view.reset();
        f.doc.reset();
        state.ResumeTiming();
        base += Baseline(p, t.baseline);
    }
    const double n = double(state.iterations());
    state.counters["data_ms"] = data * 1000 / n;
    state.counters["widget_ms"] = widget * 1000 / n;
    state.counters["baseline_ms"] = base * 1000 / n;
    state.counters["ratio"] = base > 0 ? total / base : 0;
    state.counters["rows"] = double(rows);
}

// The tree is filled once, outside the timing, and each iteration rolls on from the state that the
// one before it left.
void RollBench(benchmark::State& state, Project& (*project)(), Tree (*tree)(const Project&))
{
    Project& p = project();
    Filled f = Fill(p, tree(p));
    double base = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        f.view->OnRollUpOrDown();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        clock.start();
        qint64 sum = 0;
        // Column 0 is left out and the last measure column is included: if MeasureColumns() is 6,
        // columns 1 to 6 are read.
        for (QTreeWidgetItemIterator it(f.view.get()); *it; ++it)
            for (int c = 1; c <= f.view->MeasureColumns(); ++c)
                sum += CRepTreeView::LeadingInt((*it)->text(c));
        benchmark::DoNotOptimize(sum);
        base += clock.nsecsElapsed() / 1e9;
    }
    state.counters["baseline_ms"] = base * 1000 / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    // With manual time the library reports the seconds passed to SetIterationTime and also chooses
    // the number of iterations by them.
    const auto add = [](const char* name, auto fn, Project& (*project)(), Tree (*tree)(const Project&)) {
        benchmark::RegisterBenchmark(name, fn, project, tree)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    add("TreeFillPlans/Sqlite", FillBench, &Sqlite, &PlanTree);
    add("TreeFillInputs/Sqlite", FillBench, &Sqlite, &InputTree);
    add("TreeRollPlans/Sqlite", RollBench, &Sqlite, &PlanTree);
    add("TreeRollInputs/Sqlite", RollBench, &Sqlite, &InputTree);
    // Without the variable these are not registered, so Postgres() is not called with an empty
    // connection string.
    if (!qEnvironmentVariableIsEmpty("CASEWRIGHT_PG_TEST")) {
        add("TreeFillPlans/Postgres", FillBench, &Postgres, &PlanTree);
        add("TreeFillInputs/Postgres", FillBench, &Postgres, &InputTree);
        add("TreeRollPlans/Postgres", RollBench, &Postgres, &PlanTree);
        add("TreeRollInputs/Postgres", RollBench, &Postgres, &InputTree);
    }
    return RunWidgetBenchmarks(argc, argv);
}
