/*
 * Carries out the commands of a tree of builds, log folders, logs and report outputs, and keeps
 * open log windows in step with it. A command takes the kind of the selected node from the tree
 * control, tests it, asks for the asset right where one applies, and often reads the asset again
 * from the project before acting. What a menu shows is worked out apart from this, in the update
 * handlers and in MenuItemEnabled, so a change to a kind or right rule usually has to be made in
 * both places. Datastore failures travel as _com_error and are either shown or dropped in the
 * handler. Renames and deletes reach the open logs through FollowOpenLogs, called on a change
 * notice or straight after the view's own delete.
 */
#include "assets/assetbrowserbuildview.h"

#include "app/controls/autoincrementcounterdlg.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "assets/comparerun.h"
#include "assets/tcworkspacewnd.h"
#include "logview/logdoc.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportoutputstore.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/assetkinds.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexexportpackagedialog.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QTreeView>

namespace {

using namespace assetkind;

// The kinds that Delete and Rename accept. The builds folder and the groups inside it are left
// out, so those commands do nothing on them.
bool IsAssetKind(short kind) { return kind == Build || kind == LogFolder || kind == Log || IsReportOutput(kind); }

QString RightType(short kind) { return CAssetBrowserBuildView::RightTypeOf(kind); }

struct LogNames {
    QString build, folder, log;
};

// Walks up from the log to its folder and build. A missing parent is thrown as NotFound, the same
// error as for a missing log, so FollowOpenLogs closes the window in both cases.
LogNames NamesOf(const vex::IVexAssetPtr& log)
{
    LogNames n;
    n.log = log->Name();
    const vex::IVexAssetPtr folder = log->Parent();
    if (!folder)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The log has no log folder."));
    n.folder = folder->Name();
    const vex::IVexAssetPtr build = folder->Parent();
    if (!build)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The log folder has no build."));
    n.build = build->Name();
    return n;
}

} // namespace

// The Run Report commands are mapped as ranges of a single id because the range form passes the id
// to the handler; OnRunReport needs it to tell the report kinds apart. New Log Folder shares the
// update handler of New Build and so follows the right on builds.
BEGIN_MESSAGE_MAP(CAssetBrowserBuildView, CAssetBrowserView)
    ON_COMMAND(ID_NEW_BUILD, OnNewBuild)
    ON_UPDATE_COMMAND_UI(ID_NEW_BUILD, OnUpdateNewBuild)
    ON_COMMAND(ID_NEW_LOG_FOLDER, OnNewLogFolder)
    ON_UPDATE_COMMAND_UI(ID_NEW_LOG_FOLDER, OnUpdateNewBuild)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateRename)
    ON_COMMAND(ID_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_COPY, OnUpdateCopy)
    ON_COMMAND(ID_EXPORT, OnExport)
    ON_UPDATE_COMMAND_UI(ID_EXPORT, OnUpdateExport)
    ON_COMMAND(ID_EXPORT_LOG_DETAILS, OnExportLogDetails)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_LOG_DETAILS, OnUpdateExport)
    ON_COMMAND(ID_EXPORT_CASE_RESULTS, OnExportCaseResults)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_CASE_RESULTS, OnUpdateExport)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateAlways)
    ON_COMMAND(ID_OPEN_LOG, OnOpenLog)
    ON_UPDATE_COMMAND_UI(ID_OPEN_LOG, OnUpdateAlways)
    ON_COMMAND(ID_LIST_BY_STATE, OnListByState)
    ON_UPDATE_COMMAND_UI(ID_LIST_BY_STATE, OnUpdateAlways)
    ON_COMMAND(ID_LIST_SEQUENTIALLY, OnListSequentially)
    ON_UPDATE_COMMAND_UI(ID_LIST_SEQUENTIALLY, OnUpdateAlways)
    ON_COMMAND(ID_LIST_BY_ITERATION, OnListByIteration)
    ON_UPDATE_COMMAND_UI(ID_LIST_BY_ITERATION, OnUpdateAlways)
    ON_COMMAND(ID_EXTRACT_LOG_DATA, OnExtractLogData)
    ON_UPDATE_COMMAND_UI(ID_EXTRACT_LOG_DATA, OnUpdateLogCache)
    ON_COMMAND(ID_CLEAR_LOG_CACHE, OnClearLogCache)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_LOG_CACHE, OnUpdateLogCache)
    ON_COMMAND(ID_LOG_NAME_COUNTER, OnLogNameCounter)
    ON_UPDATE_COMMAND_UI(ID_LOG_NAME_COUNTER, OnUpdateAlways)
    ON_COMMAND(ID_OPEN_REPORT_OUTPUT, OnOpenReportOutput)
    ON_UPDATE_COMMAND_UI(ID_OPEN_REPORT_OUTPUT, OnUpdateOpenReportOutput)
    ON_COMMAND(ID_COMPARE, OnCompare)
    ON_UPDATE_COMMAND_UI(ID_COMPARE, OnUpdateAlways)
    ON_COMMAND_RANGE(ID_RUN_COMMAND_DATA, ID_RUN_COMMAND_DATA, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_COMMAND_DATA, ID_RUN_COMMAND_DATA, OnUpdateRunReport)
    ON_COMMAND_RANGE(ID_RUN_PERFORMANCE, ID_RUN_PERFORMANCE, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_PERFORMANCE, ID_RUN_PERFORMANCE, OnUpdateRunReport)
    ON_COMMAND_RANGE(ID_RUN_RESPONSE, ID_RUN_RESPONSE, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_RESPONSE, ID_RUN_RESPONSE, OnUpdateRunReport)
    ON_COMMAND_RANGE(ID_RUN_TRACE, ID_RUN_TRACE, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_TRACE, ID_RUN_TRACE, OnUpdateRunReport)
    ON_COMMAND_RANGE(ID_RUN_STATUS, ID_RUN_STATUS, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_STATUS, ID_RUN_STATUS, OnUpdateRunReport)
    ON_COMMAND_RANGE(ID_RUN_USAGE, ID_RUN_USAGE, OnRunReport)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_USAGE, ID_RUN_USAGE, OnUpdateRunReport)
