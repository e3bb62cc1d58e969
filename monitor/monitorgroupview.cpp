/*
 * Builds and refreshes a grid that shows one row of tester counts per group record, and turns
 * clicks on it into commands for those groups. OnInitialUpdate settles the view key first, since
 * CopyGroups looks the records up by it, then fills the grid, fits the frame and locks the cells.
 * RefreshRows later matches records to rows by the name in column 0 and rewrites the counts alone,
 * so rows a filter removed stay away. Menus and commands go the other way, from the selected rows
 * through that same name back to the live record, which may be gone by then.
 */
#include "monitor/monitorgroupview.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorwindowhost.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserview.h"
#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/menu.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QHash>
#include <QMdiArea>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

const QString kGuiType = QStringLiteral("GUI");
// Frame keys carry this suffix, while the group list is looked up by the bare key, so it is added
// when the frame is given its key and cut off in TakeViewKey.
const QString kGroupsSuffix = QStringLiteral("*grp");
const QString kTestersSuffix = QStringLiteral("*s_grp");

// The testers of a group, copied under its testers array's lock.
std::vector<CMonitorUserData*> TestersOf(CMonitorGroupData& group)
{
    // Null entries are skipped, so the result can be shorter than the array.
    std::vector<CMonitorUserData*> testers;
    auto lock = group.GetTesters().Lock();
    const int n = group.GetTesters().GetSize();
    testers.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        if (CMonitorUserData* tester = group.GetTesters().GetAt(i))
            testers.push_back(tester);
    return testers;
}

void Enable(CMenu& menu, UINT id, bool enable)
{
    menu.EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

} // namespace

// One flag serves the groups views together through FittingFlag(), so constructing another view
// sets it for those already open as well.
int CMonitorGroupView::s_bFitting = 0;

// The run-control ids are not contiguous: Suspend is 32944, Resume and Terminate are 32953 and
// 32954, and the filter command 32949 lies between them. The last range runs from 32963 to 32967
// and so also routes ID_REQUEST_18 (32966) to OnRunControl.
BEGIN_MESSAGE_MAP(CMonitorGroupView, CMonitorGridView)
ON_COMMAND(ID_FILTER_BY_VALUE, OnFilterByValue)
ON_COMMAND(ID_SEE_VIRTUAL_TESTERS, OnSeeVirtualTesters)
ON_COMMAND_RANGE(ID_SUSPEND, ID_SUSPEND, OnRunControl)
ON_COMMAND_RANGE(ID_RESUME, ID_TERMINATE, OnRunControl)
ON_COMMAND_RANGE(ID_BREAK_SHARED_VARIABLES, ID_BREAK_ALL, OnRunControl)
END_MESSAGE_MAP()

CMonitorGroupView::CMonitorGroupView()
{
    // No column fitting until the first fit of the frame has ended.
    s_bFitting = 1;
}

CMonitorGroupView::~CMonitorGroupView() = default;

QString CMonitorGroupView::MakeTitle(const QString& viewKey)
{
    return QStringLiteral("Group View - ") + DescribeMonitorViewKey(viewKey);
}

CMonitorState* CMonitorGroupView::MonitorState() const
{
    return CMonitorWindowHost::Get().GetMonitorState();
}

QString CMonitorGroupView::TakeViewKey()
{
    // A key the frame already holds wins over the pending one: "Suite*grp" gives "Suite". The
    // pending key serves a frame that has none yet.
    if (auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame()); frame && !frame->GetViewKey().isEmpty()) {
        QString key = frame->GetViewKey();
        if (key.endsWith(kGroupsSuffix))
            key.chop(kGroupsSuffix.size());
        return key;
    }
    CMonitorState* state = MonitorState();
    return state ? state->GetMonitorViewKey() : QString();
}

std::vector<CMonitorGroupData*> CMonitorGroupView::CopyGroups() const
{
    // Without a state, or without a list for the key, the result is empty and the callers simply
    // handle no rows.
    std::vector<CMonitorGroupData*> groups;
    CMonitorState* state = MonitorState();
    CMonitorState::Groups* list = state ? state->GetMonitorGroups(m_strViewKey) : nullptr;
    if (!list)
        return groups;
    auto lock = list->Lock();
    groups.assign(list->Items().begin(), list->Items().end());
    return groups;
}

CMonitorGroupData* CMonitorGroupView::GroupOfRow(ROWCOL row) const
{
    // GetRowCount() is the index of the last row, not a number of data rows, so it is itself a
    // valid row here and in the loops below.
    if (row < kFirstDataRow || row > GetRowCount())
        return nullptr;
    CMonitorState* state = MonitorState();
    return state ? state->FindMonitorGroup(GetValueRowCol(row, ColName)) : nullptr;
}

