#include "app/zandorapp.h"
#include "app/subsystemservices.h"

#include "app/aboutdlg.h"
#include "app/commandlinehelpdlg.h"
#include "app/pointproduct.h"
#include "app/doctemplates.h"
#include "app/logindlg.h"
#include "app/mainframe.h"
#include "app/suitefileheader.h"
#include "launch/logreplace.h"
#include "launch/runlogname.h"
#include "launch/launchstate.h"
#include "launch/schedulecomponent.h"
#include "platform/admin/veltrantools.h"
#include "platform/secret/secret.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelkdravikcomponent.h"
#include "platform/vxsys/pelksys.h"
#include "platform/vexui/vexassetmanager.h"
#include "tpreports/openreport.h"
#include "tpreports/reportformtemplates.h"
#include "tpreports/vexreportbackend.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/document.h"
#include "platform/win/helpviewer.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapi.h"

#include <QFileInfo>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {
constexpr UINT IDS_DATASTORE_ERROR = 5004;
constexpr UINT IDS_WINSOCK_FAILED = 35447;
constexpr UINT IDS_OLE_FAILED = 59511;
constexpr UINT IDS_NO_SUITE = 2011;
constexpr UINT IDS_NO_BUILD = 2012;
constexpr UINT IDS_NO_LOG_FOLDER = 2013;
constexpr UINT IDS_LOG_EXISTS = 2014;
constexpr UINT IDS_LOG_LOCKED = 2015;
constexpr UINT IDS_NO_LOG = 2016;
constexpr int kLoginCancelled = 172;
constexpr int kNoSuchObject = 9;
constexpr int kInUse = 157;
constexpr UINT kTextTemplateId = 1213; // the read-only text file windows
// Exit code of a start-up that failed with a message (the quiet ends of
// start-up exit with 0).
constexpr int kExitFailed = 1;
} // namespace

CZandorApp* AfxGetZandorApp() { return dynamic_cast<CZandorApp*>(AfxGetApp()); }

BEGIN_MESSAGE_MAP(CZandorApp, CWinApp)
    ON_COMMAND(32810, OnWindowCloseAll)
    ON_COMMAND(57603, OnFileSave)
    ON_COMMAND(32806, OnFileSaveAll)
    ON_COMMAND(57664, OnAppAbout)
    ON_COMMAND(35403, OnExtendedHelp)
    ON_UPDATE_COMMAND_UI(35403, OnUpdateExtendedHelp)
    ON_COMMAND(32827, OnRecordGui)
    ON_COMMAND(32877, OnRecordSession)
END_MESSAGE_MAP()

CZandorApp::CZandorApp() : CWinApp(QString()), m_pComponent(std::make_unique<CPelkComponent>(CPelkComponent::Casewright))
{
    m_serverFactory = [] { return vex::CreateVexServer(); };
    // Closing help windows (new-features help does) closes the manual's viewer.
    SetKillWinHelpHandler([] { CHelpViewer::CloseAll(); });
}

CZandorApp::~CZandorApp()
{
    // The schedulers' workers call this object's overrides (the resource
    // tick): they end before any of it goes, also after a quiet exit.
    StopMonitorSchedulers();
    SetKillWinHelpHandler({});
    if (!m_templates.empty())
        ForgetDocTemplates();
    m_extLogData = {};
    m_spLogToOpen.reset();
    m_spPackageToOpen.reset();
    m_spServer.reset();
}

CMainFrame* CZandorApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