END_MESSAGE_MAP()

CAssetBrowserBuildView::CAssetBrowserBuildView() = default;

// Turns an output node into the report kind number used by the dialogs and the output store, for
// example UsageRO into 5. A node that is no output gives -1, whereas ReportKindOfCommand below
// answers 0 for no match.
int CAssetBrowserBuildView::ReportKindOfNode(short kind)
{
    switch (kind) {
    case CompareRO: return 1;
    case PerformanceRO: return 2;
    case ResponseRO: return 3;
    case StatusRO: return 4;
    case UsageRO: return 5;
    case DataRO: return 6;
    case TraceRO: return 7;
    default: return -1;
    }
}

namespace {

// The report kind each Run Report command runs; 0 for any other id.
int ReportKindOfCommand(UINT id)
{
    // Kind 1, the comparison, is absent: it starts from a performance output through OnCompare,
    // not from a log.
    switch (id) {
    case CAssetBrowserBuildView::ID_RUN_COMMAND_DATA: return 6;
    case CAssetBrowserBuildView::ID_RUN_PERFORMANCE: return 2;
    case CAssetBrowserBuildView::ID_RUN_RESPONSE: return 3;
    case CAssetBrowserBuildView::ID_RUN_STATUS: return 4;
    case CAssetBrowserBuildView::ID_RUN_TRACE: return 7;
    case CAssetBrowserBuildView::ID_RUN_USAGE: return 5;
    default: return 0;
    }
}

// One picker shared by all views of this class. As a local static it is built on first use, so it
// can be set before a view exists.
CAssetBrowserBuildView::ReportPicker& Picker()
{
    static CAssetBrowserBuildView::ReportPicker picker;
    return picker;
}

} // namespace

// Hands back the previous picker so that the caller can restore it later. Setting an empty one
// brings back the dialog in ChooseReportDefinition.
CAssetBrowserBuildView::ReportPicker CAssetBrowserBuildView::SetReportPicker(ReportPicker picker)
{
    ReportPicker old = std::move(Picker());
    Picker() = std::move(picker);
    return old;
}

QString CAssetBrowserBuildView::RightTypeOf(short kind)
{
    // The Command Data and Trace outputs are guarded by their own types, not
    // by the Command Usage output's.
    if (kind == BuildsFolder || IsAssetKind(kind))
        return StoreTypeOf(kind);
    // Groups and unknown nodes have no type of their own; OnDeleteRequest takes the empty string
    // as a refusal.
    return {};
}

