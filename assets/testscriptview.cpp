/*
 * Hosts the test-script control as an MDI view and wires it to the application. Creation makes the
 * control and connects its two signals; the initial update then restores the placement, registers
 * for asset notices and hands over the project. From there, notices refresh the tree, commands are
 * passed on to the control, and its menu entries are written into the main window's bar. The count
 * of View entries is shared by all windows of this class, so a rebuild in one can clear what
 * another inserted.
 */
#include "assets/testscriptview.h"

#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/childplacement.h"
#include "assets/testscriptctrl.h"
#include "platform/vex/vextypes.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"

#include <QMenu>

int CTestScriptView::s_nViewEntries = 0;

BEGIN_MESSAGE_MAP(CTestScriptView, CView)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_UPDATE_COMMAND_UI(ID_POPUP_PLACEHOLDER, OnUpdatePlaceholder)
    ON_COMMAND_RANGE(ID_SC_PROPERTIES, ID_SC_HISTORY, OnSourceControl)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SC_PROPERTIES, ID_SC_HISTORY, OnUpdateSourceControl)
    ON_COMMAND_RANGE(CTestScriptCtrl::ID_FIRST, CTestScriptCtrl::ID_LAST, OnControlCommand)
END_MESSAGE_MAP()

CTestScriptView::CTestScriptView() = default;
CTestScriptView::~CTestScriptView() = default;

QWidget* CTestScriptView::CreateViewWidget(QWidget* pParent)
{
    m_pTree = new CTestScriptCtrl(pParent);
    m_pTree->setObjectName(QStringLiteral("Test Script Display"));
    // The context object is the control, not this view, so destroying the view would not break the
    // connection, although the lambda captures this. The handle is kept so that OnDestroy can cut
    // it.
    m_menusChanged =
        QObject::connect(m_pTree, &CTestScriptCtrl::MenusChanged, m_pTree, [this] { OnControlMenusChanged(); });
    // This lambda captures nothing of the view and finds the main frame at the time of the
    // request, so it needs no disconnect. Without a main frame the request is dropped.
    QObject::connect(m_pTree, &CTestScriptCtrl::RunRequested, m_pTree,
                     [](const vex::IVexAssetPtr& source, const QString& script, const QString& second) {
                         CZandorApp* app = AfxGetZandorApp();
                         if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
                             frame->RunTestScript(source, script, second);
                     });
    return m_pTree;
}

void CTestScriptView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    childplacement::Restore(this, kSettingsSection, kPlacementEntry, QRect(0, 0, kDefaultWidth, kDefaultHeight));
    CZandorApp* app = AfxGetZandorApp();
    const vex::IVexProjectPtr project = app ? app->m_spServer : nullptr;
    m_registration.Begin(project, m_hWnd);
    if (m_pTree) {
        m_pTree->SetProject(project);
        m_pTree->setFocus();
    }
}

void CTestScriptView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_pTree)
        m_pTree->setFocus();
}

void CTestScriptView::OnDestroy()
{
    // The control's widget outlives this view for a moment.
    QObject::disconnect(m_menusChanged);
    m_registration.End();
    childplacement::Save(this, kSettingsSection, kPlacementEntry);
    CView::OnDestroy();
}

LRESULT CTestScriptView::OnAssetChanged(WPARAM, LPARAM lParam)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer || !m_pTree)
        return 0;
    // An unreadable notice or one about another asset type is ignored; a script or test-script
    // source reloads the tree.
    const std::optional<AssetNotice> notice = CAssetNotices::Read(app->m_spServer, lParam);
    if (notice && (notice->type == QLatin1String(vex::type::Script) ||
                   notice->type == QLatin1String(vex::type::TestScriptSource)))
        m_pTree->Refresh();
    return 0;
}

// A null shared menu gives false, so a missing menu bar never counts as a match.
bool CTestScriptView::ShowsOwnMenu() const
{
    auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return child && main && child->m_pMenuShared && main->GetMenuBar() == child->m_pMenuShared;
}

