#include "harness/monitorwindows.h"
#include "harness/runlogopening.h"

#include "app/doctemplates.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "monitor/monitorchildframe.h"
#include "monitor/monitorcomputerview.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupview.h"
#include "monitor/monitorshvarview.h"
#include "monitor/monitorsyncptview.h"
#include "monitor/monitortransactorview.h"
#include "monitor/monitorhistogramview.h"
#include "monitor/monitorscriptform.h"
#include "monitor/monitorsplitframe.h"
#include "monitor/monitoruserframe.h"
#include "monitor/monitoruserview.h"
#include "launch/launchinfoblock.h"
#include "monitor/monitorschedusersview.h"
#include "monitor/monitorschedview.h"
#include "suite/suiteenvironment.h"
#include "suiteedit/scheddoc.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/winapi.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

namespace {

constexpr unsigned kDefaultViewMask = CMonitorState::ViewTestersFull | CMonitorState::ViewSuiteGroups;

CDocTemplate* CreateTestersTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_USERS, RUNTIME_CLASS(CMonitorUserDoc),
                                 RUNTIME_CLASS(CMonitorUserFrame), RUNTIME_CLASS(CMonitorUserView));
}

CDocTemplate* CreateGroupsTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_GROUPS, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorGroupView));
}

CDocTemplate* CreateSharedVariablesTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SHARED_VARIABLES, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorShVarView));
}

CDocTemplate* CreateSyncPointsTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SYNC_POINTS, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorSyncPtView));
}

CDocTemplate* CreateTransactorsTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_TRANSACTORS, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorTransactorView));
}

CDocTemplate* CreateComputersTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_COMPUTERS, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorComputerView));
}

// The state histogram of a class ("State Histogram"), and a grouping's
// histogram under its class in the split histogram window.
CDocTemplate* CreateHistogramTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_HISTOGRAM, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorHistogramView));
}

CDocTemplate* CreateGroupingHistogramTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_GROUPING_HISTOGRAM, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorSplitFrame), RUNTIME_CLASS(CMonitorHistogramView));
}

// The computers grid above the resource graph of the resources put on it.
CDocTemplate* CreateSplitComputersTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SPLIT_COMPUTERS, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorSplitComputerFrame), RUNTIME_CLASS(CMonitorComputerView));
}

CDocTemplate* CreateSuiteOverallTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SUITE_OVERALL, RUNTIME_CLASS(CSchedDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorSchedView));
}

CDocTemplate* CreateSuiteUsersTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SUITE_USERS, RUNTIME_CLASS(CSchedDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorSchedUserView));
}

// The suite trees read the suite file of the run: the copy the launch
// checked and runs.
void RememberRunSuiteFile()
{
    const QString path = LaunchInfoBlock::Text(TheLaunchInfoBlock().suiteFilePath);
    if (!path.isEmpty())
        CSuiteEnvironment::Profile().WriteString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule File"), path);
}

// The test script view ("Test Script View"), one window per watched tester.
CDocTemplate* CreateScriptTemplate()
{
    return new CMultiDocTemplate(CZandorApp::IDR_MONITOR_SCRIPT, RUNTIME_CLASS(CMonitorDoc),
                                 RUNTIME_CLASS(CMonitorChildFrame), RUNTIME_CLASS(CMonitorScriptForm));
}

CMainFrame* Frame()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->GetMainFrame() : nullptr;
}

// Lives on the user-interface thread for the rest of the process: what a
// run's hooks queue runs there, and finds no frame once the frame is gone.
QObject* Receiver()
{
    static QObject* receiver = new QObject;
    return receiver;
}

void OnRunPublished()
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = Frame();
    if (!app || !frame)
        return;
    // A run whose windows are still open from before: they go first.
    app->CloseMonitorWindows(0);
    RememberRunSuiteFile();
    app->SetMonitorViewMask(RunViewMask(*app));
    frame->m_strRunningSuiteName = app->GetRunSuiteName();
    frame->SetMonitoring(TRUE);
    ::PostMessage(frame->GetSafeHwnd(), WM_USER + 20, 0, 0);
}

void OnRunEnded()
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = Frame();
    if (!app || !frame)
        return;
    // The windows stay with the run's last state.
    app->m_monitorUpdate.Pause();
    app->m_resourceUpdate.Pause();
    frame->RefreshMonitorViews();
    frame->SetMonitoring(FALSE);
    OpenRunLogWhenOver();
}

void Queue(void (*what)()) { QMetaObject::invokeMethod(Receiver(), what, Qt::QueuedConnection); }

// Before a run publishes its records: the previous run's windows close
// (on the user-interface thread; a run started elsewhere waits for that a
// few seconds at most, and windows still open keep showing old records,
// which stay valid).
void ClosePreviousRunWindows()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    app->CloseMonitorWindows(0);
    if (CMainFrame* frame = Frame())
        frame->SetMonitoring(FALSE);
}

void OnNewRun()
{
    if (IsUiThread()) {
        ClosePreviousRunWindows();
        return;
    }
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    QMetaObject::invokeMethod(
        Receiver(),
        [closed] {
            ClosePreviousRunWindows();
            closed->set_value();
        },
        Qt::QueuedConnection);
    done.wait_for(std::chrono::seconds(5));
}

} // namespace

void RegisterMonitorWindows()
{
    // The testers window ("Virtual Testers") and the groups window
    // ("Groups"); the other kinds' views are still to come, and their
    // openers open nothing.
    AfxRegisterHarnessTemplate(CreateTestersTemplate);
    AfxRegisterHarnessTemplate(CreateGroupsTemplate);
    AfxRegisterHarnessTemplate(CreateSharedVariablesTemplate);
    AfxRegisterHarnessTemplate(CreateSyncPointsTemplate);
    AfxRegisterHarnessTemplate(CreateTransactorsTemplate);
    // The computers window ("Computers").
    AfxRegisterHarnessTemplate(CreateComputersTemplate);
    AfxRegisterHarnessTemplate(CreateHistogramTemplate);
    AfxRegisterHarnessTemplate(CreateGroupingHistogramTemplate);
    AfxRegisterHarnessTemplate(CreateSplitComputersTemplate);
    AfxRegisterHarnessTemplate(CreateSuiteOverallTemplate);
    AfxRegisterHarnessTemplate(CreateSuiteUsersTemplate);
    AfxRegisterHarnessTemplate(CreateScriptTemplate);
}

unsigned RunViewMask(CZandorApp& app)
{
    if (const quint32 mask = app.GetMonitorViewMask())
        return mask;
    return unsigned(app.GetProfileInt(QStringLiteral("View"), QStringLiteral("default"), int(kDefaultViewMask)));
}

void InstallMonitoring(CZandorApp& app)
{
    // Made here, on the user-interface thread, before any run can queue.
    Receiver();
    app.SetNewRunHook(&OnNewRun);
    app.SetRunPublishedHook([] { Queue(&OnRunPublished); });
    app.SetRunEndedHook([] { Queue(&OnRunEnded); });
}

void UninstallMonitoring(CZandorApp& app)
{
    app.SetNewRunHook({});
    app.SetRunPublishedHook({});
    app.SetRunEndedHook({});
}