UINT CAssetBrowserBuildView::BuildsFolderMenu() const
{
    // With neither flag set the sequential menu is used, which is the state SetListMode(0) leaves
    // behind.
    return m_bByState ? IDM_BUILDS_BY_STATE : m_bByIteration ? IDM_BUILDS_BY_ITERATION : IDM_BUILDS_SEQUENTIAL;
}

std::vector<short> CAssetBrowserBuildView::RefreshKinds() const { return {Build, LogFolder}; }

// Runs from parent to child: a build, then its log folders, then their logs.
std::vector<short> CAssetBrowserBuildView::PendingOrder() const { return {Build, LogFolder, Log}; }

// Translates the type name in a change notice into a node kind, with 0 for types this tree does
// not show.
short CAssetBrowserBuildView::KindOfNoticeType(const QString& type) const
{
    if (type == QLatin1String("Build"))
        return Build;
    if (type == QLatin1String("LogFolder"))
        return LogFolder;
    // Report outputs are reported as Log: a notice for LTUsageRO gives the same kind as one for
    // Log.
    static const QStringList logTypes = {"Log",        "LTCompareRO", "LTPerformanceRO", "LTResponseRO",
                                         "LTStatusRO", "LTAnalogRO",  "LTTraceRO",       "LTUsageRO"};
    return logTypes.contains(type) ? Log : 0;
}

short CAssetBrowserBuildView::KindBelowFolder(short folderKind) const
{
    if (folderKind == BuildsFolder)
        return Build;
    if (folderKind == LogFolder)
        return LogFolder;
    return 0;
}

void CAssetBrowserBuildView::OnControlCreated() { m_pCtrl->SetBuildBrowserFlag(true); }

short CAssetBrowserBuildView::SelectedKind() const { return m_pCtrl ? m_pCtrl->GetSelectedKind() : 0; }

// A missing project and a datastore error both count as no cache. The exception must not leave
// this method, because it is called while menus are being updated.
bool CAssetBrowserBuildView::HasLogCache() const
{
    try {
        const vex::IVexProjectPtr project = GetProject();
        return project && project->HasFeature(vex::feature::LogCache) != 0;
    } catch (const vex::_com_error&) {
        return false;
    }
}

// ---- update handlers

void CAssetBrowserBuildView::OnUpdateNewBuild(CCmdUI* pCmdUI) { pCmdUI->Enable(HasAssetRight("Build", 1)); }

// Right 2 is asked for deleting, right 1 for creating, renaming and copying. The kind is tested
// first, so no right is asked for a node without a type.
void CAssetBrowserBuildView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsAssetKind(kind) && HasAssetRight(RightType(kind), 2));
}

void CAssetBrowserBuildView::OnUpdateRename(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsAssetKind(kind) && HasAssetRight(RightType(kind), 1));
}

void CAssetBrowserBuildView::OnUpdateCopy(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    // Logs and log folders cannot be copied; OnCopy repeats the same test.
    pCmdUI->Enable((kind == Build || IsReportOutput(kind)) && HasAssetRight(RightType(kind), 1));
}

// Serves three export commands that want different kinds, so it only rules out nodes none of them
// could use. The exact kind is tested in ExportSelectedAs and OnExportCaseResults.
void CAssetBrowserBuildView::OnUpdateExport(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(kind == Build || kind == Log);
}

void CAssetBrowserBuildView::OnUpdateLogCache(CCmdUI* pCmdUI) { pCmdUI->Enable(HasLogCache()); }

// Nothing opens a stored output unless a window for it is registered.
void CAssetBrowserBuildView::OnUpdateOpenReportOutput(CCmdUI* pCmdUI)
{
    // Asked on each update, so a window registered later enables the command without further work.
    pCmdUI->Enable(ReportRunHost()->CanOpenStoredReportOutput());
}

// ---- events

BOOL CAssetBrowserBuildView::OnActivateNode(short kind, const QString&, const QString&)
{
    if (kind == Log)
        OnOpenLog();
    else if (IsReportOutput(kind))
        OnOpenReportOutput();
    // Reported as handled for every kind, including the folders, for which nothing is opened here.
    return TRUE;
}

