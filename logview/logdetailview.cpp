/*
 * Shows the events of a test log in a tree and carries out the commands on the selected event.
 * OnInitialUpdate registers the view with its document, sets up the columns and loads the log;
 * later filter changes rebuild the tree through ReloadTree, and OnDestroy stores the column widths
 * while the tree still exists. Menu, pop-up and double-click commands ask the tree for the
 * selected event when they run and read its property values. A file named by such a value has to
 * pass a CEventFileGuard check before it is shown in a text window or handed to another program.
 * Errors of the datastore are mostly turned into messages here, or into empty values that disable
 * a command.
 */
#include "logview/logdetailview.h"

#include "app/zandorapp.h"
#include "app/doctemplates.h"
#include "logview/columnfit.h"
#include "logview/comparatorlauncher.h"
#include "app/registryprofile.h"
#include "platform/vxsys/pelkdravikcomponent.h"
#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "platform/controls/eventtree.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/eventsearch.h"
#include "platform/vexui/propertynames.h"
#include "platform/vxsys/pelksys.h"
#include "platform/win/doctemplate.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/richeditview.h"
#include "platform/win/waitcursor.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexeventproperties.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/statusbar.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPrinter>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

namespace {
constexpr UINT ID_FIND = 35319;
constexpr UINT ID_FIND_NEXT = 35360;
constexpr UINT ID_FIND_NEXT_F3 = 35394;
constexpr UINT ID_EVENT_PROPERTIES = 35341;
constexpr UINT ID_VIEW_PROPERTIES = 35328;
constexpr UINT ID_EXPAND_ALL = 35548;
constexpr UINT ID_COLLAPSE_ALL = 35549;
constexpr UINT ID_SUBMIT_DEFECT = 35352;
constexpr UINT ID_OPEN_SCRIPT = 35358;
constexpr UINT ID_VIEW_VP = 35359;
constexpr UINT ID_POPUP_VIEW_VP = 35342;
constexpr UINT ID_VIEW_UAW = 2009;
constexpr UINT ID_TOOL_RESULTS = 35397;
// This id and the next two must stay consecutive: the message map covers them with one range
// entry, and OnUpdateRunFile tells them apart by id.
constexpr UINT ID_ERROR_FILE = 35408;
constexpr UINT ID_OUTPUT_FILE = 35409;
constexpr UINT ID_SUITE_LOG = 35410;
constexpr UINT ID_EXPECTED_RESULT_FILE = 35720;
constexpr UINT ID_RESULT_DETAIL_FILE = 35721;
// The per-event actions: shown on the menus, enabled by their own rules.
constexpr UINT kEventActions[] = {ID_OPEN_SCRIPT,  ID_POPUP_VIEW_VP, ID_VIEW_UAW,
                                  ID_TOOL_RESULTS, ID_ERROR_FILE,    ID_OUTPUT_FILE,
                                  ID_SUITE_LOG,    ID_EXPECTED_RESULT_FILE, ID_RESULT_DETAIL_FILE};
constexpr UINT IDS_OPEN_SCRIPT = 59425;
constexpr UINT IDS_SCRIPT_PROPS_MISSING = 2004;
constexpr UINT IDS_ADAPTER_ERROR = 59412;
constexpr UINT IDS_ADAPTER_NO_EDIT = 59413;
constexpr UINT IDS_CANNOT_OPEN_SCRIPT = 35479;
constexpr UINT IDS_COMPARATOR_ERROR = 59414;
constexpr UINT IDS_LOG_DELETED = 2005;
constexpr UINT IDS_UAW_PROPS_MISSING = 35481;
constexpr UINT IDS_UAW_ERROR = 35478;
constexpr UINT IDS_UAW_FILE_MISSING = 35482;
constexpr UINT IDS_TOOL_PROPS_MISSING = 6504;
constexpr UINT IDS_TOOL_ERROR = 59415;
constexpr UINT IDS_BAD_PROGRAM_SETTING = 35802;
constexpr UINT IDS_START_FAILED = 35804;
constexpr UINT IDS_NO_PROGRAM = 35803;
constexpr UINT IDS_FILE_MISSING = 35805;

constexpr UINT IDS_SEARCH_CAPTION = 2000;
constexpr UINT IDS_NOT_FOUND = 2001;
constexpr UINT IDS_EVENT_PROPERTIES = 2002;
constexpr UINT IDS_NO_EVENT_PROPERTIES = 2003;
constexpr UINT IDS_CURRENT_FILTER = 246;

// Describes one column. The key indexes m_columns and is what SetColumn takes, while columnId is
// what GetColumnWidth and the width fitting take. For shown columns columnId is the tree position
// plus one: ResultCol has key 2, position 0 and columnId 1.
struct ColumnRow {
    int key;
    const char* name;
    int defaultWidth;
    int columnId;
};
// The names are the profile entries exactly as they are stored, so changing the spelling of one
// drops the width saved under it.
constexpr ColumnRow kColumns[] = {
    {0, "EventTypeCol", 200, 0},     {1, "DateTimeCol", 125, 2},       {2, "ResultCol", 75, 1},
    {3, "FailureReasonCol", 75, 3},  {4, "ComputerNameCol", 100, 4},  {5, "ScriptNameCol", 75, 6},
    {6, "ScriptLineNumberNol", 75, 7}, {7, "DefectCol", 100, 5},
};
// Tree positions of the shown columns (position -1 is the tree column).
constexpr int kShownKeys[] = {0, 2, 1, 3, 4, 7};
// The widths are written in this order, the two columns never shown too.
constexpr int kSaveOrder[] = {0, 1, 2, 3, 4, 7, 5, 6};
// This column has no row in kColumns, so its width is neither loaded nor saved; it is added after
// the shown columns with width 0.
constexpr short kEventIdColumnKey = 10;
constexpr int kDateTimeKey = 1;
} // namespace

