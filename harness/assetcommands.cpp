/*
 * Carries out the menu commands that manage, query, customize, import and create test assets. The
 * message map leads a command to its handler, which takes the open project's server from the
 * application object, does nothing if there is none, and passes that server to a manager, editor,
 * selector or dialog. Handlers that call the server directly catch _com_error themselves, so a
 * datastore failure ends the command and not the message loop. Update handlers grey the menu items
 * by the user's rights and, for deletions, by the selected cell of the configuration grid.
 * Commands that create or import assets finish by opening or refreshing the window that shows
 * them.
 */
#include "harness/assetcommands.h"

#include "app/controls/vexconfiggrid.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/manualstepsdlg.h"
#include "assets/packagebrowserdoc.h"
#include "assets/tconfigdoc.h"
#include "assets/testassetdoc.h"
#include "assets/tconfigwnd.h"
#include "assets/assetbrowserview.h"
#include "assets/tcworkspacewnd.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetmanager.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/vexui/veximportpackagedialog.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapi.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

// The range form hands the command id to its handler, which a plain ON_COMMAND does not. That is
// why an id outside the consecutive block, such as ID_QUERIES_CASE, has a range entry of its own
// with equal ends: OnManageQueries needs the id to pick its table row.
BEGIN_MESSAGE_MAP(CAssetCommands, CCmdTarget)
    ON_COMMAND(ID_MANAGE_TEST_SCRIPT_TYPES, OnManageTestScriptTypes)
    ON_COMMAND(ID_MANAGE_COMPUTERS, OnManageComputers)
    ON_COMMAND(ID_MANAGE_COMPUTER_LISTS, OnManageComputerLists)
    ON_COMMAND(ID_MANAGE_DATA_TYPES, OnManageDataTypes)
    ON_COMMAND(ID_MANAGE_DATAPOOLS, OnManageDatapools)
    ON_COMMAND(ID_MANAGE_TEST_INPUT_TYPES, OnManageTestInputTypes)
    ON_COMMAND(ID_VIEW_CONFIGURATIONS, OnViewConfigurations)
    ON_COMMAND(ID_IMPORT_PARCEL, OnImportFromParcel)
    ON_COMMAND_RANGE(ID_QUERIES_SCRIPT, ID_QUERIES_SESSION, OnManageQueries)   // 35345-35347
    ON_COMMAND_RANGE(ID_QUERIES_CASE, ID_QUERIES_CASE, OnManageQueries)
    ON_COMMAND(ID_EDIT_MANUAL_STEPS, OnEditManualSteps)
    ON_COMMAND_RANGE(ID_CUSTOMIZE_TEST_CASE, ID_CUSTOMIZE_SUITE, OnCustomize)   // 35225-35228
    ON_COMMAND_RANGE(ID_CUSTOMIZE_BUILD, ID_CUSTOMIZE_BUILD, OnCustomize)
    ON_COMMAND_RANGE(ID_CUSTOMIZE_SESSION, ID_CUSTOMIZE_SESSION, OnCustomize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CUSTOMIZE_TEST_CASE, ID_CUSTOMIZE_SUITE, OnUpdateCustomize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CUSTOMIZE_BUILD, ID_CUSTOMIZE_BUILD, OnUpdateCustomize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CUSTOMIZE_SESSION, ID_CUSTOMIZE_SESSION, OnUpdateCustomize)
    ON_COMMAND(ID_TEST_ASSET_BUILDER, OnTestAssetBuilder)
    ON_COMMAND(ID_NEW_TESTPLAN, OnNewTestPlan)
    ON_UPDATE_COMMAND_UI(ID_NEW_TESTPLAN, OnUpdateNewTestPlan)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CONFIGURATIONS, OnUpdateViewConfigurations)
    ON_UPDATE_COMMAND_UI(ID_INSERT_CONFIGURATION, OnUpdateInsertConfiguration)
    ON_UPDATE_COMMAND_UI(ID_INSERT_ATTRIBUTE, OnUpdateInsertAttribute)
    ON_UPDATE_COMMAND_UI(ID_DELETE_CONFIGURATION, OnUpdateDeleteConfiguration)
    ON_UPDATE_COMMAND_UI(ID_DELETE_ATTRIBUTE, OnUpdateDeleteAttribute)
    ON_COMMAND(ID_VIEW_TEST_INPUTS, OnViewTestInputs)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TEST_INPUTS, OnUpdateViewTestInputs)