// The kind comes from the event, but DeleteSelection works on whatever the control has selected.
// MayDeleteSelection therefore checks the whole selection before anything is removed.
BOOL CAssetBrowserBuildView::OnDeleteRequest(short kind, const QString&, const QString&)
{
    // The top folder is ignored without a message.
    if (SelectedKind() == BuildsFolder)
        return TRUE;
    // The builds folder does have a right type, so it is cleared here to keep the folder from
    // passing as something deletable.
    QString type = RightType(kind);
    if (kind == BuildsFolder)
        type.clear();
    if (type.isEmpty())
        AfxMessageBox(IDS_UNEXPECTED_TYPE, MB_OK);
    // An empty type is tested first, so no right is asked for it. The user then sees two messages
    // in turn, the unexpected type and the missing privileges.
    if (type.isEmpty() || !MayDeleteSelection(kind)) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return TRUE;
    }
    DeleteSelection();
    return TRUE;
}

// Decides one item of a context menu for a node of the given kind. Items without a rule of their
// own stay enabled on known kinds, so a new command that needs a right must be added here too.
bool CAssetBrowserBuildView::MenuItemEnabled(short kind, UINT id) const
{
    // Placed ahead of the switch so that it also holds for kind 0, which the menu of a multiple
    // selection passes in.
    if (id == ID_EXTRACT_LOG_DATA || id == ID_CLEAR_LOG_CACHE)
        return HasLogCache();
    switch (kind) {
    case BuildsFolder:
        return id != ID_NEW_BUILD || HasAssetRight("Build", 1);
    case Build:
        // New Log Folder is judged by the right on builds, as in the message map, not by a right
        // on log folders.
        if (id == ID_NEW_BUILD || id == ID_NEW_LOG_FOLDER || id == ID_RENAME || id == ID_COPY)
            return HasAssetRight("Build", 1);
        if (id == ID_DELETE)
            return HasAssetRight("Build", 2);
        return true;
    case LogFolder:
    case Log:
        // The name counter belongs to a log folder only and counts as a change to it, so it needs
        // the same right as renaming.
        if (id == ID_RENAME || (kind == LogFolder && id == ID_LOG_NAME_COUNTER))
            return HasAssetRight(RightType(kind), 1);
        if (id == ID_DELETE)
            return HasAssetRight(RightType(kind), 2);
        return true;
    default:
        // Kind 0 ends here with false, which greys the items of a multiple selection apart from
        // the log cache commands and Delete.
        if (!IsReportOutput(kind))
            return false;
        // The right needed is the one for the comparison to be made, not the one for the selected
        // output.
        if (id == ID_COMPARE)
            return HasAssetRight("LTCompareRO", 1);
        // Without a registered window the item is off whatever the user's rights are; with one,
        // the right is asked just below.
        if (id == ID_OPEN_REPORT_OUTPUT && !ReportRunHost()->CanOpenStoredReportOutput())
            return false;
        if (id == ID_OPEN_REPORT_OUTPUT || id == ID_RENAME || id == ID_COPY)
            return HasAssetRight(RightType(kind), 1);
        if (id == ID_DELETE)
            return HasAssetRight(RightType(kind), 2);
        return true;
    }
}

BOOL CAssetBrowserBuildView::OnContextMenu(short kind, const QString&, const QString&, int x, int y)
{
    if (m_pCtrl->IsMultipleSelection()) {
        // Delete is always offered here, because a single kind cannot speak for a mixed selection.
        // The rights of the selected assets are checked in OnDelete once it is chosen.
        TrackMenu(IDM_SELECTION, [this](UINT id) { return MenuItemEnabled(0, id) || id == ID_DELETE; }, x, y);
        return TRUE;
    }
    UINT menu = 0;
    switch (kind) {
    case BuildsFolder: menu = BuildsFolderMenu(); break;
    case Build: menu = IDM_BUILD; break;
    case LogFolder: menu = IDM_LOG_FOLDER; break;
    case Log: menu = IDM_LOG; break;
    // Performance outputs have their own menu, as they are the only outputs OnCompare accepts.
    case PerformanceRO: menu = IDM_PERFORMANCE_OUTPUT; break;
    default:
        if (IsReportOutput(kind))
            menu = IDM_REPORT_OUTPUT;
    }
    // A build group, for example, has no menu and is reported as not handled.
    if (!menu)
        return FALSE;
    TrackMenu(menu, [this, kind](UINT id) { return MenuItemEnabled(kind, id); }, x, y);
    return TRUE;
}

