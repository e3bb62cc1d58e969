/*
 * Turns the Check Suite and Check Agents commands into one request posted to the launch side. The
 * suite comes from the caller, the active suite window or a dialog. An open, modified window of it
 * is saved, a launch window is opened, and only then is the request posted with that window's
 * handle. Open suite windows are found through the template that CScheduleDocumentOpener holds, so
 * without a template no suite counts as open. When a save has itself sent a check, suite mode
 * stops there and agents mode goes on.
 */
#include "suiteedit/suitecheck.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "app/zandorapp.h"
#include "launch/launchstate.h"
#include "launch/suitecheckrequest.h"
#include "platform/vex/comerror.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/suiteenvironment.h"
#include "suiteedit/dlgcheckagents.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

namespace
{
constexpr int kCheckingTitle = 150;
constexpr int kMonitoringFailed = 4463;
constexpr int kModifiedTitle = 5086;
constexpr int kNewSuiteTitle = 5087;
constexpr int kSaveToCheck = 5088;
constexpr int kMustSaveToCheck = 5089;

// The list is a copy of the pointers, so saving a document while looping over it cannot upset the
// iteration. The documents are not owned here.
std::vector<CSchedDoc*> OpenSuiteDocuments()
{
    std::vector<CSchedDoc*> docs;
    if (CDocTemplate* t = CScheduleDocumentOpener::GetScheduleTemplate())
        for (CDocument* d : t->GetDocuments())
            if (auto* s = dynamic_cast<CSchedDoc*>(d))
                docs.push_back(s);
    return docs;
}

// An empty result stands for a null asset as well as for one not yet created; Name() is asked only
// of a created asset.
QString AssetName(const vex::IVexAssetPtr& asset)
{
    if (!asset)
        return {};
    return asset->IsCreated() ? asset->Name() : QString();
}

int TitledBox(const QString& text, const QString& caption, UINT type)
{
    return AfxMessageBoxCaptioned(text, caption, type);
}

bool VerifyAfterSave()
{
    return CSuiteEnvironment::Profile().GetInt(QStringLiteral("SchedOpts"), QStringLiteral("Verify Schedule"), 0) != 0;
}

// The suite that was run last ("Run Info" "Last Schedule"), if the project
// still has it.
vex::IVexAssetPtr LastRunSuite(CZandorApp* app)
{
    const QString last =
        CSuiteEnvironment::Profile().GetString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"), {});
    if (last.isEmpty() || !app->m_spServer)
        return nullptr;
    try {
        return SuiteAssetNamed(app->m_spServer, last);
    } catch (const vex::_com_error&) {
        // A COM error counts as having no last suite, because the name only presets a dialog.
        return nullptr;
    }
}
} // namespace

// Looks only at the first open window that matches, by the same asset pointer or by an equal name
// (letter case counts here). With no such window, or one without changes, the result stays 1,
// since there is nothing to save.
int EnsureSuiteSavedForCheck(const vex::IVexAssetPtr& suite, bool* verify)
{
    *verify = false;
    int result = 1;
    const QString name = AssetName(suite);
    for (CSchedDoc* doc : OpenSuiteDocuments()) {
        const vex::IVexAssetPtr own = doc->GetSuiteAsset();
        if (own != suite && AssetName(own) != name)
            continue;
        if (!doc->IsModified())
            break;
        // IDOK is the answer when there is no choice: a suite not yet created gets a plain OK box
        // and then goes on to the save. A created suite gets Yes or No, and No ends in 0 with
        // nothing saved.
        int answer = IDOK;
        const bool known = suite && suite->IsCreated();
        if (known) {
            answer = TitledBox(AfxLoadString(kSaveToCheck), AfxFormatString(kModifiedTitle, {doc->GetSuiteName()}),
                               MB_YESNO | MB_ICONEXCLAMATION);
        } else {
            TitledBox(AfxLoadString(kMustSaveToCheck), AfxFormatString(kNewSuiteTitle, {doc->GetSuiteName()}),
                      MB_OK | MB_ICONEXCLAMATION);
            result = 0;
        }
        if (answer == IDYES || answer == IDOK) {
            // The file is checked as the save left it: only a save that
            // succeeded and left nothing unsaved lets the check go on.
            result = doc->OnSaveDocument(doc->GetSuiteName()) && !doc->IsModified() ? 1 : 0;
            if (result && VerifyAfterSave())
                *verify = true;
        } else {
            result = 0;
        }
        break;
    }
    return result;
}

// Having no open window, or one without changes, counts as success because nothing needs writing.
bool SaveOpenSuiteNamed(const QString& name)
{
    CSchedDoc* doc = FindOpenSuiteDocument(name);
    if (!doc || !doc->IsModified())
        return true;
    return doc->OnSaveDocument(doc->GetSuiteName()) && !doc->IsModified();
}

