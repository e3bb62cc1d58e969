// The application object: start-up (InitInstance), the datastore
// connection, the user's rights, the hand-off slots between commands and
// the documents they open, the run monitor's state, and shut-down.
#pragma once

#include "app/casewrightcommandlineinfo.h"
#include "app/reportprintengine.h"
#include "monitor/monitorstate.h"
#include "platform/secret/secret.h"
#include "platform/vex/vexserver.h"
#include "platform/vex/vexlistingtype.h"
#include "platform/win/winapp.h"

#include <functional>
#include <memory>

class CPelkComponent;
class CScheduleComponent;
class CVexParcel;
class CMainFrame;
class CCmdUI;
class CFrameWnd;

class CZandorApp : public CWinApp, public CMonitorState {
public:
    CZandorApp();
    ~CZandorApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT) override;

    // Shows a caught datastore error: its description, else string 5004
    // with the datastore error number.
    void DisplayComError(const _com_error& e);

    // The command line's run: finds the suite, and with /runsuite the
    // build, log folder and test log, then hands the run to a temporary
    // suite component. FALSE ends the program.
    BOOL ProcessCommandLine(CCasewrightCommandLineInfo& cmdInfo);
    // "<prefix> <suite> Users  n #nn", at most 40 characters.
    QString MakeDefaultLogName(const vex::IVexAssetPtr& suite, const vex::IVexAssetPtr& logFolder);
    // The names of the ";"-separated list that the datastore knows, as it
    // spells them; with localRule "Local" stands for "Master".
    QStringList ResolveNames(const QString& list, const QString& type, bool localRule) const;

    // Rights cached at start-up.
    long GetSuiteRight() const { return m_rights.suite; }
    long GetScriptRight() const { return m_rights.script; }
    long GetLogRight() const { return m_rights.log; }
    long GetLoadTestCompareRight() const { return m_rights.ltCompareReport; }
    long GetLoadTestCompareReadRight() const { return m_rights.ltCompareRO; }
    long GetComputerRight() const { return m_rights.computer; }
    BYTE GetCaseRight() const { return m_rights.caseRight; }
    void ReadRights();

    BOOL IsAdminToolAvailable() const { return m_bAdminToolAvailable; }
    // Null in this edition: callers then do nothing.
    CScheduleComponent* GetScheduleComponent() const { return m_scheduleComponent; }
    CPelkComponent& GetComponent() { return *m_pComponent; }
    CMainFrame* GetMainFrame() const;

    // The resource scheduler's tick (WM_USER+32) for the main window.
    bool SendResourceTickToMainWindow() override;
    // The same tick for every computers grid and resource graph (posted on
    // the user-interface thread).
    void PostResourceTickToComputerViews() override;

    // The datastore connection and the hand-off slots.
    vex::IVexServerPtr m_spServer;
    QString m_strAssetToOpen;
    vex::IVexAssetPtr m_spLogToOpen;
    std::shared_ptr<CVexParcel> m_spPackageToOpen;   // the parcel the parcel browser opens
    QString m_strPackagePath;

    CCasewrightCommandLineInfo m_cmdInfo;
    // m_nRunPhase (5 until a run sets it) is the monitor state's.
    BOOL m_bExitQuietly = FALSE;
    // Load-test report hand-off: the kind (1 to 7) of the definition document
    // about to open, its display name, and the stored name to load (both
    // empty for a new report). A cancelled name dialog or overwrite question
    // of a save sets the flag; each Save and Save As clears it first.
    qint16 m_nPendingReportKind = 0;
    QString m_strPendingReportName;
    QString m_strPendingReportStoredName;
    qint32 m_bReportSaveCancelled = 0;

    // Test-planning report hand-off, per kind (distribution 1, trend 2,
    // results distribution 3): set by an Open once a definition was chosen
    // and cleared by the kind's New; the key and name of that definition; and
    // the count of untitled reports of the kind. The open mode is 1 when the
    // next Open Report dialog serves an Open command, 0 for a Run command.
    BYTE m_bOpenReportMode = 0;
    BYTE m_bOpenDistReport = 0;
    BYTE m_bOpenResDistReport = 0;
    BYTE m_bOpenTrendReport = 0;
    QString m_strDistReportKey;
    QString m_strResDistReportKey;
    QString m_strTrendReportKey;
    QString m_strOpenReportName;
    qint32 m_nUntitledDistReports = 0;
    qint32 m_nUntitledResDistReports = 0;
    qint32 m_nUntitledTrendReports = 0;

    BYTE m_bCrystalEngineBound = 0;
    qint32 m_nCrystalVersion = 0;
    CReportPrintEngine m_printEngine;

    // Listing report hand-off: the listing report asset being opened (none
    // for New) and the listing type object of the listed asset type, which
    // the listing document takes over and clears here, and the flag that is
    // 1 only for the Extended Log Data listing.
    struct ExtLogData {
        vex::IVexAssetPtr reportAsset;
        vex::CListingTypePtr listingType;
        qint32 extended = 0;
    } m_extLogData;
    // Folder of the standard listing layouts, filled before a listing form opens.
    QString m_strListingTemplateFolder;
    // The listing data-location string: the project's data folder, set with
    // each listing type asked for.
    QString m_strListingDataLocation;
    // The listing type of an asset type name (exact comparison), with the two
    // folders above; null for a type without listings or without a project.
    vex::CListingTypePtr GetAssetTypeSource(const QString& typeName);

    BOOL m_bDefectToolAvailable = FALSE;
    BOOL m_bRequirementsToolAvailable = FALSE;
    BOOL m_bRecorderAvailable = FALSE;
    qint32 m_adminValue12 = 0;
    BOOL m_bModelToolAvailable = FALSE;
    BOOL m_bAdminToolAvailable = FALSE;
    qint32 m_nServerFeature2 = 0;
    quint16 m_wScriptToolFlags = 0;

    // Start-up seams: how the server object is made (tests give their own),
    // and whether the test harness's extra templates are registered.
    std::function<vex::IVexServerPtr()> m_serverFactory;
    BOOL m_bHarness = FALSE;
    // The load-test report definition templates (kinds 2-7, and Compare
    // Performance); none is registered in this edition.
    CDocTemplate* m_pLoadTestReportTemplate = nullptr;
    CDocTemplate* m_pCompareReportTemplate = nullptr;

    // --- Run monitor windows (zandormonitor.cpp) ---
    // The monitor windows' templates, one per kind; none is registered in
    // this edition (the full client registers those whose views it has,
    // under the resource ids below), and an opener of a kind without a
    // template opens nothing and answers FALSE. Openers answer TRUE when
    // they opened a new window, FALSE when they activated an existing one,
    // did nothing or the window could not be made. Titles are compared as
    // plain substrings.
    enum MonitorTemplateId : UINT {
        IDR_MONITOR_USERS = 2053,
        IDR_MONITOR_HISTOGRAM = 2054,
        IDR_MONITOR_GROUPING_HISTOGRAM = 2055,
        IDR_MONITOR_GROUPS = 2056,
        IDR_MONITOR_SUITE_OVERALL = 2057,
        IDR_MONITOR_SUITE_USERS = 2058,
        IDR_MONITOR_COMPUTERS = 2059,
        IDR_MONITOR_SPLIT_COMPUTERS = 2060,
        IDR_MONITOR_SHARED_VARIABLES = 2061,
        IDR_MONITOR_SYNC_POINTS = 2062,
        IDR_MONITOR_TRANSACTORS = 2063,
        IDR_MONITOR_SCRIPT = 2064,
    };
    CDocTemplate* m_pMonitorUserTemplate = nullptr;
    CDocTemplate* m_pMonitorHistogramTemplate = nullptr;
    CDocTemplate* m_pMonitorGroupingHistogramTemplate = nullptr;
    CDocTemplate* m_pMonitorGroupTemplate = nullptr;
    CDocTemplate* m_pMonitorSuiteOverallTemplate = nullptr;
    CDocTemplate* m_pMonitorSuiteUsersTemplate = nullptr;
    CDocTemplate* m_pMonitorComputerTemplate = nullptr;
    CDocTemplate* m_pMonitorSplitComputerTemplate = nullptr;
    CDocTemplate* m_pMonitorSharedVariablesTemplate = nullptr;
    CDocTemplate* m_pMonitorSyncPointsTemplate = nullptr;
    CDocTemplate* m_pMonitorTransactorTemplate = nullptr;
    CDocTemplate* m_pMonitorScriptTemplate = nullptr;
    // Points the members above at the registered templates with those
    // resource ids (start-up, after the templates were added).
    void TakeMonitorTemplates();
    // The monitor templates that are registered.
    std::vector<CDocTemplate*> MonitorTemplates() const;
    // At each monitor tick (a scheduler's worker): the main window has
    // every monitor view refreshed.
    void RefreshMonitorViews() override;

    // Testers window with a layout or testers key: always a new window.
    BOOL OpenUserWindow(const QString& key, BOOL bActivate);
    // The same with the text of a string id (the monitor menu's keys).
    BOOL OpenUserWindowById(UINT nStringId, BOOL bActivate);
    BOOL OpenHistogramWindow(const QString& className);
    BOOL OpenHistogramWindowById(UINT nStringId);
    // The split histogram of a grouping (key) of a class; *ppFrame gets the
    // frame of the window activated or opened (null when none).
    void OpenGroupingHistogram(const QString& key, const QString& className, CFrameWnd** ppFrame);
    BOOL OpenGroupWindow(const QString& type, BOOL bActivate);
    BOOL OpenGroupWindowById(UINT nStringId, BOOL bActivate);
    BOOL OpenSuiteOverallWindow();
    BOOL OpenSuiteUsersWindow();
    BOOL OpenComputerWindow(BOOL bActivate);
    int ToggleComputerGraph(int nRow, int nColumn);
    BOOL OpenSharedVariablesWindow(BOOL bActivate);
    BOOL OpenSyncPointsWindow(BOOL bActivate);
    BOOL OpenTransactorView(BOOL bActivate);
    // Test script window of the next watched tester: always a new window.
    BOOL OpenScriptWindow();
    // Closes the monitor windows without asking to save; mode 3 keeps the
    // computers windows.
    void CloseMonitorWindows(int nMode);
    void CloseComputerWindows();
    BOOL IsComputerGraphOpen() const;
    // The frame of the window the last opener opened (null when none).
    CFrameWnd* GetLastOpenedMonitorFrame() const;
    HWND m_hLastMonitorFrame = nullptr;
    // The graph cell the split computers window was last opened for.
    int m_nGraphRow = -1;
    int m_nGraphColumn = -1;
    // The path the suite trees' documents are opened on.
    static constexpr const char* kLaunchedSuitePath = "__SUITE_UID_OPEN_LAUNCHED_SUITE";
    CDocTemplate* GetMonitorUserTemplate() const override { return m_pMonitorUserTemplate; }
    CDocTemplate* GetMonitorHistogramTemplate() const override { return m_pMonitorHistogramTemplate; }