// ---- notices

void CAssetBrowserBuildView::OnNotice(const AssetNotice& notice)
{
    // Only a delete or a rename can make the names held by an open log window wrong, so other
    // changes are skipped.
    if (notice.kind != quint16(vex::ChangeKind::Deleted) && notice.kind != quint16(vex::ChangeKind::Renamed))
        return;
    // Folders and builds count too, because a log document also keeps the names of its folder and
    // build.
    if (notice.type == QLatin1String("Build") || notice.type == QLatin1String("LogFolder") ||
        notice.type == QLatin1String("Log"))
        FollowOpenLogs(GetProject());
}

// Returns a separate list, not the template's own. FollowOpenLogs closes documents while it loops,
// and closing takes them out of the template's list.
std::vector<CLogDoc*> CAssetBrowserBuildView::OpenLogDocuments()
{
    std::vector<CLogDoc*> out;
    if (CDocTemplate* t = CTestLogOpener::GetLogTemplate())
        for (CDocument* d : t->GetDocuments())
            if (auto* log = dynamic_cast<CLogDoc*>(d))
                out.push_back(log);
    return out;
}

// Looks up each open log by its key, which still finds it after a rename, and compares the current
// three names with those the document holds.
void CAssetBrowserBuildView::FollowOpenLogs(const vex::IVexProjectPtr& project)
{
    if (!project)
        return;
    for (CLogDoc* doc : OpenLogDocuments()) {
        if (!doc->GetLog())
            continue;
        LogNames now;
        // Only NotFound closes the window. Another failure, such as a datastore that cannot be
        // read just then, leaves the document and its names as they are until the next call.
        try {
            now = NamesOf(project->AssetByKey(QStringLiteral("Log"), doc->GetLog()->Key()));
        } catch (const vex::_com_error& e) {
            // Gone (with its folder or build, or by itself): its window goes.
            if (e.Number() == vex::err::NotFound)
                doc->OnCloseDocument();
            continue;
        }
        // Nothing was renamed, so the title is left alone.
        if (doc->IsLog(now.build, now.folder, now.log))
            continue;
        doc->m_strBuildName = now.build;
        doc->m_strLogFolderName = now.folder;
        doc->m_strLogName = now.log;
        // The base title is kept without the read-only suffix, which is added only to the title
        // shown; otherwise each rename would carry the suffix along.
        doc->m_strTitleBase = AfxLoadString(2010) + now.log;
        doc->SetTitle(doc->IsReadOnly() ? doc->m_strTitleBase + AfxLoadString(628) : doc->m_strTitleBase);
    }
}

// ---- commands

void CAssetBrowserBuildView::OnNewBuild()
{
    // Stays null when the dialog is cancelled or fails, and the selection is then left alone.
    vex::IVexAssetPtr made;
    try {
        const vex::IVexProjectPtr project = GetProject();
        if (!project)
            return;
        long result = 0;
        CVexAssetEditor::NewBuild(GetWidget(), project->Assets("Build"), project, result, &made);
    } catch (const vex::_com_error&) {
    }
    // Must come before SelectBuild: the new build can only be selected once the tree has a node
    // for it.
    RefreshKind(Build);
    // What follows (New Log Folder, Rename) acts on the selection: make it
    // the build just made. Its change notice refreshes the builds again
    // later; that keeps the selection.
    if (made)
        SelectBuild(made->Key());
}