BOOL CZandorApp::InitInstance()
{
    // 1. Locale resources: no locale library is installed, so every
    //    resource comes from the program itself.
    // 2./3. One running instance per user.
    if (m_pComponent->BringWindowToTop(false)) {
        m_bExitQuietly = TRUE;
        return FALSE;
    }
    if (!m_pComponent->Register(1, 1)) {
        m_bExitQuietly = TRUE;
        return FALSE;
    }
    // 4. The grid kit needs no start-up here. 5. The profile root.
    SetRegistryKey("Veltran Software\\Veltran Test\\8");
    // 6. Control hosting: nothing to enable.
    // 7. The help file: the program's own manual, its contents page (the
    //    pages are compiled in).
    m_strHelpFilePath = QStringLiteral(":/manual/index.html");
    // 8. The help library registers the help file when it is installed in
    //    the program's folder; there is none in this build.
    // 9. The report print engine, from the program's folder only.
    m_nCrystalVersion = 0;
    m_bCrystalEngineBound = m_printEngine.Load() ? 1 : 0;
    m_nCrystalVersion = m_printEngine.Version();
    // 11./12. Sockets and OLE.
    if (!InitSockets()) {
        AfxMessageBox(IDS_WINSOCK_FAILED);
        m_nExitCode = kExitFailed;
        return FALSE;
    }
    m_bSocketsUp = TRUE;
    if (!InitOle()) {
        AfxMessageBox(IDS_OLE_FAILED);
        PelkSys_UnRegisterComponent(m_pComponent->GetId());
        PelkSys_UnRegisterComponent(0);
        m_nExitCode = kExitFailed;
        return FALSE;
    }
    // 13. The command line.
    ParseCommandLine(m_cmdInfo);
    if (m_cmdInfo.m_bHelp) {
        ShowCommandLineHelp();
        return FALSE;
    }
    // 14. Login, tool availability, features.
    // 15./16./17. The main frame, its title and the user's name.
    // With the whole login on the command line, the password is verified on
    // a worker thread while this thread builds the frame, unshown; the frame
    // takes the project once the login has succeeded. Anything else (a
    // prompt, a refusal, an error) goes the one-after-the-other way, so that
    // dialogs and messages come from this thread and no window is ever shown
    // for a refused login.
    CMainFrame* frame = nullptr;
    {
        CWaitCursor wait;
        HeldPassword held(this);
        QString& password = held.Text();
        if (!m_cmdInfo.m_strUser.isEmpty() && !password.isEmpty() && !m_cmdInfo.m_strProject.isEmpty())
            frame = LoginBuildingFrame(password);
        if (!frame && !LoginWith(password))
            return FALSE;
    }
    if (!frame) {
        // The frame takes the project first: its creation sets the title
        // (string 35508 with the project's name) and the user's pane.
        frame = new CMainFrame;
        frame->SetProject(m_spServer);
        if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
            // The frame deleted itself.
            PelkSys_UnRegisterComponent(m_pComponent->GetId());
            m_nExitCode = kExitFailed;
            return FALSE;
        }
    }
    m_pMainWnd = frame;
    BindSubsystemServices(frame, m_spServer);
    // 18. Window state: maximised, else normal (never minimised).
    int show = m_nCmdShow;
    if (GetProfileInt("MainWindow", "Maximized", 0))
        show = SW_SHOWMAXIMIZED;
    else if (GetProfileInt("MainWindow", "Minimized", 0))
        show = SW_SHOWNORMAL;
    if (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE)
        show = SW_SHOWNORMAL;
    frame->ShowWindow(show);
    frame->UpdateWindow();
    // 19. A second start raises this window.
    const HWND hMain = frame->GetSafeHwnd();
    m_pComponent->SetWindow(
        [hMain] {
            if (CWnd* w = CWnd::FromHandle(hMain))
                w->SetForegroundWindow();
        },
        0);
    // 20. Rights.
    ReadRights();
    // 21. The templates, deleted by the document manager at the end.
    m_templates = CreateDocTemplates();
    if (m_bHarness)
        for (CDocTemplate* t : CreateHarnessTemplates())
            m_templates.push_back(t);
    for (CDocTemplate* t : m_templates)
        GetDocManager()->AddDocTemplate(t, TRUE);
    // The monitor windows' templates among them (none in this edition).
    TakeMonitorTemplates();
    // 22. The command line's run.
    return ProcessCommandLine(m_cmdInfo);
}

void CZandorApp::ShowCommandLineHelp()
{
    CCommandLineHelpDlg dlg;
    dlg.DoModal();
}

