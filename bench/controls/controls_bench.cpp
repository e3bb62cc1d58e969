// The results grid, the log-event tree and the asset browser over the
// datastore's own SQLite store: a log of 1,000,000 events (10 suites of 100
// scripts of 999 verification points) and 100,000 test-case results, and a
// log folder of 10,000 logs, all written once through the datastore's writer.
#include "platform/controls/assetbrowser.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("bench-only-password");

// One project holds both logs and the wide folder, so a benchmark can switch data without a second
// setup. Everything is written in the constructor, and the benchmarks then only load and display
// it.
struct BigProject
{
    // Declared first and so destroyed last: the log, folder and server handles below are released
    // before the directory with the project file is removed.
    QTemporaryDir dir;
    vex::IVexServerPtr server;
    vex::IVexLogPtr bigLog;
    vex::IVexLogPtr smallLog;       // 1,000 events and 100 results, for comparison
    vex::IVexAssetPtr wideFolder;   // 10,000 logs
    double setupSeconds = 0;

    // The project must exist before Login can open it by its path, and each log is committed
    // before the benchmarks read it. The contents come from loop counters and a fixed start time,
    // so two runs load the same rows.
    BigProject()
    {
        QElapsedTimer clock;
        clock.start();
        const QString path = dir.filePath("Bench.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Bench"), kUser, kPassword);
        server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
        auto build = server->CreateAsset(vex::type::Build, "Build 1");
        auto folder = build->CreateChild(vex::type::LogFolder, "Default");
        bigLog = server->AsLog(folder->CreateChild(vex::type::Log, "Large"));
        auto writer = bigLog->OpenWriter();
        const QDateTime start(QDate(2026, 12, 1), QTime(8, 0, 0), Qt::UTC);
        long events = 0;
        std::vector<qint64> leaves;
        // One script gives 999 events (itself and 998 points), one suite 1 + 100 * 999 = 99,901,
        // and the ten suites 999,010. Parent id 0 puts a suite at the top level, and the returned
        // ids link scripts and points to their parents.
        for (int s = 0; s < 10; ++s) {
            vex::LogEventRecord suite;
            suite.typeCode = 5;
            suite.typeName = "Suite Start";
            suite.name = QStringLiteral("Suite %1").arg(s + 1);
            suite.startTime = start;
            const qint64 sid = writer->AddEvent(0, suite);
            ++events;
            for (int c = 0; c < 100; ++c) {
                vex::LogEventRecord script;
                script.typeCode = 3;
                script.typeName = "Script Start";
                script.name = QStringLiteral("Script %1").arg(c + 1);
                script.startTime = start;
                script.properties = {{"_Vex17", script.name}, {"_Vex22", "agent1"}};
                const qint64 cid = writer->AddEvent(sid, script);
                ++events;
                for (int v = 0; v < 998 && events < 1000000; ++v) {
                    vex::LogEventRecord vp;
                    vp.typeCode = 20;
                    vp.typeName = "Verification Point";
                    vp.name = QStringLiteral("VP %1").arg(v + 1);
                    // Points 0, 17, 34 and so on up to 986 fail, which makes 59 failures among the
                    // 998 points of a script.
                    vp.result = v % 17 == 0 ? vex::result::Fail : vex::result::Pass;
                    vp.startTime = start.addSecs(v);
                    vp.properties = {{"_Vex36", vp.name}, {"_Vex18", v + 10}};
                    const qint64 id = writer->AddEvent(cid, vp);
                    ++events;
                    // Keeps the ids of every ninth point for the case results below. A script
                    // offers 111 of them (v = 0, 9, ... 990), so the cap of 100,000 is reached
                    // within the 901st script and the later scripts have no results attached.
                    if (leaves.size() < 100000 && v % 9 == 0)
                        leaves.push_back(id);
                }
            }
        }
        // Fills the log up to exactly 1,000,000 events. After the 999,010 above, 990 events are
        // added at the top level, which therefore holds 1,000 rows: the ten suites first, then
        // these.
        while (events < 1000000) {
            vex::LogEventRecord tail;
            tail.typeCode = 4;
            tail.typeName = "Script End";
            tail.name = QStringLiteral("End %1").arg(events);
            writer->AddEvent(0, tail);
            ++events;
        }
        for (int r = 0; r < 100000; ++r) {
            vex::CaseResultRecord result;
            // Padded to six digits, so that sorting the names as text gives the numeric order up
            // to Case 100000.
            result.name = QStringLiteral("Case %1").arg(r + 1, 6, 10, QLatin1Char('0'));
            // With 100,000 ids collected the remainder equals r, so each result points to an event
            // of its own. The remainder keeps the index in range if fewer ids are collected, but
            // the list must not be empty.
            result.eventId = leaves[r % leaves.size()];
            result.actualResult = 1 + r % 4;
            // Changes every third row while actualResult changes on each, so the two columns sort
            // differently. Row r = 3 has actual 4 and interpreted 2; the pairs repeat after 12
            // rows.
            result.interpretedResult = 1 + (r / 3) % 4;
            result.promoted = r % 5 == 0;
            result.time = start.addSecs(r);
            writer->AddCaseResult(result);
        }
        writer->Commit();
        smallLog = server->AsLog(folder->CreateChild(vex::type::Log, "Small"));
        auto small = smallLog->OpenWriter();
        // Ten scripts with 99 points each make 10 * 100 = 1,000 events, all of the points passing.
        for (int s = 0; s < 10; ++s) {
            vex::LogEventRecord script;
            script.typeCode = 3;
            script.typeName = "Script Start";
            script.name = QStringLiteral("Script %1").arg(s + 1);
            const qint64 sid = small->AddEvent(0, script);
            for (int v = 0; v < 99; ++v) {
                vex::LogEventRecord vp;
                vp.typeCode = 20;
                vp.typeName = "Verification Point";
                vp.name = QStringLiteral("VP %1").arg(v + 1);
                vp.result = vex::result::Pass;
                small->AddEvent(sid, vp);
            }
        }
        for (int r = 0; r < 100; ++r) {
            vex::CaseResultRecord result;
            result.name = QStringLiteral("Case %1").arg(r + 1, 6, 10, QLatin1Char('0'));
            result.actualResult = 1 + r % 4;
            result.interpretedResult = 1;
            small->AddCaseResult(result);
        }
        small->Commit();
        wideFolder = build->CreateChild(vex::type::LogFolder, "Wide");
        for (int i = 0; i < 10000; ++i)
            wideFolder->CreateChild(vex::type::Log, QStringLiteral("Run %1").arg(i + 1, 5, 10, QLatin1Char('0')));
        // Covers project creation, both logs and the wide folder. It is reported as a counter,
        // since the setup runs outside the timed loops.
        setupSeconds = clock.elapsed() / 1000.0;
    }
};

