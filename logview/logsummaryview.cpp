/*
 * Hosts the results grid of a log and turns menu commands, enable requests and right clicks into
 * calls on it. OnInitialUpdate registers the view with its document and loads the grid; the
 * handlers after that work from the grid pointer and its selected row. Filter commands go to the
 * log window instead, whose menu state is read back when the next context menu is prepared.
 * Commands about a single result follow the selected row to its log event, then on to the details
 * tab or the document's defect submission.
 */
#include "logview/logsummaryview.h"

#include "logview/columnfit.h"
#include "logview/logchildwnd.h"
#include "logview/logdetailview.h"
#include "logview/logdoc.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QTableView>

namespace {
// Each pass filter block holds four consecutive IDs. OnPopupFilter and PrepareContextMenu convert
// between ID and filter value by offset from the block's first ID, so the blocks must stay
// contiguous.
constexpr UINT ID_POPUP_ACTUAL_PASS = 35301;      // .. 35304
constexpr UINT ID_POPUP_HIDE_EQUIVALENT_2 = 35305;
constexpr UINT ID_POPUP_INTERPRETED_PASS = 35306; // .. 35309
constexpr UINT ID_POPUP_HIDE_EQUIVALENT = 35310;
constexpr UINT ID_POPUP_SORT_NAME = 35387;
constexpr UINT ID_POPUP_SORT_ACTUAL = 35268;
constexpr UINT ID_POPUP_SORT_INTERPRETED = 35270;
constexpr UINT ID_POPUP_SORT_PROMOTION = 35266;
constexpr UINT ID_PROMOTE_ALL = 35295;
constexpr UINT ID_UNPROMOTE_ALL = 35296;
constexpr UINT ID_PROMOTE = 35354;
constexpr UINT ID_UNPROMOTE = 35355;
constexpr UINT ID_POPUP_PROPERTIES = 1080;
constexpr UINT ID_VIEW_PROPERTIES = 35328;
constexpr UINT ID_SUBMIT_DEFECT = 35352;
constexpr UINT ID_EVENT_DETAILS = 35405;

constexpr UINT IDS_TEST_CASE_PROPERTIES = 2008;
constexpr UINT IDS_TEST_CASE_DELETED = 59416;
constexpr UINT IDS_TEST_CASE_SERVER_ERROR = 59417;
constexpr UINT IDS_NO_TEST_CASE_PROPERTIES = 2007;
constexpr UINT IDS_NO_DETAILS = 35495;
constexpr UINT IDS_CANNOT_SUBMIT_DEFECT = 35494;
} // namespace

// The filter range 35301 to 35310 covers both pass blocks and both hide commands, and
// OnPopupFilter tells them apart. The sort range runs from the lowest ID, 35266, to the highest,
// 35270; sort by name, 35387, lies outside it and needs its own entry.
BEGIN_MESSAGE_MAP(CLogSummaryView, CView)
    ON_COMMAND_RANGE(ID_POPUP_ACTUAL_PASS, ID_POPUP_HIDE_EQUIVALENT, OnPopupFilter)
    ON_COMMAND_RANGE(ID_POPUP_SORT_PROMOTION, ID_POPUP_SORT_INTERPRETED, OnPopupSort)
    ON_COMMAND_RANGE(ID_POPUP_SORT_NAME, ID_POPUP_SORT_NAME, OnPopupSort)
    ON_COMMAND(ID_PROMOTE_ALL, OnPromoteAll)
    ON_COMMAND(ID_UNPROMOTE_ALL, OnUnpromoteAll)
    ON_COMMAND(ID_PROMOTE, OnPromote)
    ON_COMMAND(ID_UNPROMOTE, OnUnpromote)
    ON_COMMAND(ID_POPUP_PROPERTIES, OnTestCaseProperties)
    ON_COMMAND(ID_VIEW_PROPERTIES, OnTestCaseProperties)
    ON_COMMAND(ID_EVENT_DETAILS, OnEventDetails)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_PROMOTE_ALL, OnUpdateSelection)
    ON_UPDATE_COMMAND_UI(ID_UNPROMOTE_ALL, OnUpdateSelection)
    ON_UPDATE_COMMAND_UI(ID_EVENT_DETAILS, OnUpdateSelection)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnUpdateSelection)
    ON_UPDATE_COMMAND_UI(ID_PROMOTE, OnUpdatePromote)
    ON_UPDATE_COMMAND_UI(ID_UNPROMOTE, OnUpdateUnpromote)
    ON_UPDATE_COMMAND_UI(ID_SUBMIT_DEFECT, OnUpdateSubmitDefect)
    ON_COMMAND(ID_SUBMIT_DEFECT, OnSubmitDefect)
