#pragma once
// The computers grid: one row per computer of the run, with its type,
// status, elapsed time, number of virtual testers and fourteen resource
// readings (processor, memory, disk, network). It is the plain computers
// window and the top pane of the split computers window, whose bottom pane
// graphs the resources the user put on it from this grid.
//
// Layout (fixed at the initial update): rows 0 to 2 are the header rows
// (covered header cells), computer k (1, 2, ...) is on row k + 2. Column 0
// is the name, 1 to 4 type, state, time and testers, 5 to 18 the resources
// 1 to 14 (resource number = column - 4), 19 the progress (the status text
// again). In run phases 0, 2 and 3 the resource columns are hidden and the
// progress shown; in the other phases the other way round.
//
// Refreshes: WM_USER+19 rewrites columns 0 to 4 (and 19 in phases 0, 2, 3)
// and sets the columns' visibility by phase; WM_USER+32 (the resource tick)
// rewrites columns 5 to 18. Both hold the group list's lock while they
// walk it; neither adds or removes rows.
//
// Graph commands act on the context cell (the last resource cell
// right-clicked, or the cell of the series picked on the graph) and are
// handled here for both panes of the split window.

#include "monitor/computergraphpanes.h"
#include "monitor/monitorgridview.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <vector>

class CMonitorGroupData;
class CMonitorSplitComputerFrame;
class CMonitorState;

class CMonitorComputerView : public CMonitorGridView, public IComputerGridPane
{
public:
    enum Column : int {
        ColName = 0,
        ColType = 1,
        ColState = 2,
        ColTime = 3,
        ColTesters = 4,
        ColFirstResource = 5,
        ColLastResource = 18,
        ColProgress = 19,
        ColLast = 19
    };
    static constexpr ROWCOL kHeaderRows = 3; // rows 0 to 2
    static constexpr ROWCOL kFirstDataRow = 3;
    static constexpr int kResourceCount = 14;
    static constexpr int kNameWidth = 120;
    static constexpr int kTestersWidth = 100;
    static constexpr int kProgressWidth = 250;

    // Messages of the grid and of the resource graph below it.
    static constexpr UINT kMsgResourceTick = WM_USER + 32;   // to this view; to the graph: reload, recolour
    static constexpr UINT kMsgClearGraph = WM_USER + 33;     // to the graph
    static constexpr UINT kMsgToggleGridLines = WM_USER + 35; // to the graph
    // The graph commands (both panes' context menus).
    static constexpr UINT ID_TOGGLE_TEXT_COLOR = 32970;
    static constexpr UINT ID_CHANGE_CELL_COLOR = 32971;
    static constexpr UINT ID_ADD_TO_GRAPH = 32972;
    static constexpr UINT ID_REMOVE_FROM_GRAPH = 32973;
    static constexpr UINT ID_CLEAR_GRAPH = 32974;
    static constexpr UINT ID_TOGGLE_GRID_LINES = 32975;

    // The view key and the document title.
    static QString ViewKey() { return QStringLiteral("Computer View"); }

    CMonitorComputerView();
    ~CMonitorComputerView() override;

    // Resource number (1 to 14) of a grid column, 0 outside 5 to 18.
    static int ResourceOfColumn(int col);
    // Grid column of a resource number (1 to 14), -1 otherwise.
    static int ColumnOfResource(int resource);
    // The header text of a resource (row 2, or rows 1-2 for 12 to 14).
    static QString ResourceHeader(int resource);
    // The grid text of a resource of a computer record.
    static QString ResourceText(const CMonitorGroupData& computer, int resource);
    // Whether the resource columns (rather than "Progress") show in a run
    // phase: every phase but 0, 2 and 3.
    static bool ShowsResources(int runPhase);

    void OnInitialUpdate() override;
    // WM_USER+19: the text cells and the columns' visibility.
    void RefreshRows() override;
    // WM_USER+32: the resource cells.
    void RefreshResources();
    void FitFrameToGrid() override;
    void FitColumns(int clientWidth, int clientHeight) override;

