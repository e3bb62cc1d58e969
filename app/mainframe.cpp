/*
 * Runs the main window: it builds the status bar, workspace, toolbars and monitor bar, routes
 * commands and messages to their handlers, and restores and saves the window's placement. OnCreate
 * makes the parts in an order that its later steps rely on and ends by starting the heartbeat,
 * whose messages drive the suite toolbar and the status indicator. Commands pass through OnCmdMsg,
 * which settles some identifiers before the message map sees them. On the way out OnClose saves
 * the state, and DestroyWindow then unregisters the notifier and stops the heartbeat.
 */
#include "app/mainframe.h"

#include "app/logsourcecontrol.h"
#include "app/testlogopener.h"
#include "assets/assetnotices.h"
#include "assets/tcworkspacewnd.h"

#include "app/clipboardrecord.h"
#include "app/dlgcustomize.h"
#include "app/mainframethread.h"
#include "app/monitorindicatortag.h"
#include "app/suiteviewtag.h"
#include "app/toolbarmanager.h"
#include "app/zandorapp.h"
#include "monitor/monitortree.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexassetmanager.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>
#include <iterator>

namespace {

constexpr UINT ID_VIEW_STANDARD = 32775;
constexpr UINT ID_VIEW_SUITE = 32776;
constexpr UINT ID_VIEW_TOOLS = 32777;
constexpr UINT ID_VIEW_CUSTOMIZE = 32778;
constexpr UINT ID_VIEW_RUN = 32984;
constexpr UINT ID_VIEW_TESTLOG = 35545;
constexpr UINT ID_VIEW_SOURCECONTROL = 35688;
constexpr UINT ID_VIEW_WORKSPACE = 35192;
constexpr UINT ID_VIEW_REFRESH_WORKSPACE = 35441;
constexpr UINT ID_FILE_SAVE_ALL = 32806;
constexpr UINT ID_MANAGE_BUILDS = 35211;
constexpr UINT ID_MANAGE_LOG_EVENT_PROPERTY_TYPES = 35218;
constexpr UINT ID_TOOLS_MANUAL_TESTER = 35440;
constexpr UINT ID_EDIT_DELETE = 32807;
constexpr UINT ID_HELP_CONTEXT_MODE = 57669;
constexpr UINT ID_HELP_DEFAULT = 57670;
constexpr UINT ID_HELP_CONTENTS = 57667;
constexpr UINT ID_HELP_FINDER_CMD = 57671;
// The Win32 number of the message that arranges minimised child windows; the frame sends it to
// itself after a bar was shown or hidden.
constexpr UINT WM_MDIICONARRANGE = 0x0228;

// Menu and toolbar commands of this program whose handlers are still to be
// written. Each stays disabled while nothing in the routing handles it, so
// it comes alive by itself once its handler is there.
constexpr UINT kAwaitingHandler[] = {
    32810, // Window > Close All
    35352, // Submit Defect
};

// 0xFFFF is -1 in 16 bits, the identifier Win32 gives to static controls that need none of their
// own.
constexpr UINT kIndicatorId = 0xFFFF;
constexpr DWORD kAllSides = CBRS_ALIGN_ANY;

// Routes the Qt events the frame answers as window messages: activation and
// context menus.
class CMainFrameEvents : public QObject {
public:
    CMainFrameEvents(QObject* parent, std::function<void(UINT)> activate,
                     std::function<void(QWidget*, const QPoint&)> context)
        : QObject(parent), m_activate(std::move(activate)), m_context(std::move(context))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // 1 is the active state of WM_ACTIVATE, so an activation that comes from Qt and one
            // that comes as a window message look the same to OnActivate.
            m_activate(1);
            break;
        case QEvent::WindowDeactivate:
            m_activate(CMainFrame::WA_INACTIVE);
            break;
        case QEvent::ContextMenu: {
            auto* main = qobject_cast<QMainWindow*>(watched);
            auto* ce = static_cast<QContextMenuEvent*>(event);
            if (main) {
                // childAt gives null where no child widget lies under the pointer; OnContextMenu
                // then decides by position.
                m_context(main->childAt(ce->pos()), ce->globalPos());
                return true;
            }
            break;
        }
        default:
            break;
        }
        // False lets Qt go on with the event. Only a context menu on the main window is consumed,
        // above.
        return false;
    }

private:
    std::function<void(UINT)> m_activate;
    std::function<void(QWidget*, const QPoint&)> m_context;
};

// The tail of a window's placement: right and bottom are exclusive, as the
// stored values always were.
void WriteRect(CWinApp* app, const QRect& r)
{
    app->WriteProfileInt(CMainFrame::kWindowSection, "Top", r.top());
    app->WriteProfileInt(CMainFrame::kWindowSection, "Left", r.left());
    // QRect::bottom() would be one less than the exclusive edge, so the edge is computed from the
    // height. A window at top 10 with height 500 stores Bottom 510, and RestoreWindowRect gets the
    // 500 back as 510 - 10.
    app->WriteProfileInt(CMainFrame::kWindowSection, "Bottom", r.top() + r.height());
    app->WriteProfileInt(CMainFrame::kWindowSection, "Right", r.left() + r.width());
}

} // namespace

