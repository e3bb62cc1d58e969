/*
 * Keeps column widths, header heights, hidden flags and selection marks beside the grid model and
 * applies them to a table widget with a separate header widget. Sizes are stored at zoom 100, and
 * calls that change them end in UpdateLayout, which pushes the scaled values to the widgets. The
 * mark vectors are indexed by grid row and column and shared with the model by pointer, so they
 * have to change length along with it. Mouse input arrives through the Handle methods, which
 * update the marks and then call the virtual hooks. Before CreateViewWidget has run there is no
 * widget, and the methods that need one fall back to plain results.
 */
#include "platform/grid/gridview.h"

#include "app/controls/guifont.h"
#include "platform/grid/gridwidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

CGXGridView::CGXGridView() : m_baseWidths(1, 0), m_hidden(1, 0), m_selRows(1, 0), m_selCols(1, 0)
{
    GetDefaultGuiLogFont(m_standardFont);
    // The model gets pointers to these vectors, so later fills and resizes reach it without
    // another call, but a repaint still needs SelectionChanged.
    m_model.SetSelection(&m_selRows, &m_selCols);
    m_model.SetHeaderColors(QColor(0xD4, 0xD0, 0xC8), Qt::black);
}

CGXGridView::~CGXGridView() = default;

QWidget* CGXGridView::CreateViewWidget(QWidget* pParent)
{
    m_pGrid = new CGXGridWidget(this, &m_model, pParent);
    UpdateLayout();
    return m_pGrid;
}

QTableView* CGXGridView::GetTable() const
{
    return m_pGrid ? m_pGrid->Table() : nullptr;
}

QWidget* CGXGridView::GetHeaderWidget() const
{
    return m_pGrid ? m_pGrid->Header() : nullptr;
}

void CGXGridView::SetParam(CGXGridParam* pParam)
{
    // Only the pointer is stored; its font, colours and header rows take effect when InitGrid
    // runs.
    m_pParam = pParam;
}

void CGXGridView::SetStandardFont(const QFont& font)
{
    m_standardFont = font;
    // Zero makes ZoomedRowHeight measure again with the new font.
    m_nBaseRowHeight = 0;
    UpdateLayout();
}

void CGXGridView::OnInitialUpdate()
{
    InitGrid();
    CView::OnInitialUpdate();
}

void CGXGridView::InitGrid()
{
    // Own defaults are made only while nothing is attached; a second run finds the pointer set and
    // keeps the same object.
    if (!m_pParam) {
        m_pOwnParam = CGXGridParam::CreateDefault();
        m_pParam = m_pOwnParam.get();
    }
    m_standardFont = m_pParam->m_standardFont;
    // With a read-only layout, the calls that change rows, columns or cells return FALSE from here
    // on until SetReadOnly(FALSE).
    m_bReadOnly = m_pParam->m_bReadOnly;
    m_model.SetHeaderRows(m_pParam->m_nHeaderRows);
    m_model.SetHeaderColors(m_pParam->m_headerInterior, m_pParam->m_headerText);
    m_nBaseRowHeight = 0;
    UpdateLayout();
}

BOOL CGXGridView::SetRowCount(ROWCOL nRows)
{
    if (m_bReadOnly)
        return FALSE;
    m_model.SetRowCount(nRows);
    // The count is the last index, so a last row of 5 needs 6 marks, for rows 0 to 5. Added rows
    // start unselected.
    m_selRows.resize(size_t(m_model.GetRowCount() + 1), 0);
    UpdateLayout();
    return TRUE;
}

BOOL CGXGridView::SetColCount(ROWCOL nCols)
{
    if (m_bReadOnly)
        return FALSE;
    m_model.SetColCount(nCols);
    const size_t n = size_t(m_model.GetColCount() + 1);
    // Added columns start at the default width (0), visible and unselected.
    m_baseWidths.resize(n, 0);
    m_hidden.resize(n, 0);
    m_selCols.resize(n, 0);
    UpdateLayout();
    return TRUE;
}

void CGXGridView::SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows)
{
    // The arguments are last row indexes, hence the added 1: an nHeaderRows of 1 with no larger
    // nFrozenRows makes rows 0 and 1 the header.
    m_model.SetHeaderRows(std::max(nFrozenRows, nHeaderRows) + 1);
    UpdateLayout();
}

