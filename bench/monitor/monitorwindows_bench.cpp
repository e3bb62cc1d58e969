// The run monitor's windows during a large run: 10,000 virtual testers in
// 100 suite groups, each updated ten times a second by a feed thread through
// the run feed (CMonitorRunFeed, the path an engine run takes), while the
// virtual testers grid (Full layout) and the suite groups grid are open in
// the full client's main frame and refreshed at the monitor rate with the
// message the schedulers' tick sends them (WM_USER+19).
//
// Reported, all in one run of CASEWRIGHT_BENCH_MONITOR_SECONDS (default 60):
//  - each grid's refresh, p50 and p99 (the handler and the paint it asks
//    for), beside two baselines measured at the same ticks: the refresh of
//    an empty testers window, and the texts of the Full layout's visible
//    cells formatted without any grid;
//  - the feed's longest wait for a status block's lock and its longest call
//    (the wait included, and any time the thread was not running) while the
//    windows refresh, beside the same figures of the feed alone in a few
//    seconds before the windows open;
//  - resident memory when the windows are open and at the end, and the peak.
#include "app/mainframe.h"
#include "bench/common/qtbenchmain.h"
#include "harness/harnessapp.h"
#include "launch/runfeed/monitorrunfeed.h"
#include "monitor/monitorchildframe.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupview.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserframe.h"
#include "monitor/monitoruserstatus.h"
#include "monitor/monitoruserview.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/win/framewnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kTesters = 10000;
constexpr uint32_t kGroups = 100;
constexpr UINT kRefreshMessage = WM_USER + 19;
const QString kPassword = QStringLiteral("Bench-monitor-1");
const QString kComputer = QStringLiteral("bench-host");

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

int Seconds()
{
    const char* text = std::getenv("CASEWRIGHT_BENCH_MONITOR_SECONDS");
    const int seconds = text ? std::atoi(text) : 60;
    return std::clamp(seconds, 4, 24 * 3600);
}

// Resident and peak resident memory of this process, in MB.
double StatusMB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

vxengine::RunInfo LargeRun()
{
    vxengine::RunInfo info;
    info.suiteName = QStringLiteral("Large load");
    for (uint32_t g = 0; g < kGroups; ++g)
        info.groups.append(QStringLiteral("Group%1").arg(g, 2, 10, QLatin1Char('0')));
    info.scripts = {QStringLiteral("Login"), QStringLiteral("Browse"), QStringLiteral("Buy")};
    for (uint32_t t = 0; t < kTesters; ++t) {
        info.testerGroup.push_back(t % kGroups);
        info.testerNumber.push_back(t / kGroups + 1);
    }
    return info;
}

// Drives every tester ten times a second: a state change and, every other
// sweep, a command's end (a failed one now and then), each call timed.
class Feed
{
public:
    explicit Feed(runfeed::CMonitorRunFeed& feed) : m_feed(feed), m_thread([this] { Loop(); }) {}
    ~Feed() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The longest call since the last reset, in ms, and the reset.
    double TakeLongestMs() { return double(m_longestNs.exchange(0)) / 1e6; }
    uint64_t Calls() const { return m_calls; }
    uint64_t LateSweeps() const { return m_lateSweeps; }

private:
    template <class F> void Timed(F&& call)
    {
        const auto t0 = Clock::now();
        call();
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        int64_t seen = m_longestNs.load(std::memory_order_relaxed);
        while (ns > seen && !m_longestNs.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
        }
        m_calls.fetch_add(1, std::memory_order_relaxed);
    }

    void Loop()
    {
        using vxengine::TesterState;
        const QString command = QStringLiteral("GET /catalogue");
        const auto start = Clock::now();
        for (uint32_t sweep = 0; !m_stop; ++sweep) {
            const auto sweepStart = Clock::now();
            const uint32_t at = uint32_t(Ms(sweepStart - start));
            for (uint32_t t = 0; t < kTesters && !m_stop; ++t) {
                const bool executing = (sweep + t) % 2 == 0;
                Timed([&] { m_feed.TesterStateChanged(t, executing ? TesterState::Executing : TesterState::Thinking, at); });
                if (!executing) {
                    vxengine::CommandEvent e;
                    e.tester = t;
                    e.script = sweep % 3;
                    e.name = &command;
                    e.sourceLine = 10 + sweep % 50;
                    e.commandCount = sweep / 2 + 1;
                    e.startMs = at;
                    e.endMs = at + 5;
                    e.passed = (sweep + t) % 13 != 0;
                    Timed([&] { m_feed.CommandEnded(e); });
                }
            }
            const auto next = sweepStart + std::chrono::milliseconds(100);
            if (Clock::now() > next)
                ++m_lateSweeps;
            std::this_thread::sleep_until(next);
        }
    }

    runfeed::CMonitorRunFeed& m_feed;
    std::atomic<bool> m_stop = false;
    std::atomic<int64_t> m_longestNs = 0;
    std::atomic<uint64_t> m_calls = 0, m_lateSweeps = 0;
    std::thread m_thread;
};

