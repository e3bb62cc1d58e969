// The test plan window's view: one test plan of the project in the
// test-artifact tree control (35526), where test plans are edited: insert,
// delete, export, associate iterations, configurations and test inputs
// (with propagation to the children), find and tree commands, properties,
// copy, cut and paste, change notices and Create Log.
//
// Every change asks the user's right on the type of each asset it changes,
// here before the change and again in the datastore.
#pragma once

#include "assets/assetnotices.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QPoint>

#include <functional>

class CCmdUI;
class CMenu;
class CProgressDialog;
class CTestArtifactTree;
struct RunTestCasesRequest;
class CTestAssetDoc;
namespace vex {
class _com_error;
}

class CTestAssetView : public CView {
public:
    static constexpr UINT IDC_TREE = 35526;
    static constexpr UINT IDM_TESTPLAN = 1007, IDM_FOLDER = 1008, IDM_CASE = 1009, IDM_CCASE = 1010;
    static constexpr UINT IDM_SUITE = 1011, IDM_SUITE_FOLDER = 1012, IDM_ONE_TYPE = 5017, IDM_MIXED = 5018;
    static constexpr const char* kSettingsSection = "Window Settings";
    static constexpr const char* kPlacementEntry = "TestPlan View";
    static constexpr int kDefaultWidth = 400, kDefaultHeight = 300;
    static constexpr int kMaxPath = 256;

    enum Command : UINT {
        ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637, ID_EDIT_FIND = 57636,
        ID_FIND_NEXT = 35104, ID_DELETE = 32807, ID_RENAME = 35528, ID_REFRESH = 32811,
        ID_EXPAND_NODE = 35148, ID_COLLAPSE_NODE = 35149, ID_EXPAND_ALL = 35150, ID_COLLAPSE_ALL = 35151,
        ID_EXPORT = 7000, ID_EXPORT_TESTPLAN = 35693, ID_INSERT_TESTPLAN = 35117, ID_INSERT_FOLDER = 35107,
        ID_INSERT_CASE = 35109, ID_ASSOC_INPUT = 35127, ID_ASSOC_CONFIG = 35128, ID_ASSOC_ITERATION = 35129,
        ID_DISASSOC_INPUT = 35130, ID_DISASSOC_CONFIG = 35131, ID_DISASSOC_ITERATION = 35132,
        ID_PROPERTIES = 35328, ID_DISPLAY_SUSPICION = 35610, ID_UPDATE_STATE = 35732,
        ID_UPDATE_SUSPICION = 35722, ID_RUN = 35531, ID_DESIGN = 35543, ID_RUN_ITERATION = 35552,
        ID_CREATE_LOG = 35737, ID_CCASE_COMMAND = 35544
    };

    CTestAssetView();
    ~CTestAssetView() override;

    CTestAssetDoc* GetTestAssetDoc() const;
    CTestArtifactTree* GetTree() const { return m_pTree; }
    const vex::IVexAssetPtr& GetTestPlan() const { return m_spTestPlan; }
    bool IsAssociationInProgress() const { return m_bAssociationInProgress != 0; }
    long CopiedPathLength() const { return m_nCopiedPathLength; }

    void OnInitialUpdate() override;

    // The user's right on a type, asked afresh; a failure counts as refused.
    static bool HasRight(const QString& type, int code);

    // How a context menu is shown: by default at the point; tests install
    // their own to read the items and choose one. Answers the old one.
    using MenuTracker = std::function<void(CTestAssetView& view, UINT menuId, CMenu& popup, QPoint at)>;
    static MenuTracker SetMenuTracker(MenuTracker tracker);