QRect CMonitorGroupView::MdiClientRect() const
{
    // Without an MDI main window the rectangle is empty and MdiClientHeight() returns 0.
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    return area ? area->viewport()->rect() : QRect();
}

int CMonitorGroupView::MdiClientHeight() const
{
    return MdiClientRect().height();
}

void CMonitorGroupView::WriteCounts(ROWCOL row, const CMonitorGroupData& group)
{
    // Each count is read on its own while the run goes on changing them, so the numbers of a row
    // may come from slightly different moments and need not add up.
    SetValueRowCol(row, ColTotal, QString::number(group.GetTesterCount()));
    SetValueRowCol(row, ColActive, QString::number(group.GetActiveCount()));
    SetValueRowCol(row, ColSuspended, QString::number(group.GetSuspendedCount()));
    SetValueRowCol(row, ColAbnormal, QString::number(group.GetAbnormalEndCount()));
    SetValueRowCol(row, ColNormal, QString::number(group.GetNormalEndCount()));
}

void CMonitorGroupView::FillRow(ROWCOL row, const CMonitorGroupData& group, bool withName)
{
    // Name and tester type are fixed before a record is published, so they are written once; a
    // refresh goes straight to WriteCounts.
    if (withName) {
        SetValueRowCol(row, ColName, group.GetName());
        SetValueRowCol(row, ColType, group.GetTesterType());
    }
    WriteCounts(row, group);
}

void CMonitorGroupView::OnInitialUpdate()
{
    m_strViewKey = TakeViewKey();
    const std::vector<CMonitorGroupData*> groups = CopyGroups();
    const ROWCOL n = ROWCOL(groups.size());

    BeginMonitorGridBuild(ROWCOL(n), ColLast);
    // Row 1 holds the two-line "Abnormal / Normal Termination" headers.
    SetRowHeight(1, 2 * GetRowHeight(1));
    SetValueRowCol(0, ColName, QStringLiteral("Group"));
    // "Group" spans both header rows, while "Virtual Tester" spans columns 1 to 6 of row 0 above
    // the single captions of row 1.
    SetCoveredCellsRowCol(0, ColName, 1, ColName);
    SetValueRowCol(0, ColType, QStringLiteral("Virtual Tester"));
    SetCoveredCellsRowCol(0, ColType, 0, ColLast);
    // Indexed by col - ColType, so ColType (1) takes entry 0 and ColNormal (6) entry 5. A new
    // column needs its caption at the matching place here.
    static const char* const kHeaders[] = {"Type", "Total", "Active", "Suspended", "Abnormal\nTermination",
                                           "Normal\nTermination"};
    for (int col = ColType; col <= ColLast; ++col)
        SetValueRowCol(1, col, QString::fromLatin1(kHeaders[col - ColType]));
    SetColWidth(ColName, ColName, 120);
    for (ROWCOL i = 0; i < n; ++i)
        FillRow(kFirstDataRow + i, *groups[size_t(i)], true);
    // With 3 groups the data rows are 2 to 4, hence n + 1. Without groups the range would run
    // backwards from 2 to 1, so it is skipped.
    if (n >= 1)
        SetDataCellStyle(CGXRange(kFirstDataRow, ColType, n + 1, ColLast), Qt::AlignHCenter);
    EndUpdate();

    StoreFullHeight(MdiClientHeight());
    // The type column is filled but hidden, and hidden before the fit so that the frame is fitted
    // to the grid as it is shown.
    HideCols(ColType, ColType);
    FitFrameToGrid();
    Invalidate(TRUE);
    UpdateWindow();
    // From here on the cells are read-only; RefreshRows and the filter lift this around their own
    // changes and must set it again.
    SetReadOnly(TRUE);

    if (auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame()))
        frame->SetViewKey(m_strViewKey + kGroupsSuffix);
    if (CDocument* doc = GetDocument())
        doc->SetTitle(MakeTitle(m_strViewKey));
    ApplySavedPlacement(m_strViewKey + kGroupsSuffix, this, MdiClientRect());
    // Cleared after the fit and the saved placement, so that building the window does not count as
    // a change by the user.
    MarkModified(FALSE);
    PostTileCountdown();
}

