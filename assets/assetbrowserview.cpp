/*
 * Drives a hosted asset tree for views that supply their own kinds, menus and commands through
 * virtual methods. Create builds the control, wires its events to those virtuals and registers the
 * window for change notices, but the tree stays empty until Initialize succeeds. From then on a
 * notice either refreshes its kind at once or puts it in m_pending, which OnSetFocus works off.
 * Commands run through helpers that turn datastore errors into prompts or swallow them. Teardown
 * must unregister the window from the same project it registered with.
 */
#include "assets/assetbrowserview.h"

#include "app/zandorapp.h"
#include "assets/browserviewwidget.h"
#include "assets/tcworkspacewnd.h"
#include "platform/controls/assetbrowser.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexexportpackagedialog.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTreeView>
#include <QWidget>

namespace {

// One tracker shared by every view in the process, built on first use. An empty function means the
// menu is shown modally.
CAssetBrowserView::MenuTracker& Tracker()
{
    static CAssetBrowserView::MenuTracker tracker;
    return tracker;
}

} // namespace

BEGIN_MESSAGE_MAP(CAssetBrowserView, CWnd)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
    ON_COMMAND(ID_VIEW_REFRESH_WORKSPACE, OnRefresh)
    ON_COMMAND(ID_VIEW_REFRESH, OnRefresh)
    ON_COMMAND(ID_NODE_REFRESH, OnNodeRefresh)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH_WORKSPACE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_NODE_REFRESH, OnUpdateAlways)
    ON_COMMAND(ID_NEW_SUITE, OnNewSuite)
    ON_UPDATE_COMMAND_UI(ID_NEW_SUITE, OnUpdateNewSuite)
END_MESSAGE_MAP()

CAssetBrowserView::CAssetBrowserView() = default;

CAssetBrowserView::~CAssetBrowserView() { UnregisterOnce(); }

// Hands back the previous tracker so that a caller can reinstall it when finished.
CAssetBrowserView::MenuTracker CAssetBrowserView::SetMenuTracker(MenuTracker tracker)
{
    MenuTracker old = std::move(Tracker());
    Tracker() = std::move(tracker);
    return old;
}

vex::IVexProjectPtr CAssetBrowserView::CurrentProject()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

vex::IVexProjectPtr CAssetBrowserView::GetProject() const { return CurrentProject(); }

BOOL CAssetBrowserView::Create(QWidget* pParent, UINT nID, TCWorkspaceWnd* pBar)
{
    QWidget* w = CBrowserViewWidget::AttachNew(*this, pParent, nID, [this] {
        if (!IsInitialized())
            Initialize();
    });
    if (!w)
        return FALSE;
    m_pBar = pBar;

    m_pCtrl = new CAssetBrowser(w);
    CBrowserViewWidget::PlaceControl(m_pCtrl, IDC_BROWSER, w);
    m_pCtrl->SetHostApplication(QCoreApplication::instance());
    // Runs before the control is shown, connected or filled, so flags set by a derived view are in
    // force for the first fill.
    OnControlCreated();
    m_pCtrl->show();

    // With w as the context object, Qt drops these connections when w is destroyed, so no event
    // reaches the view through them afterwards.
    QObject::connect(m_pCtrl, &CAssetBrowser::activated, w,
                     [this](short kind, const QString& name, const QString& key) { OnActivateNode(kind, name, key); });
    QObject::connect(m_pCtrl, &CAssetBrowser::deleteRequested, w,
                     [this](short kind, const QString& name, const QString& key) { OnDeleteRequest(kind, name, key); });
    QObject::connect(m_pCtrl, &CAssetBrowser::contextMenuRequested, w,
                     [this](short kind, const QString& name, const QString& key, int x, int y) {
                         OnContextMenu(kind, name, key, x, y);
                     });

    const vex::IVexProjectPtr project = GetProject();
    // The project is kept along with the handle because the current project may be a different one
    // by the time the view unregisters. If registration fails both stay empty, and UnregisterOnce
    // has nothing to do.
    if (CAssetNotices::Register(project, m_hWnd)) {
        m_hRegistered = m_hWnd;
        m_spRegisteredWith = project;
    }
    OnCreated();
    return TRUE;
}