END_MESSAGE_MAP()

void CAssetCommands::RunManager(const QString& type, UINT nCaption)
{
    CZandorApp* app = AfxGetZandorApp();
    // Without an open project the command ends silently; the managers have nothing to work on.
    if (!app || !app->m_spServer)
        return;
    try {
        CVexAssetManager manager(type);
        // A caption of 0 means none was given: SetCaption is then not called, as for computer
        // lists and datapools.
        if (nCaption)
            manager.SetCaption(AfxLoadString(nCaption));
        manager.SetParent(app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr);
        manager.Run(app->m_spServer);
    } catch (const _com_error& e) {
        // Covers the manager's whole life, from construction to the end of Run, so the one-line
        // handlers below need no error handling.
        CMainFrame::ShowDatastoreError(e);
    }
}

void CAssetCommands::OnManageTestScriptTypes() { RunManager(QStringLiteral("TestScriptType"), IDS_MANAGE_TEST_SCRIPT_TYPES); }
void CAssetCommands::OnManageComputers() { RunManager(QStringLiteral("Computer"), IDS_MANAGE_COMPUTERS); }
void CAssetCommands::OnManageComputerLists() { RunManager(QStringLiteral("ComputerList"), 0); }
// The project holds the store of test scripts and sessions itself, so the
// data-type and datapool managers run against the project.
void CAssetCommands::OnManageDataTypes() { RunManager(QStringLiteral("DataType"), 0); }
void CAssetCommands::OnManageDatapools() { RunManager(QStringLiteral("Datapool"), 0); }
void CAssetCommands::OnManageTestInputTypes() { RunManager(QStringLiteral("TestInputType"), 0); }

void CAssetCommands::OnImportFromParcel()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    CWnd* main = app->m_pMainWnd;
    try {
        CVexImportPackageDialog dialog;
        dialog.SetParent(main ? main->GetWidget() : nullptr);
        dialog.SetCaption(AfxLoadString(IDS_IMPORT_PARCEL));
        // Any result other than 1 ends here, with neither the package browser opened nor the
        // workspace refreshed.
        if (dialog.Run(app->m_spServer) != 1)
            return;
        if (dialog.OpenAfterImport()) {
            // Destroyed at the end of this branch, so the wait cursor lasts only while the browser
            // opens.
            CWaitCursor wait;
            OpenPackageBrowser(dialog.ParcelPath());
        } else if (main) {
            // View > Refresh Workspace: the imported assets show in the bar.
            ::PostMessage(main->GetSafeHwnd(), WM_COMMAND, ID_VIEW_REFRESH_WORKSPACE, 0);
        }
    } catch (const _com_error& e) {
        // A datastore error without text is swallowed here instead of bringing up an empty box.
        if (!e.Description().trimmed().isEmpty())
            AfxMessageBox(e.Description(), MB_OK | MB_ICONEXCLAMATION);
    }
}

// Serves the four query commands: the id selects a row, and the row gives the asset kind to query
// and the manager's caption. An id with no row falls through the loop and does nothing.
void CAssetCommands::OnManageQueries(UINT nID)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    struct Kind {
        UINT id;
        const char* kind;
        UINT caption;
    };
    static const Kind kinds[] = {{ID_QUERIES_SCRIPT, "Script", IDS_QUERIES_SCRIPT},
                                 {ID_QUERIES_SESSION, "Session", IDS_QUERIES_SESSION},
                                 {ID_QUERIES_SUITE, "Suite", IDS_QUERIES_SUITE},
                                 {ID_QUERIES_CASE, "Case", IDS_QUERIES_CASE}};
    for (const Kind& k : kinds) {
        if (k.id != nID)
            continue;
        try {
            CVexAssetManager manager(QStringLiteral("Query"));
            {
                // The inner block ends the wait cursor before RunQueries, so it covers only the
                // preparation and not the time the user spends in the manager.
                CWaitCursor wait;
                manager.SetParent(app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr);
                manager.SetCaption(AfxLoadString(k.caption));
            }
            manager.RunQueries(app->m_spServer, QLatin1String(k.kind));
        } catch (const _com_error& e) {
            CMainFrame::ShowDatastoreError(e);
        }
    }
}

