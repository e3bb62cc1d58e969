/*
 * Sizes a monitor grid and its frame to each other and answers the commands shared by the grid
 * windows. A build obtains the parameters first, then fills the grid and stores the row height, on
 * which the frame fitting, column fitting and saved placement all rely. Zooming resizes the frame
 * around the grid, whereas a user's resize spreads the columns within the frame. The fitting flag
 * keeps the first from setting off the second. Derived grids supply that flag and override the
 * hooks for refresh, reset and fitting.
 */
#include "monitor/monitorgridview.h"

#include "app/controls/guifont.h"
#include "monitor/monitordialogs.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/menu.h"
#include "platform/win/winapi.h"
#include "platform/win/windowplacement.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

BEGIN_MESSAGE_MAP(CMonitorGridView, CGXGridView)
    ON_MESSAGE(CMonitorGridView::kMsgRefresh, OnRefreshMessage)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_25, OnZoom25)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_50, OnZoom50)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_75, OnZoom75)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_100, OnZoom100)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_125, OnZoom125)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_150, OnZoom150)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_175, OnZoom175)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_200, OnZoom200)
    ON_COMMAND(CMonitorGridView::ID_ZOOM_CUSTOM, OnZoomCustom)
    ON_COMMAND(CMonitorGridView::ID_VIEW_RESET, OnViewReset)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_25, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_50, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_75, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_100, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_125, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_150, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_175, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_200, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_ZOOM_CUSTOM, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_VIEW_RESET, OnUpdateReset)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_EDIT_COPY, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_EDIT_CUT, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_EDIT_PASTE, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(CMonitorGridView::ID_EDIT_DELETE, OnUpdateAlwaysDisabled)
END_MESSAGE_MAP()

CMonitorGridView::CMonitorGridView() = default;
CMonitorGridView::~CMonitorGridView() = default;

// The custom zoom command also yields 0, since its percentage is known only after the dialog.
int CMonitorGridView::ZoomOfCommand(UINT nID)
{
    switch (nID) {
    case ID_ZOOM_25: return 25;
    case ID_ZOOM_50: return 50;
    case ID_ZOOM_75: return 75;
    case ID_ZOOM_100: return 100;
    case ID_ZOOM_125: return 125;
    case ID_ZOOM_150: return 150;
    case ID_ZOOM_175: return 175;
    case ID_ZOOM_200: return 200;
    default: return 0;
    }
}

void CMonitorGridView::ZoomTo(int percent)
{
    // The zoom must be set before the fit, which reads it back through GetZoomedHeight.
    SetZoom(percent);
    FitFrameToGrid();
    // At 100 the first fit can leave a scroll bar that the second removes.
    if (GetZoom() == 100)
        FitFrameToGrid();
    MarkModified(TRUE);
}

void CMonitorGridView::OnZoomCustom()
{
    // A cancelled dialog answers 0, which the range check drops together with unusable values, so
    // the document is not marked modified.
    const int zoom = AskCustomZoom();
    if (zoom >= 10 && zoom <= 1000)
        ZoomTo(zoom);
}

int CMonitorGridView::AskCustomZoom()
{
    CMonitorZoomDlg dlg(this);
    return dlg.DoModal() == IDOK ? dlg.GetZoom() : 0;
}

BOOL CMonitorGridView::AskFilterValue(const QStringList& values, QString& value, bool& include)
{
    CMonitorFilterDlg dlg(this);
    dlg.SetValues(values);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The caller's variables are written only after OK, so cancelling leaves them untouched.
    value = dlg.GetValue();
    include = dlg.IsInclude() != FALSE;
    return TRUE;
}

int CMonitorGridView::VScrollWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int CMonitorGridView::HScrollHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int CMonitorGridView::EdgeWidth()
{
    return 2;
}

int CMonitorGridView::CaptionHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

int CMonitorGridView::GetZoomedHeight() const
{
    // The product is formed in 64 bits to avoid overflow and then truncated: a height of 333 at
    // zoom 150 gives 499.
    return int(qint64(GetZoom()) * m_nFullHeight / 100);
}

CFrameWnd* CMonitorGridView::ParentFrame() const
{
    return GetParentFrame();
}

BOOL CMonitorGridView::IsDocModified() const
{
    return GetDocument() && GetDocument()->IsModified();
}

