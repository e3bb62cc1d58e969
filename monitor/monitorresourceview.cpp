/*
 * Plots resource samples of the monitored computers as line series over time. The list of graph
 * entries decides what is drawn: entry i fills plot set i of the chart, so list and sets must keep
 * the same order. The list belongs to the split frame when the view sits in one, otherwise to the
 * view itself. RebuildData makes the sets anew after the list has changed, and FillSets refreshes
 * their points on a resource tick. Mouse presses show a value label at a point or post the graph's
 * menu.
 */
#include "monitor/monitorresourceview.h"

#include "app/zandorapp.h"
#include "ltanalysis/chart2d.h"
#include "monitor/monitorcomputerview.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/colorref.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"

#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

// The series share their colours with the grid's cells.

constexpr UINT kFirstGraphCommand = 32970;
constexpr UINT kLastGraphCommand = 32975;
constexpr const char* kTimeFormat = "%H:%M:%S";

CMonitorState* MonitorState() { return CMonitorWindowHost::Get().GetMonitorState(); }

} // namespace

BEGIN_MESSAGE_MAP(CMonitorResourceView, CMonitorChartView)
    ON_MESSAGE(CMonitorResourceView::kMsgResourceTick, OnResourceTick)
    ON_MESSAGE(CMonitorResourceView::kMsgClearGraph, OnClearGraph)
    ON_MESSAGE(CMonitorResourceView::kMsgToggleGridLines, OnToggleGridLines)
    ON_UPDATE_COMMAND_UI(CMonitorResourceView::ID_VIEW_RESET, OnUpdateReset)
END_MESSAGE_MAP()

CMonitorResourceView::CMonitorResourceView() = default;
CMonitorResourceView::~CMonitorResourceView() = default;

// --- Formatting and the samples plotted ---

QString CMonitorResourceView::FormatSpan(qint64 seconds)
{
    // The same format as the time axis, so spans in the footer and the label read like the axis.
    return CChart2D::FormatTimeSpan(QString::fromLatin1(kTimeFormat), seconds);
}

QString CMonitorResourceView::FooterText(int rate)
{
    // The span is what the whole axis covers: at a rate of 5 seconds, 5 * 100 = 500 seconds.
    return AfxFormatString(IDS_GRAPH_FOOTER, {rate, FormatSpan(qint64(rate) * kPointsPerSeries)});
}

QString CMonitorResourceView::PickText(double value, double seconds)
{
    // Values lose their fraction towards zero, so 12.9 shows as 12, while seconds are rounded
    // down. Infinite or undefined numbers become 0, and both are clamped before the conversion,
    // because converting a double outside the integer's range is undefined.
    const double v = std::isfinite(value) ? std::trunc(value) : 0.0;
    const int shown = int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
    const double t = std::isfinite(seconds) ? std::floor(seconds) : 0.0;
    return AfxFormatString(IDS_GRAPH_PICK, {shown, FormatSpan(qint64(std::clamp(t, -1e15, 1e15)))});
}

CMonitorResourceView::PickPlacement CMonitorResourceView::PickPlacementOf(int point)
{
    // Points near either end get their label on the side away from that edge: 9 goes right and 91
    // left, while 10 and 90 themselves are still centred.
    if (point < 10)
        return PickPlacement::Right;
    if (point > 90)
        return PickPlacement::Left;
    return PickPlacement::Centre;
}