BOOL CGXGridView::RemoveRows(ROWCOL first, ROWCOL last)
{
    if (m_bReadOnly)
        return FALSE;
    // Header rows can't be removed, and a range that is empty after clamping returns FALSE.
    first = std::max(first, ROWCOL(m_model.HeaderRows()));
    last = std::min(last, GetRowCount());
    if (first > last)
        return FALSE;
    m_model.RemoveRows(first, last);
    // The marks are cut at the same place so that later rows keep their own. The end of erase is
    // exclusive: rows 3 to 5 drop three marks.
    m_selRows.erase(m_selRows.begin() + first, m_selRows.begin() + last + 1);
    return TRUE;
}

BOOL CGXGridView::SortRows(ROWCOL first, ROWCOL last, ROWCOL col)
{
    if (m_bReadOnly)
        return FALSE;
    first = std::max(first, ROWCOL(m_model.HeaderRows()));
    last = std::min(last, GetRowCount());
    // Sorting moves the rows, not their selection marks: drop them.
    std::fill(m_selRows.begin(), m_selRows.end(), 0);
    m_model.SortRows(first, last, col);
    return TRUE;
}

BOOL CGXGridView::SetValueRange(const CGXRange& range, const QString& text)
{
    if (m_bReadOnly)
        return FALSE;
    m_model.SetValueRange(range, text);
    return TRUE;
}

BOOL CGXGridView::SetStyleRange(const CGXRange& range, const CGXCellStyle& style)
{
    if (m_bReadOnly)
        return FALSE;
    m_model.SetStyleRange(range, style);
    return TRUE;
}

BOOL CGXGridView::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
{
    if (m_bReadOnly)
        return FALSE;
    m_model.SetCoveredCells(CGXRange(top, left, bottom, right));
    // The header is a widget of its own and covers may lie in it, so it is repainted here.
    if (m_pGrid)
        m_pGrid->Header()->update();
    return TRUE;
}

int CGXGridView::ZoomedRowHeight() const
{
    // The height is measured once and kept until the font changes. It uses the standard font at 10
    // points whatever its own size, plus 6 pixels: a text height of 16 gives 22, shown as 33 at
    // zoom 150.
    if (m_nBaseRowHeight <= 0) {
        QFont f = m_standardFont;
        f.setPointSize(10);
        const_cast<CGXGridView*>(this)->m_nBaseRowHeight = QFontMetrics(f).height() + 6;
    }
    // At least 1, because CalcSumOfRowHeights and CalcBottomRow divide by this height.
    return std::max(1, m_nBaseRowHeight * m_nZoom / 100);
}

int CGXGridView::GetDefaultColWidth() const
{
    // Ten digits wide but at least 40: a digit of 7 pixels gives 70, or 35 at zoom 50.
    const int base = std::max(40, QFontMetrics(m_standardFont).horizontalAdvance(QLatin1Char('0')) * 10);
    return std::max(1, base * m_nZoom / 100);
}

int CGXGridView::GetColWidth(ROWCOL col) const
{
    if (col < 0 || col > GetColCount() || IsColHidden(col))
        return 0;
    const int base = size_t(col) < m_baseWidths.size() ? m_baseWidths[size_t(col)] : 0;
    return base > 0 ? std::max(1, base * m_nZoom / 100) : GetDefaultColWidth();
}

void CGXGridView::SetColWidth(ROWCOL first, ROWCOL last, int width)
{
    // Turns shown pixels into zoom 100, rounded to nearest: 100 pixels at zoom 150 are stored as
    // 67 and shown as 100 again. The minimum is 1 because a stored 0 would mean the default width.
    for (ROWCOL c = std::max(0, first); c <= last && c <= GetColCount(); ++c)
        m_baseWidths[size_t(c)] = std::max(1, (width * 100 + m_nZoom / 2) / m_nZoom);
    UpdateLayout();
}

int CGXGridView::GetRowHeight(ROWCOL row) const
{
    if (row >= 0 && row < m_model.HeaderRows() && size_t(row) < m_headerHeights.size() &&
        m_headerHeights[size_t(row)] > 0)
        return std::max(1, m_headerHeights[size_t(row)] * m_nZoom / 100);
    return ZoomedRowHeight();
}

void CGXGridView::SetRowHeight(ROWCOL row, int height)
{
    if (row < 0 || row >= m_model.HeaderRows())
        return;
    // Heights are stored on demand; rows skipped by the growth get 0 and keep the default.
    if (m_headerHeights.size() <= size_t(row))
        m_headerHeights.resize(size_t(row) + 1, 0);
    m_headerHeights[size_t(row)] = height > 0 ? std::max(1, (height * 100 + m_nZoom / 2) / m_nZoom) : 0;
    UpdateLayout();
}