// Finds the build in whichever of the three listings is shown. A key that is not in the tree
// leaves the selection unchanged.
void CAssetBrowserBuildView::SelectBuild(const QString& key)
{
    CAssetTreeModel* model = m_pCtrl->Model();
    QTreeView* tree = m_pCtrl->View();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex folder = model->index(r, 0);
        if (model->KindAt(folder) != BuildsFolder)
            continue;
        tree->expand(folder);
        // Succeeds when the builds hang directly below the folder, as in the sequential listing.
        if (m_pCtrl->SelectByKey(folder, key))
            return;
        // Listed by state or by iteration: the build is inside one group.
        for (int g = 0; g < model->rowCount(folder); ++g) {
            const QModelIndex group = model->index(g, 0, folder);
            // The key is looked up before expanding, so groups that do not hold the build stay
            // closed.
            if (model->KindAt(group) != BuildGroup || !model->ChildByKey(group, key).isValid())
                continue;
            tree->expand(group);
            m_pCtrl->SelectByKey(group, key);
            return;
        }
    }
}

void CAssetBrowserBuildView::OnNewLogFolder()
{
    try {
        m_pCtrl->NewLogFolder();
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "edit", Build, m_pCtrl->GetSelectedName());
    }
}

bool CAssetBrowserBuildView::MayDeleteSelection(short kind) const
{
    // Every selected asset is guarded by its own type, not only the node
    // that was clicked.
    return HasAssetRight(RightType(kind), 2) && MayDeleteEverySelected();
}

void CAssetBrowserBuildView::DeleteSelection()
{
    // Kind and name are taken before the delete, since afterwards the selection no longer
    // describes what the error message is about.
    const short kind = SelectedKind();
    const QString name = m_pCtrl->GetSelectedName();
    try {
        // Lives only as long as the try block, so notices are heard again before the error prompt
        // or FollowOpenLogs runs.
        CAssetNotices::Pause pause(GetProject(), m_hWnd);
        m_pCtrl->DeleteSelected();
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "delete", kind, name);
    }
    // This view heard nothing of its own delete: open logs follow here.
    FollowOpenLogs(GetProject());
}

void CAssetBrowserBuildView::OnDelete()
{
    const short kind = SelectedKind();
    if (!IsAssetKind(kind))
        return;
    // Asked again here: the menu's state may be older than the rights.
    if (!MayDeleteSelection(kind)) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return;
    }
    DeleteSelection();
}

// Reads the selected asset anew from the project instead of relying on what the tree holds. Having
// no project, or no asset behind the node, is thrown as _com_error, so callers must be ready to
// catch it.
vex::IVexAssetPtr CAssetBrowserBuildView::FreshSelectedAsset() const
{
    const short kind = SelectedKind();
    const vex::IVexProjectPtr project = GetProject();
    if (!project)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotLoggedIn), QStringLiteral("No project is open."));
    // A build is found by the selected uid alone. Other kinds need the asset itself, because its
    // stored type goes into the lookup.
    if (kind == Build)
        return project->AssetByKey(QStringLiteral("Build"), m_pCtrl->GetSelectedUid());
    vex::IVexAssetPtr asset = m_pCtrl->GetSelectedAsset();
    if (!asset)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The asset no longer exists."));
    return project->AssetByKey(asset->Type(), asset->Key());
}

void CAssetBrowserBuildView::OnRename()
{
    const short kind = SelectedKind();
    if (!IsAssetKind(kind) || !HasAssetRight(RightType(kind), 1))
        return;
    // The first callback drops the asset it reads. Its purpose is the error it throws when the
    // asset has gone or no project is open.
    ActOnFreshAsset(kind, "rename", [this] { FreshSelectedAsset(); }, [this] { m_pCtrl->RenameSelected(); });
}

void CAssetBrowserBuildView::OnCopy()
{
    const short kind = SelectedKind();
    if ((kind != Build && !IsReportOutput(kind)) || !HasAssetRight(RightType(kind), 1))
        return;
    ActOnFreshAsset(kind, "copy", [this] { FreshSelectedAsset(); }, [this] { m_pCtrl->CopySelected(); });
}

void CAssetBrowserBuildView::Export(const QString& typeName, const QStringList& keys)
{
    RunExportDialog(typeName, keys);
}