// Main menu and pop-up ids of the same action share a handler. PrepareContextMenu sends the
// kEventActions ids through the update entries here, so a new action needs an update entry as well
// as a command entry, or it stays grey in the pop-up.
BEGIN_MESSAGE_MAP(CLogDetailView, CView)
    ON_COMMAND(ID_FIND, OnFind)
    ON_COMMAND(ID_FIND_NEXT, OnFindNext)
    ON_COMMAND(ID_FIND_NEXT_F3, OnFindNext)
    ON_COMMAND(ID_EVENT_PROPERTIES, OnEventProperties)
    ON_COMMAND(ID_VIEW_PROPERTIES, OnEventProperties)
    ON_COMMAND(ID_EXPAND_ALL, OnExpandAll)
    ON_COMMAND(ID_COLLAPSE_ALL, OnCollapseAll)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_FIND, OnUpdateFind)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_EXPAND_ALL, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_COLLAPSE_ALL, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_FIND_NEXT, OnUpdateFindNext)
    ON_UPDATE_COMMAND_UI(ID_FIND_NEXT_F3, OnUpdateFindNext)
    ON_UPDATE_COMMAND_UI(ID_SUBMIT_DEFECT, OnUpdateSubmitDefect)
    ON_COMMAND(ID_SUBMIT_DEFECT, OnSubmitDefect)
    ON_COMMAND(ID_OPEN_SCRIPT, OnOpenScript)
    ON_UPDATE_COMMAND_UI(ID_OPEN_SCRIPT, OnUpdateOpenScript)
    ON_COMMAND(ID_VIEW_VP, OnViewVerificationPoint)
    ON_COMMAND(ID_POPUP_VIEW_VP, OnViewVerificationPoint)
    ON_UPDATE_COMMAND_UI(ID_VIEW_VP, OnUpdateViewVerificationPoint)
    ON_UPDATE_COMMAND_UI(ID_POPUP_VIEW_VP, OnUpdateViewVerificationPoint)
    ON_COMMAND(ID_VIEW_UAW, OnViewUaw)
    ON_UPDATE_COMMAND_UI(ID_VIEW_UAW, OnUpdateViewUaw)
    ON_COMMAND(ID_TOOL_RESULTS, OnViewToolResults)
    ON_UPDATE_COMMAND_UI(ID_TOOL_RESULTS, OnUpdateViewToolResults)
    ON_COMMAND(ID_ERROR_FILE, OnViewErrorFile)
    ON_COMMAND(ID_OUTPUT_FILE, OnViewOutputFile)
    ON_COMMAND(ID_SUITE_LOG, OnViewSuiteLog)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ERROR_FILE, ID_SUITE_LOG, OnUpdateRunFile)
    ON_COMMAND(ID_EXPECTED_RESULT_FILE, OnViewExpectedResultFile)
    ON_UPDATE_COMMAND_UI(ID_EXPECTED_RESULT_FILE, OnUpdateExpectedResultFile)
    ON_COMMAND(ID_RESULT_DETAIL_FILE, OnViewResultDetailFile)
    ON_UPDATE_COMMAND_UI(ID_RESULT_DETAIL_FILE, OnUpdateResultDetailFile)
END_MESSAGE_MAP()

CLogDetailView::CLogDetailView() = default;

// Covers a view that is deleted without passing through OnDestroy. The comparison leaves the
// document's pointer alone when another view has registered itself in the meantime.
CLogDetailView::~CLogDetailView()
{
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pDetailView == this)
        doc->m_pDetailView = nullptr;
}

// Gives null when the view has no document or one of another type, which is why the handlers test
// the result before they use it.
CLogDoc* CLogDetailView::GetLogDoc() const { return dynamic_cast<CLogDoc*>(GetDocument()); }

// The tree is the context object of the connections, so Qt drops them with the tree, and no lambda
// holding this view is called for a tree that is gone.
QWidget* CLogDetailView::CreateViewWidget(QWidget* pParent)
{
    m_pTree = new CEventTree(pParent);
    m_pTree->setObjectName(QStringLiteral("Detail Display"));
    m_pTree->setProperty("cwControlId", CEventTree::kControlId);
    QObject::connect(m_pTree, &CEventTree::rightClicked, m_pTree,
                     [this](int x, int y, const vex::IVexLogEventPtr& e) { OnEventRightClick(x, y, e); });
    QObject::connect(m_pTree, &CEventTree::doubleClicked, m_pTree, [this](const QString&, const QString&) { OnEventDblClick(); });
    QObject::connect(m_pTree, &CEventTree::selectionChanged, m_pTree,
                     [this](const vex::IVexLogEventPtr& e) { OnEventSelChanged(e); });
    return m_pTree;
}

// The order matters: the widths must be loaded before the columns are set, and the columns are in
// place before the log fills the tree.
void CLogDetailView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree)
        return;
    doc->m_pDetailView = this;
    LoadTreeColumns();
    m_pTree->SetOptions(23, 1);
    // Counting starts at -1, the tree column, so EventTypeCol gets -1, ResultCol 0, DateTimeCol 1,
    // and DefectCol 4. The event id column then takes position 5.
    short position = -1;
    for (int key : kShownKeys)
        m_pTree->SetColumn(position++, short(key), short(m_columns[key].width));
    m_pTree->SetColumn(position, kEventIdColumnKey, 0);
    // An error while loading must not keep the window from opening: the tree stays as far as it
    // got, and the properties object below is created all the same.
    try {
        // The lookup keeps a bare pointer to the document, so the document has to outlive the
        // tree's use of it.
        m_pTree->SetDefectLookup([doc](const vex::IVexLogEventPtr& e) { return doc->DefectLinksText(e); });
        m_pTree->LoadLog(doc->IsLogBound() ? doc->GetLog() : nullptr, doc->GetProject());
        // Follows the load so that the log's events are in the tree when the widths are fitted to
        // them.
        FitColumns();
    } catch (const vex::_com_error&) {
    }
    m_spEventProperties = std::make_unique<CVexEventProperties>();
}

// The widths are read from the live tree, so they are saved first. The status bar belongs to the
// main window and outlasts this view; clearing the name before ShowFilterInStatusBar empties the
// pane instead of leaving this log's filter there.
void CLogDetailView::OnDestroy()
{
    SaveTreeColumns();
    m_strFilterName.clear();
    ShowFilterInStatusBar();
    if (m_spEventProperties && m_spEventProperties->IsOpen())
        m_spEventProperties->Close();
    m_spEventProperties.reset();
    m_pContextMenu.reset();
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pDetailView == this)
        doc->m_pDetailView = nullptr;
    CView::OnDestroy();
}

// The status bar pane is shared by the main window's views, so the filter of this log is written
// again whenever the view becomes active. Deactivation changes nothing.
void CLogDetailView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_pTree) {
        m_pTree->View()->setFocus();
        ShowFilterInStatusBar();
    }
}

