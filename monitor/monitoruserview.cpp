/*
 * Shows the testers of a run as a grid, one row each below two header rows, and turns clicks, menu
 * commands and filters into changes of that grid or requests to the testers. The first update
 * writes each tester's id into a hidden cell of its row; later steps get from a row to its record
 * through that cell, so sorting and removing rows need no second table. Live values are written
 * for the rows on screen, and RefreshRows blanks them once a row has scrolled off. Cell changes
 * after the build happen between SetReadOnly(FALSE) and SetReadOnly(TRUE).
 */
#include "monitor/monitoruserview.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

#include <algorithm>

// Indexed by the command code in the status block, so the order must not change. Some names occur
// twice (http_request is both 32 and 70), so a name does not lead back to one code. A new entry
// needs the array size here and the upper bound in MonitorCommandName raised together.
const char* const MonitorCommandNames[87] = {
    "", "send", "msend", "send_brk", "set_line", "recv", "erecv", "nrecv", "grecv", "precv", "start_time",
    "stop_time", "keypress", "keyrelease", "keystroke", "buttonpress", "buttonrelease", "buttonclick", "motion",
    "xwindow_diff", "xsend", "xrecv", "txrecv", "nxrecv", "gxrecv", "ptxrecv", "rel_motion", "sqlexec",
    "sqlnrecv", "sqlprepare", "satexec", "smooth_motion", "http_request", "http_connect", "http_send",
    "http_recv", "http_nrecv", "testcase", "sock_send", "sock_recv", "sock_nrecv", "sqldeclare_cursor",
    "sqlopen_cursor", "sqlfetch_cursor", "sqldelete_cursor", "sqlupdate_cursor", "sqlclose_cursor", "emulate",
    "tux_bq", "tux_tpabort", "tux_tpacall", "tux_tpbroadcast", "tux_tpcall", "tux_tpcommit", "tux_tpconnect",
    "tux_tpdequeue", "tux_tpdiscon", "tux_tpenqueue", "tux_tpgetrply", "tux_tpinit", "tux_tpnotify",
    "tux_tppost", "tux_tprecv", "tux_tpresume", "tux_tpsend", "tux_tpsubscribe", "tux_tpsuspend",
    "tux_tpterm", "tux_tpunsubscribe", "sqllongrecv", "http_request", "http_header_recv", "http_recv",
    "http_precv", "http_nrecv", "iiop_bind", "iiop_invoke", "iiop_send_oneway", "iiop_send_deferred",
    "iiop_get_response", "sqlposition_cursor", "sqlrefresh_cursor", "sqlinsert_cursor", "iiop_locate",
    "sqlsysteminfo", "sqlsessionbegin", "sqlsessioncontrol",
};

// Code 0 and a code outside the table both give an empty text, so such a cell stays blank.
QString MonitorCommandName(int code)
{
    if (code < 0 || code > 86)
        return QString();
    return QString::fromLatin1(MonitorCommandNames[code]);
}

int CMonitorUserView::s_bFitting = 1;

namespace {
constexpr int kStateExited = 16;
// Compared as a whole value, not bit by bit. It contains the 0x1000 bit of kFlagNoScript, so a
// test for that bit is true for an abnormal exit as well.
constexpr quint32 kFlagsAbnormalExit = 0x5000;
constexpr quint32 kFlagNoScript = 0x1000;
const QColor kExitedRed(255, 0, 0);

// An inclusive range of header cells and the text of its top left cell. A range larger than one
// cell is merged: "Groups" lies in row 0 over columns 2 and 3, with "Suite" and "Computer" below
// it in row 1, while "Type" takes both rows of column 4.
struct HeaderCell {
    int top, left, bottom, right;
    const char* text;
};
const HeaderCell kHeaders[] = {
    {0, 0, 1, 0, ""},         {0, 2, 0, 3, "Groups"},  {1, 2, 1, 2, "Suite"},     {1, 3, 1, 3, "Computer"},
    {0, 4, 1, 4, "Type"},     {0, 5, 1, 5, "Script"},  {0, 6, 1, 6, "Command"},   {0, 7, 1, 7, "State"},
    {0, 8, 1, 8, "Time"},     {0, 9, 0, 10, "Source"}, {1, 9, 1, 9, "File"},      {1, 10, 1, 10, "Line"},
    {0, 11, 1, 11, "Cmd Count"}, {0, 12, 1, 12, "Streak"}, {0, 13, 0, 15, "Failure Rate"},
    {1, 13, 1, 13, "Last 10"}, {1, 14, 1, 14, "Script"}, {1, 15, 1, 15, "Overall"}, {0, 16, 1, 16, "Message"},
    {0, 17, 1, 17, ""},
};

// The detail columns: filling one counts as showing the tester's details.
bool IsDetailColumn(int col)
{
    return col == 6 || (col >= 9 && col <= 16);
}
} // namespace

