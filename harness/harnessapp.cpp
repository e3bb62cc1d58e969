/*
 * Starts the application with the full client registered on top of it and handles the commands its
 * extra menus send. The constructor registers templates and menus, so they are in place when
 * InitInstance builds on them. Commands pass through four command objects before they reach the
 * message map here. The report and test plan handlers work on the server held in m_spServer and
 * return silently without one.
 */
#include "harness/harnessapp.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "assets/testassetdoc.h"
#include "harness/fullclient.h"
#include "harness/monitorwindows.h"
#include "launch/runfeed/runfeed.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/doctemplate.h"
#include "platform/win/stringtable.h"
#include "platform/vex/reportruncodes.h"
#include "suiteedit/newsuite.h"
#include "suiteedit/suitetemplate.h"
#include "tpreports/testcasereportcommand.h"
#include "tpreports/vexreportbackend.h"

namespace {
constexpr UINT ID_REPORT_RUN_DISTRIBUTION = 35210;
constexpr UINT ID_REPORT_RUN_RESULTS_DISTRIBUTION = 35195;
constexpr UINT ID_REPORT_RUN_TREND = 35196;
constexpr UINT ID_OPEN_TESTPLAN = 35185;
constexpr UINT IDS_OPEN_TESTPLAN = 136;
constexpr UINT ID_FILE_OPEN_SUITE = 32770;
constexpr UINT ID_FILE_NEW_SUITE = 33000;
} // namespace

BEGIN_MESSAGE_MAP(CHarnessApp, CZandorApp)
    ON_COMMAND(ID_REPORT_RUN_DISTRIBUTION, OnRunDistributionReport)
    ON_COMMAND(ID_REPORT_RUN_RESULTS_DISTRIBUTION, OnRunResultsDistributionReport)
    ON_COMMAND(ID_REPORT_RUN_TREND, OnRunTrendReport)
    ON_COMMAND(ID_OPEN_TESTPLAN, OnOpenTestPlan)
    ON_COMMAND(ID_FILE_OPEN_SUITE, OnFileOpenSuite)
    ON_COMMAND(ID_FILE_NEW_SUITE, OnFileNewSuite)
END_MESSAGE_MAP()

CHarnessApp::CHarnessApp()
{
    RegisterFullClient();
    m_bHarness = TRUE;
}

// The base class goes first because the steps after it use the main frame. Without a frame the
// menus, the suite template and the monitoring are left out, yet the start still counts as
// successful.
BOOL CHarnessApp::InitInstance()
{
    if (!CZandorApp::InitInstance())
        return FALSE;
    // Every run the launch library starts feeds the run monitor's records,
    // this machine's resource counters, the run map and the run's test log.
    runfeed::InstallRunFeed(this);
    if (CMainFrame* frame = GetMainFrame()) {
        AddFullClientMenus(*frame);
        frame->m_pSuiteTemplate = CScheduleDocumentOpener::GetScheduleTemplate();
        // The run monitor's windows open during runs.
        InstallMonitoring(*this);
    }
    return TRUE;
}

// Monitoring comes down before the base class's exit work. The call has no condition, so it is
// also made when InitInstance found no frame.
int CHarnessApp::ExitInstance()
{
    UninstallMonitoring(*this);
    return CZandorApp::ExitInstance();
}

// The first object that returns TRUE ends the routing, so an id known to two of them goes to the
// earlier one. The base call comes last and also searches this class's own map: 35210 gets to
// OnRunDistributionReport only if all four objects decline it.
BOOL CHarnessApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_assetCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_toolCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_testScriptCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_suiteCheckCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CZandorApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CHarnessApp::OnRunDistributionReport() { RunReport(ReportRunCodes::KindDistribution); }
void CHarnessApp::OnRunResultsDistributionReport() { RunReport(ReportRunCodes::KindResultsDistribution); }
void CHarnessApp::OnRunTrendReport() { RunReport(ReportRunCodes::KindTrend); }

void CHarnessApp::OnFileOpenSuite() { RunOpenSuiteCommand(); }

void CHarnessApp::OnFileNewSuite() { CNewSuitePaths::NewSuite(); }

// The counter is raised before its value is passed, so the first run is number 1. A call without a
// server returns earlier and uses up no number.
void CHarnessApp::RunReport(int kind)
{
    if (!m_spServer)
        return;
    auto backend = std::make_shared<CVexReportBackend>(m_spServer);
    m_bOpenReportMode = 0;
    RunTestCaseReport(kind, backend, m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr, ++m_nReportRuns);
}

void CHarnessApp::OnOpenTestPlan()
{
    CDocTemplate* tmpl = TestPlanTemplate();
    if (!m_spServer || !tmpl)
        return;
    try {
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(IDS_OPEN_TESTPLAN));
        picker.SetParent(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
        picker.SetAssetType(QStringLiteral("TestPlan"));
        picker.SetMultipleSelection(false);
        // Any result but 1 ends the command with nothing opened.
        if (picker.Show(m_spServer) != 1)
            return;
        const QString key = picker.Item(1)->Key();
        // A plan already open is brought to the front.
        if (ActivateOpenTestPlan(key))
            return;
        // The path given to OpenDocumentFile is empty, so the chosen key has to be stored here
        // before that call.
        m_strAssetToOpen = key;
        tmpl->OpenDocumentFile(QString());
    } catch (const _com_error& e) {
        DisplayComError(e);
    }
}