// Fills m_columns for all the keys, also those of columns that are not shown, since
// SaveTreeColumns writes these back too. Without an application object the default widths apply
// and no column counts as saved.
void CLogDetailView::LoadTreeColumns()
{
    CWinApp* app = AfxGetApp();
    for (const ColumnRow& row : kColumns) {
        TREECOLDATA_tag& col = m_columns[row.key];
        col.name = QString::fromLatin1(row.name);
        col.defaultWidth = row.defaultWidth;
        col.columnId = row.columnId;
        col.width = app ? app->GetProfileInt(kColumnsSection, col.name, row.defaultWidth) : row.defaultWidth;
        // The integer read cannot tell a stored width from the default: ResultCol gives 75 both
        // when nothing is stored and when 75 is. Reading the entry as text shows whether it
        // exists, and FitColumns leaves existing ones alone.
        if (app && !app->GetProfileString(kColumnsSection, col.name).isEmpty())
            m_savedColumns.insert(row.key);
    }
}

void CLogDetailView::FitColumns()
{
    // The default widths cut the event types of nested events, dates and
    // failure reasons in most fonts; they stay as the least width, and a
    // width the user saved is kept as it is.
    if (!m_pTree)
        return;
    QTreeView* view = m_pTree->View();
    for (int key : kShownKeys)
        if (const auto it = m_columns.find(key); it != m_columns.end() && !m_savedColumns.count(key))
            CColumnFit::Widen(view, view->header(), it->second.columnId);
}

// Needs the tree to be alive, and does nothing if the columns were never loaded, as when
// OnInitialUpdate found no document. The widths written include those that FitColumns widened, so
// a later window finds them as saved widths.
void CLogDetailView::SaveTreeColumns()
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pTree || m_columns.empty())
        return;
    for (int key : kSaveOrder) {
        TREECOLDATA_tag& col = m_columns[key];
        // A column the tree never showed keeps the width it was read with.
        const short width = m_pTree->GetColumnWidth(short(col.columnId));
        if (width > 0)
            col.width = width;
        app->WriteProfileInt(kColumnsSection, col.name, col.width);
    }
}

// Nothing here counts the pages beforehand, so the range is set wide enough to take in the whole
// log.
BOOL CLogDetailView::OnPreparePrinting(QPrinter* pPrinter)
{
    pPrinter->setFromTo(1, 65535);
    return TRUE;
}

void CLogDetailView::OnPrint(QPrinter* pPrinter)
{
    if (m_pTree)
        m_pTree->Print(*pPrinter);
}

void CLogDetailView::OnFilePrintPreview()
{
    if (m_pTree)
        m_pTree->PrintPreview();
}

// The filter is applied to the log itself and the tree is then rebuilt from it, so the reload has
// to come after ApplyFilter. The key identifies the filter to the log; the name serves the status
// bar, where an empty one blanks the pane.
void CLogDetailView::ApplyLogFilter(const QString& name, const QString& key)
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !doc->GetLog())
        return;
    m_strFilterName = name;
    doc->GetLog()->ApplyFilter(key);
    m_strFilterKey = key;
    ReloadTree();
}

// Clears the tree before loading so that events of the former filter do not remain. Unlike
// OnInitialUpdate it catches nothing, so a failing load reaches the caller, and it does not put
// the former selection back.
void CLogDetailView::ReloadTree()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree)
        return;
    m_pTree->Clear();
    m_pTree->LoadLog(doc->IsLogBound() ? doc->GetLog() : nullptr, doc->GetProject());
    ShowFilterInStatusBar();
}

// Does nothing when the main window is gone, is not a frame window or has no status bar, which
// makes it callable while windows are being closed.
void CLogDetailView::ShowFilterInStatusBar()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (main && main->m_pStatusBar)
        // No filter: an empty pane rather than the label with nothing after it.
        main->m_pStatusBar->SetPaneText(
            2, m_strFilterName.isEmpty() ? QString() : AfxLoadString(IDS_CURRENT_FILTER) + m_strFilterName);
}

// The focus moves to the tree even when the event is not found. A false result means that there is
// no tree or that the tree could not locate the event.
bool CLogDetailView::LocateEvent(const vex::IVexLogEventPtr& event)
{
    if (!m_pTree)
        return false;
    m_pTree->View()->setFocus();
    return m_pTree->LocateEvent(event);
}

// No tree, no selection, a failing read and an empty value all give an empty string, so a caller
// can only tell whether there is something to use.
QString CLogDetailView::GetSelectedEventProperty(const QString& name) const
{
    try {
        if (const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr)
            return e->Property(name).toString();
    } catch (const vex::_com_error&) {
    }
    return {};
}

// Walks from the selected event to the next match that the tree can show and selects it. The
// callers must have checked the document, its log and the tree. Running out of matches leaves as
// an exception, which they turn into the not-found message; a cancelled search or a closed window
// returns quietly.
void CLogDetailView::FindFromSelection()
{
    // Held in a local pointer because events are processed during the search, and the document may
    // close before the walk ends.
    const vex::IVexLogPtr log = GetLogDoc()->GetLog();
    // The search keeps the interface painting; a window closed meanwhile
    // (another client deleted the log) ends it without touching this view.
    const QPointer<CEventTree> tree = m_pTree;
    vex::IVexLogEventPtr current = m_pTree->GetSelectedEvent();
    // The dialog lives in this local pointer, so it disappears on every way out, an exception from
    // NextMatch included.
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    const int delay = s_searchProgressDelayMs;
    // NextMatch calls this as it goes and stops when it returns false, which happens after Cancel
    // or once the tree is destroyed. A short search shows no dialog, because one is created only
    // after the delay has passed.
    const auto report = [&](qint64 done, qint64 total) {
        if (!progress && clock.elapsed() >= delay) {
            // Its parent is the main window rather than this view: if the view closed during the
            // search, Qt would delete a child dialog that the local pointer still owns.
            progress = std::make_unique<QProgressDialog>(
                QCoreApplication::translate("CLogDetailView", "Searching the log's events..."),
                QCoreApplication::translate("CLogDetailView", "Cancel"), 0, 1000, CLogChildWnd::MainWindowWidget());
            progress->setWindowTitle(AfxLoadString(IDS_SEARCH_CAPTION));
            progress->setWindowModality(Qt::ApplicationModal);
            // With automatic closing and resetting on, the dialog would hide itself on reaching
            // 1000, although a match hidden from the tree makes the loop search on with the same
            // dialog.
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            // The clock above has already done the waiting, so the dialog's own delay is switched
            // off.
            progress->setMinimumDuration(0);
            progress->show();
        }
        if (progress) {
            // Scales the progress to the dialog's range of 0 to 1000: 250 of 2000 events give 125.
            // The lower limit of 1 avoids a division by zero for an empty total, and the 64-bit
            // product is narrowed only after the division.
            progress->setValue(int(done * 1000 / std::max<qint64>(total, 1)));
            QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return false;
        } else {
            // Until the modal dialog is up, nothing else blocks the user, so clicks and keys are
            // held back; otherwise a second command could start in the middle of the search.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !tree.isNull();
    };
    // The datastore skips matches that the applied filter hides; NextMatch
    // ends the walk with an error after the last match, null when stopped.
    do {
        // Each round starts from the last match, so one that the tree cannot locate is passed over
        // instead of being found again.
        current = CEventSearch::NextMatch(log, current, report);
        // The guarded pointer is tested before the tree is used, because NextMatch may return
        // after the window has closed. From here on neither this view nor its members may be
        // touched in that case.
        if (!current || tree.isNull())
            return;
    } while (!tree->LocateEvent(current));
}

// A dialog result other than 1 leaves the state of an earlier search as it was. An error from the
// dialog and the end of the matches lead to the same message.
void CLogDetailView::OnFind()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !doc->GetLog() || !m_pTree)
        return;
    try {
        if (CVexAssetEditor::RunFind(CLogChildWnd::MainWindowWidget(), AfxLoadString(IDS_SEARCH_CAPTION), doc->GetProject(),
                                     doc->GetLog()) != 1)
            return;
        // Set before the search runs, so Find Next becomes available even if this first search
        // finds nothing.
        m_bSearchActive = TRUE;
        m_pTree->View()->setFocus();
        // Has to stay the last step, since the view may no longer exist when it returns.
        FindFromSelection();
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    }
}

