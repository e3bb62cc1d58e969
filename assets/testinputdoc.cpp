/*
 * Titles the test-input document and supplies the template that ties it to its frame and view.
 * Creating the template records it in a global that TestInputTemplate returns, so that function
 * gives null before the template exists and after it is destroyed.
 */
#include "assets/testinputdoc.h"

#include "assets/testinputview.h"
#include "assets/testplanningwnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"

namespace {
CDocTemplate* g_pTestInputTemplate = nullptr;

class CTestInputTemplate : public CMultiDocTemplate {
public:
    CTestInputTemplate()
        : CMultiDocTemplate(CTestInputDoc::IDR_TESTINPUTS, RUNTIME_CLASS(CTestInputDoc),
                            RUNTIME_CLASS(CTestPlanningWnd), RUNTIME_CLASS(CTestInputView))
    {
        g_pTestInputTemplate = this;
    }
    ~CTestInputTemplate() override
    {
        // Destroying an older template must not wipe the pointer to a newer one.
        if (g_pTestInputTemplate == this)
            g_pTestInputTemplate = nullptr;
    }
};
} // namespace

BOOL CTestInputDoc::OnNewDocument()
{
    SetTitle(AfxLoadString(IDS_TITLE));
    return CDocument::OnNewDocument();
}

CTestInputView* CTestInputDoc::FirstView() const
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTestInputView*>(v))
            return view;
    return nullptr;
}

CDocTemplate* CreateTestInputTemplate() { return new CTestInputTemplate; }
CDocTemplate* TestInputTemplate() { return g_pTestInputTemplate; }
