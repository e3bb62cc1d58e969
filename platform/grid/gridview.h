#pragma once
// A grid view: a view of the window layer that shows a CGXGridModel in a
// table. Header rows (0 .. HeaderRows()-1) are drawn as the frozen top of
// the grid, with covered cells spanning rows or columns; column 0 is the
// row-header column. The grid is read-only for the user; programmatic
// changes lift the read-only lock (SetReadOnly(FALSE)) and restore it.
//
// Selections are of whole rows (started from the row-header column) and of
// whole columns (from header cells). Derived views override the hooks
// (OnStartSelection, OnCellClick, OnCellRightClick, OnCellDoubleClick,
// OnEndTracking, CanResizeColumn) to change what a click does.
//
// Sizes: column widths and the row height are kept at zoom 100 and shown
// scaled by the zoom percentage; the Get/Set width calls speak in shown
// pixels.

#include "platform/grid/gridmodel.h"
#include "platform/grid/gridparam.h"
#include "platform/win/view.h"

#include <QPoint>

#include <memory>
#include <vector>

class CGXGridWidget;
class CGXGridHeader;
class QTableView;

// Mouse flags of the hooks (the window system's key-state bits).
constexpr unsigned GX_MK_LBUTTON = 0x0001;
constexpr unsigned GX_MK_RBUTTON = 0x0002;
constexpr unsigned GX_MK_SHIFT = 0x0004;
constexpr unsigned GX_MK_CONTROL = 0x0008;

// What a user's border drag changed (OnEndTracking).
enum class GXTracking { ColWidth, RowHeight };

class CGXGridView : public CView
{
public:
    CGXGridView();
    ~CGXGridView() override;

    // --- Parameters ---
    // Attaches parameters without taking them over (null: the grid's own
    // defaults). Call before OnInitialUpdate.
    void SetParam(CGXGridParam* pParam);
    CGXGridParam* GetParam() const { return m_pParam; }
    // The standard style's font (header and data cells start from it).
    void SetStandardFont(const QFont& font);
    const QFont& GetStandardFont() const { return m_standardFont; }

