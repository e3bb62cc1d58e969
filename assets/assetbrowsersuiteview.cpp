/*
 * Answers the commands, menu states and tree events for suites, computers and computer lists.
 * Handlers start from the kind of a node, the clicked one for tree events and the selected one for
 * commands, and that kind picks the right to test, the menu to show or the editor to open. Delete,
 * rename, copy and properties first fetch the asset again by key, so a datastore error comes up
 * before anything is changed or edited. Open and Run of a suite share one route, which a function
 * installed through SetSuiteRequest takes over from the component.
 */
#include "assets/assetbrowsersuiteview.h"

#include "app/zandorapp.h"
#include "launch/launchstate.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/assetkinds.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vxsys/pelkcasewrightcomponent.h"
#include "platform/win/cmdui.h"
#include "platform/win/messagebox.h"

namespace {

using namespace assetkind;

// Folders count as well as assets, so that New can be offered on a folder that is still empty.
bool IsSuiteKind(short kind)
{
    return kind == ComputersFolder || kind == Computer || kind == ComputerListsFolder || kind == ComputerList ||
           kind == SuitesFolder || kind == Suite;
}

// Folders are left out: this guards the commands that need a single asset with a key, such as
// Rename and Properties.
bool IsAsset(short kind) { return kind == Computer || kind == ComputerList || kind == Suite; }

// One slot for the whole process, shared by all views. As a local static it is built on first use,
// so it can be set at any point of start-up.
CAssetBrowserSuiteView::SuiteRequest& Request()
{
    static CAssetBrowserSuiteView::SuiteRequest request;
    return request;
}

} // namespace

// Both New Computer commands lead to OnNewByKind, which goes by the selection and not by the
// command. Open and Properties are not disabled by kind, so their handlers check the kind
// themselves.
BEGIN_MESSAGE_MAP(CAssetBrowserSuiteView, CAssetBrowserView)
    ON_COMMAND(ID_NEW_COMPUTER_LIST, OnNewByKind)
    ON_UPDATE_COMMAND_UI(ID_NEW_COMPUTER_LIST, OnUpdateNewByKind)
    ON_COMMAND(ID_NEW_COMPUTER, OnNewByKind)
    ON_UPDATE_COMMAND_UI(ID_NEW_COMPUTER, OnUpdateNewByKind)
    ON_UPDATE_COMMAND_UI(ID_NEW_SUITE, OnUpdateNewSuiteHere)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_OPEN, OnUpdateAlways)
    ON_COMMAND(ID_RUN, OnRun)
    ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateRun)
    ON_COMMAND(ID_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_COPY, OnUpdateModify)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateModify)
    ON_COMMAND(ID_EXPORT, OnExport)
    ON_UPDATE_COMMAND_UI(ID_EXPORT, OnUpdateExport)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateAlways)
END_MESSAGE_MAP()

CAssetBrowserSuiteView::CAssetBrowserSuiteView() = default;

// The old function is moved out before the new one goes in; a caller restores the former state by
// passing the answer back. An empty function brings the component back into use.
CAssetBrowserSuiteView::SuiteRequest CAssetBrowserSuiteView::SetSuiteRequest(SuiteRequest request)
{
    SuiteRequest old = std::move(Request());
    Request() = std::move(request);
    return old;
}

std::vector<short> CAssetBrowserSuiteView::RefreshKinds() const { return {Computer, ComputerList, Suite}; }

// The same three kinds as RefreshKinds, in the opposite order.
std::vector<short> CAssetBrowserSuiteView::PendingOrder() const { return {Suite, ComputerList, Computer}; }

// Maps a store type name to its node kind; 0 means the type has no asset kind in this browser.
short CAssetBrowserSuiteView::KindOfNoticeType(const QString& type) const
{
    if (type == QLatin1String(vex::type::Suite))
        return Suite;
    if (type == QLatin1String(vex::type::ComputerList))
        return ComputerList;
    if (type == QLatin1String(vex::type::Computer))
        return Computer;
    return 0;
}

// Only folder kinds are mapped: SuitesFolder gives Suite, but Suite itself gives 0.
short CAssetBrowserSuiteView::KindBelowFolder(short folderKind) const
{
    switch (folderKind) {
    case ComputersFolder: return Computer;
    case ComputerListsFolder: return ComputerList;
    case SuitesFolder: return Suite;
    default: return 0;
    }
}

// Answers 0 while there is no control, so menu states can be asked for before it is created.
short CAssetBrowserSuiteView::SelectedKind() const { return m_pCtrl ? m_pCtrl->GetSelectedKind() : 0; }

// ---- enabling

