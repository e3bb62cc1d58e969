#include "platform/win/winapp.h"

#include "platform/secret/secret.h"

#include "platform/win/commandlineinfo.h"
#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/helpviewer.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapi.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>

namespace {
CWinApp* g_pApp = nullptr;
const QEvent::Type kIdleEvent = QEvent::Type(QEvent::registerEventType());
} // namespace

// Drives OnIdle: after any event other than painting and timers, one
// low-priority idle event is posted; each idle event calls OnIdle with the
// next count and posts the next one while OnIdle answers TRUE.
class CWinApp::IdleDriver : public QObject {
public:
    explicit IdleDriver(CWinApp* app) : m_app(app)
    {
        qApp->installEventFilter(this);
        Schedule();
    }
    ~IdleDriver() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == this)
            return false;
        // Input, queued calls (PostMessage), windows coming and going and
        // the program's own events restart idle processing; painting,
        // timers and property changes that idle updates cause do not, so
        // idle work never feeds itself.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::MetaCall:
        case QEvent::Close:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            break;
        default:
            if (e->type() < QEvent::User || e->type() == kIdleEvent)
                return false;
            break;
        }
        if (!m_running)
            m_count = 0;
        Schedule();
        return false;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != kIdleEvent)
            return QObject::event(e);
        m_posted = false;
        m_running = true;
        const BOOL more = m_app->OnIdle(m_count++);
        m_running = false;
        if (more)
            Schedule();
        else
            m_count = 0;
        return true;
    }

private:
    void Schedule()
    {
        if (m_posted)
            return;
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
    }

    CWinApp* m_app;
    LONG m_count = 0;
    bool m_posted = false;
    bool m_running = false;
};

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const QString& appName) : m_strAppName(appName)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    m_pIdle.reset();
    CHelpViewer::CloseAll();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

QString AfxGetAppName()
{
    if (g_pApp && !g_pApp->m_strAppName.isEmpty())
        return g_pApp->m_strAppName;
    return AfxLoadString(0xE000);
}

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            frame->OnIdleUpdateCmdUI();
    return lCount < 1;
}

int CWinApp::Run()
{
    // A main window closed before the loop starts ends the program at once.
    if (!m_pMainWnd)
        return ExitInstance();
    m_pIdle = std::make_unique<IdleDriver>(this);
    m_bRunning = TRUE;
    m_nExitCode = QApplication::exec();
    m_bRunning = FALSE;
    m_pIdle.reset();
    return ExitInstance();
}

void CWinApp::RunIdleNow()
{
    LONG n = 0;
    while (OnIdle(n++) && n < 100000) {
    }
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd)
{
    // Every request is recorded; the viewer shows those of a manual it can show.
    m_helpRequests.push_back(HelpRequest{dwData, nCmd, m_strHelpFilePath});
    if (HasHelpViewer() || nCmd == HELP_QUIT)
        CHelpViewer::Show(m_strHelpFilePath, dwData, nCmd);
}

bool CWinApp::HasHelpViewer() const { return CHelpViewer::CanShow(m_strHelpFilePath); }

void CWinApp::DispatchThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    DispatchMapMessage(message, wParam, lParam, nullptr);
}

void CWinApp::SetRegistryKey(const QString& root)
{
    m_strRegistryKey = root;
    m_pProfile.reset();
}

CProfile& CWinApp::GetProfile()
{
    if (!m_pProfile) {
        m_pProfile = std::make_unique<CProfile>(m_strRegistryKey, AfxGetAppName());
        if (!m_strProfilePath.isEmpty())
            m_pProfile->SetPath(m_strProfilePath);
    }
    return *m_pProfile;
}

void CWinApp::SetProfilePath(const QString& path)
{
    m_strProfilePath = path;
    if (m_pProfile)
        m_pProfile->SetPath(path);
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int nDefault)
{
    return GetProfile().GetInt(section, entry, nDefault);
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry, const QString& strDefault)
{
    return GetProfile().GetString(section, entry, strDefault);
}

BOOL CWinApp::GetProfileBinary(const QString& section, const QString& entry, QByteArray& data)
{
    return GetProfile().GetBinary(section, entry, data);
}

BOOL CWinApp::WriteProfileInt(const QString& section, const QString& entry, int nValue)
{
    return GetProfile().WriteInt(section, entry, nValue);
}

BOOL CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return GetProfile().WriteString(section, entry, value);
}

BOOL CWinApp::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data)
{
    return GetProfile().WriteBinary(section, entry, data);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 0; i < m_argv.size(); ++i) {
        const QString& arg = m_argv[i];
        // "/name" and "-name" are switches; "/a/b" is an absolute path (a
        // value), so that paths work as values on this system.
        const BOOL bFlag =
            arg.size() > 1 && (arg[0] == '-' || (arg[0] == '/' && arg.indexOf('/', 1) < 0));
        const BOOL bLast = i == m_argv.size() - 1;
        rCmdInfo.ParseParam(bFlag ? arg.mid(1) : arg, bFlag, bLast);
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_docManager.AddDocTemplate(pTemplate, FALSE); }

BOOL CWinApp::SaveAllModified() { return m_docManager.SaveAllModified(); }

void CWinApp::CloseAllDocuments(BOOL bEndSession) { m_docManager.CloseAllDocuments(bEndSession); }

void CWinApp::DoWaitCursor(int nCode)
{
    if (nCode > 0)
        CWaitCursor::Push();
    else if (nCode < 0)
        CWaitCursor::Pop();
}

void CWinApp::OnAppExit()
{
    // Posted: the main window goes once the command that asked for it (and
    // the menu, button or key that sent the command) has returned.
    if (m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
}

int AfxWinMain(CWinApp* pApp, const QStringList& arguments)
{
    pApp->m_argv = arguments;
    int result = 0;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        result = pApp->ExitInstance();
    } else {
        result = pApp->Run();
    }
    // Windows destroyed outside the message loop left their widgets for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

namespace {
// The same rule as ParseCommandLine.
bool IsSwitch(const QString& arg)
{
    return arg.size() > 1 && (arg[0] == '-' || (arg[0] == '/' && arg.indexOf('/', 1) < 0));
}
} // namespace

QStringList CWinApp::TakeArguments(int argc, char** argv)
{
    QStringList args;
    bool secretNext = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (IsSwitch(arg)) {
            secretNext = IsSecretSwitch(arg.mid(1));
            args << arg;
            continue;
        }
        if (secretNext) {
            if (!m_pSecretHeld)
                m_pSecretHeld = std::make_unique<secret::NoCoreDumps>();
            // Read once, then gone from /proc/PID/cmdline.
            QString value = arg;
            args << secret::TakeArgument(argv[i]);
            secret::Wipe(value);
        } else {
            args << arg;
        }
        secretNext = false;
    }
    return args;
}

void CWinApp::ReleaseSecretArguments()
{
    bool secretNext = false;
    for (qsizetype i = 0; i < m_argv.size(); ++i) {
        if (IsSwitch(m_argv[i])) {
            secretNext = IsSecretSwitch(m_argv[i].mid(1));
            continue;
        }
        if (secretNext)
            secret::Wipe(m_argv[i]);
        secretNext = false;
    }
    m_pSecretHeld.reset();
}

int AfxWinMain(CWinApp* pApp, int argc, char** argv)
{
    return AfxWinMain(pApp, pApp->TakeArguments(argc, argv));
}
