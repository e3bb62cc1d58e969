// The test-script window's view: the test-script control (6510) over the
// whole window. The control supplies the window's Edit menu and the first
// entries of its View menu (built when the placeholder 35687 of menu 1231
// is first shown, and again when the control asks), the source-control
// commands 35701-35708 follow its state bits, and its run requests go to
// the main frame.
#pragma once

#include "assets/assetnotices.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QMetaObject>

class CCmdUI;
class CTestScriptCtrl;

class CTestScriptView : public CView {
public:
    static constexpr UINT IDR_TESTSCRIPTS = 1231;
    static constexpr UINT ID_POPUP_PLACEHOLDER = 35687;
    static constexpr UINT IDS_EDIT = 35594, IDS_VIEW = 708;
    static constexpr const char* kSettingsSection = "Window Settings";
    static constexpr const char* kPlacementEntry = "TestScript View";
    static constexpr int kDefaultWidth = 400, kDefaultHeight = 300;
    enum Command : UINT {
        ID_SC_PROPERTIES = 35701, ID_SC_ADD = 35702, ID_SC_CHECKOUT = 35703, ID_SC_CHECKIN = 35704,
        ID_SC_UNDO_CHECKOUT = 35705, ID_SC_COMPARE = 35706, ID_SC_VERSION_TREE = 35707, ID_SC_HISTORY = 35708
    };

    CTestScriptView();
    ~CTestScriptView() override;

    bool m_bMenusBuilt = false;
    CTestScriptCtrl* m_pTree = nullptr;

    // How many entries the control last put into a View menu (one count
    // for every test-script window).
    static int s_nViewEntries;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // The enable rule of a source-control command: its bit of the
    // control's state (35701 bit 0 ... 35708 bit 7).
    static bool SourceControlEnabled(long state, UINT nID);
    // Puts the control's entries into the main window's Edit and View menus.
    void BuildMenus();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);

private:
    void OnUpdatePlaceholder(CCmdUI* pCmdUI);
    void OnUpdateSourceControl(CCmdUI* pCmdUI);
    void OnSourceControl(UINT nID);
    void OnControlCommand(UINT nID);
    void OnControlMenusChanged();
    // Whether the menu bar shows this window's menu now.
    bool ShowsOwnMenu() const;

    CAssetNotices::Registration m_registration;
    QMetaObject::Connection m_menusChanged;

    DECLARE_MESSAGE_MAP()
};
