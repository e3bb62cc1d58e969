// The test-input window's view: the test-input tree (control 35533) over the
// whole window. Its commands are calls on the tree, on the datastore or on
// the datastore's asset dialogs; the enable rules ask the current user's
// rights afresh. The display options (Show Test Cases, Show Needs
// Validation, Show Suspect) live in the profile, section "TestInput View".
#pragma once

#include "assets/assetnotices.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class CCmdUI;
class CMenu;
class CVexTestInputTree;
class QDialog;
class QMenu;

class CTestInputView : public CView {
public:
    static constexpr UINT IDC_TREE = 35533;
    static constexpr const char* kOptionsSection = "TestInput View";
    static constexpr const char* kSettingsSection = "Window Settings";
    static constexpr const char* kPlacementEntry = "TestInput View";
    static constexpr int kDefaultWidth = 400, kDefaultHeight = 300;

    enum Command : UINT {
        ID_FIND = 57636, ID_FIND_AGAIN = 35104, ID_SET_FILTER = 35406, ID_CLEAR_FILTER = 35601,
        ID_CLEAR_FILTERS = 35596, ID_HOME = 35595, ID_SHOW_TEST_CASES = 35154,
        ID_SHOW_NEEDS_VALIDATION = 35155, ID_SHOW_SUSPECT = 35607, ID_MARK_SUSPECT = 35606,
        ID_CLEAR_SUSPECT = 35605, ID_DELETE = 32807, ID_REMOVE = 35152, ID_RENAME = 35528,
        ID_INSERT_TEST_CASE = 35109, ID_ASSOCIATE_TEST_CASE = 35137, ID_NEW_SOURCE = 35135,
        ID_EXPAND_ALL = 35150, ID_COLLAPSE_ALL = 35151, ID_EXPAND_NODE = 35740, ID_COLLAPSE_NODE = 35741,
        ID_REFRESH_ALL = 32811, ID_UPDATE_SUSPICION = 35722, ID_REFRESH = 35694, ID_PROPERTIES = 35328,
        ID_TYPE_PROPERTIES = 35599, ID_SOURCE_PROPERTIES = 35158, ID_INPUT_PROPERTIES = 35311,
        ID_CASE_PROPERTIES = 1080, ID_NOTHING = 35159, ID_FOLDER_PROPERTIES = 35160,
        ID_CUSTOM_FIRST = 35612, ID_CUSTOM_LAST = 35636, ID_EXTRA_FIRST = 35637, ID_EXTRA_LAST = 35661
    };
    static constexpr UINT IDS_TITLE = 35554, IDS_TITLE_SUSPECT = 35698, IDS_TITLE_CASES = 35699;
    static constexpr UINT IDS_MARKED = 35713, IDS_NONE_MARKED = 35714, IDS_CLEARED = 35715,
                          IDS_NONE_CLEARED = 35716;
    static constexpr UINT IDP_CLEAR_SUSPECT = 35609, IDP_NOT_DATASTORE = 35484, IDP_DELETE = 35483;
    static constexpr UINT IDP_CASE_GONE = 35557, IDP_CCASE_GONE = 35558, IDP_NOT_FOUND = 35448;
    static constexpr UINT IDS_EDIT = 35594;
    static constexpr UINT IDP_EMPTY_ID = 59515, IDP_EMPTY_NAME = 59516, IDP_BAD_ID = 59517, IDP_BAD_NAME = 59518;
    static constexpr UINT IDS_ASSOCIATE = 35770, IDS_INSERT = 35771;
    static constexpr UINT IDM_PROJECT = 1187, IDM_TYPE = 1224, IDM_SOURCE = 1191, IDM_FOLDER = 1189,
                          IDM_INPUT = 1190, IDM_CASE = 1188, IDM_CCASE = 1186, IDM_MULTIPLE = 1221;
    static constexpr UINT IDM_EDIT_TYPE = 1225, IDM_EDIT_SOURCE = 1226, IDM_EDIT_INPUT = 1227,
                          IDM_EDIT_FOLDER = 1228, IDM_EDIT_CASE = 1229, IDM_EDIT_CCASE = 1230;

