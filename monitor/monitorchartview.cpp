/*
 * Keeps one chart inside a scroll view and connects it to the windows around it. CreateChartWindow
 * builds the chart and puts a filter on it that turns mouse events into calls of the view's
 * virtual handlers; ChartInitialUpdate places the parent frame and sets the scroll range from
 * m_nBarCount. Later size changes go through ChartSizeFor to both the scroll view and the chart.
 * m_pChart is a guarded pointer that may be null, so the methods that use it test it first.
 */
#include "monitor/monitorchartview.h"

#include "app/controls/guifont.h"
#include "ltanalysis/chart2d.h"
#include "monitor/monitorchartlayout.h"
#include "monitor/monitorcomputerview.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/colorref.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "platform/win/windowplacement.h"

#include <QChartView>
#include <QMouseEvent>

namespace {



} // namespace

// Hands the presses on the chart's drawing area to the view; the chart's own
// handling (its picks and signals) follows.
class CMonitorChartView::MouseFilter : public QObject {
public:
    // The filter belongs to the chart but holds a bare pointer to the view, so it must not outlive
    // the view; the view's destructor sees to that.
    MouseFilter(CMonitorChartView* view, QObject* parent) : QObject(parent), m_view(view) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        CChart2D* chart = m_view->GetChart();
        if (!w || !chart)
            return false;
        const auto type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        // The event's position is relative to the widget that received it, which may lie inside
        // the chart; the handlers expect chart coordinates.
        const QPoint pos = w->mapTo(chart, me->position().toPoint());
        if (me->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress)
                m_view->OnChartLButtonDown(pos);
            else if (type == QEvent::MouseButtonRelease)
                m_view->OnChartLButtonUp(pos);
            else
                m_view->OnChartLButtonDblClk(pos);
        } else if (me->button() == Qt::RightButton && type == QEvent::MouseButtonPress) {
            m_view->OnChartRButtonDown(pos);
        }
        // False lets the event travel on, even when a handler has acted on it; true would take the
        // press away from the chart.
        return false;
    }

private:
    CMonitorChartView* m_view;
};

