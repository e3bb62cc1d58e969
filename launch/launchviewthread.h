#pragma once
// The launch worker thread behind a launch window. It takes the requests of
// Check Suite, Check Agents and Run (SuiteCheckRequest, thread message
// 0x424) one at a time: looks the suite up on a datastore connection of its
// own, copies the suite file, prepares the run, checks the suite file,
// compiles the scripts, writes the launch file and hands the launch-info
// block to the launch library's StartRun. Every step reports its lines to
// the request's window (the launch view) with SendMessage; the thread never
// touches a window or the application's connection directly.
//
// Login: the thread logs in on its own connection with a login token that
// the user-interface thread issued for it (SetLaunchLoginSource); no
// password is stored or handed over.
//
// Lifetime: the launch view creates the thread (SetWindows, then
// CreateThread) and gives it up with Release when it goes away; the thread
// then ends after the step it is in and is deleted on the user-interface
// thread, so closing a window never waits for a request to end.

#include "launch/launchinfoblock.h"
#include "launch/runpreparer.h"
#include "launch/suitecheckrequest.h"
#include "platform/vex/vexserver.h"
#include "platform/win/winthread.h"
#include "suite/groupresourcearray.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The thread messages.
inline constexpr UINT kLaunchRequestMessage = kWmSuiteCheckRequest; // 0x424, lParam: SuiteCheckRequest*
inline constexpr UINT kLaunchStopMessage = 0x425;                   // acknowledge a stop
inline constexpr UINT kLaunchEndMessage = 0x40D;                    // end the thread

// Messages the thread sends to the launch view (besides the progress line).
inline constexpr UINT kLaunchEnableCancel = WM_USER + 0x70; // wParam: enable
inline constexpr UINT kLaunchAllowClose = WM_USER + 0x71;   // wParam: allow
inline constexpr UINT kLaunchShowError = WM_USER + 0x72;    // lParam: UTF-8 text
inline constexpr UINT kLaunchBeep = WM_USER + 0x73;

// What the view and its thread share: the view's counters and compile flag,
// which the compile step polls, and the compiler's source name.
struct LaunchViewLink {
    std::atomic<int> errors{0};
    std::atomic<int> warnings{0};
    std::atomic<bool> compileDone{true};
    std::atomic<bool> stopRequested{false};

    void SetCompilerSource(const QString& source)
    {
        std::lock_guard lock(mutex);
        compilerSource = source;
    }
    QString CompilerSource() const
    {
        std::lock_guard lock(mutex);
        return compilerSource;
    }

  private:
    mutable std::mutex mutex;
    QString compilerSource;
};

// The login of a launch thread's own connection.
struct LaunchLogin {
    QString projectPath;
    QString token; // a login token of the user's session, never a password
};
// Called on the user-interface thread when a launch view starts its thread;
// nullopt when no project is open.
using LaunchLoginSource = std::function<std::optional<LaunchLogin>()>;
void SetLaunchLoginSource(LaunchLoginSource source);
std::optional<LaunchLogin> CurrentLaunchLogin();

class IHostResolver;
// The host look-ups of the suite check (null: the system's).
void SetLaunchHostResolver(IHostResolver* resolver);
IHostResolver* LaunchHostResolver();

// The settings of the launch document that the run preparer takes.
struct LaunchDocSettings {
    std::optional<CGroupResourceArray> resources;
    bool ignoreConfigurations = true;
    qint32 codeCoverageMode = 2;
};

class CLaunchViewThread : public CWinThread
{
  public:
    explicit CLaunchViewThread(std::shared_ptr<LaunchViewLink> link);
    ~CLaunchViewThread() override;

    // Before CreateThread: the view that receives the lines, its frame,
    // the login and the document's settings.
    void SetWindows(HWND view, HWND frame);
    void SetLogin(std::optional<LaunchLogin> login) { m_login = std::move(login); }
    // Any time: the settings the next request takes.
    void SetSettings(LaunchDocSettings settings)
    {
        std::lock_guard lock(m_settingsMutex);
        m_settings = std::move(settings);
    }
    // The block the requests fill (the application's by default).
    void SetLaunchInfoBlock(LaunchInfoBlock* block) { m_block = block; }

    // On the user-interface thread: ask the thread to stop after its step;
    // it acknowledges with AllowClose and closes the frame.
    void RequestStop();
    bool StopRequested() const { return m_link->stopRequested.load(); }

    // Gives up the thread: it ends after its current step and deletes
    // itself on the user-interface thread.
    static void Release(std::unique_ptr<CLaunchViewThread> thread);
    // Threads not yet deleted, and requests handled to their end, in this
    // process (for tests that wait for them).
    static int LiveThreads();
    static int RequestsHandled();

    // ---- one request (the thread's handler; public for tests that run a
    // request on the calling thread with a connection of their own)
    void HandleRequest(const SuiteCheckRequest& request);
    void SetServer(vex::IVexServerPtr server) { m_server = std::move(server); }

  protected:
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

  private:
    class CompileHost;

    LRESULT OnRequest(WPARAM, LPARAM lParam);
    LRESULT OnStopAcknowledge(WPARAM, LPARAM);

    void Send(const QString& text, qint32 code = ProgressLine);
    void ShowError(const QString& text);
    void Beep();
    LaunchInfoBlock& Block() { return m_block ? *m_block : TheLaunchInfoBlock(); }
    // A private copy of the suite file as fileName in folder; empty (after a
    // line) when it cannot be made.
    QString CopySuiteFile(const QString& source, const QString& folder, const QString& fileName);
    QString PrivateFolder();
    bool PrepareRun(const QString& suitePath);
    bool WriteLaunch();
    void UndoRunObjects(const SuiteCheckRequest& request);

    std::shared_ptr<LaunchViewLink> m_link;
    HWND m_hView = nullptr;
    HWND m_hFrame = nullptr;
    std::optional<LaunchLogin> m_login;
    std::mutex m_settingsMutex;
    LaunchDocSettings m_settings; // guarded by m_settingsMutex
    LaunchDocSettings m_requestSettings; // the copy the request in hand uses
    LaunchInfoBlock* m_block = nullptr;
    vex::IVexServerPtr m_server;
    QString m_loginError;
    std::shared_ptr<vex::runprep::CRunPrepCatalog> m_catalog;
    std::unique_ptr<RunPreparer> m_preparer;
    std::unique_ptr<QTemporaryDir> m_privateFolder;
    bool m_ended = false;

    std::mutex m_lifeMutex;
    bool m_released = false;
    bool m_finished = false;

    DECLARE_MESSAGE_MAP()
};
