// The suite-wide settings dialogs of the suite window and the suite checks,
// through the harness with the user's keys and clicks: shared variables,
// environment variables, the custom execution order, the user groups with
// their computers, Check Agents and Check Suite.
#include "tests/suiteedit/itemdialogfixture.h"

#include "tests/common/screenshot.h"

#include "launch/launchstate.h"
#include "launch/suitecheckrequest.h"
#include "platform/durable/durablefile.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suite/useroption.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgcheckagents.h"
#include "suiteedit/dlgdefinecustom.h"
#include "suiteedit/dlgeditenvvar.h"
#include "suiteedit/dlgeditgroups.h"
#include "suiteedit/dlgeditsharevar.h"
#include "suiteedit/dlgnewcomputer.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/suitecheck.h"
#include "suiteedit/suitesettingscommands.h"

#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include <cerrno>

namespace
{
const QString kShared = QStringLiteral("Shared Variable Settings");
const QString kEnv = QStringLiteral("System Environment Variables");
const QString kCustom = QStringLiteral("Define Custom Execution Order");
const QString kGroups = QStringLiteral("User Groups");
const QString kComputers = QStringLiteral("Multiple Computers");
const QString kAgents = QStringLiteral("Check Agents");
const QString kBlank = QStringLiteral("You must enter data in this field.");
const QString kRange = QStringLiteral("Please select a value between -2147483648 and 2147483647");
const QString kDuplicate = QStringLiteral("Duplicate environmental variables prohibited");
const QString kOnce = QStringLiteral("A User or User Group can only be added to the list once.");
const QString kSaveToCheck = QStringLiteral("Only the saved version of the suite can be checked. Save suite changes?");

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TableColumn(const QTableWidget* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}
} // namespace

class SuiteWideSettingsTest : public ItemDialogTest
{
  protected:
    void SetUp() override
    {
        SuiteCheckRecorder().Clear();
        ItemDialogTest::SetUp();
        // These tests look at the requests themselves: the recorder takes
        // them in place of the launch window.
        m_previousLauncher = SetSuiteCheckLauncher(&SuiteCheckRecorder());
        Main()->resize(1100, 800);
        ActivateSuiteWindow();
    }

    void TearDown() override
    {
        ItemDialogTest::TearDown();
        SetSuiteCheckLauncher(m_previousLauncher);
        SuiteCheckRecorder().Clear();
    }

    CSuiteCheckLauncher* m_previousLauncher = nullptr;

    void ActivateSuiteWindow()
    {
        auto* child = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->MDIActivate();
        ASSERT_TRUE(PumpUntil([&] { return ActionNamed(Main()->menuBar()->actions(), QStringLiteral("&Suite")); }));
    }

    // A command of the suite window's Suite menu, answered by answer.
    void SuiteCommand(const QString& item, const QString& title, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        OnDialog(title, std::move(answer), &seen);
        ChooseFromMenu({QStringLiteral("&Suite"), item});
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 20000))
            << title.toStdString() << " did not open and close";
    }

    // Saves through File > Save, closes the window and opens the suite
    // again from its file.
    void SaveAndReopen()
    {
        ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("&Save")});
        ASSERT_TRUE(PumpUntil([&] { return !m_doc->IsModified(); })) << "the save did not finish";
        const QString name = m_doc->GetSuiteName();
        auto* child = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->GetSubWindow()->close();
        ASSERT_TRUE(PumpUntil([&] {
            CDocTemplate* t = CScheduleDocumentOpener::GetScheduleTemplate();
            return t && t->GetDocuments().empty();
        }));
        OpenSuite(name);
        ActivateSuiteWindow();
    }

    const GroupItemData* Group(const QString& name) const
    {
        const TreeItem item = FindGroupByName(Suite().Tree(), name);
        return item ? dynamic_cast<const GroupItemData*>(Suite().Tree().GetItemData(item)) : nullptr;
    }

    static void ClickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item, Qt::KeyboardModifiers keys = {})
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualItemRect(item).center());
    }

    static QTreeWidgetItem* TreeNode(QTreeWidget* tree, const QString& text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Types a number into a grid's value cell as the user does: a double
    // click opens the editor, Ctrl+A and the digits replace its text, Enter
    // ends the editing.
    static void TypeInCell(QTableWidget* grid, int row, int column, const QString& text)
    {
        QTableWidgetItem* cell = grid->item(row, column);
        ASSERT_NE(cell, nullptr);
        const QPoint at = grid->visualItemRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            editor = grid->viewport()->findChild<QLineEdit*>();
            return editor && editor->isVisible();
        })) << "the cell editor did not open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return grid->item(row, column)->text() == text; }));
    }
};