BEGIN_MESSAGE_MAP(CMonitorChartView, CScrollView)
    ON_MESSAGE(CMonitorChartView::kMsgQueryNewPalette, OnQueryNewPalette)
    ON_MESSAGE(CMonitorChartView::kMsgPaletteChanged, OnPaletteChanged)
    ON_MESSAGE(CMonitorChartView::kMsgChartPaletteNotify, OnChartPaletteNotify)
    ON_UPDATE_COMMAND_UI(32830, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32831, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32828, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32829, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32835, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32836, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32837, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32838, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32842, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(57634, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(57635, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(57637, OnUpdateAlwaysDisabled)
    ON_UPDATE_COMMAND_UI(32807, OnUpdateAlwaysDisabled)
END_MESSAGE_MAP()

CMonitorChartView::CMonitorChartView() = default;

// The filter is a child of the chart. If the chart went first, the guarded pointer is already null
// and the delete does nothing.
CMonitorChartView::~CMonitorChartView()
{
    // The chart's widgets may outlive this view for the rest of the current
    // event: presses on them no longer reach it.
    delete m_pMouseFilter.data();
}

BOOL CMonitorChartView::CreateChartWindow()
{
    QWidget* content = GetScrollContent();
    if (!content)
        return FALSE;
    // Until Create succeeds the chart is owned here and deleted by hand on failure; m_pChart is
    // set only after success, so a failed call leaves it as it was.
    auto* chart = new CChart2D;
    const QRect rect(QPoint(0, 0), content->size());
    if (!chart->Create(QString(), WS_CHILD | WS_VISIBLE, rect, content, 0)) {
        delete chart;
        return FALSE;
    }
    m_pChart = chart;
    // The three shades: the window behind the chart, the chart area and the
    // plot area.
    chart->BeginUpdate();
    // The shades are not used in array order: entry 1 goes to the chart background, entry 0 to the
    // window behind it and entry 2 to the plot area.
    chart->SetBackgroundColor(ColorFromRef(kBackgroundShades[1]));
    chart->SetWindowColor(ColorFromRef(kBackgroundShades[0]));
    chart->SetPlotAreaColor(ColorFromRef(kBackgroundShades[2]));
    chart->SetFontDescription(CChart2D::HeaderText, FormatGuiFontDescription(10, 0));
    chart->EndUpdate();
    m_pMouseFilter = new MouseFilter(this, chart);
    chart->InstallMouseFilter(m_pMouseFilter.data());
    return TRUE;
}

void CMonitorChartView::ChartInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    CMonitorWindowHost& host = CMonitorWindowHost::Get();
    CFrameWnd* frame = GetParentFrame();
    const std::optional<QRect> saved = host.LoadMonitorWindowPlacement(m_strViewKey);
    WINDOWPLACEMENT placement;
    bool placed = false;
    // The current placement is read first so that only the normal rectangle is replaced and the
    // other fields keep their values. If there is no saved rectangle, no frame, or either call
    // fails, placed stays false and the window joins the unplaced ones.
    if (saved && frame && GetWindowPlacement(frame, &placement)) {
        placement.SetNormalRect(*saved);
        placed = SetWindowPlacement(frame, &placement) != FALSE;
    }
    if (!placed)
        host.AddUnplacedMonitorWindow(frame ? static_cast<CWnd*>(frame) : this);
    ::PostMessage(host.GetMainWindow(), kMsgTileCountdown, WPARAM(frame ? frame->GetSafeHwnd() : nullptr), 0);
    SetScrollSizes(MM_TEXT, QSize(m_nBarCount * monitorchart::kBarWidth, monitorchart::kMinChartHeight));
}

void CMonitorChartView::OnSize(UINT nType, int cx, int cy)
{
    if (!m_pChart) {
        CScrollView::OnSize(nType, cx, cy);
        return;
    }
    // With 10 bars and a client area of 500 x 200 the chart becomes 670 x 200. The base class is
    // given this enlarged size instead of the client size, and the chart gets the same rectangle,
    // so the two must be changed together.
    const QSize size = monitorchart::ChartSizeFor(cx, cy, m_nBarCount);
    CScrollView::OnSize(nType, size.width(), size.height());
    m_pChart->setGeometry(QRect(QPoint(0, 0), size));
    m_pChart->raise();
}

void CMonitorChartView::OnDraw()
{
    if (m_pChart)
        m_pChart->Invalidate();
}

void CMonitorChartView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The chart is refreshed before the main window hears of the change; a deactivation or a view
    // without a chart goes straight to the base class.
    if (bActivate && m_pChart) {
        OnQueryNewPalette(0, 0);
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(kMsgPaletteChanged, WPARAM(GetSafeHwnd()), 0);
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Qt draws in true colour: there is no palette to realise. The messages are
// still passed on to the chart, which has nothing to do with them.
LRESULT CMonitorChartView::OnQueryNewPalette(WPARAM, LPARAM)
{
    if (m_pChart)
        m_pChart->Invalidate();
    return 0;
}

LRESULT CMonitorChartView::OnPaletteChanged(WPARAM wParam, LPARAM)
{
    // wParam names the window that caused the change. That window is left out because
    // OnQueryNewPalette has already invalidated its chart.
    if (m_pChart && HWND(wParam) != GetSafeHwnd())
        m_pChart->Invalidate();
    return 0;
}

LRESULT CMonitorChartView::OnChartPaletteNotify(WPARAM, LPARAM)
{
    // Each link may be null: the main window may be no MDI frame, no child may be active, or the
    // child may have no active view. Nothing is sent then.
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    CView* view = child ? child->GetActiveView() : nullptr;
    if (view) {
        view->SendMessage(kMsgQueryNewPalette);
        main->SendMessage(kMsgPaletteChanged, WPARAM(view->GetSafeHwnd()), 0);
    }
    return 0;
}

void CMonitorChartView::OnUpdateAlwaysDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