bool CZandorApp::PromptForCredentials(const QString& projectPath, QString& user, QString& password)
{
    CLoginDlg dlg;
    dlg.m_strProject = projectPath;
    dlg.m_strUser = user;
    if (dlg.DoModal() != IDOK)
        return false;
    user = dlg.m_strUser;
    password = dlg.m_strPassword;
    return true;
}

BOOL CZandorApp::IsSecretSwitch(const QString& name) const
{
    return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

QString CZandorApp::TakePassword()
{
    // The password may come without the command line, where every process
    // list would show it; the variable is removed so that no program this
    // one starts inherits it, and its text wiped from the environment block.
    QString password = m_cmdInfo.m_strPassword;
    m_cmdInfo.m_strPassword.clear();
    if (std::optional<QString> fromEnvironment = secret::TakeEnvironment("CASEWRIGHT_PASSWORD");
        fromEnvironment && password.isEmpty())
        password = std::move(*fromEnvironment);
    else if (fromEnvironment)
        secret::Wipe(*fromEnvironment);
    return password;
}

CZandorApp::HeldPassword::HeldPassword(CZandorApp* app) : m_app(app), m_password(app->TakePassword()) {}

CZandorApp::HeldPassword::~HeldPassword()
{
    secret::Wipe(m_password);
    m_app->ReleaseSecretArguments();
}

BOOL CZandorApp::Login()
{
    CWaitCursor wait;
    HeldPassword held(this);
    return LoginWith(held.Text());
}

void CZandorApp::ReadToolAvailability()
{
    CVeltranTools tools;
    m_bDefectToolAvailable = tools.IsDefectToolAvailable();
    m_bRequirementsToolAvailable = tools.IsRequirementsToolAvailable();
    m_bRecorderAvailable = tools.IsRecorderAvailable();
    m_adminValue12 = tools.GetValue12();
    m_bModelToolAvailable = tools.IsModelToolAvailable();
    m_bAdminToolAvailable = CPelkComponent::IsAvailable(CPelkComponent::AdminTool);
    m_wScriptToolFlags = 0;
    const struct {
        int id;
        quint16 flag;
    } scriptTools[] = {{11, 0x0101}, {12, 0x0102}, {13, 0x0201}, {14, 0x0202}};
    for (const auto& t : scriptTools)
        if (CPelkComponent::IsAvailable(t.id))
            m_wScriptToolFlags |= t.flag;
}

CMainFrame* CZandorApp::LoginBuildingFrame(QString& password)
{
    vex::IVexServerPtr server;
    try {
        server = m_serverFactory();
    } catch (const _com_error&) {
        return nullptr; // the ordinary way reports it
    }
    if (!server)
        return nullptr;
    // The tools decide the frame's menus: read before it is built.
    ReadToolAvailability();
    std::exception_ptr failure;
    std::atomic<bool> answered{false};
    // No prompt on the worker: a refusal comes back here and is asked about
    // the ordinary way.
    std::jthread verify([&] {
        try {
            server->Login(false, m_cmdInfo.m_strProject, m_cmdInfo.m_strUser, password, 1);
        } catch (...) {
            failure = std::current_exception();
        }
        answered = true;
    });
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr))
        frame = nullptr; // it deleted itself
    // While the answer is still to come, the unshown frame is drawn once, so
    // that its first paint on screen takes less of the time after it.
    if (frame && !answered)
        frame->PrepareToShow();
    verify.join();
    if (failure || !frame) {
        if (frame)
            frame->DestroyWindow();
        // Logged in but no frame: the ordinary way builds it again.
        return nullptr;
    }
    secret::Wipe(password);
    m_spServer = server;
    try {
        m_nServerFeature2 = qint32(m_spServer->HasFeature(2));
    } catch (const _com_error&) {
        frame->DestroyWindow();
        m_spServer.reset();
        return nullptr;
    }
    frame->SetProject(m_spServer);
    frame->ApplyProject();
    return frame;
}