protected:
    // Reports > New and Open of the test-planning reports (New: right 1 on
    // the kind's report type; Open: the chooser, then the hand-off slots).
    BOOL OnPlanningReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Reports > Open and Run of the load-test reports (32993-33010) and
    // File > Report Output... (32771).
    BOOL OnLoadTestReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Reports > New, Open and Run of the listing reports, by listed type.
    BOOL OnListingReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    void OnOpenLoadTestReport(int kind);
    void OnRunLoadTestReport(int kind);
    void OnRunComparePerformance();
    void OnOpenReportOutput();

public:
    // The first document of the template whose report definition has that
    // name (exact) and the pending kind comes to the front; FALSE when none
    // does or the template is absent.
    BOOL ActivateOpenReport(CDocTemplate* pTemplate, const QString& name, int kind);

protected:
    // Stand-ins of the socket and OLE start-up (both always succeed here).
    virtual BOOL InitSockets() { return TRUE; }
    virtual BOOL InitOle() { return TRUE; }
    // The login of step 14; FALSE ends start-up (m_nExitCode says how).
    virtual BOOL Login();
    // Login with the password taken from the command line or environment;
    // refused, cancelled or failed, it says so and answers FALSE.
    BOOL LoginWith(QString& password);
    // The password of the command line or environment, removed from both.
    QString TakePassword();
    // The password of this start while a login uses it: no core dump while
    // it is held, and every copy of it goes when it goes, whatever the
    // login's outcome.
    class HeldPassword
    {
    public:
        explicit HeldPassword(CZandorApp* app);
        ~HeldPassword();
        HeldPassword(const HeldPassword&) = delete;
        HeldPassword& operator=(const HeldPassword&) = delete;
        QString& Text() { return m_password; }

    private:
        secret::NoCoreDumps m_noCoreDumps;   // before the password is taken
        CZandorApp* m_app;
        QString m_password;
    };
    void ReadToolAvailability();
    // The login verified on a worker while the frame is built: the frame,
    // logged in, with its project; null when the login or the frame did not
    // succeed (nothing shown, nothing said: the ordinary way follows).
    CMainFrame* LoginBuildingFrame(QString& password);
    // "/password": its value never stays in the process's argv.
    BOOL IsSecretSwitch(const QString& name) const override;
    virtual void ShowCommandLineHelp();
    // Asks for missing credentials when login services are on.
    virtual bool PromptForCredentials(const QString& projectPath, QString& user, QString& password);

    // Window > Close All: the test logs in order, each asked to save its
    // changes first; a cancelled question keeps that log and the rest open.
    void OnWindowCloseAll();
    // File > Save: the active window's document, when the window itself
    // does not save.
    void OnFileSave();
    // File > Save All: every open document saves itself, test logs included;
    // read-only text windows are skipped.
    void OnFileSaveAll();
    // Help > About and Help > Extended Help.
    void OnAppAbout();
    void OnExtendedHelp();
    void OnUpdateExtendedHelp(CCmdUI* pCmdUI);
    // File > Record > GUI and Session: the recorder, brought to the top,
    // records a new GUI script (106) or session (107) in this project.
    void OnRecordGui();
    void OnRecordSession();
    void Record(int scriptCommand);

public:
    // The table-driven application commands: Tools > Manage's managers,
    // the listing report commands, the load-test report New commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:

    DECLARE_MESSAGE_MAP()

private:
    struct Rights {
        long suite = 0;
        long script = 0;
        long log = 0;
        long ltCompareReport = 0;
        long ltCompareRO = 0;
        long computer = 0;
        BYTE caseRight = 0;
    } m_rights;

    std::unique_ptr<CPelkComponent> m_pComponent;
    CScheduleComponent* m_scheduleComponent = nullptr; // owned; never set in this edition
    std::vector<CDocTemplate*> m_templates;
    BOOL m_bSocketsUp = FALSE;
};

// The application object, for the Parts that need its members.
CZandorApp* AfxGetZandorApp();
