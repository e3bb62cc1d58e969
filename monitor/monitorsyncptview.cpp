/*
 * Shows the run's sync points as grid rows and lets the user release one or open the window of its
 * testers. Opening copies the records and builds a fixed number of rows; later refreshes copy them
 * again and rewrite those rows in place, record i always going to the same row. Commands go back
 * from the selected row to the sync point by the name in its cell. Reset asks the host for a sync
 * points window and closes this one.
 */
#include "monitor/monitorsyncptview.h"

#include "monitor/monitorstate.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapi.h"

#include <QWidget>

// Static, so the flag is shared by all views of this class, and constructing another view sets it
// again.
int CMonitorSyncPtView::s_bFitting = 0;

BEGIN_MESSAGE_MAP(CMonitorSyncPtView, CMonitorRecordGridView)
ON_COMMAND(CMonitorSyncPtView::ID_RELEASE, OnRelease)
ON_COMMAND(CMonitorSyncPtView::ID_SEE_VIRTUAL_TESTERS, OnSeeVirtualTesters)
END_MESSAGE_MAP()

CMonitorSyncPtView::CMonitorSyncPtView()
{
    // No column fitting until the first fit of the frame has ended.
    s_bFitting = 1;
}

CMonitorSyncPtView::~CMonitorSyncPtView() = default;

std::vector<CMonitorSyncPtStatusFields> CMonitorSyncPtView::CopyRecords() const
{
    // Without a monitor state a null list is passed on. Callers get field copies, so filling the
    // grid does not touch the live records.
    CMonitorState* state = MonitorState();
    return CMonitorRecordGridView::CopyRecords(state ? &state->GetSyncPoints() : nullptr);
}

void CMonitorSyncPtView::FillRow(ROWCOL row, const CMonitorSyncPtStatusFields& f, qint32 runClock)
{
    // The row's texts come from one copy of the record, so state, time and counts belong together.
    SetValueRowCol(row, ColName, CMonitorSyncPtData::NameOf(f));
    SetValueRowCol(row, ColState, CMonitorSyncPtData::StateText(f.state));
    SetValueRowCol(row, ColTime, CMonitorSyncPtData::TimeText(f, runClock));
    SetValueRowCol(row, ColTimeout, CMonitorSyncPtData::TimeoutText(f.timeout));
    SetValueRowCol(row, ColArrived, QString::number(f.arrived));
    SetValueRowCol(row, ColToSync, QString::number(f.toSync));
    SetValueRowCol(row, ColLate, QString::number(f.late));
    SetValueRowCol(row, ColMinDelay, CMonitorSyncPtData::DelayText(f.minDelay));
    SetValueRowCol(row, ColMaxDelay, CMonitorSyncPtData::DelayText(f.maxDelay));
}

void CMonitorSyncPtView::OnInitialUpdate()
{
    const std::vector<CMonitorSyncPtStatusFields> records = CopyRecords();
    const ROWCOL n = ROWCOL(records.size());
    CMonitorState* state = MonitorState();
    // The clock is read once for the whole fill, so the rows count from the same second.
    const qint32 clock = state ? state->GetRunClock() : 0;

    BeginMonitorGridBuild(n, ColLast);
    // The titles are indexed by column number, so these four columns must keep the numbers 0 to 3
    // in this order. Each title covers both header rows.
    static const char* const kSingle[] = {"Name", "State", "Time", "Timeout"};
    for (int c = ColName; c <= ColTimeout; ++c) {
        SetValueRowCol(0, c, QString::fromLatin1(kSingle[c]));
        SetCoveredCellsRowCol(0, c, 1, c);
    }
    // A group title spans its columns in row 0, with the single titles beneath it in row 1.
    SetValueRowCol(0, ColArrived, QStringLiteral("Virtual Testers"));
    SetCoveredCellsRowCol(0, ColArrived, 0, ColLate);
    SetValueRowCol(1, ColArrived, QStringLiteral("Arrived"));
    SetValueRowCol(1, ColToSync, QStringLiteral("to Sync"));
    SetValueRowCol(1, ColLate, QStringLiteral("Late"));
    SetValueRowCol(0, ColMinDelay, QStringLiteral("Delay (ms)"));
    SetCoveredCellsRowCol(0, ColMinDelay, 0, ColMaxDelay);
    SetValueRowCol(1, ColMinDelay, QStringLiteral("Min"));
    SetValueRowCol(1, ColMaxDelay, QStringLiteral("Max"));
    SetColWidth(ColName, ColName, 120);
    for (ROWCOL i = 0; i < n; ++i)
        FillRow(kFirstDataRow + i, records[size_t(i)], clock);
    // With two header rows, n records end at row n + 1: three records fill rows 2 to 4. With none,
    // the range would end before it starts, so the style is left out.
    if (n >= 1)
        SetDataCellStyle(CGXRange(kFirstDataRow, ColState, n + 1, ColLast), Qt::AlignHCenter);
    EndUpdate();

    FinishOpening(QString::fromLatin1(kViewKey));
}