// Each refused field shows one message and adds nothing; the lines keep
// their form; an update in place keeps its position; OK writes the list,
// which reads back after a save.
TEST_F(SuiteWideSettingsTest, SharedVariablesAreEditedAndReadBackAfterASave)
{
    Suite().sharedVariables = {QStringLiteral("Zeta = 1")};
    CScriptedMessageBoxes boxes;
    SuiteCommand(QStringLiteral("Edit Shared &Variables..."), kShared, [&](QDialog* dlg) {
        using D = CDlgEditShareVar;
        auto* list = Ctrl<QListWidget>(dlg, D::IDC_LIST);
        Type(dlg, D::IDC_NAME, QStringLiteral("Count"));
        Type(dlg, D::IDC_VALUE, QStringLiteral("5"));
        Type(dlg, D::IDC_COMMENT, QStringLiteral("start"));
        Click(dlg, D::IDC_ADD);
        EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("Count = 5    # start"), QStringLiteral("Zeta = 1")}));
        EXPECT_TRUE(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text().isEmpty()) << "the fields are emptied";

        struct Case {
            const char* value;
            bool refused;
        };
        for (const Case& c : {Case{"007", true}, Case{"99999999999", true}, Case{"0", false},
                              Case{"2147483647", false}}) {
            SCOPED_TRACE(c.value);
            const int before = list->count();
            if (c.refused)
                boxes.Expect(kRange);
            Type(dlg, D::IDC_NAME, QStringLiteral("Hits") + QString::fromLatin1(c.value));
            Type(dlg, D::IDC_VALUE, QString::fromLatin1(c.value));
            Click(dlg, D::IDC_ADD);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(list->count(), before + (c.refused ? 0 : 1));
            if (c.refused) {
                EXPECT_EQ(dlg->focusWidget(), Ctrl<QLineEdit>(dlg, D::IDC_VALUE)) << "the value field takes the focus";
            }
        }
        // A blank value is refused too (the button follows the fields, so
        // only blanks that are not empty reach the check).
        Type(dlg, D::IDC_NAME, QStringLiteral("   "));
        Type(dlg, D::IDC_VALUE, QStringLiteral("3"));
        boxes.Expect(kBlank);
        Click(dlg, D::IDC_ADD);
        EXPECT_TRUE(boxes.AllShown());

        // Selecting a line fills the fields; Update changes it in place.
        // A name no line has turns Update off (only Add is offered then).
        const int zeta = Rows(list).indexOf(QStringLiteral("Zeta = 1"));
        ASSERT_GE(zeta, 0);
        ClickRow(list, zeta);
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text(), QStringLiteral("Zeta"));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_VALUE)->text(), QStringLiteral("1"));
        Type(dlg, D::IDC_NAME, QStringLiteral("Alpha"));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_UPDATE)->isEnabled());
        Type(dlg, D::IDC_NAME, QStringLiteral("Zeta"));
        Type(dlg, D::IDC_VALUE, QStringLiteral("12"));
        Type(dlg, D::IDC_COMMENT, QStringLiteral("last"));
        Click(dlg, D::IDC_UPDATE);
        EXPECT_EQ(list->item(zeta)->text(), QStringLiteral("Zeta = 12    # last"));

        // A typed, unlisted variable asks; No closes without it.
        Type(dlg, D::IDC_NAME, QStringLiteral("Pending"));
        Type(dlg, D::IDC_VALUE, QStringLiteral("9"));
        boxes.ExpectContaining(QStringLiteral("that have not been added to the list"), IDNO);
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    const QStringList expected{QStringLiteral("Count = 5    # start"), QStringLiteral("Hits0 = 0"),
                               QStringLiteral("Hits2147483647 = 2147483647"), QStringLiteral("Zeta = 12    # last")};
    EXPECT_EQ(Suite().sharedVariables, expected);
    EXPECT_TRUE(m_doc->IsModified());
    SaveAndReopen();
    // The file keeps the three parts; reading joins them with one blank.
    QStringList read = expected;
    read[0] = QStringLiteral("Count = 5 # start");
    read[3] = QStringLiteral("Zeta = 12 # last");
    EXPECT_EQ(Suite().sharedVariables, read);
}

