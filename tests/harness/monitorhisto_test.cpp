// The state histograms in the full client: opened from the Monitor menu, and
// during a run of the demo load test by the view mask, following the
// testers' states; a double-click on a bar opens the grouping's window.
#include "monitorrunfixture.h"

#include "monitor/monitorhistogramview.h"
#include "monitor/monitorsplitframe.h"
#include "monitor/monitorstatemember.h"

#include <QChartView>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <numeric>

namespace {

using MonitorHistoTest = monrun::MonitorRunTest;

std::vector<int> Values(const CMonitorHistogramView& view)
{
    std::vector<int> v;
    for (int i = 0; i < view.GetBarCount(); ++i)
        v.push_back(std::max(view.GetBarValue(i), 0));
    return v;
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

CMonitorHistogramView* HistogramOf(CDocTemplate* t, const QString& title)
{
    for (CDocument* doc : t->GetDocuments())
        if (doc->GetTitle() == title)
            return dynamic_cast<CMonitorHistogramView*>(doc->GetFirstView());
    return nullptr;
}

// Histogram > Custom and > Standard open a window each; choosing Standard
// again brings the open one to the top.
TEST_F(MonitorHistoTest, TheMonitorMenuOpensTheHistogramOfAClassOnce)
{
    CDocTemplate* histograms = m_app->m_pMonitorHistogramTemplate;
    ASSERT_NE(histograms, nullptr);
    ASSERT_NE(m_app->m_pMonitorGroupingHistogramTemplate, nullptr);
    m_frame->SetMonitoring(TRUE);
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Histogram"), QStringLiteral("&Custom")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(histograms).size() == 1; }));
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Histogram"), QStringLiteral("&Standard")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(histograms).size() == 2; }));
    CMonitorHistogramView* custom = HistogramOf(histograms, QStringLiteral("State Histogram - Custom"));
    CMonitorHistogramView* standard = HistogramOf(histograms, QStringLiteral("State Histogram - Standard"));
    ASSERT_NE(custom, nullptr);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->GetBarCount(), 8);
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == standard->GetParentFrame(); }));
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Histogram"), QStringLiteral("&Custom")});
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == custom->GetParentFrame(); }));
    EXPECT_EQ(Documents(histograms).size(), 2u);
    m_frame->SetMonitoring(FALSE);
}

