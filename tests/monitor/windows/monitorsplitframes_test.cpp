// The split monitor frames: panes, their heights and keys, Reset, and the
// computers frame's graph entries.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"
#include "monitor/monitorsplitframe.h"
#include "platform/win/cmdui.h"

#include <QSplitter>

using namespace montest;

namespace {

// A class of its own lets a cast tell that the lower pane was made from the class handed to
// SetBottomViewClass.
class CBottomView : public CKeyTakingView {};

class MonitorSplitFrames : public MonitorWindowTest {
protected:
    // The bottom view class is static and would otherwise stay set for the next test, so it is
    // cleared after each one.
    void TearDown() override
    {
        CMonitorSplitComputerFrame::SetBottomViewClass(nullptr);
        MonitorWindowTest::TearDown();
    }
    // Opens a split frame through a new template. The keys are handed to the application before
    // OpenDocumentFile, because the panes take them while the document is being opened. Returns
    // null when there is no document, no view or a frame of another class.
    template <class Frame>
    Frame* OpenSplit(const QString& docName, const QString& key, const QString& nextKey = QString())
    {
        auto* t = AddTemplate<CMonitorDoc, Frame, CKeyTakingView>(docName);
        app->SetPendingViewKey(key);
        // Tests for null and not for empty: an empty but non-null key would still be handed on,
        // while the default argument leaves the next key alone.
        if (!nextKey.isNull())
            app->SetNextViewKey(nextKey);
        CDocument* doc = t->OpenDocumentFile(QString(), TRUE);
        return doc && doc->GetFirstView() ? dynamic_cast<Frame*>(doc->GetFirstView()->GetParentFrame()) : nullptr;
    }
    static CStandInView* Pane(CSplitterWnd& s, int row) { return dynamic_cast<CStandInView*>(s.GetPane(row, 0)); }
    static bool ResetEnabled(CFrameWnd* f)
    {
        // The entry starts out disabled, and both flags are needed for true: a command without a
        // handler is not marked as handled, and a handler that leaves it disabled does not count
        // either.
        CCmdUI ui;
        ui.m_nID = CMonitorSplitFrame::ID_MONITOR_RESET;
        ui.m_bEnabled = FALSE;
        ui.DoUpdate(f, TRUE);
        return ui.m_bHandled && ui.m_bEnabled;
    }
};

} // namespace

TEST_F(MonitorSplitFrames, GroupingHistogramUnderItsClass)
{
    // As the grouping histogram's opener hands them: the grouping, then the class.
    auto* f = OpenSplit<CMonitorSplitFrame>("State Histogram", "Waits*grp", "Custom");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFrameKey(), "Custom");
    CSplitterWnd& s = f->GetSplitterWnd();
    ASSERT_EQ(s.GetRowCount(), 2);
    ASSERT_EQ(s.GetColumnCount(), 1);
    CStandInView* top = Pane(s, 0);
    CStandInView* bottom = Pane(s, 1);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->m_strKey, "Custom");
    EXPECT_EQ(bottom->m_strKey, "Waits*grp");
    EXPECT_EQ(f->GetActiveView(), top);
    EXPECT_EQ(top->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    // MFC numbers panes as the first id plus 16 times the row plus the column, so row 1, column 0
    // is 16 above the top pane.
    EXPECT_EQ(bottom->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST) + 16);
    EXPECT_EQ(top->GetDocument(), bottom->GetDocument());
    EXPECT_EQ(top->GetDocument()->GetTitle(), "State Histogram");
    // Both panes start half as high as the frame was.
    int topCur = 0, topMin = 0, bottomCur = 0, bottomMin = 0;
    s.GetRowInfo(0, topCur, topMin);
    s.GetRowInfo(1, bottomCur, bottomMin);
    EXPECT_GT(topCur, 0);
    QSplitter* rows = s.GetRowSplitter();
    // The pane heights mean something only once the splitter fills the window, so the test waits
    // for that before comparing them with half its height.
    ASSERT_TRUE(PumpUntil([&] { return rows->isVisible() && rows->height() == f->GetSubWindow()->widget()->height(); }));
    QApplication::processEvents();
    s.GetRowInfo(0, topCur, topMin);
    s.GetRowInfo(1, bottomCur, bottomMin);
    // The class histogram takes the upper half of the window.
    EXPECT_LE(std::abs(topCur - rows->height() / 2), 3);
    EXPECT_GT(bottomCur, rows->height() / 4);
    EXPECT_TRUE(ResetEnabled(f));
}