// A name that begins a listed line is found by the prefix search: neither
// question is asked and the typed value is dropped; Cancel changes nothing.
TEST_F(SuiteWideSettingsTest, SharedVariablesOkAsksOnlyForAnUnlistedNameAndCancelKeepsTheList)
{
    Suite().sharedVariables = {QStringLiteral("Counter = 1")};
    CScriptedMessageBoxes boxes;
    SuiteCommand(QStringLiteral("Edit Shared &Variables..."), kShared, [&](QDialog* dlg) {
        Type(dlg, CDlgEditShareVar::IDC_NAME, QStringLiteral("Count"));
        Type(dlg, CDlgEditShareVar::IDC_VALUE, QStringLiteral("4"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Suite().sharedVariables, QStringList{QStringLiteral("Counter = 1")});

    // A changed value of a listed name asks to change it; Cancel stays,
    // and the dialog's Cancel then leaves the suite's list as it was.
    SuiteCommand(QStringLiteral("Edit Shared &Variables..."), kShared, [&](QDialog* dlg) {
        Type(dlg, CDlgEditShareVar::IDC_NAME, QStringLiteral("Counter"));
        Type(dlg, CDlgEditShareVar::IDC_VALUE, QStringLiteral("8"));
        boxes.ExpectContaining(QStringLiteral("could change the value"), IDCANCEL);
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Suite().sharedVariables, QStringList{QStringLiteral("Counter = 1")});
}

// PATH=x listed: PATH cannot be added (the button stays off) and an update
// that would rename another line to PATH is refused; path is a variable of
// its own; a value keeps its "="; Yes at OK keeps a typed line.
TEST_F(SuiteWideSettingsTest, EnvironmentVariablesRefuseADuplicateNameLetterCaseCounting)
{
    QStringList lines{QStringLiteral("PATH=x"), QStringLiteral("TEMP=/tmp")};
    CScriptedMessageBoxes boxes;
    bool seen = false;
    OnDialog(
        kEnv,
        [&](QDialog* dlg) {
            using D = CDlgEditEnvVar;
            auto* list = Ctrl<QListWidget>(dlg, D::IDC_LIST);
            Type(dlg, D::IDC_NAME, QStringLiteral("PATH"));
            Type(dlg, D::IDC_VALUE, QStringLiteral("C:\\bin"));
            EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_ADD)->isEnabled()) << "PATH is listed";
            EXPECT_TRUE(Ctrl<QWidget>(dlg, D::IDC_UPDATE)->isEnabled());
            Type(dlg, D::IDC_NAME, QStringLiteral("path"));
            Click(dlg, D::IDC_ADD);
            EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("path=C:\\bin"), QStringLiteral("PATH=x"),
                                               QStringLiteral("TEMP=/tmp")}));

            ClickRow(list, 2);
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text(), QStringLiteral("TEMP"));
            Type(dlg, D::IDC_NAME, QStringLiteral("PATH"));
            boxes.Expect(kDuplicate);
            Click(dlg, D::IDC_UPDATE);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("PATH=x"));
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("TEMP=/tmp"));

            ClickRow(list, 1);
            Type(dlg, D::IDC_VALUE, QStringLiteral("a=b"));
            Click(dlg, D::IDC_UPDATE);
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("PATH=a=b"));
            ClickRow(list, 1);
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_VALUE)->text(), QStringLiteral("a=b"));

            Type(dlg, D::IDC_NAME, QStringLiteral("HOME"));
            Type(dlg, D::IDC_VALUE, QStringLiteral("/home/pat"));
            boxes.ExpectContaining(QStringLiteral("Would you like this text retained?"), IDYES);
            Click(dlg, IDOK);
        },
        &seen);
    ASSERT_TRUE(EditEnvironmentVariables(m_view, m_view, lines));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("HOME=/home/pat"), QStringLiteral("path=C:\\bin"),
                                  QStringLiteral("PATH=a=b"), QStringLiteral("TEMP=/tmp")}));

    // Cancel leaves the option's lines as they were.
    const QStringList before = lines;
    OnDialog(kEnv, [&](QDialog* dlg) {
        Click(dlg, CDlgEditEnvVar::IDC_REMOVE_ALL);
        Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(EditEnvironmentVariables(m_view, m_view, lines));
    EXPECT_EQ(lines, before);
}

// The tree shows the fixed groups with their testers; a group and one of
// its testers are never listed together; the buttons follow the list.
TEST_F(SuiteWideSettingsTest, CustomOrderListsAGroupOrItsTestersOnce)
{
    QStringList order{QStringLiteral("Buyers")};
    CScriptedMessageBoxes boxes;
    bool seen = false;
    OnDialog(
        kCustom,
        [&](QDialog* dlg) {
            using D = CDlgDefineCustom;
            auto* tree = Ctrl<QTreeWidget>(dlg, D::IDC_TREE);
            auto* list = Ctrl<QListWidget>(dlg, D::IDC_LIST);
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Browsers"));
            EXPECT_EQ(tree->topLevelItem(0)->childCount(), 5);
            EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);
            tree->expandAll();
            EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_MOVE_UP)->isEnabled());

            ClickTreeItem(tree, TreeNode(tree, QStringLiteral("Browsers[2]")));
            Click(dlg, D::IDC_ADD);
            EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("Buyers"), QStringLiteral("Browsers[2]")}));

            // With Browsers[2] listed, Browsers is refused; with Buyers
            // listed, Buyers[1] is refused; Browsers[1] is accepted.
            for (const char* refused : {"Browsers", "Buyers[1]"}) {
                SCOPED_TRACE(refused);
                boxes.Expect(kOnce);
                ClickTreeItem(tree, TreeNode(tree, QString::fromLatin1(refused)));
                Click(dlg, D::IDC_ADD);
                EXPECT_TRUE(boxes.AllShown());
                EXPECT_EQ(list->count(), 2);
            }
            ClickTreeItem(tree, TreeNode(tree, QStringLiteral("Browsers[1]")));
            Click(dlg, D::IDC_ADD);
            ASSERT_EQ(list->count(), 3);

            // A group clicked beside one of its testers takes the tester's
            // selection away.
            ClickTreeItem(tree, TreeNode(tree, QStringLiteral("Browsers[4]")));
            ClickTreeItem(tree, TreeNode(tree, QStringLiteral("Browsers")), Qt::ControlModifier);
            EXPECT_FALSE(TreeNode(tree, QStringLiteral("Browsers[4]"))->isSelected());

            // The bottom line cannot move down; moved up it swaps.
            ClickRow(list, 2);
            EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_MOVE_DOWN)->isEnabled());
            Click(dlg, D::IDC_MOVE_UP);
            EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("Buyers"), QStringLiteral("Browsers[1]"),
                                               QStringLiteral("Browsers[2]")}));
            Click(dlg, IDOK);
        },
        &seen);
    ASSERT_TRUE(EditCustomExecutionOrder(m_view, m_view, order));
    EXPECT_TRUE(seen);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Buyers"), QStringLiteral("Browsers[1]"),
                                  QStringLiteral("Browsers[2]")}));
}

