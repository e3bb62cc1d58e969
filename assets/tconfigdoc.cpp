/*
 * Connects the configuration view to the document framework: one template creates document, frame
 * and view together, and the document passes saving on to the view. The document holds no
 * configuration data; unsaved edits live in the view's grid, so saving and closing both begin by
 * finding that view.
 */
#include "assets/tconfigdoc.h"

#include "app/gridframe.h"
#include "assets/tconfigwnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"

namespace {
CDocTemplate* g_pConfigTemplate = nullptr;

class CConfigTemplate : public CMultiDocTemplate {
public:
    CConfigTemplate()
        : CMultiDocTemplate(CTConfigDoc::IDR_CONFIGURATIONS, RUNTIME_CLASS(CTConfigDoc), RUNTIME_CLASS(CGridFrame),
                            RUNTIME_CLASS(CTConfigWnd))
    {
        g_pConfigTemplate = this;
    }
    ~CConfigTemplate() override
    {
        // Only the instance still recorded clears the pointer, so destroying an older template
        // leaves a newer one reachable.
        if (g_pConfigTemplate == this)
            g_pConfigTemplate = nullptr;
    }
};
} // namespace

BEGIN_MESSAGE_MAP(CTConfigDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

BOOL CTConfigDoc::OnNewDocument()
{
    SetTitle(AfxLoadString(IDS_TITLE));
    return CDocument::OnNewDocument();
}

CTConfigWnd* CTConfigDoc::FirstView() const
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTConfigWnd*>(v))
            return view;
    return nullptr;
}

BOOL CTConfigDoc::OnSaveDocument(const QString&)
{
    if (CTConfigWnd* view = FirstView())
        view->Save();
    return TRUE;
}

void CTConfigDoc::OnFileSave() { OnSaveDocument(QString()); }

void CTConfigDoc::OnCloseDocument()
{
    CTConfigWnd* view = FirstView();
    // With no view, an unmodified grid or no change right, the window closes without a question.
    // Answering No also closes and drops the edits.
    if (view && view->IsGridModified() && CTConfigWnd::HasRight(CTConfigWnd::kConfiguration, 1) &&
        AfxMessageBox(IDP_SAVE_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // What could not be stored stays on screen.
        if (!view->Save())
            return;
    }
    CDocument::OnCloseDocument();
}

void CTConfigDoc::OnFileClose() { OnCloseDocument(); }

CDocTemplate* CreateConfigTemplate() { return new CConfigTemplate; }
CDocTemplate* ConfigTemplate() { return g_pConfigTemplate; }
