/*
 * Ties the suite window's document template to the rest of the program and runs the Open Suite
 * command. The template announces itself to CScheduleDocumentOpener when built and withdraws when
 * destroyed, so its lifetime decides whether the opener has one.
 */
#include "suiteedit/suitetemplate.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/mdichildwnd.h"
#include "suite/suiteenvironment.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

CSuiteDocTemplate::CSuiteDocTemplate()
    : CMultiDocTemplate(kResourceId, RUNTIME_CLASS(CSchedDoc), RUNTIME_CLASS(CMDIChildWnd),
                        RUNTIME_CLASS(CScheduleView))
{
    CScheduleDocumentOpener::SetScheduleTemplate(this);
}

// Each pointer is cleared only if it still names this template, so destroying an old one leaves a
// newer registration in place. The main frame's pointer would otherwise dangle.
CSuiteDocTemplate::~CSuiteDocTemplate()
{
    if (CScheduleDocumentOpener::GetScheduleTemplate() == this)
        CScheduleDocumentOpener::SetScheduleTemplate(nullptr);
    if (CZandorApp* app = AfxGetZandorApp())
        if (CMainFrame* frame = app->GetMainFrame(); frame && frame->m_pSuiteTemplate == this)
            frame->m_pSuiteTemplate = nullptr;
}

CDocTemplate* CreateSuiteTemplate()
{
    return new CSuiteDocTemplate;
}

void RunOpenSuiteCommand()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    CDlgOpnSched dlg(app->GetMainFrame());
    const QString last =
        CSuiteEnvironment::Profile().GetString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"), {});
    if (!last.isEmpty()) {
        try {
            const auto found = app->m_spServer->FindByName(QString::fromLatin1(vex::type::Suite), last);
            // The collection counts from 1. If the lookup throws, the dialog simply opens without
            // a preset.
            if (found && found->Count() > 0)
                dlg.m_spSuite = found->Item(1);
        } catch (const vex::_com_error&) {
        }
    }
    if (dlg.DoModal() != IDOK || !dlg.m_spSuite)
        return;
    OpenScheduleDocument(dlg.m_spSuite, TRUE, FALSE);
}