// Continues from the current selection, so moving the selection moves the starting point too. The
// search terms are not kept here; m_bSearchActive only tells that a Find was confirmed earlier.
void CLogDetailView::OnFindNext()
{
    CLogDoc* doc = GetLogDoc();
    if (!m_bSearchActive || !doc || !doc->GetLog() || !m_pTree)
        return;
    m_pTree->View()->setFocus();
    try {
        FindFromSelection();
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    }
}

QWidget* CLogDetailView::GetPropertiesWindow() const
{
    return m_spEventProperties && m_spEventProperties->IsOpen() ? m_spEventProperties->Window() : nullptr;
}

// Uses one properties window per view: an open one is switched to the selected event, a closed one
// is opened for it. The focus goes back to the tree at the end, so the arrow keys keep stepping
// through events while OnEventSelChanged updates the window.
void CLogDetailView::OnEventProperties()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree || !m_spEventProperties)
        return;
    try {
        const vex::IVexLogEventPtr event = m_pTree->GetSelectedEvent();
        // Having no selection is raised as an error so that it ends in the same message as
        // properties that cannot be read.
        if (!event)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound));
        if (m_spEventProperties->IsOpen()) {
            m_spEventProperties->SetEvent(event);
        } else {
            m_spEventProperties->SetCaption(AfxLoadString(IDS_EVENT_PROPERTIES));
            m_spEventProperties->SetOwner(GetWidget());
            if (QWidget* w = m_spEventProperties->Open(event, doc->GetLog(), doc->GetProject(), GetWidget()))
                w->show();
        }
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NO_EVENT_PROPERTIES, MB_OK | MB_ICONINFORMATION);
    }
    m_pTree->View()->setFocus();
}

// A selection that becomes empty leaves the last event in the properties window. A failing update
// is ignored, so that moving through the tree is not interrupted by messages.
void CLogDetailView::OnEventSelChanged(const vex::IVexLogEventPtr& event)
{
    if (event && m_spEventProperties && m_spEventProperties->IsOpen()) {
        try {
            m_spEventProperties->SetEvent(event);
        } catch (const vex::_com_error&) {
        }
    }
}

void CLogDetailView::OnExpandAll()
{
    if (m_pTree)
        m_pTree->ExpandAll();
}

void CLogDetailView::OnCollapseAll()
{
    if (m_pTree)
        m_pTree->CollapseAll();
}

// Also governs Expand All and Collapse All, which work on the whole tree but are offered only
// while an event is selected.
void CLogDetailView::OnUpdateEventSelected(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pTree && m_pTree->GetSelectedEvent()); }

// Find from the menu needs only this tab; its pop-up item needs an event.
void CLogDetailView::OnUpdateFind(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CLogDetailView::OnUpdateFindNext(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSearchActive); }

void CLogDetailView::OnUpdateSubmitDefect(CCmdUI* pCmdUI)
{
    const CLogDoc* doc = GetLogDoc();
    const CZandorApp* app = AfxGetZandorApp();
    // Enabled only once the view can carry the command out.
    pCmdUI->Enable(m_pTree && m_pTree->GetSelectedEvent() && doc && doc->HasDefectTracking() && app &&
                   app->m_bDefectToolAvailable && HasCommandHandler(ID_SUBMIT_DEFECT));
}

// The views are refreshed only after a submission that reports success, so that the new defect
// link can appear; otherwise they stay as they are.
void CLogDetailView::OnSubmitDefect()
{
    CLogDoc* doc = GetLogDoc();
    const vex::IVexLogEventPtr event = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    if (!doc || !event)
        return;
    if (doc->SubmitDefect(event))
        doc->RefreshViews();
}

void CLogDetailView::RefreshSelectedEvent()
{
    if (m_pTree)
        m_pTree->RefreshEvent(0);
}

// Picks the menu resource by event type, with 1204 for no event and for types not listed. Type 20
// depends on a second value: _Vex37 equal to 15 gives 1243, anything else 1206. Reading that value
// can throw, which OnEventRightClick catches.
UINT CLogDetailView::MenuForEvent(const vex::IVexLogEventPtr& event)
{
    if (!event)
        return 1204;
    switch (event->TypeCode()) {
    case 3:
    case 4: return 1205;
    case 5: return 1211;
    case 12: return 1212;
    case 14: return 1220;
    case 20: return event->Property(QStringLiteral("_Vex37")).toInt() == 15 ? 1243 : 1206;
    case 24: case 25: case 26: case 27: case 28: case 29: return 1209;
    case 31: return 1208;
    case 37: return 1245;
    default: return 1204;
    }
}

