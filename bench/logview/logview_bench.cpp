// The test log window over the datastore's own SQLite store: the demo's
// large log of 1,000,000 events and 100,000 results, written in setup
// through the datastore's writer, and a log of 1,000 events and 100 results.
// Goals: the window with both tabs filled within 200 ms of the command and
// 150 MB resident; the two logs within 2x of each other; expanding a node,
// scrolling to the last row and sorting the grid within 50 ms each.
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "logview/logchildwnd.h"
#include "logview/logdetailview.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexserver.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/statusbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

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

double ResidentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024 * 1024) : 0;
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
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Scale", "Load", name));
    if (!w) {
        std::fprintf(stderr, "log %s did not open\n", qPrintable(name));
        std::exit(1);
    }
    return w;
}

// Arg 0: the 1,000,000-event log; 1: the 1,000-event log.
void BM_OpenLogWindow(benchmark::State& state)
{
    auto& p = P();
    const QString name = state.range(0) == 0 ? QStringLiteral("Large") : QStringLiteral("Small");
    for (auto _ : state) {
        CLogChildWnd* w = Open(name);
        PaintBothTabs(w);
        state.PauseTiming();
        benchmark::DoNotOptimize(w->GetSummaryView()->GetGrid()->RowCount());
        state.counters["rss_MB"] = ResidentMegabytes();
        w->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["setup_s"] = p.setupSeconds;
}
BENCHMARK(BM_OpenLogWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the first script of the large log (about 1,000 children).
void BM_ExpandNode(benchmark::State& state)
{
    CLogChildWnd* w = Open("Large");
    w->ActivateTab(CLogWnd::kDetailsTab);
    CEventTree* tree = w->GetDetailView()->GetTree();
    PaintBothTabs(w);
    for (auto _ : state) {
        const QModelIndex first = tree->Model()->index(int(state.range(0)), 0);
        tree->View()->expand(first);
        tree->View()->repaint();
        state.PauseTiming();
        tree->View()->collapse(first);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_ExpandNode)->Arg(0)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_ScrollGridToLastRow(benchmark::State& state)
{
    CLogChildWnd* w = Open("Large");
    w->ActivateTab(CLogWnd::kResultsTab);
    QTableView* view = w->GetSummaryView()->GetGrid()->View();
    PaintBothTabs(w);
    for (auto _ : state) {
        view->scrollToBottom();
        view->repaint();
        state.PauseTiming();
        view->scrollToTop();
        view->repaint();
        state.ResumeTiming();
    }
    w->SendMessage(WM_CLOSE);
}
BENCHMARK(BM_ScrollGridToLastRow)->Unit(benchmark::kMillisecond);

// Sort By Actual Results / Name from the window's menu commands.
void BM_SortGrid(benchmark::State& state)
{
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_RUNTIME_DIR", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    P();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