// The grid shows each group with its number; a typed number moves the
// total at once; a number out of range is refused at OK; OK writes the
// numbers and the captions, and they read back after a save.
TEST_F(SuiteWideSettingsTest, UserGroupsChangeTheNumbersAndReadBackAfterASave)
{
    const SuiteRunOptions runOptions = Suite().runOptions;
    const QStringList sharedVariables = Suite().sharedVariables;
    CScriptedMessageBoxes boxes;
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, [&](QDialog* dlg) {
        auto* fixed = Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_FIXED_GRID);
        auto* scale = Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_SCALE_GRID);
        EXPECT_EQ(TableColumn(fixed, 0), (QStringList{QStringLiteral("Browsers"), QStringLiteral("Buyers")}));
        EXPECT_EQ(TableColumn(fixed, 2), (QStringList{QStringLiteral("Local computer"), QStringLiteral("Local computer")}));
        EXPECT_EQ(TableColumn(fixed, 3), (QStringList{QStringLiteral("5"), QStringLiteral("2")}));
        EXPECT_EQ(scale->rowCount(), 0);
        EXPECT_EQ(fixed->horizontalHeaderItem(3)->text(), QStringLiteral("Number\nof Users"));
        auto* total = Ctrl<QLineEdit>(dlg, CDlgEditGroups::IDC_FIXED_TOTAL);
        EXPECT_EQ(total->text(), QStringLiteral("7"));
        TypeInCell(fixed, 1, 3, QStringLiteral("70000"));
        boxes.Expect(QStringLiteral("Please enter an integer between 0 and 65535"));
        Click(dlg, IDOK);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_TRUE(dlg->isVisible());
        TypeInCell(fixed, 1, 3, QStringLiteral("3"));
        EXPECT_EQ(total->text(), QStringLiteral("8"));
        Click(dlg, IDOK);
    });
    ASSERT_NE(Group(QStringLiteral("Buyers")), nullptr);
    EXPECT_EQ(Group(QStringLiteral("Buyers"))->fixedUsers, 3);
    EXPECT_EQ(Suite().runOptions, runOptions) << "the run options are not the dialog's";
    EXPECT_EQ(Suite().sharedVariables, sharedVariables);
    EXPECT_EQ(Group(QStringLiteral("Browsers"))->fixedUsers, 5);
    EXPECT_TRUE(m_doc->IsModified());
    SaveAndReopen();
    EXPECT_EQ(Group(QStringLiteral("Buyers"))->fixedUsers, 3);
    EXPECT_EQ(Group(QStringLiteral("Browsers"))->fixedUsers, 5);
}

// A scalable group's percentage: 33.333 is stored as 33333 thousandths
// (cut toward zero after the binary fraction's error is taken out).
TEST(SuiteWideSettingsPercent, APercentageIsStoredAsWholeThousandths)
{
    struct Case {
        const char* text;
        int thousandths;
    };
    for (const Case& c : {Case{"33.333", 33333}, Case{" 12.5", 12500}, Case{"0.0019", 1}, Case{"100", 100000},
                          Case{"abc", 0}, Case{"1e30", INT_MAX}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CDlgEditGroups::ToThousandths(QString::fromLatin1(c.text)), c.thousandths);
    }
}

