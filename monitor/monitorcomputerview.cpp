/*
 * Shows the run's computers as grid rows, with either resource figures or a progress column
 * depending on the run phase. OnInitialUpdate fixes the rows from the "All Users" list under its
 * lock; later refreshes overwrite those rows by position through RewriteRows. A right click stores
 * the context cell and posts a menu, whose commands then work on that cell and, through
 * CMonitorSplitComputerFrame, on the graph in the other pane. The grid stays read-only between
 * writes, so code that changes cells lifts this first and sets it again afterwards.
 */
#include "monitor/monitorcomputerview.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorpollingthread.h"
#include "monitor/monitorsplitframe.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/colorref.h"
#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/menu.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "platform/win/windowplacement.h"
#include "platform/win/winapp.h"

#include <QColorDialog>
#include <QHash>
#include <QMdiArea>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// Both strings are compared or looked up as they stand: the list is fetched by kAllUsers and a
// record becomes a row only if its type equals kComputerType. A different spelling would leave the
// grid without rows.
const QString kComputerType = QStringLiteral("Computer");
const QString kAllUsers = QStringLiteral("All Users");

// The header texts of the resources, by number.
const std::array<const char*, CMonitorComputerView::kResourceCount> kResourceHeaders = {
    "System",  "User",   "Total",  "Queue Length", "Pages Input/Sec.", "Pages Output/Sec.", "% Used",
    "Disk 1",  "Disk 2", "Disk 3", "Disk 4",       "% Disk Used",      "Delay (ms)",        "Service Time (ms)"};

// The menu whose entries name the graph commands (resources/monitorcomputers.cwrc).
constexpr UINT IDR_COMPUTER_GRAPH_MENU = 2070;

const QColor kGraphedRed = QColor(255, 0, 0);

} // namespace

// The flag is static and so shared by all grids of this class: constructing another grid sets it
// again for those already open.
int CMonitorComputerView::s_bFitting = 0;

BEGIN_MESSAGE_MAP(CMonitorComputerView, CMonitorGridView)
ON_MESSAGE(CMonitorComputerView::kMsgResourceTick, OnResourceTickMessage)
ON_COMMAND(CMonitorComputerView::ID_TOGGLE_TEXT_COLOR, OnToggleTextColor)
ON_COMMAND(CMonitorComputerView::ID_CHANGE_CELL_COLOR, OnChangeCellColor)
ON_COMMAND(CMonitorComputerView::ID_ADD_TO_GRAPH, OnAddToGraph)
ON_COMMAND(CMonitorComputerView::ID_REMOVE_FROM_GRAPH, OnRemoveFromGraph)
ON_COMMAND(CMonitorComputerView::ID_CLEAR_GRAPH, OnClearGraph)
ON_COMMAND(CMonitorComputerView::ID_TOGGLE_GRID_LINES, OnToggleGridLines)
END_MESSAGE_MAP()

CMonitorComputerView::CMonitorComputerView()
{
    // No column fitting until the first fit of the frame has ended.
    s_bFitting = 1;
}

CMonitorComputerView::~CMonitorComputerView() = default;

// The frame's pointer is cleared only if it still names this grid, so another grid registered
// there in the meantime stays registered. This happens before the base class takes the window
// down.
void CMonitorComputerView::OnDestroy()
{
    // The split frame must not hand a graph command to a grid that is gone.
    if (CMonitorSplitComputerFrame* split = SplitFrame(); split && split->m_pComputersView == this)
        split->m_pComputersView = nullptr;
    CMonitorGridView::OnDestroy();
}

// ---- static helpers

int CMonitorComputerView::ResourceOfColumn(int col)
{
    // Resources count from 1, so 0 can mean "not a resource column". Column 7 gives 7 - 4 = 3, the
    // "Total" figure.
    return col >= ColFirstResource && col <= ColLastResource ? col - 4 : 0;
}

