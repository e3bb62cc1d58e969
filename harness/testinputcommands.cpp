// View > Test Inputs of the full client, and the toggle the asset windows'
// View commands share (CAssetCommands).
#include "harness/assetcommands.h"

#include "assets/testinputdoc.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/waitcursor.h"

// The template's document list is the only state: an open document means close, none means open,
// so repeated calls alternate. A null template does nothing.
void CAssetCommands::ToggleWindow(CDocTemplate* tmpl)
{
    if (!tmpl)
        return;
    if (!tmpl->GetDocuments().empty()) {
        tmpl->CloseAllDocuments(FALSE);
        return;
    }
    CWaitCursor wait;
    tmpl->OpenDocumentFile(QString());
}

// A document without views sets neither state, so the item keeps the check it had. A null template
// counts as closed.
void CAssetCommands::UpdateWindowToggle(CDocTemplate* tmpl, CCmdUI* pCmdUI)
{
    if (!tmpl || tmpl->GetDocuments().empty())
        pCmdUI->SetCheck(0);
    else if (!tmpl->GetDocuments().front()->GetViews().empty())
        pCmdUI->SetCheck(1);
}

void CAssetCommands::OnViewTestInputs() { ToggleWindow(TestInputTemplate()); }
void CAssetCommands::OnUpdateViewTestInputs(CCmdUI* pCmdUI) { UpdateWindowToggle(TestInputTemplate(), pCmdUI); }