void CAssetBrowserSuiteView::OnUpdateNewByKind(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    // The kind is tested first, so a store type is looked up only for the six kinds of this
    // browser.
    pCmdUI->Enable(IsSuiteKind(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Change));
}

// Narrower than OnUpdateNewByKind: with a computer selected New Computer can be enabled, but New
// Suite stays disabled.
void CAssetBrowserSuiteView::OnUpdateNewSuiteHere(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable((kind == Suite || kind == SuitesFolder) && HasAssetRight("Suite", vex::right::Change));
}

// With the launch state idle, a selected suite is enough. In any other state both the suite right
// and the log right are needed, and a missing application object counts as having neither.
bool CAssetBrowserSuiteView::MayRun() const
{
    if (SelectedKind() != Suite)
        return false;
    if (GetLaunchState() == LaunchIdle)
        return true;
    const CZandorApp* app = AfxGetZandorApp();
    return app && app->GetSuiteRight() && app->GetLogRight();
}

void CAssetBrowserSuiteView::OnUpdateRun(CCmdUI* pCmdUI) { pCmdUI->Enable(MayRun()); }

void CAssetBrowserSuiteView::OnUpdateModify(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsAsset(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Change));
}

void CAssetBrowserSuiteView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsAsset(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Delete));
}

// Suites are not exported from here, and no right is asked.
void CAssetBrowserSuiteView::OnUpdateExport(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(kind == Computer || kind == ComputerList);
}

// ---- events

BOOL CAssetBrowserSuiteView::OnActivateNode(short kind, const QString&, const QString&)
{
    if (kind == Suite)
        OnOpen();
    else if (kind == Computer || kind == ComputerList)
        OnProperties();
    return TRUE;
}

// The kind comes from the event, while DeleteSelection reads the selection again. The answer is
// TRUE in every case, also when a folder or a missing right means that nothing is deleted.
BOOL CAssetBrowserSuiteView::OnDeleteRequest(short kind, const QString&, const QString&)
{
    if (!IsAsset(kind))
        return TRUE;
    // The Delete key asks the same right as the Delete command: a user
    // without the delete right is told so and nothing goes.
    if (!HasAssetRight(StoreTypeOf(kind), vex::right::Delete) || !MayDeleteEverySelected()) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return TRUE;
    }
    DeleteSelection();
    return TRUE;
}

// Works from the kind the menu was opened on. Items without a case, such as Open, Export and
// Properties, stay enabled. Run differs from MayRun: an idle launch state does not make up for a
// missing right.
bool CAssetBrowserSuiteView::MenuItemEnabled(short kind, UINT id) const
{
    const QString type = StoreTypeOf(kind);
    switch (id) {
    case ID_NEW_SUITE:
    case ID_NEW_COMPUTER:
    case ID_NEW_COMPUTER_LIST:
    case ID_RENAME:
    case ID_COPY:
        return HasAssetRight(type, vex::right::Change);
    case ID_DELETE:
        return HasAssetRight(type, vex::right::Delete);
    case ID_RUN: {
        // On the context menu Run asks the cached rights alone.
        const CZandorApp* app = AfxGetZandorApp();
        return app && app->GetSuiteRight() && app->GetLogRight();
    }
    default:
        return true;
    }
}

BOOL CAssetBrowserSuiteView::OnContextMenu(short kind, const QString&, const QString&, int x, int y)
{
    UINT menu = 0;
    switch (kind) {
    case Suite: menu = IDM_SUITE; break;
    case Computer: menu = IDM_COMPUTER; break;
    case ComputerList: menu = IDM_COMPUTER_LIST; break;
    case SuitesFolder: menu = IDM_SUITES; break;
    case ComputersFolder: menu = IDM_COMPUTERS; break;
    case ComputerListsFolder: menu = IDM_COMPUTER_LISTS; break;
    default: return FALSE;
    }
    // The kind is captured by value, because the menu's items are judged by the clicked node and
    // not by a later selection.
    TrackMenu(menu, [this, kind](UINT id) { return MenuItemEnabled(kind, id); }, x, y);
    return TRUE;
}

// ---- commands

void CAssetBrowserSuiteView::OnNewByKind()
{
    // The selected kind decides what is made, whichever New was chosen.
    switch (SelectedKind()) {
    case Suite:
    case SuitesFolder:
        NewThroughEditor(Suite, [this](const vex::IVexProjectPtr& project) {
            long result = 0;
            CVexAssetEditor::NewNamed(GetWidget(), QObject::tr("New Suite"), vex::type::Suite, project, result);
        });
        break;
    case Computer:
    case ComputersFolder:
        NewThroughEditor(Computer, [this](const vex::IVexProjectPtr& project) {
            CVexAssetEditor::NewComputer(GetWidget(), QObject::tr("New Computer"), project);
        });
        break;
    case ComputerList:
    case ComputerListsFolder:
        NewThroughEditor(ComputerList, [this](const vex::IVexProjectPtr& project) {
            CVexAssetEditor::NewComputerList(GetWidget(), QObject::tr("New Computer List"), project);
        });
        break;
    default:
        break;
    }
}

