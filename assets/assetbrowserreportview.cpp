/*
 * Hosts a report tree in a workspace pane and turns its signals and the menu commands into
 * opening, running, copying, renaming and deleting reports. Create only builds the control and
 * registers for asset notices; Initialize fills the tree once, on demand. A notice refreshes its
 * category at once while this browser is the active one, otherwise it raises a pending flag that
 * OnSetFocus works off. Each selection change recomputes two rights flags, which the menus, the
 * update handlers and the commands consult. Opening a report passes its data through fields of the
 * application object, which must be filled before the document opener is called.
 */
#include "assets/assetbrowserreportview.h"

#include "app/zandorapp.h"
#include "assets/assetbrowserview.h"
#include "assets/browserviewwidget.h"
#include "assets/comparerun.h"
#include "assets/tcworkspacewnd.h"
#include "ltanalysis/analyzerrun.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/controls/reportbrowser.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "tpreports/testcasereportcommand.h"
#include "tpreports/vexreportbackend.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace {

using namespace reportkind;

// One opener shared by all views of this class, created on first use. It is empty until
// SetDocumentOpener installs one, so callers test it before calling.
CAssetBrowserReportView::DocumentOpener& Opener()
{
    static CAssetBrowserReportView::DocumentOpener opener;
    return opener;
}

CAssetBrowserReportView::MenuTracker& Tracker()
{
    static CAssetBrowserReportView::MenuTracker tracker;
    return tracker;
}

// Parent for dialogs; null when there is no main window.
QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetWidget() : nullptr;
}

} // namespace

// Run and Open stay enabled whatever is selected, so their handlers test the selection themselves
// and return silently when it does not fit.
BEGIN_MESSAGE_MAP(CAssetBrowserReportView, CWnd)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
    ON_COMMAND(ID_NEW_REPORT, OnNewReport)
    ON_UPDATE_COMMAND_UI(ID_NEW_REPORT, OnUpdateNewReport)
    ON_COMMAND(ID_RUN, OnRun)
    ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateAlways)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_OPEN, OnUpdateAlways)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_COPY, OnUpdateModify)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateModify)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_REFRESH_WORKSPACE, OnRefresh)
    ON_UPDATE_COMMAND_UI(ID_REFRESH_WORKSPACE, OnUpdateAlways)
    ON_COMMAND(ID_NODE_REFRESH, OnNodeRefresh)
    ON_UPDATE_COMMAND_UI(ID_NODE_REFRESH, OnUpdateAlways)
END_MESSAGE_MAP()

CAssetBrowserReportView::CAssetBrowserReportView() = default;

// Covers a view that goes away without OnDestroy having run. OnDestroy clears m_hRegistered, so
// the registration is never given back twice.
CAssetBrowserReportView::~CAssetBrowserReportView()
{
    if (m_hRegistered)
        CAssetNotices::Unregister(m_spRegisteredWith, m_hRegistered);
}

