// The test log window, as a user meets it.
// BM_OpenLogWindow: the command to open a log, given in a fresh process over a
// fresh connection (bench_logopen_child), with the database file dropped
// from the page cache in the cold variant; the time runs from the command to
// both tabs drawn, peak_MB is the peak resident memory of that process alone.
// Each iteration opens the baseline log the same way (the 1,000-event log
// for the 1,000,000-event one, the 1,000,000-event log for the 10,000,000
// one) and "ratio" is the log's time over the baseline's. Goals: at most
// 200 ms cold for 1,000,000 events, within 2x of the 1,000-event log, and
// 10,000,000 events within 2x of 1,000,000. The logs are written once through
// the demo's writer and kept in build/bench-cache, keyed by the writer's and
// the schema's versions, for later runs (writing 10,000,000 events takes
// minutes).
// The in-process benchmarks use the demo's logs (1,000,000 events and
// 100,000 results, "Large"; 1,000 events and 100 results, "Small") and
// "Wide", 1,000 scripts of 999 points each with 100,000 results: the first
// expand of a script with its 999 children and scrolling the grid to pages
// not yet read run on Wide; sorting, filters, Find and Expand All on Large
// and Small.
#include "app/testlogopener.h"
#include "bench/common/qtbenchmain.h"
#include "app/zandorapp.h"
#include "logview/logchildwnd.h"
#include "logview/logdetailview.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexschema.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/statusbar.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-only-password");

class CBenchFrame : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;

protected:
    BOOL OnCreate(CCreateContext*) override
    {
        static const UINT indicators[] = {0, 0, 0};
        return m_wndStatusBar.Create(this) && m_wndStatusBar.SetIndicators(indicators, 3);
    }
};

constexpr int kScripts = 1000;
constexpr int kPointsPerScript = 999;

// 1,000 top-level scripts of 999 verification points: 1,000,000 events, and
// 100,000 results on the points.
void WriteWideLog(const vex::IVexLogPtr& log)
{
    auto writer = log->OpenWriter();
    std::vector<qint64> points;
    for (int s = 0; s < kScripts; ++s) {
        vex::LogEventRecord script;
        script.typeCode = 3;
        script.typeName = "Script Start";
        script.name = QStringLiteral("Script %1").arg(s + 1);
        const qint64 sid = writer->AddEvent(0, script);
        for (int v = 0; v < kPointsPerScript; ++v) {
            vex::LogEventRecord vp;
            vp.typeCode = 20;
            vp.typeName = "Verification Point";
            vp.name = QStringLiteral("VP %1").arg(v + 1);
            vp.result = v % 17 == 0 ? vex::result::Fail : vex::result::Pass;
            const qint64 id = writer->AddEvent(sid, vp);
            if (v % 10 == 0 && points.size() < 100000)
                points.push_back(id);
        }
    }
    for (int r = 0; r < 100000; ++r) {
        vex::CaseResultRecord result;
        result.name = QStringLiteral("Case %1").arg(r + 1, 6, 10, QLatin1Char('0'));
        result.eventId = points[size_t(r) % points.size()];
        result.actualResult = 1 + r % 4;
        result.interpretedResult = 1 + (r / 3) % 4;
        writer->AddCaseResult(result);
    }
    writer->Commit();
}

struct Program
{
    QTemporaryDir dir;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    CMultiDocDelayLoadTemplate* tmpl = nullptr;
    double setupSeconds = 0;
    QString failuresKey;