// A missing project is thrown as a datastore error, so callers handle it in the same catch as a
// failed fetch. The control is used without a test, so callers establish the selected kind first.
vex::IVexAssetPtr CAssetBrowserSuiteView::FreshSelectedAsset() const
{
    const vex::IVexProjectPtr project = GetProject();
    if (!project)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotLoggedIn), QStringLiteral("No project is open."));
    return project->AssetByKey(StoreTypeOf(SelectedKind()), m_pCtrl->GetSelectedUid());
}

// An installed request function takes precedence and the component is then not created at all. A
// missing project or a datastore error ends the request without a message.
void CAssetBrowserSuiteView::SuiteRequestFor(bool run)
{
    if (SelectedKind() != Suite)
        return;
    try {
        const vex::IVexProjectPtr project = GetProject();
        if (!project)
            return;
        const QString path = project->ProjectPath();
        const QString key = m_pCtrl->GetSelectedUid();
        const QString name = m_pCtrl->GetSelectedName();
        if (Request()) {
            Request()(run, path, key, name);
            return;
        }
        CPelkCasewrightComponent component;
        component.m_nField = 4;
        if (run)
            component.RunSuite(path, key, name);
        else
            component.OpenSuite(path, key, name);
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserSuiteView::OnOpen() { SuiteRequestFor(false); }

// MayRun is asked again because the command can arrive without its menu state having been updated.
void CAssetBrowserSuiteView::OnRun()
{
    if (MayRun())
        SuiteRequestFor(true);
}

// Asks for no rights; both callers do that first. Kind and name are read before the deletion,
// since the refresh and the error prompt need them when the selection may already have changed.
void CAssetBrowserSuiteView::DeleteSelection()
{
    const short kind = SelectedKind();
    const QString name = m_pCtrl->GetSelectedName();
    try {
        // The fetched asset is not kept: the call is made for its exception, which stops the
        // deletion when the asset cannot be fetched.
        FreshSelectedAsset();
        m_pCtrl->DeleteSelected();
        RefreshKind(kind);
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "delete", kind, name);
    }
}

void CAssetBrowserSuiteView::OnDelete()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind))
        return;
    // Asked again here: the command may come from outside its menu.
    if (!HasAssetRight(StoreTypeOf(kind), vex::right::Delete) || !MayDeleteEverySelected()) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return;
    }
    DeleteSelection();
}

void CAssetBrowserSuiteView::OnRename()
{
    const short kind = SelectedKind();
    // Asked here too: the command can come from outside its menu.
    if (!IsAsset(kind) || !HasAssetRight(StoreTypeOf(kind), vex::right::Change))
        return;
    // Two separate steps are handed over: the first only fetches, to find out whether the asset is
    // still there, and the second does the renaming through the control.
    ActOnFreshAsset(kind, "rename", [this] { FreshSelectedAsset(); }, [this] { m_pCtrl->RenameSelected(); });
}

void CAssetBrowserSuiteView::OnCopy()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind) || !HasAssetRight(StoreTypeOf(kind), vex::right::Change))
        return;
    ActOnFreshAsset(kind, "copy", [this] { FreshSelectedAsset(); }, [this] { m_pCtrl->CopySelected(); });
}

// Exports one asset, the one whose key the control gives as selected.
void CAssetBrowserSuiteView::OnExport()
{
    const short kind = SelectedKind();
    if (kind != Computer && kind != ComputerList)
        return;
    try {
        RunExportDialog(StoreTypeOf(kind), {m_pCtrl->GetSelectedUid()});
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserSuiteView::OnProperties()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind))
        return;
    try {
        const vex::IVexProjectPtr project = GetProject();
        // The editor gets a newly fetched asset; if the fetch throws, no editor opens and the
        // prompt below reports it.
        const vex::IVexAssetPtr asset = FreshSelectedAsset();
        long result = 0;
        if (kind == Suite)
            CVexAssetEditor::EditAsset(GetWidget(), QObject::tr("Suite Properties"), asset, project, result);
        else if (kind == Computer)
            CVexAssetEditor::EditComputer(GetWidget(), QObject::tr("Computer Properties"), asset);
        else
            CVexAssetEditor::EditComputerList(GetWidget(), QObject::tr("Computer List Properties"), asset, project);
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "edit", kind, m_pCtrl->GetSelectedName());
    }
}
