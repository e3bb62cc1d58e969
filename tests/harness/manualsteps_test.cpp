// The manual steps of a test case in the full client, on both datastores:
// Planning > Edit Manual Steps, the steps edited with keys and the mouse in
// the manual test-step grid, OK, and the steps read back from the datastore
// and in the grid opened again.
#include "harnessfixture.h"

#include "assets/manualstepsdlg.h"
#include "platform/vexui/assetselectdlg.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// Readable steps in failure messages.
inline void PrintTo(const ManualStep& s, std::ostream* os)
{
    *os << "{" << s.text.toStdString() << " | " << s.note.toStdString() << " | " << s.kind << "}";
}

namespace {

using Grid = CManualGridEditorWnd;

class ManualSteps : public BackendHarnessTest {
protected:
    // Planning > Edit Manual Steps, the test case picked in the list, and
    // edit run on the steps dialog.
    void EditSteps(const QString& caseName, std::function<void(CManualStepsDlg*)> edit)
    {
        bool picked = false, edited = false;
        AnswerModal<CAssetSelectDlg>(
            [caseName](CAssetSelectDlg* dlg) {
                QListWidget* list = dlg->List();
                // A test case is listed with its folder: "Log out (Accounts)".
                const auto found = list->findItems(caseName + " (", Qt::MatchStartsWith);
                if (found.isEmpty()) {
                    ADD_FAILURE() << "no test case " << caseName.toStdString();
                    dlg->reject();
                    return;
                }
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &picked);
        AnswerModal<CManualStepsDlg>(
            [edit](CManualStepsDlg* dlg) {
                (void)QTest::qWaitForWindowExposed(dlg);
                edit(dlg);
                if (dlg->isVisible()) {
                    ADD_FAILURE() << "the steps dialog was left open";
                    dlg->reject();
                }
            },
            &edited);
        ChooseFromMenu({"&Planning", "Edit &Manual Steps..."});
        EXPECT_TRUE(PumpUntil([&] { return picked && edited; }, 20000));
    }

    static QPoint Cell(Grid* grid, int row, int column)
    {
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    }

    static QWidget* Editor(Grid* grid)
    {
        QWidget* w = QApplication::focusWidget();
        return w && w != grid && grid->isAncestorOf(w) ? w : nullptr;
    }

    static void ClickButton(CManualStepsDlg* dlg, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    }

    QList<ManualStep> Stored(const QString& caseName)
    {
        auto c = m_server->FindByName("Case", caseName)->Item(1);
        c->Refresh();
        return CManualStepsDlg::ReadSteps(c);
    }
};

TEST_P(ManualSteps, EditedStepsAreStoredAndReadBackEqual)
{
    const QString name = QStringLiteral("Session times out");
    const QList<ManualStep> demo = Stored(name);
    ASSERT_EQ(demo.size(), 3);
    const QList<ManualStep> expected{
        demo[0],
        ManualStep{"Wait 31 minutes.", demo[1].note, demo[1].kind},
        demo[2],
        ManualStep{"Log in again", "", Grid::KindVerificationPoint},
    };

    EditSteps(name, [&](CManualStepsDlg* dlg) {
        Grid* grid = dlg->Grid();
        EXPECT_EQ(grid->Steps(), demo);
        EXPECT_EQ(grid->Marker(2, Grid::ColNoteMarker), Grid::kNoteMark);
        EXPECT_EQ(grid->Marker(3, Grid::ColKindMarker), Grid::kVerificationPointMark);

        // Step 2: a new text, typed over the old one.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(grid, 2, Grid::ColText));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_NE(Editor(grid), nullptr);
        QTest::keyClick(Editor(grid), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor(grid), "Wait 31 minutes.");
        QTest::keyClick(Editor(grid), Qt::Key_Return);
        EXPECT_EQ(grid->CurrentRow(), 3);

        // A fourth step after the last, marked as a verification point.
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(grid->RowCount(), 4);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_NE(Editor(grid), nullptr);
        QTest::keyClicks(Editor(grid), "Log in again");
        QTest::keyClick(Editor(grid), Qt::Key_Return);
        ASSERT_EQ(grid->RowCount(), 5);   // Enter on the last step made another
        QTest::keyClick(grid, Qt::Key_Delete);
        ASSERT_EQ(grid->RowCount(), 4);

        QTimer::singleShot(0, grid, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == "Mark As VP")
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        const QPoint p = Cell(grid, 4, Grid::ColText);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, grid->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid->viewport(), &e);
        EXPECT_EQ(grid->Steps(), expected);
        ClickButton(dlg, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(Stored(name), expected);

    EditSteps(name, [&](CManualStepsDlg* dlg) {
        EXPECT_EQ(dlg->Grid()->Steps(), expected);
        EXPECT_EQ(dlg->Grid()->Marker(4, Grid::ColKindMarker), Grid::kVerificationPointMark);
        ClickButton(dlg, QDialogButtonBox::Cancel);
    });
}

// A test case without the right to change test cases: OK says why in the
// dialog, which stays open with the steps as typed; Cancel stores nothing.
TEST_P(ManualSteps, ARefusedWriteKeepsTheDialogAndTheSteps)
{
    {
        vex::VexAdmin admin(m_project);
        admin.AddUser("viewer", "Viewer-pass-1", false);
        admin.Grant("viewer", "*", vex::right::All);
        admin.Grant("viewer", "Case", 0);
    }
    StartAs("viewer", "Viewer-pass-1");
    const QString name = QStringLiteral("Log out");
    const QList<ManualStep> before = Stored(name);
    EditSteps(name, [&](CManualStepsDlg* dlg) {
        Grid* grid = dlg->Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(grid, 1, Grid::ColText));
        QTest::keyClick(grid, Qt::Key_Delete);
        ClickButton(dlg, QDialogButtonBox::Ok);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->ErrorLabel()->isVisible());
        EXPECT_FALSE(dlg->ErrorLabel()->text().isEmpty());
        EXPECT_EQ(grid->RowCount(), before.size() - 1);
        ClickButton(dlg, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(Stored(name), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, ManualSteps, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         ManualSteps::BackendName);

} // namespace
