/*
 * Finds, activates and opens test log documents for the menu command and for requests by name.
 * OpenOrActivate reuses a matching window, while OpenTestLogByName closes the matches first; both
 * reach OpenNew, which fills the application's m_spLogToOpen around the template's open call.
 * OnOpenTestLog and OpenTestLogByName catch datastore errors and show them, whereas OpenOrActivate
 * lets them through to its caller.
 */
#include "app/testlogopener.h"

#include "app/doctemplates.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "logview/logdoc.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/waitcursor.h"

#include <QMdiSubWindow>

namespace {
constexpr UINT IDS_OPEN_TEST_LOG = 121;
CDocTemplate* g_pTemplateOverride = nullptr;

// Empties the hand-off slot on every way out of an open.
struct SlotGuard {
    CZandorApp* app;
    ~SlotGuard()
    {
        if (app)
            app->m_spLogToOpen.reset();
    }
};
} // namespace

CDocTemplate* CTestLogOpener::GetLogTemplate() { return g_pTemplateOverride ? g_pTemplateOverride : g_pLogTemplate; }

void CTestLogOpener::SetLogTemplate(CDocTemplate* pTemplate) { g_pTemplateOverride = pTemplate; }

CLogDoc* CTestLogOpener::FindOpenLog(const QString& build, const QString& logFolder, const QString& log)
{
    CDocTemplate* tmpl = GetLogTemplate();
    if (!tmpl)
        return nullptr;
    for (CDocument* d : tmpl->GetDocuments()) {
        auto* doc = dynamic_cast<CLogDoc*>(d);
        // A document without views is passed over, because OpenOrActivate takes the first view of
        // the result without a further test.
        if (doc && !doc->GetViews().empty() && doc->IsLog(build, logFolder, log))
            return doc;
    }
    return nullptr;
}

CLogDoc* CTestLogOpener::OpenNew(const vex::IVexLogPtr& log)
{
    CZandorApp* app = AfxGetZandorApp();
    CDocTemplate* tmpl = GetLogTemplate();
    if (!app || !tmpl)
        return nullptr;
    // Stands before the slot is filled, so the slot is emptied even when the template's open call
    // throws; otherwise it would go on holding the log.
    SlotGuard guard{app};
    app->m_spLogToOpen = log;
    return dynamic_cast<CLogDoc*>(tmpl->OpenDocumentFile(QString(), TRUE));
}

CLogDoc* CTestLogOpener::OpenOrActivate(const vex::IVexLogPtr& log)
{
    if (!log)
        return nullptr;
    const vex::IVexAssetPtr folder = log->Parent();
    // The parents run from log to log folder to build. A missing folder makes the build null too,
    // so the one test below covers both levels.
    const vex::IVexAssetPtr build = folder ? folder->Parent() : nullptr;
    if (!build)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The test log has no log folder."));
    if (CLogDoc* doc = FindOpenLog(build->Name(), folder->Name(), log->Name())) {
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(doc->GetViews().front()->GetParentFrame())) {
            if (QMdiSubWindow* sub = frame->GetSubWindow(); sub && sub->isMinimized())
                sub->showNormal();
            frame->MDIActivate();
        }
        return doc;
    }
    return OpenNew(log);
}

void CTestLogOpener::OnOpenTestLog(CWnd* pFrame)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    try {
        CVexAssetSelector selector;
        selector.SetCaption(AfxLoadString(IDS_OPEN_TEST_LOG));
        selector.SetParent(pFrame ? pFrame->GetWidget() : nullptr);
        selector.SetOption(0);
        if (selector.RunLogSelection(app->m_spServer) != 1)
            return;
        CWaitCursor wait;
        OpenOrActivate(selector.SelectedLog());
    } catch (const vex::_com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

CLogDoc* CTestLogOpener::OpenTestLogByName(const QString& build, const QString& logFolder, const QString& log)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return nullptr;
    // The search starts anew after each close instead of walking one list, since closing a
    // document changes the list being walked. The lookup in the datastore follows the closing, so
    // when it fails the earlier windows are already gone.
    try {
        // Every open copy closes, so the request shows the log as stored now.
        while (CLogDoc* open = FindOpenLog(build, logFolder, log))
            open->OnCloseDocument();
        CWaitCursor wait;
        return OpenNew(app->m_spServer->LogByNames(build, logFolder, log));
    } catch (const vex::_com_error& e) {
        CMainFrame::ShowDatastoreError(e);
        return nullptr;
    }
}