    CTestInputView();
    ~CTestInputView() override;

    CVexTestInputTree* GetTree() const { return m_pTree; }

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // Commands.
    void OnFind();
    void OnFindAgain();
    void OnSetFilter();
    void OnClearFilter();
    void OnClearFilters();
    void OnHome();
    void OnShowTestCases();
    void OnShowNeedsValidation();
    void OnShowSuspect();
    void OnMarkSuspect();
    void OnClearSuspect();
    void OnDelete();
    void OnRemove();
    void OnRename();
    void OnInsertTestCase();
    void OnAssociateTestCase();
    void OnNewSource();
    void OnExpandAll();
    void OnCollapseAll();
    void OnExpandNode();
    void OnCollapseNode();
    void OnRefreshAll();
    void OnRefresh();
    void OnProperties();
    void OnTypeProperties();
    void OnSourceProperties();
    void OnInputProperties();
    void OnCaseProperties();
    void OnNothing() {}
    void OnCustomItem(UINT nID);

    // The tree's events.
    BOOL OnTreeContextMenu(const QString& type, const QString& key, int x, int y);
    BOOL OnTreeSelectionChanged(const QString& type, const QString& key);
    BOOL OnTreeDeleteRequest(const QString& type, const QString& text);

    // Searches the tree for text from the node after the current one; not
    // found beeps and says so.
    void Search(const QString& text);
    // The find dialog open now (one for every test-input view); null when none.
    static QDialog* FindDialog();
    static QString LastSearchText();

    // Members as the window keeps them.
    int m_bSourceChangePending = 0;
    int m_bTestCaseChangePending = 0;
    int m_bConfiguredTestCaseChangePending = 0;
    QString m_strMenuNodeKey;
    int m_bShowTestCases = 1;
    int m_bShowNeedsValidation = 0;
    int m_bShowSuspect = 0;
    int m_bSkipFocusForward = 0;

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);

private:
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateRename(CCmdUI* pCmdUI);
    void OnUpdateRemove(CCmdUI* pCmdUI);
    void OnUpdateAssociate(CCmdUI* pCmdUI);
    void OnUpdateSetFilter(CCmdUI* pCmdUI);
    void OnUpdateMarkSuspect(CCmdUI* pCmdUI);
    void OnUpdateClearSuspect(CCmdUI* pCmdUI);
    void OnUpdateShowTestCases(CCmdUI* pCmdUI);
    void OnUpdateShowNeedsValidation(CCmdUI* pCmdUI);
    void OnUpdateShowSuspect(CCmdUI* pCmdUI);
    void OnUpdateRefresh(CCmdUI* pCmdUI);
    void OnUpdateNewSource(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);

    bool SuspectRule(bool clearing) const;
    // Flips one display option: read from the profile, stored in the member,
    // given to the tree, written back.
    void ToggleOption(const char* entry, int& member, int nID);
    void Retitle();
    void DeleteWithQuestion(const QString& type, const QString& name);
    // Links one test case or configured test case to the selected test input
    // (false: the test-case pass stops, the message shown).
    bool LinkCase(const vex::IVexAssetPtr& asset, bool checkCase);
    void InsertExtraEntries(CMenu& popup) const;
    void ReplaceEditMenu(UINT menuId, bool extras);
    void RestoreEditMenu();
    void SetStatus(const QString& text) const;
    bool HasFocusNow() const;
    vex::IVexProjectPtr Project() const;

    QWidget* m_pBox = nullptr;
    CVexTestInputTree* m_pTree = nullptr;
    CAssetNotices::Registration m_registration;
    QPointer<QMenu> m_originalEdit;
    QMetaObject::Connection m_focusWatch;
    // Work posted for later checks this first: gone with the window.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    DECLARE_MESSAGE_MAP()
};