// The range entries pass the command id on to their handler, and OnSort and SendRunControl choose
// the action from it. A new id inside a range arrives there too and falls to the default case
// until it gets one of its own.
BEGIN_MESSAGE_MAP(CMonitorUserView, CMonitorGridView)
    ON_COMMAND(CMonitorUserView::ID_FILTER_INCLUDE, OnFilterInclude)
    ON_COMMAND(CMonitorUserView::ID_FILTER_EXCLUDE, OnFilterExclude)
    ON_COMMAND(CMonitorUserView::ID_FILTER_BY_VALUE, OnFilterByValue)
    ON_COMMAND_RANGE(CMonitorUserView::ID_SORT_SUITE_ORDER, CMonitorUserView::ID_SORT_COMPUTER_GROUPS, OnSort)
    ON_COMMAND(CMonitorUserView::ID_DEBUG, OnDebug)
    ON_COMMAND(CMonitorUserView::ID_VIEW_TERMINATION_MESSAGE, OnViewTerminationMessage)
    ON_UPDATE_COMMAND_UI(CMonitorUserView::ID_VIEW_TERMINATION_MESSAGE, OnUpdateTerminationMessage)
    ON_COMMAND_RANGE(CMonitorUserView::ID_SUSPEND, CMonitorUserView::ID_SUSPEND, OnRunControl)
    ON_COMMAND_RANGE(CMonitorUserView::ID_RESUME, CMonitorUserView::ID_TERMINATE, OnRunControl)
    ON_COMMAND_RANGE(CMonitorUserView::ID_BREAK_SHARED_VARIABLES, CMonitorUserView::ID_BREAK_ALL, OnRunControl)
END_MESSAGE_MAP()

CMonitorUserView::CMonitorUserView()
{
    s_bFitting = 1;
}

CMonitorUserView::~CMonitorUserView() = default;

// Each layout is described by what it hides: "Source" drops columns 12 to 16 and keeps the command
// and source columns, "Results" drops 9 to 11 and 16. The id, type and sort number columns stay
// hidden even in "Full". A key that matches no layout name is treated as "Compact".
bool CMonitorUserView::IsColumnVisibleInLayout(const QString& viewKey, int col)
{
    if (col < 0 || col > ColLast || col == ColId || col == ColType || col == ColSortNumber)
        return false;
    if (viewKey == QLatin1String("Full"))
        return true;
    if (viewKey == QLatin1String("Source"))
        return !(col >= 12 && col <= 16);
    if (viewKey == QLatin1String("Results"))
        return !((col >= 9 && col <= 11) || col == 16);
    if (viewKey == QLatin1String("Message"))
        return !(col == 6 || (col >= 9 && col <= 15));
    // "Compact" and every filter key.
    return !(col == 6 || (col >= 9 && col <= 16));
}

QString CMonitorUserView::MakeLabel(const QString& viewKey)
{
    return DescribeMonitorViewKey(viewKey);
}

QString CMonitorUserView::MakeTitle(const QString& viewKey, bool computerView)
{
    return (computerView ? QStringLiteral("Computer View") : QStringLiteral("User View")) + QStringLiteral(" - ") +
           MakeLabel(viewKey);
}

// Layout keys such as "Source" or "Results" differ in their columns and not in their testers, so
// they share the "All Users" array. A filter key names an array of its own and is passed on
// unchanged.
QString CMonitorUserView::DataKeyOf(const QString& viewKey)
{
    if (viewKey.contains(QLatin1String("*s_grp")) || viewKey.contains(QLatin1String("*var")) ||
        viewKey.contains(QLatin1String("*syc")))
        return viewKey;
    return QStringLiteral("All Users");
}

CMonitorState* CMonitorUserView::State() const
{
    return CMonitorWindowHost::Get().GetMonitorState();
}

// Reads the id back from the row's hidden cell, so the answer stays right after rows were sorted
// or removed. The result is null when the cell holds no number, when there is no state or when the
// state finds no such tester; callers have to check it.
CMonitorUserData* CMonitorUserView::RecordOfRow(ROWCOL row) const
{
    bool ok = false;
    const int id = GetValueRowCol(row, ColId).toInt(&ok);
    CMonitorState* state = State();
    return ok && state ? state->GetTesterById(id) : nullptr;
}

QString CMonitorUserView::FrameViewKey() const
{
    auto* frame = dynamic_cast<CMonitorChildFrame*>(ParentFrame());
    return frame ? frame->GetViewKey() : m_strViewKey;
}

