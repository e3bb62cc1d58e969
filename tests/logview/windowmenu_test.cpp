// The Window menu of the log windows: arranging them keeps their sizes, and
// the menu lists the open windows so that two logs of the same name can be
// told apart and chosen.
#include "logviewfixture.h"

#include "../common/pumpuntil.h"
#include "../platform/vexui/modalscript.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

using namespace logtest;

namespace {

QAction* ActionNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Opens the pop-up as a click on its menu bar title would, so that its
// update handlers and the window list run.
void ShowPopup(QMenu* popup)
{
    popup->popup(QPoint(10, 10));
    PumpUntil([popup] { return popup->isVisible(); }, 2000);
}

} // namespace

TEST_F(LogViewTest, WindowMenuListsTheOpenLogsAndActivatesTheOneChosen)
{
    MakeLog("Build 1", "Nightly", "Log 1");
    MakeLog("Build 3", "Default", "Log 1");
    CLogChildWnd* first = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Nightly", "Log 1"));
    CLogChildWnd* second = FrameOf(CTestLogOpener::OpenTestLogByName("Build 3", "Default", "Log 1"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(frame->MDIGetActive(), second);

    // Each window names what its title leaves out.
    EXPECT_TRUE(first->GetSubWindow()->toolTip().contains("Build 1"));
    EXPECT_TRUE(first->GetSubWindow()->toolTip().contains("Nightly"));
    EXPECT_TRUE(second->GetSubWindow()->toolTip().contains("Build 3"));

    QMenu* popup = frame->GetWindowMenuPopup();
    ASSERT_NE(popup, nullptr);
    ShowPopup(popup);
    QAction* one = ActionNamed(popup, "&1 Test Log - Log 1");
    QAction* two = ActionNamed(popup, "&2 Test Log - Log 1");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(one->isChecked());
    EXPECT_TRUE(two->isChecked());
    EXPECT_TRUE(one->isEnabled());
    EXPECT_TRUE(one->toolTip().contains("Build 1"));
    EXPECT_TRUE(two->toolTip().contains("Build 3"));

    // The listed entries are drawn: their rows hold text, and the checked
    // row differs from the other by its check mark.
    const QImage shot = popup->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/logview-window-menu.png")));
    auto ink = [&](QAction* a) {
        const QRect r = popup->actionGeometry(a);
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(ink(one), 50);
    EXPECT_GT(ink(two), ink(one));

    // Its number chooses a window, as the mnemonic of a menu item does.
    QTest::keyClick(popup, Qt::Key_1);
    ASSERT_TRUE(PumpUntil([&] { return frame->MDIGetActive() == first; }));
    EXPECT_FALSE(popup->isVisible());

    // The list follows: the same log is listed once, now checked.
    ShowPopup(popup);
    one = ActionNamed(popup, "&1 Test Log - Log 1");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(ActionNamed(popup, "&2 Test Log - Log 1")->isChecked());
    EXPECT_EQ(ActionNamed(popup, "&3 Test Log - Log 1"), nullptr);
    popup->hide();

    // A closed window leaves the list.
    second->SendMessage(WM_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return OpenDocuments() == 1; }));
    ShowPopup(popup);
    EXPECT_NE(ActionNamed(popup, "&1 Test Log - Log 1"), nullptr);
    EXPECT_EQ(ActionNamed(popup, "&2 Test Log - Log 1"), nullptr);
    popup->hide();
}

// Qt's own cascade gave every window one small size, which the log window
// stored on closing and the next log opened with.
TEST_F(LogViewTest, CascadeKeepsTheWindowSizesAndTheNextLogOpensAtTheUsualSize)
{
    for (const char* name : {"A", "B", "C"})
        MakeLog("Build 1", "Default", name);
    std::vector<CLogChildWnd*> windows;
    for (const char* name : {"A", "B", "C"})
        windows.push_back(FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", name)));
    for (CLogChildWnd* w : windows)
        ASSERT_NE(w, nullptr);
    const QSize usual(CLogChildWnd::kDefaultWidth, CLogChildWnd::kDefaultHeight);
    ASSERT_EQ(windows[0]->GetSubWindow()->size(), usual);

    QMenu* popup = frame->GetWindowMenuPopup();
    ASSERT_NE(popup, nullptr);
    ShowPopup(popup);
    QTest::keyClick(popup, Qt::Key_C);   // &Cascade
    QApplication::processEvents();

    const QRect area = frame->GetMdiArea()->viewport()->rect();
    std::vector<QPoint> corners;
    for (CLogChildWnd* w : windows) {
        const QRect g = w->GetSubWindow()->geometry();
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_EQ(g.height(), usual.height());
        EXPECT_EQ(g.width(), std::min(usual.width(), area.width() - g.left()));
        corners.push_back(g.topLeft());
    }
    // Stepped, so that each title bar shows.
    std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    EXPECT_EQ(corners[0], QPoint(0, 0));
    EXPECT_GT(corners[1].y(), corners[0].y());
    EXPECT_GT(corners[2].y(), corners[1].y());
    EXPECT_GT(corners[1].x(), corners[0].x());

    // The active window stays on top.
    EXPECT_EQ(frame->GetMdiArea()->subWindowList(QMdiArea::StackingOrder).back(), windows[2]->GetSubWindow());

    tmpl->CloseAllDocuments(FALSE);
    ASSERT_TRUE(PumpUntil([&] { return OpenDocuments() == 0; }));
    CLogChildWnd* again = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "A"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSubWindow()->height(), usual.height());
    EXPECT_GT(again->GetSubWindow()->width(), 500);
}

// Past nine windows the menu offers the rest in a list, as MDI programs do.
TEST_F(LogViewTest, MoreWindowsChoosesAmongAllOfThem)
{
    std::vector<CLogChildWnd*> windows;
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("Log %1").arg(i);
        MakeLog("Build 1", "Default", name);
        windows.push_back(FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", name)));
        ASSERT_NE(windows.back(), nullptr);
    }
    QMenu* popup = frame->GetWindowMenuPopup();
    ASSERT_NE(popup, nullptr);
    ShowPopup(popup);
    EXPECT_NE(ActionNamed(popup, "&9 Test Log - Log 9"), nullptr);
    EXPECT_EQ(ActionNamed(popup, "&10 Test Log - Log 10"), nullptr);
    ASSERT_NE(ActionNamed(popup, "&More Windows..."), nullptr);

    ModalAnswer answer([](QDialog* d) {
        auto* list = d->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 11);
        EXPECT_EQ(list->currentRow(), 10);   // the active window
        EXPECT_TRUE(list->item(2)->toolTip().contains("Build 1"));
        list->setCurrentRow(9);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(popup, Qt::Key_M);
    ASSERT_TRUE(PumpUntil([&] { return frame->MDIGetActive() == windows[9]; }));
}
