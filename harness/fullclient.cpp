#include "harness/fullclient.h"

#include "app/doctemplates.h"
#include "app/intertoolhandler.h"
#include "app/mainframe.h"
#include "assets/browsertabs.h"
#include "assets/packagebrowserdoc.h"
#include "assets/reporttestcaselist.h"
#include "assets/tcworkspacewnd.h"
#include "assets/tconfigdoc.h"
#include "assets/testassetdoc.h"
#include "launch/suitecheckrequest.h"
#include "harness/launchwindowlauncher.h"
#include "harness/monitorwindows.h"
#include "assets/testinputdoc.h"
#include "assets/testscriptdoc.h"
#include "ltanalysis/reportoutputwindow.h"
#include "platform/win/doctemplate.h"
#include "platform/win/menu.h"
#include "suiteedit/newsuite.h"
#include "suiteedit/suitetemplate.h"
#include "suiteedit/suitesettingscommands.h"
#include "tpreports/reporttcanaltemplate.h"
#include "platform/vxlaunch/vxlaunchlibrary.h"
#include "platform/vxengine/executionengine.h"
#include "tpreports/distreport.h"
#include "tpreports/reportformtemplates.h"
#include "tpreports/resultdistribution.h"
#include "tpreports/testtrend.h"
#include "tpreports/listreportframe.h"
#include "assets/assetbrowserreportview.h"
#include "tpreports/crystaldoc.h"
#include "ltanalysis/loadtestreportview.h"

#include <QMenu>

#include <memory>

namespace {

constexpr unsigned kReportsMenu = 1290;
constexpr unsigned kPlanningMenu = 1291;
constexpr unsigned kFileItems = 1292;
constexpr unsigned kAssetMenu = 1293;
constexpr unsigned kImportMenu = 1294;
constexpr unsigned kToolMenu = 1295;
constexpr unsigned kPasswordMenu = 1296;
constexpr unsigned kLoadTestMenu = 1299;
constexpr unsigned kReportOutputItem = 1298;
constexpr unsigned kNewSuiteMenu = 1297;
constexpr unsigned kSuiteCheckMenu = 1300;
constexpr unsigned kTestInputMenu = 1302;
constexpr unsigned kTestScriptMenu = 1303;
constexpr unsigned kReportFormMenu = 1304;
constexpr unsigned kListingMenu = 1307;
constexpr unsigned kNewLoadTestMenu = 1305;
constexpr unsigned kProgressBarMenu = 2065;
constexpr unsigned kRunSuiteItem = 1318;

QList<unsigned>& Menus()
{
    static QList<unsigned> menus;
    return menus;
}

// The popup of menu whose text is text; null when none.
QMenu* PopupNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == text)
            return a->menu();
    return nullptr;
}

// Appends the items of from to into; a popup that into has by the same
// name gets the items of from's popup.
void MergeInto(QMenu* into, QMenu* from)
{
    for (QAction* a : from->actions()) {
        if (QMenu* sub = a->menu(); sub && PopupNamed(into, a->text())) {
            MergeInto(PopupNamed(into, a->text()), sub);
            continue;
        }
        from->removeAction(a);
        if (QMenu* sub = a->menu())
            sub->setParent(into, sub->windowFlags());
        else
            a->setParent(into);
        into->addAction(a);
    }
}

} // namespace

