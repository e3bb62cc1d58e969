// The run monitor in the full client: the Monitor menu driven through the
// menu bar, and a run of the demo load test, during which the testers and
// groups windows open, tile, show every tester's state and the groups,
// and follow the run within two refresh intervals.
#include "monitorrunfixture.h"

#include "monitor/monitorgroupview.h"
#include "monitor/monitoruserframe.h"
#include "monitor/monitoruserstatus.h"
#include "monitor/monitoruserview.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using MonitorWindowsTest = monrun::MonitorRunTest;

// Groups > Suite twice: the second time the suite groups window comes to
// the top; User > Full twice: two testers windows.
TEST_F(MonitorWindowsTest, MonitorMenuCommandsOpenOrActivateTheirWindows)
{
    CDocTemplate* testers = m_app->m_pMonitorUserTemplate;
    CDocTemplate* groups = m_app->m_pMonitorGroupTemplate;
    ASSERT_NE(testers, nullptr);
    ASSERT_NE(groups, nullptr);
    // As a run's records make it.
    m_frame->SetMonitoring(TRUE);

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Groups"), QStringLiteral("&Suite")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(groups).size() == 1; }));
    CWnd* suiteWindow = Documents(groups).front()->GetFirstView()->GetParentFrame();
    EXPECT_EQ(Documents(groups).front()->GetTitle(), QStringLiteral("Group View - Suite"));

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&User"), QStringLiteral("&Full")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(testers).size() == 1; }));
    EXPECT_EQ(Documents(testers).front()->GetTitle(), QStringLiteral("User View - Full"));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() != suiteWindow; }));

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Groups"), QStringLiteral("&Suite")});
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == suiteWindow; })) << "the suite groups window comes to the top";
    EXPECT_EQ(Documents(groups).size(), 1u);

    // View > Zoom customises the window in front; View > Reset then gives
    // way to a fresh window of the same key.
    CDocument* zoomed = Documents(groups).front();
    auto* groupView = dynamic_cast<CMonitorGroupView*>(zoomed->GetFirstView());
    ASSERT_NE(groupView, nullptr);
    EXPECT_FALSE(zoomed->IsModified());
    ChooseFromMenu({QStringLiteral("&View"), QStringLiteral("&Zoom"), QStringLiteral("50%")});
    EXPECT_TRUE(PumpUntil([&] { return groupView->GetZoom() == 50; }));
    EXPECT_TRUE(zoomed->IsModified());
    QPointer<QWidget> zoomedFrame = suiteWindow->GetWidget();
    ChooseFromMenu({QStringLiteral("&View"), QStringLiteral("R&eset")});
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto docs = Documents(groups);
        return !zoomedFrame && docs.size() == 1;
    })) << "a fresh suite groups window replaces the zoomed one";
    ASSERT_EQ(Documents(groups).size(), 1u);
    EXPECT_EQ(Documents(groups).front()->GetTitle(), QStringLiteral("Group View - Suite"));
    EXPECT_FALSE(Documents(groups).front()->IsModified());

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&User"), QStringLiteral("&Full")});
    EXPECT_TRUE(PumpUntil([&] { return Documents(testers).size() == 2; }));

    // View > Progress Bar shows the monitor bar and hides it again.
    QWidget* bar = m_frame->m_wndMonitorBar.GetWidget();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    for (bool shown : {true, false}) {
        ChooseFromMenu({QStringLiteral("&View"), QStringLiteral("Progress &Bar")});
        EXPECT_TRUE(PumpUntil([&] { return bar->isVisible() == shown; })) << shown;
        QAction* item = m_frame->GetMenuBar()->FindAction(35444);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isChecked(), shown);
    }

    // Monitoring over: the menu goes, the windows stay.
    m_frame->SetMonitoring(FALSE);
    EXPECT_EQ(ActionNamed(Main()->menuBar()->actions(), QStringLiteral("&Monitor")), nullptr);
    EXPECT_EQ(Documents(testers).size(), 2u);
}