// A monitor template named as the full client names it.
class CBenchMonitorTemplate : public CMultiDocTemplate
{
public:
    CBenchMonitorTemplate(UINT nID, const QString& docName, const CRuntimeClass* pDoc, const CRuntimeClass* pFrame,
                          const CRuntimeClass* pView)
        : CMultiDocTemplate(nID, pDoc, pFrame, pView)
    {
        m_strDocStrings = QStringLiteral("\n") + docName;
    }
};

// The testers and groups templates, where the client has not registered
// them itself.
void RegisterMonitorTemplates(CZandorApp& app)
{
    if (!app.m_pMonitorUserTemplate)
        app.AddDocTemplate(new CBenchMonitorTemplate(CZandorApp::IDR_MONITOR_USERS, QStringLiteral("Virtual Testers"),
                                                     RUNTIME_CLASS(CMonitorUserDoc), RUNTIME_CLASS(CMonitorUserFrame),
                                                     RUNTIME_CLASS(CMonitorUserView)));
    if (!app.m_pMonitorGroupTemplate)
        app.AddDocTemplate(new CBenchMonitorTemplate(CZandorApp::IDR_MONITOR_GROUPS, QStringLiteral("Groups"),
                                                     RUNTIME_CLASS(CMonitorDoc), RUNTIME_CLASS(CMonitorChildFrame),
                                                     RUNTIME_CLASS(CMonitorGroupView)));
    app.TakeMonitorTemplates();
}

struct Program {
    QTemporaryDir dir;
    QString project;
    std::unique_ptr<CHarnessApp> app;

    Program()
    {
        project = dir.filePath(QStringLiteral("Bench.cwp"));
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, QStringLiteral("Bench")),
                                     QStringLiteral("admin"), kPassword);
        app = std::make_unique<CHarnessApp>();
        app->SetProfilePath(dir.filePath(QStringLiteral("profile.ini")));
        app->m_argv = {"/user", "admin", "/password", kPassword, "/project", project};
        if (!app->InitInstance()) {
            std::fprintf(stderr, "the harness did not start\n");
            std::exit(1);
        }
        RegisterMonitorTemplates(*app);
        if (auto* w = app->GetMainFrame()->GetWidget()) {
            w->resize(1280, 900);
            w->show();
        }
        QApplication::processEvents();
    }
    ~Program()
    {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
    }
};

// An open monitor window: the view the refresh message goes to.
struct Window {
    explicit Window(const char* n) : name(n) {}
    const char* name;
    HWND view = nullptr;
    QWidget* widget = nullptr;
    std::vector<double> refreshMs;
};

HWND ViewOfLastOpened(CZandorApp& app, QWidget** widget)
{
    CFrameWnd* frame = app.GetLastOpenedMonitorFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    *widget = view ? view->GetWidget() : nullptr;
    return view ? view->GetSafeHwnd() : nullptr;
}

bool Open(CZandorApp& app, Window& w, bool opened)
{
    QApplication::processEvents();
    w.view = opened ? ViewOfLastOpened(app, &w.widget) : nullptr;
    if (!w.view)
        std::fprintf(stderr, "the %s window did not open\n", w.name);
    return w.view != nullptr;
}

// One refresh as the tick gives it: the message, then the paint it asks for.
double Refresh(Window& w)
{
    const auto t0 = Clock::now();
    ::SendMessage(w.view, kRefreshMessage, 0, 0);
    if (w.widget)
        w.widget->repaint();
    return Ms(Clock::now() - t0);
}

// The rows a grid shows on screen (every row when it is no item view).
int VisibleRows(QWidget* widget)
{
    auto* grid = widget ? (qobject_cast<QAbstractItemView*>(widget) ? qobject_cast<QAbstractItemView*>(widget)
                                                                     : widget->findChild<QAbstractItemView*>())
                        : nullptr;
    if (!grid || !grid->model())
        return int(kTesters);
    const int first = std::max(0, grid->indexAt(QPoint(1, 1)).row());
    int last = grid->indexAt(QPoint(1, grid->viewport()->height() - 2)).row();
    if (last < 0)
        last = grid->model()->rowCount() - 1;
    return std::max(1, last - first + 1);
}

// The baseline: the texts of the Full layout's live columns of that many
// testers, formatted without a grid.
double FormatCellTexts(CZandorApp& app, int rows)
{
    const auto t0 = Clock::now();
    const qint32 clock = app.GetRunClock();
    qsizetype length = 0;
    for (int id = 0; id < rows; ++id)
        if (const CMonitorUserData* t = app.GetTesterById(id)) {
            const QString texts[] = {t->GetStateText(),
                                     t->GetScriptName(),
                                     QString::number(t->GetCommand()),
                                     t->FormatElapsed(clock),
                                     t->GetSourceFile(),
                                     QString::number(t->GetSourceLine()),
                                     QString::number(t->GetCommandCount()),
                                     t->FormatStreak(),
                                     QString::number(t->GetRecentFailureRate()),
                                     QString::number(t->GetScriptFailureRate()),
                                     QString::number(t->GetOverallFailureRate()),
                                     t->GetMessageText()};
            for (const QString& text : texts)
                length += text.size();
        }
    benchmark::DoNotOptimize(length);
    return Ms(Clock::now() - t0);
}

