/*
 * Carries out suite checks, runs and agent checks on a worker thread with its own datastore
 * connection. Run takes posted requests from the message queue and OnRequest hands them to
 * HandleRequest, which copies the suite file, prepares and checks the copy and, unless only the
 * suite was to be checked, passes the launch-info block to the launch library. Progress and errors
 * go back to the view as messages, while the shared link carries the stop flag and the compiler's
 * results. InitInstance logs in and ExitInstance logs out; Release and ExitInstance settle between
 * them who deletes the object.
 */
#include "launch/launchviewthread.h"

#include "launch/launchcompilestep.h"
#include "launch/launchlibrary.h"
#include "launch/schedulecomponent.h"
#include "launch/suitefilecheck.h"
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexlog.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelkdravikcomponent.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"
#include "suite/suiteenvironment.h"
#include "suite/vexsuitedatastore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdlib>

namespace
{

std::mutex g_loginMutex;
LaunchLoginSource g_loginSource;
// Counts objects from constructor to destructor, whether or not their thread was started.
std::atomic<int> g_liveThreads{0};
std::atomic<int> g_requestsHandled{0};
// The resolver is not owned here, so it has to outlive the checks that use it.
std::atomic<IHostResolver*> g_resolver{nullptr};

// The longest suite file the worker copies.
constexpr qint64 kMaxSuiteFileBytes = 256 * 1024 * 1024;

const QString kCheckingSuite = QStringLiteral("Checking Suite...");
const QString kCannotOpen = QStringLiteral("ERROR, UNABLE TO OPEN SUITE FOR READING");
const QString kCannotReadHeader = QStringLiteral("Error! Unable to read suite header file.");
const QString kNoLaunchFile = QStringLiteral("Unable to create launch file, please re-start suite execution.");
const QString kCheckingAgents = QStringLiteral("Checking agents...");
// Said rather than nothing: without it a run would end without a word.
const QString kNoLaunchLibrary = QStringLiteral("Unable to start: the launch library cannot be loaded.");

// The default text serves a run and also any mode value not named here.
QString ErrorsMessage(qint32 mode)
{
    switch (mode) {
    case SuiteCheckModeSuite:
        return QStringLiteral("THIS SUITE CANNOT BE RUN UNTIL ERRORS ARE REPAIRED");
    case SuiteCheckModeAgents:
        return QStringLiteral("CANNOT CHECK AGENTS DUE TO ERRORS IN SUITE");
    default:
        return QStringLiteral("RUN TERMINATED DUE TO ERRORS IN SUITE");
    }
}

// A suite's name as the file name of its copy: only a plain name.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

void SetLaunchLoginSource(LaunchLoginSource source)
{
    std::lock_guard lock(g_loginMutex);
    g_loginSource = std::move(source);
}

std::optional<LaunchLogin> CurrentLaunchLogin()
{
    // The source is copied under the lock but called after it is released. A source that is slow,
    // or that itself calls SetLaunchLoginSource, therefore cannot block on this mutex. With no
    // source set the answer is nullopt.
    LaunchLoginSource source;
    {
        std::lock_guard lock(g_loginMutex);
        source = g_loginSource;
    }
    return source ? source() : std::nullopt;
}

void SetLaunchHostResolver(IHostResolver* resolver)
{
    g_resolver = resolver;
}

IHostResolver* LaunchHostResolver()
{
    return g_resolver.load();
}

// ---- the compile step's view of this thread

class CLaunchViewThread::CompileHost : public launchcompile::ILaunchCompileHost
{
  public:
    // Holds just a reference. HandleRequest builds the host on its stack once the catalogue is
    // loaded and the preparer has run, and the methods below use both without a null test.
    explicit CompileHost(CLaunchViewThread& thread) : m_thread(thread) {}

