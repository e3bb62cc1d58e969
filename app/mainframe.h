// The program's one main window: the MDI frame with menu 1217, its
// accelerators, the status bar (pane 1 the current user, pane 2 texts of
// the active window and the status indicator), the docked "Test Asset
// Workspace" bar, six named toolbars and the user's own toolbars, the hidden
// run-monitor bar, and the flags and shared objects that other subsystems
// read: the suite clipboard, the run suite tree, the suite running,
// launching and reports flags.
//
//   auto* frame = new CMainFrame;
//   frame->SetProject(server);           // title, user pane, change notices
//   if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME)) ... // frame deleted itself
//   app.m_pMainWnd = frame;
//   frame->ShowWindow(CMainFrame::InitialShowCommand());
#pragma once

#include "app/monitorgeneralbar.h"
#include "app/reportbar.h"
#include "ltanalysis/anareportoptions.h"
#include "app/statusindicator.h"
#include "app/suiteclipboard.h"
#include "launch/kestrinexecutionengine.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dockcontrolbar.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/statusbar.h"
#include "platform/win/windowplacement.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TCWorkspaceWnd;

class CMainFrameThread;
class CMonitorTree;
struct CSuiteProgressNode;
class CToolBar;
class CToolBarManager;
class CDocTemplate;
namespace vex {
class _com_error;
}
class QObject;

class CMainFrame : public CMDIFrameWnd {
public:
    static constexpr UINT IDR_MAINFRAME = 1217;
    static constexpr UINT IDR_LOGTYPE = 1218;

    // Control-bar ids.
    static constexpr UINT ID_STATUS_BAR = 59393;
    static constexpr UINT ID_BAR_STANDARD = 59392;
    static constexpr UINT ID_BAR_SUITE = 59397;
    static constexpr UINT ID_BAR_TOOLS = 59398;
    static constexpr UINT ID_BAR_RUN = 59399;
    static constexpr UINT ID_BAR_TESTLOG = 59401;
    static constexpr UINT ID_BAR_SOURCECONTROL = 59402;
    static constexpr UINT ID_BAR_WORKSPACE = 49999;
    static constexpr UINT ID_BAR_MONITOR = 3842;
    static constexpr UINT ID_BAR_REPORT = 3843;

    // Dynamic test script command ranges (64 ids each; 2112 and 2177 are
    // gaps that reach no handler).
    enum class ScriptRange { New, Open, Run };
    static constexpr UINT kNewScriptFirst = 2048, kNewScriptLast = 2111;
    static constexpr UINT kOpenScriptFirst = 2113, kOpenScriptLast = 2176;
    static constexpr UINT kRunScriptFirst = 2178, kRunScriptLast = 2241;
    static constexpr int kScriptRangeSize = 64;
    // The command id of entry nIndex of a range; 0 when the entry does not
    // fit in the range (a list longer than 64 gets no id for the rest, so it
    // never spills into the next range).
    static UINT ScriptCommandId(ScriptRange range, int nIndex);

    // Messages.
    static constexpr UINT WM_REPORT_PROGRESS_DONE = 0x465;
    static constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
    static constexpr UINT WA_INACTIVE = 0;

    // Registry section and key of the window state and the bar layout.
    static constexpr const char* kWindowSection = "MainWindow";
    static constexpr const char* kBarsKey = "PU-Toolbars";

    CMainFrame();
    ~CMainFrame() override;

    // The labels of test script sources that New and Open never offer; the
    // GUI and VU sources join them when the GUI recorder is missing.
    void FillExclusionSets(bool bRecorderAvailable);

    // The project shown (before LoadFrame: OnCreate sets the title and the
    // user pane and registers with the change notifier).
    void SetProject(vex::IVexServerPtr spProject);
    // The project's title, the user's pane and its change notices: done by
    // creation for a project set before it, called for one set after.
    void ApplyProject();
    const vex::IVexServerPtr& GetProject() const { return m_spProject; }
    // "<project name> - Veltran Casewright (Perusa Edition)".
    void SetProjectTitle(const QString& projectName);
    void SetUserName(const QString& userName);

