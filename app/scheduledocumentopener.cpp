/*
 * Opens a suite as a document through one process-wide template pointer, which SetScheduleTemplate
 * fills and OpenScheduleDocument reads. A request records the suite's name in the profile, then,
 * if asked to search, looks for that name among the template's open documents. Without a match the
 * template opens a document, and the after-open hook runs on it.
 */
#include "app/scheduledocumentopener.h"

#include "app/suiteviewtag.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/view.h"
#include "suite/suiteenvironment.h"

namespace {
CDocTemplate* g_scheduleTemplate = nullptr;
} // namespace

CDocTemplate* CScheduleDocumentOpener::GetScheduleTemplate() { return g_scheduleTemplate; }

void CScheduleDocumentOpener::SetScheduleTemplate(CDocTemplate* pTemplate) { g_scheduleTemplate = pTemplate; }

CDocument* CScheduleDocumentOpener::OpenScheduleDocument(const vex::IVexAssetPtr& suite, BOOL search,
                                                         BOOL quiet)
{
    if (!suite)
        return nullptr;
    const QString name = suite->Name();
    CSuiteEnvironment::Profile().WriteString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"), name);
    CDocTemplate* tmpl = g_scheduleTemplate;
    // Tested only after the profile write, so the name is remembered even while no template is
    // set.
    if (!tmpl)
        return nullptr;
    // A suite document's path is its suite asset's name.
    if (search) {
        for (CDocument* doc : tmpl->GetDocuments()) {
            if (doc->GetPathName() != name)
                continue;
            if (CView* view = doc->GetFirstView())
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame(SW_RESTORE);
            return doc;
        }
    }
    CDocument* doc = tmpl->OpenDocumentFile(name, TRUE);
    // A null document casts to null, so a failed open skips the hook and is answered as null.
    if (auto* tagged = dynamic_cast<CSuiteDocTag*>(doc))
        tagged->AfterOpenedByOpener(quiet != FALSE);
    return doc;
}