// Reached from OnDestroy, PostNcDestroy and the destructor. Clearing the handle makes every call
// after the first a no-op.
void CAssetBrowserView::UnregisterOnce()
{
    if (!m_hRegistered)
        return;
    CAssetNotices::Unregister(m_spRegisteredWith, m_hRegistered);
    m_hRegistered = nullptr;
    m_spRegisteredWith.reset();
}

void CAssetBrowserView::OnDestroy() { UnregisterOnce(); }

void CAssetBrowserView::PostNcDestroy()
{
    UnregisterOnce();
    // The view owns itself once its window exists, so it must be allocated with new, and nothing
    // may touch it after this point.
    delete this;
}

void CAssetBrowserView::OnSize(UINT nType, int cx, int cy)
{
    // Restored (0) and maximised (2) only.
    if ((nType == 0 || nType == 2) && m_pCtrl)
        m_pCtrl->setGeometry(0, 0, cx, cy);
}

void CAssetBrowserView::Initialize()
{
    // The flag is set only after the whole fill has succeeded. With no project open, or after a
    // datastore error, it stays FALSE and the next focus tries again.
    if (m_bInitialized || !m_pCtrl)
        return;
    try {
        const vex::IVexProjectPtr project = GetProject();
        if (!project)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotLoggedIn), QStringLiteral("No project is open."));
        m_pCtrl->SetProject(project);
        m_pCtrl->ShowAssetTypes(CategoryMask(), true);
        m_pCtrl->Fill();
        m_pCtrl->SetLoaded(true);
        m_pCtrl->update();
        m_bInitialized = TRUE;
        // What was noticed before the first fill is in the fill already.
        m_pending.clear();
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserView::OnSetFocus()
{
    try {
        Initialize();
        if (m_pBar)
            m_pBar->GetActiveTab();
        if (m_pCtrl && m_pCtrl->View() && !m_pCtrl->View()->hasFocus())
            m_pCtrl->View()->setFocus();
        // A kind leaves the set only after its refresh returns. If the second of three pending
        // kinds throws, the first is done, while the second and third wait for the next focus. A
        // kind missing from PendingOrder would stay pending.
        for (short kind : PendingOrder()) {
            if (!m_pending.count(kind))
                continue;
            m_pCtrl->RefreshAssetKind(kind);
            m_pending.erase(kind);
        }
    } catch (const vex::_com_error&) {
    }
}

// Without a workspace bar this is false, so notices are then held for the next focus.
bool CAssetBrowserView::IsOwnTabActive() const { return m_pBar && m_pBar->IsActiveBrowser(this); }

void CAssetBrowserView::RefreshKind(short kind)
{
    try {
        if (m_pCtrl)
            m_pCtrl->RefreshAssetKind(kind);
    } catch (const vex::_com_error&) {
    }
}

LRESULT CAssetBrowserView::OnAssetChanged(WPARAM, LPARAM lParam)
{
    const std::optional<AssetNotice> notice = CAssetNotices::Read(GetProject(), lParam);
    if (!notice)
        return 0;
    // Before the first fill neither branch applies, because that fill reads the current state
    // anyway. Repeated notices for a waiting kind collapse into one set entry, hence one refresh.
    if (const short kind = KindOfNoticeType(notice->type)) {
        if (IsOwnTabActive() && m_bInitialized)
            RefreshKind(kind);
        else if (m_bInitialized)
            m_pending.insert(kind);
    }
    // Runs for types this view doesn't show and before the first fill too, so an override can't
    // assume a filled tree.
    try {
        OnNotice(*notice);
    } catch (const vex::_com_error&) {
    }
    return 0;
}

void CAssetBrowserView::OnRefresh()
{
    for (short kind : RefreshKinds())
        RefreshKind(kind);
}

void CAssetBrowserView::OnNodeRefresh()
{
    if (!m_pCtrl)
        return;
    if (const short kind = KindBelowFolder(m_pCtrl->GetSelectedKind()))
        RefreshKind(kind);
}

bool CAssetBrowserView::UserHasRight(const vex::IVexProjectPtr& project, const QString& type, int code)
{
    try {
        const vex::IVexUserPtr user = project ? project->CurrentUser() : nullptr;
        return user && user->HasRight(type, code);
    } catch (const vex::_com_error&) {
        return false;
    }
}