int CGXGridView::HeaderRowTop(ROWCOL row) const
{
    // Asked for the row just after the header, the sum is the whole header height, which is how
    // GetHeaderHeight uses it.
    int top = 0;
    for (ROWCOL r = 0; r < row && r < m_model.HeaderRows(); ++r)
        top += GetRowHeight(r);
    return top;
}

BOOL CGXGridView::HideCols(ROWCOL first, ROWCOL last, BOOL bHide)
{
    // The stored width is left alone, so a column shown again gets its former width back.
    for (ROWCOL c = std::max(0, first); c <= last && c <= GetColCount(); ++c)
        m_hidden[size_t(c)] = bHide ? 1 : 0;
    UpdateLayout();
    return TRUE;
}

BOOL CGXGridView::IsColHidden(ROWCOL col) const
{
    return col >= 0 && size_t(col) < m_hidden.size() && m_hidden[size_t(col)];
}

int CGXGridView::CalcSumOfColWidths(ROWCOL first, ROWCOL last, int stopAt) const
{
    int sum = 0;
    for (ROWCOL c = std::max(0, first); c <= last && c <= GetColCount(); ++c) {
        sum += GetColWidth(c);
        // The column that passes the limit is included: with columns of 50 and a stopAt of 120 the
        // result is 150, so a caller can tell that the limit was exceeded.
        if (stopAt > 0 && sum > stopAt)
            break;
    }
    return sum;
}

int CGXGridView::CalcSumOfRowHeights(ROWCOL first, ROWCOL last, int stopAt) const
{
    first = std::max(0, first);
    last = std::min(last, GetRowCount());
    int sum = 0;
    ROWCOL r = first;
    // Header rows may have heights of their own; data rows share one.
    for (; r <= last && r < m_model.HeaderRows(); ++r) {
        sum += GetRowHeight(r);
        if (stopAt > 0 && sum > stopAt)
            return sum;
    }
    if (r > last)
        return sum;
    const int h = ZoomedRowHeight();
    int rows = last - r + 1;
    // Enough rows to pass the limit, found without a loop: with stopAt 100, 20 already summed and
    // rows of 20, 80 / 20 + 1 gives 5 rows and a total of 120.
    if (stopAt > 0)
        rows = std::min(rows, std::max(0, (stopAt - sum) / h + 1));
    return sum + rows * h;
}

void CGXGridView::SetZoom(int percent)
{
    // The lower bound also keeps the divisions by the zoom in SetColWidth and SetRowHeight away
    // from zero.
    m_nZoom = std::clamp(percent, 10, 1000);
    UpdateLayout();
}

void CGXGridView::UpdateLayout()
{
    // Done even without a widget, so the model has the right fonts when one is created.
    m_model.SetFonts(m_standardFont, m_nZoom);
    if (!m_pGrid)
        return;
    QTableView* table = m_pGrid->Table();
    const int h = ZoomedRowHeight();
    table->verticalHeader()->setDefaultSectionSize(h);
    // The header widget draws these rows, so the table must hide them or they would show twice.
    for (ROWCOL r = 0; r <= GetRowCount() && r < m_model.HeaderRows(); ++r)
        table->setRowHidden(r, true);
    // Rows that were header rows before the header shrank are data rows again.
    for (ROWCOL r = m_model.HeaderRows(); r <= GetRowCount() && table->isRowHidden(r); ++r)
        table->setRowHidden(r, false);
    for (ROWCOL c = 0; c <= GetColCount(); ++c) {
        table->setColumnHidden(c, IsColHidden(c));
        // GetColWidth gives 0 for hidden columns, so only visible ones get a width.
        if (!IsColHidden(c))
            table->setColumnWidth(c, GetColWidth(c));
    }
    m_pGrid->SetHeaderHeight(GetHeaderHeight());
    m_model.NotifyAllChanged();
    m_pGrid->Header()->update();
}

int CGXGridView::GetHeaderHeight() const
{
    return HeaderRowTop(m_model.HeaderRows());
}

ROWCOL CGXGridView::GetTopRow() const
{
    const ROWCOL first = m_model.HeaderRows();
    if (!m_pGrid)
        return first;
    const int r = m_pGrid->Table()->rowAt(0);
    // rowAt gives -1 when no row lies there, which also ends up as the first data row.
    return r < first ? first : r;
}

