// The computer group's run properties: the name, the prompt for computers
// that stands in for a fixed list, and the computers and lists chosen
// through the datastore's selector.
#include "tests/suiteedit/itemdialogfixture.h"

#include "platform/vexui/computerselectdlg.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlginsertcomputergroup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QTreeWidgetItem>

namespace
{
using G = CDlgInsertComputerGroup;
// OnDialog compares titles with startsWith, so this text also finds the dialog when " (Read Only)"
// follows it.
const QString kTitle = QStringLiteral("Run Properties of Computer Group");
const QString kLocal = QStringLiteral("Local computer");

// The common starting record: one default-made resource, which the dialog lists as "Local
// computer". Tests that need an empty or different list call RemoveAll on it first.
GroupItemData NewGroup()
{
    GroupItemData g;
    g.kind = 19;
    g.fixedUsers = -1;
    g.name = QStringLiteral("Computer Group 1");
    g.resources.Add(CGroupResource());
    return g;
}
} // namespace

class ComputerGroupDialogTest : public ItemDialogTest
{
  protected:
    // Runs Edit with the answer already waiting and returns Edit's result. The record and prompt
    // go in by reference, so a caller checks after the call what the dialog wrote back or left
    // alone.
    bool EditGroup(GroupItemData& record, bool insert, bool allowed, int& prompt, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        // This has to come before Edit, which blocks until the dialog closes: the poll timer fires
        // inside the dialog's own event loop and runs the answer there.
        OnDialog(kTitle, answer, &seen);
        const bool ok = CDlgInsertComputerGroup::Edit(m_view, m_view, record, insert, allowed, prompt);
        EXPECT_TRUE(seen) << "the dialog did not open";
        return ok;
    }
};