// Ties command identifiers and messages to the frame's handlers. Some ranges hold a single number,
// such as 32924 to 32924: ON_COMMAND_RANGE passes the identifier to its handler, which ON_COMMAND
// does not, so one handler can serve several commands. The New, Open and Run script ranges are
// absent because OnCmdMsg takes them before this map is searched.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    // Bars.
    ON_COMMAND(ID_VIEW_STANDARD, OnViewStandard)
    ON_COMMAND(ID_VIEW_TOOLS, OnViewTools)
    ON_COMMAND(ID_VIEW_SUITE, OnViewSuite)
    ON_COMMAND(ID_VIEW_RUN, OnViewRun)
    ON_COMMAND(ID_VIEW_TESTLOG, OnViewTestLog)
    ON_COMMAND(ID_VIEW_SOURCECONTROL, OnViewSourceControl)
    ON_COMMAND(35413, OnAddLogToSourceControl)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnCustomize)
    ON_COMMAND_RANGE(CToolBarManager::kFirstUserBar, CToolBarManager::kLastUserBar, OnViewUserToolbar)
    ON_COMMAND(ID_VIEW_WORKSPACE, OnViewWorkspace)
    ON_COMMAND(ID_MANAGE_BUILDS, OnManageBuilds)
    ON_COMMAND(ID_MANAGE_LOG_EVENT_PROPERTY_TYPES, OnManageLogEventPropertyTypes)
    ON_COMMAND(32798, OnToolsOptions)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD, OnUpdateBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLS, OnUpdateBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SUITE, OnUpdateBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RUN, OnUpdateBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TESTLOG, OnUpdateBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SOURCECONTROL, OnUpdateBar)
    ON_UPDATE_COMMAND_UI_RANGE(CToolBarManager::kFirstUserBar, CToolBarManager::kLastUserBar, OnUpdateUserToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_WORKSPACE, OnUpdateViewWorkspace)
    ON_COMMAND(ID_VIEW_REFRESH_WORKSPACE, OnRefreshWorkspace)
    ON_COMMAND(35365, OnOpenTestLog)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    // Update rules.
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, OnUpdateSaveAll)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_MANUAL_TESTER, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH_WORKSPACE, OnUpdateRefreshWorkspace)
    ON_UPDATE_COMMAND_UI(35037, OnUpdateCompareReport)
    ON_UPDATE_COMMAND_UI(32789, OnUpdateCompareReport)
    ON_UPDATE_COMMAND_UI(35035, OnUpdateCompareReport)
    ON_UPDATE_COMMAND_UI(35063, OnUpdateCompareReport)
    ON_UPDATE_COMMAND_UI(32786, OnUpdateCompareReport)
    ON_UPDATE_COMMAND_UI(35036, OnUpdateCompareReport)
    // Help.
    ON_COMMAND(ID_HELP_CONTEXT_MODE, ContextHelp)
    ON_COMMAND(ID_HELP_DEFAULT, OnHelp)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpFinder)
    ON_COMMAND(ID_HELP_FINDER_CMD, OnHelpFinder)
    // Tools and Help commands (mainframetools.cpp).
    ON_COMMAND(32793, OnToolsGuiRecorder)
    ON_COMMAND(35440, OnToolsManualTester)
    ON_COMMAND(35349, OnToolsManualTester)
    ON_COMMAND(32796, OnToolsAdministrator)
    ON_COMMAND(35094, OnToolsDefectTracker)
    ON_COMMAND(35553, OnToolsModeler)
    ON_COMMAND(33031, OnHelpWeb)
    ON_COMMAND(35077, OnHelpNewFeatures)
    ON_UPDATE_COMMAND_UI(32793, OnUpdateToolsGuiRecorder)
    ON_UPDATE_COMMAND_UI(32796, OnUpdateToolsAdministrator)
    ON_UPDATE_COMMAND_UI(35094, OnUpdateToolsDefectTracker)
    ON_UPDATE_COMMAND_UI(35553, OnUpdateToolsModeler)
    // Taken with no effect (the run monitor supplies the update rules of the
    // last three).
    ON_COMMAND(32773, OnEmptyCommand)
    ON_COMMAND(32784, OnEmptyCommand)
    ON_COMMAND(32791, OnEmptyCommand)
    ON_COMMAND(4393, OnEmptyCommand)
    // The run monitor's commands and rules (mainframemonitor.cpp).
    ON_COMMAND_RANGE(32909, 32913, OnMonitorUser)
    ON_COMMAND_RANGE(32914, 32918, OnMonitorHistogram)
    ON_COMMAND_RANGE(32924, 32924, OnMonitorHistogram)
    ON_COMMAND_RANGE(22926, 22926, OnMonitorHistogram)
    ON_COMMAND_RANGE(32861, 32862, OnMonitorGroups)
    ON_COMMAND(32920, OnMonitorComputers)
    ON_COMMAND(32921, OnMonitorSyncPoints)
    ON_COMMAND(32922, OnMonitorSharedVariables)
    ON_COMMAND(32923, OnMonitorTestScript)
    ON_COMMAND(32919, OnMonitorSuiteOverall)
    ON_COMMAND(32943, OnMonitorSuiteUsers)
    ON_COMMAND(22927, OnMonitorTransactors)
    ON_COMMAND_RANGE(4391, 4392, OnMonitorRunControl)
    ON_COMMAND_RANGE(4394, 4397, OnMonitorRunControl)
    ON_COMMAND_RANGE(32782, 32783, OnMonitorRunControl)
    ON_COMMAND(32980, OnMonitorUpdate)
    ON_COMMAND(35594, OnMonitorUpdate)
    ON_COMMAND(35444, OnToggleProgressBar)
    ON_UPDATE_COMMAND_UI_RANGE(32909, 32920, OnUpdateMonitorActive)
    ON_UPDATE_COMMAND_UI(32924, OnUpdateMonitorActive)
    ON_UPDATE_COMMAND_UI(22926, OnUpdateMonitorActive)
    ON_UPDATE_COMMAND_UI_RANGE(32861, 32862, OnUpdateMonitorActive)
    ON_UPDATE_COMMAND_UI(32943, OnUpdateMonitorActive)
    ON_UPDATE_COMMAND_UI(32921, OnUpdateMonitorSyncPoints)
    ON_UPDATE_COMMAND_UI(32922, OnUpdateMonitorSharedVariables)
    ON_UPDATE_COMMAND_UI(32923, OnUpdateMonitorTestScript)
    ON_UPDATE_COMMAND_UI(22927, OnUpdateMonitorTransactors)
    ON_UPDATE_COMMAND_UI(4391, OnUpdateMonitorSuspend)
    ON_UPDATE_COMMAND_UI(32782, OnUpdateMonitorSuspend)
    ON_UPDATE_COMMAND_UI(4392, OnUpdateMonitorResume)
    ON_UPDATE_COMMAND_UI(32783, OnUpdateMonitorResume)
    ON_UPDATE_COMMAND_UI(4393, OnUpdateMonitorStop)
    ON_UPDATE_COMMAND_UI(32784, OnUpdateMonitorStop)
    ON_UPDATE_COMMAND_UI(32791, OnUpdateMonitorStopRequested)
    ON_UPDATE_COMMAND_UI_RANGE(4394, 4397, OnUpdateMonitorBreakOut)
    ON_UPDATE_COMMAND_UI(32980, OnUpdateMonitorUpdate)
    ON_UPDATE_COMMAND_UI(35594, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(35444, OnUpdateProgressBar)
    // Report bar.
    ON_COMMAND_RANGE(4018, 4024, OnReportBarCommand)
    ON_COMMAND_RANGE(1159, 1159, OnReportBarCommand)
    ON_COMMAND_RANGE(32988, 32988, OnReportBarCommand)
    ON_UPDATE_COMMAND_UI_RANGE(4018, 4024, OnUpdateReportBarCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1159, 1159, OnUpdateReportBarCommand)
    ON_UPDATE_COMMAND_UI_RANGE(32988, 32988, OnUpdateReportBarCommand)
    ON_MESSAGE(WM_USER + 102, OnSetReportBarLog)
    // Messages.
    ON_MESSAGE(CMainFrameThread::WM_HEARTBEAT_TOOLBAR, OnHeartbeatToolbar)
    ON_MESSAGE(CMainFrameThread::WM_HEARTBEAT_MONITOR, OnHeartbeatMonitor)
    ON_MESSAGE(WM_REPORT_PROGRESS_DONE, OnReportProgressDone)
    ON_MESSAGE(WM_USER + 12, OnIgnoredMessage)
    ON_MESSAGE(WM_USER + 15, OnIgnoredMessage)
    ON_MESSAGE(WM_USER + 19, OnIgnoredMessage)
    ON_MESSAGE(WM_USER + 31, OnIgnoredMessage)
    ON_MESSAGE(WM_USER + 32, OnIgnoredMessage)
    ON_MESSAGE(WM_USER + 17, OnTileMonitorViews)
    ON_MESSAGE(WM_USER + 20, OnOpenMonitorViews)
    ON_MESSAGE(WM_USER + 22, OnRestartComputerViews)
    ON_MESSAGE(WM_USER + 23, OnUpdateSuiteProgressMessage)
    ON_MESSAGE(WM_USER + 28, OnTrackSubMenu)
    ON_MESSAGE(WM_USER + 29, OnTrackMenu)
    ON_MESSAGE(WM_USER + 30, OnCloseMonitorViews)
    // Test script menus, functional-tester and run commands (mainframescripts.cpp).
    ON_COMMAND(ID_RUN_TEST_CASE, OnRunTestCase)
    ON_UPDATE_COMMAND_UI(ID_RUN_TEST_CASE, OnUpdateRunTestCase)
    ON_COMMAND(ID_RUN_ITERATION, OnRunIteration)
    ON_COMMAND_RANGE(ID_NEW_FT_JAVA, ID_NEW_FT_JAVA, OnNewFunctionalScript)
    ON_COMMAND_RANGE(ID_NEW_FT_NET, ID_NEW_FT_NET, OnNewFunctionalScript)
    ON_COMMAND_RANGE(ID_RECORD_FT_JAVA, ID_RECORD_FT_NET, OnRecordFunctionalScript)
    ON_UPDATE_COMMAND_UI(ID_NEW_FT_JAVA, OnUpdateNewFunctional)
    ON_UPDATE_COMMAND_UI(ID_NEW_FT_NET, OnUpdateNewFunctional)
    ON_UPDATE_COMMAND_UI(ID_RECORD_FT_JAVA, OnUpdateRecordFunctional)
    ON_UPDATE_COMMAND_UI(ID_RECORD_FT_NET, OnUpdateRecordFunctional)
    ON_UPDATE_COMMAND_UI(ID_RUN_ITERATION, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(32780, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(33000, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(32840, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(32856, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(32827, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI(32877, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI_RANGE(33003, 33006, OnUpdateRunCommands)
    ON_UPDATE_COMMAND_UI_RANGE(33009, 33010, OnUpdateRunCommands)
    ON_COMMAND(32780, OnFileRunSuite)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // Only explicit update rules disable or check items.
    m_bAutoMenuEnable = FALSE;
    m_monitorWindows.reserve(10);
    // GetToolBar and the update rules use the manager without a null check, so it has to exist
    // from construction on and not only from OnCreate.
    m_pToolBarManager = std::make_unique<CToolBarManager>(this);
    // A bar that the manager removes must leave m_controlBars as well, or the list would keep a
    // pointer to a bar that may be gone.
    m_pToolBarManager->SetBarRemovedHandler([this](CWnd* bar) { RemoveControlBar(bar); });
    auto* app = dynamic_cast<CZandorApp*>(AfxGetApp());
    // With no application object of this class the recorder counts as absent.
    FillExclusionSets(app && app->m_bRecorderAvailable);
}

// Collects the script type labels to be left out, with the same text as key and value. Without the
// recorder the GUI and VU labels go into both maps. Keys match by exact text, so the two blanks
// after VU matter.
void CMainFrame::FillExclusionSets(bool bRecorderAvailable)
{
    static const QString kGui = "GUI - (Veltran Test Datastore)";
    static const QString kVu = "VU  - (Veltran Test Datastore)";
    if (!bRecorderAvailable) {
        m_newExclusions[kGui] = kGui;
        m_newExclusions[kVu] = kVu;
        m_openExclusions[kGui] = kGui;
        m_openExclusions[kVu] = kVu;
    }
    // These labels are left out of the New list whether the recorder is there or not. With the
    // recorder available m_openExclusions therefore stays empty.
    for (const QString& label :
         {QString("Command Line"), QString("VB - (Veltran Test Datastore)"), QString("Java - (Veltran Test Datastore)")})
        m_newExclusions[label] = label;
}

// Defined here, where the classes held by unique_ptr are complete: deleting them needs their full
// definition.
CMainFrame::~CMainFrame() = default;

// Only stores the server. ApplyProject puts it to use, and OnCreate calls that once, so a server
// set after the window was created needs another call of ApplyProject.
void CMainFrame::SetProject(vex::IVexServerPtr spProject) { m_spProject = std::move(spProject); }

// Shows the project in the title and the user in the status bar, then registers for change
// notices. The registration flag doubles as the mark that this is done: after a successful
// registration later calls return at once, and after a failed one the next call tries the whole
// sequence again.
void CMainFrame::ApplyProject()
{
    if (!m_spProject || m_bNotifierRegistered)
        return;
    try {
        SetProjectTitle(m_spProject->ProjectName());
        if (auto user = m_spProject->CurrentUser())
            SetUserName(user->Name());
    } catch (const vex::_com_error&) {
        // A server without a project: the title stays the program's.
    }
    RegisterNotifier();
}

void CMainFrame::SetProjectTitle(const QString& projectName)
{
    // The text resource has a place for the project's name. The result is kept in m_strTitle
    // because an MFC frame builds its later captions from that member.
    m_strTitle = AfxFormatString1(35508, projectName);
    SetWindowText(m_strTitle);
}

// Pane 1 must exist by now; OnCreate sets up the status bar before it calls ApplyProject, which
// leads here.
void CMainFrame::SetUserName(const QString& userName) { m_wndStatusBar.SetPaneText(1, userName); }

// Gives the command identifier of an entry in one of the script menus, or 0 for an index outside
// the range. OnCmdMsg does the reverse: entry 3 of the Open menu becomes kOpenScriptFirst + 3 here
// and is turned back into index 3 there.
UINT CMainFrame::ScriptCommandId(ScriptRange range, int nIndex)
{
    if (nIndex < 0 || nIndex >= kScriptRangeSize)
        return 0;
    switch (range) {
    case ScriptRange::New:
        return kNewScriptFirst + UINT(nIndex);
    case ScriptRange::Open:
        return kOpenScriptFirst + UINT(nIndex);
    case ScriptRange::Run:
        return kRunScriptFirst + UINT(nIndex);
    }
    return 0;
}

// Chooses how the window is first shown from what SaveWindowState stored. It goes together with
// RestoreWindowRect, which leaves the rectangle alone when the maximized flag is set.
int CMainFrame::InitialShowCommand()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return SW_SHOWNORMAL;
    if (app->GetProfileInt(kWindowSection, "Maximized", 0))
        return SW_SHOWMAXIMIZED;
    // A window closed minimised comes back normal, never minimised.
    return SW_SHOWNORMAL;
}

// Builds the parts of the frame in a fixed order: panes before ApplyProject writes the user name,
// default bars before LoadState, and the heartbeat last, so that its first message finds
// everything in place. A part that cannot be created ends this with FALSE, which happens before
// the event filter and the heartbeat exist.
BOOL CMainFrame::OnCreate(CCreateContext* pContext)
{
    if (!CMDIFrameWnd::OnCreate(pContext))
        return FALSE;
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (!main)
        return FALSE;

    // Status bar: 300, 125 and the rest.
    static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, ID_STATUS_BAR) || !m_wndStatusBar.SetIndicators(indicators, 3))
        return FALSE;
    m_wndStatusBar.SetPaneInfo(0, 0, SBPS_NORMAL, 300);
    m_wndStatusBar.SetPaneInfo(1, 0, SBPS_NORMAL, 125);
    m_wndStatusBar.SetPaneInfo(2, 0, SBPS_STRETCH, 0);
    m_wndStatusBar.SetPaneText(2, QString());
    if (auto* bar = qobject_cast<QStatusBar*>(m_wndStatusBar.GetWidget())) {
        // Pane 0 is fixed in this frame: the stretch goes to pane 2.
        if (auto* pane0 = bar->findChild<QLabel*>("pane0"))
            bar->removeWidget(pane0), bar->addWidget(pane0, 0), pane0->show();
        if (auto* pane1 = bar->findChild<QLabel*>("pane1"))
            bar->removeWidget(pane1), bar->addWidget(pane1, 0), pane1->show();
        if (auto* pane2 = bar->findChild<QLabel*>("pane2")) {
            // QStatusBar::removeWidget hides the label it takes out, so each one needs show()
            // after it is added again. The second argument of addWidget is the stretch: 0 for
            // panes 0 and 1, and 1 here, so that this pane takes the remaining width.
            bar->removeWidget(pane2);
            bar->addWidget(pane2, 1);
            pane2->show();
            // The indicator lives in pane 2, at its right end.
            auto* layout = new QHBoxLayout(pane2);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addStretch(1);
            if (!m_wndIndicator.Create(AfxLoadString(694), pane2, kIndicatorId))
                return FALSE;
            layout->addWidget(m_wndIndicator.GetWidget());
            // Stays hidden until OnHeartbeatMonitor finds an active window that wants it.
            m_wndIndicator.ShowWindow(SW_HIDE);
        }
    }
    // Reached without an indicator when the status bar's widget or its pane2 label was not found
    // above; creation fails then too.
    if (!m_wndIndicator.GetWidget())
        return FALSE;

    // Workspace bar, docked left at 220 pixels.
    if (!m_wndWorkspace.Create(this, "Test Asset Workspace", ID_BAR_WORKSPACE))
        return FALSE;
    m_wndWorkspace.EnableDocking(kAllSides);
    // The workspace window is created inside the bar, so the bar has to come first. The pointer is
    // kept for RefreshWorkspaceBrowser.
    m_pWorkspace = TCWorkspaceWnd::CreateIn(m_wndWorkspace);
    if (!m_pWorkspace)
        return FALSE;
    m_wndWorkspace.DockOn(AFX_IDW_DOCKBAR_LEFT, 220);

    // Toolbars.
    CToolBarManager& tm = *m_pToolBarManager;
    // The button resources are loaded before the bars below, which name their buttons by command
    // identifier.
    tm.LoadToolBarResource(1173, 1172);
    tm.LoadToolBarResource(1175, 1174);
    tm.LoadToolBarResource(1232, 1233);
    const UINT top = AFX_IDW_DOCKBAR_TOP;
    tm.DefineDefaultToolBar(ID_BAR_STANDARD, AfxLoadString(697),
                            {35365, 57603, 32806, 57607, 35192, 0, 35319, 35360, 35359, 35358, 35341, 35352, 35320},
                            kAllSides, top, 0, TRUE);
    tm.DefineDefaultToolBar(ID_BAR_SUITE, AfxLoadString(699),
                            {35172, 32812, 35177, 32815, 35174, 32818, 32813, 32814, 32819, 35098}, kAllSides, top, 0,
                            FALSE);
    tm.DefineDefaultToolBar(ID_BAR_TOOLS, AfxLoadString(698), {32793, 32796, 35094, 35440, 35553}, kAllSides, top,
                            ID_BAR_STANDARD, TRUE);
    tm.DefineDefaultToolBar(ID_BAR_RUN, AfxLoadString(702), {32782, 32783, 32784}, kAllSides, top, ID_BAR_TOOLS,
                            FALSE);
    tm.DefineDefaultToolBar(ID_BAR_TESTLOG, AfxLoadString(714), {35319, 35360, 35359, 35358, 35341, 35352, 35320},
                            kAllSides, top, ID_BAR_RUN, FALSE);
    tm.DefineDefaultToolBar(ID_BAR_SOURCECONTROL, AfxLoadString(59397),
                            {35701, 35702, 35703, 35704, 35705, 35706, 35707, 35708}, kAllSides, top, ID_BAR_RUN,
                            FALSE);
    tm.EnableCoolLook(TRUE, 0x300);

    // The run monitor's bar: top only, hidden.
    if (!m_wndMonitorBar.Create(this, 2033, ID_BAR_MONITOR))
        return FALSE;
    m_wndMonitorBar.ShowWindow(SW_HIDE);

    // Automatic showing starts switched off; AutoShowSuiteToolbar turns it on.
    SetSuiteToolbarAuto(0);
    // The stored state comes after the default bars are defined. OnClose saves it under the same
    // key.
    tm.LoadState(kBarsKey);

    RestoreWindowRect();
    ApplyProject();

    // The main window is the filter's parent and deletes it. The lambdas hold a plain pointer to
    // this frame, so the frame must live as long as events can reach the filter.
    auto* events = new CMainFrameEvents(
        main, [this](UINT state) { OnActivate(state); },
        [this](QWidget* target, const QPoint& pos) { OnContextMenu(target, pos); });
    main->installEventFilter(events);
    m_pEventFilter = events;

    m_pHeartbeat = std::make_unique<CMainFrameThread>();
    // The heartbeat learns its frame before Start, so that its first beat already has a target.
    m_pHeartbeat->m_pFrame = this;
    m_pHeartbeat->Start();
    return TRUE;
}

// Puts the window back where it was last closed in its normal state. After a maximized or
// minimised close the stored rectangle is skipped, because SaveWindowState did not renew it then.
void CMainFrame::RestoreWindowRect()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    if (app->GetProfileInt(kWindowSection, "Maximized", 0) || app->GetProfileInt(kWindowSection, "Minimized", 0))
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a desk of 800 by 600 is assumed. With nothing stored the window
    // then runs from 10, 10 to 780, 580, which makes it 770 wide and 570 high.
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const int top = app->GetProfileInt(kWindowSection, "Top", 10);
    const int left = app->GetProfileInt(kWindowSection, "Left", 10);
    const int bottom = app->GetProfileInt(kWindowSection, "Bottom", desk.height() - 20);
    const int right = app->GetProfileInt(kWindowSection, "Right", desk.width() - 20);
    MoveWindow(QRect(left, top, right - left, bottom - top), TRUE);
}

// Stores the placement for the next start. Both flags are written at each call, so an old
// Maximized mark does not linger. The rectangle is written only for a normal window, so that a
// minimised or maximized close keeps the last normal values in the profile.
void CMainFrame::SaveWindowState()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const BOOL iconic = IsIconic();
    const BOOL zoomed = IsZoomed();
    app->WriteProfileInt(kWindowSection, "Minimized", iconic ? 1 : 0);
    app->WriteProfileInt(kWindowSection, "Maximized", zoomed ? 1 : 0);
    if (!iconic && !zoomed && GetWidget())
        WriteRect(app, GetWidget()->geometry());
}

// Asks the project to report changes under this window's handle. When there is no notifier or the
// call throws, m_bNotifierRegistered stays false and a later ApplyProject tries again.
void CMainFrame::RegisterNotifier()
{
    if (!m_spProject)
        return;
    try {
        if (auto notifier = m_spProject->ChangeNotifier()) {
            // The callback copies the handle and does not capture this, so a notice that comes
            // late does not touch the frame object. It posts the message, so the notifier is not
            // held up by the work the window does for it.
            const HWND h = m_hWnd;
            notifier->Register(vex::NoticeHandle(h), [h](vex::NoticeHandle, vex::NoticeId id) {
                ::PostMessage(h, vex::kWmAssetChanged, 0, LPARAM(id));
            });
            m_bNotifierRegistered = true;
        }
    } catch (const vex::_com_error&) {
    }
}

void CMainFrame::UnregisterNotifier()
{
    if (!m_spProject || !m_bNotifierRegistered)
        return;
    // The flag is cleared before the call, so a notifier that throws is not asked a second time.
    m_bNotifierRegistered = false;
    try {
        if (auto notifier = m_spProject->ChangeNotifier())
            notifier->Unregister(vex::NoticeHandle(m_hWnd));
    } catch (const vex::_com_error&) {
    }
}

// Closes the documents of the test log template and leaves those of other templates open. The
// FALSE says, as in MFC, that the session is not ending.
void CMainFrame::CloseTestLogs()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (CDocTemplate* t : app->GetDocTemplates())
        if (t && t->GetResourceId() == IDR_LOGTYPE)
            t->CloseAllDocuments(FALSE);
}

// Closes the program unless something stands against it. An open print preview is closed in place
// of the frame, and a running suite or a set reports flag shows its message and keeps the window
// open. Placement and toolbars are stored after these checks, so a close refused here stores
// nothing.
void CMainFrame::OnClose()
{
    if (m_nPrintPreview) {
        SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
        return;
    }
    // The log windows go first, also when the close is refused below.
    CloseTestLogs();
    if (m_nSuiteRunning) {
        AfxMessageBox(145, MB_OK);
        return;
    }
    if (m_nReportsFlag) {
        AfxMessageBox(502, MB_ICONEXCLAMATION);
        return;
    }
    // Saved while the window and its bars still exist; the base call at the end may destroy them.
    SaveWindowState();
    m_pToolBarManager->SaveState(kBarsKey);
    // Only a record this program wrote is emptied; another program's text
    // that happens to end in ",1" stays.
    CClipboardRecord::ClearIfOwnRecord();
    CMDIFrameWnd::OnClose();
}

// Lets go of what the frame holds before its window is destroyed. The notifier was registered
// under m_hWnd, so it has to be unregistered while that handle is still the same one. The pending
// monitor object is owned by the frame, and its pointer is cleared so that a second call does not
// delete it again.
BOOL CMainFrame::DestroyWindow()
{
    delete m_pPendingMonitorObject;
    m_pPendingMonitorObject = nullptr;
    m_suiteClipboard.RemoveAll();
    if (m_hWnd)
        UnregisterNotifier();
    // The heartbeat ends before the window (and this object) goes.
    if (m_pHeartbeat)
        m_pHeartbeat->Stop();
    return CMDIFrameWnd::DestroyWindow();
}

// Keeps just 0 or 1; OnClose reads it to close the preview before the frame.
void CMainFrame::OnSetPreviewMode(BOOL bPreview) { m_nPrintPreview = bPreview ? 1 : 0; }

// Settles three groups of identifiers ahead of the normal routing: commands still without a
// handler, the help commands when there is no help viewer, and the script menu ranges. When
// pHandlerInfo is set the caller, as in MFC, only asks who would handle the command, so all three
// are passed over and the base class answers.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!pHandlerInfo && nCode == CN_UPDATE_COMMAND_UI && pExtra &&
        std::find(std::begin(kAwaitingHandler), std::end(kAwaitingHandler), nID) != std::end(kAwaitingHandler) &&
        !HasCommandHandler(nID)) {
        // Ahead of the update rules: an item that would be enabled but do
        // nothing is worse than a grayed one.
        static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
        // TRUE ends the routing, so no later update rule can enable the item again.
        return TRUE;
    }
    if (!pHandlerInfo && nCode == CN_UPDATE_COMMAND_UI && pExtra &&
        (nID == ID_HELP_CONTENTS || nID == ID_HELP_FINDER_CMD) && !(AfxGetApp() && AfxGetApp()->HasHelpViewer())) {
        // Help > Contents and Index would open nothing.
        static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
        return TRUE;
    }
    if (!pHandlerInfo) {
        // Each range reaches only its own handler; an index beyond the
        // range's list is taken and ignored.
        struct Range {
            // Both bounds are inclusive. The length of names decides how many identifiers of the
            // range are live.
            UINT first, last;
            const QStringList* names;
            void (CMainFrame::*handler)(int);
        };
        const Range ranges[] = {
            {kNewScriptFirst, kNewScriptLast, &m_newSourceNames, &CMainFrame::OnNewTestScript},
            {kOpenScriptFirst, kOpenScriptLast, &m_openSourceNames, &CMainFrame::OnOpenTestScript},
            {kRunScriptFirst, kRunScriptLast, &m_runSourceNames, &CMainFrame::OnRunTestScript},
        };
        for (const Range& r : ranges) {
            if (nID < r.first || nID > r.last)
                continue;
            const int index = int(nID - r.first);
            // With four names in the list, index 3 runs its handler and index 4 does nothing. An
            // update request is taken as well but sets nothing, so the items keep the state the
            // menu gave them. After OnAssetChanged has emptied the lists, no script command runs
            // until they are filled again.
            if (nCode == CN_COMMAND && index < r.names->size())
                (this->*r.handler)(index);
            return TRUE;
        }
    }
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE) {
        // The low word of wParam holds the activation state and the high word the minimised flag,
        // so only the low word is passed on.
        OnActivate(UINT(LOWORD(wParam)));
        return 0;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Reached from the event filter and from WM_ACTIVATE. The toolbar entries are rebuilt only when
// the window comes to the front, the monitor menus on either change.
void CMainFrame::OnActivate(UINT nState)
{
    if (nState != WA_INACTIVE)
        RefreshToolbarsMenu();
    UpdateMonitorMenus();
}

void CMainFrame::ContextHelp() { QWhatsThis::enterWhatsThisMode(); }


void CMainFrame::OnHelpFinder()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelp()
{
    // The help of the window in front: 0x30000 plus the resource id of the
    // active document's window, else of this frame.
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    UINT resource = IDR_MAINFRAME;
    if (CDocument* doc = GetActiveDocument())
        if (CDocTemplate* docTemplate = doc->GetDocTemplate())
            resource = docTemplate->GetResourceId();
    // A template with resource 200 (0xC8) asks for topic 0x300C8.
    app->WinHelp(0x30000 + resource, HELP_CONTEXT);
}

void CMainFrame::OnReportBarCommand(UINT nID) { m_wndReportBar.HandleCommand(nID); }

void CMainFrame::OnUpdateReportBarCommand(CCmdUI* pCmdUI)
{
    // Without the bar's window its commands stay as the class library leaves them.
    if (m_wndReportBar.GetWidget())
        m_wndReportBar.UpdateCommand(pCmdUI);
}

LRESULT CMainFrame::OnSetReportBarLog(WPARAM wParam, LPARAM)
{
    // wParam carries a pointer to the text, so the sender has to keep that text alive until this
    // handler has run; a posted message needs a longer life than a sent one.
    m_wndReportBar.OnSetTestLog(reinterpret_cast<const char*>(wParam));
    return 0;
}

// Takes ownership of the finished progress dialog and deletes it. The number is cast straight back
// to QObject*, so the sender must have converted its pointer to QObject* before packing it; null
// is ignored.
LRESULT CMainFrame::OnReportProgressDone(WPARAM wParam, LPARAM)
{
    if (auto* dialog = reinterpret_cast<QObject*>(wParam))
        delete dialog;
    return 0;
}

void CMainFrame::ShowDatastoreError(const vex::_com_error& e) { ShowDatastoreError(e.Description()); }

// Shows a datastore error as the heading text 1415, followed by the description when there is one.
// A description of blanks alone counts as none.
void CMainFrame::ShowDatastoreError(const QString& description)
{
    // As in MFC, -1 takes away one level of the wait cursor, so that the message box does not
    // appear under an hourglass.
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    // The heading on a line of its own: run on with a blank, it read as one
    // sentence with the description ("...Error There is no Build named...").
    const QString text = description.trimmed().isEmpty() ? AfxLoadString(1415)
                                                         : AfxLoadString(1415) + QLatin1Char('\n') + description;
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

// --- Bars ---

BOOL CMainFrame::IsBarVisible(const CWnd* pBar) const
{
    // isVisibleTo asks whether the bar would show if the frame did, so the answer is also right
    // while the frame itself is still hidden. A null bar, or one without a widget, counts as not
    // visible.
    return pBar && pBar->GetWidget() && pBar->GetWidget()->isVisibleTo(GetWidget());
}

// The setting defaults to 1, with no stored entry as well as with no application object.
int CMainFrame::ShowInsertToolbarSetting()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt("SchedOpts", "Show Insert Toolbar", 1) : 1;
}

CToolBar* CMainFrame::GetToolBar(UINT nID) const { return m_pToolBarManager->GetToolBar(nID); }

// The View commands and the bars are numbered separately, and this is the table between them that
// OnUpdateBar uses. A new bar with a check mark needs a case here besides its entries in the
// message map.
UINT CMainFrame::BarIdOfCommand(UINT nCommand)
{
    switch (nCommand) {
    case ID_VIEW_STANDARD:
        return ID_BAR_STANDARD;
    case ID_VIEW_TOOLS:
        return ID_BAR_TOOLS;
    case ID_VIEW_SUITE:
        return ID_BAR_SUITE;
    case ID_VIEW_RUN:
        return ID_BAR_RUN;
    case ID_VIEW_TESTLOG:
        return ID_BAR_TESTLOG;
    case ID_VIEW_SOURCECONTROL:
        return ID_BAR_SOURCECONTROL;
    default:
        return 0;
    }
}

// Takes each occurrence of the bar out of the list; a bar that is not listed changes nothing. The
// toolbar manager calls it through the handler set in the constructor.
void CMainFrame::RemoveControlBar(CWnd* pBar)
{
    m_controlBars.erase(std::remove(m_controlBars.begin(), m_controlBars.end(), pBar), m_controlBars.end());
}

// Turns a bar's visibility round. A null bar is allowed: nothing is shown or hidden then, and just
// the arrange message goes out. The last FALSE asks, as in MFC, for the new layout at once.
void CMainFrame::ToggleBar(CWnd* pBar)
{
    if (pBar && pBar->GetWidget())
        ShowControlBar(pBar, !IsBarVisible(pBar), FALSE);
    SendMessage(WM_MDIICONARRANGE);
}

void CMainFrame::OnViewStandard() { ToggleBar(GetToolBar(ID_BAR_STANDARD)); }
void CMainFrame::OnViewTools() { ToggleBar(GetToolBar(ID_BAR_TOOLS)); }
void CMainFrame::OnViewRun() { ToggleBar(GetToolBar(ID_BAR_RUN)); }
void CMainFrame::OnViewTestLog() { ToggleBar(GetToolBar(ID_BAR_TESTLOG)); }
void CMainFrame::OnViewSourceControl() { ToggleBar(GetToolBar(ID_BAR_SOURCECONTROL)); }
void CMainFrame::OnAddLogToSourceControl() { CLogSourceControl::OnAddLogToSourceControl(this); }

void CMainFrame::OnViewSuite()
{
    // The user's choice ends the automatic showing.
    SetSuiteToolbarAuto(0);
    ToggleBar(GetToolBar(ID_BAR_SUITE));
}

// The map sends a whole range of identifiers here, so there may be no user bar behind one. Nothing
// is toggled then, but the arrange message that ToggleBar would have sent still goes out.
void CMainFrame::OnViewUserToolbar(UINT nID)
{
    CToolBar* bar = GetToolBar(nID);
    if (bar && m_pToolBarManager->IsUserToolBar(bar))
        ToggleBar(bar);
    else
        SendMessage(WM_MDIICONARRANGE);
}

void CMainFrame::OnUpdateBar(CCmdUI* pCmdUI)
{
    // A command without a bar comes out unchecked, since IsBarVisible answers no for null.
    CToolBar* bar = GetToolBar(BarIdOfCommand(pCmdUI->m_nID));
    pCmdUI->SetCheck(IsBarVisible(bar) ? 1 : 0);
}

void CMainFrame::OnUpdateUserToolbar(CCmdUI* pCmdUI)
{
    CToolBar* bar = GetToolBar(pCmdUI->m_nID);
    // Unlike OnUpdateBar, an identifier without a user bar behind it is left as it is and not
    // unchecked.
    if (bar && m_pToolBarManager->IsUserToolBar(bar) && bar->GetWidget())
        pCmdUI->SetCheck(IsBarVisible(bar) ? 1 : 0);
}

namespace {
// Runs the asset manager for one asset type with the frame as its parent. Without a server the
// command quietly does nothing. A datastore error that comes out of the manager ends here as a
// message and does not travel on into the command routing.
void RunAssetManager(CMainFrame& frame, const QString& type)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    try {
        CVexAssetManager manager(type);
        manager.SetParent(frame.GetWidget());
        manager.Run(app->m_spServer);
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}
} // namespace

void CMainFrame::OnManageBuilds() { RunAssetManager(*this, QStringLiteral("Build")); }
void CMainFrame::OnManageLogEventPropertyTypes() { RunAssetManager(*this, QStringLiteral("LogEventPropertyType")); }

void CMainFrame::OnViewWorkspace()
{
    // Unlike ToggleBar, this asks for a delayed layout with TRUE and sends no arrange message.
    if (m_wndWorkspace.GetWidget())
        ShowControlBar(&m_wndWorkspace, !IsBarVisible(&m_wndWorkspace), TRUE);
}

void CMainFrame::OnUpdateViewWorkspace(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsBarVisible(&m_wndWorkspace) ? 1 : 0);
}