void CGXGridView::SetTopRow(ROWCOL row)
{
    if (!m_pGrid || row < m_model.HeaderRows() || row > GetRowCount())
        return;
    QTableView* table = m_pGrid->Table();
    ROWCOL col = 0;
    // scrollTo ignores an index in a hidden column, so the fallback below needs a visible one.
    while (col <= GetColCount() && IsColHidden(col))
        ++col;
    // The scroll range follows the rows only once the table laid them out.
    table->doItemsLayout();
    // The hidden header rows don't count as scroll steps: with 2 header rows, row 12 is value 10.
    // If the row still isn't on top, scrollTo takes over.
    table->verticalScrollBar()->setValue(table->verticalHeader()->visualIndex(row) - m_model.HeaderRows());
    if (table->rowAt(0) != row)
        table->scrollTo(m_model.index(row, col), QAbstractItemView::PositionAtTop);
}

ROWCOL CGXGridView::CalcBottomRow(int clientHeight) const
{
    const ROWCOL top = GetTopRow();
    const int h = ZoomedRowHeight();
    const int space = clientHeight - GetHeaderHeight();
    // Rounded up so that a partly visible row counts: a space of 160 with rows of 25 gives 7 rows,
    // and from top row 3 the bottom row is 9. No space at all counts as one row.
    const int rows = space > 0 ? (space + h - 1) / h : 1;
    return std::max(top, std::min(GetRowCount(), top + rows - 1));
}

ROWCOL CGXGridView::GetLastVisibleRow() const
{
    if (!m_pGrid)
        return GetRowCount();
    // CalcBottomRow takes the header height off again, so it is added to the viewport height here.
    return CalcBottomRow(m_pGrid->Table()->viewport()->height() + GetHeaderHeight());
}

void CGXGridView::SelectRows(ROWCOL first, ROWCOL last, BOOL bSelect)
{
    // Starting at the first data row keeps header rows from being marked, whatever range is asked
    // for.
    for (ROWCOL r = std::max(ROWCOL(m_model.HeaderRows()), first); r <= last && size_t(r) < m_selRows.size(); ++r)
        m_selRows[size_t(r)] = bSelect ? 1 : 0;
    SelectionChanged();
}

void CGXGridView::SelectCols(ROWCOL first, ROWCOL last, BOOL bSelect)
{
    for (ROWCOL c = std::max(0, first); c <= last && size_t(c) < m_selCols.size(); ++c)
        m_selCols[size_t(c)] = bSelect ? 1 : 0;
    SelectionChanged();
}

void CGXGridView::ClearRowSelection(ROWCOL first, ROWCOL last)
{
    SelectRows(first, last, FALSE);
}

void CGXGridView::ClearColSelection(ROWCOL first, ROWCOL last)
{
    SelectCols(first, last, FALSE);
}

void CGXGridView::ClearSelection()
{
    std::fill(m_selRows.begin(), m_selRows.end(), 0);
    std::fill(m_selCols.begin(), m_selCols.end(), 0);
    SelectionChanged();
}

void CGXGridView::SelectionChanged()
{
    // The marks live outside the model's cells, so the views learn of a change only through this
    // notice.
    m_model.NotifyAllChanged();
}

std::vector<ROWCOL> CGXGridView::GetSelectedRows(BOOL bRowsOnly) const
{
    std::vector<ROWCOL> rows;
    const bool all = !bRowsOnly && std::find(m_selCols.begin(), m_selCols.end(), 1) != m_selCols.end();
    for (ROWCOL r = m_model.HeaderRows(); r <= GetRowCount(); ++r)
        if (all || m_selRows[size_t(r)])
            rows.push_back(r);
    return rows;
}

std::vector<ROWCOL> CGXGridView::GetSelectedCols() const
{
    std::vector<ROWCOL> cols;
    for (size_t c = 0; c < m_selCols.size(); ++c)
        if (m_selCols[c])
            cols.push_back(ROWCOL(c));
    return cols;
}

BOOL CGXGridView::IsRowSelected(ROWCOL row) const
{
    return row >= 0 && size_t(row) < m_selRows.size() && m_selRows[size_t(row)];
}

BOOL CGXGridView::IsColSelected(ROWCOL col) const
{
    return col >= 0 && size_t(col) < m_selCols.size() && m_selCols[size_t(col)];
}

BOOL CGXGridView::IsExactlyOneColSelected(ROWCOL* pCol) const
{
    const std::vector<ROWCOL> cols = GetSelectedCols();
    // Any marked row rules the column out; pCol is left untouched when the answer is FALSE.
    if (cols.size() != 1 || std::find(m_selRows.begin(), m_selRows.end(), 1) != m_selRows.end())
        return FALSE;
    if (pCol)
        *pCol = cols.front();
    return TRUE;
}