// Reads and clears the frame's flag in one step: for a testers frame the first call gives true and
// later ones false, until the flag is set again.
bool CMonitorUserView::TakeFrameFirstShow()
{
    CFrameWnd* frame = ParentFrame();
    if (!frame)
        return false;
    auto* userFrame = dynamic_cast<CMonitorUserFrame*>(frame);
    // Another kind of frame has no flag: it is placed at every first update.
    if (!userFrame)
        return true;
    const bool first = userFrame->IsFirstShow();
    userFrame->SetFirstShow(FALSE);
    return first;
}

// The height the rows are fitted to, in pixels, or 0 without a frame or widget. For a visible MDI
// window the inner widget is measured, which leaves out the title bar and borders.
int CMonitorUserView::FrameClientHeight() const
{
    CFrameWnd* frame = ParentFrame();
    if (!frame || !frame->GetWidget())
        return 0;
    auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetWidget());
    // A frame not shown yet has no size of its own: it can grow to the MDI
    // client area, which is then the client area the rows are fitted to.
    if (!frame->GetWidget()->isVisible()) {
        if (sub && sub->mdiArea())
            return sub->mdiArea()->viewport()->height();
        if (QWidget* parent = frame->GetWidget()->parentWidget())
            return parent->height();
    }
    if (sub && sub->widget())
        return sub->widget()->height();
    return frame->GetClientRect().height();
}

void CMonitorUserView::OnInitialUpdate()
{
    // The frame's key goes before the view's own, and the state's current key is used when both
    // are empty. This has to be settled first, since the testers array, the title and the hidden
    // columns all follow from it.
    const QString frameKey = FrameViewKey();
    if (!frameKey.isEmpty())
        m_strViewKey = frameKey;
    CMonitorState* state = State();
    if (m_strViewKey.isEmpty() && state)
        m_strViewKey = state->GetMonitorViewKey();

    CMonitorState::Testers* testers = state ? state->GetMonitorUsers(DataKeyOf(m_strViewKey), -1, 0) : nullptr;
    if (GetDocument())
        GetDocument()->SetTitle(MakeTitle(m_strViewKey, CMonitorWindowHost::Get().IsComputerView()));

    // The testers array is locked only while its pointers are copied; the
    // rows are built from the copy (records live until the run's records
    // are freed).
    const std::vector<CMonitorUserData*> records =
        testers ? CMonitorState::Snapshot(*testers) : std::vector<CMonitorUserData*>{};
    const int n = int(records.size());

    BeginMonitorGridBuild(ROWCOL(n), ColLast);
    for (const HeaderCell& h : kHeaders) {
        if (h.top != h.bottom || h.left != h.right)
            SetCoveredCellsRowCol(h.top, h.left, h.bottom, h.right);
        SetValueRowCol(h.top, h.left, QString::fromLatin1(h.text));
    }
    SetColWidth(ColSuite, ColComputer, 120);
    SetColWidth(ColMessage, ColMessage, 200);
    // Columns are hidden before any data row is filled, because the filling code below and
    // WriteLiveColumns skip hidden columns. The id and sort number are written without that test:
    // RecordOfRow and OnSort need them although they are not shown.
    HideCols(ColId, ColId);
    HideCols(ColSortNumber, ColSortNumber);
    HideCols(ColType, ColType);
    for (int c = 0; c <= ColLast; ++c)
        if (!IsColumnVisibleInLayout(m_strViewKey, c))
            HideCols(c, c);

    const int clientHeight = FrameClientHeight();
    // Live columns are filled down to the last row that fits; the rows below get their fixed
    // columns now and their live ones from RefreshRows once they are scrolled into view. Without a
    // frame to measure, n + 1, the last data row, is used and every row is filled.
    const ROWCOL bottom = ParentFrame() ? CalcBottomRow(clientHeight) : n + 1;
    const qint32 runClock = state ? state->GetRunClock() : 0;
    for (int i = 0; i < n; ++i) {
        CMonitorUserData* tester = records[size_t(i)];
        const ROWCOL row = kFirstDataRow + i;
        // Data starts at row 2, so row 2 shows number 1.
        SetValueRowCol(row, ColNumber, QString::number(row - 1));
        SetValueRowCol(row, ColId, QString::number(tester->GetId()));
        SetValueRowCol(row, ColSortNumber, QString::number(tester->m_sortNumber));
        if (!IsColHidden(ColSuite))
            SetValueRowCol(row, ColSuite, tester->FormatName());
        if (!IsColHidden(ColComputer))
            SetValueRowCol(row, ColComputer, tester->FormatComputerName());
        if (!IsColHidden(ColType))
            SetValueRowCol(row, ColType, tester->GetType());
        if (row <= bottom)
            WriteLiveColumns(row, tester, tester->ReadStatus(), runClock);
    }
    if (n > 0) {
        SetDataCellStyle(CGXRange(kFirstDataRow, ColSuite, n + 1, ColComputer), Qt::AlignLeft);
        SetDataCellStyle(CGXRange(kFirstDataRow, ColType, n + 1, ColLast), Qt::AlignHCenter);
    }
    EndUpdate();
    SetReadOnly(TRUE);

    StoreFullHeight(clientHeight > 0 ? clientHeight : 0);
    FitFrameToGrid();
    Invalidate(TRUE);

    m_nSortMode = SortExecutionOrder;
    // Filling the grid is not a change made by the user, so the document starts out unmodified.
    // The filters mark it modified later.
    MarkModified(FALSE);

    // The saved placement is applied after the frame was fitted to the grid, so that it has the
    // last word. A later initial update in the same testers frame finds the flag cleared and
    // leaves the window where it is.
    if (TakeFrameFirstShow()) {
        CFrameWnd* frame = ParentFrame();
        ApplySavedPlacement(m_strViewKey, frame, frame ? frame->GetClientRect() : QRect());
    }
    PostTileCountdown();
}