void CMainFrame::OnRefreshWorkspace()
{
    // The bar has one tab in this edition; what it shows is refreshed.
    RefreshWorkspaceBrowser(0);
}

// The position is ignored: whatever is passed, the browser now active is refreshed.
void CMainFrame::RefreshWorkspaceBrowser(int /*nPosition*/)
{
    if (m_pWorkspace)
        m_pWorkspace->RefreshActiveBrowser();
}

void CMainFrame::OnOpenTestLog() { CTestLogOpener::OnOpenTestLog(this); }

LRESULT CMainFrame::OnAssetChanged(WPARAM, LPARAM lParam)
{
    // The script sources are fetched again at the next menu rebuild after a
    // change of a source, or after a script type was deleted.
    const auto notice = CAssetNotices::Read(m_spProject, lParam);
    if (notice && (notice->type == "TestScriptSource" || (notice->type == "TestScriptType" && notice->kind == 2))) {
        // The sources and the three name lists are dropped together, because a name's index in its
        // list is also its command index. With the lists empty OnCmdMsg runs none of the script
        // commands, so an entry of an old menu cannot start the wrong source.
        m_spScriptSources.reset();
        m_newSourceNames.clear();
        m_openSourceNames.clear();
        m_runSourceNames.clear();
    }
    return 0;
}

