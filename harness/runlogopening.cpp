#include "harness/runlogopening.h"

#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "launch/launchinfoblock.h"
#include "launch/launchstate.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

constexpr int kPollMs = 100;
// The run's engine thread waits up to ten minutes for the log to be
// written; past that (and a margin) the launch is taken as lost.
constexpr qint64 kGiveUpMs = 15 * 60 * 1000;

struct Expected
{
    RunLogNames names;
    // The session the run was launched from: a log expected by one session
    // never opens in another.
    std::weak_ptr<vex::IVexServer> server;
};

Expected& Pending()
{
    static Expected pending;
    return pending;
}

void OpenNow(const Expected& run)
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    const vex::IVexServerPtr server = run.server.lock();
    if (!frame || !server || server != app->m_spServer)
        return;
    const int state = frame->GetLogViewerState();
    if (state == CMainFrame::kAutoOpenNever)
        return;
    if (state != 1) {
        vex::IVexLogPtr log;
        try {
            log = server->LogByNames(run.names.build, run.names.logFolder, run.names.log);
        } catch (const vex::_com_error&) {
            return; // the log is gone: nothing to show
        }
        if (!RunLogOpens(state, log))
            return;
    }
    CTestLogOpener::OpenTestLogByName(run.names.build, run.names.logFolder, run.names.log);
}

} // namespace

void ExpectRunLog(const RunLogNames& names)
{
    Expected& pending = Pending();
    pending = Expected();
    if (names.build.isEmpty() || names.logFolder.isEmpty() || names.log.isEmpty())
        return;
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    pending.names = names;
    pending.server = app->m_spServer;
}

void OpenRunLogWhenOver()
{
    Expected run = std::exchange(Pending(), Expected());
    if (run.names.log.isEmpty())
        return;
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame || !frame->GetWidget())
        return;
    if (GetLaunchState() == LaunchIdle) {
        OpenNow(run);
        return;
    }
    // The timer belongs to the main window: it goes with it.
    auto* timer = new QTimer(frame->GetWidget());
    timer->setInterval(kPollMs);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, since, run] {
        if (GetLaunchState() != LaunchIdle && since->elapsed() < kGiveUpMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (GetLaunchState() == LaunchIdle)
            OpenNow(run);
    });
    timer->start();
}

bool RunLogOpens(int logViewerState, const vex::IVexLogPtr& log)
{
    if (logViewerState == 1)
        return true;
    if (logViewerState != 2)
        return false;
    if (!log)
        return false;
    try {
        const vex::IVexLogEventPtr suite = log->RootEvent();
        return !suite || suite->Result() != vex::result::Pass;
    } catch (const vex::_com_error&) {
        return true;
    }
}