    // --- Rows and columns ---
    ROWCOL GetRowCount() const { return m_model.GetRowCount(); }
    ROWCOL GetColCount() const { return m_model.GetColCount(); }
    BOOL SetRowCount(ROWCOL nRows);
    BOOL SetColCount(ROWCOL nCols);
    // Rows 0 .. nHeaderRows are the frozen header rows.
    void SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows);
    int GetHeaderRowCount() const { return m_model.HeaderRows(); }
    BOOL RemoveRows(ROWCOL first, ROWCOL last);
    // Sorts data rows first..last ascending by col (numbers as numbers).
    BOOL SortRows(ROWCOL first, ROWCOL last, ROWCOL col);

    // --- Cells ---
    QString GetValueRowCol(ROWCOL row, ROWCOL col) const { return m_model.GetValue(row, col); }
    BOOL SetValueRange(const CGXRange& range, const QString& text);
    BOOL SetValueRowCol(ROWCOL row, ROWCOL col, const QString& text) { return SetValueRange(CGXRange(row, col), text); }
    BOOL SetStyleRange(const CGXRange& range, const CGXCellStyle& style);
    CGXCellStyle GetStyleRowCol(ROWCOL row, ROWCOL col) const { return m_model.GetStyle(row, col); }
    BOOL SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    // Batches writes into one change notice (nestable).
    void BeginUpdate() { m_model.BeginUpdate(); }
    void EndUpdate() { m_model.EndUpdate(); }

    // --- Read-only lock ---
    void SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
    BOOL IsReadOnly() const { return m_bReadOnly; }

    // --- Sizes ---
    int GetColWidth(ROWCOL col) const;               // 0 when hidden
    void SetColWidth(ROWCOL first, ROWCOL last, int width);
    int GetDefaultColWidth() const;
    int GetRowHeight(ROWCOL row) const;
    // A header row's own height in shown pixels (data rows share one
    // height); 0 goes back to the default. For header texts of more lines.
    void SetRowHeight(ROWCOL row, int height);
    // The top of a header row within the header.
    int HeaderRowTop(ROWCOL row) const;
    BOOL HideCols(ROWCOL first, ROWCOL last, BOOL bHide = TRUE);
    BOOL IsColHidden(ROWCOL col) const;
    // Sum of the shown widths of columns first..last; stops once it passes
    // stopAt (when stopAt > 0).
    int CalcSumOfColWidths(ROWCOL first, ROWCOL last, int stopAt = 0) const;
    int CalcSumOfRowHeights(ROWCOL first, ROWCOL last, int stopAt = 0) const;
    // Zoom in percent (10..1000); scales fonts, row height and widths.
    void SetZoom(int percent);
    int GetZoom() const { return m_nZoom; }
    // Recomputes the table from the stored sizes.
    void UpdateLayout();

    // --- Scrolling ---
    // The first data row the table shows.
    ROWCOL GetTopRow() const;
    void SetTopRow(ROWCOL row);
    // The last row that fits (even in part) below the top row in a client
    // area of that height, at least the top row, at most the row count.
    ROWCOL CalcBottomRow(int clientHeight) const;
    ROWCOL GetLastVisibleRow() const;

    // --- Selection ---
    void SelectRows(ROWCOL first, ROWCOL last, BOOL bSelect = TRUE);
    void SelectCols(ROWCOL first, ROWCOL last, BOOL bSelect = TRUE);
    void ClearRowSelection(ROWCOL first, ROWCOL last);
    void ClearColSelection(ROWCOL first, ROWCOL last);
    void ClearSelection();
    // Whole selected rows, ascending. With bRowsOnly FALSE a selected
    // column counts as selecting every data row.
    std::vector<ROWCOL> GetSelectedRows(BOOL bRowsOnly = TRUE) const;
    std::vector<ROWCOL> GetSelectedCols() const;
    BOOL IsRowSelected(ROWCOL row) const;
    BOOL IsColSelected(ROWCOL col) const;
    // TRUE when exactly one whole column (and no row) is selected; its
    // index goes to pCol.
    BOOL IsExactlyOneColSelected(ROWCOL* pCol = nullptr) const;
    BOOL HasSelection() const;

    // --- Widgets (for sizing and tests) ---
    QTableView* GetTable() const;
    QWidget* GetHeaderWidget() const;
    // Height of the frozen header rows.
    int GetHeaderHeight() const;
    // Where a cell lies in the view widget's coordinates (header cells too).
    QRect CellRect(ROWCOL row, ROWCOL col) const;
    CGXGridModel& Model() { return m_model; }
    const CGXGridModel& Model() const { return m_model; }

    void OnInitialUpdate() override;

    // --- Hooks, called with grid coordinates and the point in the view
    //     widget's coordinates ---
    // Whether a selection may start at the cell (a press of the left button).
    virtual BOOL OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point);
    virtual BOOL OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) { return FALSE; }
    virtual BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) { return FALSE; }
    virtual BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) { return FALSE; }
    // After the user dragged a border.
    virtual void OnEndTracking(GXTracking kind, ROWCOL index) {}
    // Whether the user may drag the border of that column.
    virtual BOOL CanResizeColumn(ROWCOL col) const { return TRUE; }

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    // The kit's own initialisation: sizes, fonts and header from the
    // parameters. OnInitialUpdate calls it.
    virtual void InitGrid();

private:
    friend class CGXGridWidget;
    friend class CGXGridHeader;
    // Mouse input from the widget: button 1 left, 2 right.
    void HandlePress(ROWCOL row, ROWCOL col, UINT flags, QPoint pt, int button);
    void HandleMove(ROWCOL row, ROWCOL col);
    void HandleRelease(ROWCOL row, ROWCOL col, UINT flags, QPoint pt, int button);
    void HandleDoubleClick(ROWCOL row, ROWCOL col, UINT flags, QPoint pt);
    void HandleUserColResize(ROWCOL col, int width);
    void SelectionChanged();
    int ZoomedRowHeight() const;

    CGXGridModel m_model;
    CGXGridWidget* m_pGrid = nullptr;
    CGXGridParam* m_pParam = nullptr;
    std::unique_ptr<CGXGridParam> m_pOwnParam;
    QFont m_standardFont;
    BOOL m_bReadOnly = FALSE;
    int m_nZoom = 100;
    int m_nBaseRowHeight = 0;
    std::vector<int> m_baseWidths; // per column, zoom 100; 0 default
    std::vector<int> m_headerHeights; // per header row, zoom 100; 0 default
    std::vector<char> m_hidden;
    std::vector<char> m_selRows;
    std::vector<char> m_selCols;
    // Selection under way (left button held).
    bool m_bSelecting = false;
    ROWCOL m_anchorRow = -1;
    ROWCOL m_pressRow = -1;
    ROWCOL m_pressCol = -1;
};