void CMainFrame::OnUpdateRefreshWorkspace(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsBarVisible(&m_wndWorkspace));
}

// Save All is enabled when the menu now shown contains it. A toolbar button with the same
// identifier thus follows the menu of the window in front, and with no menu shown the command is
// gray.
void CMainFrame::OnUpdateSaveAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pMenuShown && m_pMenuShown->FindAction(ID_FILE_SAVE_ALL) != nullptr);
}

void CMainFrame::OnUpdateSave(CCmdUI* pCmdUI)
{
    // The same rule as for Save All.
    if (!m_pMenuShown || !m_pMenuShown->FindAction(ID_FILE_SAVE))
        pCmdUI->Enable(FALSE);
    else
        pCmdUI->Enable(TRUE);
}

// Grays the edit commands and the manual tester at frame level. In MFC routing the active child
// window is asked before the frame, so a window with its own rule for one of these commands keeps
// it.
void CMainFrame::OnUpdateAlwaysDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }


// Shared by the report commands in the map: a right of 0, or no application object of this class,
// disables them.
void CMainFrame::OnUpdateCompareReport(CCmdUI* pCmdUI)
{
    auto* app = dynamic_cast<CZandorApp*>(AfxGetApp());
    pCmdUI->Enable(app && app->GetLoadTestCompareRight() != 0);
}

