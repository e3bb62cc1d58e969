// The resource graph in the full client: during a run of the demo load test
// with resource monitoring on, a resource put on the graph opens the split
// computers window with the resource's series in red; the series takes this
// machine's samples as they come, within two resource intervals; the
// graph's context menu (real mouse events) reaches the grid above, which
// toggles the grid lines and removes the series.
#include "monitorrunfixture.h"

#include "ltanalysis/chart2d.h"
#include "monitor/monitorcomputerview.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorresourceview.h"
#include "monitor/monitorsplitframe.h"

#include <QChartView>
#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>

namespace {

using MonitorResourceGraphTest = monrun::MonitorRunTest;

CMonitorGroupData* ThisComputer(CZandorApp& app)
{
    CMonitorState::Groups* groups = app.GetMonitorGroups(QStringLiteral("All Users"));
    auto lock = groups->Lock();
    for (CMonitorGroupData* g : groups->Items())
        if (g->GetRecordType() == QLatin1String("Computer"))
            return g;
    return nullptr;
}

TEST_F(MonitorResourceGraphTest, AResourcePutOnTheGraphFollowsTheRun)
{
    m_app->SetMonitorUpdateRate(2);
    m_app->SetResourceUpdateRate(5);
    const int resourceMs = int(m_app->GetResourceUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewComputers |
                              CMonitorState::ViewResourceMonitoring);
    CDocTemplate* computersTemplate = m_app->m_pMonitorComputerTemplate;
    CDocTemplate* splitTemplate = m_app->m_pMonitorSplitComputerTemplate;
    ASSERT_NE(computersTemplate, nullptr);
    ASSERT_NE(splitTemplate, nullptr);

    StartDemoRun(QStringLiteral("Resource graph run"));
    ASSERT_TRUE(PumpUntil([&] { return !Documents(computersTemplate).empty(); }, 90000));
    auto* grid = FirstView<CMonitorComputerView>(computersTemplate);
    ASSERT_NE(grid, nullptr);
    CMonitorGroupData* computer = ThisComputer(*m_app);
    ASSERT_NE(computer, nullptr);
    const size_t samplesBefore = computer->GetSamples().sampleTimes.size();

    // This computer's CPU total goes on the graph as the grid's "Add to
    // Graph" puts it there (the grid offers the command on a cell with a
    // reading; the demo's run is shorter than one resource interval, so its
    // only reading comes as the sampler stops).
    const ROWCOL row = CMonitorComputerView::kFirstDataRow;
    const ROWCOL col = CMonitorComputerView::ColFirstResource + 2;
    ASSERT_TRUE(m_app->ToggleComputerGraph(int(row), int(col)));
    ASSERT_FALSE(Documents(splitTemplate).empty());

    // The split window: the grid above, the graph below with one red series
    // of this computer's "Total".
    CDocument* doc = Documents(splitTemplate).front();
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* top = dynamic_cast<CMonitorComputerView*>(doc->GetViews()[0]);
    auto* graph = dynamic_cast<CMonitorResourceView*>(doc->GetViews()[1]);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GraphEntryCount(), 1);
    const ResourceGraphEntry& entry = graph->Entries().front();
    EXPECT_EQ(entry.m_pComputer, computer);
    EXPECT_EQ(entry.m_nResource, 3);
    EXPECT_EQ(entry.m_color, 255u);
    CChart2D* chart = graph->GetChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->PlotData().size(), 1u);
    EXPECT_EQ(chart->PlotData()[0].color, QColor(255, 0, 0));
    EXPECT_EQ(chart->Footer(), QStringList{"Update interval = 5 sec, time interval = 00:08:20 (H:M:S)."});

    // A new sample of this machine shows as a point within two resource
    // intervals (the demo's run may be shorter than one interval: its
    // sample is then the one the sampler takes as it stops).
    ASSERT_TRUE(PumpUntil([&] { return computer->GetSamples().sampleTimes.size() > samplesBefore; }, 60000))
        << "no resource sample came";
    const size_t samplesNow = std::min<size_t>(computer->GetSamples().sampleTimes.size(), 100);
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(PumpUntil([&] { return graph->GetChart() && chart->PlotData()[0].Size() >= samplesNow; },
                          2 * resourceMs + 2000))
        << "the graph has " << chart->PlotData()[0].Size() << " points of " << samplesNow;
    const CMonitorResourceSamples samples = computer->GetSamples();
    ASSERT_FALSE(chart->PlotData()[0].x.empty());
    EXPECT_EQ(chart->PlotData()[0].x.back(), samples.sampleTimes[chart->PlotData()[0].Size() - 1 +
                                                                 (samples.sampleTimes.size() > 100
                                                                      ? samples.sampleTimes.size() - 100
                                                                      : 0)]);

    // What the window shows, brought to the top: the grid and the graph
    // with its series.
    auto* splitFrame = static_cast<CMDIChildWnd*>(graph->GetParentFrame());
    m_frame->MDIActivate(splitFrame);
    splitFrame->GetSubWindow()->setGeometry(QRect(QPoint(0, 0), m_frame->GetMdiArea()->viewport()->size()));
    ASSERT_TRUE(PumpUntil([&] { return chart->height() > 150 && chart->isVisible(); }));
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), top->GetTable()->viewport()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), chart));
    shot.save(m_dir.filePath(QStringLiteral("monitor-resource-graph.png")));

    // The graph's context menu on the point, with the mouse: the grid of
    // the window handles its commands.
    QWidget* viewport = chart->View()->viewport();
    const int last = int(chart->PlotData()[0].Size()) - 1;
    // Where the point is drawn now (the axes move with the grid lines).
    auto pointOnScreen = [&] {
        const std::optional<QPointF> at = chart->PointPosition(1, 0, last);
        EXPECT_TRUE(at.has_value());
        return viewport->mapFrom(chart, at.value_or(QPointF()).toPoint() + QPoint(last == 0 ? 1 : 0, 0));
    };
    QPoint onPoint = pointOnScreen();
    // The menu's commands go to the active window's views: the split window
    // is the one on top (a window of the run may have come up meanwhile).
    auto bringUp = [&] {
        m_frame->MDIActivate(splitFrame);
        return PumpUntil([&] { return ActiveChild() == splitFrame; });
    };
    ASSERT_TRUE(bringUp());
    auto gridLines = AnswerPopup(QStringLiteral("Toggle Grid Lines"));
    QTest::mousePress(viewport, Qt::RightButton, {}, onPoint);
    ASSERT_TRUE(PumpUntil([&] { return gridLines->seen; }));
    EXPECT_EQ(gridLines->items, (QStringList{"Remove from Graph", "Clear Graph", "Toggle Grid Lines"}));
    EXPECT_TRUE(PumpUntil([&] { return chart->YGridSpacing() == 0.0; }));

    // "Remove from Graph" takes the only series: the plain computers window
    // comes back in the split one's place.
    QPointer<QWidget> splitWindow = graph->GetParentFrame()->GetWidget();
    ASSERT_TRUE(bringUp());
    QApplication::processEvents();
    onPoint = pointOnScreen();
    auto remove = AnswerPopup(QStringLiteral("Remove from Graph"));
    QTest::mousePress(viewport, Qt::RightButton, {}, onPoint);
    ASSERT_TRUE(PumpUntil([&] { return remove->seen; }));
    EXPECT_EQ(remove->items, (QStringList{"Remove from Graph", "Clear Graph", "Toggle Grid Lines"}));
    EXPECT_TRUE(remove->enabled[QStringLiteral("Remove from Graph")]);
    EXPECT_TRUE(PumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !splitWindow && Documents(splitTemplate).empty() && !Documents(computersTemplate).empty();
        },
        30000));

    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
}

} // namespace