// The demo's load test, started as the run dialogs start it: the testers
// and groups windows open and tile, show every tester and group in the
// Full layout, follow the run within two refresh intervals, and keep the
// run's last state once it is over.
TEST_F(MonitorWindowsTest, ADemoLoadTestRunShowsItsTestersAndGroupsLive)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    CDocTemplate* testersTemplate = m_app->m_pMonitorUserTemplate;
    CDocTemplate* groupsTemplate = m_app->m_pMonitorGroupTemplate;

    StartDemoRun(QStringLiteral("Monitored run"));

    // The windows of the default mask: the Full testers and the suite groups.
    ASSERT_TRUE(PumpUntil([&] { return !Documents(testersTemplate).empty() && !Documents(groupsTemplate).empty(); },
                          90000));
    EXPECT_TRUE(m_frame->IsMonitoring());
    // The schedulers run once both said they initialised (unless the run
    // was over by then).
    ASSERT_TRUE(PumpUntil(
        [&] { return m_frame->GetWindowsToTile() == 0 && (m_app->m_monitorUpdate.IsRunning() || !m_frame->IsMonitoring()); },
        30000));
    auto* testers = FirstView<CMonitorUserView>(testersTemplate);
    auto* groups = FirstView<CMonitorGroupView>(groupsTemplate);
    ASSERT_NE(testers, nullptr);
    ASSERT_NE(groups, nullptr);

    // Titles, tabs and the Full layout.
    EXPECT_EQ(testers->GetDocument()->GetTitle(), QStringLiteral("User View - Full"));
    EXPECT_EQ(groups->GetDocument()->GetTitle(), QStringLiteral("Group View - Suite"));
    std::vector<CMonitorUserData*> records = CMonitorState::Snapshot(m_app->m_allTesters);
    ASSERT_EQ(records.size(), 5u);
    auto* testersFrame = dynamic_cast<CMonitorUserFrame*>(testers->GetParentFrame());
    ASSERT_NE(testersFrame, nullptr);
    EXPECT_EQ(testersFrame->GetTabCount(), CMonitorUserFrame::LayoutTabs(5).nTabs);
    EXPECT_EQ(int(testers->GetRowCount()), int(CMonitorUserView::kFirstDataRow) - 1 + 5);
    for (int col = CMonitorUserView::ColSuite; col <= CMonitorUserView::ColMessage; ++col)
        EXPECT_EQ(!testers->IsColHidden(ROWCOL(col)), CMonitorUserView::IsColumnVisibleInLayout(QStringLiteral("Full"), col))
            << col;

    // Each tester's row: its id and, within two refreshes, its state and
    // command count as the record has them (or later ones).
    auto rowOf = [&](CMonitorUserData* tester) -> ROWCOL {
        for (ROWCOL r = CMonitorUserView::kFirstDataRow; r <= testers->GetRowCount(); ++r)
            if (testers->GetValueRowCol(r, CMonitorUserView::ColId).toInt() == tester->GetId())
                return r;
        return 0;
    };
    for (CMonitorUserData* tester : records)
        EXPECT_NE(rowOf(tester), 0u) << tester->GetId();
    QElapsedTimer shown;
    CMonitorUserData* watched = records.front();
    const ROWCOL watchedRow = rowOf(watched);
    ASSERT_NE(watchedRow, 0u);
    const int countBefore = watched->GetCommandCount();
    ASSERT_TRUE(PumpUntil([&] { return watched->GetCommandCount() > countBefore || !m_frame->IsMonitoring(); }, 30000));
    const int countNow = watched->GetCommandCount();
    shown.start();
    const bool followed = PumpUntil(
        [&] { return testers->GetValueRowCol(watchedRow, CMonitorUserView::ColCmdCount).toInt() >= countNow; },
        2 * intervalMs + 2000);
    EXPECT_TRUE(followed) << "the command count " << countNow << " did not show within two refreshes";
    EXPECT_LE(shown.elapsed(), 2 * intervalMs + 2000);

    // The groups grid: the suite's two groups with their testers.
    QStringList groupNames;
    for (ROWCOL r = 1; r <= groups->GetRowCount(); ++r)
        groupNames << groups->GetValueRowCol(r, CMonitorGroupView::ColName);
    EXPECT_TRUE(groupNames.contains(QStringLiteral("Browsers"))) << groupNames.join(',').toStdString();
    EXPECT_TRUE(groupNames.contains(QStringLiteral("Buyers"))) << groupNames.join(',').toStdString();

    // Both windows tiled in the main frame.
    auto* testersSub = static_cast<CMDIChildWnd*>(testers->GetParentFrame())->GetSubWindow();
    auto* groupsSub = static_cast<CMDIChildWnd*>(groups->GetParentFrame())->GetSubWindow();
    EXPECT_FALSE(testersSub->geometry().intersects(groupsSub->geometry()));
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), testers->GetWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), groups->GetWidget()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-windows.png")));

    // The run's end: every tester shows "Exited" within two refreshes, the
    // windows stay, the schedulers pause and the Monitor menu goes.
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (CMonitorUserData* tester : records) {
                const ROWCOL r = rowOf(tester);
                if (!r || testers->GetValueRowCol(r, CMonitorUserView::ColState) != tester->GetStateText())
                    return false;
            }
            return true;
        },
        2 * intervalMs + 5000));
    for (CMonitorUserData* tester : records)
        EXPECT_EQ(tester->GetStateCode(), 16) << tester->GetId();
    EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsMonitoring(); }, 30000));
    EXPECT_FALSE(m_app->m_monitorUpdate.IsRunning());
    EXPECT_EQ(Documents(testersTemplate).size(), 1u);
    EXPECT_EQ(ActionNamed(Main()->menuBar()->actions(), QStringLiteral("&Monitor")), nullptr);
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }, 30000));
}

// The next run closes the previous run's windows before its own records
// come, and opens its own.
TEST_F(MonitorWindowsTest, ASecondRunReplacesTheFirstRunsWindows)
{
    CDocTemplate* testersTemplate = m_app->m_pMonitorUserTemplate;
    StartDemoRun(QStringLiteral("First run"));
    ASSERT_TRUE(PumpUntil([&] { return !Documents(testersTemplate).empty(); }, 90000));
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    ASSERT_EQ(Documents(testersTemplate).size(), 1u);
    QPointer<QWidget> firstWindow = Documents(testersTemplate).front()->GetFirstView()->GetWidget();

    StartDemoRun(QStringLiteral("Second run"));
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return firstWindow.isNull() && Documents(testersTemplate).size() == 1;
    }, 90000));
    auto* testers = FirstView<CMonitorUserView>(testersTemplate);
    ASSERT_NE(testers, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return int(testers->GetRowCount()) == int(CMonitorUserView::kFirstDataRow) - 1 + 5; }, 30000));
    EXPECT_EQ(CMonitorState::Snapshot(m_app->m_allTesters).size(), 5u);
}

} // namespace