// Built on the first call and kept until the process exits. Each benchmark calls it before its
// loop, so the long setup is not timed, and it happens once even though the library may call a
// benchmark function several times to settle the iteration count.
BigProject& Project()
{
    static BigProject project;
    return project;
}

// Current resident memory of the whole process, not of one control: whatever the setup and earlier
// benchmarks still hold is included. Gives 0 where the proc file cannot be opened.
double ResidentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, taken here as 4096 bytes each: 25,600 pages
    // give 100 MB.
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024 * 1024) : 0;
}

// Pending events go first, so that showing and layout are done before the drawing. repaint() then
// draws at once, where update() would leave the drawing to a later event loop pass, outside the
// measured time. The widget must already be shown, as repaint() does nothing on a hidden one.
void Paint(QWidget& w)
{
    QApplication::processEvents();
    w.repaint();
}

// Shared by the tree benchmarks so that they all draw the same columns. Each of them calls it
// before LoadLog.
void SetUpColumns(CEventTree& tree)
{
    tree.SetOptions(23, 1);
    tree.SetColumn(-1, 0, 200);
    tree.SetColumn(0, 2, 75);
    tree.SetColumn(1, 1, 125);
    tree.SetColumn(2, 3, 75);
    tree.SetColumn(3, 4, 100);
    tree.SetColumn(4, 7, 100);
    tree.SetColumn(5, 10, 0);
}