CScheduleView* ActiveSuiteView(CMainFrame* frame)
{
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CScheduleView*>(child->GetActiveView()) : nullptr;
}

CSchedDoc* FindOpenSuiteDocument(const QString& name)
{
    for (CSchedDoc* doc : OpenSuiteDocuments())
        if (doc->GetSuiteName().compare(name, Qt::CaseInsensitive) == 0)
            return doc;
    return nullptr;
}

// Each return before Post sends nothing, whatever its value. Callers cannot tell a cancelled
// dialog from a posted request, as both give 1.
int RequestSuiteCheck(vex::IVexAssetPtr suite, int mode)
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame || GetLaunchState() != LaunchIdle || frame->m_nMonitorState != 0)
        return 0;
    // Without a launch side nothing can be checked (this edition).
    CSuiteCheckLauncher* launcher = GetSuiteCheckLauncher();
    if (!launcher)
        return 0;
    if (!suite) {
        // This is only a preset for the dialogs: an active suite window replaces it below, even
        // when that window has no asset yet.
        suite = LastRunSuite(app);
        bool fromView = false;
        if (CScheduleView* view = ActiveSuiteView(frame)) {
            suite = view->GetDocument()->GetSuiteAsset();
            bool verify = false;
            if (!EnsureSuiteSavedForCheck(suite, &verify))
                return 0;
            // The save has already sent a check of this suite, so a suite check would only repeat
            // it. An agents check is a different request and still has to be made.
            if (verify && mode == SuiteCheckModeSuite)
                return 1;
            // A new suite's save gave the window its asset.
            suite = view->GetDocument()->GetSuiteAsset();
            fromView = true;
        }
        // Check Agents shows its dialog even when a window supplied the suite, because the number
        // of users is chosen there too. Check Suite asks only when no window supplied one.
        if (mode == SuiteCheckModeAgents) {
            if (!launcher->LoadSurveyLibrary()) {
                AfxMessageBox(kMonitoringFailed, MB_OK | MB_ICONSTOP);
                return 0;
            }
            CDlgCheckAgents dlg(frame);
            dlg.m_spSuite = suite;
            if (dlg.DoModal() != IDOK)
                return 1;
            launcher->SetAgentCheckUsers(dlg.m_nUsers);
            suite = dlg.m_spSuite;
        } else if (!fromView) {
            CDlgOpnSched dlg(frame);
            dlg.m_spSuite = suite;
            if (dlg.DoModal() != IDOK)
                return 1;
            suite = dlg.m_spSuite;
        }
    }
    if (!suite || !suite->IsCreated())
        return 0;
    // The dialog may have returned another suite than the active window's, and a suite passed in
    // by the caller has not been looked at yet, so the final choice is checked here. A window
    // saved above is no longer modified and passes without a second question.
    bool verify = false;
    if (!EnsureSuiteSavedForCheck(suite, &verify))
        return 0;
    if (verify && mode == SuiteCheckModeSuite)
        return 1;
    QString name;
    try {
        name = suite->Name();
    } catch (const vex::_com_error& e) {
        app->DisplayComError(e);
        return 0;
    }
    const QString title = AfxFormatPrintf(AfxLoadString(kCheckingTitle), {name});
    // The window has to exist before the request is filled, because the request carries its
    // handle.
    const HWND window = launcher->OpenLaunchWindow(title, mode == SuiteCheckModeAgents);
    if (!window)
        return 0;
    if (mode == SuiteCheckModeAgents)
        launcher->SetAgentReplyWindow(frame->GetSafeHwnd());
    auto request = std::make_unique<SuiteCheckRequest>();
    request->launchWindow = window;
    // Only the name in the request is cut to kMaxName characters; the window title above uses the
    // full one.
    request->suiteName = name.left(SuiteCheckRequest::kMaxName);
    request->mode = mode;
    // Ownership goes to the launcher here, so the request must not be used afterwards.
    launcher->Post(std::move(request));
    return 1;
}

BEGIN_MESSAGE_MAP(CSuiteCheckCommands, CCmdTarget)
ON_COMMAND(CSuiteCheckCommands::ID_CHECK_SUITE, OnCheckSuite)
ON_COMMAND(CSuiteCheckCommands::ID_CHECK_AGENTS, OnCheckAgents)
END_MESSAGE_MAP()

void CSuiteCheckCommands::OnCheckSuite()
{
    RequestSuiteCheck(nullptr, SuiteCheckModeSuite);
}

void CSuiteCheckCommands::OnCheckAgents()
{
    RequestSuiteCheck(nullptr, SuiteCheckModeAgents);
}
