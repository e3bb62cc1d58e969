// The datastore's report counts at project scale: a distribution over
// 100,000 test cases and a results distribution over 1,000,000 results, on
// SQLite and, when CASEWRIGHT_PG_TEST names a server, on PostgreSQL.
// Each iteration runs what the report window runs (a fresh connection, the
// test cases behind each count filled, a progress callback) and, in the same
// iteration, the baseline: one plain grouped SELECT count(*) over the same
// rows, also from a fresh connection. The "ratio" counter is report over
// baseline; goal: at most 300 ms and a ratio of at most 3.
#include "platform/vex/reportrun.h"
#include "bench/common/benchsql.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vexlogcache.h"
#include "platform/vex/vexschema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <functional>
#include <memory>

using namespace ReportRunCodes;

namespace {

constexpr int kCases = 100000;
constexpr int kResults = 1000000;
constexpr int kLogs = 10;
constexpr int kOwners = 20;

struct Project {
    std::unique_ptr<vex::VexDb> db;
    std::function<std::unique_ptr<vex::VexDb>()> connect;
    QStringList owners;
    QStringList logs;
};

using benchsql::Exec;
using benchsql::One;

// Set-based generation: the project is made by a handful of statements.
// Result i is for test case i % 100,000. Repeated, it lies in log i % 10, so
// that each test case has its 10 results in one log; spread, in log
// i / 100,000, so that each log holds one result of every test case.
enum class Shape { Repeated, Spread };

void Generate(Project& p, Shape shape)
{
    vex::VexDb& db = *p.db;
    vex::MigrateSchema(db);
    // The test server commits without waiting for the write-ahead log (see
    // scripts/with-postgres.sh); until the log writer has flushed the
    // commit, vacuum cannot mark the new rows' pages all-visible, and a
    // VACUUM straight after it left them as they were in most runs. This
    // commit waits, as on a server with the default settings.
    if (db.Kind() == vex::Backend::Postgres)
        db.Execute("SET synchronous_commit = on");
    vex::VexTransaction tx(db);
    const qint64 plan = One(db, "INSERT INTO vex_asset (type, name, parent_id, created, modified) VALUES "
                                "('TestPlan', 'Plan', NULL, 0, 0) RETURNING id");
    const qint64 folder = One(db, "INSERT INTO vex_asset (type, name, parent_id, created, modified) VALUES "
                                  "('CaseF', 'Folder', ?, 0, 0) RETURNING id",
                              {plan});
    Exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO vex_asset "
         "(type, name, parent_id, created, modified) SELECT 'Case', 'Case ' || CAST(i AS TEXT), ?, i, i FROM n",
         {kCases, folder});
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'Owner', 3, 'user' || "
             "CAST(id % 20 AS TEXT) FROM vex_asset WHERE type = 'Case'");
    Exec(db, "INSERT INTO vex_property (asset_id, name, vtype, value) SELECT id, 'AutoImplementation', 3, 'x' "
             "FROM vex_asset WHERE type = 'Case' AND id % 3 = 0");
    const qint64 firstCase = One(db, "SELECT MIN(id) FROM vex_asset WHERE type = 'Case'");
    const qint64 build = One(db, "INSERT INTO vex_asset (type, name, parent_id, created, modified) VALUES "
                                 "('Build', 'Build', NULL, 0, 0) RETURNING id");
    const qint64 logFolder = One(db, "INSERT INTO vex_asset (type, name, parent_id, created, modified) VALUES "
                                     "('LogFolder', 'Default', ?, 0, 0) RETURNING id",
                                 {build});
    qint64 firstLog = 0;
    for (int l = 0; l < kLogs; ++l) {
        const qint64 log = One(db, "INSERT INTO vex_asset (type, name, parent_id, created, modified) VALUES "
                                   "('Log', ?, ?, 0, 0) RETURNING id",
                               {QStringLiteral("Log %1").arg(l), logFolder});
        firstLog = l == 0 ? log : firstLog;
        p.logs << QString::number(log);
    }
    Exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO vex_result "
         "(log_id, name, sort_name, case_key, event_id, actual, interpreted, promoted, at, comments) SELECT "
         "? + " + QString::fromLatin1(shape == Shape::Repeated ? "i % 10" : "i / 100000") +
             ", 'r', 'r', CAST(? + i % 100000 AS TEXT), i + 1, i % 5, i % 5, 0, 0, '' FROM n",
         {kResults - 1, firstLog, firstCase});
    for (const QString& log : p.logs)
        vex::ExtractLog(db, log.toLongLong(), 0);
    tx.Commit();
    // As autovacuum leaves a table some time after a large insert: its
    // statistics made and its pages marked visible to every transaction.
    // Before that the reports read the summaries from the table as well
    // (docs/performance.md gives both).
    if (db.Kind() == vex::Backend::Postgres)
        db.Execute("VACUUM ANALYZE");
    for (int o = 0; o < kOwners; ++o)
        p.owners << QStringLiteral("user%1").arg(o);
}