// Returns the opener that was installed before, so that a caller can put it back later.
CAssetBrowserReportView::DocumentOpener CAssetBrowserReportView::SetDocumentOpener(DocumentOpener opener)
{
    DocumentOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

CAssetBrowserReportView::MenuTracker CAssetBrowserReportView::SetMenuTracker(MenuTracker tracker)
{
    MenuTracker old = std::move(Tracker());
    Tracker() = std::move(tracker);
    return old;
}

vex::IVexProjectPtr CAssetBrowserReportView::GetProject() const { return CAssetBrowserView::CurrentProject(); }

BOOL CAssetBrowserReportView::Create(QWidget* pParent, UINT nID, TCWorkspaceWnd* pBar)
{
    // The callback may come more than once; the flag keeps the tree from being filled again.
    QWidget* w = CBrowserViewWidget::AttachNew(*this, pParent, nID, [this] {
        if (!m_bInitialized)
            Initialize();
    });
    if (!w)
        return FALSE;
    m_pBar = pBar;
    m_pCtrl = new CReportBrowserCtrl(w);
    CBrowserViewWidget::PlaceControl(m_pCtrl, IDC_BROWSER, w);
    m_pCtrl->show();
    // The widget w is the context of all these connections, so Qt drops them when w is destroyed
    // and the captured this is not called afterwards.
    QObject::connect(m_pCtrl, &CReportBrowserCtrl::activated, w, [this](short, const QString&, const QString&) { OnOpen(); });
    QObject::connect(m_pCtrl, &CReportBrowserCtrl::deleteRequested, w,
                     [this](short, const QString&, const QString&) { OnDelete(); });
    QObject::connect(m_pCtrl, &CReportBrowserCtrl::selectionChanged, w,
                     [this](short, const QString&, const QString&) { OnSelectionChanged(); });
    QObject::connect(m_pCtrl, &CReportBrowserCtrl::contextMenuRequested, w,
                     [this](short kind, const QString&, const QString&, int x, int y) { OnContextMenu(kind, x, y); });
    const vex::IVexProjectPtr project = GetProject();
    // The project is kept beside the window handle because the current project may be another one
    // by the time the view unregisters. When registration fails both stay unset, and Create still
    // succeeds.
    if (CAssetNotices::Register(project, m_hWnd)) {
        m_hRegistered = m_hWnd;
        m_spRegisteredWith = project;
    }
    return TRUE;
}

// Can run twice, since PostNcDestroy calls it again: the second pass finds m_hRegistered null and
// does nothing.
void CAssetBrowserReportView::OnDestroy()
{
    if (m_hRegistered)
        CAssetNotices::Unregister(m_spRegisteredWith, m_hRegistered);
    m_hRegistered = nullptr;
    m_spRegisteredWith.reset();
}

// The view deletes itself here, so it must have been allocated with new, and nothing may touch it
// after this call.
void CAssetBrowserReportView::PostNcDestroy()
{
    OnDestroy();
    delete this;
}

void CAssetBrowserReportView::OnSize(UINT nType, int cx, int cy)
{
    // 0 is SIZE_RESTORED and 2 is SIZE_MAXIMIZED. Other size types, such as minimized, leave the
    // control's geometry alone.
    if ((nType == 0 || nType == 2) && m_pCtrl)
        m_pCtrl->setGeometry(0, 0, cx, cy);
}

// Expects a category kind; a folder or report kind gives false even when its category is waiting.
bool CAssetBrowserReportView::IsPending(short kind) const
{
    switch (kind) {
    case LoadTest: return m_bPendingLoadTest;
    case Listings: return m_bPendingListing;
    case TestPlanning: return m_bPendingTestPlanning;
    default: return false;
    }
}

// Fills the tree once. m_bInitialized is set only after every control call has succeeded, so a
// failure, which is swallowed without a message, leaves the next focus or callback to try again.
void CAssetBrowserReportView::Initialize()
{
    if (m_bInitialized || !m_pCtrl)
        return;
    try {
        const vex::IVexProjectPtr project = GetProject();
        // Caught below like a datastore error: with no project open the tree just stays unfilled.
        if (!project)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotLoggedIn), QStringLiteral("No project is open."));
        m_pCtrl->SetProject(project);
        m_pCtrl->ShowAssetTypes(kCategoryMask, true);
        m_pCtrl->Fill();
        m_pCtrl->EnableEditing(true);
        m_pCtrl->update();
        // Both rights start off; OnSelectionChanged grants them for the selected node.
        m_bMayModify = m_bMayDelete = FALSE;
        m_bInitialized = TRUE;
        // What was noticed before the first fill is in the fill already.
        m_bPendingLoadTest = m_bPendingListing = m_bPendingTestPlanning = FALSE;
    } catch (const vex::_com_error&) {
    }
}

