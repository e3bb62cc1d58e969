// The tree report in the harness: Reports > Run of a tree-style definition
// of the demo opens the tree window over the main frame, and a double click
// on a count lists its test cases in the test-planning windows' list.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "tpreports/openreport.h"
#include "tpreports/reptreeframe.h"
#include "tpreports/reptreeview.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

namespace {

// Runs a tree report from the Reports menu, waits for its window and compares a count in the tree
// with the number of lines its drill-down lists. OpenTreeWindow finds that window among all of the
// application's widgets and gives null until one is visible, so the tests poll it. Two modal
// dialogs appear in turn, the report chooser and the test case list, and each gets its handler
// just before the action that opens it. Both tests close the frame at the end, since the search
// takes whichever visible tree window it meets first.
CRepTreeFrame* OpenTreeWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* tree = qobject_cast<CRepTreeFrame*>(w); tree && tree->isVisible())
            return tree;
    return nullptr;
}

TEST_F(HarnessTest, ReportsRunOfATreeDefinitionOpensTheTreeAndItsDrillDown)
{
    bool seen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            QListWidget* list = dlg->ReportList();
            const QList<QListWidgetItem*> found = list->findItems("Test input tree", Qt::MatchExactly);
            if (found.isEmpty()) {
                // Without the definition the chooser is dismissed, so the test fails at the wait
                // for a tree window instead of hanging in the modal loop.
                dlg->reject();
                return;
            }
            // Item rectangles are in viewport coordinates, and the viewport is also the widget
            // that receives the mouse.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&Reports", "&Run", "Test Case &Distribution..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    CRepTreeFrame* frame = nullptr;
    // The lambda stores the window as it tests for it, so frame is set when the wait succeeds. The
    // limit is raised because the report has to be built first.
    ASSERT_TRUE(PumpUntil([&] { return (frame = OpenTreeWindow()) != nullptr; }, 20000)) << "no tree window";
    EXPECT_EQ(frame->windowTitle(), "Test input tree");
    CRepTreeView* view = frame->View();
    EXPECT_EQ(view->headerItem()->text(1), "Planned Test Cases");
    // The comparison is exact, so the blank at the end of this heading counts.
    EXPECT_EQ(view->headerItem()->text(3), "% Test Cases Implemented ");
    EXPECT_EQ(view->headerItem()->text(6), "% Test Inputs Planned");

    // The first test input with test cases behind it.
    QTreeWidgetItem* input = nullptr;
    // Both loops also test input, so the search stops at the first match on the second level.
    for (int t = 0; t < view->topLevelItemCount() && !input; ++t)
        for (int i = 0; i < view->topLevelItem(t)->childCount() && !input; ++i) {
            QTreeWidgetItem* row = view->topLevelItem(t)->child(i);
            // toInt gives 0 for an empty or non-numeric cell, so such rows are passed over along
            // with true zeros.
            if (view->Record(row)->m_strType == QLatin1String("TestInput") && row->text(1).toInt() > 0)
                input = row;
        }
    ASSERT_NE(input, nullptr);
    const int count = input->text(1).toInt();
    QApplication::processEvents();
    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frame, view->viewport()));

    bool listed = false;
    // Stays -1 if the dialog holds no list, which tells that case from an empty list with 0 rows.
    int rows = -1;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            if (auto* list = dlg->findChild<QListWidget*>())
                rows = list->count();
            dlg->reject();
        },
        &listed);
    // Scrolling comes before measuring, because the row's rectangle is relative to the viewport
    // and moves with it.
    view->scrollToItem(input);
    const QRect r = view->visualItemRect(input);
    // The click has to land in the count's column, so x comes from the header and only y from the
    // row. A section starting at 200 and 100 wide gives x = 250.
    const QPoint at(view->header()->sectionViewportPosition(1) + view->columnWidth(1) / 2, r.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(PumpUntil([&] { return listed; }));
    EXPECT_EQ(rows, count);
    frame->CloseFrame();
}

} // namespace

namespace {

// Over test plans every test case behind a count is listed: the list has
// no limit, and shows as many lines as the plan's count says.
TEST_F(HarnessTest, TheTestPlanTreeListsEveryTestCaseBehindAPlansCount)
{
    bool seen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            QListWidget* list = dlg->ReportList();
            const QList<QListWidgetItem*> found = list->findItems("Test plan tree", Qt::MatchExactly);
            if (found.isEmpty()) {
                dlg->reject();
                return;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&Reports", "&Run", "Test Case &Results Distribution..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    CRepTreeFrame* frame = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (frame = OpenTreeWindow()) != nullptr; }, 20000)) << "no tree window";
    CRepTreeView* view = frame->View();
    // topLevelItem(0) is null in an empty tree, so this has to stop the test before plan is used.
    ASSERT_GT(view->topLevelItemCount(), 0);
    QTreeWidgetItem* plan = view->topLevelItem(0);
    const int count = plan->text(1).toInt();
    // A plan without test cases would have nothing to drill into and would prove nothing about the
    // list's length.
    ASSERT_GT(count, 0);
    bool listed = false;
    int rows = -1;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            if (auto* list = dlg->findChild<QListWidget*>())
                rows = list->count();
            dlg->reject();
        },
        &listed);
    // The first top-level row is at the top of a newly opened tree, so no scrolling is needed
    // before it is measured.
    const QRect r = view->visualItemRect(plan);
    const QPoint at(view->header()->sectionViewportPosition(1) + view->columnWidth(1) / 2, r.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(PumpUntil([&] { return listed; }));
    // A cap on the list would show here as fewer rows than the plan's count.
    EXPECT_EQ(rows, count);
    frame->CloseFrame();
}

} // namespace