BOOL CZandorApp::LoginWith(QString& password)
{
    try {
        m_spServer = m_serverFactory();
        if (!m_spServer)
            vex::ThrowError(vex::err::CreateFailed);
        const bool loginServices = !m_cmdInfo.m_bNoLoginServices;
        // The server asks again after a refused password; the user must be
        // told why the dialog is back, or a typing error looks like nothing
        // happened.
        const bool complete = !m_cmdInfo.m_strUser.isEmpty() && !password.isEmpty() &&
                              !m_cmdInfo.m_strProject.isEmpty();
        auto refused = std::make_shared<bool>(complete);
        if (loginServices)
            m_spServer->SetCredentialPrompt([this, refused](const QString& project, QString& user, QString& pw) {
                CWaitCursor::Pop();
                if (*refused)
                    AfxMessageBox(QObject::tr("The user name or password is incorrect."), MB_OK | MB_ICONWARNING);
                *refused = true;
                const bool ok = PromptForCredentials(project, user, pw);
                CWaitCursor::Push();
                return ok;
            });
        m_spServer->Login(loginServices, m_cmdInfo.m_strProject, m_cmdInfo.m_strUser, password, 1);
        secret::Wipe(password);

        ReadToolAvailability();
        m_nServerFeature2 = qint32(m_spServer->HasFeature(2));
        return TRUE;
    } catch (const _com_error& e) {
        if (e.Number() == kLoginCancelled) {
            // Refused or cancelled: end quietly, no window, exit code 0.
            m_pComponent->UnRegister();
            m_spServer.reset();
            m_nExitCode = 0;
            return FALSE;
        }
        // Every later step needs a logged-in project: show why, then end.
        DisplayComError(e);
        m_spServer.reset();
        m_nExitCode = kExitFailed;
        return FALSE;
    }
}

void CZandorApp::ReadRights()
{
    m_rights = {};
    if (!m_spServer)
        return;
    try {
        vex::IVexUserPtr user = m_spServer->CurrentUser();
        if (!user)
            return;
        m_rights.script = user->HasRight("Script", 1);
        m_rights.suite = user->HasRight("Suite", 1);
        m_rights.computer = user->HasRight("Computer", 1);
        m_rights.ltCompareReport = user->HasRight("LTCompareReport", 1);
        // Log, then log folder, then build: each asked only while the one
        // before allows.
        m_rights.log = user->HasRight("Log", 1) && user->HasRight("LogFolder", 1) && user->HasRight("Build", 1) ? 1 : 0;
        m_rights.ltCompareRO = user->HasRight("LTCompareRO", 1);
        m_rights.caseRight = user->HasRight("Case", 1) ? 1 : 0;
    } catch (const _com_error& e) {
        DisplayComError(e);
    }
}

void CZandorApp::DisplayComError(const _com_error& e)
{
    QString text = e.Description();
    if (text.isEmpty())
        text = AfxFormatString(IDS_DATASTORE_ERROR, {quint16(vex::DatastoreErrorNumber(e.Error()))});
    AfxMessageBox(text, MB_OK);
}

int CZandorApp::ExitInstance()
{
    delete m_scheduleComponent;
    m_scheduleComponent = nullptr;
    m_bSocketsUp = FALSE;
    PelkSys_UnRegisterComponent(m_pComponent->GetId());
    m_pComponent->UnRegister();
    m_pComponent->SetId(0);
    UnbindSubsystemServices();
    if (!m_bExitQuietly) {
        StopMonitorSchedulers();
        FreeMonitorRecords();
        if (m_spServer) {
            m_spLogToOpen.reset();
            m_spPackageToOpen.reset();
            m_extLogData = {};
            try {
                m_spServer->Logout();
            } catch (const _com_error&) {
                // A failed logout must not end the program abnormally.
            }
            m_spServer.reset();
        }
    }
    if (m_bCrystalEngineBound)
        m_printEngine.Close();
    m_bCrystalEngineBound = 0;
    return CWinApp::ExitInstance();
}

BOOL CZandorApp::OnIdle(LONG lCount)
{
    const bool idle = GetLaunchState() == LaunchIdle;
    // Templates of the toolkit kind would be unloaded here after 1000 idle
    // passes; this build has none.
    if (lCount > 1000 && idle)
        return CWinApp::OnIdle(lCount);
    return (idle ? TRUE : FALSE) | CWinApp::OnIdle(lCount);
}

