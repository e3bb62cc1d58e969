/*
 * Gives the test plan document its title and close command, keeps hold of the current template,
 * and finds the window that shows a given plan. The template enters itself in a shared pointer
 * when constructed and takes itself out when destroyed; outside that span TestPlanTemplate answers
 * null and ActivateOpenTestPlan false.
 */
#include "assets/testassetdoc.h"

#include "assets/testassetview.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/view.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"

namespace {
CDocTemplate* g_pTestPlanTemplate = nullptr;

class CTestPlanTemplate : public CMultiDocTemplate {
public:
    CTestPlanTemplate()
        : CMultiDocTemplate(CTestAssetDoc::IDR_TESTPLAN, RUNTIME_CLASS(CTestAssetDoc), RUNTIME_CLASS(CMDIChildWnd),
                            RUNTIME_CLASS(CTestAssetView))
    {
        g_pTestPlanTemplate = this;
    }
    ~CTestPlanTemplate() override
    {
        // If a newer template has replaced this one, the pointer must survive the older one's
        // destruction.
        if (g_pTestPlanTemplate == this)
            g_pTestPlanTemplate = nullptr;
    }
};
} // namespace

BEGIN_MESSAGE_MAP(CTestAssetDoc, CDocument)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

BOOL CTestAssetDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(AfxLoadString(IDS_TITLE));
    return TRUE;
}

void CTestAssetDoc::OnFileClose() { OnCloseDocument(); }

CDocTemplate* CreateTestPlanTemplate() { return new CTestPlanTemplate; }
CDocTemplate* TestPlanTemplate() { return g_pTestPlanTemplate; }

bool ActivateOpenTestPlan(const QString& key)
{
    CDocTemplate* tmpl = TestPlanTemplate();
    if (!tmpl)
        return false;
    for (CDocument* doc : tmpl->GetDocuments())
        for (CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CTestAssetView*>(v);
                view && view->GetTestPlan() && view->GetTestPlan()->Key() == key) {
                if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
                    frame->MDIActivate();
                // The first match ends the search, and counts as open even when its frame is not
                // an MDI child that can be activated.
                return true;
            }
    return false;
}