END_MESSAGE_MAP()

CLogSummaryView::CLogSummaryView() = default;

CLogSummaryView::~CLogSummaryView()
{
    // The document's pointer is cleared only while it still names this view, so a view that
    // registered later keeps its place.
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pSummaryView == this)
        doc->m_pSummaryView = nullptr;
}

CLogDoc* CLogSummaryView::GetLogDoc() const { return dynamic_cast<CLogDoc*>(GetDocument()); }

// Null when the parent frame is missing or of another class, so callers test the result before
// use.
CLogChildWnd* CLogSummaryView::GetLogFrame() const { return dynamic_cast<CLogChildWnd*>(GetParentFrame()); }

QWidget* CLogSummaryView::CreateViewWidget(QWidget* pParent)
{
    m_pGrid = new CResultsGrid(pParent);
    m_pGrid->setObjectName(QStringLiteral("Grid Display"));
    m_pGrid->setProperty("cwControlId", CResultsGrid::kControlId);
    // The grid is the context object, so Qt drops the connection when the grid is destroyed. The
    // lambda holds a plain pointer to the view, which must exist whenever the grid can emit.
    QObject::connect(m_pGrid, &CResultsGrid::rightClicked, m_pGrid,
                     [this](int row, int column, int x, int y) { OnGridRightClick(row, column, x, y); });
    return m_pGrid;
}

void CLogSummaryView::OnDestroy()
{
    // The document lets go of the view as soon as the window goes, without waiting for the
    // destructor.
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pSummaryView == this)
        doc->m_pSummaryView = nullptr;
    m_pContextMenu.reset();
    CView::OnDestroy();
}

void CLogSummaryView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pGrid)
        return;
    // Painting stays off while rows load and columns widen. Any return added below must switch it
    // on again, or the grid stays frozen.
    m_pGrid->setUpdatesEnabled(false);
    doc->m_pSummaryView = this;
    // A document without a bound log passes null in place of the log.
    m_pGrid->LoadLog(doc->GetProject(), doc->IsLogBound() ? doc->GetLog() : nullptr);
    m_pGrid->AfterLoad();
    // The grid's own widths cut long names and dates: every column takes the
    // width of its header and its first rows.
    for (int c = 0; c < CCaseResultModel::ColumnCount; ++c)
        CColumnFit::Widen(m_pGrid->View(), m_pGrid->View()->horizontalHeader(), c);
    // A log without result rows opens on the details tab instead of an empty grid.
    if (m_pGrid->RowCount() <= 0)
        if (CLogChildWnd* frame = GetLogFrame())
            frame->ActivateTab(1);
    m_pGrid->setUpdatesEnabled(true);
    m_pGrid->update();
}

void CLogSummaryView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_pGrid)
        m_pGrid->View()->setFocus();
}

BOOL CLogSummaryView::OnPreparePrinting(QPrinter* pPrinter)
{
    // No page count is worked out at this step, so the range is left as wide as 1 to 65535.
    pPrinter->setFromTo(1, 65535);
    return TRUE;
}

void CLogSummaryView::OnPrint(QPrinter* pPrinter)
{
    if (m_pGrid)
        m_pGrid->Print(*pPrinter);
}

void CLogSummaryView::OnFilePrintPreview()
{
    if (m_pGrid)
        m_pGrid->PrintPreview();
}

void CLogSummaryView::SaveResults()
{
    if (m_pGrid)
        m_pGrid->SaveResults(false);
}

void CLogSummaryView::SaveOnClose()
{
    if (m_pGrid)
        m_pGrid->SaveResults(true);
}

bool CLogSummaryView::IsModified() const { return m_pGrid && m_pGrid->IsModified(); }

// Row 0 counts as a selection; a negative row means none. A true answer also proves that m_pGrid
// is set, which the update handlers rely on.
bool CLogSummaryView::HasSelection() const { return m_pGrid && m_pGrid->SelectedRow() >= 0; }