// Arg 0: the 1,000,000-event log; 1: the 1,000-event log (the two should cost the same).
void BM_GridFirstScreen(benchmark::State& state)
{
    auto& p = Project();
    const auto& log = state.range(0) == 0 ? p.bigLog : p.smallLog;
    for (auto _ : state) {
        // A new grid in each iteration, so no rows read by an earlier one are at hand. Its
        // construction and destruction are part of the measured time.
        CResultsGrid grid;
        grid.resize(750, 400);
        grid.LoadLog(p.server, log);
        grid.AfterLoad();
        grid.show();
        Paint(grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["setup_s"] = p.setupSeconds;
}
BENCHMARK(BM_GridFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tree's counterpart to the grid benchmark above, also with a new control per iteration. The
// top level has 1,000 events in the large log and 10 in the small one, so the two arguments differ
// in top-level rows as well as in total size.
void BM_TreeFirstScreen(benchmark::State& state)
{
    auto& p = Project();
    const auto& log = state.range(0) == 0 ? p.bigLog : p.smallLog;
    for (auto _ : state) {
        CEventTree tree;
        tree.resize(750, 400);
        SetUpColumns(tree);
        tree.LoadLog(log, p.server);
        tree.show();
        Paint(tree);
        benchmark::DoNotOptimize(tree.Model()->rowCount());
    }
    state.counters["rss_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_TreeFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening a suite (100 scripts) and then one of its scripts (998 points).
void BM_TreeExpandNode(benchmark::State& state)
{
    auto& p = Project();
    CEventTree tree;
    tree.resize(750, 400);
    SetUpColumns(tree);
    tree.show();
    for (auto _ : state) {
        // Reloading and drawing the collapsed tree is left out of the time. Without the reload,
        // the second iteration would find the suite and script already open and measure next to
        // nothing.
        state.PauseTiming();
        tree.Clear();
        tree.LoadLog(p.bigLog, p.server);
        Paint(tree);
        state.ResumeTiming();
        // The argument is the suite's top-level row: 0 is the first suite, 9 the last. The index
        // is taken anew in each iteration because Clear and LoadLog replace the rows an older
        // index referred to.
        const QModelIndex suite = tree.Model()->index(state.range(0), 0);
        tree.View()->expand(suite);
        Paint(tree);
        // Row 50 lies in the middle of the suite's 100 scripts. It is looked up after the suite is
        // opened, since it is a child row of that suite.
        const QModelIndex script = tree.Model()->index(50, 0, suite);
        tree.View()->expand(script);
        tree.View()->scrollTo(script);
        Paint(tree);
    }
}
BENCHMARK(BM_TreeExpandNode)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

// A grid just loaded scrolled to its last row: the last page is read for
// the first time in every iteration. The baseline is a repaint of the
// grid's first screen.
void BM_GridScrollToLast(benchmark::State& state)
{
    auto& p = Project();
    double baseline = 0;
    double total = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed at a chosen place, while the timing is
        // paused.
        auto grid = std::make_unique<CResultsGrid>();
        grid->resize(750, 400);
        grid->LoadLog(p.server, p.bigLog);
        grid->show();
        Paint(*grid);
        clock.start();
        // The second paint is the baseline. The first one, just above, has already done the work
        // of showing the grid and reading its first screen.
        Paint(*grid);
        baseline += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
        // A clock of its own runs beside the library's timing, because the ratio below needs the
        // scroll and the baseline from the same iterations.
        clock.start();
        grid->View()->scrollToBottom();
        Paint(*grid);
        total += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["baseline_repaint_ms"] = state.iterations() ? baseline / double(state.iterations()) : 0;
    // Both sums cover the same iterations, so their quotient is the ratio of the means: 30 ms of
    // scrolling over 10 ms of repainting gives 3.
    state.counters["ratio"] = baseline > 0 ? total / baseline : 0;
}
BENCHMARK(BM_GridScrollToLast)->Unit(benchmark::kMillisecond);

// Unlike the grid benchmark above, one tree serves all iterations and the opened branches are
// fetched beforehand. The time is therefore that of scrolling and drawing, not of a first read.
void BM_TreeScrollToLast(benchmark::State& state)
{
    auto& p = Project();
    CEventTree tree;
    tree.resize(750, 400);
    SetUpColumns(tree);
    tree.LoadLog(p.bigLog, p.server);
    tree.show();
    Paint(tree);
    // The last suite and its last script are open: 1,100 rows below the top.
    const QModelIndex suite = tree.Model()->index(9, 0);
    tree.View()->expand(suite);
    // All scripts must be in the model before the next line, which takes rowCount - 1 as the last
    // script: row 99 of 100.
    tree.Model()->FetchAll(suite);
    const QModelIndex script = tree.Model()->index(tree.Model()->rowCount(suite) - 1, 0, suite);
    tree.View()->expand(script);
    tree.Model()->FetchAll(script);
    Paint(tree);
    bool bottom = false;
    for (auto _ : state) {
        // Switches ends each time, beginning with the bottom. Scrolling the same way twice would
        // leave the view where it is, with nothing to measure. The mean thus mixes trips down and
        // up.
        bottom = !bottom;
        if (bottom)
            tree.View()->scrollToBottom();
        else
            tree.View()->scrollToTop();
        Paint(tree);
    }
}
BENCHMARK(BM_TreeScrollToLast)->Unit(benchmark::kMillisecond);

void BM_GridSort(benchmark::State& state)
{
    auto& p = Project();
    CResultsGrid grid;
    grid.resize(750, 400);
    grid.LoadLog(p.server, p.bigLog);
    grid.show();
    Paint(grid);
    short key = 1;
    for (auto _ : state) {
        // Runs through 2, 3, 4, 1, 2 and so on, so no iteration sorts by the key of the one before
        // it.
        key = static_cast<short>(key % 4 + 1);
        grid.SortBy(key);
        Paint(grid);
    }
}
BENCHMARK(BM_GridSort)->Unit(benchmark::kMillisecond);

void BM_BrowserOpenWideFolder(benchmark::State& state)
{
    auto& p = Project();
    for (auto _ : state) {
        CAssetBrowser browser;
        browser.resize(300, 600);
        browser.SetProject(p.server);
        browser.ShowAssetTypes(0x7F300000, true);
        browser.Fill();
        browser.show();
        Paint(browser);
        // The first top-level row and its first child lead to the single build of the project.
        const QModelIndex builds = browser.Model()->index(0, 0);
        const QModelIndex build = browser.Model()->index(0, 0, builds);
        browser.View()->expand(build);
        // The build has two folders, Default and Wide. The wide one is found by name, so the
        // benchmark doesn't depend on the order in which the browser lists them.
        QModelIndex wide;
        for (int r = 0; r < browser.Model()->rowCount(build); ++r)
            if (browser.Model()->NameAt(browser.Model()->index(r, 0, build)) == "Wide")
                wide = browser.Model()->index(r, 0, build);
        browser.View()->expand(wide);
        Paint(browser);
        benchmark::DoNotOptimize(browser.Model()->rowCount(wide));
    }
}
BENCHMARK(BM_BrowserOpenWideFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication, which picks its platform plugin on construction. The last argument
    // 0 keeps a platform the caller has chosen; without one, no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The last argument 1 replaces an inherited value, so each run uses the same setting. It is in
    // place before the first benchmark creates the project and logs in.
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    // Must exist before any widget is created. It removes the Qt options from argc and argv, and
    // the benchmark library then parses what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
