// The manual test-step grid driven with real keys and mouse clicks: kinds
// and their markers, row commands, the note through the Note dialog, the
// step text's editor and the context menu.
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"
#include "app/controls/notedialog.h"
#include "assets/manualgrideditorwnd.h"
#include "platform/win/dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Grid = CManualGridEditorWnd;

class ManualGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<Grid>();
        grid->resize(500, 300);
        grid->show();
        grid->activateWindow();
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    void Fill(int rows)
    {
        QList<ManualStep> steps;
        for (int i = 1; i <= rows; ++i)
            steps << ManualStep{QStringLiteral("Step %1").arg(i), QString(), Grid::KindStep};
        grid->SetSteps(steps);
        grid->SetInitialized(true);
    }

    QPoint Cell(int row, int column) const
    {
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    }
    void DoubleClick(int row, int column) const
    {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Cell(row, column));
    }
    void Click(int row, int column) const { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(row, column)); }

    // Shows the context menu of a cell for real; the item called choose is
    // clicked. Answers the items' enabled and checked states.
    struct Item {
        bool enabled = false, checked = false;
    };
    std::map<QString, Item> ContextMenu(int row, int column, const QString& choose = {})
    {
        std::map<QString, Item> items;
        bool seen = false;
        QTimer::singleShot(0, grid.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no context menu";
                return;
            }
            seen = true;
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                items[a->text()] = {a->isEnabled(), a->isChecked()};
                if (a->text() == choose)
                    chosen = a;
            }
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        const QPoint p = Cell(row, column);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, grid->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid->viewport(), &e);
        EXPECT_TRUE(seen);
        return items;
    }

    // Answers the next Note dialog: its text replaced by note, then OK.
    void AnswerNote(const QString& note, QString* shown)
    {
        QTimer::singleShot(0, grid.get(), [note, shown] {
            CDialog* dlg = CDialog::ActiveModal();
            if (!dlg) {
                ADD_FAILURE() << "no Note dialog";
                return;
            }
            auto* edit = qobject_cast<QPlainTextEdit*>(dlg->GetDlgItemWidget(CNoteDialog::IDC_NOTE));
            if (shown && edit)
                *shown = edit->toPlainText();
            dlg->SetDlgItemText(CNoteDialog::IDC_NOTE, note);
            dlg->ClickButton(IDOK);
        });
    }

    QWidget* Editor() const
    {
        QWidget* w = QApplication::focusWidget();
        return w && w != grid.get() && grid->isAncestorOf(w) ? w : nullptr;
    }

    std::unique_ptr<Grid> grid;
};

// A new row is not marked; double clicks on its kind marker change nothing
// until Mark As Step, after which they toggle step and verification point,
// with the marker and the text colour of each kind.
TEST_F(ManualGrid, KindsAndTheirMarkersFromInsertToggleAndMark)
{
    Fill(2);
    Click(2, Grid::ColText);
    QTest::keyClick(grid.get(), Qt::Key_Insert);
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Text(2), "");
    EXPECT_EQ(grid->Text(3), "Step 2");   // the current step moved down
    EXPECT_EQ(grid->KindOf(2), Grid::KindNew);
    EXPECT_EQ(grid->Marker(2, Grid::ColKindMarker), Grid::kBlank);

    DoubleClick(2, Grid::ColKindMarker);
    EXPECT_EQ(grid->KindOf(2), Grid::KindNew);
    EXPECT_EQ(grid->Marker(2, Grid::ColKindMarker), Grid::kBlank);

    auto items = ContextMenu(2, Grid::ColText, "Mark As Step");
    EXPECT_FALSE(items["Mark As Step"].checked);
    EXPECT_FALSE(items["Mark As VP"].checked);

    struct Step {
        int kind;
        const char* marker;
        QColor color;
    };
    const Step after[] = {
        {Grid::KindStep, Grid::kStepMark, Qt::black},
        {Grid::KindVerificationPoint, Grid::kVerificationPointMark, QColor(0, 0, 255)},
        {Grid::KindStep, Grid::kStepMark, Qt::black},
    };
    for (const Step& s : after) {
        SCOPED_TRACE(s.kind);
        EXPECT_EQ(grid->KindOf(2), s.kind);
        EXPECT_EQ(grid->Marker(2, Grid::ColKindMarker), s.marker);
        EXPECT_EQ(grid->TextColor(2), s.color);
        items = ContextMenu(2, Grid::ColText);
        EXPECT_EQ(items["Mark As Step"].checked, s.kind == Grid::KindStep);
        EXPECT_EQ(items["Mark As VP"].checked, s.kind == Grid::KindVerificationPoint);
        DoubleClick(2, Grid::ColKindMarker);
    }
    // A kind of 0 (a step stored without one) becomes a step.
    grid->SetSteps({ManualStep{"old", "", 0}});
    DoubleClick(1, Grid::ColKindMarker);
    EXPECT_EQ(grid->KindOf(1), Grid::KindStep);
}