void PumpFor(Clock::duration d)
{
    const auto until = Clock::now() + d;
    while (Clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BM_MonitorWindowsUnderFeed(benchmark::State& s)
{
    const int seconds = Seconds();
    for (auto _ : s) {
        Program program;
        CZandorApp& app = *program.app;
        // The bench opens the windows itself once the feed alone was
        // measured, rather than when the run is published.
        app.SetRunPublishedHook({});
        runfeed::CMonitorRunFeed monitorFeed(app, kComputer);
        monitorFeed.RunStarted(LargeRun());
        auto feed = std::make_unique<Feed>(monitorFeed);

        // The feed alone first: its longest call without windows.
        PumpFor(std::chrono::seconds(std::min(5, seconds / 4)));
        const double feedAloneMs = feed->TakeLongestMs();
        const double waitAloneMs = double(CMonitorUserStatus::LongestWriteWaitNs()) / 1e6;

        Window testers("Full testers"), groups("suite groups"), empty("empty testers");
        const bool open = Open(app, testers, app.OpenUserWindow(QStringLiteral("Full"), TRUE)) &&
                          Open(app, groups, app.OpenGroupWindow(QStringLiteral("Suite"), TRUE)) &&
                          Open(app, empty, app.OpenUserWindow(QStringLiteral("No such group*s_grp"), TRUE));
        if (!open) {
            feed.reset();
            s.SkipWithError("a monitor window did not open");
            return;
        }
        const int rows = VisibleRows(testers.widget);
        std::vector<double> formatMs;
        (void)feed->TakeLongestMs();
        CMonitorUserStatus::ResetLongestWriteWait();
        const double rssStart = StatusMB("VmRSS:");
        const auto rate = std::chrono::seconds(app.GetMonitorUpdateRate());
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            for (Window* w : {&testers, &groups, &empty})
                w->refreshMs.push_back(Refresh(*w));
            formatMs.push_back(FormatCellTexts(app, rows));
            PumpFor(rate);
        }
        const double feedWithWindowsMs = feed->TakeLongestMs();
        const double waitWithWindowsMs = double(CMonitorUserStatus::LongestWriteWaitNs()) / 1e6;
        const double rssEnd = StatusMB("VmRSS:");
        const double peak = StatusMB("VmHWM:");
        const uint64_t calls = feed->Calls(), late = feed->LateSweeps();
        feed.reset();

        s.SetIterationTime(double(seconds));
        s.counters["testers_p50_ms"] = Percentile(testers.refreshMs, 0.5);
        s.counters["testers_p99_ms"] = Percentile(testers.refreshMs, 0.99);
        s.counters["groups_p50_ms"] = Percentile(groups.refreshMs, 0.5);
        s.counters["groups_p99_ms"] = Percentile(groups.refreshMs, 0.99);
        s.counters["baseline_empty_p50_ms"] = Percentile(empty.refreshMs, 0.5);
        s.counters["baseline_format_p50_ms"] = Percentile(formatMs, 0.5);
        s.counters["visible_rows"] = rows;
        s.counters["refreshes"] = double(testers.refreshMs.size());
        s.counters["feed_max_ms"] = feedWithWindowsMs;
        s.counters["baseline_feed_alone_max_ms"] = feedAloneMs;
        s.counters["feed_lock_wait_max_ms"] = waitWithWindowsMs;
        s.counters["baseline_feed_alone_lock_wait_max_ms"] = waitAloneMs;
        s.counters["feed_calls"] = double(calls);
        s.counters["feed_late_sweeps"] = double(late);
        s.counters["rss_start_MB"] = rssStart;
        s.counters["rss_end_MB"] = rssEnd;
        s.counters["peak_MB"] = peak;
        std::fprintf(stderr,
                     "%d s, %zu refreshes of %d visible rows: testers p50 %.2f p99 %.2f ms, groups p50 %.2f p99 "
                     "%.2f ms; empty testers p50 %.2f ms, texts alone p50 %.2f ms; feed longest call %.2f ms "
                     "(alone %.2f ms), longest lock wait %.3f ms (alone %.3f ms), %llu calls, %llu late sweeps; RSS %.1f -> %.1f MB, peak %.1f MB\n",
                     seconds, testers.refreshMs.size(), rows, Percentile(testers.refreshMs, 0.5),
                     Percentile(testers.refreshMs, 0.99), Percentile(groups.refreshMs, 0.5),
                     Percentile(groups.refreshMs, 0.99), Percentile(empty.refreshMs, 0.5),
                     Percentile(formatMs, 0.5), feedWithWindowsMs, feedAloneMs, waitWithWindowsMs, waitAloneMs,
                     (unsigned long long)calls,
                     (unsigned long long)late, rssStart, rssEnd, peak);
    }
}
BENCHMARK(BM_MonitorWindowsUnderFeed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
