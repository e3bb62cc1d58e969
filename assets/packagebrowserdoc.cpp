/*
 * Passes an opened parcel to a new browser document through two fields of the application object,
 * since the template creates the document itself and is given no parcel. OpenPackageBrowser sets
 * the fields and asks the template for a document; OnNewDocument then takes them over. The
 * template must exist first, as its constructor fills g_pTemplate.
 */
#include "assets/packagebrowserdoc.h"

#include "app/zandorapp.h"
#include "assets/packagebrowserview.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"

namespace {
CDocTemplate* g_pTemplate = nullptr;

class CPackageBrowserTemplate : public CMultiDocTemplate {
public:
    CPackageBrowserTemplate()
        : CMultiDocTemplate(CPackageBrowserDoc::IDR_PACKAGEBROWSER, RUNTIME_CLASS(CPackageBrowserDoc),
                            RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPackageBrowserView))
    {
        g_pTemplate = this;
    }
    ~CPackageBrowserTemplate() override
    {
        // A template made later may have replaced the pointer; only the current one clears it.
        if (g_pTemplate == this)
            g_pTemplate = nullptr;
    }
};
} // namespace

BOOL CPackageBrowserDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    QString path;
    if (CZandorApp* app = AfxGetZandorApp()) {
        m_spParcel = std::move(app->m_spPackageToOpen);
        app->m_spPackageToOpen.reset();
        path = app->m_strPackagePath;
    }
    SetTitle(AfxLoadString(IDS_TITLE) + QStringLiteral(" - ") + path);
    return TRUE;
}

CDocTemplate* CreatePackageBrowserTemplate() { return new CPackageBrowserTemplate; }
CDocTemplate* PackageBrowserTemplate() { return g_pTemplate; }

CPackageBrowserDoc* OpenPackageBrowser(const QString& path)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !g_pTemplate)
        return nullptr;
    app->m_spPackageToOpen = CVexParcel::Open(path);
    app->m_strPackagePath = path;
    CDocument* doc = g_pTemplate->OpenDocumentFile(QString());
    // Empties the field even when no document took the parcel over.
    app->m_spPackageToOpen.reset();
    return dynamic_cast<CPackageBrowserDoc*>(doc);
}