void CMonitorGroupView::RefreshRows()
{
    // Copied under the list's lock; the rows are rewritten without it.
    const std::vector<CMonitorGroupData*> groups = CopyGroups();
    // Kept and put back at the end, so a refresh neither sets nor loses the mark of a window the
    // user has customised.
    const BOOL modified = IsDocModified();
    SetReadOnly(FALSE);
    // A last row index of 0 or 1 means that there are only header rows.
    if (GetRowCount() > 1) {
        const CDocument* doc = GetDocument();
        const QString title = doc ? doc->GetTitle() : MakeTitle(m_strViewKey);
        // Every row whose group is found by name is rewritten, also after a
        // filtered-out group; several groups of one name take their rows in
        // order.
        QHash<QString, std::vector<ROWCOL>> rowsByName;
        // Rows are collected from the bottom up so that back() is the topmost one still free. For
        // a name in rows 2 and 5 the vector is {5, 2}: the first record takes row 2, the next row
        // 5.
        for (ROWCOL row = GetRowCount(); row >= kFirstDataRow; --row)
            rowsByName[GetValueRowCol(row, ColName)].push_back(row);
        BeginUpdate();
        for (CMonitorGroupData* group : groups) {
            // The record type has to occur in the window's title, so changing how titles are
            // worded can stop the counts from being refreshed.
            if (!title.contains(group->GetRecordType()))
                continue;
            auto it = rowsByName.find(group->GetName());
            if (it == rowsByName.end() || it->empty())
                continue;
            WriteCounts(it->back(), *group);
            it->pop_back();
        }
        EndUpdate();
    }
    UpdateWindow();
    SetReadOnly(TRUE);
    MarkModified(modified);
    Invalidate(TRUE);
}

void CMonitorGroupView::FitFrameToGrid()
{
    CMonitorGridView::FitFrameToGrid();
}

// ---- grid hooks

BOOL CMonitorGroupView::OnStartSelection(ROWCOL nRow, ROWCOL, UINT, QPoint)
{
    // Header cells start no selection of their own; OnCellClick selects their column instead.
    if (nRow < kFirstDataRow)
        return FALSE;
    ClearColSelection(ColName, ColType);
    return TRUE;
}

BOOL CMonitorGroupView::OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint)
{
    // The two header cells that can be filtered by are "Group" and "Type". Row selection is
    // dropped first, so a column and rows are not left selected together.
    if ((nRow == 0 && nCol == ColName) || (nRow == 1 && nCol == ColType)) {
        ClearColSelection(ColName, ColType);
        if (GetRowCount() >= kFirstDataRow)
            ClearRowSelection(kFirstDataRow, GetRowCount());
        SelectCols(nCol, nCol);
    }
    return TRUE;
}

BOOL CMonitorGroupView::OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint)
{
    // This acts on the whole row selection, not on nRow alone.
    if (nRow >= kFirstDataRow && nCol == ColName)
        OnSeeVirtualTesters();
    return TRUE;
}

void CMonitorGroupView::OnEndTracking(GXTracking kind, ROWCOL index)
{
    MarkModified(TRUE);
    CMonitorGridView::OnEndTracking(kind, index);
}

BOOL CMonitorGroupView::OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint point)
{
    const QPoint screen = GetWidget() ? GetWidget()->mapToGlobal(point) : point;
    if (nRow >= kFirstDataRow) {
        if (nCol == ColName)
            ShowGroupMenu(nRow, screen);
        return TRUE;
    }
    ROWCOL col = -1;
    // With one column already selected, that column decides whether the menu opens, whichever
    // header cell was hit.
    if (IsExactlyOneColSelected(&col)) {
        if (col == ColName || col == ColType)
            ShowFilterMenu(screen);
    } else if (GetSelectedCols().empty() && ((nRow == 0 && nCol == ColName) || (nRow == 1 && nCol == ColType))) {
        // The column must be selected before the menu is posted, because OnFilterByValue finds its
        // column through the selection.
        OnCellClick(nRow, nCol, 0, point);
        ShowFilterMenu(screen);
    }
    return TRUE;
}

