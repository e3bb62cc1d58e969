// The monitor bar in the full client: during a run of the demo load test
// with the bar's view-mask bit the bar shows, its counts, time and group
// progress follow the run within two refresh intervals, a click on a
// button opens that button's window, and once the run is over it shows the
// run's last figures.
#include "monitorrunfixture.h"

#include "app/monitorgeneralbar.h"

#include <QTest>
#include <QToolBar>

namespace {

using MonitorBarRunTest = monrun::MonitorRunTest;

TEST_F(MonitorBarRunTest, ADemoLoadTestRunShowsTheBarFollowingTheRun)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewSuiteGroups |
                              CMonitorState::ViewMonitorBar);
    CDocTemplate* testersTemplate = m_app->m_pMonitorUserTemplate;
    ASSERT_NE(testersTemplate, nullptr);
    CMonitorGeneralBar& bar = m_frame->m_wndMonitorBar;
    QWidget* barWidget = bar.GetWidget();
    ASSERT_NE(barWidget, nullptr);
    EXPECT_FALSE(barWidget->isVisible());

    StartDemoRun(QStringLiteral("Monitored bar run"));
    ASSERT_TRUE(PumpUntil([&] { return barWidget->isVisible(); }, 90000)) << "the bar shows for the run";
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetWindowsToTile() == 0; }, 30000));
    QWidget* panel = bar.GetPanel().GetWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(m_frame->m_strRunningSuiteName.isEmpty(), false);

    // The run's testers and its groups, within two refreshes.
    EXPECT_TRUE(PumpUntil([&] { return bar.m_nTesters == 5; }, 2 * intervalMs + 2000));
    QStringList groups;
    for (const auto& entry : bar.GetGroupProgress())
        groups << entry->name;
    EXPECT_TRUE(groups.contains(QStringLiteral("Browsers"))) << groups.join(',').toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("Buyers"))) << groups.join(',').toStdString();

    // A click on "Computer/User View - Full" opens another testers window
    // (while the run is still monitored).
    QWidget* full = bar.GetPaneWidget()->findChild<QWidget*>(QStringLiteral("32909"));
    ASSERT_NE(full, nullptr);
    if (m_frame->IsMonitoring()) {
        ASSERT_TRUE(full->isVisible());
        const size_t before = Documents(testersTemplate).size();
        QTest::mouseClick(full, Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return Documents(testersTemplate).size() == before + 1 || !m_frame->IsMonitoring(); }))
            << "the button opens its window";
    }

    // The time in run moves on: the bar shows the new time within two
    // refreshes (or the run's last time once it is over).
    const qint32 shown = bar.m_nRunTime;
    ASSERT_TRUE(PumpUntil([&] { return m_app->GetRunClock() > shown || !m_frame->IsMonitoring(); }, 60000));
    const qint32 later = m_app->GetRunClock();
    EXPECT_TRUE(PumpUntil([&] { return bar.m_nRunTime >= later; }, 2 * intervalMs + 2000))
        << "the time in run " << later << " did not show within two refreshes";

    // What the bar shows: the panel's drawing and the buttons.
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), panel));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), full));
    shot.save(m_dir.filePath(QStringLiteral("monitor-bar.png")));

    // The ended testers follow the run: once the run is over the bar shows
    // every tester ended and the suite complete.
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    const int ended = m_app->GetEndedTestersA() + m_app->GetEndedTestersB();
    EXPECT_EQ(ended, 5);
    EXPECT_TRUE(PumpUntil([&] { return bar.m_nNormal + bar.m_nAbnormal == ended; }, 2 * intervalMs + 2000));
    EXPECT_EQ(bar.m_nPercentComplete, m_app->GetSuiteProgressPercent());
    EXPECT_EQ(m_app->m_nRunPhase, 5);
    for (const auto& entry : bar.GetGroupProgress())
        EXPECT_DOUBLE_EQ(entry->progress, 1.0) << entry->name.toStdString();
    EXPECT_TRUE(barWidget->isVisible()) << "the bar stays with the run's last state";
}

} // namespace
