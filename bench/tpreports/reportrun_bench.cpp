// The datastore's report counts at project scale: a distribution over
// 100,000 test cases and a results distribution over 1,000,000 results, on
// SQLite and, when CASEWRIGHT_PG_TEST names a server, on PostgreSQL.
#include "platform/vex/reportrun.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vexlogcache.h"
#include "platform/vex/vexschema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

using namespace ReportRunCodes;

namespace {

constexpr int kCases = 100000;
constexpr int kResults = 1000000;
constexpr int kLogs = 10;
constexpr int kOwners = 20;

struct Project {
    std::unique_ptr<vex::VexDb> db;
    QStringList owners;
    QStringList logs;
};

qint64 One(vex::VexDb& db, const QString& sql, const QVariantList& binds = {})
{
    vex::VexQuery q(db, sql);
    for (const QVariant& b : binds)
        q.Bind(b);
    return q.Next() ? q.Int64(0) : 0;
}

void Exec(vex::VexDb& db, const QString& sql, const QVariantList& binds = {})
{
    vex::VexQuery q(db, sql);
    for (const QVariant& b : binds)
        q.Bind(b);
    q.Run();
}

// Set-based generation: the project is made by a handful of statements.
// Result i is for test case i % 100,000. Repeated, it lies in log i % 10, so
// that each test case has its 10 results in one log; spread, in log
// i / 100,000, so that each log holds one result of every test case.
enum class Shape { Repeated, Spread };

void Generate(Project& p, Shape shape)
{
    vex::VexDb& db = *p.db;
    vex::MigrateSchema(db);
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
    if (db.Kind() == vex::Backend::Postgres)
        db.Execute("ANALYZE");
    for (int o = 0; o < kOwners; ++o)
        p.owners << QStringLiteral("user%1").arg(o);
}

template <Shape shape>
Project& Sqlite()
{
    static QTemporaryDir dir;
    static Project p = [] {
        Project project;
        project.db = vex::VexDb::OpenSqlite(dir.filePath("bench.cwdb"), true);
        Generate(project, shape);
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
        project.db = vex::VexDb::OpenPostgres(base + " dbname=" + name);
        Generate(project, shape);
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

void Distribution(benchmark::State& state, Project& (*project)())
{
    Project& p = project();
    const CReportRunProperties props = OverOwners(p);
    vex::CVexReportRun run(*p.db);
    vex::CVexReportRun::Options counts;
    counts.leaves = state.range(0) != 0;
    for (auto _ : state) {
        VexReportResult r = run.Run(KindDistribution, props, std::nullopt, counts);
        benchmark::DoNotOptimize(r);
    }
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
    vex::CVexReportRun run(*p.db);
    vex::CVexReportRun::Options counts;
    counts.leaves = false;
    for (auto _ : state) {
        VexReportResult r = run.Run(KindResultsDistribution, props, p.logs, counts);
        benchmark::DoNotOptimize(r);
    }
    state.counters["results"] = kResults;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Arg 0: the counts only; 1: with the test cases behind each count.
    benchmark::RegisterBenchmark("Distribution100kCases/Sqlite", Distribution, &Sqlite<Shape::Repeated>)
        ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResultsDistribution1MResults/Sqlite", ResultsDistribution, &Sqlite<Shape::Repeated>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResultsDistribution1MResultsSpread/Sqlite", ResultsDistribution,
                                 &Sqlite<Shape::Spread>)
        ->Unit(benchmark::kMillisecond);
    if (!qEnvironmentVariableIsEmpty("CASEWRIGHT_PG_TEST")) {
        benchmark::RegisterBenchmark("Distribution100kCases/Postgres", Distribution, &Postgres<Shape::Repeated>)
            ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ResultsDistribution1MResults/Postgres", ResultsDistribution,
                                     &Postgres<Shape::Repeated>)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ResultsDistribution1MResultsSpread/Postgres", ResultsDistribution,
                                     &Postgres<Shape::Spread>)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
