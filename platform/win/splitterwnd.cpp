/*
 * Lays out a fixed grid of views with nested QSplitters: an outer vertical one holds the rows, and
 * with more than one column each row is a horizontal splitter of its own. CreateStatic must come
 * first and fills the grid with empty placeholders, which CreateView replaces one by one. Ideal
 * and minimum sizes are kept in vectors; SetRowInfo and SetColumnInfo only store them, and LayOut,
 * run by CreateView and RecalcLayout, works from the stored values. The active pane is not stored
 * here but asked from the parent frame.
 */
#include "platform/win/splitterwnd.h"

#include "platform/win/framewnd.h"
#include "platform/win/panewnd.h"
#include "platform/win/view.h"

#include <QSplitter>

#include <algorithm>

namespace {
// IdFromRowCol gives each row 16 ids, so with a 17th column the panes (0, 16) and (1, 0) would
// share one id.
constexpr int kMaxPanes = 16;
} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetWidget() || nRows < 1 || nCols < 1 || nRows > kMaxPanes ||
        nCols > kMaxPanes)
        return FALSE;
    auto* rows = new QSplitter(Qt::Vertical, pParentWnd->GetWidget());
    rows->setChildrenCollapsible(false);
    for (int r = 0; r < nRows; ++r) {
        // A single column needs no inner splitter, so the placeholder sits in the row splitter
        // itself; RowSplitter and CreateView rely on this.
        if (nCols == 1) {
            rows->addWidget(new QWidget);
            continue;
        }
        auto* cols = new QSplitter(Qt::Horizontal);
        cols->setChildrenCollapsible(false);
        for (int c = 0; c < nCols; ++c)
            cols->addWidget(new QWidget);
        rows->addWidget(cols);
    }
    if (!Attach(rows, TRUE)) {
        delete rows;
        return FALSE;
    }
    m_pRows = rows;
    m_nRows = nRows;
    m_nCols = nCols;
    m_panes.assign(size_t(nRows * nCols), nullptr);
    m_rowIdeal.assign(size_t(nRows), 0);
    m_rowMin.assign(size_t(nRows), 0);
    m_colIdeal.assign(size_t(nCols), 0);
    m_colMin.assign(size_t(nCols), 0);
    SetDlgCtrlID(int(nID));
    AfxSetClientWidget(pParentWnd->GetWidget(), rows);
    rows->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

// Gives the splitter that directly holds the panes of a row. With one column that is the outer
// splitter, where a pane's index is its row and not its column.
QSplitter* CSplitterWnd::RowSplitter(int row) const
{
    if (m_nCols == 1)
        return m_pRows;
    return qobject_cast<QSplitter*>(m_pRows->widget(row));
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, QSize sizeInit,
                              CCreateContext* pContext)
{
    if (!m_pRows || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col))
        return FALSE;
    CView* view = AfxCreatePaneView(pViewClass, this, UINT(IdFromRowCol(row, col)), pContext);
    if (!view)
        return FALSE;
    // The view's widget takes the place of the pane's placeholder (made
    // inside the splitter, the splitter already holds it at its end).
    QSplitter* holder = RowSplitter(row);
    const int index = m_nCols == 1 ? row : col;
    // The placeholder must be fetched before the insert, which pushes it to index + 1. Deleting it
    // afterwards brings the later panes back to their own indexes.
    QWidget* placeholder = holder->widget(index);
    holder->insertWidget(index, view->GetWidget());
    delete placeholder;
    view->GetWidget()->show();
    m_panes[size_t(row * m_nCols + col)] = view->GetSafeHwnd();
    // Zero or less keeps the earlier ideal size. The panes of a row share one height, so the last
    // positive one given wins.
    if (sizeInit.height() > 0)
        m_rowIdeal[size_t(row)] = sizeInit.height();
    if (sizeInit.width() > 0)
        m_colIdeal[size_t(col)] = sizeInit.width();
    // Still being made: the ideal sizes only (the rest is not known yet).
    LayOut(false);
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    const HWND h = m_panes[size_t(row * m_nCols + col)];
    return h ? CWnd::FromHandle(h) : nullptr;
}

// A free pane reads as null, so a null pWnd has to be ruled out or it would match the first free
// pane. The outputs are written only on a match.
BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (pWnd && GetPane(r, c) == pWnd) {
                if (pRow)
                    *pRow = r;
                if (pCol)
                    *pCol = c;
                return TRUE;
            }
    return FALSE;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    if (!pane)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        if (auto* view = dynamic_cast<CView*>(pane))
            frame->SetActiveView(view);
    if (QWidget* w = pane->GetWidget())
        w->setFocus(Qt::OtherFocusReason);
}

// The frame's active view counts only if it is one of these panes; otherwise the result is null
// and the outputs keep their values.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const
{
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    return IsChildPane(view, pRow, pCol) ? view : nullptr;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows)
        return;
    const QList<int> sizes = m_pRows->sizes();
    // While the splitter is not visible its bars say little, so the stored ideal height is
    // reported instead.
    cyCur = m_pRows->isVisible() && row < sizes.size() ? sizes[row] : m_rowIdeal[size_t(row)];
    cyMin = m_rowMin[size_t(row)];
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rowIdeal[size_t(row)] = std::max(cyIdeal, 0);
    m_rowMin[size_t(row)] = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    // Each row has its own column bars, so the widths of row 0 stand for the whole grid. With one
    // column the outer splitter's sizes are heights, and the ideal width is returned.
    QSplitter* first = RowSplitter(0);
    const QList<int> sizes = first ? first->sizes() : QList<int>();
    cxCur = m_nCols > 1 && m_pRows->isVisible() && col < sizes.size() ? sizes[col] : m_colIdeal[size_t(col)];
    cxMin = m_colMin[size_t(col)];
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_colIdeal[size_t(col)] = std::max(cxIdeal, 0);
    m_colMin[size_t(col)] = std::max(cxMin, 0);
}

void CSplitterWnd::RecalcLayout() { LayOut(m_pRows && m_pRows->isVisible()); }

void CSplitterWnd::LayOut(bool bFillLast)
{
    if (!m_pRows)
        return;
    // Every row but the last gets its ideal height; the last one the rest
    // (once the splitter has a size of its own), and it is the one that
    // grows and shrinks with the window.
    const auto lay = [bFillLast](QSplitter* s, const std::vector<int>& ideal, int available) {
        const int n = int(ideal.size());
        QList<int> sizes(ideal.begin(), ideal.end());
        if (bFillLast && available > 0) {
            int used = 0;
            for (int i = 0; i + 1 < n; ++i)
                used += sizes[i];
            // With ideals of 200 and 100 and 500 available, the first stays 200 and the last
            // becomes 300. If the others already use more than there is, the last becomes 0.
            sizes[n - 1] = std::max(available - used, 0);
        }
        for (int i = 0; i < n; ++i)
            s->setStretchFactor(i, i + 1 == n ? 1 : 0);
        s->setSizes(sizes);
    };
    // The bars take space too: three rows with bars of 5 pixels leave the height less 10 for the
    // panes.
    const int handles = (m_nRows - 1) * m_pRows->handleWidth();
    lay(m_pRows, m_rowIdeal, m_pRows->height() - handles);
    for (int r = 0; r < m_nRows; ++r)
        if (QWidget* w = m_pRows->widget(r))
            w->setMinimumHeight(m_rowMin[size_t(r)]);
    if (m_nCols > 1)
        for (int r = 0; r < m_nRows; ++r)
            if (QSplitter* s = RowSplitter(r))
                lay(s, m_colIdeal, s->width() - (m_nCols - 1) * s->handleWidth());
}
