// The resource graph: what a series plots of a computer's samples, the
// footer and pick texts, and the graph in its split computers window driven
// as a user drives it (series toggled from the grid, picks and the context
// menu with the mouse).
#include "tests/common/screenshot.h"
#include "tests/monitor/monitorwindowfixture.h"

#include "ltanalysis/chart2d.h"
#include "monitor/computergraphpanes.h"
#include "monitor/monitorchartlayout.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorresourceview.h"
#include "monitor/monitorsplitframe.h"
#include "platform/win/cmdui.h"

#include <QChartView>
#include <QMenu>
#include <QSplitter>

#include <cmath>
#include <map>

using namespace montest;

namespace {

// Samples 0 .. n-1 taken every `rate` seconds from t0; resource r's value at
// sample i is r * 1000 + i, so that a point tells where it came from.
CMonitorResourceSamples MakeSamples(int n, quint32 t0 = 100, quint32 rate = 5)
{
    CMonitorResourceSamples s;
    for (int i = 0; i < n; ++i) {
        s.sampleTimes.push_back(t0 + quint32(i) * rate);
        s.systemCpu.push_back(quint16(1000 + i));
        s.userCpu.push_back(quint16(2000 + i));
        s.queueLength.push_back(quint32(4000 + i));
        s.pagesInput.push_back(quint32(5000 + i));
        s.pagesOutput.push_back(quint32(6000 + i));
        s.memoryUsed.push_back(quint16(7000 + i));
        for (int d = 0; d < 4; ++d)
            s.diskTransfers[size_t(d)].push_back(quint32((8 + d) * 1000 + i));
        s.diskUsed.push_back(quint16(12000 + i));
        s.networkDelay.push_back(quint32(13000 + i));
        s.serviceTime.push_back(quint32(14000 + i));
    }
    return s;
}

} // namespace

TEST(ResourceGraphData, EveryResourcePlotsItsOwnSamplesTheLatestHundred)
{
    const CMonitorResourceSamples s = MakeSamples(150);
    for (int r = 1; r <= 14; ++r) {
        SCOPED_TRACE(r);
        const auto p = CMonitorResourceView::PointsOf(s, r);
        ASSERT_EQ(p.x.size(), 100u);
        ASSERT_EQ(p.y.size(), 100u);
        // The oldest 50 went: the first point is sample 50, the last 149.
        EXPECT_EQ(p.x.front(), 100 + 50 * 5);
        EXPECT_EQ(p.x.back(), 100 + 149 * 5);
        const double base = r == 3 ? 3000 : r * 1000;
        const double perSample = r == 3 ? 2 : 1;
        EXPECT_EQ(p.y.front(), base + 50 * perSample + (r == 3 ? 0 : 0)) << "value of sample 50";
        EXPECT_EQ(p.y.back(), base + 149 * perSample);
    }
}

TEST(ResourceGraphData, ShortAndUnevenSeries)
{
    CMonitorResourceSamples s = MakeSamples(30);
    // "Total" has as many points as system samples; a missing user sample
    // adds nothing.
    s.userCpu.resize(20);
    auto total = CMonitorResourceView::PointsOf(s, 3);
    ASSERT_EQ(total.y.size(), 30u);
    EXPECT_EQ(total.y[19], 1019 + 2019);
    EXPECT_EQ(total.y[25], 1025);
    // A value without a sample time is not drawn.
    s.sampleTimes.resize(10);
    EXPECT_EQ(CMonitorResourceView::PointsOf(s, 5).x.size(), 10u);
    // Numbers outside 1 to 14 and empty records plot nothing.
    EXPECT_TRUE(CMonitorResourceView::PointsOf(s, 0).x.empty());
    EXPECT_TRUE(CMonitorResourceView::PointsOf(s, 15).x.empty());
    EXPECT_TRUE(CMonitorResourceView::PointsOf(CMonitorResourceSamples{}, 1).x.empty());
    // Exactly 100 samples: all of them.
    EXPECT_EQ(CMonitorResourceView::PointsOf(MakeSamples(100), 7).y.front(), 7000);
}