void CMonitorGroupView::ShowGroupMenu(ROWCOL nRow, QPoint point)
{
    // A right-click inside an existing selection keeps it, so the command reaches each selected
    // group; on another row it replaces the selection.
    if (!IsRowSelected(nRow)) {
        ClearSelection();
        SelectRows(nRow, nRow);
    }
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(IDR_GROUP_MENU))
        return;
    CMenu* popup = menu->GetSubMenu(0);
    if (!popup)
        return;
    // The order must match GetBreakOutCounts(): counts[i] decides on breakOuts[i].
    const std::array<UINT, 3> breakOuts = {ID_BREAK_SHARED_VARIABLES, ID_BREAK_RESPONSE, ID_BREAK_DELAY};
    // Suspend, Resume and Terminate are only ever greyed in this loop, so one group that rules a
    // command out rules it out for the whole selection.
    for (ROWCOL row : SelectedDataRows()) {
        CMonitorGroupData* g = GroupOfRow(row);
        if (!g)
            continue;
        const bool terminated = g->m_terminateRequested != 0;
        const bool gui = g->GetTesterType() == kGuiType;
        if (g->GetActiveCount() == 0 || terminated) {
            Enable(*popup, ID_SUSPEND, false);
            if (g->GetSuspendedCount() == 0 || terminated)
                Enable(*popup, ID_TERMINATE, false);
        }
        if (g->GetSuspendedCount() == 0)
            Enable(*popup, ID_RESUME, false);
        if (g->GetSuspendedCount() == g->GetTesterCount() || gui)
            Enable(*popup, ID_SUSPEND, false);
        // The Break Out entries follow the last group of the selection.
        if (gui) {
            for (UINT id : breakOuts)
                Enable(*popup, id, false);
            Enable(*popup, ID_BREAK_ALL, false);
        } else {
            const std::array<quint16, 3> counts = g->GetBreakOutCounts();
            int enabled = 0;
            for (size_t i = 0; i < breakOuts.size(); ++i) {
                Enable(*popup, breakOuts[i], counts[i] > 0);
                enabled += counts[i] > 0;
            }
            // Breaking all makes sense from two kinds on: counts {3, 0, 1} enable it, {3, 0, 0}
            // leave just the first entry.
            Enable(*popup, ID_BREAK_ALL, enabled >= 2);
        }
        // A group whose testers cannot be reached yet offers no run control.
        if (!g->CanActOnTesters()) {
            // Stands last in the pass because it has to override break-out entries enabled just
            // above.
            for (UINT id : {ID_TERMINATE, ID_SUSPEND, ID_RESUME, ID_BREAK_ALL})
                Enable(*popup, id, false);
            for (UINT id : breakOuts)
                Enable(*popup, id, false);
        }
    }
    popup->AppendMenu(MF_STRING, ID_SEE_VIRTUAL_TESTERS, QStringLiteral("See Virtual Testers"));
    // The menu is given away here, and popup belongs to it, so neither may be used afterwards.
    HandOverMenu(std::move(menu), point, true);
}

void CMonitorGroupView::ShowFilterMenu(QPoint point)
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->CreatePopupMenu())
        return;
    menu->AppendMenu(MF_STRING, ID_FILTER_BY_VALUE, QStringLiteral("Filter by value..."));
    HandOverMenu(std::move(menu), point, false);
}

void CMonitorGroupView::HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded)
{
    PostMenu(std::move(pMenu), screenPoint, bLoaded);
}

std::vector<ROWCOL> CMonitorGroupView::SelectedDataRows() const
{
    std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](ROWCOL r) { return r < kFirstDataRow; }), rows.end());
    return rows;
}

// ---- commands

void CMonitorGroupView::OnSeeVirtualTesters()
{
    // The key is made from the cell text, such as "Clerks*s_grp" for "Clerks", and needs no group
    // record.
    for (ROWCOL row : SelectedDataRows())
        OpenUserWindow(GetValueRowCol(row, ColName) + kTestersSuffix, TRUE);
}

void CMonitorGroupView::OnRunControl(UINT nID)
{
    for (ROWCOL row : SelectedDataRows()) {
        CMonitorGroupData* g = GroupOfRow(row);
        if (!g)
            continue;
        // Termination is one call on the group, which also has its own terminate flag; the other
        // commands go to each tester separately.
        if (nID == ID_TERMINATE) {
            g->TerminateTesters();
            continue;
        }
        // Copied under the testers array's lock, called outside it.
        for (CMonitorUserData* tester : TestersOf(*g))
            CMonitorUserView::SendRunControl(tester, nID);
    }
}

void CMonitorGroupView::OnFilterByValue()
{
    ROWCOL col = -1;
    if (!IsExactlyOneColSelected(&col))
        return;
    QStringList values;
    for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row) {
        const QString text = GetValueRowCol(row, col);
        if (!text.isEmpty() && !values.contains(text))
            values.append(text);
    }
    QString value;
    bool include = true;
    if (AskFilterValue(values, value, include)) {
        std::vector<ROWCOL> doomed;
        // With include set, rows that differ from the value go; without it, rows that equal it go.
        for (ROWCOL row = kFirstDataRow; row <= GetRowCount(); ++row)
            if ((GetValueRowCol(row, col) == value) != include)
                doomed.push_back(row);
        SetReadOnly(FALSE);
        ClearSelection();
        // Removed from the bottom up, since each removal shifts the rows below it: for rows 3 and
        // 5, taking 3 first would turn 5 into 4.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            RemoveRows(*it, *it);
        SetReadOnly(TRUE);
        FitFrameToGrid();
        Invalidate(TRUE);
    }
    // Filtering customises the window, also when the dialog was cancelled.
    MarkModified(TRUE);
}

BOOL CMonitorGroupView::OpenUserWindow(const QString& key, BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenUserWindow(key, bActivate);
}

BOOL CMonitorGroupView::OpenGroupWindow(const QString& key, BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenGroupWindow(key, bActivate);
}

void CMonitorGroupView::OnReset()
{
    // The fresh window brings filtered rows back. The old frame's close is posted, not called, so
    // this view is not destroyed while its own handler is still running.
    OpenGroupWindow(m_strViewKey, FALSE);
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}