int CMonitorComputerView::ColumnOfResource(int resource)
{
    // The inverse of ResourceOfColumn, but its failure value is -1, since 0 is a real column.
    // Callers cast the result to ROWCOL and must therefore pass 1 to kResourceCount.
    return resource >= 1 && resource <= kResourceCount ? resource + 4 : -1;
}

QString CMonitorComputerView::ResourceHeader(int resource)
{
    if (resource < 1 || resource > kResourceCount)
        return QString();
    return QString::fromLatin1(kResourceHeaders[size_t(resource - 1)]);
}

QString CMonitorComputerView::ResourceText(const CMonitorGroupData& c, int resource)
{
    return resource >= 1 && resource <= kResourceCount ? c.GetResourceText(resource) : QString();
}

bool CMonitorComputerView::ShowsResources(int runPhase)
{
    // Phases 0, 2 and 3 show the progress column; every other value, an unknown one included,
    // shows the resources.
    return runPhase != 0 && runPhase != 2 && runPhase != 3;
}

// ---- what the grid needs of the application

CMonitorState* CMonitorComputerView::MonitorState() const
{
    return CMonitorWindowHost::Get().GetMonitorState();
}

int CMonitorComputerView::RunPhase() const
{
    return CMonitorWindowHost::Get().GetRunPhase();
}

int CMonitorComputerView::ToggleComputerGraph(int row, int col)
{
    return CMonitorWindowHost::Get().ToggleComputerGraph(row, col);
}

BOOL CMonitorComputerView::OpenComputerWindow(BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenComputerWindow(bActivate);
}

bool CMonitorComputerView::IsComputerGraphOpen() const
{
    return CMonitorWindowHost::Get().IsComputerGraphOpen();
}

QPoint CMonitorComputerView::GraphCell() const
{
    return CMonitorWindowHost::Get().GetGraphCell();
}

BOOL CMonitorComputerView::AskCellColour(QColor& colour)
{
    // A cancelled dialog returns an invalid colour; the caller's colour is then left untouched.
    const QColor chosen = QColorDialog::getColor(QColor(Qt::black), GetWidget());
    if (!chosen.isValid())
        return FALSE;
    colour = chosen;
    return TRUE;
}

void CMonitorComputerView::HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint)
{
    PostMenu(std::move(pMenu), screenPoint, false);
}

CMonitorSplitComputerFrame* CMonitorComputerView::SplitFrame() const
{
    // Null in a plain computers window. The commands use this to tell whether there is a graph
    // pane to work with.
    return dynamic_cast<CMonitorSplitComputerFrame*>(GetParentFrame());
}

QRect CMonitorComputerView::MdiClientRect() const
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    return area ? area->viewport()->rect() : QRect();
}

int CMonitorComputerView::MdiClientHeight() const
{
    return MdiClientRect().height();
}

template <class F> void CMonitorComputerView::ForEachComputer(F&& each) const
{
    // Without a monitor state or an "All Users" list the callback is not called at all, so callers
    // see the same as with an empty list. The callback runs under the list's lock and should stay
    // short.
    CMonitorState* state = MonitorState();
    CMonitorState::Groups* list = state ? state->GetMonitorGroups(kAllUsers) : nullptr;
    if (!list)
        return;
    // Held for the whole walk: the cells are written from the records.
    auto lock = list->Lock();
    for (CMonitorGroupData* group : list->Items())
        if (group && group->GetRecordType() == kComputerType)
            each(*group);
}

// ---- cells

void CMonitorComputerView::WriteTextCells(ROWCOL row, const CMonitorGroupData& c, bool withProgress)
{
    CMonitorState* state = MonitorState();
    const qint32 clock = state ? state->GetRunClock() : 0;
    // Read once because the same text goes to the State column and, when asked for, to Progress;
    // two reads could differ.
    const QString status = c.GetStatusText();
    SetValueRowCol(row, ColName, c.GetName());
    SetValueRowCol(row, ColType, c.GetComputerTypeText());
    SetValueRowCol(row, ColState, status);
    SetValueRowCol(row, ColTime, c.FormatElapsed(clock));
    SetValueRowCol(row, ColTesters, QString::number(c.GetTesterCount()));
    if (withProgress)
        SetValueRowCol(row, ColProgress, status);
}