    void Progress(int code, const QString& text) override { m_thread.Send(text, code); }
    void DisplayError(int error, const QString& description) override
    {
        // An error without a description still has to say something: number 12 becomes "Datastore
        // error 12".
        m_thread.ShowError(description.isEmpty() ? QStringLiteral("Datastore error %1").arg(error) : description);
    }
    DsResult<QString> GuiToolPath() override
    {
        return DsResult<QString>::Ok(m_thread.m_catalog->Setting(QStringLiteral("PelkBasicPath")));
    }
    DsResult<int> CompileState(const QString& sourceName) override
    {
        // A failed lookup arrives as an exception and leaves as a failed result, so it does not
        // unwind through the compile step.
        try {
            return DsResult<int>::Ok(m_thread.m_catalog->FindSource(sourceName).compileState);
        } catch (const vex::_com_error& e) {
            return DsResult<int>::Fail(e.Number(), e.Description());
        }
    }
    bool CompileVirtualUserScript(const QString& scriptName) override
    {
        // The script's compiler settings come over this thread's own
        // connection, never the application's.
        if (!m_thread.m_server) {
            m_thread.Send(QStringLiteral("The launch window has no datastore connection."), ProgressError);
            return false;
        }
        CVexSuiteDatastore datastore(m_thread.m_server);
        return launchcompile::CompileVirtualUserScriptInBlock(m_thread.Block(), scriptName, &datastore);
    }
    // A true left over from an earlier compile would make IsCompileDone report the next one as
    // finished at once.
    void ClearCompileDone() override { m_thread.m_link->compileDone = false; }
    void SetCompilerSource(const QString& sourceName) override { m_thread.m_link->SetCompilerSource(sourceName); }
    bool IsCompileDone() override { return m_thread.m_link->compileDone.load(); }
    int ErrorCount() override { return m_thread.m_link->errors.load(); }
    int WarningCount() override { return m_thread.m_link->warnings.load(); }
    launchcompile::ScriptCheck CheckScript(const QString& sourceName, const QString& scriptName) override
    {
        // Our adapters need no check of their own: a script the datastore
        // knows is ready, with its execution options.
        launchcompile::ScriptCheck check;
        // If the lookup throws, the result keeps its initial value and the error fields say why.
        // The options are passed on in the order of the script's record.
        try {
            const vex::runprep::Script& script = m_thread.m_catalog->FindScript(sourceName, scriptName);
            check.result = 1;
            for (const auto& option : script.options)
                check.options << option.value;
        } catch (const vex::_com_error& e) {
            check.error = e.Number();
            check.description = e.Description();
        }
        return check;
    }
    void AddScriptOptions(const QString& sourceName, const QString& scriptName, const QStringList& values) override
    {
        m_thread.m_preparer->AddScriptOptions(sourceName, scriptName, values);
    }
    qint32 LaunchState() override { return m_thread.Block().LaunchState(); }
    bool StopRequested() override { return m_thread.StopRequested(); }