TEST(ResourceGraphTexts, FooterPickTextAndPlacement)
{
    const struct {
        int rate;
        const char* want;
    } footers[] = {
        {5, "Update interval = 5 sec, time interval = 00:08:20 (H:M:S)."},
        {15, "Update interval = 15 sec, time interval = 00:25:00 (H:M:S)."},
        {10, "Update interval = 10 sec, time interval = 00:16:40 (H:M:S)."},
    };
    for (const auto& f : footers)
        EXPECT_EQ(CMonitorResourceView::FooterText(f.rate), QString::fromUtf8(f.want)) << f.rate;

    const struct {
        double value, seconds;
        const char* want;
    } picks[] = {
        {42.9, 65, "42 @ 00:01:05"}, {0, 0, "0 @ 00:00:00"}, {-3.7, 3600 * 26 + 61, "-3 @ 26:01:01"},
        {1e30, 1e30, "2147483647 @ 277777777777:46:40"}, {NAN, NAN, "0 @ 00:00:00"},
    };
    for (const auto& p : picks)
        EXPECT_EQ(CMonitorResourceView::PickText(p.value, p.seconds), QString::fromUtf8(p.want)) << p.want;

    using P = CMonitorResourceView::PickPlacement;
    const std::map<int, P> placements = {{0, P::Right},   {3, P::Right},   {9, P::Right}, {10, P::Centre},
                                         {50, P::Centre}, {90, P::Centre}, {91, P::Left}, {95, P::Left},
                                         {99, P::Left}};
    for (const auto& [point, want] : placements)
        EXPECT_EQ(CMonitorResourceView::PickPlacementOf(point), want) << point;
}

namespace {

// Stands in for the computers grid in the split window's top pane: it
// records the cell colours the application paints and handles the graph's
// context-menu commands as the grid does (remove the picked series through
// the application, post clear and grid lines to the graph).
class CGridStandIn : public CStandInView, public IComputerGridPane {
public:
    void OnInitialUpdate() override
    {
        CStandInView::OnInitialUpdate();
        if (auto* f = dynamic_cast<CMonitorSplitComputerFrame*>(GetParentFrame()))
            f->m_pComputersView = this;
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID < CMonitorResourceView::ID_REMOVE_FROM_GRAPH || nID > CMonitorResourceView::ID_TOGGLE_GRID_LINES)
            return CStandInView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (pHandlerInfo)
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        commands.push_back(nID);
        auto* f = dynamic_cast<CMonitorSplitComputerFrame*>(GetParentFrame());
        if (!f || !f->m_pResourceView)
            return TRUE;
        if (nID == CMonitorResourceView::ID_CLEAR_GRAPH)
            f->m_pResourceView->PostMessage(CMonitorResourceView::kMsgClearGraph);
        else if (nID == CMonitorResourceView::ID_TOGGLE_GRID_LINES)
            f->m_pResourceView->PostMessage(CMonitorResourceView::kMsgToggleGridLines);
        else {
            auto it = f->GetGraphEntries().begin();
            std::advance(it, std::min<size_t>(size_t(f->m_nPickedSeries), f->GetGraphEntries().size() - 1));
            const int row = it->m_nComputer + 2, col = it->m_nResource + 4;
            QMetaObject::invokeMethod(
                qApp, [row, col] { AfxGetZandorApp()->ToggleComputerGraph(row, col); }, Qt::QueuedConnection);
        }
        return TRUE;
    }
    void SetCellInteriorColour(int row, int column, quint32 colour) override { interior[{row, column}] = colour; }
    void SetCellTextColour(int row, int column, quint32 colour) override { text[{row, column}] = colour; }
    void LockUpdates(bool) override {}
    void Redraw() override {}

    std::map<std::pair<int, int>, quint32> interior, text;
    std::vector<UINT> commands;
};