// The row's button opens Multiple Computers on a copy of the row's
// resources; the chosen rows, in their order after a move, become the
// group's resources on OK.
TEST_F(SuiteWideSettingsTest, AGroupsComputersAreChosenInOrderThroughItsButton)
{
    CScriptedMessageBoxes boxes;
    bool computersSeen = false;
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, [&](QDialog* dlg) {
        auto* fixed = Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_FIXED_GRID);
        OnDialog(
            kComputers,
            [&](QDialog* comp) {
                using C = CDlgNewComputer;
                auto* chosen = Ctrl<QTreeWidget>(comp, C::IDC_CHOSEN);
                ASSERT_EQ(chosen->topLevelItemCount(), 1);
                EXPECT_EQ(chosen->topLevelItem(0)->text(0), QStringLiteral("Local computer"));
                // Typing the local computer again is refused; another
                // weight out of range adds nothing.
                Type(comp, C::IDC_NAME, QStringLiteral("local computer"));
                boxes.Expect(QStringLiteral("A computer can be added to the list only once."));
                Click(comp, C::IDC_ADD);
                EXPECT_TRUE(boxes.AllShown());
                // Every project computer enabled for playback is offered.
                auto* available = Ctrl<QTreeWidget>(comp, C::IDC_AVAILABLE);
                ASSERT_GE(available->topLevelItemCount(), 2) << "the demo project has playback computers";
                const QString other = available->topLevelItem(1)->text(0);
                ClickTreeItem(available, available->topLevelItem(1));
                EXPECT_EQ(Ctrl<QLineEdit>(comp, C::IDC_NAME)->text(), other);
                Type(comp, C::IDC_WEIGHT, QStringLiteral("3"));
                Click(comp, C::IDC_ADD);
                ASSERT_EQ(chosen->topLevelItemCount(), 2);
                EXPECT_EQ(chosen->topLevelItem(1)->text(1), QStringLiteral("3"));
                ClickTreeItem(chosen, chosen->topLevelItem(1));
                Click(comp, C::IDC_MOVE_UP);
                EXPECT_EQ(chosen->topLevelItem(0)->text(0), other);
                Click(comp, IDOK);
            },
            &computersSeen);
        QWidget* button = fixed->cellWidget(1, CGridGroupCommon::kButtonColumn);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return computersSeen && QApplication::activeModalWidget() == dlg; }));
        EXPECT_EQ(fixed->item(1, 2)->text(), QStringLiteral("Multiple Computers..."));
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(computersSeen);
    const GroupItemData* buyers = Group(QStringLiteral("Buyers"));
    ASSERT_NE(buyers, nullptr);
    ASSERT_EQ(buyers->resources.GetSize(), 2);
    EXPECT_FALSE(buyers->resources.ElementAt(0)->IsMaster());
    EXPECT_EQ(buyers->resources.ElementAt(0)->count, 3);
    EXPECT_TRUE(buyers->resources.ElementAt(1)->IsMaster());
    EXPECT_NE(Suite().FindComputerByAssetName(buyers->resources.ElementAt(0)->name), nullptr)
        << "the suite's computer list holds the new computer";
}

// Groups of 5 and 3: "Max users: 8"; 9 is refused, 8 goes through and the
// agent check is handed to the launch side with 8 testers.
TEST_F(SuiteWideSettingsTest, CheckAgentsOnGroupsOfFiveAndThreeAllowsEight)
{
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, [&](QDialog* dlg) {
        TypeInCell(Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_FIXED_GRID), 1, 3, QStringLiteral("3"));
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(m_doc->IsModified());
    CScriptedMessageBoxes boxes;
    // The active window's unsaved changes are saved after one question.
    boxes.Expect(kSaveToCheck, IDYES);
    SuiteCommand(QStringLiteral("Check &Agents..."), kAgents, [&](QDialog* dlg) {
        using A = CDlgCheckAgents;
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, A::IDC_NAME)->text(), kEveryKind);
        EXPECT_EQ(Ctrl<QLabel>(dlg, A::IDC_MAXIMUM)->text(), QStringLiteral("Max users: 8"));
        Type(dlg, A::IDC_USERS, QStringLiteral("9"));
        boxes.Expect(QStringLiteral("Number of users for this suite must be between 1 and 8."));
        Click(dlg, IDOK);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_TRUE(dlg->isVisible());
        Type(dlg, A::IDC_USERS, QStringLiteral("8"));
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_FALSE(m_doc->IsModified());
    const auto& requests = SuiteCheckRecorder().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, SuiteCheckModeAgents);
    EXPECT_EQ(requests[0].suiteName, kEveryKind);
    EXPECT_EQ(SuiteCheckRecorder().AgentUsers(), 8);
    EXPECT_EQ(SuiteCheckRecorder().AgentReplyWindow(), m_frame->GetSafeHwnd());
    ASSERT_EQ(SuiteCheckRecorder().Windows().size(), 1u);
    EXPECT_EQ(SuiteCheckRecorder().Windows()[0].title, QStringLiteral("Checking \"%1\"").arg(kEveryKind));
}

