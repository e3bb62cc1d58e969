// The application object of the test harness: the program with the full
// client's templates, tabs and menus, and the commands behind those menus.
#pragma once

#include "app/zandorapp.h"
#include "harness/assetcommands.h"
#include "harness/toolcommands.h"
#include "harness/testscriptcommands.h"
#include "platform/win/messagemap.h"
#include "suiteedit/suitecheck.h"

class CHarnessApp : public CZandorApp {
public:
    CHarnessApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The asset and tool commands first, then the application's own.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Reports > Run of the test-planning reports (kinds 1, 2 and 3).
    void OnRunDistributionReport();
    void OnRunResultsDistributionReport();
    void OnRunTrendReport();
    // Planning > Open Test Plan: picks a plan and opens it in a test plan
    // window, or activates the window that shows it.
    void OnOpenTestPlan();
    // File > Open Suite.
    void OnFileOpenSuite();
    // File > New Suite.
    void OnFileNewSuite();

private:
    void RunReport(int kind);

    CAssetCommands m_assetCommands;
    CToolCommands m_toolCommands;
    CTestScriptCommands m_testScriptCommands;
    CSuiteCheckCommands m_suiteCheckCommands;
    // Numbers the report runs, and with them their untitled outputs.
    qint32 m_nReportRuns = 0;

    DECLARE_MESSAGE_MAP()
};