void CMonitorSyncPtView::RefreshRows()
{
    const std::vector<CMonitorSyncPtStatusFields> records = CopyRecords();
    CMonitorState* state = MonitorState();
    const qint32 clock = state ? state->GetRunClock() : 0;
    // The grid is kept read-only between refreshes, so it is opened for writing here and closed
    // again after the fill. The update bracket lies inside that.
    SetReadOnly(FALSE);
    BeginUpdate();
    // The rows fixed at opening; records added since have none.
    for (size_t i = 0; i < records.size() && ROWCOL(kFirstDataRow + i) <= GetRowCount(); ++i)
        FillRow(kFirstDataRow + ROWCOL(i), records[i], clock);
    EndUpdate();
    SetReadOnly(TRUE);
    Invalidate(FALSE);
}

BOOL CMonitorSyncPtView::OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint point)
{
    // Header clicks and clicks below the last row are taken as handled without a menu.
    if (nRow < kFirstDataRow || nRow > GetRowCount())
        return TRUE;
    // A right click on the name of an unselected row makes it the sole selection. Elsewhere the
    // selection stays, so the menu belongs to the selected row, which need not be the one clicked.
    if (nCol == ColName && !IsRowSelected(nRow)) {
        ClearSelection();
        SelectRows(nRow, nRow);
    }
    const std::vector<ROWCOL> rows = SelectedDataRows();
    // The menu works on a single sync point, so several selected rows, or none, bring up nothing.
    if (rows.size() == 1)
        ShowRowMenu(rows.front(), GetWidget() ? GetWidget()->mapToGlobal(point) : point);
    return TRUE;
}

void CMonitorSyncPtView::ShowRowMenu(ROWCOL nRow, QPoint screenPoint)
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->CreatePopupMenu())
        return;
    menu->AppendMenu(MF_STRING, ID_RELEASE, QStringLiteral("Release"));
    const QString name = GetValueRowCol(nRow, ColName);
    bool found = false, waiting = false;
    if (CMonitorState* state = MonitorState()) {
        auto& list = state->GetSyncPoints();
        // The list stays locked while its elements are read. The lock ends with this block, before
        // the menu is handed over.
        auto lock = list.Lock();
        // The name in the cell is the key back to the record; the first match ends the search.
        for (CMonitorSyncPtData* s : list.Items())
            if (s && s->GetName() == name) {
                found = true;
                waiting = !s->GetWaitingTesters().empty();
                break;
            }
    }
    if (found)
        menu->AppendMenu(MF_STRING | (waiting ? MF_ENABLED : MF_GRAYED), ID_SEE_VIRTUAL_TESTERS,
                         QStringLiteral("See Virtual Testers"));
    HandOverMenu(std::move(menu), screenPoint);
}

void CMonitorSyncPtView::HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint)
{
    PostMenu(std::move(pMenu), screenPoint, false);
}

BOOL CMonitorSyncPtView::OnCellDoubleClick(ROWCOL nRow, ROWCOL, UINT, QPoint)
{
    // The host finds a testers window by a key made of the sync point's name and a fixed suffix;
    // OnSeeVirtualTesters builds the same key.
    OpenUserWindow(GetValueRowCol(nRow, ColName) + QLatin1String(kTestersSuffix), TRUE);
    return TRUE;
}

void CMonitorSyncPtView::OnRelease()
{
    // The one selected row's sync point: its waiting testers go on now.
    const std::vector<ROWCOL> rows = SelectedDataRows();
    CMonitorState* state = MonitorState();
    // The order of the tests matters: the question is asked only when exactly one row is selected
    // and a monitor state exists.
    if (rows.size() != 1 || !state || !ConfirmRelease())
        return;
    // Rows are redrawn at once only when the release reports success.
    if (state->ReleaseSyncPoint(GetValueRowCol(rows.front(), ColName)))
        RefreshRows();
}

bool CMonitorSyncPtView::ConfirmRelease()
{
    return AfxMessageBox(QStringLiteral("Confirm release?"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMonitorSyncPtView::OnSeeVirtualTesters()
{
    for (ROWCOL row : SelectedDataRows())
        OpenUserWindow(GetValueRowCol(row, ColName) + QLatin1String(kTestersSuffix), TRUE);
}

BOOL CMonitorSyncPtView::OpenUserWindow(const QString& key, BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenUserWindow(key, bActivate);
}

BOOL CMonitorSyncPtView::OpenSyncPointsWindow(BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenSyncPointsWindow(bActivate);
}

void CMonitorSyncPtView::OnReset()
{
    // Rows are fixed when a view opens, so sync points added since then get a row only in a newly
    // built view. The host is asked for that window before this one closes.
    OpenSyncPointsWindow(FALSE);
    // The close is posted so that this handler can return before its frame and view go away.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}