CMonitorResourceView::SeriesPoints CMonitorResourceView::PointsOf(const CMonitorResourceSamples& s, int resource)
{
    SeriesPoints out;
    // Copies the tail of one series, pairing the value at an index with the sample time at that
    // index. The shorter of the two lists sets the length, so x and y come out equally long. With
    // 250 samples, first is 150 and points 150 to 249 are taken.
    auto take = [&](auto valueAt, size_t count) {
        const size_t n = std::min(count, s.sampleTimes.size());
        // The latest samples: a long run shows its last 100.
        const size_t first = n > size_t(kPointsPerSeries) ? n - size_t(kPointsPerSeries) : 0;
        out.x.reserve(n - first);
        out.y.reserve(n - first);
        for (size_t i = first; i < n; ++i) {
            out.x.push_back(double(s.sampleTimes[i]));
            out.y.push_back(valueAt(i));
        }
    };
    auto series = [&](const auto& values) { take([&](size_t i) { return double(values[i]); }, values.size()); };
    switch (resource) {
    case 1: series(s.systemCpu); break;
    case 2: series(s.userCpu); break;
    case 3:
        // As many points as system samples; a missing user sample counts 0.
        take([&](size_t i) { return double(s.systemCpu[i]) + (i < s.userCpu.size() ? double(s.userCpu[i]) : 0.0); },
             s.systemCpu.size());
        break;
    case 4: series(s.queueLength); break;
    case 5: series(s.pagesInput); break;
    case 6: series(s.pagesOutput); break;
    case 7: series(s.memoryUsed); break;
    case 8:
    case 9:
    case 10:
    // Resources 8 to 11 are the four entries of diskTransfers: resource 9 reads entry 1.
    case 11: series(s.diskTransfers[size_t(resource - 8)]); break;
    case 12: series(s.diskUsed); break;
    case 13: series(s.networkDelay); break;
    case 14: series(s.serviceTime); break;
    // An unknown resource gives no points, and FillSets then empties its set.
    default: break;
    }
    return out;
}

// --- The frame's entries ---

CMonitorSplitComputerFrame* CMonitorResourceView::GetSplitFrame() const
{
    return dynamic_cast<CMonitorSplitComputerFrame*>(GetParentFrame());
}

std::list<ResourceGraphEntry>& CMonitorResourceView::Entries()
{
    // The frame is looked up on each call, so the view follows the list of whichever frame holds
    // it at that moment.
    CMonitorSplitComputerFrame* frame = GetSplitFrame();
    return frame ? frame->GetGraphEntries() : m_ownEntries;
}

int CMonitorResourceView::GraphEntryCount() const
{
    // Entries hands out a list that can be changed and so is not const; here just its size is
    // read.
    return int(const_cast<CMonitorResourceView*>(this)->Entries().size());
}

int CMonitorResourceView::RateSeconds() const
{
    CMonitorState* state = MonitorState();
    // Keeps the interval between 5 and 15 seconds: 0 gives 5 and 60 gives 15. Without a state it
    // is 5.
    return int(std::clamp<quint32>(state ? state->GetResourceUpdateRate() : 5u, 5u, 15u));
}

// --- Creation ---

BOOL CMonitorResourceView::Create(CWnd* pParent, UINT nID, CCreateContext* pContext)
{
    if (!CMonitorChartView::Create(pParent, nID, pContext))
        return FALSE;
    CMonitorState* state = MonitorState();
    if (state)
        m_strViewKey = state->GetMonitorViewKey();
    // The series of the cell the window was opened for; a window opened for
    // no cell (-1) starts empty, as a toggle of such a cell changes nothing.
    const QPoint cell = CMonitorWindowHost::Get().GetGraphCell();
    // The point carries grid indices, not pixels: x is the row and y the column.
    const int row = cell.x();
    const int column = cell.y();
    if (row != -1 && column != -1)
        Entries().push_back(ResourceGraphEntry::ForCell(row, column, state));
    if (!CreateChartWindow())
        return FALSE;
    CChart2D* chart = GetChart();
    // The settings and the first data go in as one batch, closed by EndUpdate below.
    chart->BeginUpdate();
    chart->SetChartType(CChart2D::Line);
    chart->SetLegendVisible(false);
    chart->SetXTimeFormat(QString::fromLatin1(kTimeFormat));
    chart->SetYGridSpacing(kGridSpacing);
    chart->SetFooter({FooterText(RateSeconds())});
    // The new series is red.
    if (!Entries().empty()) {
        // The last entry is the one for the cell just opened, if there was one. Its colour must be
        // set before RebuildData, which copies it into the plot set.
        Entries().back().m_color = kFirstSeriesColour;
        if (state)
            state->m_graphSeriesColor = kFirstSeriesColour;
    }
    RebuildData();
    ApplyTimeAxis();
    chart->EndUpdate();
    return TRUE;
}

