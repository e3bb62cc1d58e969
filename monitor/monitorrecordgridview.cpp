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
    return area ? area->viewport()->rect() : QRect();
}

BOOL CMonitorRecordGridView::OnStartSelection(ROWCOL, ROWCOL, UINT, QPoint)
{
    // Rows are selected by clicks only.
    return FALSE;
}

BOOL CMonitorRecordGridView::OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint)
{
    if (nRow >= kFirstDataRow && nRow <= GetRowCount() && nCol == 0) {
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
    int g = CalcSumOfColWidths(0, GetColCount(), clientWidth);
    if (GetZoomedHeight() >= clientHeight)
        g += VScrollWidth();
    g += 7 * EdgeWidth();
    std::vector<ROWCOL> taking;
    for (ROWCOL c = 0; c <= std::min<ROWCOL>(1, GetColCount()); ++c)
        if (!IsColHidden(c))
            taking.push_back(c);
    if (taking.empty() || g == clientWidth)
        return;
    const int n = int(taking.size());
    const int share = (clientWidth > g ? clientWidth - g : g - clientWidth) / n;
    for (ROWCOL c : taking)
        SetColWidth(c, c, clientWidth > g ? GetColWidth(c) + share : std::max(70, GetColWidth(c) - share));
    Invalidate(TRUE);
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
    MarkModified(FALSE);
    PostTileCountdown();
}

std::vector<ROWCOL> CMonitorRecordGridView::SelectedDataRows() const
{
    std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](ROWCOL r) { return r < kFirstDataRow; }), rows.end());
    return rows;
}