// A custom order of two testers gives a maximum of 2; a suite without
// groups has no maximum.
TEST_F(SuiteWideSettingsTest, TheAgentMaximumFollowsTheCustomOrder)
{
    Suite().runOptions.executionOrder = 2;
    Suite().customOrder = {QStringLiteral("Browsers[1]"), QStringLiteral("Buyers[2]")};
    ASSERT_EQ(Suite().SaveFile(), 1);
    const SuiteAgentCounts custom = ReadSuiteAgentCounts(Bytes(Suite().filePath));
    EXPECT_EQ(custom.maximum, 2);
    EXPECT_EQ(custom.text, QStringLiteral("Max users: 2, due to custom execution list"));
    Suite().customOrder = {QStringLiteral("Browsers"), QStringLiteral("Buyers[2]")};
    ASSERT_EQ(Suite().SaveFile(), 1);
    EXPECT_EQ(ReadSuiteAgentCounts(Bytes(Suite().filePath)).maximum, 6);

    const SuiteAgentCounts none = ReadSuiteAgentCounts(QByteArray("DS\0\0garbage", 11));
    EXPECT_EQ(none.maximum, INT_MAX);
    EXPECT_EQ(none.users, 1);
    EXPECT_EQ(none.text, QStringLiteral("Selected suite has no user groups to run."));
    // A record that gives no length ends the walk instead of looping.
    QByteArray looping = Bytes(Suite().filePath);
    ASSERT_GT(looping.size(), 208);
    const qint32 zero = 0;
    std::memcpy(looping.data() + 200 + 4, &zero, sizeof zero);
    EXPECT_GE(ReadSuiteAgentCounts(looping).maximum, 1);
}

// Check Suite on a modified suite asks once, saves and hands one request
// naming the saved suite to the launch side; with "Verify Schedule" on the
// save sends it and the command none besides.
TEST_F(SuiteWideSettingsTest, CheckSuiteOnAModifiedSuiteAsksOnceSavesAndPostsOneRequest)
{
    for (int verify : {0, 1}) {
        SCOPED_TRACE(verify);
        SuiteCheckRecorder().Clear();
        m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Verify Schedule"), verify);
        Suite().sharedVariables << QStringLiteral("Pass%1 = 1").arg(verify);
        m_view->SetModified(TRUE);
        const QByteArray before = Bytes(Suite().filePath);
        CScriptedMessageBoxes boxes;
        boxes.Expect(kSaveToCheck, IDYES);
        ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check S&uite...")});
        ASSERT_TRUE(PumpUntil([&] { return !SuiteCheckRecorder().Requests().empty(); }));
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(boxes.Shown().size(), 1u) << "one question";
        EXPECT_EQ(boxes.Shown().front().caption, QStringLiteral("WARNING - %1 has been modified").arg(kEveryKind));
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_NE(Bytes(Suite().filePath), before) << "the file was saved before the check";
        ASSERT_EQ(SuiteCheckRecorder().Requests().size(), 1u);
        EXPECT_EQ(SuiteCheckRecorder().Requests()[0].mode, SuiteCheckModeSuite);
        EXPECT_EQ(SuiteCheckRecorder().Requests()[0].suiteName, kEveryKind);
    }
}

// A save that fails sends no request: the check never reads a file the
// save left half written, and the window keeps its changes.
TEST_F(SuiteWideSettingsTest, CheckSuiteSendsNothingWhenTheSaveFails)
{
    for (int verify : {0, 1}) {
        SCOPED_TRACE(verify);
        m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Verify Schedule"), verify);
        Suite().sharedVariables << QStringLiteral("Lost = 1");
        m_view->SetModified(TRUE);
        const QByteArray before = Bytes(Suite().filePath);
        CScriptedMessageBoxes boxes;
        boxes.Expect(kSaveToCheck, IDYES);
        boxes.ExpectContaining(QStringLiteral("suite file is in use"));
        {
            durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
            ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check S&uite...")});
            ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
        }
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(SuiteCheckRecorder().Requests().empty());
        EXPECT_TRUE(SuiteCheckRecorder().Windows().empty()) << "no launch window opens";
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(Bytes(Suite().filePath), before);
    }

    // No: nothing is saved or sent.
    CScriptedMessageBoxes boxes;
    boxes.Expect(kSaveToCheck, IDNO);
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check S&uite...")});
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(SuiteCheckRecorder().Requests().empty());
    EXPECT_TRUE(m_doc->IsModified());
}

// A busy launcher refuses every request without a message.
TEST_F(SuiteWideSettingsTest, NoRequestWhileALaunchIsInProgress)
{
    CScriptedMessageBoxes boxes;
    SetLaunchState(LaunchRunning);
    EXPECT_EQ(RequestSuiteCheck(SuiteAssetNamed(m_app->m_spServer, kEveryKind), SuiteCheckModeSuite), 0);
    SetLaunchState(LaunchIdle);
    EXPECT_TRUE(SuiteCheckRecorder().Requests().empty());
    EXPECT_EQ(RequestSuiteCheck(SuiteAssetNamed(m_app->m_spServer, kEveryKind), SuiteCheckModeSuite), 1);
    EXPECT_EQ(SuiteCheckRecorder().Requests().size(), 1u);
}