void CZandorApp::WinHelp(DWORD dwData, UINT nCmd)
{
    // Help for menu commands is not offered.
    if (dwData >= 0x10000 && dwData <= 0x1FFFF)
        return;
    CWinApp::WinHelp(dwData, nCmd);
}

bool CZandorApp::SendResourceTickToMainWindow()
{
    const HWND h = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (!IsWindow(h))
        return false;
    ::SendMessage(h, WM_USER + 32, 0, 0);
    return true;
}

BOOL CZandorApp::ProcessCommandLine(CCasewrightCommandLineInfo& cmd)
{
    if (cmd.m_strSuite.isEmpty() && !cmd.m_bRunSuite)
        return TRUE;
    if (cmd.m_nShellCommand != FileOpen)
        return TRUE; // /runsuite without a suite name does nothing
    vex::IVexAssetPtr suite;
    try {
        suite = m_spServer->AssetByName("Suite", cmd.m_strSuite);
    } catch (const _com_error&) {
        AfxMessageBox(AfxFormatPrintf(AfxLoadString(IDS_NO_SUITE), {cmd.m_strSuite}), MB_ICONINFORMATION);
        return FALSE;
    }
    if (!cmd.m_bRunSuite)
        return cmd.m_bClose ? FALSE : TRUE;

    vex::IVexAssetPtr build;
    try {
        build = m_spServer->AssetByName("Build", cmd.m_strBuild);
    } catch (const _com_error& e) {
        // Only a build that is not there is made; any other error (a lost
        // connection, a refused right) must not leave a second build behind.
        if (e.Number() != kNoSuchObject) {
            AfxMessageBox(IDS_NO_BUILD, MB_ICONINFORMATION);
            return FALSE;
        }
        try {
            build = m_spServer->CreateAsset("Build", cmd.m_strBuild);
        } catch (const _com_error&) {
            AfxMessageBox(IDS_NO_BUILD, MB_ICONINFORMATION);
            return FALSE;
        }
    }
    vex::IVexAssetPtr folder;
    try {
        folder = build->ChildByName("LogFolder", cmd.m_strLogFolder);
    } catch (const _com_error& e) {
        if (e.Number() != kNoSuchObject) {
            AfxMessageBox(IDS_NO_LOG_FOLDER, MB_ICONINFORMATION);
            return FALSE;
        }
        try {
            folder = build->CreateChild("LogFolder", cmd.m_strLogFolder);
        } catch (const _com_error&) {
            AfxMessageBox(IDS_NO_LOG_FOLDER, MB_ICONINFORMATION);
            return FALSE;
        }
    }
    const QString logName = cmd.m_strLog.isEmpty() ? MakeDefaultLogName(suite, folder) : cmd.m_strLog;
    vex::IVexAssetPtr existing;
    int lookupError = 0;
    try {
        existing = folder->ChildByName("Log", logName);
        if (!existing)
            lookupError = kNoSuchObject;
    } catch (const _com_error& e) {
        lookupError = e.Number();
    }
    vex::IVexAssetPtr log;
    if (existing) {
        if (!cmd.m_bOverwriteLog) {
            AfxMessageBox(IDS_LOG_EXISTS, MB_OK);
            return FALSE;
        }
        try {
            log = ::ReplaceLog(folder, existing, logName);
        } catch (const _com_error&) {
            AfxMessageBox(IDS_NO_LOG, MB_OK);
            return FALSE;
        }
    } else if (lookupError == kNoSuchObject) {
        try {
            log = folder->CreateChild("Log", logName);
        } catch (const _com_error&) {
            AfxMessageBox(IDS_NO_LOG, MB_OK);
            return FALSE;
        }
    } else {
        AfxMessageBox(lookupError == kInUse ? IDS_LOG_LOCKED : IDS_NO_LOG, MB_OK);
        return FALSE;
    }

    const QStringList computers = ResolveNames(cmd.m_strComputers, "Computer", true);
    const QStringList computerLists = ResolveNames(cmd.m_strComputerLists, "ComputerList", false);
    const int users = cmd.m_strNumUsers.isEmpty() ? 0 : cmd.m_strNumUsers.trimmed().toInt();

    CScheduleComponent component(m_spServer);
    component.RunSuite(suite, build, folder, log, computers, computerLists, false,
                       cmd.m_bIgnoreConfiguredTestCases != FALSE, 2, users);
    return TRUE;
}

