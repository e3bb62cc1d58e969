/*
 * Backs the listing report window: it takes the report to list from the application at
 * construction and leaves saving to the view's form. Closing goes through SaveModified, which asks
 * about each modified form in turn until one answer or failed save stops it.
 */
#include "tpreports/reportdoc.h"

#include "app/zandorapp.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"

namespace {
constexpr UINT IDS_SAVE_QUESTION = 1426;
constexpr UINT kSaveQuestionHelp = 0xF103;
} // namespace

CReportDoc::CReportDoc()
{
    // The listing hand-off of the application is taken over and cleared there.
    if (CZandorApp* app = AfxGetZandorApp()) {
        m_spListingReport = std::move(app->m_extLogData.reportAsset);
        m_spListingType = std::move(app->m_extLogData.listingType);
        // The extended setting and the template folder are copied and stay on the application,
        // unlike the two moved objects.
        m_nExtended = app->m_extLogData.extended;
        m_strTemplateFolder = app->m_strListingTemplateFolder;
        app->m_extLogData.reportAsset.reset();
        app->m_extLogData.listingType.reset();
    }
}

BOOL CReportDoc::OnNewDocument()
{
    SetTitle(AfxLoadString(IDS_LISTING_REPORT));
    return CDocument::OnNewDocument();
}

BOOL CReportDoc::OnSaveDocument(const QString&)
{
    // A save that was cancelled or failed is not reported as done.
    if (CView* view = GetFirstView())
        if (auto* form = dynamic_cast<IListReportsForm*>(view))
            return form->Save() ? TRUE : FALSE;
    // Without a view, or with a first view of another kind, there is nothing to save and that
    // counts as success.
    return TRUE;
}

BOOL CReportDoc::SaveModified()
{
    for (CView* view : GetViews()) {
        auto* form = dynamic_cast<IListReportsForm*>(view);
        if (!form || !form->IsFormModified())
            continue;
        QString title = GetTitle();
        // The question shows the title without its trailing asterisk: "Listing *" becomes
        // "Listing". The window's own title is not changed.
        if (title.endsWith(QLatin1Char('*'))) {
            title.chop(1);
            title = title.trimmed();
        }
        switch (AfxMessageBox(AfxFormatPrintf(AfxLoadString(IDS_SAVE_QUESTION), {title}),
                              MB_YESNOCANCEL | MB_ICONQUESTION, kSaveQuestionHelp)) {
        case IDCANCEL: return FALSE;
        case IDYES:
            // A save that does not succeed keeps the document open, as Cancel does. Answering No
            // goes on to the next view.
            if (!form->Save())
                return FALSE;
            break;
        default: break;
        }
    }
    return TRUE;
}