class ResourceGraphWindow : public MonitorWindowTest {
protected:
    void SetUp() override
    {
        MonitorWindowTest::SetUp();
        app->SetResourceUpdateRate(5);
        app->m_pMonitorSplitComputerTemplate =
            AddTemplate<CMonitorDoc, CMonitorSplitComputerFrame, CGridStandIn>("Computers",
                                                                              CZandorApp::IDR_MONITOR_SPLIT_COMPUTERS);
        app->m_pMonitorComputerTemplate = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>(
            "Computers", CZandorApp::IDR_MONITOR_COMPUTERS);
        computer = run->AddGroup("lab-01", "Computer", 0);
        run->AddGroup("Browsers", "Suite", 3);
        second = run->AddGroup("lab-02", "Computer", 0);
        Fill(computer, 150);
    }
    void TearDown() override
    {
        app->m_pMonitorSplitComputerTemplate = nullptr;
        app->m_pMonitorComputerTemplate = nullptr;
        MonitorWindowTest::TearDown();
    }
    static void Fill(CMonitorGroupData* g, int n, quint32 t0 = 100)
    {
        g->ChangeSamples([&](CMonitorResourceSamples& s) { s = MakeSamples(n, t0); });
    }
    std::vector<CDocument*> Docs(CDocTemplate* t) const { return t->GetDocuments(); }
    CMonitorResourceView* Graph() const
    {
        const auto docs = app->m_pMonitorSplitComputerTemplate->GetDocuments();
        if (docs.empty())
            return nullptr;
        for (CView* v : docs.front()->GetViews())
            if (auto* g = dynamic_cast<CMonitorResourceView*>(v))
                return g;
        return nullptr;
    }
    CGridStandIn* Grid() const
    {
        const auto docs = app->m_pMonitorSplitComputerTemplate->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CGridStandIn*>(docs.front()->GetFirstView());
    }
    // The graph drawn with a size and its layout settled.
    CMonitorResourceView* OpenGraph(int row, int col)
    {
        EXPECT_TRUE(app->ToggleComputerGraph(row, col));
        CMonitorResourceView* g = Graph();
        if (!g)
            return nullptr;
        auto* sub = static_cast<CMDIChildWnd*>(g->GetParentFrame())->GetSubWindow();
        sub->resize(900, 600);
        EXPECT_TRUE(PumpUntil([&] { return g->GetChart()->width() > 600 && g->GetChart()->height() > 150; }));
        QApplication::processEvents();
        return g;
    }
    QWidget* Viewport(CMonitorResourceView* g) const { return g->GetChart()->View()->viewport(); }
    QPoint PointAt(CMonitorResourceView* g, int set, int point) const
    {
        const std::optional<QPointF> at = g->GetChart()->PointPosition(1, set, point);
        EXPECT_TRUE(at.has_value());
        const QPoint p = Viewport(g)->mapFrom(g->GetChart(), at.value_or(QPointF()).toPoint());
        EXPECT_TRUE(Viewport(g)->rect().contains(p)) << "point " << point << " of set " << set << " is not shown";
        return p;
    }
    static QMenu* WaitForPopup()
    {
        QMenu* menu = nullptr;
        PumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); });
        return menu;
    }
    static QStringList Texts(QMenu* menu)
    {
        QStringList t;
        for (QAction* a : menu->actions())
            t << a->text();
        return t;
    }
    static void Choose(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    CMonitorGroupData* computer = nullptr;
    CMonitorGroupData* second = nullptr;
};

} // namespace