// Each dialog family draws its lists and grids with their rows in them.
TEST_F(SuiteWideSettingsTest, ScreenshotsShowEachDialogsListsAndGrids)
{
    Suite().sharedVariables = {QStringLiteral("Count = 5    # start")};
    const auto shoot = [](QDialog* dlg, std::initializer_list<int> ids) {
        dlg->repaint();
        QApplication::processEvents();
        const QImage shot = dlg->grab().toImage();
        for (int id : ids) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(ShotShowsChild(shot, dlg, Ctrl<QWidget>(dlg, id)));
        }
        Click(dlg, IDCANCEL);
    };
    SuiteCommand(QStringLiteral("Edit Shared &Variables..."), kShared,
                 [&](QDialog* dlg) { shoot(dlg, {CDlgEditShareVar::IDC_LIST, IDOK}); });
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, [&](QDialog* dlg) {
        shoot(dlg, {CDlgEditGroups::IDC_FIXED_GRID, CDlgEditGroups::IDC_FIXED_TOTAL});
    });
    QStringList lines{QStringLiteral("PATH=x")};
    OnDialog(kEnv, [&](QDialog* dlg) { shoot(dlg, {CDlgEditEnvVar::IDC_LIST}); });
    EditEnvironmentVariables(m_view, m_view, lines);
    QStringList order{QStringLiteral("Buyers")};
    OnDialog(kCustom, [&](QDialog* dlg) { shoot(dlg, {CDlgDefineCustom::IDC_TREE, CDlgDefineCustom::IDC_LIST}); });
    EditCustomExecutionOrder(m_view, m_view, order);
    CGroupResourceArray resources;
    resources.Add(CGroupResource());
    OnDialog(kComputers, [&](QDialog* dlg) {
        shoot(dlg, {CDlgNewComputer::IDC_AVAILABLE, CDlgNewComputer::IDC_CHOSEN});
    });
    EditMultipleComputers(m_view->GetWidget(), resources, false);
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDYES);
    SuiteCommand(QStringLiteral("Check &Agents..."), kAgents,
                 [&](QDialog* dlg) { shoot(dlg, {CDlgCheckAgents::IDC_NAME, CDlgCheckAgents::IDC_MAXIMUM}); });
}

// Without a suite window, Check Suite offers the suite run last in the Open
// Suite dialog: Cancel sends nothing, OK sends the request for the suite
// chosen. A second agent check reuses the launch window (its results
// emptied); a second suite check opens another.
TEST_F(SuiteWideSettingsTest, CheckSuiteWithoutASuiteWindowAsksForTheSuiteAndAgentChecksReuseTheWindow)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->GetSubWindow()->close();
    ASSERT_TRUE(PumpUntil([&] {
        CDocTemplate* t = CScheduleDocumentOpener::GetScheduleTemplate();
        return t && t->GetDocuments().empty();
    }));
    m_app->WriteProfileString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"), QStringLiteral("Smoke"));
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        bool seen = false;
        OnDialog(
            QStringLiteral("Open Suite"),
            [&](QDialog* dlg) {
                EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgOpnSched::IDC_NAME)->text(), QStringLiteral("Smoke"));
                Click(dlg, answer);
            },
            &seen);
        ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check S&uite...")});
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(SuiteCheckRecorder().Requests().size(), answer == IDOK ? 1u : 0u);
    }
    ASSERT_EQ(SuiteCheckRecorder().Requests().size(), 1u);
    EXPECT_EQ(SuiteCheckRecorder().Requests()[0].suiteName, QStringLiteral("Smoke"));

    SuiteCheckRecorder().Clear();
    const auto smoke = SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Smoke"));
    EXPECT_EQ(RequestSuiteCheck(smoke, SuiteCheckModeAgents), 1);
    EXPECT_EQ(RequestSuiteCheck(smoke, SuiteCheckModeAgents), 1);
    ASSERT_EQ(SuiteCheckRecorder().Windows().size(), 1u);
    EXPECT_EQ(SuiteCheckRecorder().Windows()[0].emptied, 1);
    EXPECT_EQ(RequestSuiteCheck(smoke, SuiteCheckModeSuite), 1);
    EXPECT_EQ(RequestSuiteCheck(smoke, SuiteCheckModeSuite), 1);
    EXPECT_EQ(SuiteCheckRecorder().Windows().size(), 3u);
    EXPECT_EQ(SuiteCheckRecorder().Requests().size(), 4u);
    // The survey library that does not load stops an agent check with its
    // message.
    SuiteCheckRecorder().m_bSurveyLoads = false;
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Unable to run suite.  Monitoring services failed to initialize."));
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check &Agents...")});
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    EXPECT_EQ(SuiteCheckRecorder().Requests().size(), 4u);
}