// Builds the pop-up for one event and sets the state of its items here, before it is shown.
// Returns null when the resource or its first submenu is missing. The casts are needed because the
// update handlers are not const.
std::unique_ptr<CMenu> CLogDetailView::PrepareContextMenu(const vex::IVexLogEventPtr& event) const
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(MenuForEvent(event)))
        return nullptr;
    CMenu* popup = menu->GetSubMenu(0);
    if (!popup)
        return nullptr;
    popup->SetOwner(m_hWnd);
    const bool selected = m_pTree && m_pTree->GetSelectedEvent();
    popup->EnableMenuItem(ID_FIND, selected ? MF_ENABLED : MF_GRAYED);
    popup->EnableMenuItem(ID_FIND_NEXT, m_bSearchActive ? MF_ENABLED : MF_GRAYED);
    CCmdUI submit;
    submit.m_nID = ID_SUBMIT_DEFECT;
    const_cast<CLogDetailView*>(this)->OnUpdateSubmitDefect(&submit);
    popup->EnableMenuItem(ID_SUBMIT_DEFECT, submit.m_bEnabled ? MF_ENABLED : MF_GRAYED);
    auto* self = const_cast<CLogDetailView*>(this);
    for (UINT id : kEventActions) {
        CCmdUI ui;
        ui.m_nID = id;
        // Starts out disabled, so an action that no handler answers for stays grey.
        ui.m_bEnabled = FALSE;
        self->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        popup->EnableMenuItem(id, ui.m_bEnabled ? MF_ENABLED : MF_GRAYED);
    }
    // The item is looked up by id, so a menu that already offers the script does not get a second
    // entry; otherwise it is put at the top when the script can be opened.
    bool hasOpenScript = false;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i)
        hasOpenScript = hasOpenScript || popup->GetMenuItemID(i) == ID_OPEN_SCRIPT;
    if (!hasOpenScript && CanOpenScript())
        popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_OPEN_SCRIPT, AfxLoadString(IDS_OPEN_SCRIPT));
    return menu;
}

// The menu is kept in a member because popup() returns at once; a local one would be destroyed
// while still on the screen. The previous menu lives until the next right click or OnDestroy. The
// coordinates must be global ones, as QMenu::popup expects.
void CLogDetailView::OnEventRightClick(int x, int y, const vex::IVexLogEventPtr& event)
{
    try {
        m_pContextMenu = PrepareContextMenu(event);
    } catch (const vex::_com_error&) {
        m_pContextMenu.reset();
    }
    if (m_pContextMenu && m_pContextMenu->GetSubMenu(0))
        m_pContextMenu->GetSubMenu(0)->GetQMenu()->popup(QPoint(x, y));
}

// ---- per-event actions -------------------------------------------------

namespace {
// Turns a missing event and a failing read into an empty string, so the callers need just one test
// for an absent value.
QString PropertyOf(const vex::IVexLogEventPtr& e, const char* key)
{
    try {
        return e ? e->Property(QLatin1String(key)).toString() : QString();
    } catch (const vex::_com_error&) {
        return {};
    }
}

void Inform(const QString& text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }

// Really opens the file, so missing permission counts as unreadable too; a folder is ruled out by
// isFile. The file is closed again when the local object goes.
bool Readable(const QString& path)
{
    QFile f(path);
    return !path.isEmpty() && QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}

// A path from a log event's value: an absolute one as it is, a relative one
// inside folder.
QString Under(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isAbsolute())
        return name;
    if (folder.isEmpty())
        return {};
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Drops a leading double quote, and a trailing one after it; a quote
// anywhere else leaves the text as it was given.
QString Unquoted(const QString& text)
{
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    QString t = text.mid(1);
    if (t.endsWith(QLatin1Char('"')))
        t.chop(1);
    return t.contains(QLatin1Char('"')) ? text : t;
}

// The piece may still carry its closing quote, which shifts the last four characters: for "a.bnk"
// in quotes they are bnk and the quote. Mixed case such as .Bnk does not match.
bool IsBnk(const QString& piece)
{
    const QString end4 = piece.right(4);
    return end4 == QLatin1String(".bnk") || end4 == QLatin1String(".BNK") || end4 == QLatin1String("bnk\"") ||
           end4 == QLatin1String("BNK\"");
}
} // namespace

// Gives -1 for no selection and for a failing read. No command here handles that code, so the type
// tests simply fail.
int CLogDetailView::SelectedType() const
{
    try {
        const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
        return e ? e->TypeCode() : -1;
    } catch (const vex::_com_error&) {
        return -1;
    }
}

QString CLogDetailView::DisplayName(const QString& key) const
{
    const CLogDoc* doc = GetLogDoc();
    return CVexPropertyNames(doc ? doc->GetProject() : nullptr).Label(key);
}

// Starts from the log and adds the data folder of the event's script source, so that files of the
// script are accepted along with the log's own. If the source is unnamed or cannot be found, no
// folder is added and the guard relies on the log alone.
CEventFileGuard CLogDetailView::GuardFor(const vex::IVexLogEventPtr& event) const
{
    const CLogDoc* doc = GetLogDoc();
    CEventFileGuard guard(doc ? doc->GetLog() : nullptr);
    const QString source = PropertyOf(event, "_Vex16");
    if (doc && doc->GetProject() && !source.isEmpty()) {
        try {
            guard.AddRoot(doc->GetProject()
                              ->AssetByName(vex::type::TestScriptSource, source)
                              ->Property(QStringLiteral("DataPath"))
                              .toString());
        } catch (const vex::_com_error&) {
        }
    }
    return guard;
}

// Decides both the menu state and whether the pop-up gets its extra script item. The event must
// name a source and a script id, and the tools that the source depends on must be available.
BOOL CLogDetailView::CanOpenScript() const
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    const CLogDoc* doc = GetLogDoc();
    if (!e || !doc || !doc->GetProject())
        return FALSE;
    const QString source = PropertyOf(e, "_Vex16");
    const QString id = PropertyOf(e, "_Vex15");
    const CZandorApp* app = AfxGetZandorApp();
    try {
        const vex::IVexAssetPtr s = doc->GetProject()->AssetByName(vex::type::TestScriptSource, source);
        const QString name = s->Name();
        // The names are compared exactly, including the two blanks after VU.
        if ((name == QLatin1String("GUI - (Veltran Test Datastore)") ||
             name == QLatin1String("VU  - (Veltran Test Datastore)")) &&
            !(app && app->m_bRecorderAvailable))
            return FALSE;
        const QString type = s->Property(QStringLiteral("ScriptType")).toString();
        if (type.compare(QLatin1String("Kelvy Tester GUI Script"), Qt::CaseInsensitive) == 0 ||
            type.compare(QLatin1String("VOF GUI Script"), Qt::CaseInsensitive) == 0) {
            const QVariant options = s->Property(QStringLiteral("ConnectionOptions"));
            const QString kind = options.toMap().value(QStringLiteral("Type")).toString();
            const quint16 flags = app ? app->m_wScriptToolFlags : 0;
            // The bits that a script type needs, with both 0x0002 and 0x0200 asked for when the
            // connection type is none of those listed below.
            quint16 need = 0x0002 | 0x0200;
            if (kind.compare(QLatin1String("Kelvy Tester"), Qt::CaseInsensitive) == 0)
                need = 0x0001;
            else if (kind.compare(QLatin1String("VOF"), Qt::CaseInsensitive) == 0)
                need = 0x0001 | 0x0200;
            else if (kind.compare(QLatin1String("Kelvy Tester .NET"), Qt::CaseInsensitive) == 0)
                need = 0x0002;
            // Every needed bit must be set, not just one: with a need of 0x0201, flags of 0x0001
            // are not enough. Without an application object the flags are 0 and the script cannot
            // be opened.
            if ((flags & need) != need)
                return FALSE;
        }
    } catch (const vex::_com_error&) {
    }
    // Also reached when the source lookup failed above. The command then stays available, and
    // OnOpenScript tells the user what went wrong.
    return !source.isEmpty() && !id.isEmpty();
}

