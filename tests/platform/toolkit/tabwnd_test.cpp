// The 3-D tab window: tabs over one page area, shared windows, and the
// parent told of every choice of a tab, by mouse, keys or the program.
#include "platform/toolkit/tabwnd.h"
#include "platform/win/messagemap.h"
#include "tests/common/pumpuntil.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A label wrapped as a CWnd, which is enough of a window for a tab to show and hide.
class CPage : public CWnd {
public:
    explicit CPage(const QString& text)
    {
        Attach(new QLabel(text), TRUE);
    }
};

class CTabParent : public CWnd {
public:
    CTabParent()
    {
        auto* w = new QWidget;
        w->resize(400, 300);
        Attach(w, TRUE);
    }
    ~CTabParent() override
    {
        // The widget may already be gone when the destructor runs, so it is destroyed only while a
        // handle remains.
        if (GetSafeHwnd())
            DestroyWindow();
    }
    LRESULT OnSelected(WPARAM w, LPARAM) { return Note(C3DTabWnd::TWM_TABSELECTED, w); }
    LRESULT OnReselected(WPARAM w, LPARAM) { return Note(C3DTabWnd::TWM_TABRESELECTED, w); }
    // Both handlers end here. The wParam carries the tab index, and told keeps the messages in
    // order of arrival, so back() is the latest choice.
    LRESULT Note(UINT m, WPARAM w)
    {
        told.emplace_back(m, int(w));
        return 0;
    }
    std::vector<std::pair<UINT, int>> told;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTabParent, CWnd)
    ON_MESSAGE(C3DTabWnd::TWM_TABSELECTED, OnSelected)
    ON_MESSAGE(C3DTabWnd::TWM_TABRESELECTED, OnReselected)
END_MESSAGE_MAP()

} // namespace

TEST(TabWnd, TabsShareWindowsAndTellTheirParent)
{
    // Locals are destroyed in reverse order: the pages go first, then the tab window, and the
    // parent last.
    CTabParent parent;
    C3DTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&parent));
    EXPECT_FALSE(tabs.Create(&parent)) << "made once";
    CPage one("one"), two("two");
    EXPECT_EQ(tabs.AddTab(&one, "1"), 0);
    EXPECT_EQ(tabs.AddTab(&one, "41"), 1);
    EXPECT_EQ(tabs.AddTab(&two, "other"), 2);
    EXPECT_TRUE(parent.told.empty()) << "adding tabs chooses none";
    EXPECT_EQ(tabs.GetTabCount(), 3);
    // Three tabs share two windows. Each window is listed once, at the place of its first tab.
    EXPECT_EQ(tabs.GetTabWindows(), (std::vector<CWnd*>{&one, &two}));
    QString label;
    CWnd* wnd = nullptr;
    ASSERT_TRUE(tabs.GetTabInfo(1, label, wnd));
    EXPECT_EQ(label, "41");
    EXPECT_EQ(wnd, &one);
    EXPECT_FALSE(tabs.GetTabInfo(3, label, wnd));
    EXPECT_FALSE(tabs.GetTabInfo(-1, label, wnd));

    parent.GetWidget()->show();
    // The click below is aimed with tabRect, so the bar has to be on screen first.
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetTabBar()->isVisible(); }));
    tabs.ActivateTab(0);
    EXPECT_EQ(parent.told.back(), std::make_pair(C3DTabWnd::TWM_TABSELECTED, 0));

    QTabBar* bar = tabs.GetTabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(parent.told.back(), std::make_pair(C3DTabWnd::TWM_TABSELECTED, 2));
    EXPECT_TRUE(two.GetWidget()->isVisible());
    EXPECT_FALSE(one.GetWidget()->isVisible());
    // Clicking the tab that is already active sends the reselected message instead of the selected
    // one.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(parent.told.back(), std::make_pair(C3DTabWnd::TWM_TABRESELECTED, 2));
    // Left moves from tab 2 to tab 1, the second tab of the first page, so that page comes back
    // into view.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(parent.told.back(), std::make_pair(C3DTabWnd::TWM_TABSELECTED, 1));
    EXPECT_TRUE(one.GetWidget()->isVisible());
    // There are only tabs 0 to 2, so index 7 is ignored and the tab chosen by key stays active.
    tabs.ActivateTab(7);
    EXPECT_EQ(tabs.GetActiveTab(), 1);

    // A window that goes leaves its tabs empty.
    one.DestroyWindow();
    // Tabs 0 and 1 both showed this window. They keep their places and GetTabInfo still succeeds,
    // so a caller has to test the window pointer as well as the result.
    ASSERT_TRUE(tabs.GetTabInfo(0, label, wnd));
    EXPECT_EQ(wnd, nullptr);
    EXPECT_EQ(tabs.GetTabWindows(), (std::vector<CWnd*>{&two}));
}