void CMonitorComputerView::WriteResourceCells(ROWCOL row, const CMonitorGroupData& c)
{
    for (int r = 1; r <= kResourceCount; ++r)
        SetValueRowCol(row, ROWCOL(ColumnOfResource(r)), ResourceText(c, r));
}

// Resource columns and the progress column are shown in turn, never together. The phase is kept in
// m_nShownPhase so that FitColumns measures the columns actually on view, even if the run has
// moved on since.
void CMonitorComputerView::ShowColumnsForPhase(int runPhase)
{
    const bool resources = ShowsResources(runPhase);
    HideCols(ColFirstResource, ColLastResource, resources ? FALSE : TRUE);
    HideCols(ColProgress, ColProgress, resources ? TRUE : FALSE);
    m_nShownPhase = runPhase;
}

// ---- initial update and refreshes

void CMonitorComputerView::BuildGrid(const std::vector<const CMonitorGroupData*>& computers, int phase)
{
    const bool resources = ShowsResources(phase);
    const ROWCOL n = ROWCOL(computers.size());

    BeginMonitorGridBuild(n + 1, ColLast);
    SetFrozenRows(kHeaderRows - 1, kHeaderRows - 1);
    // Headers: the first five and "Progress" cover all three rows.
    const std::array<std::pair<int, const char*>, 6> tall = {{{ColName, "Name"},
                                                              {ColType, "Computer Type"},
                                                              {ColState, "State"},
                                                              {ColTime, "Time"},
                                                              {ColTesters, "Virtual Testers"},
                                                              {ColProgress, "Progress"}}};
    for (const auto& [col, text] : tall) {
        SetValueRowCol(0, ROWCOL(col), QString::fromLatin1(text));
        SetCoveredCellsRowCol(0, ROWCOL(col), 2, ROWCOL(col));
    }
    // Row 0 holds the group, row 1 the subgroup and row 2 the single resource. The fixed column
    // numbers must agree with ColumnOfResource: resource 5, "Pages Input/Sec.", lands in column 5
    // + 4 = 9, the first one under "Memory".
    SetValueRowCol(0, 5, QStringLiteral("Resources Used"));
    SetCoveredCellsRowCol(0, 5, 0, 16);
    SetValueRowCol(1, 5, QStringLiteral("CPU"));
    SetCoveredCellsRowCol(1, 5, 1, 8);
    SetValueRowCol(1, 9, QStringLiteral("Memory"));
    SetCoveredCellsRowCol(1, 9, 1, 11);
    SetValueRowCol(1, 12, QStringLiteral("Disk Transfers/Sec."));
    SetCoveredCellsRowCol(1, 12, 1, 15);
    for (int r = 1; r <= 11; ++r)
        SetValueRowCol(2, ROWCOL(ColumnOfResource(r)), ResourceHeader(r));
    // "% Disk Used" and the two network figures cover rows 1 and 2.
    for (int r = 12; r <= 14; ++r) {
        // Resource 12 goes to column 16, the last under "Resources Used"; 13 and 14 go to columns
        // 17 and 18 under "Network".
        SetValueRowCol(1, ROWCOL(ColumnOfResource(r)), ResourceHeader(r));
        SetCoveredCellsRowCol(1, ROWCOL(ColumnOfResource(r)), 2, ROWCOL(ColumnOfResource(r)));
    }
    SetValueRowCol(0, 17, QStringLiteral("Network"));
    SetCoveredCellsRowCol(0, 17, 0, 18);
    SetColWidth(ColName, ColName, kNameWidth);
    SetColWidth(ColTesters, ColTesters, kTestersWidth);
    SetColWidth(ColProgress, ColProgress, kProgressWidth);

    for (ROWCOL i = 0; i < n; ++i) {
        const ROWCOL row = kFirstDataRow + i;
        WriteTextCells(row, *computers[size_t(i)], !resources);
        if (resources)
            WriteResourceCells(row, *computers[size_t(i)]);
    }
    // Without this test an empty list would give a range that ends one row above its start, in the
    // header.
    if (n >= 1)
        SetDataCellStyle(CGXRange(kFirstDataRow, ColType, kFirstDataRow + n - 1, ColLast), Qt::AlignHCenter);
    // The top pane of a split window shows the cell it was opened for.
    if (IsComputerGraphOpen()) {
        // The point holds a grid cell, not pixels: x is the row and y the column. The range test
        // drops a cell that this grid does not have, for example after the list has become
        // shorter.
        const QPoint cell = GraphCell();
        if (cell.x() >= int(kFirstDataRow) && cell.x() <= int(GetRowCount()) && cell.y() >= 1 &&
            cell.y() <= int(ColLast))
            SetStyleRange(CGXRange(ROWCOL(cell.x()), ROWCOL(cell.y())), CGXCellStyle().SetInterior(kGraphedRed));
    }
    EndUpdate();

    // The columns are switched before the frame is fitted, so that a FitColumns call during the
    // fit finds m_nShownPhase set. Read-only comes after all writes.
    StoreFullHeight(MdiClientHeight());
    ShowColumnsForPhase(phase);
    FitFrameToGrid();
    Invalidate(TRUE);
    SetReadOnly(TRUE);
    UpdateWindow();
}

