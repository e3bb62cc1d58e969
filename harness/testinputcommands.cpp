// View > Test Inputs of the full client (CAssetCommands).
#include "harness/assetcommands.h"

#include "assets/testinputdoc.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/waitcursor.h"

void CAssetCommands::OnViewTestInputs()
{
    CDocTemplate* tmpl = TestInputTemplate();
    if (!tmpl)
        return;
    if (!tmpl->GetDocuments().empty()) {
        tmpl->CloseAllDocuments(FALSE);
        return;
    }
    CWaitCursor wait;
    tmpl->OpenDocumentFile(QString());
}

void CAssetCommands::OnUpdateViewTestInputs(CCmdUI* pCmdUI)
{
    CDocTemplate* tmpl = TestInputTemplate();
    if (!tmpl || tmpl->GetDocuments().empty())
        pCmdUI->SetCheck(0);
    else if (!tmpl->GetDocuments().front()->GetViews().empty())
        pCmdUI->SetCheck(1);
}
