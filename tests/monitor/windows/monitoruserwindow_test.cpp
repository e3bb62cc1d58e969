// The virtual testers grid in its own frame and document under the real
// main frame: the key comes from the frame, the first show places the
// frame once, the tabs scroll the grid, and the document keeps the grid's
// parameters.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"
#include "monitor/monitoruserframe.h"
#include "monitor/monitoruserview.h"
#include "monitor/monitorstatenames.h"
#include "platform/toolkit/tabwnd.h"

#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

class MonitorUserWindow : public montest::MonitorWindowTest {
protected:
    // Passes a null frame through as null, and also gives null when the document's first view is
    // of another type.
    CMonitorUserView* ViewOf(CMonitorUserFrame* frame)
    {
        return frame ? dynamic_cast<CMonitorUserView*>(frame->GetActiveDocument()->GetFirstView()) : nullptr;
    }
};

// The group key travels from the frame to the view, where it decides the title, the rows and the
// columns.
TEST_F(MonitorUserWindow, TakesItsKeyFromTheFrameAndIsPlacedOnFirstShowOnly)
{
    CMonitorGroupData* agents = run->AddGroup("Agents", "Suite", 3);
    CMonitorGroupData* other = run->AddGroup("Other", "Suite", 1);
    // A tester of the other group is placed among the three of Agents, so filtering has something
    // to leave out.
    for (CMonitorGroupData* g : {agents, other, agents, agents})
        run->AddTester(5, g);
    auto* tmpl = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CMonitorUserView>("Virtual Testers");
    // This local hides the fixture's frame, which is why the main frame is reached through this->
    // further down.
    auto* frame = OpenWindow<CMonitorUserFrame>(tmpl, "Agents*s_grp");
    ASSERT_NE(frame, nullptr);
    CMonitorUserView* view = ViewOf(frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewKey(), "Agents*s_grp");
    EXPECT_EQ(view->GetDocument()->GetTitle(), "User View - Agents Group");
    // Three testers of the group plus the heading row; the tester of Other is not counted.
    EXPECT_EQ(view->GetRowCount(), 4);
    // Opening the window has already used up the first show, so a later show must not place the
    // frame again.
    EXPECT_FALSE(frame->IsFirstShow());
    EXPECT_TRUE(view->IsColHidden(CMonitorUserView::ColCommand)); // Compact
    // Without a saved placement the frame waits to be tiled.
    const auto& unplaced = this->frame->GetUnplacedMonitorWindows();
    EXPECT_NE(std::find(unplaced.begin(), unplaced.end(), frame->GetSafeHwnd()), unplaced.end());
    // The document keeps the grid's parameters, made from the layout.
    auto* doc = dynamic_cast<CMonitorUserDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view->GetParam(), nullptr);
    EXPECT_EQ(view->GetParam()->m_layoutName, "1171");

    // A refresh through the monitor's message rewrites in place.
    run->SetState(run->state.GetTesterById(0), 8);
    view->SendMessage(WM_USER + 19);
    // The row count stays at 4: the refresh changes the cells of existing rows and appends none.
    EXPECT_EQ(view->GetRowCount(), 4);
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorUserView::ColState), monitorstates::LongStateName(8));
}

// Follows a tab click through to the real grid, whose top row and cell contents are then read
// back.
TEST_F(MonitorUserWindow, ChoosingATabMakesItsFirstRowTheTopRow)
{
    for (int i = 0; i < 100; ++i)
        run->AddTester(5);
    auto* tmpl = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CMonitorUserView>("Virtual Testers");
    auto* frame = OpenWindow<CMonitorUserFrame>(tmpl, "Full");
    ASSERT_NE(frame, nullptr);
    CMonitorUserView* view = ViewOf(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(frame->GetTabs(), nullptr);
    ASSERT_EQ(frame->GetTabs()->GetTabCount(), 3);
    // 100 testers and the heading row, which puts tester n in row n + 1.
    EXPECT_EQ(view->GetRowCount(), 101);
    frame->GetWidget()->resize(900, 500);
    QTabBar* bar = frame->GetTabs()->GetTabBar();
    // Waits until the layout has given the bar and the table their space, since the click needs a
    // visible bar and the scroll a visible grid.
    ASSERT_TRUE(PumpUntil([&] { return bar->isVisible() && view->GetTable()->viewport()->height() > 40; }));
    // The user clicks the tab labelled 41.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_TRUE(PumpUntil([&] { return view->GetTopRow() == 42; }));
    // Row 42 holds tester 41, the same number as the label on the tab.
    EXPECT_EQ(view->GetValueRowCol(42, CMonitorUserView::ColNumber), "41");
}

TEST_F(MonitorUserWindow, ZoomChosenFromTheMainMenuZoomsTheActiveTestersGrid)
{
    for (int i = 0; i < 5; ++i)
        run->AddTester(5);
    auto* tmpl = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CMonitorUserView>("Virtual Testers");
    auto* child = OpenWindow<CMonitorUserFrame>(tmpl, "Full");
    ASSERT_NE(child, nullptr);
    CMonitorUserView* view = ViewOf(child);
    ASSERT_NE(view, nullptr);
    // The menu belongs to the main frame, so the testers window is made the active one for the
    // command to reach its grid.
    child->MDIActivate();
    frame->SetMonitoring(TRUE);
    frame->AddMonitorMenus();
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    QAction* zoom = frame->GetMenuBar()->FindAction(CMonitorGridView::ID_ZOOM_200);
    ASSERT_NE(zoom, nullptr);
    // Checked before the zoom, so that the modified flag at the end can be put down to the zoom
    // alone.
    EXPECT_FALSE(view->GetDocument()->IsModified());
    // Measured at the opening zoom; at 200 the column must be exactly twice as wide.
    const int width = view->GetColWidth(CMonitorUserView::ColSuite);
    zoom->trigger();
    ASSERT_TRUE(PumpUntil([&] { return view->GetZoom() == 200; }));
    EXPECT_EQ(view->GetColWidth(CMonitorUserView::ColSuite), 2 * width);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    // Ends the monitoring state switched on above before the fixture takes the main frame down.
    frame->SetMonitoring(FALSE);
}

} // namespace