    // The show command the window starts with: maximised when it was closed
    // maximised, else normal.
    static int InitialShowCommand();

    BOOL DestroyWindow() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnSetPreviewMode(BOOL bPreview);

    // Operations other windows call.
    void ContextHelp();
    void UpdateMonitorMenus();
    void AutoShowSuiteToolbar();
    void ShowSuiteToolbar();
    void HideSuiteToolbar();
    void OnSuiteDocClosing(CView* pView);
    BOOL IsSuiteDocOpen() const;
    // The datastore error box of the frame's commands: string 1415 and, on
    // the next line, the error's description, with the information icon.
    static void ShowDatastoreError(const vex::_com_error& e);
    static void ShowDatastoreError(const QString& description);

    // --- Test script menus and the run commands (the full client's File menu) ---
    static constexpr UINT ID_RUN_TEST_CASE = 35189, ID_RUN_ITERATION = 35552;
    static constexpr UINT ID_NEW_FT_JAVA = 35718, ID_NEW_FT_NET = 35725;
    static constexpr UINT ID_RECORD_FT_JAVA = 35738, ID_RECORD_FT_NET = 35739;
    // Rebuilds the New (2048), Open (2113) or Run (2178) Test Script submenu
    // of the File menu from the project's script sources.
    void RefreshScriptTypeMenus(UINT nBase);
    void OnNewScriptOfType(int nIndex);
    void OnOpenScriptOfType(int nIndex);
    void OnRunScriptOfType(int nIndex);
    // What the test script window runs: refused while a launch is in
    // progress or without the log right.
    void RunTestScript(const vex::IVexAssetPtr& spSource, const QString& strScript, const QString& strSecond);
    void OnRunTestCase();
    void OnRunIteration();
    // The mnemonic after c: '1' to '9', 'A' to 'Z', then '1' again.
    static QChar NextScriptMnemonic(QChar c);
    // A menu item's text by position (MF_BYPOSITION) or id; "" without text.
    static QString GetMenuItemText(CMenu* pMenu, UINT nItem, UINT nFlags);
    // Adds the items of the first popup of a menu resource to the File
    // menu, before its closing separator and Exit (the full client's items).
    void MergeFileMenu(UINT nMenuResource);
    // The run entry: what a run dialog answered (tests replace it).
    struct RunRequest {
        QStringList caseNames, sourceNames, secondNames;
        vex::IVexAssetPtr script;
        QString build, logFolder, log;
        QStringList computers, computerLists;
        QStringList scriptNames; // parallel to sourceNames
        // What the test cases come from (the Run Test Cases dialog's root:
        // type, key and name, or every test plan with an iteration).
        QString rootType, rootKey, rootName, iterationKey;
        bool allTestPlans = false;
        // The run dialog's answer: the objects behind build, logFolder and
        // log (the log made fresh for this run), the keys of the test cases
        // run, the run options. computers and computerLists hold keys.
        vex::IVexAssetPtr buildAsset, logFolderAsset, logAsset;
        QStringList caseKeys;
        bool ignoreConfigurations = false;
        int codeCoverage = 2;
    };
    using RunEntry = std::function<void(const RunRequest&)>;
    static RunEntry SetRunEntry(RunEntry entry);
    // The run dialog: fills the request's build, log and machines; false
    // when cancelled (tests replace it).
    using RunDialog = std::function<bool(const QString& caption, const QString& what, RunRequest& request)>;
    static RunDialog SetRunDialog(RunDialog dialog);
    // Run Test Cases for Iteration after the iteration is chosen: the run
    // dialog, then the run entry. False when the dialog was cancelled; then
    // nothing runs. The frame's command and the test plans browser's both
    // come here.
    bool RunIteration(const QString& iteration, RunRequest& request);