// Writes one row from a single copy of the status fields, so its columns belong to the same
// moment. The caller reads runClock once for all rows, which keeps their elapsed times comparable.
// The state column is handled first because it is the one column that an exited tester keeps.
void CMonitorUserView::WriteLiveColumns(ROWCOL row, CMonitorUserData* pTester,
                                        const CMonitorUserStatusFields& status, qint32 runClock)
{
    if (!IsColHidden(ColState))
        SetValueRowCol(row, ColState, CMonitorUserData::StateTextOf(status));
    // An exited tester has no live values left to show: the other columns are emptied, one notice
    // is sent and the row is finished. The state text turns red when the flags equal 0x5000.
    if (status.StateCode() == kStateExited) {
        BlankColumns(row, {ColScript, ColCommand, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        pTester->NotifyViewer(this);
        if (status.flags == kFlagsAbnormalExit)
            SetStyleRange(CGXRange(row, ColState), CGXCellStyle().SetTextColor(kExitedRed));
        return;
    }
    int notices = 0;
    for (int col : {5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
        if (IsColHidden(col))
            continue;
        QString text;
        switch (col) {
        case ColScript: text = CMonitorUserData::ScriptNameOf(status); break;
        case ColCommand: text = MonitorCommandName(status.command); break;
        case ColTime: text = pTester->FormatElapsedOf(status, runClock); break;
        case ColFile: text = CMonitorUserStatusFields::Text(status.sourceFile); break;
        case ColLine: text = QString::number(status.sourceLine); break;
        case ColCmdCount: text = QString::number(status.commandCount); break;
        case ColStreak: text = CMonitorUserData::StreakOf(status); break;
        case ColLast10: text = QString::number(qint16(status.recentFailureRate)); break;
        case ColScriptRate: text = QString::number(status.scriptFailureRate); break;
        case ColOverall: text = QString::number(status.overallFailureRate); break;
        case ColMessage: text = CMonitorUserStatusFields::Text(status.message); break;
        }
        SetValueRowCol(row, col, text);
        if (IsDetailColumn(col))
            ++notices;
    }
    // One notice for each detail column written, and at least one for the row. "Full" shows column
    // 6 and columns 9 to 16, which makes 9 notices; "Source" shows 6 and 9 to 11, which makes 4;
    // "Compact" shows none of them and sends the single notice.
    for (int i = 0; i < std::max(1, notices); ++i)
        pTester->NotifyViewer(this);
}

// Skips hidden columns, so a caller may list columns that the current layout does not show without
// touching the values kept in them.
void CMonitorUserView::BlankColumns(ROWCOL row, std::initializer_list<int> cols)
{
    for (int col : cols)
        if (!IsColHidden(col))
            SetValueRowCol(row, col, QString());
}

namespace {
// Tells whether the view is in the tester's viewer list. The record's lock is held for the search
// alone and is released before the caller goes on to NotifyViewer.
bool ListsViewer(CMonitorUserData* tester, const void* view)
{
    std::lock_guard lock(tester->m_lock);
    return std::find(tester->m_viewers.begin(), tester->m_viewers.end(), view) != tester->m_viewers.end();
}
} // namespace

// Rewrites the live columns of the rows on screen and empties those of rows that have scrolled
// off. The fixed columns are left as OnInitialUpdate wrote them. A grid with header rows alone, or
// without a state, is left unchanged.
void CMonitorUserView::RefreshRows()
{
    SetReadOnly(FALSE);
    CMonitorState* state = State();
    if (GetRowCount() > 1 && state) {
        const ROWCOL top = GetTopRow();
        // The lower limit is raised to the top row if need be, so at least one row counts as on
        // screen even when the frame has no usable height.
        const ROWCOL bottom = std::max(top, ParentFrame() ? CalcBottomRow(FrameClientHeight()) : GetRowCount());
        const bool compact = m_strViewKey.contains(QLatin1String("Compact"));
        // The cell writes below are no edits by the user. The document's mark is kept here and put
        // back after the update, so a refresh neither sets nor clears what a filter has left.
        const BOOL modified = IsDocModified();
        const qint32 runClock = state->GetRunClock();
        BeginUpdate();
        for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row) {
            if (row < top || row > bottom) {
                // Both branches avoid rewriting rows that are already empty. In "Compact" a state
                // text shows that the row was filled; in the other layouts it is the tester's
                // viewer list that tells, and the tester gets a notice after its row was blanked.
                if (compact) {
                    if (!GetValueRowCol(row, ColState).isEmpty())
                        BlankColumns(row, {ColScript, ColState, ColTime});
                } else if (CMonitorUserData* tester = RecordOfRow(row); tester && ListsViewer(tester, this)) {
                    BlankColumns(row, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
                    tester->NotifyViewer(this);
                }
                continue;
            }
            if (CMonitorUserData* tester = RecordOfRow(row))
                WriteLiveColumns(row, tester, tester->ReadStatus(), runClock);
        }
        EndUpdate();
        MarkModified(modified);
    }
    SetReadOnly(TRUE);
    UpdateWindow();
}

void CMonitorUserView::FitFrameToGrid()
{
    CMonitorGridView::FitFrameToGrid();
}

// Spreads the difference between the grid's width and the client width over the visible columns.
// The width needed includes the scroll bar, when the rows are taller than the client area, and
// seven edge widths. An exact fit returns early without a repaint.
void CMonitorUserView::FitColumns(int clientWidth, int clientHeight)
{
    int g = CalcSumOfColWidths(0, GetColCount(), clientWidth);
    if (GetZoomedHeight() >= clientHeight)
        g += VScrollWidth();
    g += 7 * EdgeWidth();
    if (g == clientWidth)
        return;
    auto visibleAmong = [this](std::initializer_list<int> cols) {
        std::vector<int> out;
        for (int c : cols)
            if (!IsColHidden(c))
                out.push_back(c);
        return out;
    };
    const std::vector<int> all = visibleAmong({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    auto widen = [this](int col, int by) { SetColWidth(col, col, GetColWidth(col) + by); };
    auto narrow = [this](int col, int by, int floor) {
        SetColWidth(col, col, std::max(floor, GetColWidth(col) - by));
    };
    if (g < clientWidth) {
        int spare = clientWidth - g;
        // The message column grows first, up to 250, and the rest is shared by the script, command
        // and state columns. With 100 to spare and a message width of 200, the message takes 50
        // and the three others 16 each; the last 2 are lost to the integer division.
        if (!IsColHidden(ColMessage) && GetColWidth(ColMessage) < 250) {
            const int grow = std::min(spare, 250 - GetColWidth(ColMessage));
            widen(ColMessage, grow);
            spare -= grow;
        }
        if (spare > 0) {
            std::vector<int> cols = visibleAmong({5, 6, 7});
            if (cols.empty())
                cols = all;
            if (!cols.empty()) {
                const int share = spare / int(cols.size());
                for (int c : cols)
                    widen(c, share);
            }
        }
    } else {
        const int excess = g - clientWidth;
        // Shrinking takes equal shares from the message, script, command and state columns, with
        // floors of 200 for the message and 70 for the others. What a column at its floor cannot
        // give is not passed on to the rest. If all four are hidden, every visible column from 1
        // to 16 shares the loss.
        const std::vector<int> cols = visibleAmong({16, 5, 6, 7});
        if (!cols.empty()) {
            const int share = excess / int(cols.size());
            for (int c : cols)
                narrow(c, share, c == ColMessage ? 200 : 70);
        } else if (!all.empty()) {
            const int share = excess / int(all.size());
            for (int c : all)
                narrow(c, share, 70);
        }
    }
    Invalidate(TRUE);
}

void CMonitorUserView::ScrollToRow(int row)
{
    SetTopRow(row);
}

// The testers are told before the base class destroys the window, because finding them needs the
// ids in the grid's cells.
BOOL CMonitorUserView::DestroyWindow()
{
    if (GetRowCount() > 1)
        for (ROWCOL row = GetTopRow(); row <= GetRowCount(); ++row)
            if (CMonitorUserData* tester = RecordOfRow(row); tester && ListsViewer(tester, this))
                tester->NotifyViewer(this);
    return CMonitorGridView::DestroyWindow();
}

// A selection can be started in the row number column and nowhere else. Selected columns are
// cleared first, so a row selection does not mix with the column selection that OnCellClick makes
// for the filters.
BOOL CMonitorUserView::OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    if (nCol != ColNumber)
        return FALSE;
    ClearColSelection(ColSuite, ColType);
    return TRUE;
}

// A click on the Suite, Computer or Type header selects that whole column, which OnFilterByValue
// needs as its input, and drops any selected rows. The top left corner clears the selection.
BOOL CMonitorUserView::OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    if ((nRow == 1 && (nCol == ColSuite || nCol == ColComputer)) || (nRow == 0 && nCol == ColType)) {
        ClearColSelection(ColSuite, ColType);
        ClearRowSelection(kFirstDataRow, GetRowCount());
        SelectCols(nCol, nCol);
    } else if (nRow == 0 && nCol == 0) {
        ClearSelection();
    }
    return TRUE;
}

// Offers the sort menu over the left part of the header and the tester menu elsewhere. The tester
// menu's items are greyed or enabled here from a fresh status of each selected row. PostMenu is
// handed the ownership of the menu, so it must not be used after the move.
BOOL CMonitorUserView::OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    const QPoint screen = GetWidget() ? GetWidget()->mapToGlobal(point) : point;
    auto menu = std::make_unique<CMenu>();
    if (nRow <= 1 && nCol <= ColType) {
        if (!menu->LoadMenu(IDR_SORT_MENU))
            return TRUE;
        UINT current = ID_SORT_EXECUTION_ORDER;
        switch (m_nSortMode) {
        case SortSuiteOrder: current = ID_SORT_SUITE_ORDER; break;
        case SortSuiteGroups: current = ID_SORT_SUITE_GROUPS; break;
        case SortComputerGroups: current = ID_SORT_COMPUTER_GROUPS; break;
        default: break;
        }
        menu->EnableMenuItem(current, MF_BYCOMMAND | MF_GRAYED);
        PostMenu(std::move(menu), screen, true);
        return TRUE;
    }
    if (!menu->LoadMenu(IDR_TESTER_MENU))
        return TRUE;
    // A right click on the number of an unselected row moves the selection there first, so the
    // menu acts on the row under the pointer. A click within the selection keeps all of its rows.
    if (nCol == ColNumber && nRow >= kFirstDataRow && !IsRowSelected(nRow)) {
        ClearSelection();
        SelectRows(nRow, nRow);
    }
    auto disable = [&](std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    };
    auto enable = [&](UINT id) { menu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED); };
    ROWCOL column = -1;
    // With a single column selected the menu serves the filters: there are no rows to control, so
    // the run control and debug items are greyed.
    if (IsExactlyOneColSelected(&column) && column <= ColScript) {
        disable({ID_SUSPEND, ID_TERMINATE, ID_DEBUG, ID_RESUME});
        if (GetRowCount() >= kFirstDataRow)
            PostMenu(std::move(menu), screen, true);
        return TRUE;
    }
    disable({ID_FILTER_BY_VALUE});
    const std::vector<ROWCOL> rows = GetSelectedRows(FALSE);
    if (rows.empty())
        return TRUE;
    // Counts how many of the selected testers are in each condition. An exited tester does not
    // count as suspended, but it does count as one without a script. A row without a record raises
    // no counter yet stays in the total, so one such row makes every "all of them" test below
    // fail.
    int exited = 0, suspended = 0, gui = 0, noScript = 0, notStarted = 0, waitVar = 0, waitResp = 0, delay = 0;
    for (ROWCOL row : rows) {
        CMonitorUserData* tester = RecordOfRow(row);
        if (!tester)
            continue;
        const CMonitorUserStatusFields status = tester->ReadStatus();
        const int code = status.StateCode();
        const bool isExited = CMonitorUserData::IsExitedOf(status);
        exited += isExited;
        suspended += !isExited && CMonitorUserData::IsSuspendedOf(status);
        gui += tester->GetType() == QLatin1String("GUI");
        noScript += (status.flags & kFlagNoScript) || code == kStateExited;
        notStarted += code == 0 || code == 1;
        waitVar += code == 13;
        waitResp += code == 8;
        delay += code == 3 || code == 11 || code == 44;
    }
    const int s = int(rows.size());
    if (exited == s)
        disable({ID_SUSPEND, ID_TERMINATE, ID_DEBUG});
    if (notStarted == s)
        disable({ID_SUSPEND, ID_TERMINATE, ID_DEBUG, ID_BREAK_ALL, ID_BREAK_SHARED_VARIABLES, ID_BREAK_RESPONSE,
                 ID_BREAK_DELAY});
    if (suspended == 0)
        disable({ID_RESUME});
    if (suspended == s || gui == s)
        disable({ID_SUSPEND});
    if (gui == s) {
        disable({ID_BREAK_ALL, ID_BREAK_SHARED_VARIABLES, ID_BREAK_RESPONSE, ID_BREAK_DELAY});
    } else {
        // Counts the kinds of wait found, not the testers. One tester in state 13 and one in state
        // 8 make two kinds and enable the break-all item; two testers both in state 8 make one
        // kind and do not.
        int enabled = 0;
        if (waitVar > 0) {
            enable(ID_BREAK_SHARED_VARIABLES);
            ++enabled;
        }
        if (waitResp > 0) {
            enable(ID_BREAK_RESPONSE);
            ++enabled;
        }
        if (delay > 0) {
            enable(ID_BREAK_DELAY);
            ++enabled;
        }
        if (enabled >= 2)
            enable(ID_BREAK_ALL);
    }
    if (noScript < s)
        enable(ID_DEBUG);
    else
        disable({ID_DEBUG});
    PostMenu(std::move(menu), screen, true);
    return TRUE;
}

BOOL CMonitorUserView::OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    if (nRow <= 1)
        return FALSE;
    if (nCol == ColNumber)
        DebugRows(GetSelectedRows(TRUE), true);
    return TRUE;
}