// For refreshes whose failure should not disturb the user: datastore errors are dropped here, so
// callers need no try block of their own.
void CAssetBrowserReportView::RefreshKind(long kind)
{
    try {
        if (m_pCtrl)
            m_pCtrl->RefreshAssetKind(kind);
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserReportView::OnSetFocus()
{
    try {
        Initialize();
        if (m_pBar)
            m_pBar->GetActiveTab();
        if (m_pCtrl && !m_pCtrl->Tree()->hasFocus())
            m_pCtrl->Tree()->setFocus();
        // Pairs each pending flag with its category, so one loop handles all three.
        struct {
            BOOL* flag;
            short kind;
        } const order[] = {{&m_bPendingLoadTest, LoadTest}, {&m_bPendingListing, Listings},
                           {&m_bPendingTestPlanning, TestPlanning}};
        for (const auto& o : order) {
            if (!*o.flag)
                continue;
            // Calls the control directly instead of RefreshKind, so that an error skips the reset
            // below: this flag and those after it stay raised for the next focus. m_pCtrl cannot
            // be null here, because OnAssetChanged raises flags only once Initialize has
            // succeeded, which needs the control.
            m_pCtrl->RefreshAssetKind(o.kind);
            *o.flag = FALSE;
        }
    } catch (const vex::_com_error&) {
    }
}

LRESULT CAssetBrowserReportView::OnAssetChanged(WPARAM, LPARAM lParam)
{
    const std::optional<AssetNotice> notice = CAssetNotices::Read(GetProject(), lParam);
    // Before the first fill a notice can be ignored, since that fill reads the present state
    // anyway.
    if (!notice || !m_bInitialized)
        return 0;
    short kind = 0;
    BOOL* pending = nullptr;
    const QString& t = notice->type;
    // Maps the asset type to a category. Test planning and listing types are matched by full name;
    // load-test types by the prefix LT and the suffix Report, so a new type named that way needs
    // no change here. Other types are not shown in this browser and are ignored.
    if (t == "TCDistReport" || t == "TCResDistReport" || t == "TCTrendReport") {
        kind = TestPlanning;
        pending = &m_bPendingTestPlanning;
    } else if (t == "ListingReport") {
        kind = Listings;
        pending = &m_bPendingListing;
    } else if (t.startsWith(QLatin1String("LT")) && t.endsWith(QLatin1String("Report"))) {
        kind = LoadTest;
        pending = &m_bPendingLoadTest;
    } else {
        return 0;
    }
    // While the browser is inactive, any number of notices for one category collapse into a single
    // refresh at the next focus.
    if (m_pBar && m_pBar->IsActiveBrowser(this))
        RefreshKind(kind);
    else
        *pending = TRUE;
    return 0;
}

void CAssetBrowserReportView::OnRefresh() { RefreshKind(WholeTree); }

void CAssetBrowserReportView::OnNodeRefresh()
{
    if (!m_pCtrl)
        return;
    // A refresh applies to a folder or a category; on a single report the command does nothing.
    const short kind = m_pCtrl->GetSelectedKind();
    if (IsFamilyFolder(kind) || IsCategory(kind))
        RefreshKind(kind);
}

bool CAssetBrowserReportView::HasRight(const QString& type, int code) const
{
    return CAssetBrowserView::UserHasRight(GetProject(), type, code);
}

// No open project and a datastore error both count as not having the feature.
bool CAssetBrowserReportView::HasExtendedLogData() const
{
    try {
        const vex::IVexProjectPtr project = GetProject();
        return project && project->HasFeature(vex::feature::LogCache) != 0;
    } catch (const vex::_com_error&) {
        return false;
    }
}

void CAssetBrowserReportView::OnSelectionChanged()
{
    // Rights are dropped first, so a node without a report family, or an empty selection, ends up
    // with neither.
    m_bMayModify = m_bMayDelete = FALSE;
    const short kind = m_pCtrl ? m_pCtrl->GetSelectedKind() : 0;
    const ReportFamily* family = FamilyOf(kind);
    // Extended log data reports get no rights in a project without the log cache feature, whatever
    // the user's own rights are.
    if (family && !(kind == ExtendedLogData && !HasExtendedLogData())) {
        m_bMayModify = HasRight(QLatin1String(family->type), vex::right::Change);
        m_bMayDelete = HasRight(QLatin1String(family->type), vex::right::Delete);
    }
    try {
        // Keeps editing in the tree in step with the Change right on the selected type.
        if (m_pCtrl)
            m_pCtrl->EnableEditing(m_bMayModify);
    } catch (const vex::_com_error&) {
    }
}

// Picks the menu by node kind and greys items from the rights flags, which describe the last
// selection reported by the control. Returns FALSE, with no menu, for a kind that is none of the
// three.
BOOL CAssetBrowserReportView::OnContextMenu(short kind, int x, int y)
{
    UINT menu = 0;
    std::function<bool(UINT)> enabled = [](UINT) { return true; };
    if (IsReport(kind)) {
        menu = IDM_REPORT;
        enabled = [this](UINT id) {
            // BOOL is an int; the conversion gives all returns of the lambda the same type, which
            // its deduced return type requires.
            if (id == ID_COPY || id == ID_RENAME)
                return bool(m_bMayModify);
            if (id == ID_DELETE)
                return bool(m_bMayDelete);
            return true;
        };
    } else if (IsCategory(kind)) {
        menu = IDM_CATEGORY;
    } else if (IsFamilyFolder(kind)) {
        menu = IDM_FOLDER;
        enabled = [this](UINT id) { return id != ID_NEW_REPORT || m_bMayModify; };
    } else {
        return FALSE;
    }
    TrackBrowserMenu(*this, menu, enabled, x, y, Tracker());
    return TRUE;
}

void CAssetBrowserReportView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCtrl && IsReport(m_pCtrl->GetSelectedKind()) && m_bMayDelete);
}

void CAssetBrowserReportView::OnUpdateModify(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCtrl && IsReport(m_pCtrl->GetSelectedKind()) && m_bMayModify);
}