// Delete removes the current step; deleting the last of five makes the
// fourth step's text the current cell; with no rows left the row commands
// are disabled.
TEST_F(ManualGrid, DeleteKeepsACurrentStepAndDisablesWhatNeedsOne)
{
    Fill(5);
    Click(5, Grid::ColText);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CurrentRow(), 4);
    EXPECT_EQ(grid->CurrentColumn(), int(Grid::ColText));

    Click(2, Grid::ColText);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(grid->Text(2), "Step 3");
    EXPECT_EQ(grid->CurrentRow(), 2);

    grid->SetSteps({});
    for (unsigned id : {Grid::ID_DELETE_ROW, Grid::ID_NOTE, Grid::ID_MARK_VP, Grid::ID_MARK_STEP}) {
        EXPECT_FALSE(grid->IsCommandEnabled(id)) << id;
        EXPECT_FALSE(grid->IsCommandChecked(id)) << id;
    }
    EXPECT_TRUE(grid->IsCommandEnabled(Grid::ID_INSERT_ROW));
}

// The note through the Note dialog, from Ctrl+N and from a double click on
// the note marker: a note shows the note marker, an emptied one the blank.
TEST_F(ManualGrid, TheNoteMarkerFollowsTheNote)
{
    Fill(2);
    Click(1, Grid::ColText);
    QString shown = "unset";
    AnswerNote("Use the tester account.", &shown);
    QTest::keyClick(grid.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(grid->Note(1), "Use the tester account.");
    EXPECT_EQ(grid->Marker(1, Grid::ColNoteMarker), Grid::kNoteMark);
    EXPECT_EQ(grid->Marker(2, Grid::ColNoteMarker), Grid::kBlank);

    AnswerNote("", &shown);
    DoubleClick(1, Grid::ColNoteMarker);
    EXPECT_EQ(shown, "Use the tester account.");
    EXPECT_EQ(grid->Note(1), "");
    EXPECT_EQ(grid->Marker(1, Grid::ColNoteMarker), Grid::kBlank);
    EXPECT_EQ(grid->CurrentColumn(), int(Grid::ColText));
}

// Typing a step: Enter opens its editor with the caret at the end, Ctrl+Enter
// breaks the line, Enter goes on to the next step and on the last step
// makes a new one; Tab does nothing.
TEST_F(ManualGrid, TheStepEditorBreaksLinesAndGoesOnWithEnter)
{
    Fill(1);
    Click(1, Grid::ColText);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QWidget* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, " done");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(editor, "then check");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->Text(1), "Step 1 done\nthen check");
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->CurrentRow(), 2);
    EXPECT_EQ(grid->CurrentColumn(), int(Grid::ColText));

    // Typing on the new step starts its editor, which takes the keys after.
    QTest::keyClicks(grid.get(), "L");
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "og out");
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid->Text(2), "Log out");
    EXPECT_EQ(grid->RowCount(), 3);
}

// The grid's own arrow keys: Left goes up a step (not above the first),
// Right from the step text goes down and appends on the last step, Down on
// the last step appends and goes to its text; Tab is swallowed.
TEST_F(ManualGrid, ArrowKeysOfTheGrid)
{
    Fill(3);
    Click(2, Grid::ColText);
    struct Case {
        Qt::Key key;
        int row, column, rows;
    };
    const Case cases[] = {
        {Qt::Key_Left, 1, Grid::ColText, 3},  {Qt::Key_Left, 1, Grid::ColText, 3},
        {Qt::Key_Right, 2, Grid::ColText, 3}, {Qt::Key_Tab, 2, Grid::ColText, 3},
        {Qt::Key_Right, 3, Grid::ColText, 3}, {Qt::Key_Right, 4, Grid::ColText, 4},
        {Qt::Key_Down, 5, Grid::ColText, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " to " << c.row);
        QTest::keyClick(grid.get(), c.key);
        EXPECT_EQ(grid->CurrentRow(), c.row);
        EXPECT_EQ(grid->CurrentColumn(), c.column);
        EXPECT_EQ(grid->RowCount(), c.rows);
    }
}

// What the grid shows: a marker drawn for a step, a verification point and
// a note, nothing for the blank marker, and the step texts.
TEST_F(ManualGrid, TheMarkersAndTextsAreDrawn)
{
    grid->SetSteps({ManualStep{"Open the shop", "", Grid::KindStep},
                    ManualStep{"Check the total", "Ask for the invoice", Grid::KindVerificationPoint},
                    ManualStep{"Unmarked", "", Grid::KindNew}});
    grid->SetInitialized(true);
    QApplication::processEvents();
    const QImage shot = grid->grab().toImage();
    auto ink = [&](int row, int column) {
        const QRect r = grid->visualRect(grid->model()->index(row - 1, column));
        return InkPixels(shot.copy(QRect(grid->viewport()->mapTo(grid.get(), r.topLeft()), r.size()).adjusted(2, 2, -2, -2)));
    };
    EXPECT_GT(ink(1, Grid::ColKindMarker), 0);
    EXPECT_GT(ink(2, Grid::ColKindMarker), 0);
    EXPECT_EQ(ink(3, Grid::ColKindMarker), 0);
    EXPECT_EQ(ink(1, Grid::ColNoteMarker), 0);
    EXPECT_GT(ink(2, Grid::ColNoteMarker), 0);
    for (int row = 1; row <= 3; ++row)
        EXPECT_GT(ink(row, Grid::ColText), 0) << row;
}

} // namespace