void CTestScriptView::BuildMenus()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!main || !m_pTree)
        return;
    CMenu* bar = main->GetMenuBar();
    if (!bar)
        return;
    const QString editText = AfxLoadString(IDS_EDIT);
    const QString viewText = AfxLoadString(IDS_VIEW);
    CMenu* edit = nullptr;
    CMenu* view = nullptr;
    for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
        const QString text = bar->GetMenuString(UINT(i), MF_BYPOSITION);
        // The match is on the exact caption and the first hit wins; a menu that is not found is
        // left alone.
        if (!edit && text == editText)
            edit = bar->GetSubMenu(i);
        else if (!view && text == viewText)
            view = bar->GetSubMenu(i);
    }
    if (edit) {
        // Edit is emptied completely, whereas View loses only its leading entries and keeps the
        // rest.
        while (edit->GetMenuItemCount() > 0)
            edit->RemoveMenu(0, MF_BYPOSITION);
        m_pTree->FillEditMenu(edit, 0);
        CMenu::UpdateMenu(edit->GetQMenu(), main, TRUE);
    }
    if (!view)
        return;
    // The placeholder goes the first time; after that the entries the
    // control put there last time (also when another window put them).
    const bool placeholder = view->GetMenuItemCount() > 0 && view->GetMenuItemID(0) == ID_POPUP_PLACEHOLDER;
    int remove = placeholder ? 1 : s_nViewEntries;
    while (remove-- > 0 && view->GetMenuItemCount() > 0)
        view->RemoveMenu(0, MF_BYPOSITION);
    const int before = view->GetMenuItemCount();
    m_pTree->FillViewMenu(view, 0);
    // With a placeholder and three fixed entries, removal leaves 3; if the control adds 5, the
    // count is 8 - 3 = 5, and the next build removes those five from the top.
    s_nViewEntries = view->GetMenuItemCount() - before;
    CMenu::UpdateMenu(view->GetQMenu(), main, TRUE);
}

void CTestScriptView::OnUpdatePlaceholder(CCmdUI*)
{
    BuildMenus();
    m_bMenusBuilt = true;
}

// Before the first build the placeholder will trigger it anyway. While another window's menu is
// showing, BuildMenus would write into that one, hence the second test.
void CTestScriptView::OnControlMenusChanged()
{
    if (m_bMenusBuilt && ShowsOwnMenu())
        BuildMenus();
}

bool CTestScriptView::SourceControlEnabled(long state, UINT nID)
{
    // The range check also keeps the shift below valid: the subtraction is unsigned and would wrap
    // for a smaller ID.
    if (nID < ID_SC_PROPERTIES || nID > ID_SC_HISTORY)
        return false;
    // State 0x84 has bits 2 and 7 set, so only 35703 (check out) and 35708 (history) are enabled.
    return (state & (1L << (nID - ID_SC_PROPERTIES))) != 0;
}

void CTestScriptView::OnUpdateSourceControl(CCmdUI* pCmdUI)
{
    // Without a control the state is 0, which disables the whole range.
    pCmdUI->Enable(SourceControlEnabled(m_pTree ? m_pTree->GetSourceControlState() : 0, pCmdUI->m_nID));
}

void CTestScriptView::OnSourceControl(UINT nID)
{
    if (!m_pTree)
        return;
    switch (nID) {
    case ID_SC_ADD:
        m_pTree->AddToSourceControl();
        break;
    case ID_SC_CHECKOUT:
        m_pTree->CheckOut();
        break;
    case ID_SC_CHECKIN:
        m_pTree->CheckIn();
        break;
    case ID_SC_UNDO_CHECKOUT:
        m_pTree->UndoCheckOut();
        break;
    case ID_SC_PROPERTIES:
        m_pTree->ShowElementProperties();
        break;
    case ID_SC_HISTORY:
        m_pTree->ShowHistory();
        break;
    default:
        // Compare with the previous version and the version tree do nothing.
        break;
    }
}

void CTestScriptView::OnControlCommand(UINT nID)
{
    if (m_pTree)
        m_pTree->DoCommand(long(nID));
}