// Creating a report takes a selected family folder and the Change right on that family's type.
void CAssetBrowserReportView::OnUpdateNewReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCtrl && IsFamilyFolder(m_pCtrl->GetSelectedKind()) && m_bMayModify);
}

void CAssetBrowserReportView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- commands

void CAssetBrowserReportView::OnNewReport()
{
    const short kind = m_pCtrl ? m_pCtrl->GetSelectedKind() : 0;
    if (!IsFamilyFolder(kind))
        return;
    // The main window owns the creation: it receives the family's own command synchronously, as if
    // chosen from a menu.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, FamilyOf(kind)->newCommand);
}

// Turns a datastore error into a prompt. With general false, errors other than the three
// recognized ones pass without a message.
void CAssetBrowserReportView::ErrorPrompt(const vex::_com_error& e, bool general)
{
    const int number = vex::DatastoreErrorNumber(e.Error());
    if (number == vex::err::NotFound) {
        // The asset is gone but the tree still shows it, so the user is offered a refresh of the
        // selected kind.
        if (AfxMessageBox(AfxFormatString1(IDS_STALE_ASSET, m_pCtrl->GetSelectedName()), MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
            RefreshKind(m_pCtrl->GetSelectedKind());
    } else if (number == vex::err::InUse) {
        AfxMessageBox(IDS_IN_USE, MB_OK | MB_ICONINFORMATION);
    } else if (number == vex::err::AccessDenied) {
        // The datastore refused the right: say so, whatever the command.
        AfxMessageBox(59140, MB_OK);
    } else if (general) {
        AfxMessageBox(AfxLoadString(IDS_DATASTORE_ERROR) + u' ' + e.Description(), MB_OK | MB_ICONINFORMATION);
    }
}

// The opener receives only these two values; everything else about the report must already be in
// the application object.
void CAssetBrowserReportView::OpenDocument(const QString& which, int reportKind)
{
    if (Opener())
        Opener()(which, reportKind);
    // Otherwise: no template of the family is registered, and nothing opens.
}

vex::IVexAssetPtr CAssetBrowserReportView::FillListingHandOff()
{
    CZandorApp* app = AfxGetZandorApp();
    const vex::IVexProjectPtr project = GetProject();
    if (!app || !project)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotLoggedIn), QStringLiteral("No project is open."));
    // Fetched before the hand-off is reset, so a report that cannot be fetched leaves the previous
    // hand-off untouched.
    const vex::IVexAssetPtr report = project->AssetByKey(QStringLiteral("ListingReport"), m_pCtrl->GetSelectedUid());
    // Cleared as a whole so that no field of an earlier listing survives.
    app->m_extLogData = {};
    app->m_extLogData.listingType = app->GetAssetTypeSource(report->Property(QStringLiteral("AssetType")).toString());
    app->m_extLogData.reportAsset = report;
    // A report whose Extended property cannot be read counts as not extended, instead of failing
    // the whole command.
    try {
        app->m_extLogData.extended = qint16(report->Property(QStringLiteral("Extended")).toInt());
    } catch (const vex::_com_error&) {
        app->m_extLogData.extended = 0;
    }
    return report;
}

void CAssetBrowserReportView::OnOpen()
{
    if (!m_pCtrl)
        return;
    const short kind = m_pCtrl->GetSelectedKind();
    const ReportFamily* family = FamilyOf(kind);
    if (!IsReport(kind) || !family)
        return;
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    const QString name = m_pCtrl->GetSelectedName();
    const QString key = m_pCtrl->GetSelectedUid();
    try {
        if (family->category == Listings) {
            FillListingHandOff();
            OpenDocument(QStringLiteral("listing"), 0);
        } else if (family->category == TestPlanning) {
            // The returned asset is not used. The call makes a failed fetch throw to ErrorPrompt
            // before any hand-off field is set or a document opened.
            GetProject()->AssetByKey(QLatin1String(family->type), key);
            app->m_bOpenReportMode = 1;
            // Each test planning kind has its own key and flag. Kind 2, for example, stores the
            // key in m_strTrendReportKey and raises m_bOpenTrendReport.
            switch (family->reportKind) {
            case 1: app->m_strDistReportKey = key; app->m_bOpenDistReport = 1; break;
            case 2: app->m_strTrendReportKey = key; app->m_bOpenTrendReport = 1; break;
            case 3: app->m_strResDistReportKey = key; app->m_bOpenResDistReport = 1; break;
            }
            app->m_strOpenReportName = name;
            OpenDocument(QStringLiteral("test planning"), family->reportKind);
        } else {
            GetProject()->AssetByKey(QLatin1String(family->type), key);
            app->m_nPendingReportKind = qint16(family->reportKind);
            app->m_strPendingReportName = name;
            app->m_strPendingReportStoredName = key;
            // Kind 1 of the load-test family opens as a comparison, the others as ordinary
            // load-test reports.
            OpenDocument(family->reportKind == 1 ? QStringLiteral("compare") : QStringLiteral("load test"),
                         family->reportKind);
        }
    } catch (const vex::_com_error& e) {
        ErrorPrompt(e, true);
    }
}