// Finds the script's file through its datastore entry, opens it in a text window and selects the
// line that the event names. The guard is built here without the log, so only the source's data
// folder counts, unlike in GuardFor.
void CLogDetailView::OnOpenScript()
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    CLogDoc* doc = GetLogDoc();
    if (!e || !doc)
        return;
    const QString source = PropertyOf(e, "_Vex16");
    const QString id = PropertyOf(e, "_Vex15");
    const QString line = PropertyOf(e, "_Vex18");
    if (source.isEmpty() || id.isEmpty()) {
        Inform(AfxLoadString(IDS_SCRIPT_PROPS_MISSING) + DisplayName(QStringLiteral("_Vex16")));
        return;
    }
    try {
        // The datastore's script source adapter edits a script by opening
        // the script's file, which must lie in the source's data folder.
        const vex::IVexAssetPtr s = doc->GetProject()->AssetByName(vex::type::TestScriptSource, source);
        CEventFileGuard guard;
        guard.AddRoot(s->Property(QStringLiteral("DataPath")).toString());
        QString file;
        // Has its own handler so that a script which cannot be found leaves the path empty and
        // ends in the no-edit message. Errors about the source itself go to the outer handler,
        // which shows their description.
        try {
            const vex::IVexAssetPtr script = doc->GetProject()->AssetByKey(vex::type::Script, id);
            file = script->Property(QStringLiteral("FilePath")).toString();
        } catch (const vex::_com_error&) {
        }
        if (file.isEmpty() || !Readable(file)) {
            Inform(AfxLoadString(IDS_ADAPTER_NO_EDIT));
            return;
        }
        if (const QString refusal = guard.Check(file); !refusal.isEmpty()) {
            Inform(refusal);
            return;
        }
        CDocument* text = OpenTextWindow(file, QFileInfo(file).fileName());
        if (!text) {
            Inform(AfxLoadString(IDS_CANNOT_OPEN_SCRIPT));
            return;
        }
        for (CView* v : text->GetViews())
            if (auto* edit = dynamic_cast<CRichEditView*>(v); edit && edit->GetRichEditCtrl()) {
                QTextEdit* ctrl = edit->GetRichEditCtrl();
                const QTextBlock block = ctrl->document()->findBlockByNumber(std::max(0, line.toInt() - 1));
                if (block.isValid()) {
                    // The whole line, however the window wraps it.
                    QTextCursor cursor(block);
                    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                    ctrl->setTextCursor(cursor);
                    ctrl->ensureCursorVisible();
                }
            }
    } catch (const vex::_com_error& err) {
        Inform(AfxFormatString1(IDS_ADAPTER_ERROR, err.Description()));
    }
}

void CLogDetailView::OnUpdateOpenScript(CCmdUI* pCmdUI) { pCmdUI->Enable(CanOpenScript()); }

// The document works out the three files of the event, and they go to the comparator together. One
// refused file stops the whole command, and only the first refusal is shown.
void CLogDetailView::OnViewVerificationPoint()
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    CLogDoc* doc = GetLogDoc();
    if (!e || !doc)
        return;
    try {
        QString actual, baseline, current;
        doc->FindVerificationPointFiles(e, actual, baseline, current);
        const CEventFileGuard guard = GuardFor(e);
        for (const QString* p : {&current, &baseline, &actual})
            if (const QString refusal = guard.Check(*p); !refusal.isEmpty()) {
                Inform(refusal);
                return;
            }
        BOOL readOnly = FALSE;
        try {
            const vex::IVexUserPtr user = doc->GetProject()->CurrentUser();
            readOnly = !(user && user->HasRight(vex::type::Script, vex::right::Change));
        } catch (const vex::_com_error&) {
        }
        // With no file at all there is nothing to compare, so the command ends without a message.
        if (current.isEmpty() && baseline.isEmpty() && actual.isEmpty())
            return;
        CWaitCursor wait;
        QString problem;
        // A start that fails without giving a reason stays silent.
        if (!comparator::StartComparator(current, baseline, actual, readOnly, &problem) && !problem.isEmpty())
            Inform(problem);
    } catch (const vex::_com_error&) {
        Inform(AfxLoadString(IDS_COMPARATOR_ERROR));
    }
}

// Offers the comparison for type 20 when _Vex37 has a value other than 6 to 9 and 15: 5 enables
// it, 7 does not. An empty value has to be tested separately, since toInt would make it 0, which
// is in the accepted range.
void CLogDetailView::OnUpdateViewVerificationPoint(CCmdUI* pCmdUI)
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    bool enable = false;
    if (e && SelectedType() == 20) {
        const QString kind = PropertyOf(e, "_Vex37");
        const int n = kind.toInt();
        enable = !kind.isEmpty() && !(n >= 6 && n <= 9) && n != 15;
    }
    pCmdUI->Enable(enable);
}