void CMonitorComputerView::OnInitialUpdate()
{
    const int phase = RunPhase();
    CMonitorState* state = MonitorState();
    CMonitorState::Groups* list = state ? state->GetMonitorGroups(kAllUsers) : nullptr;
    if (list) {
        // The rows are fixed from the records as they are now, under the
        // list's lock.
        auto lock = list->Lock();
        // The vector holds bare pointers to the list's records, so BuildGrid has to finish while
        // the lock is still held.
        std::vector<const CMonitorGroupData*> computers;
        for (CMonitorGroupData* group : list->Items())
            if (group && group->GetRecordType() == kComputerType)
                computers.push_back(group);
        BuildGrid(computers, phase);
    } else {
        BuildGrid({}, phase);
    }

    // The view's thread: the family's shape, it ends at once.
    m_dwThreadId = CMonitorPollingThread::Begin<CMonitorCompViewThread>(this);

    // Must be set before PlaceFrame, which reads it to decide whether the window needs double
    // height.
    m_pSplitFrame = SplitFrame();
    if (auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame()))
        frame->SetViewKey(ViewKey());
    if (CDocument* doc = GetDocument())
        doc->SetTitle(ViewKey());
    PlaceFrame();
    if (m_pSplitFrame)
        m_pSplitFrame->m_pComputersView = this;
    // Filling the grid is not a change by the user, so the document starts unmodified.
    MarkModified(FALSE);
    PostTileCountdown();
}

void CMonitorComputerView::PlaceFrame()
{
    // The saved placement goes to the frame; in a split window the grid
    // takes the upper half, so the window gets twice the height it needs.
    CFrameWnd* frame = GetParentFrame();
    // A window without a saved placement, or a plain one, keeps its height. Past this test frame
    // cannot be null, because m_pSplitFrame was obtained from the same parent frame. A restored
    // height of 300 becomes 600.
    if (!ApplySavedPlacement(ViewKey(), frame ? static_cast<CWnd*>(frame) : this, MdiClientRect()) || !m_pSplitFrame)
        return;
    if (QWidget* widget = frame->GetWidget())
        widget->resize(widget->width(), 2 * widget->height());
}