void CLogSummaryView::OnPopupFilter(UINT nID)
{
    CLogChildWnd* frame = GetLogFrame();
    if (!frame)
        return;
    // The ID's offset plus one is the filter value: 35303 gives 35303 - 35301 + 1 = 3 for filter
    // 2, and 35306 gives 1 for filter 3.
    if (nID >= ID_POPUP_ACTUAL_PASS && nID < ID_POPUP_ACTUAL_PASS + 4)
        frame->ToggleResultFilter(2, long(nID - ID_POPUP_ACTUAL_PASS + 1));
    else if (nID >= ID_POPUP_INTERPRETED_PASS && nID < ID_POPUP_INTERPRETED_PASS + 4)
        frame->ToggleResultFilter(3, long(nID - ID_POPUP_INTERPRETED_PASS + 1));
    else if (nID == ID_POPUP_HIDE_EQUIVALENT || nID == ID_POPUP_HIDE_EQUIVALENT_2)
        frame->ToggleResultFilter(5, 1);
}

void CLogSummaryView::OnPopupSort(UINT nID)
{
    short key = 0;
    switch (nID) {
    case ID_POPUP_SORT_NAME: key = 1; break;
    case ID_POPUP_SORT_ACTUAL: key = 2; break;
    case ID_POPUP_SORT_INTERPRETED: key = 3; break;
    case ID_POPUP_SORT_PROMOTION: key = 4; break;
    // IDs 35267 and 35269 fall inside the mapped range without being sort commands, and end here.
    default: return;
    }
    if (m_pGrid)
        m_pGrid->SortBy(key);
}

void CLogSummaryView::OnPromoteAll()
{
    if (m_pGrid)
        m_pGrid->PromoteAll();
}

void CLogSummaryView::OnUnpromoteAll()
{
    if (m_pGrid)
        m_pGrid->UnpromoteAll();
}

void CLogSummaryView::OnPromote()
{
    if (m_pGrid)
        m_pGrid->PromoteSelected();
}

void CLogSummaryView::OnUnpromote()
{
    if (m_pGrid)
        m_pGrid->UnpromoteSelected();
}

void CLogSummaryView::OnUpdateSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection()); }

// HasSelection must come first: it keeps the grid from being asked through a null pointer. With a
// selection, exactly one of Promote and Unpromote is enabled.
void CLogSummaryView::OnUpdatePromote(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection() && !m_pGrid->IsSelectedPromoted()); }

void CLogSummaryView::OnUpdateUnpromote(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection() && m_pGrid->IsSelectedPromoted()); }

// Submit Defect needs a selected result and a project with a defect tracker.
void CLogSummaryView::OnUpdateSubmitDefect(CCmdUI* pCmdUI)
{
    CLogDoc* doc = GetLogDoc();
    // Enabled only once the view can carry the command out.
    if (!HasSelection() || !doc || !HasCommandHandler(ID_SUBMIT_DEFECT)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // With a selection and a handler present, the document has the last word.
    doc->OnUpdateSubmitDefect(pCmdUI);
}

void CLogSummaryView::OnGridRightClick(int rowIndicator, int column, int x, int y)
{
    if (!m_pGrid)
        return;
    m_pGrid->update();
    // Row indicator 3, column 2 and a selection give the row menu; indicator 0, column 0, column 6
    // or no selection gives the grid menu.
    const UINT menuId = rowIndicator != 0 && column >= 1 && column <= 5 && HasSelection() ? IDR_ROW_MENU : IDR_GRID_MENU;
    // QMenu::popup returns at once, so the menu is kept in a member; a local one would be
    // destroyed while still on screen. The assignment also frees the previous menu.
    m_pContextMenu = PrepareContextMenu(menuId);
    if (m_pContextMenu && m_pContextMenu->GetSubMenu(0))
        m_pContextMenu->GetSubMenu(0)->GetQMenu()->popup(QPoint(x, y));
    m_pGrid->View()->setFocus();
}

// Returns null when the menu cannot be loaded or has no first submenu, so callers must test it.
std::unique_ptr<CMenu> CLogSummaryView::PrepareContextMenu(UINT nIDMenu) const
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(nIDMenu))
        return nullptr;
    CMenu* popup = menu->GetSubMenu(0);
    if (!popup)
        return nullptr;
    popup->SetOwner(m_hWnd);
    if (CLogChildWnd* frame = GetLogFrame()) {
        CLogMenuState& state = frame->GetMenuState();
        // Reverses the arithmetic of OnPopupFilter: value 4 marks 35304 for filter 2 and 35309 for
        // filter 3. Without a log window the marks stay as loaded.
        for (long v = 1; v <= 4; ++v) {
            popup->CheckMenuItem(ID_POPUP_ACTUAL_PASS + UINT(v - 1), state.IsChecked(2, v) ? MF_CHECKED : MF_UNCHECKED);
            popup->CheckMenuItem(ID_POPUP_INTERPRETED_PASS + UINT(v - 1),
                                 state.IsChecked(3, v) ? MF_CHECKED : MF_UNCHECKED);
        }
        popup->CheckMenuItem(ID_POPUP_HIDE_EQUIVALENT, state.IsChecked(5, 1) ? MF_CHECKED : MF_UNCHECKED);
    }
    const bool selected = HasSelection();
    const bool promoted = selected && m_pGrid->IsSelectedPromoted();
    const CLogDoc* doc = GetLogDoc();
    popup->EnableMenuItem(ID_PROMOTE, selected && !promoted ? MF_ENABLED : MF_GRAYED);
    popup->EnableMenuItem(ID_UNPROMOTE, selected && promoted ? MF_ENABLED : MF_GRAYED);
    // The handler lookup needs a non-const view, hence the cast in this const method.
    const bool canSubmit = const_cast<CLogSummaryView*>(this)->HasCommandHandler(ID_SUBMIT_DEFECT);
    popup->EnableMenuItem(ID_SUBMIT_DEFECT,
                          selected && doc && doc->HasDefectTracking() && canSubmit ? MF_ENABLED : MF_GRAYED);
    return menu;
}