// Opens one file in the comparator, leaving its other two places empty. The path is checked by the
// guard before it is read, so a refused file is reported as refused and not as missing.
void CLogDetailView::OnViewUaw()
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    CLogDoc* doc = GetLogDoc();
    if (!e || !doc || !doc->GetLog())
        return;
    try {
        QString file;
        // The property list counts from 1, so the last index equals PropertyCount. The first match
        // wins.
        for (long i = 1; i <= e->PropertyCount(); ++i) {
            const vex::LogEventProperty p = e->PropertyItem(i);
            if (p.first == QLatin1String("_Vex64")) {
                file = p.second.toString();
                break;
            }
        }
        if (file.isEmpty()) {
            Inform(AfxLoadString(IDS_UAW_PROPS_MISSING) + DisplayName(QStringLiteral("_Vex64")));
            return;
        }
        QString folder;
        try {
            folder = doc->GetLog()->Property(QStringLiteral("UAWPath")).toString();
        } catch (const vex::_com_error& err) {
            // A log that can no longer be found gets its own message, since another client may
            // have deleted it while its window is open here.
            Inform(AfxLoadString(err.Number() == vex::err::NotFound ? IDS_LOG_DELETED : IDS_UAW_ERROR));
            return;
        }
        const QString path = Under(folder, file);
        if (const QString refusal = GuardFor(e).Check(path); !refusal.isEmpty()) {
            Inform(refusal);
            return;
        }
        if (!Readable(path)) {
            Inform(AfxLoadString(IDS_UAW_FILE_MISSING) + path);
            return;
        }
        CWaitCursor wait;
        QString problem;
        if (!comparator::StartComparator(path, QString(), QString(), FALSE, &problem) && !problem.isEmpty())
            Inform(problem);
    } catch (const vex::_com_error&) {
        Inform(AfxLoadString(IDS_UAW_ERROR));
    }
}

void CLogDetailView::OnUpdateViewUaw(CCmdUI* pCmdUI) { pCmdUI->Enable(SelectedType() == 31); }

// Points the recorder to the script line if it can, then opens the result files. Source, name and
// line are required. Missing results alone are no error: OpenToolResults returns at once for an
// empty value.
void CLogDetailView::OnViewToolResults()
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    CLogDoc* doc = GetLogDoc();
    if (!e || !doc)
        return;
    CWaitCursor wait;
    try {
        const QString source = PropertyOf(e, "_Vex16");
        const QString name = PropertyOf(e, "_Vex17");
        const QString line = PropertyOf(e, "_Vex18");
        const QString results = PropertyOf(e, "_Vex67");
        if (source.isEmpty() || name.isEmpty() || line.isEmpty()) {
            QString text = AfxLoadString(IDS_TOOL_PROPS_MISSING);
            // Lists the raw keys of the values that are empty, the results included, so a missing
            // name shows up in the message as _Vex17.
            const std::pair<const char*, const QString*> keys[] = {
                {"_Vex16", &source}, {"_Vex17", &name}, {"_Vex18", &line}, {"_Vex67", &results}};
            for (const auto& [key, value] : keys)
                if (value->isEmpty())
                    text += QLatin1String(key) + QStringLiteral("   ");
            Inform(text);
            return;
        }
        const QString projectPath = doc->GetProject()->ProjectPath();
        if (!projectPath.isEmpty()) {
            // The recorder shows the script at the line when it runs; a
            // recorder that is not running is no reason to keep the results
            // closed.
            CPelkDravikComponent().ScriptCommand(100, projectPath, source, name, line.toInt());
        }
        OpenToolResults(results, e->TypeCode());
    } catch (const vex::_com_error&) {
        Inform(AfxLoadString(IDS_TOOL_ERROR));
    }
}

// The same range as in MenuForEvent and OnEventDblClick, so a new tool type has to be added in all
// three.
void CLogDetailView::OnUpdateViewToolResults(CCmdUI* pCmdUI)
{
    const int t = SelectedType();
    pCmdUI->Enable(t >= 24 && t <= 29);
}

// Types 24 to 26 name a single result file, the others a list. The type also selects the viewer:
// 24 and 27 share one, 25 and 28 the second, and the rest use the third. Each file is checked by
// the guard before it is opened.
void CLogDetailView::OpenToolResults(const QString& results, int type)
{
    if (results.isEmpty())
        return;
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    const CEventFileGuard guard = GuardFor(e);
    // Shows the reason itself and returns true when the file must not be opened, so that the
    // callers just leave.
    const auto refuse = [&](const QString& path) {
        if (const QString refusal = guard.Check(path); !refusal.isEmpty()) {
            Inform(refusal);
            return true;
        }
        return false;
    };
    QString first = results.left(259);
    if (type >= 24 && type <= 26) {
        const QString end4 = results.right(4);
        // A .bnk file that cannot be read is replaced by the one with the extension .GMT.
        if ((end4 == QLatin1String(".bnk") || end4 == QLatin1String(".BNK")) && !Readable(Unquoted(first)))
            PelkFI_SetExt(first, QStringLiteral(".GMT"), 1);
        if (end4 == QLatin1String(".txt")) {
            // A text result opens in the program's own text window.
            const QString path = Unquoted(results);
            if (refuse(path))
                return;
            if (!Readable(path))
                Inform(AfxLoadString(IDS_START_FAILED) + path);
            else
                OpenTextWindow(path, QFileInfo(path).fileName());
            return;
        }
    }
    const char* section = type == 24 || type == 27   ? "Glimmet"
                          : type == 25 || type == 28 ? "Visual Tarrow"
                                                     : "Visual Brannock";
    const char* program = type == 24 || type == 27 ? "glimmetw" : type == 25 || type == 28 ? "tarroww" : "brannockw";
    // The tool's folder is a setting of the machine, not of the user, hence the root key.
    CRegistryProfile settings;
    settings.m_hRootKey = HKEY_LOCAL_MACHINE;
    settings.Init(QStringLiteral("Veltran Software"), QLatin1String(section));
    const QString folder =
        settings.GetProfileString(QStringLiteral("Setup"), QStringLiteral("InstallFolder"), std::nullopt).value_or(QString());
    settings.CleanUp();
    // Without the tool's own installation, the viewer of that name in the
    // executables folder shows the results.
    const QString viewer = (folder.isEmpty() ? PelkExecutablesDir() : folder.left(260)) + QLatin1Char('/') +
                           QLatin1String(program);
    // Tested once before any file is started, so a missing viewer gives one message instead of one
    // for each file in the list.
    const QFileInfo vi(viewer);
    if (!vi.isFile() || !vi.isExecutable()) {
        Inform(AfxLoadString(IDS_BAD_PROGRAM_SETTING) + viewer);
        return;
    }
    // A refused file or a failed start ends just this call, so the remaining files of a list are
    // still tried.
    const auto start = [&](const QString& file) {
        if (refuse(file))
            return;
        int error = 0;
        if (!ExecApplication(viewer, {file}, 1, 0, &error))
            Inform(AfxLoadString(IDS_START_FAILED) + viewer);
    };
    if (type >= 24 && type <= 26) {
        start(Unquoted(first));
        return;
    }
    // Line breaks and commas both separate files: the list a.bnk, b.bnk, line break, c.bnk starts
    // the viewer three times. Blanks after a separator are removed before the length is cut, and
    // empty pieces are skipped.
    QString list = results;
    list.replace(QLatin1Char('\n'), QLatin1Char(','));
    for (QString piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        while (piece.startsWith(QLatin1Char(' ')))
            piece.remove(0, 1);
        piece = piece.left(259);
        if (piece.isEmpty())
            continue;
        QString file = Unquoted(piece);
        // The extension is tested on the piece with its quotes, which IsBnk allows for, but
        // reading needs the unquoted path.
        if (IsBnk(piece) && !Readable(file))
            PelkFI_SetExt(file, QStringLiteral(".GMT"), 1);
        start(file);
    }
}