// Does nothing when another kind is selected, which the shared update handler allows to happen.
// Datastore errors end the export without a message.
void CAssetBrowserBuildView::ExportSelectedAs(short kind, const QString& typeName)
{
    if (SelectedKind() != kind)
        return;
    try {
        Export(typeName, {m_pCtrl->GetSelectedUid()});
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserBuildView::OnExport() { ExportSelectedAs(Build, "Build"); }

void CAssetBrowserBuildView::OnExportLogDetails() { ExportSelectedAs(Log, "Log"); }

void CAssetBrowserBuildView::OnExportCaseResults()
{
    if (SelectedKind() != Log)
        return;
    vex::IVexLogPtr log;
    // Remembers whether the log was opened by this call, so that a log already open elsewhere is
    // not closed at the end.
    bool opened = false;
    try {
        const vex::IVexProjectPtr project = GetProject();
        log = project->AsLog(m_pCtrl->GetSelectedAsset());
        if (!log->IsOpen()) {
            log->Open();
            opened = true;
        }
        const vex::IVexCaseResultCollectionPtr results = log->CaseResults({});
        // A missing collection counts as empty and gives the same message as a log without case
        // results.
        const long count = results ? results->Count() : 0;
        if (count < 1) {
            AfxMessageBox(IDS_NO_CASE_RESULTS, MB_OK);
        } else {
            QStringList keys;
            // The collection counts from 1, so with three results the items read are 1, 2 and 3.
            for (long i = 1; i <= count; ++i)
                keys << results->Item(i)->Key();
            Export("CaseResult", keys);
        }
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_CANNOT_LOAD_CASE_RESULTS, MB_OK);
    }
    // Closed on every path, so that a failure leaves no log marked open.
    try {
        // In a try block of its own because closing can fail too. The log is still null if the
        // failure came before it was obtained.
        if (opened && log && log->IsOpen())
            log->Close();
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserBuildView::OnProperties()
{
    const short kind = SelectedKind();
    // Log folders and report outputs have no editor here, although the command itself is always
    // enabled.
    if (kind != Build && kind != Log)
        return;
    try {
        const vex::IVexProjectPtr project = GetProject();
        // The editor gets a newly read asset, so it does not start from values the tree loaded
        // earlier.
        const vex::IVexAssetPtr asset = FreshSelectedAsset();
        long result = 0;
        if (kind == Build)
            CVexAssetEditor::EditBuild(GetWidget(), asset, project, result);
        else
            CVexAssetEditor::EditLog(GetWidget(), asset, project, result);
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "edit", kind, m_pCtrl->GetSelectedName());
    }
}

void CAssetBrowserBuildView::OnOpenLog()
{
    if (SelectedKind() != Log)
        return;
    OpenLog(m_pCtrl->GetSelectedAsset());
}

// A null log, which a node without an asset can yield, is ignored. Datastore errors while opening
// are dropped.
void CAssetBrowserBuildView::OpenLog(const vex::IVexAssetPtr& log)
{
    const vex::IVexProjectPtr project = GetProject();
    if (!log || !project)
        return;
    CWaitCursor wait;
    try {
        CTestLogOpener::OpenOrActivate(project->AsLog(log));
    } catch (const vex::_com_error&) {
    }
}

// Exactly one flag is set for modes 0 to 2; mode 1 gives false, true, false. The flags choose the
// menu in BuildsFolderMenu, so they must match the mode given to the control.
void CAssetBrowserBuildView::SetListMode(int mode)
{
    m_bSequential = mode == 0;
    m_bByState = mode == 1;
    m_bByIteration = mode == 2;
    try {
        m_pCtrl->SetBuildListMode(short(mode));
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserBuildView::OnListByState() { SetListMode(1); }
void CAssetBrowserBuildView::OnListSequentially() { SetListMode(0); }
void CAssetBrowserBuildView::OnListByIteration() { SetListMode(2); }

void CAssetBrowserBuildView::OnExtractLogData()
{
    CWinApp* app = AfxGetApp();
    // 0 asks before overwriting a cached log, 1 never overwrites, 2 always.
    const int overwrite = app ? app->GetProfileInt("LogExtractionOptions", "AlwaysOverwrite", 0) : 0;
    try {
        m_pCtrl->ExtractLogData(short(overwrite));
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserBuildView::OnClearLogCache()
{
    try {
        m_pCtrl->ClearLogCache();
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserBuildView::OnLogNameCounter()
{
    if (SelectedKind() != LogFolder)
        return;
    const vex::IVexAssetPtr folder = m_pCtrl->GetSelectedAsset();
    if (!folder)
        return;
    int counter = 0;
    QString name;
    try {
        // A failed read shows a message but does not stop the command: the dialog then opens with
        // 0.
        counter = folder->Property("AutoNameCount").toInt();
    } catch (const vex::_com_error&) {
        AfxMessageBox(QStringLiteral("Exception"), MB_OK);
    }
    try {
        // Failing here only leaves the name in the dialog empty, so it passes without a message.
        name = folder->Name();
    } catch (const vex::_com_error&) {
    }
    CAutoIncrementCounterDlg dlg(counter, name, this);
    if (dlg.DoModal() != IDOK)
        return;
    try {
        // Setting and committing share one try block. Its message text differs from the one above,
        // which tells a failed write from a failed read.
        folder->SetProperty("AutoNameCount", qint32(dlg.GetCounter()));
        folder->Commit();
    } catch (const vex::_com_error&) {
        AfxMessageBox(QStringLiteral("Exception2"), MB_OK);
    }
}

void CAssetBrowserBuildView::OnOpenReportOutput()
{
    // Negative for a build, folder or log. The command can arrive with such a node selected, since
    // its update handler does not look at the selection.
    const int reportKind = ReportKindOfNode(SelectedKind());
    if (reportKind < 0)
        return;
    try {
        CReportOutputStore(LoadTestRepository()).OpenReportOutputAsset(reportKind, FreshSelectedAsset());
    } catch (const vex::_com_error&) {
    }
}

// Asks the user for a report definition; false means cancelled, and the dialog path then leaves
// the name untouched. Datastore errors pass through to the caller, which has to catch them.
bool CAssetBrowserBuildView::ChooseReportDefinition(int reportKind, QString& name)
{
    if (Picker()) {
        QStringList names;
        const vex::IVexAssetCollectionPtr defs =
            GetProject()->Assets(CLoadTestRepository::DefinitionAssetType(reportKind));
        // The null test is in the loop condition, so a missing collection gives the picker an
        // empty list. Items count from 1.
        for (long i = 1; defs && i <= defs->Count(); ++i)
            names << defs->Item(i)->Name();
        return Picker()(GetWidget(), reportKind, names, name);
    }
    CReportOpenDlg dlg(reportKind, this, GetProject());
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}

// Works from a performance output: the user picks a comparison definition, and the output goes
// with it to RunComparePerformance.
void CAssetBrowserBuildView::OnCompare()
{
    if (SelectedKind() != PerformanceRO)
        return;
    // Asked here too: the command can come from outside the context menu.
    if (!HasAssetRight("LTCompareRO", 1)) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return;
    }
    QString name;
    try {
        if (!GetProject() || !ChooseReportDefinition(1, name))
            return;
    } catch (const vex::_com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
        return;
    }
    vex::IVexAssetPtr output;
    try {
        // Read after the dialog, not before, because the output may have been deleted while the
        // dialog was open.
        output = FreshSelectedAsset();
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "open", PerformanceRO, m_pCtrl->GetSelectedName());
        return;
    }
    RunComparePerformance(GetProject(), name, output);
}

// One handler for six commands; the id in the update object tells which is meant. An id without a
// report kind is disabled, as is any selection other than a log.
void CAssetBrowserBuildView::OnUpdateRunReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ReportKindOfCommand(pCmdUI->m_nID) != 0 && SelectedKind() == Log);
}

// Runs the chosen definition on the selected log. The command id gives the report kind, for
// example ID_RUN_USAGE gives 5, and that is converted to the analysis type only for the run
// itself.
void CAssetBrowserBuildView::OnRunReport(UINT nID)
{
    const int reportKind = ReportKindOfCommand(nID);
    if (!reportKind || SelectedKind() != Log)
        return;
    try {
        // Read before the dialog, so a log that has gone is reported before the user is asked to
        // choose anything.
        const vex::IVexAssetPtr log = FreshSelectedAsset();
        QString name;
        if (!ChooseReportDefinition(reportKind, name))
            return;
        // The run takes names, not the asset. A log without a folder or build throws here and is
        // shown like a datastore error.
        const LogNames names3 = NamesOf(log);
        RunNamedReportOnLog(name, AnaTypeFromReportKind(reportKind), names3.build, names3.folder, names3.log);
    } catch (const vex::_com_error& e) {
        // The run commands have no message of their own: the datastore's.
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}
