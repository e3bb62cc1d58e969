#include "app/scheduledocumentopener.h"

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
                                                         BOOL /*second*/)
{
    if (!suite)
        return nullptr;
    CSuiteEnvironment::Profile().WriteString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"),
                                             suite->Name());
    CDocTemplate* tmpl = g_scheduleTemplate;
    if (!tmpl)
        return nullptr;
    const QString path = suite->Property(QStringLiteral("FilePath")).toString();
    if (search) {
        for (CDocument* doc : tmpl->GetDocuments()) {
            if (doc->GetPathName() != path)
                continue;
            if (CView* view = doc->GetFirstView())
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame(SW_RESTORE);
            return doc;
        }
    }
    return tmpl->OpenDocumentFile(path, TRUE);
}