template <class F> void CMonitorComputerView::RewriteRows(F&& write)
{
    // The grid is left writable on return; both callers set read-only again themselves. Rows are
    // matched by position, not by name: the third computer in the list is written to the third
    // data row.
    SetReadOnly(FALSE);
    BeginUpdate();
    ROWCOL row = kFirstDataRow;
    ForEachComputer([&](const CMonitorGroupData& c) {
        // Rows are never added: a computer that came later is not shown.
        if (row > GetRowCount())
            return;
        write(row, c);
        ++row;
    });
    EndUpdate();
}

void CMonitorComputerView::RefreshRows()
{
    const int phase = RunPhase();
    const bool resources = ShowsResources(phase);
    // Writing cells may mark the document as modified. The earlier state is put back at the end,
    // so a refresh neither invents a change nor loses one, such as that recorded by OnEndTracking.
    const BOOL modified = IsDocModified();
    RewriteRows([&](ROWCOL row, const CMonitorGroupData& c) { WriteTextCells(row, c, !resources); });
    ShowColumnsForPhase(phase);
    SetReadOnly(TRUE);
    MarkModified(modified);
    Invalidate(TRUE);
}

void CMonitorComputerView::RefreshResources()
{
    // The phase is not asked: the cells are written even while their columns are hidden, so they
    // hold figures when ShowColumnsForPhase brings them back.
    RewriteRows([&](ROWCOL row, const CMonitorGroupData& c) { WriteResourceCells(row, c); });
    SetReadOnly(TRUE);
    Invalidate(TRUE);
}

LRESULT CMonitorComputerView::OnResourceTickMessage(WPARAM, LPARAM)
{
    RefreshResources();
    return 0;
}

// ---- sizing

void CMonitorComputerView::FitFrameToGrid()
{
    CMonitorGridView::FitFrameToGrid();
    // In the split window the graph below gets as much height as the grid
    // above: fitted to the grid alone, the frame would leave it none.
    CMonitorSplitComputerFrame* split = SplitFrame();
    QWidget* widget = split ? split->GetWidget() : nullptr;
    const QRect client = MdiClientRect();
    // A maximised or minimised frame keeps its size, as does a plain window or one whose MDI area
    // is not known.
    if (!widget || split->IsZoomed() || split->IsIconic() || client.isEmpty())
        return;
    // Caption and edges are needed only once, so they are taken off before doubling. With 40 for
    // them and a frame height of 240 the result is 2 x 200 + 40 = 440, limited to the MDI area's
    // height.
    const int chrome = 7 * EdgeWidth() + CaptionHeight();
    const int height = std::min(2 * (widget->height() - chrome) + chrome, client.height());
    // The flag is raised around the resize to keep column fitting out of it. The inner max keeps
    // the frame from shrinking where the MDI area is lower than the frame.
    FittingFlag() = 1;
    widget->resize(widget->width(), std::max(height, widget->height()));
    FittingFlag() = 0;
}