// Hands the ids of the usable testers to the state and opens one script window for each. Strict
// mode skips any tester with the 0x1000 bit, the other mode just those whose flags are exactly
// 0x1000; flags of 0x5000 on a tester that has not exited are skipped in the first mode and
// accepted in the second. Exited testers are left out in both.
void CMonitorUserView::DebugRows(const std::vector<ROWCOL>& rows, bool strict)
{
    CMonitorState* state = State();
    if (!state)
        return;
    std::vector<quint32> ids;
    for (ROWCOL row : rows) {
        CMonitorUserData* tester = RecordOfRow(row);
        if (!tester)
            continue;
        const CMonitorUserStatusFields status = tester->ReadStatus();
        const bool noScript = strict ? (status.flags & kFlagNoScript) != 0 : status.flags == kFlagNoScript;
        if (noScript || status.StateCode() == kStateExited)
            continue;
        ids.push_back(tester->GetId());
    }
    // OpenScriptWindow is given no id, so the full list is set before the first window opens. If
    // no tester qualifies, the count is 0 and no window is opened.
    state->SetWatchedTesters(quint32(ids.size()), ids.data());
    for (size_t i = 0; i < ids.size(); ++i)
        CMonitorWindowHost::Get().OpenScriptWindow();
}

void CMonitorUserView::OnDebug()
{
    DebugRows(GetSelectedRows(TRUE), false);
}

