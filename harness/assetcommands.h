// The full client's asset manager and asset window commands of the frame:
// Tools > Manage (test script types, computers, computer lists, data types,
// datapools, test input types), View > Configurations, and the enable rules
// of the configuration commands; Planning > New Test Plan and Edit Manual
// Steps; Tools > Customize and Test Asset Builder; File > Import from Test Asset Parcel. Tools > Manage > Builds and Log Event
// Property Types are the edition's own (CMainFrame). The harness routes
// commands here before its application object's own map.
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/messagemap.h"

#include <QString>

class CCmdUI;
class CDocTemplate;

class CAssetCommands : public CCmdTarget {
public:
    enum Command : UINT {
        ID_MANAGE_TEST_SCRIPT_TYPES = 35221, ID_MANAGE_COMPUTERS = 35213, ID_MANAGE_COMPUTER_LISTS = 35212,
        ID_MANAGE_DATA_TYPES = 35216, ID_MANAGE_DATAPOOLS = 35215, ID_MANAGE_TEST_INPUT_TYPES = 35164,
        ID_VIEW_CONFIGURATIONS = 35193, ID_VIEW_TEST_INPUTS = 35191,
        ID_INSERT_ATTRIBUTE = 35165, ID_INSERT_CONFIGURATION = 35166,
        ID_DELETE_CONFIGURATION = 35170, ID_DELETE_ATTRIBUTE = 35171,
        ID_EDIT_MANUAL_STEPS = 35901, ID_NEW_TESTPLAN = 35182,
        ID_CUSTOMIZE_BUILD = 35348, ID_CUSTOMIZE_SESSION = 35391, ID_CUSTOMIZE_TEST_CASE = 35225,
        ID_CUSTOMIZE_TEST_PLAN = 35226, ID_CUSTOMIZE_TEST_SCRIPT = 35227, ID_CUSTOMIZE_SUITE = 35228,
        ID_TEST_ASSET_BUILDER = 32799,
        ID_IMPORT_PARCEL = 35611, ID_VIEW_REFRESH_WORKSPACE = 35441, ID_QUERIES_SCRIPT = 35345, ID_QUERIES_SESSION = 35347, ID_QUERIES_SUITE = 35346, ID_QUERIES_CASE = 35432
    };
    static constexpr UINT IDS_MANAGE_TEST_SCRIPT_TYPES = 138, IDS_MANAGE_COMPUTERS = 139;
    static constexpr UINT IDS_EDIT_MANUAL_STEPS = 35901, IDS_IMPORT_PARCEL = 126;
    static constexpr UINT IDS_QUERIES_SCRIPT = 123, IDS_QUERIES_SESSION = 124, IDS_QUERIES_SUITE = 125,
                          IDS_QUERIES_CASE = 803;

    // The manager of one asset type, run modally over the main window
    // (caption 0: the manager's own). A datastore error is shown.
    static void RunManager(const QString& type, UINT nCaption);

    void OnManageTestScriptTypes();
    void OnManageComputers();
    void OnManageComputerLists();
    void OnManageDataTypes();
    void OnManageDatapools();
    void OnManageTestInputTypes();
    void OnViewConfigurations();
    // View > Test Inputs: opens the test-input window or closes it.
    void OnViewTestInputs();
    // An asset window's toggle: closes every document of its template, or
    // opens a new one; the check mark follows its first document's view.
    static void ToggleWindow(CDocTemplate* tmpl);
    static void UpdateWindowToggle(CDocTemplate* tmpl, CCmdUI* pCmdUI);
    // File > Import from Test Asset Parcel: imports a parcel, or opens it in
    // the parcel browser when the user asked for that.
    void OnImportFromParcel();
    // Tools > Manage > Queries: the query manager of one kind.
    void OnManageQueries(UINT nID);
    // Planning > New Test Plan: names a new plan and opens it.
    void OnNewTestPlan();
    // Planning > Edit Manual Steps: picks a test case and edits its steps.
    void OnEditManualSteps();
    // Tools > Customize > <type>: the custom properties of that asset type.
    void OnCustomize(UINT nID);
    // Tools > Test Asset Builder: builds test cases, then refreshes the test
    // plans browser.
    void OnTestAssetBuilder();

    // The asset type and caption of a Tools > Customize command; false when
    // nID is none.
    static bool CustomizeJob(UINT nID, QString& type, UINT& nCaption);

private:
    void OnUpdateViewConfigurations(CCmdUI* pCmdUI);
    void OnUpdateViewTestInputs(CCmdUI* pCmdUI);
    void OnUpdateNewTestPlan(CCmdUI* pCmdUI);
    void OnUpdateInsertConfiguration(CCmdUI* pCmdUI);
    void OnUpdateInsertAttribute(CCmdUI* pCmdUI);
    void OnUpdateDeleteConfiguration(CCmdUI* pCmdUI);
    void OnUpdateDeleteAttribute(CCmdUI* pCmdUI);
    void OnUpdateCustomize(CCmdUI* pCmdUI);
    // The right test of the current user; a datastore error counts as refused.
    static bool HasRight(const QString& type, int code);

    DECLARE_MESSAGE_MAP()
};