void CAssetBrowserReportView::OnRun()
{
    if (!m_pCtrl)
        return;
    const short kind = m_pCtrl->GetSelectedKind();
    const ReportFamily* family = FamilyOf(kind);
    CZandorApp* app = AfxGetZandorApp();
    if (!IsReport(kind) || !family || !app)
        return;
    const QString name = m_pCtrl->GetSelectedName();
    const QString key = m_pCtrl->GetSelectedUid();
    try {
        if (family->category == Listings) {
            // Checked before the hand-off is filled, so a refused run changes nothing in the
            // application object.
            if (!app->m_bCrystalEngineBound) {
                AfxMessageBox(IDS_NO_PRINT_ENGINE, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            const vex::IVexAssetPtr report = FillListingHandOff();
            // The value is not used; a failure to read it throws here, before the layout document
            // opens.
            report->Property(QStringLiteral("LayoutFilePath"));
            OpenDocument(QStringLiteral("listing layout"), 0);
        } else if (family->category == TestPlanning) {
            const vex::IVexProjectPtr project = GetProject();
            project->AssetByKey(QLatin1String(family->type), key);
            // 0 for a run, where OnOpen sets 1.
            app->m_bOpenReportMode = 0;
            // Counts the runs started from this view; the new value goes along with the report.
            ++m_nRunCounter;
            RunTestCaseReportByKey(family->reportKind, key, std::make_shared<CVexReportBackend>(project), MainWidget(),
                                   m_nRunCounter);
        } else if (family->reportKind == 1) {
            GetProject()->AssetByKey(QLatin1String(family->type), key);
            RunComparePerformance(GetProject(), name, nullptr);
        } else {
            GetProject()->AssetByKey(QLatin1String(family->type), key);
            // The log the report runs on.
            CVexAssetSelector picker;
            picker.SetCaption(QObject::tr("Select Test Log"));
            picker.SetParent(MainWidget());
            // Any result but 1, or no chosen log, ends the command quietly.
            if (picker.RunLogSelection(GetProject()) != 1 || !picker.SelectedLog())
                return;
            const vex::IVexLogPtr log = picker.SelectedLog();
            // Climbs from the log to its folder and on to the build, because the run identifies
            // the log by the three names. A log lacking either parent is not run.
            const vex::IVexAssetPtr folder = log->Parent();
            const vex::IVexAssetPtr build = folder ? folder->Parent() : nullptr;
            if (!build)
                return;
            RunNamedReportOnLog(name, AnaTypeFromReportKind(family->reportKind), build->Name(), folder->Name(),
                                log->Name());
        }
    } catch (const vex::_com_error& e) {
        ErrorPrompt(e, true);
    }
}

void CAssetBrowserReportView::OnDelete()
{
    if (!m_pCtrl || !IsReport(m_pCtrl->GetSelectedKind()))
        return;
    // The rights of the selection are asked afresh: the flags may be older.
    OnSelectionChanged();
    if (!m_bMayDelete)
        return;
    try {
        // Lives only for the try block, so on an error the pause has ended before ErrorPrompt
        // runs.
        CAssetNotices::Pause pause(GetProject(), m_hWnd);
        m_pCtrl->DeleteSelected();
    } catch (const vex::_com_error& e) {
        ErrorPrompt(e, false);
    }
}

// Copying needs the Change right, as renaming does. Unlike OnDelete it relies on the flag from the
// last selection change.
void CAssetBrowserReportView::OnCopy()
{
    if (!m_pCtrl || !IsReport(m_pCtrl->GetSelectedKind()) || !m_bMayModify)
        return;
    try {
        m_pCtrl->CopySelected();
    } catch (const vex::_com_error& e) {
        ErrorPrompt(e, false);
    }
}

void CAssetBrowserReportView::OnRename()
{
    if (!m_pCtrl || !IsReport(m_pCtrl->GetSelectedKind()) || !m_bMayModify)
        return;
    try {
        m_pCtrl->RenameSelected();
    } catch (const vex::_com_error& e) {
        // Stale, in-use and access-denied errors are reported; others end the rename without a
        // message.
        ErrorPrompt(e, false);
    }
}
