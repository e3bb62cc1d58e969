/*
 * Runs four menu commands that hand their work to something outside this class: a requirements
 * tool, a hook on the main frame, a report program and a password dialog. The handlers keep no
 * state of their own; they fetch the application or the main frame afresh and do nothing when it
 * is missing. Those that ask the datastore catch its errors and turn them into a message. The
 * update handlers enable their items from fields of the application or the frame.
 */
#include "harness/toolcommands.h"

#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "platform/admin/vaserver.h"
#include "platform/admin/veltrantools.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexchangepassworddlg.h"
#include "platform/win/cmdui.h"
#include "platform/win/messagebox.h"

#include <QProcess>

BEGIN_MESSAGE_MAP(CToolCommands, CCmdTarget)
    ON_COMMAND(ID_TOOLS_REQUIREMENTS, OnToolsRequirements)
    ON_COMMAND(ID_MANAGE_INTERFACES, OnManageInterfaces)
    ON_COMMAND(ID_REPORTS_DOCUMENT_GENERATION, OnReportsDocumentGeneration)
    ON_COMMAND(ID_FILE_CHANGE_PASSWORD, OnFileChangePassword)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_REQUIREMENTS, OnUpdateToolsRequirements)
    ON_UPDATE_COMMAND_UI(ID_MANAGE_INTERFACES, OnUpdateManageInterfaces)
    ON_UPDATE_COMMAND_UI(ID_REPORTS_DOCUMENT_GENERATION, OnUpdateReportsDocumentGeneration)
END_MESSAGE_MAP()

CMainFrame* CToolCommands::Frame()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->GetMainFrame() : nullptr;
}

void CToolCommands::OnToolsRequirements()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    try {
        // The administration server's record of the project holds the value
        // the requirements tool is started with.
        const QString path = app->m_spServer->ProjectPath();
        const std::optional<CVAProject> project = CVAServer().GetProject(path);
        // A project without a record comes back as an empty optional, not as an exception, so it
        // needs its own message before the value is used below.
        if (!project) {
            CMainFrame::ShowDatastoreError(
                QStringLiteral("The administration server keeps no record of the project %1.").arg(path));
            return;
        }
        QString error;
        if (!CVeltranTools().StartRequirementsTool(project->requirements, &error))
            CMainFrame::ShowDatastoreError(error);
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CToolCommands::OnManageInterfaces()
{
    CMainFrame* frame = Frame();
    // With no hook installed the command does nothing; OnUpdateManageInterfaces disables the item
    // on the same test.
    if (frame && frame->m_pfnManageInterfaces)
        frame->m_pfnManageInterfaces(0, frame);
}

void CToolCommands::OnReportsDocumentGeneration()
{
    CMainFrame* frame = Frame();
    CZandorApp* app = AfxGetZandorApp();
    if (!frame || !app || !app->m_spServer || frame->m_strReportToolText.isEmpty())
        return;
    // The tool gets the word Project, the project's path and the user's
    // name as separate arguments, never through a shell. No password is
    // passed: a command line is readable by every user of the machine.
    QStringList arguments = QProcess::splitCommand(frame->m_strReportToolText);
    bool started = false;
    try {
        // The first word of the split text is the program, and the rest go before the added
        // arguments: "gen -q" runs gen with -q, Project, the path and the user's name. A text of
        // spaces alone splits to nothing and ends in the failure message.
        if (!arguments.isEmpty()) {
            const QString program = arguments.takeFirst();
            arguments << QStringLiteral("Project") << app->m_spServer->ProjectPath();
            if (vex::IVexUserPtr user = app->m_spServer->CurrentUser())
                arguments << user->Name();
            // The result tells whether the program started, not whether the report succeeded; the
            // tool runs on by itself.
            started = QProcess::startDetached(program, arguments);
        }
    } catch (const _com_error&) {
        started = false;
    }
    if (!started)
        AfxMessageBox(IDS_REPORT_TOOL_FAILED, MB_ICONINFORMATION | MB_TASKMODAL);
}

void CToolCommands::OnFileChangePassword()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    CMainFrame* frame = Frame();
    try {
        // Without a main frame the dialog gets no parent.
        VexChangePassword(app->m_spServer, frame ? frame->GetWidget() : nullptr);
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CToolCommands::OnUpdateToolsRequirements(CCmdUI* pCmdUI)
{
    const CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && app->m_bRequirementsToolAvailable);
}

void CToolCommands::OnUpdateManageInterfaces(CCmdUI* pCmdUI)
{
    const CMainFrame* frame = Frame();
    pCmdUI->Enable(frame && frame->m_pfnManageInterfaces != nullptr);
}

void CToolCommands::OnUpdateReportsDocumentGeneration(CCmdUI* pCmdUI)
{
    const CMainFrame* frame = Frame();
    pCmdUI->Enable(frame && frame->m_nReportTool != 0);
}
