// Writing a log of 1,000,000 events and 100,000 results, and the lazy reads
// the log viewer makes of it: the first level of the tree, the children of
// a deep node, and 100 sorted results at any offset. Goals on SQLite: each
// read under 5 ms, the write under 10 s.
//
// CASEWRIGHT_PG_TEST set runs the same on PostgreSQL as well.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexserver.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Times the writing of one large log and the small reads made of it, through the vex server
// interface and not through SQL. A Fixture creates a project, logs in and writes the log that the
// read benchmarks share; fixture() builds one per backend on first use and keeps it until exit.
// Each benchmark calls skip() first and fixture() before its loop, so that the set-up stays out of
// the timing.
constexpr qint64 kEvents = 1000000;
constexpr qint64 kResults = 100000;

struct Fixture
{
    // Declared first and so destroyed last: the log and the server are released before the
    // directory with the project is removed.
    QTemporaryDir dir;
    vex::IVexServerPtr server;
    vex::IVexLogPtr log;
    qint64 deepest = 0;
    int logs = 0;

    explicit Fixture(bool postgres)
    {
        // Set before the project is created and logged in to, so that both steps see it. The last
        // argument makes it replace a value already in the environment.
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.path() + QStringLiteral("/Bench.cwp");
        vex::VexProjectFile file = vex::VexProjectFile::ForSqlite(path, QStringLiteral("Bench"));
        if (postgres) {
            QString base = QString::fromUtf8(std::getenv("CASEWRIGHT_PG_TEST"));
            auto admin = vex::VexDb::OpenPostgres(base);
            // The database name is fixed, so one left by an earlier run is dropped first, and
            // FORCE ends sessions still connected to it. Two runs at once on one server would take
            // the database from each other.
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS cw_vex_bench WITH (FORCE)"));
            admin->Execute(QStringLiteral("CREATE DATABASE cw_vex_bench"));
            // The admin connection above still used the given dbname. Cutting it out leaves the
            // new one alone: "host=h dbname=a" ends as "host=h" followed by "dbname=cw_vex_bench".
            base.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
            file = vex::VexProjectFile::ForPostgres(path, QStringLiteral("Bench"), base + QStringLiteral(" dbname=cw_vex_bench"));
        }
        vex::VexAdmin::CreateProject(file, QStringLiteral("admin"), QStringLiteral("bench"));
        server = vex::CreateVexServer();
        server->Login(false, path, QStringLiteral("admin"), QStringLiteral("bench"), 1);
        // newLog finds this build and folder by name, so they have to exist before it is called.
        server->CreateAsset(vex::type::Build, QStringLiteral("Scale"))->CreateChild(vex::type::LogFolder, QStringLiteral("Load"));
        log = newLog();
        deepest = vex::VexDemo::WriteLargeLog(log, kEvents, kResults);
    }

    vex::IVexLogPtr newLog()
    {
        auto folder = server->AssetByName(vex::type::Build, QStringLiteral("Scale"))->ChildByName(vex::type::LogFolder, QStringLiteral("Load"));
        // The counter keeps the names distinct: the fixture's own log is number 1, the first one
        // from BM_WriteLog number 2.
        return server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Large log %1").arg(++logs)));
    }
};

Fixture& fixture(bool postgres)
{
    static std::unique_ptr<Fixture> sqlite, pg;
    auto& f = postgres ? pg : sqlite;
    if (!f)
        f = std::make_unique<Fixture>(postgres);
    return *f;
}

// On true the caller has to return at once, because fixture(true) would try to connect without a
// connection string.
bool skip(benchmark::State& state, bool postgres)
{
    if (postgres && !std::getenv("CASEWRIGHT_PG_TEST")) {
        state.SkipWithError("CASEWRIGHT_PG_TEST is not set");
        return true;
    }
    return false;
}