// Add to Graph on a cell opens the split window with that series in red,
// the latest 100 samples over a time axis of 100 intervals; more series
// come in the chart's own colours and go again; the last one's removal
// brings back the plain computers window.
TEST_F(ResourceGraphWindow, SeriesComeAndGoThroughTheGraphToggle)
{
    CMonitorResourceView* g = OpenGraph(3, 6); // computer 1, "User"
    ASSERT_NE(g, nullptr);
    CChart2D* chart = g->GetChart();
    ASSERT_EQ(g->GraphEntryCount(), 1);
    const ResourceGraphEntry& first = g->Entries().front();
    EXPECT_EQ(first.m_nComputer, 1);
    EXPECT_EQ(first.m_nResource, 2);
    EXPECT_EQ(first.m_pComputer, computer);
    EXPECT_TRUE(first.m_bText);
    EXPECT_EQ(first.m_color, 255u);
    EXPECT_EQ(app->m_graphSeriesColor, 255u);
    ASSERT_EQ(chart->PlotData().size(), 1u);
    const CChart2D::PlotSet& set = chart->PlotData().front();
    ASSERT_EQ(set.Size(), 100u);
    EXPECT_EQ(set.y.front(), 2050);
    EXPECT_EQ(set.y.back(), 2149);
    EXPECT_EQ(set.color, QColor(255, 0, 0));
    EXPECT_EQ(chart->XRange().min, 350);
    EXPECT_EQ(chart->XRange().max, 350 + 5 * 100);
    EXPECT_EQ(chart->XAxisLabels().value(0), "00:05:50");
    EXPECT_EQ(chart->XAxisLabels().value(5), "00:14:10");
    EXPECT_EQ(g->GetDocument()->GetTitle(), "Computers");

    // A second series, of the second computer: the chart's colour for set 1,
    // painted on its cell.
    const quint32 colour = CChart2D().GetDataStyle(1).color.rgb() & 0xFFFFFF;
    Fill(second, 20, 300);
    EXPECT_EQ(app->ToggleComputerGraph(4, 17), 0); // computer 2, "Delay (ms)"
    ASSERT_EQ(g->GraphEntryCount(), 2);
    ASSERT_EQ(chart->PlotData().size(), 2u);
    EXPECT_EQ(chart->PlotData()[1].Size(), 20u);
    EXPECT_EQ(chart->PlotData()[1].y.front(), 13000);
    const QColor c = chart->PlotData()[1].color;
    EXPECT_EQ(quint32(c.red()) << 16 | quint32(c.green()) << 8 | quint32(c.blue()), colour);
    EXPECT_EQ(Grid()->interior[std::make_pair(4, 17)], g->Entries().back().m_color);
    EXPECT_TRUE(g->GetSplitFrame()->IsCellGraphed(4, 17));

    // The grid recolours a cell and posts the tick: the series follows.
    g->GetSplitFrame()->SetEntryColor(4, 17, 0x00FF00);
    g->PostMessage(CMonitorResourceView::kMsgResourceTick);
    EXPECT_TRUE(PumpUntil([&] { return chart->PlotData()[1].color == QColor(0, 255, 0); }));
    EXPECT_EQ(chart->PlotData()[0].color, QColor(255, 0, 0));

    // A cell of -1 changes nothing.
    EXPECT_EQ(g->ToggleSeries(-1, 6), 0u);
    EXPECT_EQ(g->ToggleSeries(3, -1), 0u);
    EXPECT_EQ(g->GraphEntryCount(), 2);

    // The first series goes: the time axis follows the one left.
    EXPECT_EQ(app->ToggleComputerGraph(3, 6), 0);
    EXPECT_EQ(Grid()->interior[std::make_pair(3, 6)], 0xFFFFFFu);
    EXPECT_EQ(Grid()->text[std::make_pair(3, 6)], 0u);
    ASSERT_EQ(chart->PlotData().size(), 1u);
    EXPECT_EQ(chart->PlotData()[0].y.front(), 13000);
    EXPECT_EQ(chart->XRange().min, 300);

    // The last one: the plain computers window takes the split one's place.
    const HWND split = g->GetParentFrame()->GetSafeHwnd();
    app->ToggleComputerGraph(4, 17);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(split); }));
    EXPECT_TRUE(Docs(app->m_pMonitorSplitComputerTemplate).empty());
    EXPECT_EQ(Docs(app->m_pMonitorComputerTemplate).size(), 1u);
}

// The resource tick reloads every series from its computer; 150 samples and
// more always show the latest 100.
TEST_F(ResourceGraphWindow, TheResourceTickReloadsTheLatestSamples)
{
    Fill(computer, 40);
    CMonitorResourceView* g = OpenGraph(3, 18); // "Service Time (ms)"
    ASSERT_NE(g, nullptr);
    CChart2D* chart = g->GetChart();
    ASSERT_EQ(chart->PlotData().front().Size(), 40u);
    const struct {
        int samples;
        size_t points;
        double firstValue;
    } ticks[] = {{41, 41, 14000}, {100, 100, 14000}, {101, 100, 14001}, {150, 100, 14050}, {400, 100, 14300}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.samples);
        Fill(computer, t.samples);
        g->PostMessage(CMonitorResourceView::kMsgResourceTick);
        ASSERT_TRUE(PumpUntil([&] { return chart->PlotData().front().Size() == t.points &&
                                           chart->PlotData().front().y.front() == t.firstValue; }));
        EXPECT_EQ(chart->PlotData().front().y.back(), 14000 + t.samples - 1);
    }
    // The rate is read at every tick.
    app->SetResourceUpdateRate(15);
    g->SendMessage(CMonitorResourceView::kMsgResourceTick);
    EXPECT_EQ(chart->XRange().max - chart->XRange().min, 1500);
    EXPECT_EQ(chart->Footer(), QStringList{"Update interval = 15 sec, time interval = 00:25:00 (H:M:S)."});
}