// Spreads the difference between the client width and the columns' total evenly over the visible
// columns. Hidden columns are skipped, and an exact fit returns without a redraw.
void CMonitorComputerView::FitColumns(int clientWidth, int clientHeight)
{
    // m_nShownPhase is negative until columns have been chosen for a phase; the current run phase
    // stands in for it then.
    const bool progressShown = !ShowsResources(m_nShownPhase < 0 ? RunPhase() : m_nShownPhase);
    int g = CalcSumOfColWidths(0, GetColCount(), clientWidth);
    // A grid at least as high as the client area needs a vertical scroll bar, whose width is then
    // counted as used.
    if (GetZoomedHeight() >= clientHeight)
        g += VScrollWidth();
    const int e = 7 * EdgeWidth();
    auto visibleIn = [&](ROWCOL first, ROWCOL last) {
        std::vector<ROWCOL> cols;
        for (ROWCOL c = first; c <= last && c <= GetColCount(); ++c)
            if (!IsColHidden(c))
                cols.push_back(c);
        return cols;
    };
    if (g + e < clientWidth) {
        const std::vector<ROWCOL> cols = visibleIn(0, progressShown ? ColProgress : ColLastResource);
        if (cols.empty())
            return;
        // The division truncates: with 86 pixels to spare and 6 columns each gets 14, and 2 stay
        // unused at the right. The remainder is always smaller than the number of columns.
        const int share = (clientWidth - e - g) / int(cols.size());
        for (ROWCOL c : cols)
            SetColWidth(c, c, GetColWidth(c) + share);
    } else if (clientWidth < g + e) {
        const int excess = g + e - clientWidth;
        if (progressShown) {
            const std::vector<ROWCOL> cols = visibleIn(0, ColTesters);
            if (cols.empty())
                return;
            // The share is reckoned from the columns up to ColTesters, yet Progress gives up the
            // same amount as well. An excess of 100 over 5 columns takes 20 from each and 20 from
            // Progress. The lower limits, 70 and kProgressWidth, may leave part of the excess, and
            // the grid then stays wider than the window.
            const int share = excess / int(cols.size());
            for (ROWCOL c : cols)
                SetColWidth(c, c, std::max(70, GetColWidth(c) - share));
            if (!IsColHidden(ColProgress))
                SetColWidth(ColProgress, ColProgress, std::max(kProgressWidth, GetColWidth(ColProgress) - share));
        } else {
            const std::vector<ROWCOL> cols = visibleIn(0, ColLastResource);
            if (cols.empty())
                return;
            const int share = excess / int(cols.size());
            for (ROWCOL c : cols)
                SetColWidth(c, c, std::max(70, GetColWidth(c) - share));
        }
    } else {
        return;
    }
    Invalidate(TRUE);
}

// ---- grid hooks

BOOL CMonitorComputerView::OnCellDoubleClick(ROWCOL, ROWCOL, UINT, QPoint)
{
    return TRUE;
}

void CMonitorComputerView::OnEndTracking(GXTracking kind, ROWCOL index)
{
    // A tracking the user has ended counts as a change to the document; RefreshRows preserves this
    // mark.
    MarkModified(TRUE);
    CMonitorGridView::OnEndTracking(kind, index);
}

BOOL CMonitorComputerView::OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint point)
{
    // Only resource cells of data rows with a figure can be graphed. Headers, text columns, empty
    // cells and "N/A" get no menu, but the click still counts as handled.
    if (nRow < kFirstDataRow || ResourceOfColumn(int(nCol)) == 0)
        return TRUE;
    const QString text = GetValueRowCol(nRow, nCol);
    if (text.isEmpty() || text == QLatin1String("N/A"))
        return TRUE;
    // The menu is posted and its command arrives later, so the cell must be remembered now for the
    // command handlers.
    SetContextCell(nRow, nCol);
    const QPoint screen = GetWidget() ? GetWidget()->mapToGlobal(point) : point;

    auto menu = std::make_unique<CMenu>();
    if (!menu->CreatePopupMenu())
        return TRUE;
    CMonitorSplitComputerFrame* split = SplitFrame();
    std::vector<UINT> entries;
    if (split && split->IsCellGraphed(int(nRow), int(nCol))) {
        // OnRemoveFromGraph later compares this screen point with the grid's rectangle to learn
        // which pane the menu was opened from.
        split->m_nMenuPointX = screen.x();
        split->m_nMenuPointY = screen.y();
        entries = {ID_TOGGLE_TEXT_COLOR, ID_CHANGE_CELL_COLOR, ID_REMOVE_FROM_GRAPH, ID_CLEAR_GRAPH};
    } else {
        // A cell not yet graphed can only be added. Clearing is offered as well in a split window,
        // where other cells may have series.
        entries = {ID_ADD_TO_GRAPH};
        if (split)
            entries.push_back(ID_CLEAR_GRAPH);
    }
    for (UINT id : entries)
        menu->AppendMenu(MF_STRING, id, CommandText(id));
    HandOverMenu(std::move(menu), screen);
    return TRUE;
}