QStringList CZandorApp::ResolveNames(const QString& list, const QString& type, bool localRule) const
{
    QStringList out;
    for (const QString& piece : list.split(';', Qt::SkipEmptyParts)) {
        if (localRule && piece.compare("Local", Qt::CaseInsensitive) == 0) {
            out << "Master";
            continue;
        }
        try {
            out << m_spServer->AssetByName(type, piece)->Name();
        } catch (const _com_error&) {
            // An unknown name is left out without a message.
        }
    }
    return out;
}

QString CZandorApp::MakeDefaultLogName(const vex::IVexAssetPtr& suite, const vex::IVexAssetPtr& folder)
{
    // Each piece on its own: a datastore or file error leaves out only its
    // piece. The counter is stored before the name uses it.
    const RunLogNaming naming = RunLogNaming::FromProfile(*this);
    std::optional<QString> suiteName;
    try {
        if (naming.addSuiteName)
            suiteName = suite->Name();
    } catch (const _com_error&) {
    }
    std::optional<qint64> users;
    try {
        if (naming.includeNumUsers) {
            const QString path = suite->Property("FilePath").toString();
            if (auto count = CSuiteFileHeader::ReadUserCount(path))
                users = *count;
        }
    } catch (const _com_error&) {
    }
    std::optional<int> counter;
    try {
        if (naming.autoName) {
            const qint32 n = folder->Property("AutoNameCount").toInt() + 1;
            folder->SetProperty("AutoNameCount", n);
            folder->Commit();
            counter = n;
        }
    } catch (const _com_error&) {
    }
    return naming.Compose(suiteName, users, counter);
}

void CZandorApp::OnWindowCloseAll()
{
    for (CDocTemplate* t : GetDocTemplates()) {
        if (!t || t->GetResourceId() != CMainFrame::IDR_LOGTYPE)
            continue;
        // A copy: each close takes its document out of the template's list.
        const std::vector<CDocument*> logs = t->GetDocuments();
        for (CDocument* doc : logs) {
            if (!doc->SaveModified())
                return;
            doc->OnCloseDocument();
        }
    }
}

void CZandorApp::OnFileSave()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (CDocument* doc = child ? child->GetActiveDocument() : nullptr)
        doc->DoFileSave();
}

void CZandorApp::OnFileSaveAll()
{
    for (CDocTemplate* t : GetDocTemplates()) {
        // Text windows are read-only views of files: nothing to save.
        if (!t || t->GetResourceId() == kTextTemplateId)
            continue;
        const std::vector<CDocument*> docs = t->GetDocuments();
        for (CDocument* doc : docs)
            doc->DoFileSave();
    }
}

void CZandorApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CZandorApp::OnExtendedHelp()
{
    try {
        GetSuiteServices().InvokeExtendedHelp();
    } catch (const _com_error& e) {
        VeltranSuite::DisplayError(e);
    } catch (...) {
        AfxMessageBox(AfxLoadString(35496));
    }
}

void CZandorApp::OnUpdateExtendedHelp(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSuiteServices().IsExtendedHelpAvailable()); }

namespace {
struct ManagerCommand {
    UINT id;
    const char* type;
    UINT caption;
};
constexpr ManagerCommand kManagers[] = {
    {35217, "Iteration", 140},     {35214, "Configuration", 141}, {35250, "ConfigurationAttribute", 142},
    {35181, "TestInputType", 143}, {35219, "LogFilter", 128},
};
// Reports > New of the load-test reports, kinds 1 to 7.
constexpr UINT kLoadTestNew[] = {32789, 35035, 35063, 32786, 35036, 35037, 32787};
// Reports > New and Open of the test-planning reports.
struct PlanningReportCommand {
    int kind;
    UINT newId, openId;
    const char* rightType;
};
constexpr PlanningReportCommand kPlanningReports[] = {
    {1, 35194, 35209, "TCDistReport"},
    {3, 35230, 35238, "TCResDistReport"},
    {2, 35231, 35239, "TCTrendReport"},
};
} // namespace