void CMonitorResourceView::OnInitialUpdate()
{
    ChartInitialUpdate();
    m_bPickShown = FALSE;
    // Lets the frame reach this view; OnDestroy takes the pointer back.
    if (CMonitorSplitComputerFrame* frame = GetSplitFrame())
        frame->m_pResourceView = this;
}

void CMonitorResourceView::OnDestroy()
{
    // The pointer is cleared only while it still names this view, so another view registered in
    // the meantime keeps its place.
    if (CMonitorSplitComputerFrame* frame = GetSplitFrame(); frame && frame->m_pResourceView == this)
        frame->m_pResourceView = nullptr;
    CMonitorChartView::OnDestroy();
}

BOOL CMonitorResourceView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands in the graph range, 32970 to 32975, go to the computers grid of the same frame
    // first. The test against this prevents endless recursion, and what the grid does not handle
    // takes the normal route.
    if (nID >= kFirstGraphCommand && nID <= kLastGraphCommand) {
        CMonitorSplitComputerFrame* frame = GetSplitFrame();
        CView* grid = frame ? frame->m_pComputersView : nullptr;
        if (grid && grid != this && grid->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CMonitorChartView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMonitorResourceView::OnUpdateReset(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSplitFrame() != nullptr); }

// --- The data ---

// One set per entry, filled from the entries' computers.
void CMonitorResourceView::RebuildData()
{
    CChart2D* chart = GetChart();
    if (!chart)
        return;
    // Starting from empty sets matters after an entry has been removed: the later entries move
    // down by one, and one without a computer would otherwise keep the points of the series
    // formerly at its index.
    std::vector<CChart2D::PlotSet> sets(Entries().size());
    for (CChart2D::PlotSet& set : sets) {
        set.form = CChart2D::PlotSet::Line;
        set.pointSize = 3;
    }
    chart->SetPlotData(std::move(sets));
    FillSets();
}

// The samples of every entry into its set, in the entry's colour; an entry
// without a computer keeps what its set holds.
void CMonitorResourceView::FillSets()
{
    CChart2D* chart = GetChart();
    if (!chart)
        return;
    // Works on a copy of the present sets, since entries without a computer keep their points. The
    // resize matches the sets to the list, so the index below stays in range.
    std::vector<CChart2D::PlotSet> sets = chart->PlotData();
    sets.resize(Entries().size());
    size_t i = 0;
    for (const ResourceGraphEntry& e : Entries()) {
        CChart2D::PlotSet& set = sets[i++];
        set.form = CChart2D::PlotSet::Line;
        if (e.m_pComputer) {
            // A copy taken under the record's lock: the run goes on adding.
            SeriesPoints points = PointsOf(e.m_pComputer->GetSamples(), e.m_nResource);
            set.x = std::move(points.x);
            set.y = std::move(points.y);
        }
        // Set on each pass, so a colour changed in the entry reaches the chart with the next fill.
        set.color = ColorFromRef(e.m_color);
    }
    chart->SetPlotData(std::move(sets));
}

// The time axis starts at the first point of the first series and spans
// 100 resource intervals.
void CMonitorResourceView::ApplyTimeAxis()
{
    CChart2D* chart = GetChart();
    if (!chart)
        return;
    const int rate = RateSeconds();
    const auto& sets = chart->PlotData();
    // Must run after FillSets, as it reads the first set's points. With a first sample at 60 and a
    // rate of 5 the axis runs from 60 to 560; without points no range is set. The other series do
    // not affect it.
    if (!sets.empty() && !sets.front().x.empty()) {
        const double base = sets.front().x.front();
        chart->SetXRange(CChart2D::Range{base, base + double(rate) * kPointsPerSeries});
    } else {
        chart->SetXRange(std::nullopt);
    }
    chart->SetFooter({FooterText(rate)});
}

void CMonitorResourceView::HidePick()
{
    if (!m_bPickShown)
        return;
    // This removes every text area of the chart, not just the one numbered m_nPickText.
    if (CChart2D* chart = GetChart())
        chart->ClearTextAreas();
    m_nPickText = -1;
    m_bPickShown = FALSE;
}

QString CMonitorResourceView::GetPickText() const
{
    CChart2D* chart = GetChart();
    return chart && m_bPickShown ? chart->TextAreaText(m_nPickText) : QString();
}

// --- Messages ---

LRESULT CMonitorResourceView::OnResourceTick(WPARAM, LPARAM)
{
    CChart2D* chart = GetChart();
    if (!chart)
        return 0;
    chart->BeginUpdate();
    FillSets();
    ApplyTimeAxis();
    chart->EndUpdate();
    // The label is tied to a point's index, and the fill may have put another sample there: once a
    // series is longer than 100 samples, each new one shifts the rest down by one.
    HidePick();
    chart->Invalidate();
    return 0;
}

quint32 CMonitorResourceView::ToggleSeries(int row, int column)
{
    // A row or column of -1 means no cell; nothing changes and the answer is 0.
    if (row == -1 || column == -1)
        return 0;
    std::list<ResourceGraphEntry>& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const ResourceGraphEntry& e) {
        // Grid cells are offset from the entry's numbers by 2 rows and 4 columns: computer 0 with
        // resource 1 is the cell at row 2, column 5. ForCell below is given the same cell when the
        // series is new.
        return e.m_nComputer + 2 == row && e.m_nResource + 4 == column;
    });
    const bool removed = it != entries.end();
    if (removed)
        entries.erase(it);
    else
        entries.push_back(ResourceGraphEntry::ForCell(row, column, MonitorState()));
    // Without a chart the list has still been changed; only drawing and the choice of a colour are
    // left out.
    CChart2D* chart = GetChart();
    if (!chart)
        return removed ? kSeriesRemoved : 0;
    if (!removed) {
        // The chart's own colour for a set at that index.
        const std::uint32_t colour = ColorRefFromColor(chart->GetDataStyle(int(entries.size()) - 1).color);
        entries.back().m_color = colour;
        // The state gets the colour too, as it does for the first series in Create.
        if (CMonitorState* state = MonitorState())
            state->m_graphSeriesColor = colour;
        chart->BeginUpdate();
        RebuildData();
        chart->EndUpdate();
        return colour;
    }
    chart->BeginUpdate();
    RebuildData();
    chart->EndUpdate();
    // The removed series may have been the first one, which fixes the time axis, and a shown label
    // may belong to a set that has moved. The tick sets the axis again and hides the label.
    OnResourceTick();
    return kSeriesRemoved;
}