    // View > Toolbars: the user toolbars listed after the fixed items.
    void RefreshToolbarsMenu();
    // The dock-bar context menu (Standard, Tools, then the user toolbars).
    void BuildBarContextMenu(CMenu& menu) const;
    // Runs the Customize sheet modally.
    void OnCustomize();
    // Tools > Manage > Builds, Log Event Property Types: the asset manager
    // of the type, with its own caption, over this window.
    void OnManageBuilds();
    void OnManageLogEventPropertyTypes();
    // Tools > Options (32798): the options sheet; after OK the suite display
    // settings go to the open suite windows and the "Suite" toolbar.
    void OnToolsOptions();
    void ApplySuiteDisplayOptions(int bShowNumericValues);

    // Tools > defect tracker: starts the defect tracker logged on to the
    // project's defect database (StartDefectTracker); answers 0 started,
    // 13224 the datastore's error 13224, any other value another failure.
    // Tests replace it.
    static std::function<long(const vex::IVexServerPtr&)>& DefectTrackerStarter();
    // The page of the manual that new-features help (35077) opens.
    static QString NewFeaturesPage();

    // --- Saved placements of the run monitor's windows (mainframeplacements.cpp) ---
    // Profile section "Monitor" of the application key: one value per view
    // key, the 44-byte placement record. Saving happens whatever the view
    // mask says (an empty key or a record whose length is not 44 stores
    // nothing); loading only while the mask has ViewSavedPlacements
    // (0x10000000), and answers null without a value of exactly 44 bytes
    // whose length field is 44.
    void SaveMonitorWindowPlacement(const QString& viewKey, const WINDOWPLACEMENT* pPlacement);
    std::unique_ptr<WINDOWPLACEMENT> LoadMonitorWindowPlacement(const QString& viewKey);
    static constexpr const char* kMonitorPlacementSection = "Monitor";
    // The value name a view key is stored under: any key text maps to its
    // own name, which never names another value of the section.
    static QString MonitorPlacementValueName(const QString& viewKey);

