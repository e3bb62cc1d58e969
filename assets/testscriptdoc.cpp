/*
 * Defines the template that ties the test-script document, its frame and its view together, and
 * keeps the current template in a pointer set on construction and cleared on destruction.
 */
#include "assets/testscriptdoc.h"

#include "assets/testplanningwnd.h"
#include "assets/testscriptview.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"

namespace {
CDocTemplate* g_pTestScriptTemplate = nullptr;

class CTestScriptTemplate : public CMultiDocTemplate {
public:
    CTestScriptTemplate()
        : CMultiDocTemplate(CTestScriptView::IDR_TESTSCRIPTS, RUNTIME_CLASS(CTestScriptDoc),
                            RUNTIME_CLASS(CTestPlanningWnd), RUNTIME_CLASS(CTestScriptView))
    {
        g_pTestScriptTemplate = this;
    }
    ~CTestScriptTemplate() override
    {
        // If a second template has taken over the pointer, destroying the first leaves it alone.
        if (g_pTestScriptTemplate == this)
            g_pTestScriptTemplate = nullptr;
    }
};
} // namespace

BOOL CTestScriptDoc::OnNewDocument()
{
    SetTitle(AfxLoadString(IDS_TITLE));
    return CDocument::OnNewDocument();
}

CDocTemplate* CreateTestScriptTemplate() { return new CTestScriptTemplate; }
CDocTemplate* TestScriptTemplate() { return g_pTestScriptTemplate; }