QString CMonitorComputerView::CommandText(UINT nID)
{
    // The texts are the entries of the graph commands' menu resource.
    static const QHash<UINT, QString> texts = [] {
        // Filled once, on the first call, and kept for the life of the program. Separators report
        // id 0 and submenus -1, so both are left out. An id that is not in the menu, or a menu
        // that fails to load, gives an empty text.
        QHash<UINT, QString> t;
        CMenu menu;
        if (menu.LoadMenu(IDR_COMPUTER_GRAPH_MENU))
            if (CMenu* popup = menu.GetSubMenu(0))
                for (int i = 0; i < popup->GetMenuItemCount(); ++i)
                    if (const UINT id = popup->GetMenuItemID(i); id != 0 && id != UINT(-1))
                        t.insert(id, popup->GetMenuString(id, MF_BYCOMMAND));
        return t;
    }();
    return texts.value(nID);
}

// ---- graph commands

void CMonitorComputerView::OnToggleTextColor()
{
    CMonitorSplitComputerFrame* split = SplitFrame();
    // White when the entry showed its text flag (it is cleared), else black.
    const quint32 colour = split ? split->ToggleEntryTextFlag(int(m_nContextRow), int(m_nContextCol)) : 0;
    SetCellTextColour(int(m_nContextRow), int(m_nContextCol), colour);
    Redraw();
}

void CMonitorComputerView::OnChangeCellColor()
{
    QColor colour;
    if (!AskCellColour(colour))
        return;
    // The cell and the frame's entry must get the same colour. The entry is set before the message
    // is posted, so the graph finds the new colour when it handles it.
    SetCellInteriorColour(int(m_nContextRow), int(m_nContextCol), ColorRefFromColor(colour));
    if (CMonitorSplitComputerFrame* split = SplitFrame())
        split->SetEntryColor(int(m_nContextRow), int(m_nContextCol), ColorRefFromColor(colour));
    PostToResourceView(kMsgResourceTick);
    Redraw();
}

void CMonitorComputerView::OnAddToGraph()
{
    // The frame is looked at before the toggle: removing the last series
    // closes the split window this grid is part of.
    CFrameWnd* frame = GetParentFrame();
    // The handle is kept instead of the frame pointer, which could dangle after the toggle. A
    // nonzero answer is what makes the old window close; on zero it stays open.
    const HWND hFrame = frame ? frame->GetSafeHwnd() : nullptr;
    if (ToggleComputerGraph(int(m_nContextRow), int(m_nContextCol)) && hFrame)
        // The plain window gives way to the new split window.
        ::PostMessage(hFrame, WM_CLOSE, 0, 0);
}

// Serves the menus of both panes. A menu point inside the grid means that the context cell is
// already right, and toggling a graphed cell removes it; otherwise the cell is worked out from the
// series picked in the graph.
void CMonitorComputerView::OnRemoveFromGraph()
{
    CMonitorSplitComputerFrame* split = SplitFrame();
    const QPoint menuPoint = split ? QPoint(split->m_nMenuPointX, split->m_nMenuPointY) : QPoint();
    QWidget* widget = GetWidget();
    const QRect onScreen = widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
    if (!split || onScreen.contains(menuPoint)) {
        OnAddToGraph();
        return;
    }
    // From the graph's menu: the picked series names the cell.
    CDocument* doc = GetDocument();
    bool otherView = false;
    if (doc)
        for (CView* v : doc->GetViews())
            otherView = otherView || v != this;
    if (!otherView)
        return;
    const std::list<ResourceGraphEntry>& entries = split->GetGraphEntries();
    // The picked index may be -1 or out of date if entries have gone since the pick; std::next
    // past the end of the list would be undefined.
    if (split->m_nPickedSeries < 0 || size_t(split->m_nPickedSeries) >= entries.size())
        return;
    const ResourceGraphEntry& entry = *std::next(entries.begin(), split->m_nPickedSeries);
    // Computer 1 with resource 3 becomes row 3, column 7. The numbers are copied to the context
    // cell before the toggle, since that may remove the entry the reference names.
    SetContextCell(ROWCOL(entry.m_nComputer + 2), ROWCOL(entry.m_nResource + 4));
    ToggleComputerGraph(int(m_nContextRow), int(m_nContextCol));
}

