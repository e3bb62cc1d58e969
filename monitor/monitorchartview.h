#pragma once
// The base of the monitor's chart views (the resource graph, the state
// histogram): a scroll view holding one chart window. It gives both views
// what they have alike: the chart's creation in the view with the shared
// background shades and header font, the chart sizing rule on a size change
// (monitor/monitorchartlayout.h), drawing by invalidating the chart, the
// palette messages passed to the chart, the initial update (saved placement,
// tile countdown, scroll sizes), the always disabled zoom and clipboard
// commands, and the mouse presses on the chart handed to the view's
// handlers.

#include "ltanalysis/chart2d.h"
#include "platform/win/scrollview.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>

class CCmdUI;
class CFrameWnd;

class CMonitorChartView : public CScrollView {
public:
    static constexpr UINT kMsgTileCountdown = WM_USER + 17;  // to the main window
    static constexpr UINT kMsgTrackMenu = WM_USER + 29;      // to the main window
    static constexpr UINT kMsgChartPaletteNotify = 0xFBA;
    static constexpr UINT kMsgQueryNewPalette = 0x030F;
    static constexpr UINT kMsgPaletteChanged = 0x0311;
    // The chart's three background shades (0x00BBGGRR).
    static constexpr std::uint32_t kBackgroundShades[3] = {0xCCBBAA, 0xDDCCBB, 0xEEDDDD};

    CMonitorChartView();
    ~CMonitorChartView() override;

    // The chart window (null until created) and its chart handle.
    CChart2D* GetChart() const { return m_pChart.data(); }
    int GetBarCount() const { return m_nBarCount; }
    const QString& GetViewKey() const { return m_strViewKey; }

    // Invalidates the chart window (no erase).
    void OnDraw() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    // Creates the chart window in the view (empty name, WS_CHILD |
    // WS_VISIBLE, the view's rectangle, child id 0) with the shared settings:
    // the background shades and the header font (10 points, not bold).
    BOOL CreateChartWindow();
    // The initial update both views share: the saved placement for the view
    // key applied to the parent frame (else the window joins the unplaced
    // ones), the tile countdown posted, scroll sizes (bars x 67, 115).
    void ChartInitialUpdate();
    // The chart sizing rule.
    void OnSize(UINT nType, int cx, int cy) override;

    // Mouse presses on the chart, in the chart window's coordinates; the
    // chart's own handling follows each.
    virtual void OnChartLButtonDown(QPoint) {}
    virtual void OnChartLButtonUp(QPoint) {}
    virtual void OnChartLButtonDblClk(QPoint) {}
    virtual void OnChartRButtonDown(QPoint) {}

    LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    // The main window's active child's active view gets the palette.
    LRESULT OnChartPaletteNotify(WPARAM wParam, LPARAM lParam);
    void OnUpdateAlwaysDisabled(CCmdUI* pCmdUI);

    QPointer<CChart2D> m_pChart;
    QString m_strViewKey;
    int m_nBarCount = 0;

private:
    class MouseFilter;
    QPointer<QObject> m_pMouseFilter; // a MouseFilter, on the chart

    DECLARE_MESSAGE_MAP()
};