void TrackBrowserMenu(CWnd& owner, UINT nMenuId, const std::function<bool(UINT)>& enabled, int x, int y,
                      const std::function<void(UINT, CMenu&, QPoint)>& tracker)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->SetOwner(owner.GetSafeHwnd());
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        // Separators report id 0 and nested popups UINT(-1); neither has a command to enable.
        // Items inside nested popups are not visited and keep their loaded state.
        if (id != 0 && id != UINT(-1))
            popup->EnableMenuItem(id, MF_BYCOMMAND | (enabled(id) ? MF_ENABLED : MF_GRAYED));
    }
    // The popup belongs to the local menu, so a tracker must finish with it before returning.
    if (tracker)
        tracker(nMenuId, *popup, QPoint(x, y));
    else if (QMenu* q = popup->GetQMenu())
        q->exec(QPoint(x, y));
}

void CAssetBrowserView::TrackMenu(UINT nMenuId, const std::function<bool(UINT)>& enabled, int x, int y)
{
    std::function<void(UINT, CMenu&, QPoint)> tracker;
    if (Tracker())
        tracker = [this](UINT id, CMenu& popup, QPoint at) { Tracker()(*this, id, popup, at); };
    TrackBrowserMenu(*this, nMenuId, enabled, x, y, tracker);
}

void CAssetBrowserView::StaleAssetPrompt(short kind, const QString& name)
{
    if (AfxMessageBox(AfxFormatString1(IDS_STALE_ASSET, name), MB_YESNO | MB_ICONINFORMATION) == IDYES)
        RefreshKind(kind);
}

// Only the last case offers a refresh. Error 157, for instance, shows the in-use text with the
// verb and name and leaves the tree alone, since the asset still exists.
void CAssetBrowserView::AssetErrorPrompt(const vex::_com_error& e, const QString& verb, short kind,
                                         const QString& name)
{
    if (vex::DatastoreErrorNumber(e.Error()) == vex::err::AccessDenied) {
        // The datastore refused the right: saying the asset is gone would mislead.
        AfxMessageBox(59140, MB_OK);
        return;
    }
    if (vex::DatastoreErrorNumber(e.Error()) == vex::err::InUse) {
        AfxMessageBox(AfxFormatString2(IDS_IN_USE, verb, name), MB_OK | MB_ICONINFORMATION);
        return;
    }
    StaleAssetPrompt(kind, name);
}

void CAssetBrowserView::OnUpdateNewSuite(CCmdUI* pCmdUI) { pCmdUI->Enable(HasAssetRight("Suite", 1)); }

void CAssetBrowserView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CAssetBrowserView::RunExportDialog(const QString& typeName, const QStringList& keys)
{
    CVexExportPackageDialog dlg;
    dlg.SetParent(GetWidget());
    long result = 0;
    dlg.Run(GetProject(), typeName, keys, result);
}

// A datastore error in edit still leads to the refresh, as something may have been created before
// it failed. Without a project, neither happens.
void CAssetBrowserView::NewThroughEditor(short refreshKind, const std::function<void(const vex::IVexProjectPtr&)>& edit)
{
    try {
        const vex::IVexProjectPtr project = GetProject();
        if (!project)
            return;
        edit(project);
    } catch (const vex::_com_error&) {
    }
    RefreshKind(refreshKind);
}

void CAssetBrowserView::ActOnFreshAsset(short kind, const QString& verb, const std::function<void()>& fetch,
                                        const std::function<void()>& act)
{
    // Read before act runs, so a prompt names the asset the command started on even if the
    // selection changes meanwhile.
    const QString name = m_pCtrl ? m_pCtrl->GetSelectedName() : QString();
    try {
        fetch();
        act();
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, verb, kind, name);
    }
}

// An empty selection gives true, so callers must check for one themselves. With three assets
// selected, the second gone and the third lacking the right, the second is skipped and the third
// makes the answer false.
bool CAssetBrowserView::MayDeleteEverySelected() const
{
    if (!m_pCtrl)
        return false;
    QStringList keys;
    m_pCtrl->GetSelectedAssets(keys);
    const vex::IVexProjectPtr project = GetProject();
    for (const QString& key : keys) {
        try {
            if (!HasAssetRight(project->AssetByKey(key)->Type(), vex::right::Delete))
                return false;
        } catch (const vex::_com_error&) {
        }
    }
    return true;
}