// Goes through both values of the allowed flag with a prompt of 1 passed in. Allowed, the user
// clears the box by hand; not allowed, the dialog clears it by itself, and both ways the prompt
// comes back as 0.
TEST_F(ComputerGroupDialogTest, ThePromptStandsInForTheListUntilCleared)
{
    GroupItemData record = NewGroup();
    // With no resources in the record, the "Local computer" row seen later can come only from the
    // dialog itself.
    record.resources.RemoveAll();
    int prompt = 1;
    EXPECT_TRUE(EditGroup(record, true, true, prompt, [](QDialog* dlg) {
        auto* box = Ctrl<QCheckBox>(dlg, G::IDC_PROMPT);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
        auto* list = Ctrl<QListWidget>(dlg, G::IDC_LIST);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, G::IDC_CHANGE)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, G::IDC_PROPERTIES)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        box->setFocus();
        // Space toggles the box as a user would, so the dialog's own handler has to enable the
        // list and the Change button and fill in the row.
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, G::IDC_CHANGE)->isEnabled());
        EXPECT_EQ(Rows(list), QStringList{kLocal}) << "an empty group runs on the local computer";
        ClickRow(list, 0);
        EXPECT_FALSE(Ctrl<QWidget>(dlg, G::IDC_PROPERTIES)->isEnabled()) << "no properties for the local computer";
        Type(dlg, G::IDC_NAME, QStringLiteral("Lab group"));
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(prompt, 0);
    EXPECT_EQ(record.name, QStringLiteral("Lab group"));
    // The row shown for the empty group is written back as a real resource: none went in, one
    // comes out.
    ASSERT_EQ(record.resources.GetSize(), 1);
    EXPECT_TRUE(record.resources.ElementAt(0)->IsMaster());

    // Only the first group may prompt: otherwise the box is cleared and
    // disabled.
    prompt = 1;
    EXPECT_TRUE(EditGroup(record, true, false, prompt, [](QDialog* dlg) {
        auto* box = Ctrl<QCheckBox>(dlg, G::IDC_PROMPT);
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        Type(dlg, G::IDC_NAME, QStringLiteral("Lab group 2"));
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(prompt, 0);
}

// Opens the selector twice from inside the dialog's answer, first cancelled and then accepted, so
// one run shows both that a cancel keeps the rows and that OK replaces them.
TEST_F(ComputerGroupDialogTest, ChangeReplacesTheComputersWithTheChosenOnes)
{
    GroupItemData record = NewGroup();
    int prompt = 0;
    EXPECT_TRUE(EditGroup(record, true, false, prompt, [](QDialog* dlg) {
        // Cancelled: the list stays.
        OnDialog(QStringLiteral("Select Computers"), [](QDialog* s) { s->reject(); });
        // The click returns after the selector has closed, so its answer must be queued
        // beforehand, and the rows read next are already settled.
        Click(dlg, G::IDC_CHANGE);
        auto* list = Ctrl<QListWidget>(dlg, G::IDC_LIST);
        EXPECT_EQ(Rows(list), QStringList{kLocal});
        OnDialog(QStringLiteral("Select Computers"), [](QDialog* s) {
            auto* sel = qobject_cast<CComputerSelectDlg*>(s);
            // A failed ASSERT leaves just this lambda. The selector would then stay open, and the
            // fixture's three-second guard closes it and reports a failure.
            ASSERT_NE(sel, nullptr);
            // Finds the computer by its text, so the test does not depend on the order of the
            // branch.
            for (int i = 0; i < sel->ComputersBranch()->childCount(); ++i)
                if (sel->ComputersBranch()->child(i)->text(0) == QStringLiteral("lab-win-01"))
                    sel->ComputersBranch()->child(i)->setCheckState(0, Qt::Checked);
            // Takes the first list whatever it is called, which is why the rows are checked below
            // by count and by the computer's name alone.
            sel->ListsBranch()->child(0)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        Click(dlg, G::IDC_CHANGE);
        QStringList rows = Rows(list);
        // One computer and one list make two rows. Had the old "Local computer" row been kept,
        // there would be three.
        EXPECT_EQ(rows.size(), 2);
        EXPECT_TRUE(rows.contains(QStringLiteral("lab-win-01")));
        ClickRow(list, rows.indexOf(QStringLiteral("lab-win-01")));
        EXPECT_TRUE(Ctrl<QWidget>(dlg, G::IDC_PROPERTIES)->isEnabled());
        Type(dlg, G::IDC_NAME, QStringLiteral("Windows lab"));
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(record.resources.GetSize(), 2);
    EXPECT_TRUE(record.resources.ElementAt(0)->IsComputer()) << "computers first, then lists";
    EXPECT_TRUE(record.resources.ElementAt(1)->IsComputerList());
}

// Names refused in insert mode; the edit mode leaves the name check to the
// command.
TEST_F(ComputerGroupDialogTest, TheNameIsCheckedOnInsert)
{
    struct Case {
        const char* name;
        bool insert;
        QString typed;
        QString message; // empty: accepted
    };
    // The second and third rows type the same name and differ in the insert flag alone, which ties
    // the refusal to insert mode. They count on the suite opened by SetUp having a group whose
    // name matches "browsers" apart from case.
    const Case cases[] = {
        {"blank", true, QStringLiteral("   "), QStringLiteral("You must enter data in this field.")},
        {"a group's name in another case", true, QStringLiteral("browsers"),
         QStringLiteral("This computer group name is already in use, please select a different name.")},
        {"the same on edit", false, QStringLiteral("browsers"), {}},
        {"a new name", true, QStringLiteral("Agents"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupItemData record = NewGroup();
        int prompt = 0;
        CScriptedMessageBoxes boxes;
        if (!c.message.isEmpty())
            boxes.Expect(c.message);
        const bool ok = EditGroup(record, c.insert, false, prompt, [&](QDialog* dlg) {
            Type(dlg, G::IDC_NAME, c.typed);
            Click(dlg, IDOK);
            // After a refusal the dialog must still be up with the typed text in place, so it has
            // to be cancelled here to let Edit return.
            if (!c.message.isEmpty()) {
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(Ctrl<QLineEdit>(dlg, G::IDC_NAME)->text(), c.typed);
                Click(dlg, IDCANCEL);
            }
        });
        // Both expectations follow from the message. "Agents" has none, so Edit returns true and
        // the record takes the name; the blank name has one, so Edit returns false and "Computer
        // Group 1" stays.
        EXPECT_EQ(ok, c.message.isEmpty());
        EXPECT_EQ(record.name, c.message.isEmpty() ? c.typed : QStringLiteral("Computer Group 1"));
    }
}

TEST_F(ComputerGroupDialogTest, AGroupOnALostComputerOpensWithoutOk)
{
    GroupItemData record = NewGroup();
    record.resources.RemoveAll();
    // A key that belongs to no computer stands for one deleted since the group was made. The row
    // stays in the list, marked as deleted, and blocks OK.
    record.resources.Add(CGroupResource(CGroupResource::kComputer, QStringLiteral("no-such-key")));
    int prompt = 0;
    EXPECT_FALSE(EditGroup(record, false, false, prompt, [](QDialog* dlg) {
        auto* list = Ctrl<QListWidget>(dlg, G::IDC_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral(" (deleted)")));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    }));
}

TEST_F(ComputerGroupDialogTest, AReadOnlySuiteOffersNoOk)
{
    const auto held = SuiteAssetNamed(m_server, QStringLiteral("Smoke"));
    // Locked through m_server before the suite is opened through the application's own connection,
    // so the window comes up read-only. OpenSuite then points m_view at this window in place of
    // the one from SetUp.
    held->Lock();
    OpenSuite(QStringLiteral("Smoke"));
    GroupItemData record = NewGroup();
    int prompt = 0;
    EXPECT_FALSE(EditGroup(record, true, true, prompt, [](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Computer Group (Read Only)"));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Type(dlg, G::IDC_NAME, QStringLiteral("Another"));
        // Typing a name makes the dialog look at its fields again, and that must not bring OK
        // back.
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    }));
    held->Unlock();
}