void CMonitorUserView::OnViewTerminationMessage()
{
    const std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    if (rows.size() != 1 || !RecordOfRow(rows.front()))
        return;
    AfxMessageBox(QStringLiteral("Abnormal Termination Message"), MB_OK | MB_ICONINFORMATION);
}

// Enabled for exactly one selected row, and then only if its tester's flags equal 0x5000.
void CMonitorUserView::OnUpdateTerminationMessage(CCmdUI* pCmdUI)
{
    const std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    CMonitorUserData* tester = rows.size() == 1 ? RecordOfRow(rows.front()) : nullptr;
    pCmdUI->Enable(tester && tester->ReadStatus().flags == kFlagsAbnormalExit);
}

void CMonitorUserView::OnRunControl(UINT nID)
{
    for (ROWCOL row : GetSelectedRows(TRUE))
        if (CMonitorUserData* tester = RecordOfRow(row))
            SendRunControl(tester, nID);
}

// The break requests carry the state code to be left: 13 and 8 are the codes that OnCellRightClick
// counts for these menu items. The delay item covers three codes (3, 11 and 44), so the tester's
// current code is read and sent instead of a fixed one.
void CMonitorUserView::SendRunControl(CMonitorUserData* pTester, UINT nID)
{
    switch (nID) {
    case ID_SUSPEND: pTester->SendRequest(1); break;
    case ID_BREAK_ALL: pTester->SendRequest(0); break;
    case ID_BREAK_SHARED_VARIABLES: pTester->SendRequest(13); break;
    case ID_BREAK_RESPONSE: pTester->SendRequest(8); break;
    case ID_BREAK_DELAY: pTester->SendRequest(quint32(pTester->GetStateCode())); break;
    case ID_REQUEST_18: pTester->SendRequest(18); break;
    case ID_TERMINATE: pTester->PerformAction(2, 1); break;
    case ID_RESUME: pTester->PerformAction(0, 0); break;
    default: break;
    }
}

