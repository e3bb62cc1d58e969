// The application's load-test report commands: Reports > Open and Reports >
// Run of the seven kinds, and File > Report Output....
#include "app/zandorapp.h"

#include "assets/comparerun.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/dlgopenreportoutput.h"
#include "ltanalysis/loadtestreportdocument.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/view.h"
#include "platform/win/waitcursor.h"

namespace {

// One report kind with its two menu ids. The kind number is handed unchanged to the dialogs, to
// AnaTypeFromReportKind and to the test for an already open document.
struct LoadTestCommand {
    int kind;
    UINT openId, runId;
};
// The kind has to be looked up, because the ids do not run in step with it: 32993 opens kind 6,
// while 32994 opens kind 1. For kind 5 the pair is 32999 and 33010.
constexpr LoadTestCommand kLoadTestCommands[] = {
    {1, 32994, 33004}, {2, 32995, 33005}, {3, 32996, 33006}, {4, 32997, 33009},
    {5, 32999, 33010}, {6, 32993, 33003}, {7, 32998, 33008},
};
// Has no report kind, so it is handled ahead of the table.
constexpr UINT ID_REPORT_OUTPUT = 32771;

} // namespace

// TRUE means the id belongs here and routing can stop, even if the user then cancels a dialog.
// FALSE leaves the id to other handlers.
BOOL CZandorApp::OnLoadTestReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    auto* ui = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    if (nID == ID_REPORT_OUTPUT) {
        if (pHandlerInfo)
            return TRUE;
        if (ui)
            ui->Enable(TRUE);
        else
            OnOpenReportOutput();
        return TRUE;
    }
    for (const LoadTestCommand& c : kLoadTestCommands) {
        if (nID != c.openId && nID != c.runId)
            continue;
        // With handler info given, the framework only asks whether a handler exists, so no dialog
        // may open.
        if (pHandlerInfo)
            return TRUE;
        // Apart from 33008, every Run command depends on the compare read right, not only the one
        // of kind 1. For example, 33005 (run kind 2) is greyed when that right is 0, while 32995
        // (open kind 2) stays enabled.
        if (ui) {
            // Run Command Trace has no rule of its own.
            ui->Enable(nID == c.openId || nID == 33008 || GetLoadTestCompareReadRight() != 0);
            return TRUE;
        }
        if (nID == c.openId)
            OnOpenLoadTestReport(c.kind);
        else if (c.kind == 1)
            OnRunComparePerformance();
        else
            OnRunLoadTestReport(c.kind);
        return TRUE;
    }
    return FALSE;
}

// TRUE tells the caller not to open a second window. That holds even when the matching document
// has no view or frame to bring up.
BOOL CZandorApp::ActivateOpenReport(CDocTemplate* pTemplate, const QString& name, int kind)
{
    if (!pTemplate)
        return FALSE;
    for (CDocument* doc : pTemplate->GetDocuments()) {
        // Name and kind must both match: kinds 2 to 7 share one template, so the name alone does
        // not tell two reports apart.
        const auto* report = dynamic_cast<const ILoadTestReportDocument*>(doc);
        if (!report || report->ReportDefinitionName() != name || report->ReportKind() != qint16(kind))
            continue;
        if (!doc->GetViews().empty())
            if (CFrameWnd* frame = doc->GetViews().front()->GetParentFrame()) {
                frame->ShowWindow(SW_SHOWNORMAL);
                frame->BringWindowToTop();
            }
        return TRUE;
    }
    return FALSE;
}

void CZandorApp::OnOpenLoadTestReport(int kind)
{
    m_nPendingReportKind = qint16(kind);
    CReportOpenDlg dlg(kind, m_pMainWnd, m_spServer);
    if (dlg.DoModal() != IDOK)
        return;
    // The document is opened below with an empty path, so the choice has to be in these members
    // before that call.
    m_strPendingReportName = dlg.m_strName;
    m_strPendingReportStoredName = dlg.m_strKey;
    CDocTemplate* t = kind == 1 ? m_pCompareReportTemplate : m_pLoadTestReportTemplate;
    if (ActivateOpenReport(t, dlg.m_strName, kind))
        return;
    // The definition templates are not registered in this edition: the
    // command ends here.
    if (t)
        t->OpenDocumentFile(QString());
}

void CZandorApp::OnRunLoadTestReport(int kind)
{
    CReportRunDlg dlg(kind, m_pMainWnd, m_spServer);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    const int anaType = AnaTypeFromReportKind(kind);
    CLoadTestReportDef definition(anaType);
    if (!dlg.m_strDefinitionPath.isEmpty()) {
        // A file that does not read as a definition of this kind leaves the
        // defaults whole rather than half a definition.
        CLoadTestReportDef read(anaType);
        // The type is compared as well, since a file can read without error and still hold a
        // definition of another kind.
        if (read.Read(dlg.m_strDefinitionPath.toStdString()) && read.nType == anaType)
            definition = read;
    }
    // Set after the copy above, which would otherwise overwrite the chosen name with the one from
    // the file.
    definition.szReportName = dlg.m_strReportName.toStdString();
    RunReportOnLog(definition, dlg.m_strBuild, dlg.m_strLogFolder, dlg.m_strLog, false);
}

void CZandorApp::OnRunComparePerformance()
{
    CReportOpenDlg dlg(1, m_pMainWnd, m_spServer);
    if (dlg.DoModal() != IDOK || !m_spServer)
        return;
    // No performance output is selected here, hence the null; the build browser's Compare command
    // passes its selected output instead.
    RunComparePerformance(m_spServer, dlg.m_strName, nullptr);
}

void CZandorApp::OnOpenReportOutput()
{
    CDlgOpenReportOutput dlg(m_pMainWnd, m_spServer);
    dlg.DoModal();
}