    // Grid hooks.
    BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    void OnEndTracking(GXTracking kind, ROWCOL index) override;

    // The graph commands (also reachable through the message map).
    void OnToggleTextColor();
    void OnChangeCellColor();
    void OnAddToGraph();
    void OnRemoveFromGraph();
    void OnClearGraph();
    void OnToggleGridLines();

    // The cell the graph commands act on.
    ROWCOL GetContextRow() const { return m_nContextRow; }
    ROWCOL GetContextCol() const { return m_nContextCol; }
    void SetContextCell(ROWCOL row, ROWCOL col)
    {
        m_nContextRow = row;
        m_nContextCol = col;
    }
    // The id of the thread started at the initial update (0: none started;
    // the thread ends at once and deletes itself).
    DWORD GetThreadId() const { return m_dwThreadId; }
    // The run phase the layout was last set for.
    int GetShownRunPhase() const { return m_nShownPhase; }

    // IComputerGridPane: the colours of a graphed cell (0x00BBGGRR).
    void SetCellInteriorColour(int row, int column, quint32 colour) override;
    void SetCellTextColour(int row, int column, quint32 colour) override;
    void LockUpdates(bool locked) override;
    void Redraw() override;

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    bool FitsColumnsOnSize() const override { return true; }
    bool FitNeedsMdiChild() const override { return true; }
    void OnReset() override;
    void OnDestroy() override;

    // What the grid needs of the application (through the monitor window
    // host; tests override them).
    virtual CMonitorState* MonitorState() const;
    virtual int RunPhase() const;
    virtual int ToggleComputerGraph(int row, int col);
    virtual BOOL OpenComputerWindow(BOOL bActivate);
    virtual bool IsComputerGraphOpen() const;
    // The cell the next split window was opened for (-1, -1: none).
    virtual QPoint GraphCell() const;
    // The colour dialog: FALSE when cancelled.
    virtual BOOL AskCellColour(QColor& colour);
    // Hands the context menu to the main window (WM_USER+29).
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint);

    // The parent frame as the split computers frame (null in a plain window).
    CMonitorSplitComputerFrame* SplitFrame() const;
    // The text of a graph command (the entries of its menu resource).
    static QString CommandText(UINT nID);
    void BuildGrid(const std::vector<const CMonitorGroupData*>& computers, int runPhase);
    // The saved placement applied to the frame, or the unplaced list; a
    // split window is given twice the height the grid needs.
    void PlaceFrame();
    LRESULT OnResourceTickMessage(WPARAM, LPARAM);
    // One style field of a data cell, with the read-only protection lifted.
    void SetDataCellColour(int row, int column, const CGXCellStyle& style);
    // The computer records, in list order, under the list's lock; the
    // callback runs while the lock is held.
    template <class F> void ForEachComputer(F&& each) const;
    // Lifts the protection and rewrites each computer's row (from row 3,
    // never beyond the rows there are) in one batch.
    template <class F> void RewriteRows(F&& write);
    void WriteTextCells(ROWCOL row, const CMonitorGroupData& computer, bool withProgress);
    void WriteResourceCells(ROWCOL row, const CMonitorGroupData& computer);
    void ShowColumnsForPhase(int runPhase);
    int MdiClientHeight() const;
    QRect MdiClientRect() const;
    // Posts a message to the split frame's resource graph.
    void PostToResourceView(UINT message);

    DWORD m_dwThreadId = 0;
    CMonitorSplitComputerFrame* m_pSplitFrame = nullptr; // the frame this grid is the top pane of
    ROWCOL m_nContextRow = 0;
    ROWCOL m_nContextCol = 0;
    int m_nShownPhase = -1;
    int m_nUpdateLocks = 0;

    DECLARE_MESSAGE_MAP()
};
