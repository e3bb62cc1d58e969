// File > Run Suite (32780): saves the active suite window's suite, then the
// Run Suite dialog and the run entry. Run Suite and Check Agents stay grey
// while the launch is busy; the update rule of the run commands
// (OnUpdateRunCommands) enables them again once the launch state is back
// to idle.
#include "app/mainframe.h"

#include "app/zandorapp.h"
#include "launch/dialogs/dlgrunsched.h"
#include "launch/launchstate.h"
#include "platform/win/menu.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitecheck.h"

namespace
{
constexpr UINT kRunSuite = 32780;
constexpr UINT kCheckAgents = 32856;
} // namespace

void CMainFrame::OnFileRunSuite()
{
    CWinApp* app = AfxGetApp();
    QString suiteName =
        app->GetProfileString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"), {});
    if (CScheduleView* view = ActiveSuiteView(this)) {
        CSchedDoc* doc = view->GetDocument();
        if (!doc->OnSaveDocument(QString()))
            return;
        try {
            if (const vex::IVexAssetPtr suite = doc->GetSuiteAsset(); suite && suite->IsCreated()) {
                const QString name = suite->Name();
                if (!name.isEmpty())
                    suiteName = name;
            }
        } catch (const _com_error&) {
            // The last suite run stays the choice.
        }
    }
    CMenu* menu = GetMenuBar() ? GetMenuBar() : &GetDefaultMenu();
    for (UINT id : {kRunSuite, kCheckAgents})
        menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    RunSuiteFromDialog(suiteName);
    if (GetLaunchState() == 0)
        for (UINT id : {kRunSuite, kCheckAgents})
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
}