BOOL CZandorApp::OnPlanningReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const PlanningReportCommand& r : kPlanningReports) {
        if (nID != r.newId && nID != r.openId)
            continue;
        if (pHandlerInfo)
            return TRUE;
        BYTE& openExisting = r.kind == 1 ? m_bOpenDistReport : r.kind == 3 ? m_bOpenResDistReport : m_bOpenTrendReport;
        QString& key = r.kind == 1 ? m_strDistReportKey : r.kind == 3 ? m_strResDistReportKey : m_strTrendReportKey;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            BOOL enable = TRUE;
            if (nID == r.newId) {
                enable = FALSE;
                try {
                    enable = m_spServer && m_spServer->CurrentUser() &&
                             m_spServer->CurrentUser()->HasRight(QString::fromLatin1(r.rightType), 1) != 0;
                } catch (const _com_error&) {
                }
            }
            static_cast<CCmdUI*>(pExtra)->Enable(enable);
            return TRUE;
        }
        if (nID == r.newId) {
            openExisting = 0;
            // The report templates are registered by the full client only.
            OpenReportForm(r.kind);
            return TRUE;
        }
        if (!m_spServer)
            return TRUE;
        m_bOpenReportMode = 1;
        try {
            CVexReportBackend backend(m_spServer);
            COpenReport chooser(r.kind, true, &backend, m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
            if (chooser.DoModal() != QDialog::Accepted)
                return TRUE;
            key = chooser.m_strReportKey;
            openExisting = 1;
            m_strOpenReportName = chooser.m_strReportName;
        } catch (const _com_error& e) {
            DisplayComError(e);
            return TRUE;
        }
        // The report templates are registered by the full client only.
        OpenReportForm(r.kind);
        return TRUE;
    }
    return FALSE;
}

BOOL CZandorApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && OnPlanningReportCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if ((nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && OnLoadTestReportCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if ((nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && OnListingReportCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        for (const ManagerCommand& m : kManagers) {
            if (m.id != nID)
                continue;
            if (pHandlerInfo)
                return TRUE;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                ui->Enable(TRUE);
                return TRUE;
            }
            if (!m_spServer)
                return TRUE;
            // A datastore error ends the command without a message.
            try {
                CVexAssetManager manager(QString::fromLatin1(m.type));
                manager.SetParent(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
                manager.SetCaption(AfxLoadString(m.caption));
                manager.Run(m_spServer);
            } catch (const _com_error&) {
            }
            return TRUE;
        }
        for (int k = 0; k < 7; ++k) {
            if (kLoadTestNew[k] != nID)
                continue;
            if (pHandlerInfo)
                return TRUE;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                ui->Enable(GetLoadTestCompareRight() != 0);
                return TRUE;
            }
            m_nPendingReportKind = static_cast<qint16>(k + 1);
            m_strPendingReportName.clear();
            m_strPendingReportStoredName.clear();
            // The full client opens the kind's new definition; this edition
            // registers no definition template, so the command ends here.
            if (CDocTemplate* t = k == 0 ? m_pCompareReportTemplate : m_pLoadTestReportTemplate)
                t->OpenDocumentFile(QString());
            return TRUE;
        }
    }
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CZandorApp::OnRecordGui() { Record(106); }
void CZandorApp::OnRecordSession() { Record(107); }

void CZandorApp::Record(int scriptCommand)
{
    if (m_pMainWnd)
        m_pMainWnd->ShowWindow(SW_SHOWMINIMIZED);
    const QString project = m_spServer ? m_spServer->ProjectName() : QString();
    CPelkDravikComponent recorder;
    recorder.BringWindowToTop(true);
    recorder.ScriptCommand(scriptCommand, project, QString(), QString(), 0);
}