TEST_F(MonitorSplitFrames, ComputersGridAsHighAsItsComputers)
{
    // Has to come before the window is opened, as the lower pane is created during the opening.
    CMonitorSplitComputerFrame::SetBottomViewClass(RUNTIME_CLASS(CBottomView));
    for (int i = 0; i < 3; ++i)
        run->AddGroup(QStringLiteral("host%1").arg(i), "Computer", 1);
    // This suite group must not count as a computer: four would give 4 * 20 + 60 = 140 instead of
    // 120.
    run->AddGroup("Agents", "Suite", 4);
    auto* f = OpenSplit<CMonitorSplitComputerFrame>("Computers", "Computer");
    ASSERT_NE(f, nullptr);
    CSplitterWnd& s = f->GetSplitterWnd();
    CStandInView* top = Pane(s, 0);
    auto* bottom = dynamic_cast<CBottomView*>(s.GetPane(1, 0));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->m_strKey, "Computer");
    EXPECT_EQ(bottom->m_strKey, ""); // the graph is opened with an empty key
    EXPECT_EQ(f->GetActiveView(), top);
    EXPECT_TRUE(ResetEnabled(f));

    // Then the frame is shown and sized: the top pane keeps 3 * 20 + 60.
    f->GetSubWindow()->resize(600, 500);
    ASSERT_TRUE(PumpUntil([&] { return top->GetWidget()->isVisible(); }));
    int cy = 0, cyMin = 0;
    s.RecalcLayout();
    s.GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(cy, 120);
}

// The height is computers * 20 + 60, but at most half the frame. For a frame of 600, 12 computers
// give exactly 300 and 13 would give 320, cut to 300. For a frame of 100, 5 computers would give
// 160, cut to 50, and a frame of 0 leaves 0.
TEST(MonitorSplitComputerFrameLayout, TopPaneHeight)
{
    const struct {
        int frame, computers, top;
    } cases[] = {{600, 0, 60}, {600, 3, 120}, {600, 12, 300}, {600, 13, 300}, {100, 5, 50}, {0, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMonitorSplitComputerFrame::TopPaneHeight(c.frame, c.computers), c.top)
            << c.frame << " " << c.computers;
}

TEST_F(MonitorSplitFrames, ResetClosesTheSplitWindow)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        CMonitorChildFrame* f = kind == 0
                                    ? static_cast<CMonitorChildFrame*>(
                                          OpenSplit<CMonitorSplitFrame>("State Histogram", "Waits*grp", "Custom"))
                                    : OpenSplit<CMonitorSplitComputerFrame>("Computers", "Computer");
        ASSERT_NE(f, nullptr);
        // The handle is kept because the frame object may be gone once the window closes; IsWindow
        // needs only the handle.
        const HWND h = f->GetSafeHwnd();
        f->SendMessage(WM_COMMAND, CMonitorSplitFrame::ID_MONITOR_RESET);
        EXPECT_TRUE(IsWindow(h)) << "closed by a posted WM_CLOSE, not at once";
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(h); }));
    }
}

TEST_F(MonitorSplitFrames, GraphEntriesByCell)
{
    auto* f = OpenSplit<CMonitorSplitComputerFrame>("Computers", "Computer");
    ASSERT_NE(f, nullptr);
    auto& entries = f->GetGraphEntries();
    // Entries are numbered without the grid's leading rows and columns: entry (0, 0) is cell (2,
    // 4) and entry (1, 3) is cell (3, 7), that is, row + 2 and column + 4.
    entries.push_back({0, 0, FALSE, 0x0000FF, {}});
    entries.push_back({1, 3, TRUE, 0x00FF00, {1.0, 2.0}});
    entries.push_back({1, 3, FALSE, 0xFF0000, {}}); // a second series of the same cell

    // Cell (0, 0) lies in the leading part and must not match entry (0, 0). The cells (2, 5) and
    // (3, 4) each share just a row or a column with a graphed cell.
    const struct {
        int row, col;
        bool graphed;
    } cells[] = {{2, 4, true}, {3, 7, true}, {2, 5, false}, {3, 4, false}, {0, 0, false}, {-1, -1, false}};
    for (const auto& c : cells)
        EXPECT_EQ(f->IsCellGraphed(c.row, c.col) != FALSE, c.graphed) << c.row << "," << c.col;

    // The first entry of a cell: a set text flag is cleared (0xFFFFFF), a
    // clear one set (0); no entry: 0 and nothing changes.
    EXPECT_EQ(f->ToggleEntryTextFlag(3, 7), 0xFFFFFFu);
    EXPECT_FALSE(std::next(entries.begin())->m_bText);
    // The second series of the cell was clear already, so a toggle that reached it would have set
    // it.
    EXPECT_FALSE(std::prev(entries.end())->m_bText);
    EXPECT_EQ(f->ToggleEntryTextFlag(3, 7), 0u);
    EXPECT_TRUE(std::next(entries.begin())->m_bText);
    EXPECT_EQ(f->ToggleEntryTextFlag(2, 4), 0u);
    EXPECT_TRUE(entries.front().m_bText);
    // The result is 0 here as well, so a caller cannot tell a missing entry from a flag that has
    // just been set.
    EXPECT_EQ(f->ToggleEntryTextFlag(9, 9), 0u);

    f->SetEntryColor(3, 7, 0x123456);
    EXPECT_EQ(std::next(entries.begin())->m_color, 0x123456u);
    // As with the text flag, only the first entry of the cell changes; the second series keeps its
    // colour.
    EXPECT_EQ(std::prev(entries.end())->m_color, 0xFF0000u);
    f->SetEntryColor(9, 9, 0x654321); // no entry: nothing changes
    EXPECT_EQ(entries.front().m_color, 0x0000FFu);
    EXPECT_EQ(f->m_nMenuPointX, 0);
    EXPECT_EQ(f->m_nMenuPointY, 0);
}
