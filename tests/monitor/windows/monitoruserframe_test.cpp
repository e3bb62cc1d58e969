// The testers frame: one view up to 40 testers, tabs above that (40 rows a
// tab, at most about ten tabs), each tab labelled with its first row and
// scrolling the grid there when chosen.
#include "tests/common/screenshot.h"
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"

#include <QTabBar>
#include <QTest>

using namespace montest;

namespace {

class MonitorUserFrame : public MonitorWindowTest {
protected:
    // Testers are added to the run before the window opens, so the frame finds them when it lays
    // out its tabs. They add up over calls: a second call on the same run gives the sum of both
    // counts, not nTesters.
    CMonitorUserFrame* OpenTesters(int nTesters, const QString& key = QStringLiteral("Full"),
                                   CMonitorGroupData* group = nullptr)
    {
        for (int i = 0; i < nTesters; ++i)
            run->AddTester(7, group);
        auto* t = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CStandInView>("Virtual Testers");
        return OpenWindow<CMonitorUserFrame>(t, key);
    }
    static CStandInView* ViewOf(CMonitorUserFrame* f) { return dynamic_cast<CStandInView*>(f->GetActiveView()); }
    // Reads the texts from the Qt tab bar itself, so a label is checked as the user sees it.
    static QStringList Labels(C3DTabWnd* tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->GetTabCount(); ++i)
            out << tabs->GetTabBar()->tabText(i);
        return out;
    }
};

// Builds the long label lists: Numbers(1, 40, 11) gives "1", "41", "81" and so on up to "401".
QStringList Numbers(int first, int step, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(first + i * step);
    return out;
}

} // namespace

// Tab size grows with the run so the tabs stay few. 401 testers fill ten tabs of 40 and leave 1
// for an eleventh; 1234 get 120 a tab, ten tabs hold 1200 and the last holds 34.
TEST(MonitorUserFrameLayout, SpreadsTestersOverTabs)
{
    const struct {
        // A rowsInLast of 0 has two meanings: the last tab is exactly full (80 testers, two tabs
        // of 40), or there are no tabs. The tabbed flag tells them apart.
        int testers, tabs, rowsPerTab, rowsInLast;
        bool tabbed;
    } cases[] = {
        {0, 1, 0, 0, false},    {40, 1, 0, 0, false},   {41, 2, 40, 1, true},   {80, 2, 40, 0, true},
        {100, 3, 40, 20, true}, {400, 10, 40, 0, true}, {401, 11, 40, 1, true}, {440, 11, 40, 0, true},
        {1005, 11, 100, 5, true}, {1000, 10, 100, 0, true}, {10000, 10, 1000, 0, true}, {1234, 11, 120, 34, true},
    };
    for (const auto& c : cases) {
        const CMonitorUserFrame::TabLayout l = CMonitorUserFrame::LayoutTabs(c.testers);
        EXPECT_EQ(l.nTabs, c.tabs) << c.testers;
        EXPECT_EQ(l.nRowsPerTab, c.rowsPerTab) << c.testers;
        EXPECT_EQ(l.nRowsInLastTab, c.rowsInLast) << c.testers;
        EXPECT_EQ(l.bTabbed, c.tabbed) << c.testers;
    }
}

// Forty is the last count without tabs; the layout cases above show tabs starting at 41.
TEST_F(MonitorUserFrame, FortyTestersGetOneViewWithoutTabs)
{
    CMonitorUserFrame* f = OpenTesters(40);
    ASSERT_NE(f, nullptr);
    // No tab window exists here, yet GetTabCount still answers 1. Code that uses GetTabs must
    // allow for null.
    EXPECT_EQ(f->GetTabs(), nullptr);
    EXPECT_EQ(f->GetTabCount(), 1);
    EXPECT_EQ(f->GetRowsInLastTab(), 0);
    CStandInView* view = ViewOf(f);
    ASSERT_NE(view, nullptr);
    // Without tabs nothing lies between the MDI sub-window and the view: the view's widget is the
    // sub-window's own.
    EXPECT_EQ(f->GetSubWindow()->widget(), view->GetWidget());
    EXPECT_EQ(f->GetViewKey(), "Full");
    EXPECT_EQ(view->m_strKey, "Full");
    EXPECT_TRUE(f->IsFirstShow());
}

// A label is the number of the tab's first tester, so neighbouring labels differ by the rows per
// tab: 40 up to 401 testers in these cases, 100 for 1005.
TEST_F(MonitorUserFrame, TabsAreLabelledWithTheirFirstRow)
{
    const struct {
        int testers;
        QStringList labels;
        int rowsPerTab, rowsInLast;
    } cases[] = {
        {41, {"1", "41"}, 40, 1},
        {100, {"1", "41", "81"}, 40, 20},
        {401, Numbers(1, 40, 11), 40, 1},
        {1005, Numbers(1, 100, 11), 100, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testers);
        CMonitorUserFrame* f = OpenTesters(c.testers);
        ASSERT_NE(f, nullptr);
        C3DTabWnd* tabs = f->GetTabs();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(Labels(tabs), c.labels);
        EXPECT_EQ(f->GetTabCount(), c.labels.size());
        EXPECT_EQ(f->GetRowsPerTab(), c.rowsPerTab);
        EXPECT_EQ(f->GetRowsInLastTab(), c.rowsInLast);
        EXPECT_EQ(tabs->GetActiveTab(), 0);
        // One view behind every tab, with the testers tab icon.
        std::vector<CWnd*> windows = tabs->GetTabWindows();
        // The tabs are positions in one grid, not pages: three labels still share a single window.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0], f->GetActiveView());
        EXPECT_FALSE(tabs->GetTabBar()->tabIcon(c.labels.size() - 1).isNull());
        // The window closes before its run is replaced. The next case needs an empty run, because
        // OpenTesters only adds testers.
        ASSERT_TRUE(CloseByUser(f));
        // Assigning straight away would construct the new run while the old one still lived; the
        // reset ends the old one first.
        run.reset();
        run = std::make_unique<MonitorRun>(*app);
    }
}