    CToolBarManager* GetToolBarManager() const { return m_pToolBarManager.get(); }
    CToolBar* GetToolBar(UINT nID) const;
    CDockControlBar& GetWorkspaceBar() { return m_wndWorkspace; }
    TCWorkspaceWnd* GetWorkspace() const { return m_pWorkspace; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CStatusIndicator& GetStatusIndicator() { return m_wndIndicator; }
    CMainFrameThread* GetHeartbeatThread() const { return m_pHeartbeat.get(); }

    int GetSuiteToolbarAuto() const { return m_nSuiteToolbarAuto.load(std::memory_order_relaxed); }
    void SetSuiteToolbarAuto(int n) { m_nSuiteToolbarAuto.store(n, std::memory_order_relaxed); }

    // --- Members other subsystems read and write ---
    CMonitorGeneralBar m_wndMonitorBar;
    CReportBar m_wndReportBar;
    CAnaReportOptions m_reportOptions;
    CDocument* m_pSuiteCheckDoc = nullptr;
    CWnd* m_pSuiteCheckWnd = nullptr;
    CSuiteClipboard m_suiteClipboard;
    CMonitorTree* m_pRunSuiteTree = nullptr;
    int m_nReportsFlag = 0;
    // "Automatically Open Test Log" of the run options, held by the report
    // options: 1 always, 2 on error, 3 never (kAutoOpenNever).
    static constexpr int kAutoOpenNever = 3;
    int GetLogViewerState() const { return m_reportOptions.m_nPerusaState; }
    CKestrinExecutionEngine m_executionEngine;
    // Deleted with the window (run monitor).
    CObject* m_pPendingMonitorObject = nullptr;
    std::vector<HWND> m_monitorWindows;
    int m_nRunToolbarMemory = 0;
    int m_nReportBarMemory = 0;
    int m_nSuiteRunning = 0;
    int m_nLaunching = 0;
    int m_nMonitorState = 0;
    int m_nMonitorCommandWords[3] = {0, 0, 0};
    QStringList m_newSourceNames, m_openSourceNames, m_runSourceNames;
    vex::IVexAssetCollectionPtr m_spScriptSources;
    // The manage-interfaces entry point (called with 0 and the frame); null
    // while there is none, which keeps Tools > Manage > Interfaces gray.
    using ManageInterfacesFn = int (*)(int, CWnd*);
    ManageInterfacesFn m_pfnManageInterfaces = nullptr;
    int m_nReportTool = 0;
    QString m_strReportToolText;
    int m_nPrintPreview = 0;
    std::map<QString, QString> m_newExclusions, m_openExclusions, m_newPlainSources;
    // The suite document template (none is registered in this edition).
    CDocTemplate* m_pSuiteTemplate = nullptr;

    // --- Run monitor (mainframemonitor.cpp) ---
    // The monitor keeps its state in the members above: the monitor state
    // word is the monitoring flag (never set in this edition), the three
    // command words are run control busy, stop requested and the number of
    // monitor windows still to initialise before the tile, the monitor
    // window list holds the windows that found no saved placement, the run
    // toolbar and report bar memories what the opening step found, and the
    // pending monitor object is the last popup menu tracked for a monitor
    // window.
    static constexpr UINT IDR_MONITOR_MENU = 2047;
    static constexpr UINT IDR_ZOOM_MENU = 2052;
    enum MonitorCommandWord { RunControlBusy, StopRequested, WindowsToTile };
    BOOL IsMonitoring() const { return m_nMonitorState != 0; }
    // Sets or clears the monitoring flag (and the suite running flag with
    // it), then adds or removes the monitor menus.
    void SetMonitoring(BOOL bMonitoring);
    BOOL IsRunControlBusy() const { return m_nMonitorCommandWords[RunControlBusy] != 0; }
    void SetRunControlBusy(BOOL b) { m_nMonitorCommandWords[RunControlBusy] = b ? 1 : 0; }
    BOOL IsStopRequested() const { return m_nMonitorCommandWords[StopRequested] != 0; }
    void SetStopRequested(BOOL b) { m_nMonitorCommandWords[StopRequested] = b ? 1 : 0; }
    int GetWindowsToTile() const { return m_nMonitorCommandWords[WindowsToTile]; }
    // The "&Monitor" popup before "&Tools" and R&eset and "&Zoom" in
    // "&View", once; removing undoes it (and changes nothing on a menu bar
    // that never had them).
    void AddMonitorMenus();
    void RemoveMonitorMenus();
    // A monitor window that found no saved placement (added once); the
    // opening step's windows on this list are tiled when all have
    // initialised.
    void AddUnplacedMonitorWindow(CWnd* pFrame);
    const std::vector<HWND>& GetUnplacedMonitorWindows() const { return m_monitorWindows; }
    // A monitor window counted by the opening step went before it
    // initialised: the countdown stops waiting for it.
    void OnMonitorWindowGone(CWnd* pFrame);
    // Bit 0 of the monitor frame word: the testers windows belong to a
    // computer view (nothing sets it yet).
    BOOL IsComputerView() const { return (m_nMonitorFrameWord & 0x1) != 0; }
    quint32 m_nMonitorFrameWord = 0;
    // The monitor bar's visibility (View > Progress Bar, 35444).
    void ToggleProgressBar();
    // The run-progress panel's mode (1 at the opening step, 2 on WM_USER+22)
    // as last passed; the panel itself follows it once it exists.
    int GetRunProgressPanelMode() const { return m_nRunProgressPanelMode; }
    // The menu last tracked for a monitor window (WM_USER+28, +29), owned
    // until the next one.
    std::unique_ptr<CMenu> m_pTrackedMenu;
    // The progress entries of the running suite's tree (none yet).
    CSuiteProgressNode* m_pRunSuiteProgress = nullptr;
    // Every monitor view gets its refresh (WM_USER+19, posted): at each
    // monitor tick, and once more at a run's end.
    void RefreshMonitorViews();
    // The name of the suite the monitored run plays (the bar's title).
    QString m_strRunningSuiteName;

protected:
    // The monitor menus follow the menu shown.
    void OnUpdateFrameMenu(CMDIChildWnd* pActive) override;
    // Messages of the monitor.
    LRESULT OnTileMonitorViews(WPARAM wParam, LPARAM);
    LRESULT OnOpenMonitorViews(WPARAM, LPARAM);
    LRESULT OnRestartComputerViews(WPARAM, LPARAM);
    LRESULT OnUpdateSuiteProgressMessage(WPARAM, LPARAM);
    LRESULT OnTrackSubMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnTrackMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseMonitorViews(WPARAM, LPARAM);
    // Monitor menu commands and their rules.
    void OnMonitorUser(UINT nID);
    void OnMonitorHistogram(UINT nID);
    void OnMonitorGroups(UINT nID);
    void OnMonitorComputers();
    void OnMonitorSyncPoints();
    void OnMonitorSharedVariables();
    void OnMonitorTestScript();
    void OnMonitorSuiteOverall();
    void OnMonitorSuiteUsers();
    void OnMonitorTransactors();
    void OnMonitorUpdate();
    void OnMonitorRunControl(UINT) {}
    void OnToggleProgressBar() { ToggleProgressBar(); }
    void OnUpdateMonitorActive(CCmdUI* pCmdUI);
    void OnUpdateMonitorSyncPoints(CCmdUI* pCmdUI);
    void OnUpdateMonitorSharedVariables(CCmdUI* pCmdUI);
    void OnUpdateMonitorTransactors(CCmdUI* pCmdUI);
    void OnUpdateMonitorTestScript(CCmdUI* pCmdUI);
    void OnUpdateMonitorSuspend(CCmdUI* pCmdUI);
    void OnUpdateMonitorResume(CCmdUI* pCmdUI);
    void OnUpdateMonitorStop(CCmdUI* pCmdUI);
    void OnUpdateMonitorStopRequested(CCmdUI* pCmdUI);
    void OnUpdateMonitorBreakOut(CCmdUI* pCmdUI);
    void OnUpdateMonitorUpdate(CCmdUI* pCmdUI);
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateProgressBar(CCmdUI* pCmdUI);

private:
    BOOL IsMonitorActive() const { return IsMonitoring() && GetWindowsToTile() == 0; }
    void TrackMonitorMenu(QMenu* pPopup, CMenu* pOwned, LPARAM lParam);
    void ArrangeMonitorIcons();
    void FinishMonitorCountdown();
    // The opening step's windows not yet initialised (by their frames).
    std::vector<HWND> m_countedMonitorWindows;
    // Holds the watches on the counted windows: they end with this object
    // (the frame's widget may outlive it for a moment).
    std::unique_ptr<QObject> m_pCountedWatch;
    int m_nRunProgressPanelMode = 0;
    void CountMonitorWindow(CFrameWnd* pFrame);
    HWND CountedFrameOf(HWND hWnd) const;
    void RefreshMonitorBar();
    void SetMonitorAccelerator(bool bOn);

public:

protected:
    BOOL OnCreate(CCreateContext* pContext) override;
    void OnClose() override;
    virtual void OnActivate(UINT nState);
    virtual void OnContextMenu(QWidget* pTarget, const QPoint& globalPos);

    // Dynamic script entries (filled by the test script menus).
    virtual void OnNewTestScript(int nIndex) { OnNewScriptOfType(nIndex); }
    virtual void OnOpenTestScript(int nIndex) { OnOpenScriptOfType(nIndex); }
    virtual void OnRunTestScript(int nIndex) { OnRunScriptOfType(nIndex); }
    void OnUpdateRunTestCase(CCmdUI* pCmdUI);
    void OnNewFunctionalScript(UINT nID);
    void OnRecordFunctionalScript(UINT nID);
    void OnUpdateRecordFunctional(CCmdUI* pCmdUI);
    void OnUpdateNewFunctional(CCmdUI* pCmdUI);
    void OnUpdateRunCommands(CCmdUI* pCmdUI);
    void RunThroughTemporarySuite(RunRequest& request);
    bool LaunchInProgress() const;
    // Refresh of the workspace browser at a tab position.
    virtual void RefreshWorkspaceBrowser(int nPosition);

    // Heartbeat answers.
    LRESULT OnHeartbeatToolbar(WPARAM, LPARAM);
    LRESULT OnHeartbeatMonitor(WPARAM, LPARAM);
    LRESULT OnReportProgressDone(WPARAM wParam, LPARAM);
    LRESULT OnAssetChanged(WPARAM, LPARAM);
    void OnOpenTestLog();
    LRESULT OnIgnoredMessage(WPARAM, LPARAM) { return 0; }

    // Bar commands.
    void ToggleBar(CWnd* pBar);
    void OnViewStandard();
    void OnViewTools();
    void OnViewSuite();
    void OnViewRun();
    void OnViewTestLog();
    void OnViewSourceControl();
    // File > Add Test Log to Source Control of the active log window.
    void OnAddLogToSourceControl();
    void OnViewUserToolbar(UINT nID);
    void OnViewWorkspace();
    void OnUpdateBar(CCmdUI* pCmdUI);
    void OnUpdateUserToolbar(CCmdUI* pCmdUI);
    void OnUpdateViewWorkspace(CCmdUI* pCmdUI);
    void OnRefreshWorkspace();

    // Update rules.
    void OnUpdateSaveAll(CCmdUI* pCmdUI);
    void OnUpdateSave(CCmdUI* pCmdUI);
    void OnUpdateAlwaysDisabled(CCmdUI* pCmdUI);
    void OnUpdateRefreshWorkspace(CCmdUI* pCmdUI);
    void OnUpdateCompareReport(CCmdUI* pCmdUI);
    void OnEmptyCommand() {}
    void OnReportBarCommand(UINT nID);
    void OnUpdateReportBarCommand(CCmdUI* pCmdUI);
    LRESULT OnSetReportBarLog(WPARAM wParam, LPARAM);
    void OnHelpFinder();
    void OnHelp();
    // Tools and Help commands (mainframetools.cpp).
    static void BringComponentToTop(int componentId, const QStringList& startArguments = {});
    void OnToolsGuiRecorder();
    void OnToolsManualTester();
    void OnToolsAdministrator();
    void OnToolsDefectTracker();
    void OnToolsModeler();
    void OnHelpWeb();
    void OnHelpNewFeatures();
    void OnUpdateToolsGuiRecorder(CCmdUI* pCmdUI);
    void OnUpdateToolsAdministrator(CCmdUI* pCmdUI);
    void OnUpdateToolsDefectTracker(CCmdUI* pCmdUI);
    void OnUpdateToolsModeler(CCmdUI* pCmdUI);
    // File > Run Suite (32780).
    void OnFileRunSuite();

private:
    static UINT BarIdOfCommand(UINT nCommand);
    BOOL IsBarVisible(const CWnd* pBar) const;
    // "SchedOpts"/"Show Insert Toolbar" (default 1).
    static int ShowInsertToolbarSetting();
    void SaveWindowState();
    void RestoreWindowRect();
    void RegisterNotifier();
    void UnregisterNotifier();
    void CloseTestLogs();
    void RemoveControlBar(CWnd* pBar);

    vex::IVexServerPtr m_spProject;
    std::atomic<int> m_nSuiteToolbarAuto{0};
    std::unique_ptr<CToolBarManager> m_pToolBarManager;
    std::unique_ptr<CMainFrameThread> m_pHeartbeat;
    CStatusBar m_wndStatusBar;
    CStatusIndicator m_wndIndicator;
    CDockControlBar m_wndWorkspace;
    TCWorkspaceWnd* m_pWorkspace = nullptr;
    QObject* m_pEventFilter = nullptr;
    bool m_bNotifierRegistered = false;

    DECLARE_MESSAGE_MAP()
};