// Rebuilds the user toolbar entries in the toolbar submenu of the View menu, when the frame is
// activated and after Customize. If the menu now shown has no such submenu, nothing changes.
void CMainFrame::RefreshToolbarsMenu()
{
    if (!m_pMenuShown || !m_pMenuShown->GetQMenu())
        return;
    const QString viewTitle = AfxLoadString(708);
    QMenu* popup = nullptr;
    for (QAction* top : m_pMenuShown->GetQMenu()->actions()) {
        // The title is compared exactly, so text resource 708 must equal the menu's own title,
        // with any mnemonic mark included.
        if (!top->menu() || top->text() != viewTitle)
            continue;
        for (QAction* item : top->menu()->actions()) {
            QMenu* sub = item->menu();
            // The submenu has no identifier of its own and is known by its first command, 32775
            // (ID_VIEW_STANDARD). That item therefore has to stay first in it.
            if (sub && !sub->actions().isEmpty() && CMenu::CommandIdOf(sub->actions().first()) == 32775) {
                popup = sub;
                break;
            }
        }
    }
    if (!popup)
        return;
    // The fixed items are those before the first separator or user toolbar
    // entry; everything after them is rebuilt, so nothing is listed twice.
    const QList<QAction*> items = popup->actions();
    // With three fixed items, a separator and two user bars, keep stops at 3, and the loop below
    // removes the items 5, 4 and 3.
    int keep = 0;
    while (keep < items.size() && !items[keep]->isSeparator() &&
           !CToolBarManager::IsUserToolBarId(CMenu::CommandIdOf(items[keep])))
        ++keep;
    for (int i = int(items.size()) - 1; i >= keep; --i) {
        // removeAction only takes the action off the menu, so it is deleted as well. The loop runs
        // over a copy of the list, which keeps the indexes valid.
        popup->removeAction(items[i]);
        delete items[i];
    }
    // The separator comes with the first user bar, so that a menu without user bars ends with its
    // fixed items.
    bool first = true;
    for (CToolBar* bar : m_pToolBarManager->GetUserToolBars()) {
        if (first)
            popup->addSeparator();
        first = false;
        // The bar's control identifier serves as the command, which brings a click on the entry to
        // OnViewUserToolbar.
        popup->addAction(CMenu::MakeItem(popup, UINT(bar->GetDlgCtrlID()), bar->GetWindowText(), MF_STRING));
    }
}