void CMonitorGridView::MarkModified(BOOL bModified)
{
    // In the monitor documents this flag brings up no save prompt, because their SaveModified
    // simply answers TRUE. Here it serves to enable Reset.
    if (GetDocument())
        GetDocument()->SetModifiedFlag(bModified);
}

CGXGridParam* CMonitorGridView::ObtainGridParam()
{
    // A document that is no holder gives null here, and the view then owns its parameters itself.
    auto* holder = dynamic_cast<CMonitorGridParamHolder*>(GetDocument());
    if (holder)
        if (CGXGridParam* shared = holder->GetSharedGridParam())
            return shared;
    std::unique_ptr<CGXGridParam> param = CGXGridParam::CreateFromLayout(kGridLayout);
    if (!param)
        param = CGXGridParam::CreateDefault();
    // With CMonitorDoc this makes the set the shared one, so the next view finds it above.
    // CMonitorUserDoc never reports a shared set, so each call adds another.
    if (holder)
        return holder->KeepGridParam(std::move(param));
    m_pOwnParam = std::move(param);
    return m_pOwnParam.get();
}

void CMonitorGridView::BeginMonitorGridBuild(ROWCOL dataRows, ROWCOL lastCol)
{
    InitMonitorGrid();
    // The lock is lifted before the counts change. The caller has to fill the cells, call
    // EndUpdate and set the grid read-only again if it wants the lock back.
    SetReadOnly(FALSE);
    BeginUpdate();
    // Row 0 is not part of the count: five data rows give a count of 6 and occupy rows 2 to 6,
    // below header row 1.
    SetRowCount(dataRows + 1);
    SetColCount(lastCol);
    SetFrozenRows(1, 1);
}

void CMonitorGridView::InitMonitorGrid()
{
    SetParam(ObtainGridParam());
    InitGrid();
    QFont font;
    GetDefaultGuiLogFont(font);
    SetStandardFont(font);
}

void CMonitorGridView::SetDataCellStyle(const CGXRange& range, Qt::Alignment horz)
{
    SetStyleRange(range,
                  CGXCellStyle().SetFontSize(kDataFontSize).SetInterior(Qt::white).SetHorizontalAlignment(horz));
}

void CMonitorGridView::StoreFullHeight(int clientHeight)
{
    // The sum stops once it passes clientHeight, so for a long grid this is a height just beyond
    // the client area, not the true total.
    m_nFullHeight = CalcSumOfRowHeights(0, GetRowCount(), clientHeight);
}

void CMonitorGridView::FitFrameToGrid()
{
    CFrameWnd* frame = ParentFrame();
    // A maximized or minimized frame keeps its size. Each early return also clears the flag, so
    // column fitting is not left blocked.
    if (!frame || frame->IsZoomed() || frame->IsIconic()) {
        FittingFlag() = 0;
        return;
    }
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    if (FitNeedsMdiChild() && !child) {
        FittingFlag() = 0;
        return;
    }
    UpdateLayout();
    QSize client;
    if (child) {
        child->MDIRestore();
        if (child->GetMDIFrame() && child->GetMDIFrame()->GetMdiArea())
            client = child->GetMDIFrame()->GetMdiArea()->viewport()->size();
    }
    // A default QSize is invalid, so this fallback to the parent widget runs when no MDI area
    // supplied a size.
    if (!client.isValid() && frame->GetWidget() && frame->GetWidget()->parentWidget())
        client = frame->GetWidget()->parentWidget()->size();
    if (!client.isValid() || client.isEmpty()) {
        FittingFlag() = 0;
        return;
    }
    const int cw = client.width();
    const int ch = client.height();
    int w = CalcSumOfColWidths(0, GetColCount(), cw);
    // The vertical bar is decided first because its width can push the grid past the client width
    // and so call for a horizontal bar. Take a client of 800 x 600, a grid of 500 x 700, bars of
    // 16 and a caption of 24: the width becomes 500 + 16 + 14 = 530, no horizontal bar is added,
    // and the height 700 + 14 + 24 = 738 is capped at 600.
    int z = GetZoomedHeight();
    if (z >= ch)
        w += VScrollWidth();
    w += 7 * EdgeWidth();
    if (w >= cw)
        z += HScrollHeight();
    z += 7 * EdgeWidth() + CaptionHeight();
    // The resize can call OnSize at once; the raised flag makes it skip the column fitting, which
    // would alter the widths just measured.
    FittingFlag() = 1;
    if (QWidget* widget = frame->GetWidget())
        widget->resize(std::min(w, cw), std::min(z, ch));
    FittingFlag() = 0;
}