// With 40 rows a tab, tab i scrolls to row i * 40 + 2, since row 1 is the heading: tab 2 gives 82,
// tab 1 gives 42, tab 0 gives 2.
TEST_F(MonitorUserFrame, ChoosingATabScrollsTheGridToItsFirstRow)
{
    CMonitorUserFrame* f = OpenTesters(100);
    ASSERT_NE(f, nullptr);
    f->GetSubWindow()->resize(500, 300);
    CStandInView* view = ViewOf(f);
    ASSERT_NE(view, nullptr);
    // The frame does not scroll a hidden grid, so clicking before the view is visible would record
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return view->GetWidget()->isVisible(); }));
    QTabBar* bar = f->GetTabs()->GetTabBar();
    // Drops whatever opening the window recorded, so that only the clicks below count.
    view->m_scrolledTo.clear();

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_FALSE(view->m_scrolledTo.empty());
    EXPECT_EQ(view->m_scrolledTo.back(), 82); // label 81: row 82 on top
    EXPECT_EQ(bar->currentIndex(), 2);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(view->m_scrolledTo.back(), 42);
    // The tab already shown, chosen again, scrolls back to its first row.
    const size_t before = view->m_scrolledTo.size();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Qt's currentChanged signal stays silent when the current tab is clicked, so this scroll has
    // to come by another way.
    EXPECT_EQ(view->m_scrolledTo.size(), before + 1);
    EXPECT_EQ(view->m_scrolledTo.back(), 42);
    // Keys move between tabs as well.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(view->m_scrolledTo.back(), 2);

    // A hidden grid is not scrolled.
    view->GetWidget()->hide();
    // The message goes straight to the frame for tab 2, which would scroll to row 82 if the grid
    // were visible.
    const size_t hidden = view->m_scrolledTo.size();
    f->SendMessage(C3DTabWnd::TWM_TABSELECTED, 2);
    EXPECT_EQ(view->m_scrolledTo.size(), hidden);
}

// A key naming a group limits the count to that group, while a layout key such as "Compact" covers
// the whole run.
TEST_F(MonitorUserFrame, GroupKeyCountsOnlyTheGroupsTesters)
{
    CMonitorGroupData* agents = run->AddGroup("Agents", "Suite", 45);
    for (int i = 0; i < 30; ++i)
        run->AddTester(7); // not in the group
    CMonitorUserFrame* f = OpenTesters(45, "Agents*s_grp", agents);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetTabs(), nullptr);
    EXPECT_EQ(Labels(f->GetTabs()), (QStringList{"1", "41"}));
    EXPECT_EQ(f->GetViewKey(), "Agents*s_grp");
    // 75 testers in all, but a layout key counts every tester.
    auto* t = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CStandInView>("Virtual Testers");
    auto* all = OpenWindow<CMonitorUserFrame>(t, "Compact");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Labels(all->GetTabs()), (QStringList{"1", "41"}));
    // 45 and 75 testers give the same two labels, so only the last tab tells them apart: 75 - 40
    // leaves 35, where the group alone would leave 5.
    EXPECT_EQ(all->GetRowsInLastTab(), 35);
}

TEST_F(MonitorUserFrame, ScreenshotShowsTheTabsOverTheGrid)
{
    CMonitorUserFrame* f = OpenTesters(100);
    ASSERT_NE(f, nullptr);
    f->GetSubWindow()->setGeometry(0, 0, 520, 320);
    CStandInView* view = ViewOf(f);
    QTabBar* bar = f->GetTabs()->GetTabBar();
    // Both widgets must be visible before the grab, or the picture could lack one of them.
    ASSERT_TRUE(PumpUntil([&] { return bar->isVisible() && view->GetWidget()->isVisible(); }));
    QWidget* root = f->GetSubWindow();
    const QImage shot = root->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(ShotShowsChild(shot, root, bar));
    EXPECT_TRUE(ShotShowsChild(shot, root, view->GetWidget()));
    // The tabs lie above the grid, across its width.
    const QRect barRect(bar->mapTo(root, QPoint(0, 0)), bar->size());
    // Both rectangles are mapped to the sub-window's coordinates, which are also those of the
    // shot, so they can be compared and used to cut pieces from it.
    const QRect viewRect(view->GetWidget()->mapTo(root, QPoint(0, 0)), view->GetWidget()->size());
    EXPECT_LE(barRect.bottom(), viewRect.top());
    EXPECT_GT(viewRect.width(), root->width() / 2);
    EXPECT_GT(viewRect.height(), root->height() / 2);
    // Three labelled tabs, each with ink (its label and icon) in the shot.
    ASSERT_EQ(bar->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // tabRect is relative to the bar; the shift by the bar's corner moves it into the shot.
        const QRect tab = bar->tabRect(i).translated(barRect.topLeft());
        EXPECT_GT(InkPixels(shot.copy(tab)), 10) << i;
    }
    // The grid shows its key in black on white.
    const QImage grid = shot.copy(viewRect).convertToFormat(QImage::Format_RGB32);
    // The pixel lies near the bottom right corner, away from the text. Format_RGB32 keeps alpha at
    // 255, so it compares directly with qRgb.
    EXPECT_EQ(grid.pixel(grid.width() - 5, grid.height() - 5), qRgb(255, 255, 255));
    EXPECT_GT(InkPixels(grid), 10);
}
