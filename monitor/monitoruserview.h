#pragma once
// The virtual testers grid: one row per tester with its groups, script,
// command, state, elapsed time, source position, counters and last
// message, in five layouts (Full, Compact, Source, Results, Message) that
// differ in the visible columns. It shows the application's tester records
// without changing them, refreshes the rows on screen in place, and lets
// the user filter, sort and zoom the rows, open the test script window of
// testers and send run-control commands to them.
//
// Rows 0 and 1 are the header rows, column 0 the row numbers; data rows
// begin at row 2. Column 1 (hidden) holds the tester id through which
// every command finds the record; column 17 (hidden) the sort number.

#include "monitor/monitorgridview.h"
#include "monitor/monitoruserframe.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class CMonitorUserData;
class CMonitorState;
struct CMonitorUserStatusFields;

// The command names of the Command column: entry c for code c (0 to 86);
// any other code shows an empty cell.
extern const char* const MonitorCommandNames[87];
QString MonitorCommandName(int code);

class CMonitorUserView : public CMonitorGridView, public CMonitorRowScroller
{
public:
    enum Column : int {
        ColNumber = 0, ColId = 1, ColSuite = 2, ColComputer = 3, ColType = 4, ColScript = 5, ColCommand = 6,
        ColState = 7, ColTime = 8, ColFile = 9, ColLine = 10, ColCmdCount = 11, ColStreak = 12,
        ColLast10 = 13, ColScriptRate = 14, ColOverall = 15, ColMessage = 16, ColSortNumber = 17,
        ColLast = 17
    };
    static constexpr ROWCOL kFirstDataRow = 2;
    // Sort modes.
    enum : int { SortSuiteOrder = 1, SortExecutionOrder = 2, SortSuiteGroups = 4, SortComputerGroups = 8 };
    // Resources and commands.
    static constexpr UINT IDR_TESTER_MENU = 2049;
    static constexpr UINT IDR_SORT_MENU = 2051;
    static constexpr UINT ID_SUSPEND = 32944;
    static constexpr UINT ID_DEBUG = 32945;
    static constexpr UINT ID_FILTER_INCLUDE = 32946;
    static constexpr UINT ID_FILTER_EXCLUDE = 32947;
    static constexpr UINT ID_FILTER_BY_VALUE = 32948;
    static constexpr UINT ID_RESUME = 32953;
    static constexpr UINT ID_TERMINATE = 32954;
    static constexpr UINT ID_SORT_SUITE_ORDER = 32955;
    static constexpr UINT ID_SORT_EXECUTION_ORDER = 32956;
    static constexpr UINT ID_SORT_SUITE_GROUPS = 32957;
    static constexpr UINT ID_SORT_COMPUTER_GROUPS = 32958;
    static constexpr UINT ID_BREAK_SHARED_VARIABLES = 32963;
    static constexpr UINT ID_BREAK_RESPONSE = 32964;
    static constexpr UINT ID_BREAK_DELAY = 32965;
    static constexpr UINT ID_REQUEST_18 = 32966;
    static constexpr UINT ID_BREAK_ALL = 32967;
    static constexpr UINT ID_VIEW_TERMINATION_MESSAGE = 32969;

    CMonitorUserView();
    ~CMonitorUserView() override;

    // The layout names; any other key gets the Compact layout.
    static bool IsColumnVisibleInLayout(const QString& viewKey, int col);
    // "User View - <label>" or "Computer View - <label>".
    static QString MakeTitle(const QString& viewKey, bool computerView);
    static QString MakeLabel(const QString& viewKey);
    // The key of the testers the view shows ("All Users" unless a filter key).
    static QString DataKeyOf(const QString& viewKey);

    const QString& GetViewKey() const { return m_strViewKey; }
    // The view key when no frame holds one (tests, a view made alone).
    void SetViewKey(const QString& key) { m_strViewKey = key; }
    int GetSortMode() const { return m_nSortMode; }

    void OnInitialUpdate() override;
    void RefreshRows() override;
    void FitFrameToGrid() override;
    void FitColumns(int clientWidth, int clientHeight) override;
    // Makes row (grid coordinates) the top row (the frame's tabs).
    void ScrollToRow(int row) override;
    // Notifies the records of the shown rows that list this view, then
    // destroys the window.
    BOOL DestroyWindow() override;

    // Grid hooks.
    BOOL OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;

    // Commands (also reachable through the message map).
    void OnFilterInclude();
    void OnFilterExclude();
    void OnFilterByValue();
    void OnSort(UINT nID);
    void OnDebug();
    void OnViewTerminationMessage();
    void OnRunControl(UINT nID);
    // Sends one tester the request or action of a run-control command
    // (Suspend, Terminate, Resume, the Break Out entries, 32966).
    static void SendRunControl(CMonitorUserData* pTester, UINT nID);

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    void OnReset() override;
    // The frame's view key, when a frame holds one.
    virtual QString FrameViewKey() const;
    // The frame's first-show flag: read and clear it.
    virtual bool TakeFrameFirstShow();
    // Client height the rows are fitted into (the frame's client rectangle;
    // 0 when the view has no frame).
    int FrameClientHeight() const;

private:
    CMonitorState* State() const;
    CMonitorUserData* RecordOfRow(ROWCOL row) const;
    // Writes the live columns of one row from a status copy.
    void WriteLiveColumns(ROWCOL row, CMonitorUserData* pTester, const CMonitorUserStatusFields& status,
                          qint32 runClock);
    void BlankColumns(ROWCOL row, std::initializer_list<int> cols);
    void RemoveDataRows(const std::vector<ROWCOL>& rows);
    void OnUpdateTerminationMessage(CCmdUI* pCmdUI);
    void DebugRows(const std::vector<ROWCOL>& rows, bool strict);

    QString m_strViewKey;
    int m_nSortMode = 0;

    DECLARE_MESSAGE_MAP()
};