LRESULT CMonitorResourceView::OnClearGraph(WPARAM, LPARAM)
{
    // The list is emptied at once, while closing and reopening wait for the event loop.
    Entries().clear();
    // The split windows close once this message has been handled: this view
    // is one of them.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // The function captures nothing and looks up the application when it runs, because
            // this view may be destroyed by the closing it performs.
            CZandorApp* app = AfxGetZandorApp();
            if (!app)
                return;
            if (CDocTemplate* t = app->m_pMonitorSplitComputerTemplate) {
                // The modified flags are cleared first, so that the documents close as unchanged.
                for (CDocument* doc : t->GetDocuments())
                    doc->SetModifiedFlag(FALSE);
                t->CloseAllDocuments(FALSE);
            }
            // Runs after the split windows have been closed, and also when there is no split
            // template.
            app->OpenComputerWindow(TRUE);
        },
        Qt::QueuedConnection);
    return 0;
}

LRESULT CMonitorResourceView::OnToggleGridLines(WPARAM, LPARAM)
{
    CChart2D* chart = GetChart();
    if (!chart)
        return 0;
    // The chart's own spacing decides, not m_gridSpacing, because Create sets the spacing on the
    // chart alone. Zero stands for no lines.
    m_gridSpacing = chart->YGridSpacing() == 0.0 ? kGridSpacing : 0.0;
    chart->SetYGridSpacing(m_gridSpacing);
    chart->Invalidate();
    return 0;
}

// --- Mouse ---