// A suite open elsewhere is read-only: each dialog says so in its title and
// keeps OK disabled, so nothing can be written back.
TEST_F(SuiteWideSettingsTest, AReadOnlySuitesDialogsCannotBeConfirmed)
{
    m_doc->m_bInUseElsewhere = 1;
    ASSERT_TRUE(m_doc->IsReadOnly());
    const auto readOnly = [](const QString& title) {
        return [title](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), title);
            EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
            Click(dlg, IDCANCEL);
        };
    };
    SuiteCommand(QStringLiteral("Edit Shared &Variables..."), kShared, readOnly(kShared + QStringLiteral(" (Read Only)")));
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, readOnly(kGroups + QStringLiteral(" (Read Only)")));
    QStringList lines;
    OnDialog(kEnv, readOnly(kEnv + QStringLiteral(" (Read Only)")));
    EXPECT_FALSE(EditEnvironmentVariables(m_view, m_view, lines));
    QStringList order{QStringLiteral("Buyers")};
    OnDialog(kCustom, readOnly(kCustom + QStringLiteral(" (Read Only)")));
    EXPECT_FALSE(EditCustomExecutionOrder(m_view, m_view, order));
    CGroupResourceArray resources;
    resources.Add(CGroupResource());
    OnDialog(kComputers, readOnly(kComputers + QStringLiteral(" (Read Only)")));
    EXPECT_FALSE(EditMultipleComputers(m_view->GetWidget(), resources, true));
    m_doc->m_bInUseElsewhere = 0;
}

// "&Change..." picks another suite, whose file gives the new maximum; a
// file that is no suite is refused with the format message at OK.
TEST_F(SuiteWideSettingsTest, CheckAgentsChangesTheSuiteAndRefusesAFileThatIsNoSuite)
{
    CScriptedMessageBoxes boxes;
    SuiteCommand(QStringLiteral("Check &Agents..."), kAgents, [&](QDialog* dlg) {
        using A = CDlgCheckAgents;
        EXPECT_EQ(Ctrl<QLabel>(dlg, A::IDC_MAXIMUM)->text(), QStringLiteral("Max users: 7"));
        bool picked = false;
        OnDialog(
            QStringLiteral("Open Suite"),
            [&](QDialog* open) {
                auto* name = Ctrl<QLineEdit>(open, CDlgOpnSched::IDC_NAME);
                name->clear();
                QTest::keyClicks(name, QStringLiteral("Smoke"));
                Click(open, IDOK);
            },
            &picked);
        Click(dlg, A::IDC_CHANGE);
        ASSERT_TRUE(PumpUntil([&] { return picked && QApplication::activeModalWidget() == dlg; }));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, A::IDC_NAME)->text(), QStringLiteral("Smoke"));
        EXPECT_EQ(Ctrl<QLabel>(dlg, A::IDC_MAXIMUM)->text(), QStringLiteral("Max users: 1"));

        // The chosen suite's file is spoilt behind the dialog's back.
        const QString path = GetSuiteFilePath(SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Smoke")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a suite at all");
        file.close();
        boxes.ExpectContaining(QStringLiteral("This suite is not the correct format."));
        Type(dlg, A::IDC_USERS, QStringLiteral("1"));
        Click(dlg, IDOK);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_TRUE(dlg->isVisible());
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(SuiteCheckRecorder().Requests().empty()) << "a cancelled dialog sends nothing";
}

// A scalable group shows its percentage with three decimals and stores
// what is typed as whole thousandths; lowering a fixed group's number drops
// the options of its testers above the new number, and only those.
TEST_F(SuiteWideSettingsTest, UserGroupsStorePercentagesAndDropOptionsOfTestersNoLongerThere)
{
    auto* buyers = const_cast<GroupItemData*>(Group(QStringLiteral("Buyers")));
    ASSERT_NE(buyers, nullptr);
    buyers->percentage = 25000;
    for (int user : {3, 4, 5}) {
        CUserOption option;
        option.name = QStringLiteral("Browsers");
        option.userNumber = user;
        option.seed = 7;
        Suite().userOptions.Add(option);
    }
    SuiteCommand(QStringLiteral("Edit &Groups..."), kGroups, [&](QDialog* dlg) {
        auto* fixed = Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_FIXED_GRID);
        auto* scale = Ctrl<QTableWidget>(dlg, CDlgEditGroups::IDC_SCALE_GRID);
        ASSERT_EQ(scale->rowCount(), 1);
        EXPECT_EQ(scale->item(0, 3)->text(), QStringLiteral(" 25.000"));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgEditGroups::IDC_PERCENT_TOTAL)->text(), QStringLiteral("25"));
        TypeInCell(scale, 0, 3, QStringLiteral("33.333"));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgEditGroups::IDC_PERCENT_TOTAL)->text(), QStringLiteral("33.333"));
        ASSERT_EQ(fixed->rowCount(), 1);
        TypeInCell(fixed, 0, 3, QStringLiteral("4"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Group(QStringLiteral("Buyers"))->percentage, 33333);
    EXPECT_EQ(Group(QStringLiteral("Browsers"))->fixedUsers, 4);
    QList<int> left;
    for (int i = 0; i < Suite().userOptions.GetCount(); ++i)
        if (Suite().userOptions.At(i)->name == QStringLiteral("Browsers"))
            left << Suite().userOptions.At(i)->userNumber;
    EXPECT_EQ(left, (QList<int>{3, 4}));
}