// Sorts by a column's cell values, with the hidden id and sort number columns serving two of the
// four orders. The refresh at the end is needed because sorting moves filled rows off the screen
// and empty ones onto it.
void CMonitorUserView::OnSort(UINT nID)
{
    ROWCOL col = ColId;
    int mode = SortExecutionOrder;
    switch (nID) {
    case ID_SORT_SUITE_ORDER: col = ColSortNumber; mode = SortSuiteOrder; break;
    case ID_SORT_SUITE_GROUPS: col = ColSuite; mode = SortSuiteGroups; break;
    case ID_SORT_COMPUTER_GROUPS: col = ColComputer; mode = SortComputerGroups; break;
    default: break;
    }
    SetReadOnly(FALSE);
    SortRows(kFirstDataRow, GetRowCount(), col);
    SetReadOnly(TRUE);
    m_nSortMode = mode;
    RefreshRows();
}

// Expects row numbers in ascending order. Removing from the bottom keeps the numbers still to be
// handled valid: for 3, 4, 5 and 9, row 9 goes first and then 3 to 5 in one call. An empty list
// removes nothing but still clears the selection and marks the document modified.
void CMonitorUserView::RemoveDataRows(const std::vector<ROWCOL>& rowsAscending)
{
    SetReadOnly(FALSE);
    // Bottom up, a run of neighbouring rows at a time.
    size_t i = rowsAscending.size();
    while (i > 0) {
        const ROWCOL last = rowsAscending[i - 1];
        ROWCOL first = last;
        --i;
        while (i > 0 && rowsAscending[i - 1] == first - 1) {
            first = rowsAscending[i - 1];
            --i;
        }
        RemoveRows(first, last);
    }
    ClearSelection();
    // The numbers are written anew so that they run from 1 without gaps after the removal.
    BeginUpdate();
    for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row)
        SetValueRowCol(row, ColNumber, QString::number(row - 1));
    EndUpdate();
    SetReadOnly(TRUE);
    FitFrameToGrid();
    Invalidate(TRUE);
    MarkModified(TRUE);
}