    Program()
    {
        QElapsedTimer clock;
        clock.start();
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.filePath("Bench.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Bench"), "admin", kPassword);
        server = vex::CreateVexServer();
        server->Login(false, path, "admin", kPassword, 1);
        auto folder = server->CreateAsset(vex::type::Build, "Scale")->CreateChild(vex::type::LogFolder, "Load");
        vex::VexDemo::WriteLargeLog(server->AsLog(folder->CreateChild(vex::type::Log, "Large")), 1000000, 100000);
        vex::VexDemo::WriteLargeLog(server->AsLog(folder->CreateChild(vex::type::Log, "Small")), 1000, 100);
        WriteWideLog(server->AsLog(folder->CreateChild(vex::type::Log, "Wide")));
        auto failures = server->NewAsset(vex::type::LogFilter);
        failures->SetProperty("Results", QVariantList{vex::result::Fail});
        failures->SetProperty("EventTypes", QVariantList{});
        failures->Create("Failures only");
        failuresKey = failures->Key();

        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(dir.filePath("profile.ini"));
        app->m_spServer = server;
        auto* frame = new CBenchFrame;
        frame->LoadFrame(1217);
        app->m_pMainWnd = frame;
        frame->GetWidget()->resize(1024, 768);
        frame->GetWidget()->show();
        tmpl = new CMultiDocDelayLoadTemplate(1218, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogChildWnd),
                                              RUNTIME_CLASS(CLogSummaryView));
        CTestLogOpener::SetLogTemplate(tmpl);
        setupSeconds = clock.elapsed() / 1000.0;
    }
};

Program& P()
{
    static Program program;
    return program;
}

CLogChildWnd* FrameOf(CLogDoc* doc)
{
    return doc ? dynamic_cast<CLogChildWnd*>(doc->GetViews().front()->GetParentFrame()) : nullptr;
}

// Both tabs drawn, as a person switching between them would see them.
void PaintBothTabs(CLogChildWnd* w)
{
    QApplication::processEvents();
    w->GetSubWindow()->repaint();
    w->GetSummaryView()->GetGrid()->grab();
    w->GetDetailView()->GetTree()->grab();
}

CLogChildWnd* Open(const QString& name)
{
    P();
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Scale", "Load", name));
    if (!w) {
        std::fprintf(stderr, "log %s did not open\n", qPrintable(name));
        std::exit(1);
    }
    return w;
}

// ---- Fresh-process opens -------------------------------------------------

// The cached project holding one log of `events` events (and a tenth as many
// results) named "Log", written when missing.
QString CachedProject(qint64 events)
{
    const QString root = QStringLiteral(CW_BENCH_CACHE_DIR "/logs-w%1-s%2")
                             .arg(vex::VexDemo::kLargeLogVersion)
                             .arg(vex::kSchemaVersion);
    const QString name = QString::number(events);
    const QString project = root + "/" + name + "/Bench.cwp";
    if (QFileInfo::exists(project))
        return project;
    QDir().mkpath(root);
    // Written aside and renamed into place whole, so that an interrupted
    // run leaves nothing a later one would take for a finished log.
    const QString part = root + "/" + name + ".part";
    QDir(part).removeRecursively();
    QDir().mkpath(part);
    QElapsedTimer clock;
    clock.start();
    std::fprintf(stderr, "writing a %lld-event log into %s\n", static_cast<long long>(events), qPrintable(root));
    {
        const QString path = part + "/Bench.cwp";
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Bench"), "admin", kPassword);
        vex::IVexServerPtr server = vex::CreateVexServer();
        server->Login(false, path, "admin", kPassword, 1);
        auto folder = server->CreateAsset(vex::type::Build, "Scale")->CreateChild(vex::type::LogFolder, "Load");
        vex::VexDemo::WriteLargeLog(server->AsLog(folder->CreateChild(vex::type::Log, "Log")), events, events / 10);
    }
    if (!QDir().rename(part, root + "/" + name)) {
        std::fprintf(stderr, "could not move %s into place\n", qPrintable(part));
        std::exit(1);
    }
    std::fprintf(stderr, "  written in %.1f s\n", clock.elapsed() / 1000.0);
    return project;
}