// A left press on a point shows its value and time beside it, inside the
// plot: to the right of an early point, to the left of a late one; the
// release takes it away, and so does a resource tick.
TEST_F(ResourceGraphWindow, APressOnAPointShowsItsValueAndTime)
{
    CMonitorResourceView* g = OpenGraph(3, 9); // "Pages Input/Sec."
    ASSERT_NE(g, nullptr);
    CChart2D* chart = g->GetChart();
    const struct {
        int point;
        CMonitorResourceView::PickPlacement side;
    } cases[] = {{3, CMonitorResourceView::PickPlacement::Right},
                 {50, CMonitorResourceView::PickPlacement::Centre},
                 {95, CMonitorResourceView::PickPlacement::Left}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        const QPoint at = PointAt(g, 0, c.point);
        QTest::mousePress(Viewport(g), Qt::LeftButton, {}, at);
        ASSERT_TRUE(g->IsPickShown());
        const double t = chart->PlotData()[0].x[size_t(c.point)];
        EXPECT_EQ(g->GetPickText(), CMonitorResourceView::PickText(5050 + c.point, t));
        const QRect box = chart->TextAreaRect(0);
        const QPoint p = chart->PointPosition(1, 0, c.point)->toPoint();
        ASSERT_FALSE(box.isEmpty());
        if (c.side == CMonitorResourceView::PickPlacement::Right)
            EXPECT_GT(box.left(), p.x());
        else if (c.side == CMonitorResourceView::PickPlacement::Left)
            EXPECT_LT(box.right(), p.x());
        else
            EXPECT_LE(std::abs(box.center().x() - p.x()), 2);
        QTest::mouseRelease(Viewport(g), Qt::LeftButton, {}, at);
        EXPECT_FALSE(g->IsPickShown());
        EXPECT_EQ(chart->TextAreaCount(), 0);
    }
    // A press away from the points shows nothing.
    const QPoint off = PointAt(g, 0, 50) + QPoint(0, 40);
    QTest::mousePress(Viewport(g), Qt::LeftButton, {}, off);
    EXPECT_FALSE(g->IsPickShown());
    QTest::mouseRelease(Viewport(g), Qt::LeftButton, {}, off);
    // Released elsewhere, the text stays until the next tick.
    QTest::mousePress(Viewport(g), Qt::LeftButton, {}, PointAt(g, 0, 20));
    QTest::mouseRelease(Viewport(g), Qt::LeftButton, {}, off);
    EXPECT_TRUE(g->IsPickShown());
    g->PostMessage(CMonitorResourceView::kMsgResourceTick);
    EXPECT_TRUE(PumpUntil([&] { return !g->IsPickShown(); }));
    EXPECT_EQ(chart->TextAreaCount(), 0);
}