void RegisterFullClient()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Document templates: the chart output of the test-planning reports.
    AfxRegisterHarnessTemplate(CreateTestPlanReportChartTemplate);
    // The test plan window.
    AfxRegisterHarnessTemplate(CreateTestPlanTemplate);
    // The suite window.
    AfxRegisterHarnessTemplate(CreateSuiteTemplate);
    // The test asset parcel browser.
    AfxRegisterHarnessTemplate(CreatePackageBrowserTemplate);
    // Menus: Reports > Run of the test-planning reports, which open the
    // chart output; Suite > Open Suite; Planning > Open Test Plan.
    Menus() << kReportsMenu << kPlanningMenu;
    // Workspace tabs: the test plans, suites and report browsers after the
    // edition's "Results".
    RegisterWorkspaceBrowserTabs();
    // The configuration window.
    AfxRegisterHarnessTemplate(CreateConfigTemplate);
    // View > Configurations and the asset managers of Tools > Manage, merged
    // into the main menu's View and Tools.
    Menus() << kAssetMenu;
    // Tools > Requirements Tool and Manage > Interfaces, Reports > Document
    // Generation Report, File > Change Password.
    Menus() << kToolMenu;
    // Reports > Open and Run of the load-test reports, View > Report Bar.
    Menus() << kLoadTestMenu;
    // Suite > Check Suite and Check Agents; their requests go to the
    // launch window (RegisterLaunchWindow below replaces this recorder).
    Menus() << kSuiteCheckMenu;
    SetSuiteCheckLauncher(&SuiteCheckRecorder());
    // The suite editor's Multiple Computers dialog for the user group's
    // run properties.
    RegisterSuiteSettingsDialogs();
    // The test-input window and View > Test Inputs.
    AfxRegisterHarnessTemplate(CreateTestInputTemplate);
    Menus() << kTestInputMenu;
    // The load-test report output windows: a finished run and a stored
    // output open in them.
    RegisterReportOutputWindows();
    // Suite > New Suite, and the other tools' requests for new suites.
    Menus() << kNewSuiteMenu;
    SetNewSuiteRequestHandlers({[] { CNewSuitePaths::NewSuite(); },
                                [](const QString& script) { CNewSuitePaths::NewSuiteFromTestScript(script); }});
    // The test-script window and View > Test Scripts.
    AfxRegisterHarnessTemplate(CreateTestScriptTemplate);
    Menus() << kTestScriptMenu;
    // The tree report's drill-down lists its test cases in the test-case
    // list of the test-planning windows.
    UseTestCaseListForReports();
    // The report definition forms and Reports > New and Open of the three
    // test-planning reports.
    AfxRegisterHarnessTemplate(CreateDistReportTemplate);
    AfxRegisterHarnessTemplate(CreateResultDistributionTemplate);
    AfxRegisterHarnessTemplate(CreateTestTrendTemplate);
    Menus() << kReportFormMenu;
    // The three forms in their windows (a test may have set forms of its own).
    if (!ReportFormViewClass(1))
        SetReportFormViewClass(1, RUNTIME_CLASS(CDistReport));
    if (!ReportFormViewClass(2))
        SetReportFormViewClass(2, RUNTIME_CLASS(CTestTrend));
    if (!ReportFormViewClass(3))
        SetReportFormViewClass(3, RUNTIME_CLASS(CResultDistribution));
    // Our launch library (virtual-user compiles) and the survey library of
    // agent checks.
    SetLaunchLibrary(&VxLaunchLibrary());
    SetSurveyLibrary(&VxSurveyLibrary());
    // The listing report definition form and Reports > New, Open and Run of
    // the listing reports.
    AfxRegisterHarnessTemplate(CreateListReportsTemplate);
    Menus() << kListingMenu;
    // The report browser's Open and Run of a listing report.
    CAssetBrowserReportView::SetDocumentOpener([](const QString& which, int) {
        if (which == QLatin1String("listing") || which == QLatin1String("listing layout"))
            OpenListingFromHandOff(which == QLatin1String("listing layout"));
    });
    // The listing report document and its preview on our print engine.
    AfxRegisterHarnessTemplate(CreateListingReportTemplate);
    // Runs play on this machine through our execution engine.
    vxengine::InstallExecutionEngine();
    // The launch window: Check Suite, Check Agents and runs of the suite
    // component go to its worker thread (in place of the recorder).
    RegisterLaunchWindow();
    // The load-test report definition windows (Compare Performance, and the
    // other six kinds): Reports > New and Open of the load-test reports open
    // them.
    AfxRegisterHarnessTemplate(CreateCompareReportTemplate);
    AfxRegisterHarnessTemplate(CreateLoadTestReportTemplate);
    Menus() << kNewLoadTestMenu;
    // The run monitor's windows (those whose views exist) and View >
    // Progress Bar.
    RegisterMonitorWindows();
    Menus() << kProgressBarMenu;
}

void AddFullClientMenus(CMainFrame& frame)
{
    CMenu& main = frame.GetDefaultMenu();
    QMenu* bar = main.GetQMenu();
    if (!bar)
        return;
    for (unsigned id : Menus()) {
        CMenu extra;
        if (!extra.LoadMenu(id))
            continue;
        for (QAction* top : extra.GetQMenu()->actions()) {
            QMenu* popup = top->menu();
            if (!popup)
                continue;
            if (QMenu* same = PopupNamed(bar, top->text())) {
                MergeInto(same, popup);
                continue;
            }
            UINT before = UINT(-1);
            const QList<QAction*> items = bar->actions();
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->menu() && items[i]->text() == QStringLiteral("&Window"))
                    before = UINT(i);
            main.InsertMenu(before, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), top->text());
        }
    }
    // File: Change Password, Import from Test Asset Parcel, Report Output,
    // Run Suite, then a group of the test script menus and the run commands
    // just before Exit.
    frame.MergeFileMenu(kPasswordMenu);
    frame.MergeFileMenu(kImportMenu);
    frame.MergeFileMenu(kReportOutputItem);
    frame.MergeFileMenu(kRunSuiteItem);
    frame.MergeFileMenu(kFileItems);
    // The load-test report bar, hidden until View > Report Bar.
    frame.m_wndReportBar.Create(&frame, CMainFrame::ID_BAR_REPORT, &frame.m_reportOptions);
    main.SetOwner(frame.GetSafeHwnd());
    frame.DrawMenuBar();
}

QStringList FullClientListing()
{
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    for (CDocTemplate* t : CreateDocTemplates())
        templates.emplace_back(t);
    for (CDocTemplate* t : CreateHarnessTemplates())
        templates.emplace_back(t);
    QStringList lines;
    for (const auto& t : templates) {
        QStringList strings;
        for (int i = CDocTemplate::windowTitle; i <= CDocTemplate::regFileTypeName; ++i) {
            QString s;
            t->GetDocString(s, CDocTemplate::DocStringIndex(i));
            strings << s;
        }
        lines << QStringLiteral("template\t%1\t%2").arg(t->GetResourceId()).arg(strings.join(QStringLiteral("\\n")));
    }
    templates.clear();
    ForgetDocTemplates();
    for (const QString& name : TCWorkspaceWnd::TabNames())
        lines << QStringLiteral("tab\t") + name;
    return lines;
}