// Fills the menu that a right click on the toolbar area opens. Its entries carry the same command
// identifiers as the View menu, so the same handlers serve both. The check marks are set here,
// from what is visible at this moment.
void CMainFrame::BuildBarContextMenu(CMenu& menu) const
{
    menu.CreatePopupMenu();
    auto visible = [this](UINT id) { return IsBarVisible(GetToolBar(id)); };
    menu.AppendMenu(MF_STRING | (visible(ID_BAR_STANDARD) ? MF_CHECKED : 0), ID_VIEW_STANDARD, AfxLoadString(697));
    menu.AppendMenu(MF_STRING | (visible(ID_BAR_TOOLS) ? MF_CHECKED : 0), ID_VIEW_TOOLS, AfxLoadString(698));
    bool first = true;
    for (CToolBar* bar : m_pToolBarManager->GetUserToolBars()) {
        if (first)
            menu.AppendMenu(MF_SEPARATOR);
        first = false;
        const UINT id = UINT(bar->GetDlgCtrlID());
        menu.AppendMenu(MF_STRING | (visible(id) ? MF_CHECKED : 0), id, bar->GetWindowText());
    }
    menu.SetOwner(m_hWnd);
}

// Opens the bar menu when the click fell on a toolbar or on the bare area beside one, and ignores
// clicks elsewhere. The event filter supplies the child widget under the pointer, or null.
void CMainFrame::OnContextMenu(QWidget* pTarget, const QPoint& globalPos)
{
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (!main)
        return;
    // A dock bar: a toolbar, or the bare toolbar area around them.
    bool onDockBar = false;
    // The click may have hit a button within a toolbar, so the parents are searched up to the main
    // window.
    for (QWidget* w = pTarget; w && w != main; w = w->parentWidget())
        if (qobject_cast<QToolBar*>(w))
            onDockBar = true;
    if (!pTarget) {
        const QPoint local = main->mapFromGlobal(globalPos);
        const QWidget* central = main->centralWidget();
        const bool inMenu = main->menuWidget() && main->menuWidget()->geometry().contains(local);
        const bool inStatus = main->statusBar() && main->statusBar()->geometry().contains(local);
        // What lies outside the menu bar, the status bar and the central widget is taken for
        // toolbar area. Without a central widget this cannot be told, and no menu opens.
        onDockBar = !inMenu && !inStatus && central && !central->geometry().contains(local);
    }
    if (!onDockBar)
        return;
    CMenu menu;
    BuildBarContextMenu(menu);
    CMenu::HookPopup(menu.GetQMenu());
    // exec returns only when the menu has closed, so the local menu object lives long enough.
    menu.GetQMenu()->exec(globalPos);
}