void CMonitorComputerView::OnClearGraph()
{
    // The graph clears its series when it handles the posted message, while the grid resets its
    // own colours at once. With no data rows there is nothing to recolour.
    PostToResourceView(kMsgClearGraph);
    if (GetRowCount() < kFirstDataRow)
        return;
    SetReadOnly(FALSE);
    const CGXRange data(kFirstDataRow, 1, GetRowCount(), ColLast);
    SetStyleRange(data, CGXCellStyle().SetInterior(Qt::white));
    SetStyleRange(data, CGXCellStyle().SetTextColor(Qt::black));
    SetReadOnly(TRUE);
    Redraw();
}

void CMonitorComputerView::OnToggleGridLines()
{
    PostToResourceView(kMsgToggleGridLines);
}

void CMonitorComputerView::PostToResourceView(UINT message)
{
    // Does nothing in a plain window or when the graph view has no window. The message is posted,
    // so callers must not expect the graph to have changed on return.
    CMonitorSplitComputerFrame* split = SplitFrame();
    CView* graph = split ? split->m_pResourceView : nullptr;
    if (graph && graph->GetSafeHwnd())
        ::PostMessage(graph->GetSafeHwnd(), message, 0, 0);
}

void CMonitorComputerView::OnReset()
{
    // Always a fresh plain window, then this one goes.
    OpenComputerWindow(FALSE);
    // The close is posted, not sent, so this method can return before the frame and this view are
    // destroyed.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

// ---- the pane operations of the graph toggle

void CMonitorComputerView::SetDataCellColour(int row, int column, const CGXCellStyle& style)
{
    // Rows above the first data row and cells beyond the grid are ignored, which keeps the
    // header's colours unchanged.
    if (row < int(kFirstDataRow) || row > int(GetRowCount()) || column < 0 || column > int(GetColCount()))
        return;
    // The earlier read-only state is restored instead of being forced on, so a caller that has
    // made the grid writable finds it still writable.
    const BOOL readOnly = IsReadOnly();
    SetReadOnly(FALSE);
    SetStyleRange(CGXRange(ROWCOL(row), ROWCOL(column)), style);
    SetReadOnly(readOnly);
}

void CMonitorComputerView::SetCellInteriorColour(int row, int column, quint32 colour)
{
    SetDataCellColour(row, column, CGXCellStyle().SetInterior(ColorFromRef(colour)));
}

void CMonitorComputerView::SetCellTextColour(int row, int column, quint32 colour)
{
    SetDataCellColour(row, column, CGXCellStyle().SetTextColor(ColorFromRef(colour)));
}

// Locks are counted and may be nested: after two locks the first unlock leaves one BeginUpdate
// open, and the second ends it. An unlock without a lock is ignored, so EndUpdate is not called
// here without a matching BeginUpdate.
void CMonitorComputerView::LockUpdates(bool locked)
{
    if (locked) {
        ++m_nUpdateLocks;
        BeginUpdate();
    } else if (m_nUpdateLocks > 0) {
        --m_nUpdateLocks;
        EndUpdate();
    }
}

void CMonitorComputerView::Redraw()
{
    Invalidate(TRUE);
}
