// The main frame's Tools and Help commands: the other tools (brought to the
// front by component id, or started through the administration server's
// tools object), the defect tracker, the web page and the new-features page.
#include "app/mainframe.h"

#include "app/defecttrackerlaunch.h"
#include "app/zandorapp.h"
#include "platform/admin/veltrantools.h"
#include "platform/vex/comerror.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelksys.h"
#include "platform/win/cmdui.h"
#include "platform/win/helpviewer.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

namespace {

constexpr UINT IDS_DEFECT_TRACKER_NO_DATABASE = 503;
constexpr UINT IDS_DEFECT_TRACKER_FAILED = 504;
constexpr long kNoMasterDatabase = 13224;

// Reads one availability flag through a pointer to member, so the update handlers share the null
// check. Without an application object the answer is false and the command is disabled.
bool AppValue(BOOL CZandorApp::*member)
{
    const CZandorApp* app = AfxGetZandorApp();
    return app && app->*member;
}

} // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the starter
// for every later call. The default forwards to StartDefectTracker.
std::function<long(const vex::IVexServerPtr&)>& CMainFrame::DefectTrackerStarter()
{
    static std::function<long(const vex::IVexServerPtr&)> starter = [](const vex::IVexServerPtr& server) {
        return StartDefectTracker(server);
    };
    return starter;
}

QString CMainFrame::NewFeaturesPage() { return QStringLiteral(":/manual/newfeatures.html"); }

// Start arguments are handed on with the component id; callers that pass none rely on the default
// in the declaration.
void CMainFrame::BringComponentToTop(int componentId, const QStringList& startArguments)
{
    CPelkComponent component(componentId);
    component.BringWindowToTop(true, startArguments); // the result is ignored
}

void CMainFrame::OnToolsGuiRecorder() { BringComponentToTop(CPelkComponent::GuiRecorder); }

void CMainFrame::OnToolsManualTester() { BringComponentToTop(CPelkComponent::ManualTool); }

void CMainFrame::OnToolsAdministrator()
{
    // Our administration program opens the project this window shows.
    QStringList arguments;
    try {
        if (m_spProject && !m_spProject->ProjectPath().isEmpty())
            arguments << QStringLiteral("--project") << m_spProject->ProjectPath();
    } catch (const vex::_com_error&) {
        // The switch may already be in the list when reading the path throws. Clearing it avoids
        // passing --project without a value, and the tool is still brought up.
        arguments.clear();
    }
    BringComponentToTop(CPelkComponent::AdminTool, arguments);
}

void CMainFrame::OnToolsDefectTracker()
{
    const auto& start = DefectTrackerStarter();
    const CZandorApp* app = AfxGetZandorApp();
    // The server comes from the application, or from this window's project when there is no
    // application object. An empty starter counts as result 1, a failure.
    const long result = start ? start(app ? app->m_spServer : m_spProject) : 1;
    if (result == 0)
        return;
    // Result 13224 selects message 503; any other nonzero result, such as 1, selects 504.
    AfxMessageBox(result == kNoMasterDatabase ? IDS_DEFECT_TRACKER_NO_DATABASE : IDS_DEFECT_TRACKER_FAILED,
                  MB_ICONINFORMATION);
}

void CMainFrame::OnToolsModeler()
{
    QString error;
    // The temporary tools object lives only for this call, so the error text is copied out through
    // the pointer and shown only on failure.
    if (!CVeltranTools().StartModelTool(&error))
        ShowDatastoreError(error);
}

void CMainFrame::OnHelpWeb() { VeltranOnTheWeb(0); }

void CMainFrame::OnHelpNewFeatures()
{
    // Any WinHelp window is dealt with first, then the built-in page opens in the viewer.
    PelkKillWinHelp();
    CHelpViewer::ShowPage(NewFeaturesPage());
}

void CMainFrame::OnUpdateToolsGuiRecorder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(AppValue(&CZandorApp::m_bRecorderAvailable));
}

void CMainFrame::OnUpdateToolsAdministrator(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(AppValue(&CZandorApp::m_bAdminToolAvailable));
}

void CMainFrame::OnUpdateToolsDefectTracker(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(AppValue(&CZandorApp::m_bDefectToolAvailable));
}

void CMainFrame::OnUpdateToolsModeler(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(AppValue(&CZandorApp::m_bModelToolAvailable));
}