void CAssetCommands::OnViewConfigurations() { ToggleWindow(ConfigTemplate()); }

// Runs in three steps: the server makes a new plan object, the editor lets the user fill it in,
// and a document window opens on it if the editor reports 1.
void CAssetCommands::OnNewTestPlan()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    try {
        const vex::IVexAssetPtr plan = app->m_spServer->NewAsset(QStringLiteral("TestPlan"));
        long result = 0;
        CVexAssetEditor::NewAsset(app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr, QString(), plan,
                                  app->m_spServer, result);
        if (result != 1)
            return;
        // The empty path given to OpenDocumentFile names no plan, so the key has to be left in the
        // application object before that call.
        app->m_strAssetToOpen = plan->Key();
        if (CDocTemplate* tmpl = TestPlanTemplate())
            tmpl->OpenDocumentFile(QString());
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CAssetCommands::OnUpdateNewTestPlan(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    bool allowed = false;
    try {
        // The order of the tests matters: the application and server are checked before the user's
        // right is asked for. If the call throws, allowed keeps its false and the item is greyed.
        allowed = app && app->m_spServer && app->m_spServer->CurrentUser()->HasRight(QStringLiteral("TestPlan"), 1);
    } catch (const _com_error&) {
        // Disabled. Not told here: the rule runs at every idle moment, so a
        // box would come back as soon as it was closed.
    }
    pCmdUI->Enable(allowed);
}

void CAssetCommands::OnEditManualSteps()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    QWidget* parent = app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr;
    try {
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(IDS_EDIT_MANUAL_STEPS));
        picker.SetParent(parent);
        picker.SetAssetType(QStringLiteral("Case"));
        // With a single selection, Item(1) below is the one case that was picked.
        picker.SetMultipleSelection(false);
        if (picker.Show(app->m_spServer) != 1)
            return;
        // Built inside the try block because reading the picked asset can raise a datastore error
        // as well as the picker.
        CManualStepsDlg dialog(picker.Item(1), parent);
        dialog.exec();
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

// Uses the same template as OnViewConfigurations, so the menu item's state and the command act on
// one window.
void CAssetCommands::OnUpdateViewConfigurations(CCmdUI* pCmdUI) { UpdateWindowToggle(ConfigTemplate(), pCmdUI); }

bool CAssetCommands::HasRight(const QString& type, int code) { return CTConfigWnd::HasRight(type, code); }

namespace {
// The grid of the first view of the configurations window; null when none.
CVexConfigGrid* FirstGrid()
{
    // A link of the chain may be missing: no template, no open document, a document of another
    // class (the cast gives null) or no view. Each case ends in null, which callers must test.
    CDocTemplate* tmpl = ConfigTemplate();
    if (!tmpl || tmpl->GetDocuments().empty())
        return nullptr;
    auto* doc = dynamic_cast<CTConfigDoc*>(tmpl->GetDocuments().front());
    CTConfigWnd* view = doc ? doc->FirstView() : nullptr;
    return view ? view->GetGrid() : nullptr;
}
} // namespace

void CAssetCommands::OnUpdateInsertConfiguration(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasRight(QLatin1String(CTConfigWnd::kConfiguration), 1));
}

void CAssetCommands::OnUpdateInsertAttribute(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasRight(QLatin1String(CTConfigWnd::kAttribute), 1));
}

void CAssetCommands::OnUpdateDeleteConfiguration(CCmdUI* pCmdUI)
{
    // Both start at -1, so without a grid no row or column counts as selected.
    long row = -1, column = -1;
    CVexConfigGrid* grid = FirstGrid();
    if (grid)
        grid->GetSelectedCell(row, column);
    // Row 0 and -1 do not count as a configuration. With row 0 and column 3 selected, this item
    // stays grey, while OnUpdateDeleteAttribute can enable its own because it looks at the column.
    pCmdUI->Enable(grid && row >= 1 && HasRight(QLatin1String(CTConfigWnd::kConfiguration), 1));
}