namespace {

// The set and point within kPickDistance pixels of pos inside the plot area
// ({-1, -1} when none).
std::pair<int, int> PointNear(const CChart2D* chart, QPoint pos, int limit)
{
    if (!chart)
        return {-1, -1};
    // The chart names a candidate point, and its distance from the mouse is then measured here.
    // The limit itself is excluded: with a limit of 5, a point 3 pixels across and 4 down is
    // exactly 5 away and does not count.
    const CChart2D::PickResult pick = chart->PickPlot(pos, 1);
    if (pick.set < 0 || pick.point < 0)
        return {-1, -1};
    const std::optional<QPointF> at = chart->PointPosition(1, pick.set, pick.point);
    if (!at || std::hypot(at->x() - pos.x(), at->y() - pos.y()) >= limit)
        return {-1, -1};
    return {pick.set, pick.point};
}

} // namespace

void CMonitorResourceView::OnChartLButtonDown(QPoint pos)
{
    CChart2D* chart = GetChart();
    const auto [set, point] = PointNear(chart, pos, kPickDistance);
    // A null chart also ends here, since PointNear answers -1 for it. While a label is shown,
    // further presses are ignored until HidePick has run.
    if (set < 0 || m_bPickShown)
        return;
    const CChart2D::PlotSet& s = chart->PlotData()[size_t(set)];
    const QString text = PickText(s.y[size_t(point)], s.x[size_t(point)]);
    CChart2D::TextAlign align = CChart2D::TextAlign::Centre;
    switch (PickPlacementOf(point)) {
    case PickPlacement::Right: align = CChart2D::TextAlign::Right; break;
    case PickPlacement::Left: align = CChart2D::TextAlign::Left; break;
    case PickPlacement::Centre: break;
    }
    m_nPickText = chart->AddTextArea(1, set, point, text, chart->font(), align, 10);
    // A negative number from AddTextArea means there is no label, so the next press may try again.
    m_bPickShown = m_nPickText >= 0 ? TRUE : FALSE;
    chart->Invalidate();
}

void CMonitorResourceView::OnChartLButtonUp(QPoint pos)
{
    if (!m_bPickShown)
        return;
    const auto [set, point] = PointNear(GetChart(), pos, kPickDistance);
    // The label goes when the button is released near a point of any series, not necessarily the
    // labelled one. Released elsewhere, it stays until a later release near a point or the next
    // tick.
    if (set < 0)
        return;
    HidePick();
    GetChart()->Invalidate();
}

void CMonitorResourceView::OnChartLButtonDblClk(QPoint pos)
{
    // The chart is asked for a pick; nothing is done with it.
    if (CChart2D* chart = GetChart())
        (void)chart->PickPlot(pos, 1);
}

void CMonitorResourceView::OnChartRButtonDown(QPoint pos)
{
    CChart2D* chart = GetChart();
    if (!chart)
        return;
    // Screen coordinates serve both the frame's stored menu position and the posted menu.
    const QPoint screen = chart->mapToGlobal(pos);
    CMonitorSplitComputerFrame* frame = GetSplitFrame();
    const auto [set, point] = PointNear(chart, pos, kPickDistance);
    if (frame) {
        frame->m_nMenuPointX = screen.x();
        frame->m_nMenuPointY = screen.y();
        // Without a point near the mouse the frame keeps the series and point of an earlier pick;
        // the menu then lacks the remove command.
        if (set >= 0) {
            frame->m_nPickedSeries = set;
            frame->m_nPickedPoint = point;
        }
    }
    CMenu loaded;
    if (!loaded.LoadMenu(IDR_MONITOR_GRAPH_MENU))
        return;
    CMenu* items = loaded.GetSubMenu(0);
    // The menu is rebuilt item by item so that one can be left out, and as an object of its own
    // because the loaded menu ends with this function.
    auto popup = std::make_unique<CMenu>();
    if (!items || !popup->CreatePopupMenu())
        return;
    for (int i = 0; i < items->GetMenuItemCount(); ++i) {
        const UINT id = items->GetMenuItemID(i);
        if (id == ID_REMOVE_FROM_GRAPH && set < 0)
            continue;
        popup->AppendMenu(MF_STRING, id, items->GetMenuString(UINT(i), MF_BYPOSITION));
    }
    // Ownership of the popup passes to the host, so it must not be used here afterwards.
    CMonitorWindowHost::PostMenu(std::move(popup), screen, false);
}