// Writes back and drops from the page cache every file of the project's
// database, so that the next open reads it from the disk.
void DropFromPageCache(const QString& project)
{
    const vex::VexProjectFile file = vex::VexProjectFile::Read(project);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QByteArray path = QFile::encodeName(file.database + suffix);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

struct ChildOpen
{
    double ms = 0;
    double peakMegabytes = 0;
};

ChildOpen OpenInFreshProcess(const QString& project, bool cold)
{
    // The opening process ends without closing its connection, which leaves
    // its write-ahead log behind; a program closed the usual way leaves none.
    // Without this, every open would first recover the logs of all the
    // earlier ones.
    vex::VexDb::OpenSqlite(vex::VexProjectFile::Read(project).database, false)
        ->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (cold)
        DropFromPageCache(project);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CASEWRIGHT_BENCH_PASSWORD", kPassword);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(CW_BENCH_CHILD), {project, QStringLiteral("Log")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the opening process failed for %s\n", qPrintable(project));
        std::exit(1);
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("open_ms=([0-9.]+) peak_kb=([0-9]+)")).match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "unexpected output from the opening process: %s\n", qPrintable(out));
        std::exit(1);
    }
    return {m.captured(1).toDouble(), m.captured(2).toDouble() / 1024.0};
}

// Args: events of the log, events of the baseline log, 1 for a cold cache.
void BM_OpenLogWindow(benchmark::State& state)
{
    const QString project = CachedProject(state.range(0));
    const QString baseline = CachedProject(state.range(1));
    const bool cold = state.range(2) != 0;
    double total = 0;
    double baselineTotal = 0;
    double peak = 0;
    double baselinePeak = 0;
    for (auto _ : state) {
        const ChildOpen b = OpenInFreshProcess(baseline, cold);
        const ChildOpen o = OpenInFreshProcess(project, cold);
        state.SetIterationTime(o.ms / 1000.0);
        total += o.ms;
        baselineTotal += b.ms;
        peak = std::max(peak, o.peakMegabytes);
        baselinePeak = std::max(baselinePeak, b.peakMegabytes);
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = n > 0 ? baselineTotal / n : 0;
    state.counters["ratio"] = baselineTotal > 0 ? total / baselineTotal : 0;
    state.counters["peak_MB"] = peak;
    state.counters["baseline_peak_MB"] = baselinePeak;
}
BENCHMARK(BM_OpenLogWindow)
    ->ArgNames({"events", "baseline", "cold"})
    ->Args({1000000, 1000, 1})
    ->Args({1000000, 1000, 0})
    ->Args({10000000, 1000000, 1})
    ->Args({10000000, 1000000, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// ---- In-process interactions ----------------------------------------------

// Rows of parent fetched until row `row` exists, as scrolling to it would.
QModelIndex FetchedRow(QAbstractItemModel* model, int row, const QModelIndex& parent = {})
{
    while (model->rowCount(parent) <= row && model->canFetchMore(parent))
        model->fetchMore(parent);
    return model->index(row, 0, parent);
}

// The first expand of top-level script `row` (999 children) in a window just
// opened; the baseline is the window's repaint with nothing expanded.
void BM_ExpandNode(benchmark::State& state)
{
    P();
    double baseline = 0;
    double total = 0;
    int children = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        CLogChildWnd* w = Open("Wide");
        w->ActivateTab(CLogWnd::kDetailsTab);
        CEventTree* tree = w->GetDetailView()->GetTree();
        PaintBothTabs(w);
        const QModelIndex node = FetchedRow(tree->Model(), int(state.range(0)));
        if (!node.isValid()) {
            std::fprintf(stderr, "row %d of the tree does not exist\n", int(state.range(0)));
            std::exit(1);
        }
        tree->View()->scrollTo(node, QAbstractItemView::PositionAtTop);
        tree->View()->repaint();
        clock.start();
        tree->View()->repaint();
        baseline += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
        clock.start();
        tree->View()->expand(node);
        QApplication::processEvents();
        tree->View()->repaint();
        total += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        children = tree->Model()->rowCount(node);
        if (children == 0) {
            std::fprintf(stderr, "row %d expanded to nothing\n", int(state.range(0)));
            std::exit(1);
        }
        w->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["children_shown"] = children;
    state.counters["baseline_repaint_ms"] = state.iterations() ? baseline / double(state.iterations()) : 0;
    state.counters["ratio"] = baseline > 0 ? total / baseline : 0;
}
BENCHMARK(BM_ExpandNode)->Arg(0)->Arg(900)->Iterations(10)->Unit(benchmark::kMillisecond);

// Scrolling the results grid of a window just opened to its last row, whose
// page no earlier iteration has read; the baseline is a repaint of the first
// screen.
void BM_ScrollGridToLastRow(benchmark::State& state)
{
    P();
    double baseline = 0;
    double total = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        CLogChildWnd* w = Open("Wide");
        w->ActivateTab(CLogWnd::kResultsTab);
        QTableView* view = w->GetSummaryView()->GetGrid()->View();
        PaintBothTabs(w);
        clock.start();
        view->repaint();
        baseline += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
        clock.start();
        view->scrollToBottom();
        view->repaint();
        total += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        w->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["baseline_repaint_ms"] = state.iterations() ? baseline / double(state.iterations()) : 0;
    state.counters["ratio"] = baseline > 0 ? total / baseline : 0;
}
BENCHMARK(BM_ScrollGridToLastRow)->Iterations(10)->Unit(benchmark::kMillisecond);

// Sort By Actual Results / Name from the window's menu commands.
void BM_SortGrid(benchmark::State& state)
{
    P();
    CLogChildWnd* w = Open("Large");
    w->ActivateTab(CLogWnd::kResultsTab);
    CResultsGrid* grid = w->GetSummaryView()->GetGrid();
    PaintBothTabs(w);
    bool byActual = true;
    for (auto _ : state) {
        w->SendMessage(WM_COMMAND, byActual ? 35292 : 35344);
        grid->View()->repaint();
        byActual = !byActual;
    }
    w->SendMessage(WM_COMMAND, 35344);
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_SortGrid)->Unit(benchmark::kMillisecond);

// Set Test Log Filter "Failures only" on the details tab, the tree drawn
// with its first node open; then back to no filter. Arg as for the window.
void BM_ApplyFilter(benchmark::State& state)
{
    CLogChildWnd* w = Open(state.range(0) == 0 ? "Large" : "Small");
    w->ActivateTab(CLogWnd::kDetailsTab);
    CLogDetailView* details = w->GetDetailView();
    PaintBothTabs(w);
    for (auto _ : state) {
        details->ApplyLogFilter("Failures only", P().failuresKey);
        details->GetTree()->View()->expand(details->GetTree()->Model()->index(0, 0));
        details->GetTree()->View()->repaint();
        details->ApplyLogFilter(QString(), QString());
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_ApplyFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Find of the last script's name from the first row: the whole log searched.
void BM_FindLastScript(benchmark::State& state)
{
    const bool large = state.range(0) == 0;
    CLogChildWnd* w = Open(large ? "Large" : "Small");
    const vex::IVexLogPtr log = w->GetDetailView()->GetLogDoc()->GetLog();
    vex::LogEventSearch search;
    search.text = large ? QStringLiteral("Script 1000") : QStringLiteral("Script 1");
    for (auto _ : state) {
        auto found = log->FindNextEvent(search, nullptr);
        benchmark::DoNotOptimize(found);
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_FindLastScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The summary's look-up of the first suite start; the large log has none,
// so the whole log is searched.
void BM_FindSuiteStart(benchmark::State& state)
{
    CLogChildWnd* w = Open(state.range(0) == 0 ? "Large" : "Small");
    const vex::IVexLogPtr log = w->GetDetailView()->GetLogDoc()->GetLog();
    vex::LogEventSearch search;
    search.typeCode = 5;
    for (auto _ : state) {
        auto found = log->FindNextEvent(search, nullptr);
        benchmark::DoNotOptimize(found);
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_FindSuiteStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Expand All on the details tab, then a screen of rows drawn.
void BM_ExpandAll(benchmark::State& state)
{
    CLogChildWnd* w = Open(state.range(0) == 0 ? "Large" : "Small");
    w->ActivateTab(CLogWnd::kDetailsTab);
    CEventTree* tree = w->GetDetailView()->GetTree();
    PaintBothTabs(w);
    for (auto _ : state) {
        tree->ExpandAll();
        tree->View()->repaint();
        tree->CollapseAll();
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_ExpandAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