void CAssetCommands::OnUpdateDeleteAttribute(CCmdUI* pCmdUI)
{
    long row = -1, column = -1;
    CVexConfigGrid* grid = FirstGrid();
    if (grid)
        grid->GetSelectedCell(row, column);
    // The mirror of the configuration rule: here the column must be 1 or more and the row is
    // ignored.
    pCmdUI->Enable(grid && column >= 1 && HasRight(QLatin1String(CTConfigWnd::kAttribute), 1));
}

// Translates a customize command id into the asset type and the caption's string id. On false both
// outputs are left untouched, so callers must not use them. ID_CUSTOMIZE_SUITE, for example, gives
// "Suite" and 59406.
bool CAssetCommands::CustomizeJob(UINT nID, QString& type, UINT& nCaption)
{
    struct Job {
        UINT id;
        const char* type;
        UINT caption;
    };
    // A new customize command needs a row here as well as entries in the message map; without the
    // row OnCustomize returns at once and OnUpdateCustomize keeps the item disabled.
    static const Job jobs[] = {{ID_CUSTOMIZE_BUILD, "Build", 59407},   {ID_CUSTOMIZE_SESSION, "Session", 59409},
                               {ID_CUSTOMIZE_TEST_CASE, "Case", 59405}, {ID_CUSTOMIZE_TEST_PLAN, "TestPlan", 59404},
                               {ID_CUSTOMIZE_SUITE, "Suite", 59406},    {ID_CUSTOMIZE_TEST_SCRIPT, "Script", 59408}};
    for (const Job& j : jobs) {
        if (j.id == nID) {
            type = QLatin1String(j.type);
            nCaption = j.caption;
            return true;
        }
    }
    return false;
}

void CAssetCommands::OnCustomize(UINT nID)
{
    CZandorApp* app = AfxGetZandorApp();
    QString type;
    UINT caption = 0;
    // The lookup is part of the guard: it fills type and caption, which are used only once it has
    // succeeded.
    if (!app || !app->m_spServer || !CustomizeJob(nID, type, caption))
        return;
    try {
        CVexAssetEditor::Customize(app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr, AfxLoadString(caption),
                                   app->m_spServer, type);
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CAssetCommands::OnUpdateCustomize(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    QString type;
    UINT caption = 0;
    bool allowed = false;
    try {
        // CustomizeJob must stand before HasRight, since it fills the type the right is asked for.
        // An unknown id stops the chain there and leaves the item disabled.
        allowed = app && app->m_spServer && CustomizeJob(pCmdUI->m_nID, type, caption) &&
                  app->m_spServer->CurrentUser()->HasRight(type, vex::right::Customize);
    } catch (const _com_error&) {
        // Disabled, and not told: see OnUpdateNewTestPlan.
    }
    pCmdUI->Enable(allowed);
}

void CAssetCommands::OnTestAssetBuilder()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    // Null if the main window is missing or of another class; the builder then runs without a
    // parent and the refresh at the end is skipped.
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    long built = 0;
    try {
        // A refused build is told with the datastore error box; the builder
        // stays open with what was typed.
        built = CVexAssetEditor::BuildTestAssets(
            frame ? frame->GetWidget() : nullptr, app->m_spServer, CVexAssetEditor::kBuildTestCases,
            [](const _com_error& e) { CMainFrame::ShowDatastoreError(e); });
    } catch (const _com_error& e) {
        // Reached by errors that leave BuildTestAssets itself; those it passes to the callback are
        // shown while the builder is still open.
        CMainFrame::ShowDatastoreError(e);
        return;
    }
    // Only a result of 1 leads to the refresh; built starts at 0.
    if (built != 1 || !frame || !frame->GetWorkspace())
        return;
    // The workspace may have no test plan browser, so the pointer is tested before the refresh
    // that reloads its list.
    if (CAssetBrowserView* plans = frame->GetWorkspace()->GetBrowser(TCWorkspaceWnd::TestPlans))
        plans->OnRefresh();
}
