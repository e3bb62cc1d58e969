// A static splitter window: a grid of panes (rows x columns) separated by
// movable bars, over nested QSplitters. Panes are views created from their
// run-time class and joined to the context's document; the pane in row r,
// column c gets the control id AFX_IDW_PANE_FIRST + r * 16 + c.
//
//   m_wndSplitter.CreateStatic(this, 2, 1);
//   m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, QSize(0, h), pContext);
//   m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CMyView), QSize(0, h), pContext);
//   SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
//
// The splitter is a member of its frame (never deleted by its window); its
// panes delete themselves when their windows are destroyed.
#pragma once

#include "platform/win/wnd.h"

#include <QSize>

#include <vector>

struct CCreateContext;
struct CRuntimeClass;
class QSplitter;

class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // Creates the splitter inside pParentWnd (a frame: it becomes the
    // frame's client). 1 to 16 rows and columns.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Creates the view of pViewClass in a free pane with the given initial
    // size (the height counts for a row, the width for a column).
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, QSize sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return int(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    // The row and column of a pane; FALSE when it is not one of ours.
    BOOL IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;

    // Makes the pane (or pWnd when given) the active view of the parent
    // frame and gives it the focus.
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;

    // Current and ideal heights of a row, widths of a column.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // Applies the ideal sizes to the bars: every row and column but the last
    // gets its ideal size, the last the rest, and only the last one grows and
    // shrinks with the window.
    virtual void RecalcLayout();

    QSplitter* GetRowSplitter() const { return m_pRows; }

protected:
    void PostNcDestroy() override {}

private:
    QSplitter* RowSplitter(int row) const;
    void LayOut(bool bFillLast);
    int m_nRows = 0;
    int m_nCols = 0;
    QSplitter* m_pRows = nullptr;       // vertical: one entry per row
    std::vector<HWND> m_panes;          // row-major, null while free (by handle: a pane may go first)
    std::vector<int> m_rowIdeal, m_rowMin, m_colIdeal, m_colMin;
};