void CMainFrame::OnCustomize()
{
    CDlgCustomize sheet(m_pToolBarManager.get(), GetWidget());
    sheet.exec();
    // The user toolbars may have changed in the sheet, so their menu entries are rebuilt without
    // waiting for the next activation.
    RefreshToolbarsMenu();
}

// --- Suite toolbar and status indicator ---

BOOL CMainFrame::IsSuiteDocOpen() const
{
    if (!m_pSuiteTemplate)
        return FALSE;
    const auto& docs = m_pSuiteTemplate->GetDocuments();
    if (docs.empty())
        return FALSE;
    if (docs.size() > 1)
        return TRUE;
    // One document with one view counts as not open. AutoShowSuiteToolbar therefore still goes
    // ahead when that view is the first one, and stops at a second view or a second document.
    return docs.front()->GetViews().size() >= 2;
}

// Shows the suite toolbar for the first suite view if the setting allows it, and marks that the
// program did so. ShowSuiteToolbar and HideSuiteToolbar act only under that mark. A bar that was
// already visible gets the mark 0 and is left alone by both.
void CMainFrame::AutoShowSuiteToolbar()
{
    if (GetSuiteToolbarAuto() || IsSuiteDocOpen())
        return;
    const int show = ShowInsertToolbarSetting();
    CToolBar* bar = GetToolBar(ID_BAR_SUITE);
    if (bar && bar->GetWidget() && !IsBarVisible(bar)) {
        if (show)
            ShowControlBar(bar, TRUE, FALSE);
        // The mark takes the value of the setting: with 0 the bar stays hidden and no automatic
        // showing begins.
        SetSuiteToolbarAuto(show);
        if (show && m_pMenuShown)
            m_pMenuShown->CheckMenuItem(ID_VIEW_SUITE, MF_CHECKED);
    } else {
        SetSuiteToolbarAuto(0);
    }
}

