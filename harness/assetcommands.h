// The full client's asset manager and asset window commands of the frame:
// Tools > Manage (test script types, computers, computer lists, data types,
// datapools, test input types), View > Configurations, and the enable rules
// of the configuration commands; Planning > New Test Plan and Edit Manual
// Steps. Tools > Manage > Builds and Log Event
// Property Types are the edition's own (CMainFrame). The harness routes
// commands here before its application object's own map.
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/messagemap.h"

#include <QString>

class CCmdUI;

class CAssetCommands : public CCmdTarget {
public:
    enum Command : UINT {
        ID_MANAGE_TEST_SCRIPT_TYPES = 35221, ID_MANAGE_COMPUTERS = 35213, ID_MANAGE_COMPUTER_LISTS = 35212,
        ID_MANAGE_DATA_TYPES = 35216, ID_MANAGE_DATAPOOLS = 35215, ID_MANAGE_TEST_INPUT_TYPES = 35164,
        ID_VIEW_CONFIGURATIONS = 35193,
        ID_INSERT_ATTRIBUTE = 35165, ID_INSERT_CONFIGURATION = 35166,
        ID_DELETE_CONFIGURATION = 35170, ID_DELETE_ATTRIBUTE = 35171,
        ID_EDIT_MANUAL_STEPS = 35901, ID_NEW_TESTPLAN = 35182,
        ID_QUERIES_SCRIPT = 35345, ID_QUERIES_SESSION = 35347, ID_QUERIES_SUITE = 35346, ID_QUERIES_CASE = 35432
    };
    static constexpr UINT IDS_MANAGE_TEST_SCRIPT_TYPES = 138, IDS_MANAGE_COMPUTERS = 139;
    static constexpr UINT IDS_EDIT_MANUAL_STEPS = 35901;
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
    // Tools > Manage > Queries: the query manager of one kind.
    void OnManageQueries(UINT nID);
    // Planning > New Test Plan: names a new plan and opens it.
    void OnNewTestPlan();
    // Planning > Edit Manual Steps: picks a test case and edits its steps.
    void OnEditManualSteps();

private:
    void OnUpdateViewConfigurations(CCmdUI* pCmdUI);
    void OnUpdateNewTestPlan(CCmdUI* pCmdUI);
    void OnUpdateInsertConfiguration(CCmdUI* pCmdUI);
    void OnUpdateInsertAttribute(CCmdUI* pCmdUI);
    void OnUpdateDeleteConfiguration(CCmdUI* pCmdUI);
    void OnUpdateDeleteAttribute(CCmdUI* pCmdUI);
    // The right test of the current user; a datastore error counts as refused.
    static bool HasRight(const QString& type, int code);

    DECLARE_MESSAGE_MAP()
};
