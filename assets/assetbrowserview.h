// What the asset browser views of the workspace bar share: the hosted asset
// browser control (35536), the first fill at the first focus, refreshes,
// change notices (at once while the view's tab is the active one, else at the
// next focus), the user's rights, context menus and the reactions to a stale
// or busy asset.
#pragma once

#include "assets/assetnotices.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/wnd.h"

#include <QPoint>

#include <functional>
#include <set>
#include <vector>

class CAssetBrowser;
class CCmdUI;
class CMenu;
class TCWorkspaceWnd;
namespace vex {
class _com_error;
}

// Loads menu nMenuId, grays what enabled() refuses and tracks its first
// sub-menu at (x, y) with owner as its owner (through tracker when given).
void TrackBrowserMenu(CWnd& owner, UINT nMenuId, const std::function<bool(UINT)>& enabled, int x, int y,
                      const std::function<void(UINT, CMenu&, QPoint)>& tracker);

class CAssetBrowserView : public CWnd {
public:
    static constexpr UINT IDC_BROWSER = 35536;
    static constexpr UINT ID_VIEW_REFRESH = 32811;
    static constexpr UINT ID_VIEW_REFRESH_WORKSPACE = 35441;
    static constexpr UINT ID_NODE_REFRESH = 35439;
    static constexpr UINT ID_NEW_SUITE = 33000;
    static constexpr UINT IDS_STALE_ASSET = 35475;
    static constexpr UINT IDS_IN_USE = 35512;

    CAssetBrowserView();
    ~CAssetBrowserView() override;

    // Makes the view's window (hidden) inside pParent with control id nID,
    // creates the control in it and registers for change notices. Datastore
    // failures are swallowed; FALSE only when the window cannot be made.
    BOOL Create(QWidget* pParent, UINT nID, TCWorkspaceWnd* pBar);

    CAssetBrowser* GetControl() const { return m_pCtrl; }
    TCWorkspaceWnd* GetWorkspace() const { return m_pBar; }
    // The application's current project.
    vex::IVexProjectPtr GetProject() const;
    BOOL IsInitialized() const { return m_bInitialized; }
    bool IsPending(short kind) const { return m_pending.count(kind) != 0; }

    // Refreshes every kind of the view (View > Refresh Workspace, Refresh).
    virtual void OnRefresh();
    // Refresh on a folder's context menu: the kind below the selected folder.
    void OnNodeRefresh();
    // What the first focus does: project, mask, fill, loaded; once.
    void Initialize();

    // The user's right (1 change, 2 delete) on an asset type, asked afresh;
    // a datastore failure counts as not granted.
    bool HasAssetRight(const QString& type, int code) const { return UserHasRight(GetProject(), type, code); }
    static bool UserHasRight(const vex::IVexProjectPtr& project, const QString& type, int code);
    // The delete right on the type of every selected asset (one that is gone
    // already does not count: the delete itself tells of it).
    bool MayDeleteEverySelected() const;
    // The application's current project (null without one).
    static vex::IVexProjectPtr CurrentProject();

    // How a context menu is shown: by default modal at the point; tests
    // install their own to read the items and choose one. Answers the old one.
    using MenuTracker = std::function<void(CAssetBrowserView& view, UINT menuId, CMenu& popup, QPoint at)>;
    static MenuTracker SetMenuTracker(MenuTracker tracker);

protected:
    // The view's own tables.
    virtual quint32 CategoryMask() const = 0;
    virtual std::vector<short> RefreshKinds() const = 0;   // OnRefresh, in order
    virtual std::vector<short> PendingOrder() const = 0;   // applied at focus, in order
    virtual short KindOfNoticeType(const QString& type) const = 0; // 0: not shown here
    virtual short KindBelowFolder(short folderKind) const = 0;     // 0: none
    // Right after the control is made (browser flags).
    virtual void OnControlCreated() {}
    // Creation calls it last.
    virtual void OnCreated() {}
    // Every notice, after the refresh rules (views that follow open windows).
    virtual void OnNotice(const AssetNotice& notice) {}

    // Control events: 1 activated, 2 delete requested, 7 context menu.
    virtual BOOL OnActivateNode(short kind, const QString& name, const QString& key) { return TRUE; }
    virtual BOOL OnDeleteRequest(short kind, const QString& name, const QString& key) { return TRUE; }
    virtual BOOL OnContextMenu(short kind, const QString& name, const QString& key, int x, int y) { return FALSE; }

    // Loads menu nMenuId, grays what enabled() refuses and tracks its first
    // sub-menu at (x, y); the chosen command reaches this view.
    void TrackMenu(UINT nMenuId, const std::function<bool(UINT)>& enabled, int x, int y);
    // 35475 with the node's name; Yes refreshes the kind.
    void StaleAssetPrompt(short kind, const QString& name);
    // 157 (in use) gives 35512 with the verb; any other failure 35475.
    void AssetErrorPrompt(const vex::_com_error& e, const QString& verb, short kind, const QString& name);
    bool IsOwnTabActive() const;
    void RefreshKind(short kind);
    // The export package dialog on these assets of one type, the view as parent.
    void RunExportDialog(const QString& typeName, const QStringList& keys);
    // An editor that makes a new asset in the project (datastore errors
    // ignored), then the kind read again whatever it answered.
    void NewThroughEditor(short refreshKind, const std::function<void(const vex::IVexProjectPtr&)>& edit);
    // The selected asset fetched afresh by fetch (which throws when it is
    // gone), then act; a datastore error of either gives the prompt for
    // the kind with the verb.
    void ActOnFreshAsset(short kind, const QString& verb, const std::function<void()>& fetch,
                         const std::function<void()>& act);

    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    LRESULT OnSetFocusMessage(WPARAM, LPARAM)
    {
        OnSetFocus();
        return 0;
    }
    void OnNewSuite() {}
    void OnUpdateNewSuite(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);

    CAssetBrowser* m_pCtrl = nullptr;
    TCWorkspaceWnd* m_pBar = nullptr;
    BOOL m_bInitialized = FALSE;
    std::set<short> m_pending;

private:
    void UnregisterOnce();
    HWND m_hRegistered = nullptr;
    vex::IVexProjectPtr m_spRegisteredWith;

    DECLARE_MESSAGE_MAP()
};