// Brings the bar back when a suite window is in front. The toolbar heartbeat calls it again and
// again, so it returns early when the bar is already visible. It also returns when automatic
// showing is off, which is the case once the user has toggled the bar in OnViewSuite.
void CMainFrame::ShowSuiteToolbar()
{
    const int show = ShowInsertToolbarSetting();
    CToolBar* bar = GetToolBar(ID_BAR_SUITE);
    if (!bar || !bar->GetWidget() || IsBarVisible(bar) || !GetSuiteToolbarAuto())
        return;
    ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
    if (show) {
        if (!m_pMenuShown)
            return;
        m_pMenuShown->CheckMenuItem(ID_VIEW_SUITE, MF_CHECKED);
    }
    SendMessage(WM_MDIICONARRANGE);
}

// Hides the bar while no suite window is in front, provided that it was shown automatically. The
// mark stays set, so that ShowSuiteToolbar can bring the bar back later.
void CMainFrame::HideSuiteToolbar()
{
    CToolBar* bar = GetToolBar(ID_BAR_SUITE);
    if (!m_pMenuShown || !IsBarVisible(bar) || !GetSuiteToolbarAuto())
        return;
    ShowControlBar(bar, FALSE, FALSE);
    m_pMenuShown->CheckMenuItem(ID_VIEW_SUITE, MF_UNCHECKED);
    SendMessage(WM_MDIICONARRANGE);
}

// Ends the automatic showing when pView is the last view of the last suite document, or when no
// suite document is left at all.
void CMainFrame::OnSuiteDocClosing(CView* pView)
{
    bool last = !m_pSuiteTemplate || m_pSuiteTemplate->GetDocuments().empty();
    if (!last && m_pSuiteTemplate->GetDocuments().size() == 1) {
        const auto& views = m_pSuiteTemplate->GetDocuments().front()->GetViews();
        // The closing view is still in the list at this point, so a single entry equal to pView
        // means that none remains after it.
        last = views.size() == 1 && views.front() == pView;
    }
    if (last) {
        // Hiding comes first: HideSuiteToolbar does nothing once the mark is 0, and the bar would
        // stay on the screen.
        HideSuiteToolbar();
        SetSuiteToolbarAuto(0);
    }
}

// Lets the suite toolbar follow the active child window. A suite view that is not minimised brings
// it up, another view or a minimised window hides it. With no active child or no view in it the
// bar stays as it is.
LRESULT CMainFrame::OnHeartbeatToolbar(WPARAM, LPARAM)
{
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (!child || !view)
        return 0;
    if (dynamic_cast<CSuiteViewTag*>(view) && !child->IsIconic())
        ShowSuiteToolbar();
    else
        HideSuiteToolbar();
    return 0;
}

// Shows the indicator in the status bar while the active child window wants it, and hides it
// otherwise. With no active child the cast gives null, which counts as not wanting it.
LRESULT CMainFrame::OnHeartbeatMonitor(WPARAM, LPARAM)
{
    CMDIChildWnd* child = MDIGetActive();
    auto* tag = dynamic_cast<CMonitorIndicatorTag*>(child);
    QWidget* indicator = m_wndIndicator.GetWidget();
    if (tag && tag->m_nWantsIndicator) {
        if (indicator) {
            // The monitor's notice: the test script window shows a script
            // saved after the run's suite was.
            static const QString notice = QStringLiteral("This file may have been modified since it was compiled.");
            // This runs at each beat, so the text is set only when it differs, which spares
            // needless repainting.
            if (m_wndIndicator.GetWindowText() != notice)
                m_wndIndicator.SetWindowText(notice);
            m_wndIndicator.ShowWindow(SW_SHOWNORMAL);
            m_wndIndicator.SetOn(TRUE);
        }
    } else if (indicator && !indicator->isHidden()) {
        // isHidden speaks of the indicator's own state, not of the frame's, so it is put away here
        // even while the frame is not on the screen. Once it is hidden, further beats skip this.
        m_wndIndicator.ShowWindow(SW_HIDE);
        m_wndIndicator.SetOn(FALSE);
    }
    return 0;
}