vex::IVexLogEventPtr CLogSummaryView::SelectedResultEvent() const
{
    CLogDoc* doc = GetLogDoc();
    const vex::IVexCaseResultPtr result = m_pGrid ? m_pGrid->GetSelectedResult() : nullptr;
    // A missing document, log or selected result is thrown as the error type the callers already
    // catch for server calls, so one catch covers both.
    if (!doc || !doc->GetLog() || !result)
        throw vex::_com_error(vex::MakeHResult(vex::err::NotFound));
    return doc->GetLog()->EventById(result->EventId());
}

void CLogSummaryView::OnTestCaseProperties()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pGrid)
        return;
    try {
        const QString id = m_pGrid->GetSelectedTestCaseId();
        const vex::IVexProjectPtr& project = doc->GetProject();
        vex::IVexAssetPtr testCase;
        // The id does not say which type of asset it names. Any error under Case leads to a second
        // try under ConfiguredCase, and only the second error is reported: NotFound as a deleted
        // test case, others with the server's description.
        try {
            testCase = project->AssetByKey(vex::type::Case, id);
        } catch (const vex::_com_error&) {
            try {
                testCase = project->AssetByKey(vex::type::ConfiguredCase, id);
            } catch (const vex::_com_error& e) {
                if (e.Number() == vex::err::NotFound)
                    AfxMessageBox(IDS_TEST_CASE_DELETED);
                else
                    AfxMessageBox(AfxFormatString1(IDS_TEST_CASE_SERVER_ERROR, e.Description()));
                return;
            }
        }
        // An error raised here, or earlier while reading the id, reaches the outer catch and its
        // general message.
        CVexAssetEditor::ShowProperties(CLogChildWnd::MainWindowWidget(), AfxLoadString(IDS_TEST_CASE_PROPERTIES), testCase, project);
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NO_TEST_CASE_PROPERTIES);
    }
}

void CLogSummaryView::OnSubmitDefect()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc)
        return;
    vex::IVexLogEventPtr event;
    // The error is swallowed so that a throw and a null event end in the same message below.
    try {
        event = SelectedResultEvent();
    } catch (const vex::_com_error&) {
    }
    if (!event) {
        AfxMessageBox(IDS_CANNOT_SUBMIT_DEFECT);
        return;
    }
    doc->SubmitDefect(event);
    doc->RefreshViews();
}

void CLogSummaryView::RefreshResults()
{
    // Only schedules a repaint: nothing is reloaded, so row order and selection stay.
    if (m_pGrid && m_pGrid->View())
        m_pGrid->View()->viewport()->update();
}

void CLogSummaryView::OnEventDetails()
{
    try {
        // The event is fetched before the tab changes, so a failure leaves the user on the current
        // tab with a message.
        const vex::IVexLogEventPtr event = SelectedResultEvent();
        CLogChildWnd* frame = GetLogFrame();
        if (!frame)
            return;
        frame->ActivateTab(1);
        if (CLogDetailView* details = frame->GetDetailView())
            details->LocateEvent(event);
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NO_DETAILS);
    }
}