// The context menu, with the mouse: on a point it offers "Remove from
// Graph" and notes the picked series; elsewhere only clearing and the grid
// lines. The commands reach the grid of the same window, which acts on the
// graph.
TEST_F(ResourceGraphWindow, TheContextMenuTogglesGridLinesRemovesAndClears)
{
    Fill(second, 150); // over the same times as the first computer
    CMonitorResourceView* g = OpenGraph(3, 5);
    ASSERT_NE(g, nullptr);
    app->ToggleComputerGraph(4, 11); // second computer, "% Used"
    ASSERT_EQ(g->GraphEntryCount(), 2);
    g->SetFocus(); // the graph pane is the one the user works in
    CMonitorSplitComputerFrame* frame = g->GetSplitFrame();

    // Off the points: two items; "Toggle Grid Lines" twice restores 5.0.
    const QPoint off = PointAt(g, 0, 10) + QPoint(0, 40);
    for (double want : {0.0, 5.0}) {
        QTest::mousePress(Viewport(g), Qt::RightButton, {}, off);
        QMenu* menu = WaitForPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Texts(menu), (QStringList{"Clear Graph", "Toggle Grid Lines"}));
        EXPECT_EQ(QPoint(frame->m_nMenuPointX, frame->m_nMenuPointY), Viewport(g)->mapToGlobal(off));
        Choose(menu, "Toggle Grid Lines");
        EXPECT_TRUE(PumpUntil([&] { return g->GetChart()->YGridSpacing() == want; })) << want;
    }

    // On a point of the second series: "Remove from Graph" removes it.
    QTest::mousePress(Viewport(g), Qt::RightButton, {}, PointAt(g, 1, 30));
    QMenu* menu = WaitForPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu), (QStringList{"Remove from Graph", "Clear Graph", "Toggle Grid Lines"}));
    EXPECT_EQ(frame->m_nPickedSeries, 1);
    EXPECT_EQ(frame->m_nPickedPoint, 30);
    Choose(menu, "Remove from Graph");
    EXPECT_TRUE(PumpUntil([&] { return g->GraphEntryCount() == 1; }));
    EXPECT_FALSE(frame->IsCellGraphed(4, 11));

    // "Clear Graph": every split window goes and the plain one comes.
    const HWND split = frame->GetSafeHwnd();
    QTest::mousePress(Viewport(g), Qt::RightButton, {}, off);
    menu = WaitForPopup();
    ASSERT_NE(menu, nullptr);
    Choose(menu, "Clear Graph");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(split); }));
    EXPECT_TRUE(Docs(app->m_pMonitorSplitComputerTemplate).empty());
    EXPECT_EQ(Docs(app->m_pMonitorComputerTemplate).size(), 1u);
    auto* grid = dynamic_cast<CGridStandIn*>(Docs(app->m_pMonitorComputerTemplate).front()->GetFirstView());
    EXPECT_EQ(grid, nullptr) << "the plain window is not a split one";
}

// Zoom and clipboard commands are off in the graph; Reset is on in its split
// window.
TEST_F(ResourceGraphWindow, CommandStates)
{
    CMonitorResourceView* g = OpenGraph(3, 5);
    ASSERT_NE(g, nullptr);
    auto state = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_bEnabled = TRUE;
        ui.DoUpdate(g, FALSE);
        return ui.m_bHandled ? int(ui.m_bEnabled) : -1;
    };
    for (UINT id : {32830u, 32831u, 32828u, 32829u, 32835u, 32836u, 32837u, 32838u, 32842u, 57634u, 57635u, 57637u,
                    32807u})
        EXPECT_EQ(state(id), 0) << id;
    EXPECT_EQ(state(CMonitorResourceView::ID_VIEW_RESET), 1);
}

// What the split window shows: the grid above, the graph below with its
// red series, its axis and its footer.
TEST_F(ResourceGraphWindow, ScreenshotShowsTheSeriesUnderTheGrid)
{
    CMonitorResourceView* g = OpenGraph(3, 5);
    ASSERT_NE(g, nullptr);
    auto* sub = static_cast<CMDIChildWnd*>(g->GetParentFrame())->GetSubWindow();
    const QImage shot = sub->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, sub, g->GetChart()));
    // The splitter between them is laid out in the running system's look.
    EXPECT_EQ(g->GetSplitFrame()->GetSplitterWnd().GetRowSplitter()->handleWidth(),
              monitorchart::SplitterBarWidth(monitorchart::SplitterLookFor(monitorchart::RunningMajorVersion())));
    // The grid is above the graph.
    EXPECT_LT(Grid()->GetWidget()->mapTo(sub, QPoint(0, 0)).y(), g->GetWidget()->mapTo(sub, QPoint(0, 0)).y());
    const QImage chartShot = g->GetChart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < chartShot.height(); ++y)
        for (int x = 0; x < chartShot.width(); ++x) {
            const QColor c = chartShot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 100) << "the red series is drawn";
    // The plot area in its shade.
    int plotShade = 0;
    for (int y = 0; y < chartShot.height(); ++y)
        for (int x = 0; x < chartShot.width(); ++x)
            plotShade += (chartShot.pixel(x, y) & 0xFFFFFF) == 0xDDDDEEu;
    EXPECT_GT(plotShade, chartShot.width() * chartShot.height() / 4);
    shot.save(dir.filePath("resource-graph.png"));
}
