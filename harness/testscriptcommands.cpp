/*
 * Opens or closes the test-script window from one menu command and keeps that item's check mark in
 * step; both handlers read the open state from the template's document list, not from a flag of
 * their own.
 */
#include "harness/testscriptcommands.h"

#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/testscriptdoc.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/toolbar.h"
#include "platform/win/document.h"
#include "platform/win/waitcursor.h"

BEGIN_MESSAGE_MAP(CTestScriptCommands, CCmdTarget)
    ON_COMMAND(ID_VIEW_TEST_SCRIPTS, OnViewTestScripts)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TEST_SCRIPTS, OnUpdateViewTestScripts)
END_MESSAGE_MAP()

void CTestScriptCommands::OnViewTestScripts()
{
    CDocTemplate* tmpl = TestScriptTemplate();
    if (!tmpl)
        return;
    if (!tmpl->GetDocuments().empty()) {
        tmpl->CloseAllDocuments(FALSE);
        return;
    }
    CZandorApp* app = AfxGetZandorApp();
    // The toolbar is shown just before opening; the closing path has returned above and leaves it
    // alone. A missing frame or bar does not stop the window.
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        if (CToolBar* bar = frame->GetToolBar(CMainFrame::ID_BAR_SOURCECONTROL))
            frame->ShowControlBar(bar, TRUE, FALSE);
    CWaitCursor wait;
    tmpl->OpenDocumentFile(QString());
}

void CTestScriptCommands::OnUpdateViewTestScripts(CCmdUI* pCmdUI)
{
    CDocTemplate* tmpl = TestScriptTemplate();
    if (!tmpl || tmpl->GetDocuments().empty())
        pCmdUI->SetCheck(0);
    else if (!tmpl->GetDocuments().front()->GetViews().empty())
        pCmdUI->SetCheck(1);
}