// Keeps the selected rows and removes the others. Both row lists ascend, so one pass with a second
// index is enough: with rows 2 to 6 and a selection of 3 and 5, rows 2, 4 and 6 are removed.
// Without a selection it returns early, as every row would go.
void CMonitorUserView::OnFilterInclude()
{
    if (!HasSelection())
        return;
    const std::vector<ROWCOL> selected = GetSelectedRows(FALSE);
    std::vector<ROWCOL> remove;
    size_t k = 0;
    for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row) {
        while (k < selected.size() && selected[k] < row)
            ++k;
        if (k >= selected.size() || selected[k] != row)
            remove.push_back(row);
    }
    RemoveDataRows(remove);
}

void CMonitorUserView::OnFilterExclude()
{
    RemoveDataRows(GetSelectedRows(FALSE));
}

void CMonitorUserView::OnFilterByValue()
{
    ROWCOL col = -1;
    if (!IsExactlyOneColSelected(&col))
        return;
    // Cuts a label at its bracket, so "Agents[007]" becomes "Agents" and the choice is between
    // groups instead of single testers. The same cut is used again when the rows are compared with
    // the chosen value.
    auto cut = [](const QString& text) { return text.section(QLatin1Char('['), 0, 0); };
    QStringList values;
    QSet<QString> seen;
    for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row) {
        const QString v = cut(GetValueRowCol(row, col));
        if (!v.isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            values.push_back(v);
        }
    }
    QString chosen;
    bool include = true;
    const BOOL ok = AskFilterValue(values, chosen, include);
    if (ok) {
        std::vector<ROWCOL> remove;
        // A row goes when its match differs from the wish: include removes the rows that do not
        // match, exclude those that do.
        for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row)
            if ((cut(GetValueRowCol(row, col)) == chosen) != include)
                remove.push_back(row);
        RemoveDataRows(remove);
    }
    // The document counts as customised even when the dialog was cancelled.
    MarkModified(TRUE);
}

// Undoes filtering and sorting by opening a new window with the same key and closing this one. The
// key and the frame are fetched beforehand, and destroying the frame comes last, so nothing of
// this view is used afterwards.
void CMonitorUserView::OnReset()
{
    const QString key = m_strViewKey;
    CFrameWnd* frame = ParentFrame();
    CMonitorWindowHost::Get().OpenUserWindow(key, FALSE);
    if (frame)
        frame->DestroyWindow();
}