QString CLogDetailView::ResolveRunFile(const QString& key) const
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    const CLogDoc* doc = GetLogDoc();
    if (!e || !doc || !doc->GetLog())
        return {};
    const QString name = PropertyOf(e, key.toLatin1().constData());
    if (name.isEmpty())
        return {};
    const auto folder = [&](const char* prop) {
        try {
            return doc->GetLog()->Property(QLatin1String(prop)).toString();
        } catch (const vex::_com_error&) {
            return QString();
        }
    };
    const QString first = Under(folder("PerformanceDataPath"), name);
    if (Readable(first))
        return first;
    return Under(folder("AgentLogFilesPath"), name);
}

// The three failures have their own messages: no path, a file the guard refuses, and a file that
// cannot be read.
void CLogDetailView::OnViewRunFile(const QString& key, UINT titleId, UINT missingPropertyId, UINT missingFileId)
{
    CLogDoc* doc = GetLogDoc();
    if (!doc)
        return;
    const QString path = ResolveRunFile(key);
    if (path.isEmpty()) {
        Inform(AfxLoadString(missingPropertyId) + DisplayName(key));
        return;
    }
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    if (const QString refusal = GuardFor(e).Check(path); !refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    if (!Readable(path)) {
        Inform(AfxLoadString(missingFileId) + path);
        return;
    }
    // Build, folder and log name make the title specific to this log. OpenTextWindow uses the
    // title to find an earlier window, so files of different logs can stay open side by side.
    const QString title = AfxLoadString(titleId) + QStringLiteral(" - ") + doc->GetBuildName() + QStringLiteral(", ") +
                          doc->GetLogFolderName() + QStringLiteral(", ") + doc->GetLogName();
    OpenTextWindow(path, title);
}

// Closes windows with the same title first, so repeating a command shows the file freshly read
// instead of adding a second window. Returns null without a text template or when opening fails.
CDocument* CLogDetailView::OpenTextWindow(const QString& path, const QString& title)
{
    CMultiDocDelayLoadTemplate* text = g_pTextTemplate;
    if (!text)
        return nullptr;
    // Works on its own copy of the list, because closing a document takes it out of the template's
    // list during the loop.
    const std::vector<CDocument*> open = text->GetDocuments();
    for (CDocument* d : open)
        if (d->GetTitle() == title)
            d->OnCloseDocument();
    CDocument* doc = text->OpenDocumentFile(path);
    if (doc)
        doc->SetTitle(title);
    return doc;
}

void CLogDetailView::OnViewErrorFile() { OnViewRunFile(QStringLiteral("_Vex82"), 35499, 35502, 35506); }
void CLogDetailView::OnViewOutputFile() { OnViewRunFile(QStringLiteral("_Vex83"), 35498, 35501, 35505); }
void CLogDetailView::OnViewSuiteLog() { OnViewRunFile(QStringLiteral("_Vex81"), 35497, 35500, 35504); }

// Enabled only if the file can be read at this moment, so each update resolves the path and opens
// the file briefly. The last branch stands for the suite log, the one id left in the range.
void CLogDetailView::OnUpdateRunFile(CCmdUI* pCmdUI)
{
    const char* key = pCmdUI->m_nID == ID_ERROR_FILE ? "_Vex82" : pCmdUI->m_nID == ID_OUTPUT_FILE ? "_Vex83" : "_Vex81";
    const QString path = ResolveRunFile(QLatin1String(key));
    pCmdUI->Enable(Readable(path));
}

// Opens the file with the program the system has for it rather than in a text window. An empty
// value returns silently, since the update handlers already disable the command then.
void CLogDetailView::OpenEventDocument(const QString& key)
{
    const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr;
    const CLogDoc* doc = GetLogDoc();
    if (!e || !doc || !doc->GetLog())
        return;
    const QString value = PropertyOf(e, key.toLatin1().constData());
    if (value.isEmpty())
        return;
    QString vpPath;
    // If the folder cannot be read it stays empty: an absolute value still works, while a relative
    // one gives an empty path.
    try {
        vpPath = doc->GetLog()->Property(QStringLiteral("VPPath")).toString();
    } catch (const vex::_com_error&) {
    }
    // A relative name is one of the log's verification-point files.
    const QString path = Under(vpPath, value);
    if (const QString refusal = GuardFor(e).Check(path); !refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    if (!PelkFI_FileExists(path))
        Inform(AfxLoadString(IDS_FILE_MISSING) + path);
    else if (!PelkShellOpen(path))
        Inform(AfxLoadString(IDS_NO_PROGRAM) + path);
}

void CLogDetailView::OnViewExpectedResultFile() { OpenEventDocument(QStringLiteral("_Vex92")); }
void CLogDetailView::OnViewResultDetailFile() { OpenEventDocument(QStringLiteral("_Vex94")); }

// Looks only at whether the event has a value; a missing file is reported when the command runs.
void CLogDetailView::OnUpdateExpectedResultFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetSelectedEventProperty(QStringLiteral("_Vex92")).isEmpty());
}

void CLogDetailView::OnUpdateResultDetailFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetSelectedEventProperty(QStringLiteral("_Vex94")).isEmpty());
}

// Runs the main action of the event type without asking the update handlers, so the actions must
// check their own preconditions. Type 3 shares its pop-up menu with type 4 but has no double-click
// action, and -1 for no selection falls through to the default.
void CLogDetailView::OnEventDblClick()
{
    try {
        switch (SelectedType()) {
        case 4: OnOpenScript(); break;
        case 20: OnViewVerificationPoint(); break;
        case 24: case 25: case 26: case 27: case 28: case 29: OnViewToolResults(); break;
        case 31: OnViewUaw(); break;
        default: break;
        }
    } catch (const vex::_com_error&) {
    }
}