void CMonitorGridView::OnSize(UINT nType, int cx, int cy)
{
    CGXGridView::OnSize(nType, cx, cy);
    // Type 0 is a plain resize; minimizing and maximizing arrive with other values and leave the
    // columns alone.
    if (FittingFlag() || !FitsColumnsOnSize() || nType != 0)
        return;
    CFrameWnd* frame = ParentFrame();
    if (!frame || !frame->IsChildFrame() || frame->IsZoomed() || frame->IsIconic())
        return;
    FitColumns(cx, cy);
}

void CMonitorGridView::FitColumns(int clientWidth, int clientHeight)
{
    FitColumnsAmong(clientWidth, clientHeight, 1, GetColCount());
}

void CMonitorGridView::FitColumnsAmong(int clientWidth, int clientHeight, ROWCOL first, ROWCOL last)
{
    // The total covers all columns, even those outside first to last, since they take up room
    // without sharing in the change.
    int g = CalcSumOfColWidths(0, GetColCount(), clientWidth);
    if (GetZoomedHeight() >= clientHeight)
        g += VScrollWidth();
    g += 7 * EdgeWidth();
    std::vector<ROWCOL> visible;
    for (ROWCOL c = first; c <= std::min(last, GetColCount()); ++c)
        if (!IsColHidden(c))
            visible.push_back(c);
    // Leaving when no column is visible also guards the divisions below against a zero divisor.
    if (visible.empty() || g == clientWidth)
        return;
    const int n = int(visible.size());
    if (g < clientWidth) {
        // Integer division drops the remainder: 62 spare pixels over three columns add 20 to each
        // and leave 2 unused.
        const int share = (clientWidth - g) / n;
        for (ROWCOL c : visible)
            SetColWidth(c, c, GetColWidth(c) + share);
    } else {
        // The floor of 70 can leave the total wider than the client area, and the grid then has to
        // scroll.
        const int share = (g - clientWidth) / n;
        for (ROWCOL c : visible)
            SetColWidth(c, c, std::max(70, GetColWidth(c) - share));
    }
    Invalidate(TRUE);
}

BOOL CMonitorGridView::ApplySavedPlacement(const QString& viewKey, CWnd* pWindow, const QRect& reference)
{
    CMonitorWindowHost& host = CMonitorWindowHost::Get();
    const std::optional<QRect> saved = host.LoadMonitorWindowPlacement(viewKey);
    WINDOWPLACEMENT placement;
    if (saved && pWindow && GetWindowPlacement(pWindow, &placement)) {
        // StoreFullHeight must have run before this, or the rows count as zero height. The height
        // is the unscaled one, not the zoomed one.
        int needed = m_nFullHeight;
        if (CalcSumOfColWidths(0, GetColCount(), reference.width()) >= reference.width())
            needed += HScrollHeight();
        needed += 7 * EdgeWidth() + CaptionHeight();
        if (reference.height() > 0)
            needed = std::min(needed, reference.height());
        QRect rect = *saved;
        // The saved height is only ever reduced: with 338 needed, a saved 500 becomes 338 and a
        // saved 250 stays. QRect's setHeight leaves the top edge where it was.
        rect.setHeight(std::min(rect.height(), needed));
        placement.SetNormalRect(rect);
        if (SetWindowPlacement(pWindow, &placement))
            return TRUE;
    }
    // No saved placement, or it could not be applied.
    host.AddUnplacedMonitorWindow(pWindow);
    return FALSE;
}

void CMonitorGridView::PostTileCountdown()
{
    // The frame tells the main window which counted window is ready.
    CFrameWnd* frame = ParentFrame();
    ::PostMessage(CMonitorWindowHost::Get().GetMainWindow(), kMsgTileCountdown,
                  WPARAM(frame ? frame->GetSafeHwnd() : nullptr), 0);
}

void CMonitorGridView::PostMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded)
{
    CMonitorWindowHost::PostMenu(std::move(pMenu), screenPoint, bLoaded);
}

LRESULT CMonitorGridView::OnRefreshMessage(WPARAM, LPARAM)
{
    // RefreshRows is virtual and empty in this class, so a grid that does not override it ignores
    // the message.
    RefreshRows();
    return 0;
}

void CMonitorGridView::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CMonitorGridView::OnUpdateAlwaysDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CMonitorGridView::OnUpdateReset(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDocModified());
}