  private:
    CLaunchViewThread& m_thread;
};

// ---- the thread

BEGIN_MESSAGE_MAP(CLaunchViewThread, CWinThread)
ON_THREAD_MESSAGE(kLaunchRequestMessage, OnRequest)
ON_THREAD_MESSAGE(kLaunchStopMessage, OnStopAcknowledge)
END_MESSAGE_MAP()

CLaunchViewThread::CLaunchViewThread(std::shared_ptr<LaunchViewLink> link)
    : m_link(link ? std::move(link) : std::make_shared<LaunchViewLink>())
{
    // The initializer replaced a null link with a fresh one, so the methods can use m_link without
    // testing it.
    ++g_liveThreads;
}

CLaunchViewThread::~CLaunchViewThread()
{
    // The running thread uses this object's members, so destruction has to wait for it. The end
    // message queues behind requests posted earlier, which are therefore still handled before the
    // thread leaves its loop.
    if (IsRunning()) {
        PostThreadMessage(kLaunchEndMessage);
        Join();
    }
    --g_liveThreads;
}

int CLaunchViewThread::LiveThreads()
{
    return g_liveThreads.load();
}

int CLaunchViewThread::RequestsHandled()
{
    return g_requestsHandled.load();
}

void CLaunchViewThread::SetWindows(HWND view, HWND frame)
{
    m_hView = view;
    m_hFrame = frame;
}

void CLaunchViewThread::RequestStop()
{
    // The flag goes first so that a request in progress sees it at its next test. The message is
    // not read until that request has returned; only then does OnStopAcknowledge let the window
    // close.
    m_link->stopRequested = true;
    PostThreadMessage(kLaunchStopMessage);
}

void CLaunchViewThread::Release(std::unique_ptr<CLaunchViewThread> thread)
{
    if (!thread)
        return;
    thread->m_link->stopRequested = true;
    CLaunchViewThread* raw = thread.release();
    bool deleteNow = false;
    {
        // ExitInstance sets m_finished under the same mutex, so exactly one side deletes the
        // object. If the thread has finished or was never started, it is deleted here; otherwise
        // m_released tells ExitInstance to arrange it.
        std::lock_guard lock(raw->m_lifeMutex);
        if (raw->m_finished || !raw->IsRunning())
            deleteNow = true;
        else
            raw->m_released = true;
    }
    // The deletion waits until the lock is released, because the mutex is a member of the object
    // being deleted.
    if (deleteNow) {
        delete raw;
        return;
    }
    raw->PostThreadMessage(kLaunchEndMessage);
}

BOOL CLaunchViewThread::InitInstance()
{
    // TRUE is returned even when the login fails. The thread then enters its loop all the same,
    // and HandleRequest can show the kept error text in the view for a request that needs the
    // connection.
    if (m_server || !m_login)
        return TRUE;
    try {
        vex::IVexServerPtr server = vex::CreateVexServer();
        server->LoginWithToken(m_login->projectPath, m_login->token);
        m_server = std::move(server);
    } catch (const vex::_com_error& e) {
        m_loginError = e.Description();
    }
    // The token served its purpose; it is kept nowhere.
    m_login.reset();
    return TRUE;
}

int CLaunchViewThread::Run()
{
    MSG msg;
    while (GetMessage(&msg)) {
        // The end message has no entry in the message map and is caught before dispatch. A false
        // from GetMessage leaves the loop the same way, so both paths go through the clean-up
        // below.
        if (msg.message == kLaunchEndMessage)
            break;
        // A request message owns the object behind lParam. OnRequest takes it over when the
        // message is dispatched; if no handler took it, it has to be freed here.
        if (!DispatchMapMessage(msg.message, msg.wParam, msg.lParam, nullptr) && msg.message == kLaunchRequestMessage)
            delete reinterpret_cast<SuiteCheckRequest*>(msg.lParam);
    }
    // Requests still queued are freed unhandled.
    while (PeekMessage(&msg))
        if (msg.message == kLaunchRequestMessage)
            delete reinterpret_cast<SuiteCheckRequest*>(msg.lParam);
    return 0;
}

int CLaunchViewThread::ExitInstance()
{
    // The preparer holds a plain pointer to the catalogue, so it goes first; both are gone before
    // the connection is closed.
    m_preparer.reset();
    m_catalog.reset();
    if (m_server) {
        // A failed logout is ignored, since the connection is dropped in either case and the
        // thread must still finish.
        try {
            m_server->Logout();
        } catch (const vex::_com_error&) {
        }
        m_server.reset();
    }
    // Destroying the temporary folder object also removes the folder and the suite copies in it.
    m_privateFolder.reset();
    const int code = CWinThread::ExitInstance();
    // From here on Release sees m_finished and deletes the object itself. If it came earlier,
    // m_released is set and the deletion is queued below while the lock is still held; the queued
    // call joins first, so the mutex outlives this function.
    std::lock_guard lock(m_lifeMutex);
    m_finished = true;
    if (m_released) {
        // Nobody owns the thread: the user-interface thread deletes it once
        // this function has returned (Join waits for that).
        CLaunchViewThread* self = this;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                self->Join();
                delete self;
            },
            Qt::QueuedConnection);
    }
    return code;
}

LRESULT CLaunchViewThread::OnRequest(WPARAM, LPARAM lParam)
{
    // Ownership is taken before anything else, so the request is freed on whichever path
    // HandleRequest returns.
    std::unique_ptr<SuiteCheckRequest> request(reinterpret_cast<SuiteCheckRequest*>(lParam));
    if (request)
        HandleRequest(*request);
    ++g_requestsHandled;
    return 0;
}

LRESULT CLaunchViewThread::OnStopAcknowledge(WPARAM, LPARAM)
{
    // The view is told by a send, which returns after it has processed the permission, so the
    // close that follows cannot overtake it. The close is posted: if closing the frame waits for
    // this thread, a send would leave both waiting for each other.
    if (m_hView)
        ::SendMessage(m_hView, kLaunchAllowClose, TRUE, 0);
    if (m_hFrame)
        ::PostMessage(m_hFrame, WM_CLOSE);
    return 0;
}