BOOL CGXGridView::HasSelection() const
{
    return std::find(m_selRows.begin(), m_selRows.end(), 1) != m_selRows.end() ||
           std::find(m_selCols.begin(), m_selCols.end(), 1) != m_selCols.end();
}

QRect CGXGridView::CellRect(ROWCOL row, ROWCOL col) const
{
    if (!m_pGrid)
        return {};
    // Header cells lie in the header widget and data cells in the table's viewport, so each
    // rectangle is moved from its own origin to that of the grid widget.
    if (row < m_model.HeaderRows()) {
        const QRect r = m_pGrid->Header()->CellRect(row, col);
        return r.translated(m_pGrid->Header()->mapTo(m_pGrid, QPoint(0, 0)));
    }
    QTableView* table = m_pGrid->Table();
    const QRect r = table->visualRect(m_model.index(row, col));
    return r.translated(table->viewport()->mapTo(m_pGrid, QPoint(0, 0)));
}

BOOL CGXGridView::OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    return TRUE;
}

void CGXGridView::HandlePress(ROWCOL row, ROWCOL col, UINT flags, QPoint pt, int button)
{
    // Remembered before the button test and the hook, so that HandleRelease can report a click for
    // the right button or when no selection was allowed to start.
    m_pressRow = row;
    m_pressCol = col;
    if (button != 1)
        return;
    if (!OnStartSelection(row, col, flags, pt))
        return;
    const ROWCOL headerRows = m_model.HeaderRows();
    if (col == 0 && row >= headerRows) {
        // Control toggles one row and keeps the other marks. Shift selects from the anchor to this
        // row and returns early, so the anchor stays for the next Shift press and no drag begins.
        // A plain press clears rows and columns first.
        if (flags & GX_MK_CONTROL) {
            SelectRows(row, row, !IsRowSelected(row));
        } else if ((flags & GX_MK_SHIFT) && m_anchorRow >= headerRows) {
            std::fill(m_selRows.begin(), m_selRows.end(), 0);
            SelectRows(std::min(m_anchorRow, row), std::max(m_anchorRow, row));
            return;
        } else {
            std::fill(m_selRows.begin(), m_selRows.end(), 0);
            std::fill(m_selCols.begin(), m_selCols.end(), 0);
            SelectRows(row, row);
        }
        m_anchorRow = row;
        m_bSelecting = true;
    } else if (row < headerRows && col > 0) {
        // A covered header cell stands for all the columns it spans: a press on one across columns
        // 2 to 4 selects all three. Control keeps columns selected earlier, but row marks are
        // dropped either way.
        const CGXRange r = m_model.CoveringRange(row, col);
        std::fill(m_selRows.begin(), m_selRows.end(), 0);
        if (!(flags & GX_MK_CONTROL))
            std::fill(m_selCols.begin(), m_selCols.end(), 0);
        SelectCols(r.left, r.right);
    }
}

void CGXGridView::HandleMove(ROWCOL row, ROWCOL col)
{
    if (!m_bSelecting || row < m_model.HeaderRows() || m_anchorRow < 0)
        return;
    // The range is rebuilt from the anchor on each move so that it can shrink: from row 5 down to
    // 8 and back to 6 leaves 5 and 6 selected.
    std::fill(m_selRows.begin(), m_selRows.end(), 0);
    SelectRows(std::min(m_anchorRow, row), std::max(m_anchorRow, row));
}

void CGXGridView::HandleRelease(ROWCOL row, ROWCOL col, UINT flags, QPoint pt, int button)
{
    // Compared before the pressed cell is reset below; a release over another cell ends a drag and
    // is no click.
    const bool sameCell = row == m_pressRow && col == m_pressCol;
    m_bSelecting = false;
    m_pressRow = m_pressCol = -1;
    if (!sameCell)
        return;
    if (button == 1)
        OnCellClick(row, col, flags, pt);
    else if (button == 2)
        OnCellRightClick(row, col, flags, pt);
}

void CGXGridView::HandleDoubleClick(ROWCOL row, ROWCOL col, UINT flags, QPoint pt)
{
    OnCellDoubleClick(row, col, flags, pt);
}

void CGXGridView::HandleUserColResize(ROWCOL col, int width)
{
    if (col < 0 || col > GetColCount())
        return;
    m_baseWidths[size_t(col)] = std::max(1, (width * 100 + m_nZoom / 2) / m_nZoom);
    // The layout is brought up to date before the hook runs, so an override already reads the new
    // width from GetColWidth.
    UpdateLayout();
    OnEndTracking(GXTracking::ColWidth, col);
}