    // The commands (public for the menus' routing and for tests).
    void OnInsertTestPlan();
    void OnInsertFolder();
    void OnInsertCase();
    void OnDelete();
    void OnExport();
    void OnExportTestPlan();
    void OnAssociate(UINT nID);
    void OnFind();
    void OnFindNext();
    void OnRename();
    void OnRefresh();
    void OnExpandNode();
    void OnCollapseNode();
    void OnExpandAll();
    void OnCollapseAll();
    void OnProperties();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnCreateLog();
    // Run and Run Test Cases for Iteration: the run dialog, then the run;
    // the build and log folder are remembered for the next run.
    void OnRun();
    void OnRunIteration();
    // A test case or configured test case with an implementation, the suite
    // and log rights, and no run being launched.
    BOOL CanRunSelection();

    // The walks of an iteration or configuration association below a node
    // (mode 1 adds, 0 removes); each changed asset is saved on its own.
    void PropagateIteration(const QString& type, const QString& key, const QString& iterationKey, int mode);
    void PropagateConfiguration(const QString& type, const QString& key, const QString& configurationKey, int mode);

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);

private:
    bool OnTreeEvent(int event, const QString& type, const QString& text, QPoint at);
    void OnDeleteRequest(const QString& type, const QString& name);
    void OnContextMenu(const QString& type, const QString& key, QPoint at);
    void TrackMenu(UINT nMenuId, const std::function<bool(UINT)>& enabled, QPoint at);
    // Asks the Part's question for the selection; true on Yes.
    bool AskDelete(const QString& type, const QString& name, int count);
    // The rights on the own type of every selected asset (and of what lies
    // below it) at the level; a refusal is told to the user.
    bool SelectionRightsGranted(int code, bool tell);
    // 157 gives 35512, any other failure 35475 with a refresh on Yes.
    void ServerErrorRule(const vex::_com_error& e);
    void InsertChild(const QString& childType);
    void Associate(bool iteration, int mode);
    void AssociateTestInputs(int mode);
    void Propagate(bool iteration, const QString& type, const QString& key, const QString& assocKey, int mode);
    void ApplyToChild(const vex::IVexAssetPtr& child, const QString& role, const QString& assocKey, int mode);
    // Copy and Cut share their first steps.
    void ClearPendingCut();
    bool PathFits(const QString& targetKey) const;
    bool MoveCut(const QString& cutKey, const QString& cutType);
    void CopyPaste(const QString& parcelPath);
    void SavePlacement();
    void RestorePlacement();
    void Retitle();
    bool ClipboardAllowsPaste(const QStringList& types) const;

    void OnUpdateEdit(CCmdUI* pCmdUI);
    void OnUpdateExport(CCmdUI* pCmdUI);
    void OnUpdateCopyCut(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);
    void OnUpdateCCaseCommand(CCmdUI* pCmdUI);
    void OnUpdateCreateLog(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);
    void OnUpdateNever(CCmdUI* pCmdUI);
    void OnUpdateRun(CCmdUI* pCmdUI);
    void OnUpdateRunIteration(CCmdUI* pCmdUI);
    // Shows the run dialog for the request and remembers where the run went.
    void RunThroughDialog(const RunTestCasesRequest& request);
    void OnUpdateInsertTestPlan(CCmdUI* pCmdUI);
    void OnNothing() {}

    vex::IVexProjectPtr Project() const;

    vex::IVexAssetPtr m_spCurrentCase;
    vex::IVexAssetPtr m_spCurrentFolder;
    vex::IVexAssetPtr m_spTestPlan;
    vex::IVexAssetPtr m_spCurrentConfiguredCase;
    QString m_strSelectedType;
    QString m_strSelectedUid;
    int m_nPending[4] = {0, 0, 0, 0};
    int m_bAssociationInProgress = 0;
    int m_bShowTestCaseStates = 0;
    bool m_bNoNodeSelectedYet = true;
    CTestArtifactTree* m_pTree = nullptr;
    long m_nCopiedPathLength = 0;
    CAssetNotices::Registration m_registration;
    CProgressDialog* m_pProgress = nullptr;   // while an association runs

    DECLARE_MESSAGE_MAP()
};