template <Shape shape>
Project& Sqlite()
{
    static QTemporaryDir dir;
    static Project p = [] {
        Project project;
        const QString path = dir.filePath("bench.cwdb");
        project.db = vex::VexDb::OpenSqlite(path, true);
        Generate(project, shape);
        project.connect = [path] { return vex::VexDb::OpenSqlite(path, false); };
        return project;
    }();
    return p;
}

template <Shape shape>
Project& Postgres()
{
    static Project p = [] {
        const QString base = qEnvironmentVariable("CASEWRIGHT_PG_TEST");
        const QString name = QStringLiteral("cw_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        vex::VexDb::OpenPostgres(base)->Execute("CREATE DATABASE " + name);
        Project project;
        const QString conninfo = base + " dbname=" + name;
        project.db = vex::VexDb::OpenPostgres(conninfo);
        Generate(project, shape);
        project.connect = [conninfo] { return vex::VexDb::OpenPostgres(conninfo); };
        return project;
    }();
    return p;
}

CReportRunProperties OverOwners(const Project& p)
{
    CReportRunProperties props;
    props.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldOwner));
    CVexVariantArray values;
    for (const QString& o : p.owners)
        values.Add(o);
    props.SetList(kDistributeOverValues, values);
    return props;
}

// Times one report and its baseline per iteration, each over its own fresh
// connection; the benchmark's own time is the report's.
void RunBeside(benchmark::State& state, Project& p, const std::function<void(vex::VexDb&)>& report,
               const QString& baselineSql)
{
    double reportSeconds = 0;
    double baselineSeconds = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        {
            std::unique_ptr<vex::VexDb> db = p.connect();
            report(*db);
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        reportSeconds += seconds;
        clock.start();
        {
            std::unique_ptr<vex::VexDb> db = p.connect();
            vex::VexQuery q(*db, baselineSql);
            qint64 groups = 0;
            while (q.Next())
                groups += q.Int64(1);
            benchmark::DoNotOptimize(groups);
        }
        baselineSeconds += clock.nsecsElapsed() / 1e9;
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = n > 0 ? baselineSeconds * 1000 / n : 0;
    state.counters["ratio"] = baselineSeconds > 0 ? reportSeconds / baselineSeconds : 0;
}

void Distribution(benchmark::State& state, Project& (*project)())
{
    Project& p = project();
    const CReportRunProperties props = OverOwners(p);
    RunBeside(
        state, p,
        [&](vex::VexDb& db) {
            vex::CVexReportRun run(db);
            vex::CVexReportRun::Options options;
            int steps = 0;
            options.progress = [&steps](int) { ++steps; };
            VexReportResult r = run.Run(KindDistribution, props, std::nullopt, options);
            benchmark::DoNotOptimize(r);
        },
        "SELECT p.value, count(*) FROM vex_asset a JOIN vex_property p ON p.asset_id = a.id AND p.name = 'Owner' "
        "WHERE a.type = 'Case' GROUP BY p.value");
    state.counters["cases"] = kCases;
}

void ResultsDistribution(benchmark::State& state, Project& (*project)())
{
    Project& p = project();
    CReportRunProperties props = OverOwners(p);
    CVexVariantArray show;
    for (int code : {ResExecuted, ResPassed, ResFailed, ResInstancesExecuted})
        show.Add(QVariant::fromValue<qint32>(code));
    props.SetList(kShowValues, show);
    RunBeside(
        state, p,
        [&](vex::VexDb& db) {
            vex::CVexReportRun run(db);
            vex::CVexReportRun::Options options;
            int steps = 0;
            options.progress = [&steps](int) { ++steps; };
            VexReportResult r = run.Run(KindResultsDistribution, props, p.logs, options);
            benchmark::DoNotOptimize(r);
        },
        "SELECT r.actual, count(*) FROM vex_result r WHERE r.log_id IN (" + p.logs.join(", ") +
            ") GROUP BY r.actual");
    state.counters["results"] = kResults;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Repeated: each test case has its ten results in one log. Spread: every
    // result is a distinct pair of log and test case.
    const auto add = [](const char* name, auto fn, Project& (*project)()) {
        benchmark::RegisterBenchmark(name, fn, project)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    add("Distribution100kCases/Sqlite", Distribution, &Sqlite<Shape::Repeated>);
    add("ResultsDistribution1MResults/Sqlite", ResultsDistribution, &Sqlite<Shape::Repeated>);
    add("ResultsDistribution1MResultsSpread/Sqlite", ResultsDistribution, &Sqlite<Shape::Spread>);
    if (!qEnvironmentVariableIsEmpty("CASEWRIGHT_PG_TEST")) {
        add("Distribution100kCases/Postgres", Distribution, &Postgres<Shape::Repeated>);
        add("ResultsDistribution1MResults/Postgres", ResultsDistribution, &Postgres<Shape::Repeated>);
        add("ResultsDistribution1MResultsSpread/Postgres", ResultsDistribution, &Postgres<Shape::Spread>);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