void CLaunchViewThread::Send(const QString& text, qint32 code)
{
    // Without a view the line is dropped and the work goes on.
    if (!m_hView)
        return;
    SendProgressLine(quint32(reinterpret_cast<std::uintptr_t>(m_hView)), code, text);
}

void CLaunchViewThread::ShowError(const QString& text)
{
    if (!m_hView)
        return;
    // The receiver gets a pointer into this local buffer. That works because a send returns after
    // the message is processed; a posted message would find the buffer gone.
    const QByteArray bytes = text.toUtf8();
    ::SendMessage(m_hView, kLaunchShowError, 0, reinterpret_cast<LPARAM>(bytes.constData()));
}

void CLaunchViewThread::Beep()
{
    if (m_hView)
        ::SendMessage(m_hView, kLaunchBeep, 0, 0);
}

QString CLaunchViewThread::PrivateFolder()
{
    // Made at first use and kept until ExitInstance, so later requests share the folder. On
    // failure the object is dropped, which lets the next call try again, and the empty path makes
    // CopySuiteFile refuse.
    if (!m_privateFolder) {
        // Readable by this user only, under a name nobody can guess.
        m_privateFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/casewright-launch-XXXXXX"));
        if (!m_privateFolder->isValid()) {
            m_privateFolder.reset();
            return {};
        }
        QFile::setPermissions(m_privateFolder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
    }
    return m_privateFolder->path();
}

QString CLaunchViewThread::CopySuiteFile(const QString& source, const QString& folder, const QString& fileName)
{
    // The file name is built from the suite's name in the datastore. One such as "a/b.sss" would
    // lead out of the folder, so it is refused with the same message as an unreadable file.
    if (folder.isEmpty() || !IsPlainName(fileName)) {
        Send(kCannotOpen);
        return {};
    }
    QByteArray bytes;
    QString why;
    if (durable::ReadBoundedFile(source, kMaxSuiteFileBytes, bytes, &why) != durable::ReadResult::Ok) {
        Send(kCannotOpen);
        return {};
    }
    const QString target = QDir(folder).filePath(fileName);
    // Mode 0600 lets the owner alone read and write the copy. An empty return is the sign of
    // failure that HandleRequest tests.
    if (!durable::WriteFile(target, bytes, &why, 0600)) {
        Send(QStringLiteral("Unable to write %1: %2").arg(target, why));
        return {};
    }
    return target;
}

bool CLaunchViewThread::PrepareRun(const QString& suitePath)
{
    // A new preparer for each request keeps results of the last one out. It stays a member because
    // the compile step, WriteLaunch and the run step read it later. The catalogue is only lent to
    // it and must live as long as it is used.
    m_preparer = std::make_unique<RunPreparer>();
    m_preparer->SetDatastore(m_catalog.get());
    m_preparer->SetLaunchInfoBlock(&Block());
    m_preparer->SetLineSink([this](const QString& line) { Send(line); });
    if (m_requestSettings.resources)
        m_preparer->SetResources(*m_requestSettings.resources);
    // Replaces the low byte and keeps the rest: 0x1234 becomes 0x1201 with the setting on and
    // 0x1200 with it off.
    m_preparer->m_ignoreConfigurations =
        (m_preparer->m_ignoreConfigurations & ~0xFF) | (m_requestSettings.ignoreConfigurations ? 1 : 0);
    m_preparer->m_codeCoverageMode = m_requestSettings.codeCoverageMode;
    return m_preparer->Prepare(suitePath);
}

bool CLaunchViewThread::WriteLaunch()
{
    LaunchInfoBlock& block = Block();
    const QString runFolder = LaunchInfoBlock::Text(block.runFolder);
    // The preparer's word is not enough: the launch file must also exist with content in the
    // block's run folder. That field therefore has to be set before this call.
    if (m_preparer && m_preparer->WriteLaunchFile(block) &&
        RunPreparer::IsFileNonEmpty(QDir(runFolder).filePath(QStringLiteral("launch_file.tmp"))))
        return true;
    Send(kNoLaunchFile);
    return false;
}

void CLaunchViewThread::UndoRunObjects(const SuiteCheckRequest& request)
{
    if (!m_server)
        return;
    try {
        // The log is closed before it is deleted below. All steps share one try, so an error in
        // one is shown and ends the clean-up.
        CScheduleComponent(m_server).CloseRunLog(Block());
        // Only what was made for this request, by key: never an object that
        // merely shares a name with the block's fields.
        if (!request.createdLogKey.isEmpty()) {
            const vex::IVexLogPtr log = m_server->LogByKey(request.createdLogKey);
            // The parent is fetched while the log still exists; its counter is corrected after the
            // deletion.
            vex::IVexAssetPtr folder = log ? log->Parent() : nullptr;
            if (log)
                log->Delete();
            if (folder) {
                // Takes back the one count of the deleted log: 5 becomes 4, while 0 stays as it is
                // and never turns negative.
                const int count = folder->Property(QStringLiteral("AutoNameCount")).toInt();
                if (count > 0) {
                    folder->SetProperty(QStringLiteral("AutoNameCount"), count - 1);
                    folder->Commit();
                }
            }
        }
        // Three conditions protect a suite from deletion: it was made for this request, the block
        // marks it as temporary, and the profile's AutoDelete is not 0. With no such entry
        // AutoDelete counts as 1.
        if (!request.createdSuiteKey.isEmpty() && Block().temporarySuite != 0 &&
            CSuiteEnvironment::Profile().GetInt(QStringLiteral("General"), QStringLiteral("AutoDelete"), 1) != 0)
            m_server->DeleteAsset(request.createdSuiteKey);
    } catch (const vex::_com_error& e) {
        ShowError(e.Description());
    }
}

void CLaunchViewThread::HandleRequest(const SuiteCheckRequest& request)
{
    LaunchInfoBlock& block = Block();
    // The mode decides how far the steps go: a suite check ends after the check of the file, a run
    // goes on to step 8 and an agent check to step 9. A suite check is copied and prepared even
    // after a stop request and first heeds it before step 6.
    const qint32 mode = request.mode;
    if (request.launchWindow)
        m_hView = request.launchWindow;
    {
        // The settings are copied once under the lock, so a change made by another thread during
        // the request takes effect with the next one.
        std::lock_guard lock(m_settingsMutex);
        m_requestSettings = m_settings;
    }

    // 1. The suite, on this thread's own connection.
    vex::runprep::Suite suite;
    try {
        // A login that failed in InitInstance surfaces here. Throwing lets the one catch below
        // show it like any other datastore error.
        if (!m_server)
            vex::ThrowError(vex::err::NotLoggedIn,
                            m_loginError.isEmpty() ? QStringLiteral("The launch window has no datastore connection.")
                                                   : m_loginError);
        // Loaded anew for each request, so changes made in the datastore since the last one are
        // seen.
        m_catalog = vex::runprep::CRunPrepCatalog::Load(m_server);
        suite = m_catalog->FindSuite(request.suiteName);
    } catch (const vex::_com_error& e) {
        ShowError(e.Description());
        return;
    }

    // 2.-4. The copy that is prepared and checked.
    Send(kCheckingSuite);
    bool failed = false;
    QString suitePath;
    if (mode == SuiteCheckModeAgents && !StopRequested()) {
        // An agent check has no build, log folder or test log of its own. The fixed name fills
        // their places, and the ids are emptied so that none from an earlier launch stays in the
        // block.
        block.SetLaunchState(LaunchCheckingAgents);
        const QString checkAgents = QStringLiteral("CheckAgents");
        LaunchInfoBlock::SetText(block.buildName, checkAgents);
        LaunchInfoBlock::SetText(block.logFolderName, checkAgents);
        LaunchInfoBlock::SetText(block.testLogName, checkAgents);
        LaunchInfoBlock::SetText(block.buildId, QString());
        LaunchInfoBlock::SetText(block.logFolderId, QString());
        LaunchInfoBlock::SetText(block.testLogId, QString());
        LaunchInfoBlock::SetText(block.runFolder, PrivateFolder());
        LaunchInfoBlock::SetText(block.suiteName, suite.name);
        try {
            const vex::runprep::RunLogin login = m_catalog->Login();
            LaunchInfoBlock::SetText(block.scriptFolder, m_server->DataFolder());
            LaunchInfoBlock::SetText(block.projectPath, login.projectPath);
            LaunchInfoBlock::SetText(block.projectPath2, login.projectPath);
        } catch (const vex::_com_error& e) {
            ShowError(e.Description());
        }
        suitePath = CopySuiteFile(suite.filePath, PrivateFolder(), suite.name + QStringLiteral(".bin"));
    } else if (mode == SuiteCheckModeSuite) {
        suitePath = CopySuiteFile(suite.filePath, PrivateFolder(), suite.name + QStringLiteral(".sss"));
    } else if (mode == SuiteCheckModeRun && !StopRequested()) {
        // The preparer rewrites the file it is given: a run works on a copy
        // in its run folder, never on the suite's own file.
        QString runFolder = LaunchInfoBlock::Text(block.runFolder);
        // The requester may already have chosen a run folder. If not, the private one is used and
        // written back to the block, because WriteLaunch looks there for the launch file.
        if (runFolder.isEmpty()) {
            runFolder = PrivateFolder();
            LaunchInfoBlock::SetText(block.runFolder, runFolder);
        }
        QDir().mkpath(runFolder);
        suitePath = CopySuiteFile(suite.filePath, runFolder, suite.name + QStringLiteral(".sss"));
    }
    // An empty path means either that the copy failed or that a stop request skipped it. The stop
    // test leaves out the second case, which needs no beep and no clean-up here. A mode with no
    // branch above also ends here as failed.
    if ((mode == SuiteCheckModeSuite || !StopRequested()) && suitePath.isEmpty()) {
        Beep();
        UndoRunObjects(request);
        failed = true;
    }
    // The block's text fields have a fixed size. A path that does not fit stops the request, since
    // a shortened one would name a different file.
    if (!failed && !suitePath.isEmpty() && !LaunchInfoBlock::SetText(block.suiteFilePath, suitePath)) {
        Send(QStringLiteral("ERROR! The path %1 is too long for the launch.").arg(suitePath));
        failed = true;
    }

    // 5. The preparation.
    if (!failed && (mode == SuiteCheckModeSuite || !StopRequested())) {
        // The preparer rewrites the copy, so it has to run before the check, which then sees the
        // file as it will be launched.
        if (!PrepareRun(suitePath)) {
            UndoRunObjects(request);
            failed = true;
        }
    }

    // 6.-7. The check of the suite file.
    SuiteCheckResult check;
    if (!failed && !StopRequested()) {
        // The trial open separates two failures: a file that cannot be opened, and one that opens
        // but does not read as a suite. It is closed again because the reader takes the path.
        QFile file(suitePath);
        if (!file.open(QIODevice::ReadOnly)) {
            Send(kCannotOpen);
            Beep();
            UndoRunObjects(request);
            failed = true;
        } else {
            file.close();
            block.SetLaunchState(LaunchCheckingSuite);
            QString why;
            const std::optional<QByteArray> image = ReadSuiteFileForCheck(suitePath, &why);
            if (!image) {
                Send(kCannotReadHeader);
                UndoRunObjects(request);
                failed = true;
            } else {
                SuiteCheckServices services;
                // The lambdas share ownership through this copy, so the catalogue stays alive as
                // long as the services do.
                const auto catalog = m_catalog;
                // An unknown computer is reported by an exception, which these callbacks turn into
                // an answer: false here and in the next one, an empty address in the third.
                services.isComputerInDatastore = [catalog](const QString& name) {
                    try {
                        catalog->FindComputer(name);
                        return true;
                    } catch (const vex::_com_error&) {
                        return false;
                    }
                };
                services.computerEnabledForPlayback = [catalog](const QString& name) {
                    // Tests the bit of value 4 alone: flags 6 pass, flags 3 do not.
                    try {
                        return (catalog->FindComputer(name).usageFlags & 4) != 0;
                    } catch (const vex::_com_error&) {
                        return false;
                    }
                };
                services.computerNetworkAddress = [catalog](const QString& name) {
                    try {
                        return catalog->FindComputer(name).networkAddress;
                    } catch (const vex::_com_error&) {
                        return QString();
                    }
                };
                // The variable's presence counts, not its value: even "0" allows the local agent.
                services.allowLocalAgent = [] { return std::getenv("VX_ALLOW_LOCAL_AGENT") != nullptr; };
                services.stopRequested = [this] { return StopRequested(); };
                services.report = [this](const QString& line) { Send(line); };
                services.resolver = LaunchHostResolver();
                check = CheckSuiteFile(*image, services);
                // A stopped check gets no closing message, as its count may be incomplete. The
                // errors found still make the request fail, and a damaged file does so even with a
                // count of zero.
                if (check.errors > 0 && !check.stopped) {
                    Send(QString());
                    Send(ErrorsMessage(mode));
                    Beep();
                }
                if (check.errors > 0 || check.damaged)
                    failed = true;
            }
        }
    }

    // 8. A run.
    if (mode == SuiteCheckModeRun && !failed && !StopRequested()) {
        // Set before compiling, because the test ahead of StartRun takes an idle state as a sign
        // that the run was called off meanwhile.
        block.SetLaunchState(LaunchRunning);
        // The launch library is handed nothing but the block, so the view's handle has to travel
        // in it.
        block.progressWindow = quint32(reinterpret_cast<std::uintptr_t>(m_hView));
        // Without a script folder of its own, a run plays its scripts from
        // the folder of the first test-script source it uses.
        if (block.scriptFolder[0] == '\0')
            for (const QString& record : m_preparer->m_sourceRecords)
                if (const QString folder = record.section(QLatin1Char(';'), 2, 2);
                    !folder.isEmpty() && folder != QLatin1String("NOT_APPLICABLE")) {
                    // The folder is the third field of a record split at semicolons:
                    // "a;b;scripts;d" gives "scripts". The first usable one wins.
                    LaunchInfoBlock::SetText(block.scriptFolder, folder);
                    break;
                }
        launchcompile::CompileInputs inputs;
        inputs.suiteFilePath = suitePath;
        inputs.scriptFolder = LaunchInfoBlock::Text(block.scriptFolder);
        CompileHost host(*this);
        // Compiling comes before WriteLaunch because the host adds script options to the preparer
        // on the way. Its result is not acted on until StartRun is due.
        const bool compiled = launchcompile::CompileLaunchScripts(inputs, host);
        if (!WriteLaunch()) {
            failed = true;
        } else {
            if (m_preparer->m_playsGuiOnLocalComputer && FindPelkWindow(CPelkDravikComponent::Id))
                CPelkDravikComponent().ScriptCommand(111, QString(), QString(), QString(), 0);
            // Scripts that play on this computer's screen get it to
            // themselves: the main window goes out of their way.
            if (m_preparer->m_runsType32OnLocalComputer)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [] {
                        if (CWnd* main = AfxGetMainWnd())
                            main->ShowWindow(SW_SHOWMINIMIZED);
                    },
                    Qt::QueuedConnection);
            ILaunchLibrary* library = LoadLaunchLibrary();
            if (!library)
                Send(kNoLaunchLibrary, ProgressError);
            // Compiling can take long, so everything is asked again: no stop, a loaded library,
            // compiled scripts and a state that nobody has set back to idle.
            if (!StopRequested() && library && compiled && block.LaunchState() != LaunchIdle) {
                // A return of 0 means the run did not start; step 10 then puts the state back.
                if (library->StartRun(&block) == 0)
                    failed = true;
            } else {
                failed = true;
            }
        }
    }

    // 9. An agent check.
    if (mode == SuiteCheckModeAgents && !failed && !StopRequested()) {
        block.SetLaunchState(LaunchCheckingAgents);
        ::SendMessage(m_hView, kLaunchEnableCancel, FALSE, 0);
        // Cancel was switched off just above and is switched on again at the end of this block. An
        // early return in between would leave it disabled.
        ILaunchLibrary* library = LoadLaunchLibrary();
        if (!library)
            Send(kNoLaunchLibrary, ProgressError);
        // The library is tested first, so no launch file is written when nothing could start it.
        if (library) {
            if (!WriteLaunch()) {
                failed = true;
            } else {
                if (library->StartRun(&block) == 0)
                    failed = true;
                Send(kCheckingAgents);
            }
        } else {
            failed = true;
        }
        // The hand-over is over: the window may be closed again.
        ::SendMessage(m_hView, kLaunchEnableCancel, TRUE, 0);
    }

    // 10. Back to idle unless the launch library took over.
    if (StopRequested() || failed || mode == SuiteCheckModeSuite) {
        // After a successful start the state is left alone, since the launch is still going on. A
        // suite check starts nothing and therefore always ends idle.
        block.SetLaunchState(LaunchIdle);
        // The run token is cleared only when a run was stopped or failed; a started run keeps it
        // in the block.
        if (mode == SuiteCheckModeRun)
            block.ClearRunToken();
    }
}