void BM_WriteLog(benchmark::State& state, bool postgres)
{
    if (skip(state, postgres))
        return;
    Fixture& f = fixture(postgres);
    for (auto _ : state) {
        // Creating the log is timed, deleting it is not. The fixture's log stays, so the write
        // goes into a store that already holds a million events.
        auto log = f.newLog();
        vex::VexDemo::WriteLargeLog(log, kEvents, kResults);
        state.PauseTiming();
        log->Delete();
        state.ResumeTiming();
    }
    // The total over all iterations is divided by the measured time: one write in 8 s would show
    // as 125,000 events/s.
    state.counters["events/s"] = benchmark::Counter(double(kEvents) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FirstLevel(benchmark::State& state, bool postgres)
{
    if (skip(state, postgres))
        return;
    Fixture& f = fixture(postgres);
    for (auto _ : state) {
        auto top = f.log->TopEvents();
        // Items are numbered from 1 to Count() inclusive, here and in the loops below.
        const long n = top->Count();
        for (long i = 1; i <= n; ++i)
            benchmark::DoNotOptimize(top->Item(i)->Name());
        state.counters["events"] = double(n);
    }
}

void BM_ChildrenOfDeepNode(benchmark::State& state, bool postgres)
{
    if (skip(state, postgres))
        return;
    Fixture& f = fixture(postgres);
    for (auto _ : state) {
        // The parent of the deepest step of the last script, and its children
        // with their properties.
        auto node = f.log->EventById(f.deepest)->Parent();
        auto children = node->Children();
        for (long i = 1; i <= children->Count(); ++i)
            benchmark::DoNotOptimize(children->Item(i)->PropertyCount());
        auto script = f.log->EventById(f.deepest);
        // Eleven steps up from the deepest event reach its script. The number follows the nesting
        // that WriteLargeLog produces and has to change with it. Item(Count()) below is then the
        // last group.
        for (int up = 0; up < 11; ++up)
            script = script->Parent();
        auto groups = script->Children();
        auto vps = groups->Item(groups->Count())->Children();
        for (long i = 1; i <= vps->Count(); ++i)
            benchmark::DoNotOptimize(vps->Item(i)->Property(QStringLiteral("_Vex36")));
    }
}

void BM_SortedResults(benchmark::State& state, bool postgres)
{
    if (skip(state, postgres))
        return;
    Fixture& f = fixture(postgres);
    vex::CaseResultQuery q;
    q.sort = vex::CaseResultQuery::Sort(state.range(1));
    const long offset = long(state.range(0));
    for (auto _ : state) {
        auto page = f.log->CaseResultRange(q, offset, 100);
        // Even the highest offset leaves a full page, 99,900 + 100 = kResults, so a shorter one
        // means that the time was not taken for the intended read.
        if (page.size() != 100)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

void BM_FilteredCount(benchmark::State& state, bool postgres)
{
    if (skip(state, postgres))
        return;
    Fixture& f = fixture(postgres);
    vex::CaseResultQuery q;
    // The mask has one bit per result code, so further outcomes could be added with a bitwise or.
    q.actualMask = 1u << vex::result::Fail;
    q.hideEquivalent = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.log->CaseResults(q)->Count());
}

// Two sorts by three offsets make six runs per backend, at the start, the middle and the last full
// page. The order in Args has to match range(0) and range(1) in BM_SortedResults.
void offsets(benchmark::internal::Benchmark* b)
{
    for (int sort : {1, 2})
        for (int offset : {0, 50000, 99900})
            b->Args({offset, sort});
    b->ArgNames({"offset", "sort"});
}

// The fixed count writes the million events once, instead of as often as the library would choose.
BENCHMARK_CAPTURE(BM_WriteLog, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstLevel, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChildrenOfDeepNode, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortedResults, sqlite, false)->Apply(offsets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilteredCount, sqlite, false)->Unit(benchmark::kMillisecond);
// These are registered whether or not a server is named; skip() decides when they run.
BENCHMARK_CAPTURE(BM_WriteLog, postgres, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstLevel, postgres, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChildrenOfDeepNode, postgres, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortedResults, postgres, true)->Apply(offsets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilteredCount, postgres, true)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmarks were registered during static initialisation, so only the flags are left to read
// before the run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
