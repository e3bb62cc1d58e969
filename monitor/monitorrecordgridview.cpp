/*
 * Gives record grids their shared handling of row selection, column fitting and the final steps of
 * opening. FinishOpening runs once the cells are filled; from then on clicks change the selection,
 * and SelectedDataRows hands it to derived grids. Both the clicks and that list take their lower
 * bound from FirstDataRow, so a grid with another header height overrides just that.
 */
#include "monitor/monitorrecordgridview.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"

#include <QMdiArea>

#include <algorithm>

CMonitorState* CMonitorRecordGridView::MonitorState() const
{
    return CMonitorWindowHost::Get().GetMonitorState();
}

QRect CMonitorRecordGridView::MdiClientRect() const
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    // Without an MDI main frame this is a null rectangle, whose height is 0.
    return area ? area->viewport()->rect() : QRect();
}

BOOL CMonitorRecordGridView::OnStartSelection(ROWCOL, ROWCOL, UINT, QPoint)
{
    // Rows are selected by clicks only.
    return FALSE;
}

BOOL CMonitorRecordGridView::OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint)
{
    // Clicks on header rows, below the last row or outside column 0 leave the selection as it is,
    // yet still count as handled.
    if (nRow >= FirstDataRow() && nRow <= GetRowCount() && nCol == 0) {
        if (IsRowSelected(nRow)) {
            SelectRows(nRow, nRow, FALSE);
        } else {
            ClearSelection();
            SelectRows(nRow, nRow);
        }
    }
    return TRUE;
}

void CMonitorRecordGridView::OnEndTracking(GXTracking kind, ROWCOL index)
{
    MarkModified(TRUE);
    CMonitorGridView::OnEndTracking(kind, index);
}

void CMonitorRecordGridView::FitColumns(int clientWidth, int clientHeight)
{
    FitColumnsAmong(clientWidth, clientHeight, 0, 1);
}

void CMonitorRecordGridView::FinishOpening(const QString& viewKey)
{
    StoreFullHeight(MdiClientRect().height());
    FitFrameToGrid();
    Invalidate(TRUE);
    UpdateWindow();
    SetReadOnly(TRUE);
    if (auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame()))
        frame->SetViewKey(viewKey);
    if (CDocument* doc = GetDocument())
        doc->SetTitle(viewKey);
    ApplySavedPlacement(viewKey, this, MdiClientRect());
    // Cleared after fitting and placement, so that sizes set while opening do not count as the
    // user's customising, which OnEndTracking marks.
    MarkModified(FALSE);
    PostTileCountdown();
}

std::vector<ROWCOL> CMonitorRecordGridView::SelectedDataRows() const
{
    // A selection can include header rows: with data from row 2, rows 0, 1, 2 and 5 come out as 2
    // and 5.
    std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    const ROWCOL first = FirstDataRow();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [first](ROWCOL r) { return r < first; }), rows.end());
    return rows;
}
