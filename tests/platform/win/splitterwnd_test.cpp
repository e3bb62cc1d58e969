// The static splitter: panes made from their class in free places only,
// found again by place and id, gone from the splitter when destroyed; every
// row but the last keeps its height.
#include "platform/win/createcontext.h"
#include "platform/win/splitterwnd.h"
#include "platform/win/view.h"
#include "tests/common/pumpuntil.h"

#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CPaneView : public CView {};

// A plain window of 400 by 600 to hold the splitter; the row heights expected further down are
// worked out from the 600.
class CHost : public CWnd {
public:
    CHost()
    {
        auto* w = new QWidget;
        w->resize(400, 600);
        Attach(w, TRUE);
    }
    ~CHost() override
    {
        // The handle is already gone if the window was destroyed earlier.
        if (GetSafeHwnd())
            DestroyWindow();
    }
};

} // namespace

TEST(SplitterWnd, PanesByPlace)
{
    CHost host;
    // Declared after the host, so it is destroyed first, while the host's window still exists.
    CSplitterWnd s;
    // Neither 0 rows nor 17 columns may leave anything half made, since the valid call after them
    // has to succeed.
    EXPECT_FALSE(s.CreateStatic(&host, 0, 1));
    EXPECT_FALSE(s.CreateStatic(&host, 1, 17));
    ASSERT_TRUE(s.CreateStatic(&host, 2, 2));
    EXPECT_FALSE(s.CreateStatic(&host, 2, 1)) << "made once";
    CCreateContext ctx;
    ASSERT_TRUE(s.CreateView(1, 1, RUNTIME_CLASS(CPaneView), QSize(100, 200), &ctx));
    EXPECT_FALSE(s.CreateView(1, 1, RUNTIME_CLASS(CPaneView), QSize(), &ctx)) << "the place is taken";
    // With two rows the valid indices are 0 and 1, so row 2 lies outside.
    EXPECT_FALSE(s.CreateView(2, 0, RUNTIME_CLASS(CPaneView), QSize(), &ctx));
    EXPECT_FALSE(s.CreateView(0, 0, RUNTIME_CLASS(CSplitterWnd), QSize(), &ctx)) << "not a view";
    ASSERT_TRUE(s.CreateView(0, 0, RUNTIME_CLASS(CPaneView), QSize(100, 200), &ctx));

    CWnd* pane = s.GetPane(1, 1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetDlgCtrlID(), s.IdFromRowCol(1, 1));
    EXPECT_EQ(s.GetPane(0, 1), nullptr);
    int row = -1, col = -1;
    EXPECT_TRUE(s.IsChildPane(pane, &row, &col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    // The pane sits in its row's splitter at its column.
    auto* rowSplitter = qobject_cast<QSplitter*>(s.GetRowSplitter()->widget(1));
    ASSERT_NE(rowSplitter, nullptr);
    // No view was made at (1, 0), yet the row counts two widgets: something holds the empty place,
    // which keeps the pane at index 1.
    EXPECT_EQ(rowSplitter->count(), 2);
    EXPECT_EQ(rowSplitter->widget(1), pane->GetWidget());
    EXPECT_EQ(s.GetRowSplitter()->count(), 2);

    // A destroyed pane leaves its place.
    pane->DestroyWindow();
    EXPECT_EQ(s.GetPane(1, 1), nullptr);
    EXPECT_FALSE(s.IsChildPane(pane, nullptr, nullptr));
}

TEST(SplitterWnd, LastRowTakesTheRest)
{
    CHost host;
    CSplitterWnd s;
    ASSERT_TRUE(s.CreateStatic(&host, 3, 1));
    CCreateContext ctx;
    for (int r = 0; r < 3; ++r)
        ASSERT_TRUE(s.CreateView(r, 0, RUNTIME_CLASS(CPaneView), QSize(0, 100), &ctx));
    EXPECT_EQ(s.GetRowSplitter()->count(), 3);
    host.GetWidget()->show();
    // The rows are measured only after the splitter has taken the host's full height.
    ASSERT_TRUE(PumpUntil([&] { return s.GetRowSplitter()->height() == 600; }));
    s.RecalcLayout();
    int cy = 0, cyMin = 0;
    s.GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(cy, 100);
    s.GetRowInfo(1, cy, cyMin);
    EXPECT_EQ(cy, 100);
    s.GetRowInfo(2, cy, cyMin);
    // What the first two rows and the two handles leave: with handles 5 wide this would be 600 -
    // 200 - 10 = 390.
    EXPECT_EQ(cy, 600 - 200 - 2 * s.GetRowSplitter()->handleWidth());

    // A taller window: only the last row grows.
    host.GetWidget()->resize(400, 800);
    ASSERT_TRUE(PumpUntil([&] { return s.GetRowSplitter()->height() == 800; }));
    s.GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(cy, 100);
    s.GetRowInfo(2, cy, cyMin);
    // With the same handles 590: the whole 200 of growth went to the last row.
    EXPECT_EQ(cy, 800 - 200 - 2 * s.GetRowSplitter()->handleWidth());
}
