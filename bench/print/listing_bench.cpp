// Opening the standard Build Listing on a project of 10,000 builds: the
// layout read, its query run on the datastore and the pages laid out (what
// the user waits for between Run and the preview), and writing it as PDF.
// Baseline in the same run: the layout's query alone, through the same
// read-only entry, rows read as text.
#include "bench/common/qtbenchmain.h"
#include "platform/print/listinglayout.h"
#include "platform/print/printengine.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexreadonlyquery.h"
#include "platform/vex/vexserver.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Both the number of builds created and the value reported as the rows counter of the baseline.
constexpr int kBuilds = 10000;

// One project shared by the benchmarks here. TheFixture builds it on its first call, which each
// benchmark makes before its timed loop, so creating the project and its builds is not measured.
struct Fixture {
    QTemporaryDir dir;
    vex::IVexServerPtr server;
    QString layoutPath = print::StandardTemplatePath(QStringLiteral("Build"), false);

    Fixture()
    {
        // Set before the first call that takes a password; the final 1 replaces a value already in
        // the environment.
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.path() + QStringLiteral("/Bench.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, QStringLiteral("Bench")),
                                     QStringLiteral("admin"), QStringLiteral("bench"));
        server = vex::CreateVexServer();
        server->Login(false, path, QStringLiteral("admin"), QStringLiteral("bench"), 1);
        // The builds are created inside a single change rather than one change each. Names are
        // padded to five digits, so i = 42 gives "Build 00042" and sorting them as text gives the
        // order of creation.
        server->RunAsOneChange([&] {
            for (int i = 0; i < kBuilds; ++i)
                server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build %1").arg(i, 5, 10, QLatin1Char('0')));
        });
    }
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void BM_BaselineLayoutQueryOnly(benchmark::State& state)
{
    Fixture& f = TheFixture();
    print::CLayout layout;
    layout.Load(f.layoutPath);
    // Only the query of the first section is timed, so the layout must have at least one section.
    // Loading it happens before the loop and stays out of the baseline.
    const QString sql = layout.sections[0].boundQuery;
    for (auto _ : state) {
        const vex::ReadOnlyResult r = vex::RunReadOnlyQuery(*f.server, sql, {}, 100000);
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.counters["rows"] = kBuilds;
}
BENCHMARK(BM_BaselineLayoutQueryOnly)->Unit(benchmark::kMillisecond);

void BM_OpenBuildListingToPages(benchmark::State& state)
{
    // The job is opened and closed inside the loop, so every iteration reads the layout, runs the
    // query and lays out the pages anew.
    Fixture& f = TheFixture();
    print::CPrintEngine& engine = print::CPrintEngine::Instance();
    int pages = 0;
    for (auto _ : state) {
        const short job = engine.OpenPrintJob(f.layoutPath);
        if (!engine.Job(job) || !engine.Job(job)->StartPrintJob(f.server)) {
            // SkipWithError only marks the benchmark as failed; the break is what leaves the loop.
            state.SkipWithError("the listing did not run");
            break;
        }
        pages = engine.Job(job)->PageCount();
        engine.ClosePrintJob(job);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenBuildListingToPages)->Unit(benchmark::kMillisecond);

void BM_BuildListingToPdf(benchmark::State& state)
{
    Fixture& f = TheFixture();
    print::CPrintEngine& engine = print::CPrintEngine::Instance();
    // The job is opened and laid out once, before the loop, so the timing covers PrintToPdf alone.
    // Each iteration writes to the same path in the fixture's temporary folder.
    const short job = engine.OpenPrintJob(f.layoutPath);
    if (!engine.Job(job) || !engine.Job(job)->StartPrintJob(f.server)) {
        state.SkipWithError("the listing did not run");
        return;
    }
    const QString pdf = f.dir.path() + QStringLiteral("/Builds.pdf");
    for (auto _ : state) {
        if (!engine.Job(job)->PrintToPdf(pdf)) {
            state.SkipWithError("no PDF");
            break;
        }
    }
    engine.ClosePrintJob(job);
}
BENCHMARK(BM_BuildListingToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
