/*
 * Takes suite runs and suite checks to a launch window, whose view receives them as posted
 * requests. Launch does the whole job for a run: it fills the process-wide launch info block,
 * opens a new window, sets its document and posts the request. For a check the caller makes the
 * steps itself, through OpenLaunchWindow, the two block setters and Post. The block and the handle
 * of the last opened window are shared by both ways. RegisterLaunchWindow installs the one
 * launcher object for both, with the callbacks for cancelling and login.
 */
#include "harness/launchwindowlauncher.h"
#include "harness/runlogopening.h"

#include "app/doctemplates.h"
#include "app/zandorapp.h"
#include "launch/launchlibrary.h"
#include "launch/launchstate.h"
#include "launch/launchwindow.h"
#include "platform/vex/comerror.h"
#include "platform/vxengine/executionengine.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapi.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>

namespace
{

// A run token lives long enough for the worker to log in and for the run's
// own programs to use it.
constexpr int kRunTokenSeconds = 3600;
// The worker's own token is used at once.
constexpr int kWorkerTokenSeconds = 120;

// A null asset gives an empty string, so a run without a build, for example, gets empty build
// fields in the block.
QString NameOf(const vex::IVexAssetPtr& asset)
{
    return asset ? asset->Name() : QString();
}
QString KeyOf(const vex::IVexAssetPtr& asset)
{
    return asset ? asset->Key() : QString();
}

} // namespace

// The object is static because RegisterLaunchWindow hands out its address twice, and those
// pointers have to stay valid.
CLaunchWindowLauncher& LaunchWindowLauncher()
{
    static CLaunchWindowLauncher launcher;
    return launcher;
}

bool CLaunchWindowLauncher::LoadSurveyLibrary()
{
    ISurveyLibrary* survey = InstalledSurveyLibrary();
    return survey && survey->Load();
}

// The window is remembered by handle, as the user may have closed it since. IsWindow drops a dead
// handle, and the cast drops one that now belongs to another kind of window.
CLaunchView* CLaunchWindowLauncher::LastView() const
{
    if (!m_hLastView || !IsWindow(m_hLastView))
        return nullptr;
    return dynamic_cast<CLaunchView*>(CWnd::FromHandle(m_hLastView));
}

// With reuse set, the last window is reset and retitled if it still exists; otherwise a new one is
// opened. When opening fails the result is null and m_hLastView keeps its earlier value, so
// callers have to test the returned handle and not just LastView.
HWND CLaunchWindowLauncher::OpenLaunchWindow(const QString& title, bool reuse)
{
    if (reuse)
        if (CLaunchView* view = LastView()) {
            view->Reset();
            if (CDocument* doc = view->GetDocument())
                doc->SetTitle(title);
            return view->GetSafeHwnd();
        }
    CDocTemplate* launchTemplate = LaunchTemplate();
    if (!launchTemplate)
        return nullptr;
    auto* doc = dynamic_cast<CLauncherDoc*>(launchTemplate->OpenDocumentFile(QString()));
    CLaunchView* view = doc ? doc->FirstView() : nullptr;
    if (!view)
        return nullptr;
    doc->SetTitle(title);
    m_hLastView = view->GetSafeHwnd();
    return m_hLastView;
}

// Launch resets the block and writes this same field from its own user count, so a value set here
// does not carry over into a later run.
void CLaunchWindowLauncher::SetAgentCheckUsers(qint32 users)
{
    TheLaunchInfoBlock().agentCheckUserCount = users;
}

void CLaunchWindowLauncher::SetAgentReplyWindow(HWND replyWindow)
{
    TheLaunchInfoBlock().progressWindow = quint32(reinterpret_cast<std::uintptr_t>(replyWindow));
}

// Takes ownership of the request. If its window is gone or is no launch window, the request is
// destroyed on return and nothing is reported. The view is looked up before the move because the
// handle is read from the request itself.
void CLaunchWindowLauncher::Post(std::unique_ptr<SuiteCheckRequest> request)
{
    if (!request || !IsWindow(request->launchWindow))
        return;
    if (auto* view = dynamic_cast<CLaunchView*>(CWnd::FromHandle(request->launchWindow)))
        view->PostRequest(std::move(request));
}

