/*
 * Fills a grid with one row per transactor, from copies of the records. OnInitialUpdate fixes the
 * number of rows, writes the headers and calls RefreshRows for the first contents; later refreshes
 * write over the same rows. FillRow leaves the formatting of each cell to the static functions of
 * CMonitorTransactorData.
 */
#include "monitor/monitortransactorview.h"

#include "monitor/monitorstate.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/framewnd.h"
#include "platform/win/winapi.h"

// One flag for the whole class: constructing another view sets it for those already open, too.
int CMonitorTransactorView::s_bFitting = 0;

CMonitorTransactorView::CMonitorTransactorView()
{
    // No column fitting until the first fit of the frame has ended.
    s_bFitting = 1;
}

CMonitorTransactorView::~CMonitorTransactorView() = default;

std::vector<CMonitorTransactorStatusFields> CMonitorTransactorView::CopyRecords() const
{
    CMonitorState* state = MonitorState();
    return CMonitorRecordGridView::CopyRecords(state ? &state->GetTransactors() : nullptr);
}

void CMonitorTransactorView::FillRow(ROWCOL row, const CMonitorTransactorStatusFields& f, qint32 runClock)
{
    using Data = CMonitorTransactorData;
    SetValueRowCol(row, ColName, Data::NameOf(f));
    SetValueRowCol(row, ColType, Data::CoordinationText(f.coordination));
    SetValueRowCol(row, ColState, Data::StateText(f.state));
    SetValueRowCol(row, ColTesters, QString::number(f.testers));
    SetValueRowCol(row, ColTargetRate, Data::TargetRateText(f));
    if (Data::ShowsNotApplicable(f.state)) {
        // Relies on the timed columns being adjacent in the Column enum, from ColStartTime to
        // ColLate.
        for (int c = ColStartTime; c <= ColLate; ++c)
            SetValueRowCol(row, c, QStringLiteral("N/A"));
    } else if (Data::ShowsTimes(f.state)) {
        SetValueRowCol(row, ColStartTime, Data::FormatTime(f.startTime));
        SetValueRowCol(row, ColActiveTime, Data::FormatTime(Data::GetActiveTime(f, runClock)));
        SetValueRowCol(row, ColTransactions, QString::number(f.transactions));
        SetValueRowCol(row, ColActualRate, Data::ActualRateText(f, runClock));
        SetValueRowCol(row, ColLate, Data::LateText(f));
    }
    // Any other state leaves the timed columns as they were.
}

void CMonitorTransactorView::OnInitialUpdate()
{
    // This copy only supplies the row count. RefreshRows takes a fresh one, which may differ in
    // length, so it checks each row against the grid.
    const ROWCOL n = ROWCOL(CopyRecords().size());
    BeginMonitorGridBuild(n, ColLast);
    static const char* const kHeaders[] = {"Name",        "Type",        "State",        "Virtual Testers",
                                           "Target Rate", "Start Time",  "Active Time",  "Transactions",
                                           "Actual Rate", "% Late"};
    // The headers are indexed by column, so their order must follow the Column enum. Each header
    // cell covers rows 0 and 1, which is why the last of n data rows is n + 1.
    for (int c = ColName; c <= ColLast; ++c) {
        SetValueRowCol(0, c, QString::fromLatin1(kHeaders[c]));
        SetCoveredCellsRowCol(0, c, 1, c);
    }
    SetColWidth(ColName, ColName, 120);
    EndUpdate();
    RefreshRows();
    SetReadOnly(FALSE);
    if (n >= 1)
        SetDataCellStyle(CGXRange(kFirstDataRow, ColType, n + 1, ColLast), Qt::AlignHCenter);
    FinishOpening(QString::fromLatin1(kViewKey));
}

void CMonitorTransactorView::RefreshRows()
{
    const std::vector<CMonitorTransactorStatusFields> records = CopyRecords();
    CMonitorState* state = MonitorState();
    // Read once, so that all rows of a refresh count their active time to the same moment.
    const qint32 clock = state ? state->GetRunClock() : 0;
    // Kept so that the writes below leave the grid as read-only or writable as they found it.
    const BOOL readOnly = IsReadOnly();
    SetReadOnly(FALSE);
    BeginUpdate();
    // The rows fixed at opening; records added since have none.
    for (size_t i = 0; i < records.size() && ROWCOL(kFirstDataRow + i) <= GetRowCount(); ++i)
        FillRow(kFirstDataRow + ROWCOL(i), records[i], clock);
    EndUpdate();
    SetReadOnly(readOnly);
    Invalidate(FALSE);
}

BOOL CMonitorTransactorView::OpenTransactorView(BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenTransactorView(bActivate);
}

void CMonitorTransactorView::OnReset()
{
    // The request to open comes before the close. WM_CLOSE is posted, not sent, so the frame
    // handles it only after this function has returned and no longer uses the view.
    OpenTransactorView(FALSE);
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}
