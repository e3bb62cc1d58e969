#pragma once
// The resource graph: the bottom pane of the split computers window. One
// line series per graphed resource of a computer (the frame's entry list,
// in series order), the latest 100 samples of each over a time axis
// "%H:%M:%S", the footer naming the update interval and the time span shown.
// It reloads at each resource tick; a left press on a point shows its value
// and time until release; the context menu removes a series, clears the
// graph or toggles the grid lines (handled by the computers grid above).

#include "monitor/computergraphpanes.h"
#include "monitor/monitorchartview.h"
#include "monitor/monitorsplitframe.h"

#include <QString>

#include <list>
#include <vector>

class CMonitorGroupData;
struct CMonitorResourceSamples;

class CMonitorResourceView : public CMonitorChartView, public IComputerGraphPane {
public:
    static constexpr UINT kMsgResourceTick = WM_USER + 32;
    static constexpr UINT kMsgClearGraph = WM_USER + 33;
    static constexpr UINT kMsgToggleGridLines = WM_USER + 35;
    static constexpr UINT ID_REMOVE_FROM_GRAPH = 32973;
    static constexpr UINT ID_CLEAR_GRAPH = 32974;
    static constexpr UINT ID_TOGGLE_GRID_LINES = 32975;
    static constexpr UINT ID_VIEW_RESET = 35442;
    // The graph's context menu and texts (resources/monitorgraph.cwrc).
    static constexpr UINT IDR_MONITOR_GRAPH_MENU = 2971;
    static constexpr UINT IDS_GRAPH_FOOTER = 2972;
    static constexpr UINT IDS_GRAPH_PICK = 2973;
    static constexpr int kPointsPerSeries = 100;
    static constexpr double kGridSpacing = 5.0;
    static constexpr std::uint32_t kFirstSeriesColour = 255;   // red
    // A pick must lie this close to a point (pixels).
    static constexpr int kPickDistance = 3;

    CMonitorResourceView();
    ~CMonitorResourceView() override;

    BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext) override;
    void OnInitialUpdate() override;
    // The graph's context-menu commands go to the computers grid of the
    // same frame, which handles them, even while this pane is active.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // IComputerGraphPane: adds or removes the series of grid cell (row,
    // column); answers its colour, 0xFFFFFF when removed, 0 for -1.
    quint32 ToggleSeries(int row, int column) override;
    int GraphEntryCount() const override;

    // The samples a series plots: the latest 100 of the resource (1 to 14)
    // of the record's samples, as (time, value) pairs.
    struct SeriesPoints {
        std::vector<double> x, y;
    };
    static SeriesPoints PointsOf(const CMonitorResourceSamples& samples, int resource);
    // "Update interval = 5 sec, time interval = 00:08:20 (H:M:S)."
    static QString FooterText(int rate);
    // "%H:%M:%S" of a span of seconds.
    static QString FormatSpan(qint64 seconds);
    // "42 @ 00:01:05".
    static QString PickText(double value, double seconds);
    // Where a pick text of point p of 100 is placed.
    enum class PickPlacement { Right, Centre, Left };
    static PickPlacement PickPlacementOf(int point);

    // The resource tick (WM_USER+32): every series reloads from its
    // computer; the time axis follows the first series.
    LRESULT OnResourceTick(WPARAM wParam = 0, LPARAM lParam = 0);
    // "Clear Graph" (WM_USER+33): every series goes, every split computers
    // window closes and a plain computers window comes up.
    LRESULT OnClearGraph(WPARAM wParam = 0, LPARAM lParam = 0);
    // "Toggle Grid Lines" (WM_USER+35): spacing 5.0 <-> 0.
    LRESULT OnToggleGridLines(WPARAM wParam = 0, LPARAM lParam = 0);

    // The frame's entries (the view's own list when it sits in no split
    // computers frame).
    std::list<ResourceGraphEntry>& Entries();
    double GetGridSpacing() const { return m_gridSpacing; }
    BOOL IsPickShown() const { return m_bPickShown; }
    QString GetPickText() const;
    CMonitorSplitComputerFrame* GetSplitFrame() const;

protected:
    void OnChartLButtonDown(QPoint pos) override;
    void OnChartLButtonUp(QPoint pos) override;
    void OnChartLButtonDblClk(QPoint pos) override;
    void OnChartRButtonDown(QPoint pos) override;
    void OnUpdateReset(CCmdUI* pCmdUI);
    void OnDestroy() override;

private:
    void RebuildData();
    void FillSets();
    void ApplyTimeAxis();
    void HidePick();
    int RateSeconds() const;

    int m_nPickText = -1;       // the chart text area of the pick, -1 none
    BOOL m_bPickShown = FALSE;
    double m_gridSpacing = kGridSpacing;
    std::list<ResourceGraphEntry> m_ownEntries;

    DECLARE_MESSAGE_MAP()
};