// Runs one suite at a time: unless the launch state is idle the call returns silently, since a
// second launch would overwrite the one block that the first still uses.
void CLaunchWindowLauncher::Launch(SuiteLaunch launch)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!launch.suite || !app || !app->m_spServer || GetLaunchState() != LaunchIdle)
        return;
    LaunchInfoBlock& block = TheLaunchInfoBlock();
    QString suiteName;
    try {
        suiteName = launch.suite->Name();
        const vex::IVexServerPtr& server = app->m_spServer;
        // The run folder: a fresh folder of the project's own, for the
        // suite copy, the launch file and the option files.
        const QString runFolder =
            QDir(server->DataFolder())
                .filePath(QStringLiteral("Runs/%1-%2")
                              .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                              .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
        // The random part of the name is cut to 24 bits and padded to six hex digits, so 41969
        // becomes 00a3f1. It keeps apart two runs that start in the same millisecond, which
        // matters because mkpath also succeeds on a folder that exists.
        if (!QDir().mkpath(runFolder)) {
            AfxMessageBox(QStringLiteral("Unable to create the run folder %1.").arg(runFolder), MB_OK | MB_ICONSTOP);
            return;
        }
        block.Reset();
        // The chain stops at the first text that does not fit its field. The login token stands
        // last, so none is issued for a run that already failed on a name.
        const bool fits =
            LaunchInfoBlock::SetText(block.buildName, NameOf(launch.build)) &&
            LaunchInfoBlock::SetText(block.buildId, KeyOf(launch.build)) &&
            LaunchInfoBlock::SetText(block.logFolderName, NameOf(launch.logFolder)) &&
            LaunchInfoBlock::SetText(block.logFolderId, KeyOf(launch.logFolder)) &&
            LaunchInfoBlock::SetText(block.testLogName, NameOf(launch.log)) &&
            LaunchInfoBlock::SetText(block.testLogId, KeyOf(launch.log)) &&
            LaunchInfoBlock::SetText(block.suiteName, suiteName) &&
            LaunchInfoBlock::SetText(block.runFolder, runFolder) &&
            LaunchInfoBlock::SetText(block.logDirectory, runFolder) &&
            LaunchInfoBlock::SetText(block.logPath, NameOf(launch.log)) &&
            LaunchInfoBlock::SetText(block.projectPath, server->ProjectPath()) &&
            LaunchInfoBlock::SetText(block.projectPath2, server->ProjectPath()) &&
            LaunchInfoBlock::SetText(block.runToken, server->IssueLoginToken(kRunTokenSeconds));
        // The whole block is cleared, so no half-filled run data stays behind for a later reader.
        if (!fits) {
            block.Reset();
            AfxMessageBox(QStringLiteral("A name or folder of this run is too long to launch it."), MB_OK | MB_ICONSTOP);
            return;
        }
        block.temporarySuite = launch.temporarySuite ? 1 : 0;
        block.agentCheckUserCount = launch.userCount;
    } catch (const vex::_com_error& e) {
        block.Reset();
        app->DisplayComError(e);
        return;
    }
    // Passing false gives each run a window of its own, even when an earlier one is still open.
    const HWND window = OpenLaunchWindow(QStringLiteral("Running \"%1\"").arg(suiteName), false);
    CLaunchView* view = LastView();
    if (!window || !view) {
        block.Reset();
        return;
    }
    if (CLauncherDoc* doc = view->GetLaunchDoc()) {
        doc->m_settings.resources = launch.resources;
        doc->m_settings.ignoreConfigurations = launch.ignoreConfigurations;
        doc->m_settings.codeCoverageMode = launch.codeCoverage;
    }
    auto request = std::make_unique<SuiteCheckRequest>();
    request->launchWindow = window;
    request->suiteName = suiteName;
    request->mode = SuiteCheckModeRun;
    // The run's test log was made for this run by the run dialog; a
    // temporary suite was made for it too.
    request->createdLogKey = KeyOf(launch.log);
    // Only a temporary suite is recorded as created for the run; for a lasting suite the key is
    // left unset.
    if (launch.temporarySuite)
        request->createdSuiteKey = KeyOf(launch.suite);
    // The run's log opens when the run is over (as the main window asks).
    ExpectRunLog({LaunchInfoBlock::Text(block.buildName), LaunchInfoBlock::Text(block.logFolderName),
                  LaunchInfoBlock::Text(block.testLogName)});
    // Posting comes last, so that the block, the document settings and the expected log are all in
    // place before the request can be acted on.
    view->PostRequest(std::move(request));
}

void RegisterLaunchWindow()
{
    AfxRegisterHarnessTemplate(CreateLaunchTemplate);
    SetSuiteCheckLauncher(&LaunchWindowLauncher());
    SetLaunchEntry(&LaunchWindowLauncher());
    // Cancel in the launch window of a run under way cancels the engine's
    // run; what was logged stays.
    CLaunchView::SetRunCanceller([] {
        // CurrentRun gives null when nothing is running, and Cancel then does nothing. The local
        // shared pointer keeps the engine alive during the call.
        if (const std::shared_ptr<vxengine::ExecutionEngine> run = vxengine::CurrentRun())
            run->Cancel();
    });
    // Each call issues a new token, so its short life starts when the login is asked for and not
    // at registration. A missing server, a server not logged in and a datastore error all give
    // nullopt, without a message to the user.
    SetLaunchLoginSource([]() -> std::optional<LaunchLogin> {
        CZandorApp* app = AfxGetZandorApp();
        if (!app || !app->m_spServer || !app->m_spServer->IsLoggedIn())
            return std::nullopt;
        try {
            return LaunchLogin{app->m_spServer->ProjectPath(), app->m_spServer->IssueLoginToken(kWorkerTokenSeconds)};
        } catch (const vex::_com_error&) {
            return std::nullopt;
        }
    });
}