// The demo's load test with the Standard and Custom histograms in the view
// mask: both open, count every tester, and show a change of the testers'
// states within two refresh intervals; a double-click on a bar gives way to
// the grouping's split window; at the end every tester is in "Exit".
TEST_F(MonitorHistoTest, ADemoLoadTestRunShowsItsTestersStatesInTheHistograms)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewStandardHistogram | CMonitorState::ViewCustomHistogram);
    CDocTemplate* histograms = m_app->m_pMonitorHistogramTemplate;
    CDocTemplate* groupings = m_app->m_pMonitorGroupingHistogramTemplate;
    ASSERT_NE(histograms, nullptr);
    ASSERT_NE(groupings, nullptr);

    StartDemoRun(QStringLiteral("Histogram run"));
    ASSERT_TRUE(PumpUntil([&] { return Documents(histograms).size() == 2; }, 90000));
    CMonitorHistogramView* standard = HistogramOf(histograms, QStringLiteral("State Histogram - Standard"));
    CMonitorHistogramView* custom = HistogramOf(histograms, QStringLiteral("State Histogram - Custom"));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(custom, nullptr);
    const std::vector<CMonitorUserData*> records = CMonitorState::Snapshot(m_app->m_allTesters);
    ASSERT_EQ(records.size(), 5u);

    // Every tester is counted in one bar of each histogram.
    EXPECT_TRUE(PumpUntil([&] { return Sum(Values(*standard)) == 5 && Sum(Values(*custom)) == 5; },
                          2 * intervalMs + 5000));

    // The counts the testers' states give now, grouping by grouping.
    auto expected = [&] {
        std::vector<int> counts;
        auto& list = m_app->GetStateGroupList(QStringLiteral("Standard"));
        auto lock = list.Lock();
        for (CMonitorStateGroupData* g : list.Items()) {
            int n = 0;
            for (CMonitorUserData* t : records)
                for (CMonitorStateMember* m : g->GetMemberStates())
                    n += m->GetStateCode() == t->GetStateCode();
            counts.push_back(n);
        }
        return counts;
    };
    // A change of the testers' states shows within two refreshes.
    const std::vector<int> before = Values(*standard);
    ASSERT_TRUE(PumpUntil([&] { return expected() != before || !m_frame->IsMonitoring(); }, 60000));
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(PumpUntil([&] { return Values(*standard) != before; }, 2 * intervalMs + 2000))
        << "a change of the testers' states did not show within two refreshes";
    EXPECT_LE(shown.elapsed(), 2 * intervalMs + 2000);
    EXPECT_EQ(Sum(Values(*standard)), 5);

    // What the windows show.
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), standard->GetChart()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), custom->GetChart()));
    shot.save(m_dir.filePath(QStringLiteral("histograms.png")));

    // A double-click on the "Quiet" bar: the split window of Standard over
    // "Quiet" comes, the Standard window goes.
    int quiet = -1;
    for (int bar = 0; bar < standard->GetBarCount(); ++bar)
        if (standard->GetBarLabel(bar) == QLatin1String("Quiet"))
            quiet = bar;
    ASSERT_GE(quiet, 0);
    const QRectF rect = *standard->GetBarRect(quiet);
    const QPoint at = rect.height() >= 2 ? rect.center().toPoint() : QPoint(int(rect.center().x()), int(rect.bottom()) - 1);
    QWidget* surface = standard->GetChart()->View()->viewport();
    QPointer<QWidget> standardWindow = standard->GetParentFrame()->GetWidget();
    QTest::mouseDClick(surface, Qt::LeftButton, {}, surface->mapFrom(standard->GetChart(), at));
    ASSERT_TRUE(PumpUntil([&] { return Documents(groupings).size() == 1 && !standardWindow; }));
    CDocument* split = Documents(groupings).front();
    EXPECT_EQ(split->GetTitle(), QStringLiteral("State Histogram - Standard:Quiet"));
    ASSERT_EQ(split->GetViews().size(), 2u);
    auto* top = dynamic_cast<CMonitorHistogramView*>(split->GetViews()[0]);
    auto* bottom = dynamic_cast<CMonitorHistogramView*>(split->GetViews()[1]);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_FALSE(top->IsGroupingHistogram());
    EXPECT_TRUE(bottom->IsGroupingHistogram());
    EXPECT_EQ(bottom->GetBarCount(), 8);
    EXPECT_TRUE(dynamic_cast<CMonitorSplitFrame*>(bottom->GetParentFrame()));
    // The grouping's bars add up to its bar in the class histogram above.
    EXPECT_TRUE(PumpUntil([&] { return Sum(Values(*bottom)) == top->GetBarValue(quiet); }, 2 * intervalMs + 5000));
    const QImage splitShot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(splitShot, Main(), top->GetChart()));
    EXPECT_TRUE(ShotShowsChild(splitShot, Main(), bottom->GetChart()));
    splitShot.save(m_dir.filePath(QStringLiteral("grouping-histogram.png")));

    // The run's end: every tester in "Exit", in the class and the grouping
    // histograms alike.
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    EXPECT_TRUE(PumpUntil([&] { return top->GetBarValue(top->GetBarCount() - 1) == 5; }, 2 * intervalMs + 5000));
    EXPECT_EQ(Sum(Values(*top)), 5);
    EXPECT_TRUE(PumpUntil([&] { return Sum(Values(*custom)) == 5 && Values(*custom) == Values(*top); }, 5000));
}

} // namespace
