// The user group's run properties: the name, a fixed count or a scalable
// percentage of the run's testers, and the computer the testers run on,
// which a name the datastore does not know may register.
#include "tests/suiteedit/itemdialogfixture.h"

#include "platform/vex/vextypes.h"
#include "platform/vexui/computereditdlg.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlginsuser.h"

#include <QRadioButton>

namespace
{
using U = CDlgInsUser;
const QString kTitle = QStringLiteral("Run Properties of User Group");
const QString kLocal = QStringLiteral("Local computer");

// A group with one default-built resource, which the dialog shows as the local computer. Tests
// that need another computer remove this resource first, so that the group holds a single one.
GroupItemData NewGroup()
{
    GroupItemData g;
    g.name = QStringLiteral("User Group1");
    g.resources.Add(CGroupResource());
    return g;
}
} // namespace

class UserGroupDialogTest : public ItemDialogTest
{
  protected:
    // The answer has to be in place before Edit opens the dialog, and it must close the dialog for
    // Edit to return. The check on seen keeps an expected false from passing when no dialog came
    // up.
    bool EditGroup(GroupItemData& record, bool insert, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        OnDialog(kTitle, answer, &seen);
        const bool ok = CDlgInsUser::Edit(m_view, m_view, record, insert);
        EXPECT_TRUE(seen) << "the dialog did not open";
        return ok;
    }

    // Returns the names of the registered computers, read afresh from the server on each call.
    // Comparing two calls shows whether a dialog registered one. Item counts from 1.
    QStringList ComputerKeys() const
    {
        QStringList keys;
        const auto all = m_server->Assets(QString::fromLatin1(vex::type::Computer));
        for (long i = 1; i <= all->Count(); ++i)
            keys << all->Item(i)->Name();
        return keys;
    }
};

TEST_F(UserGroupDialogTest, AnInsertStartsFixedAndOffersThePlaybackComputers)
{
    GroupItemData record = NewGroup();
    record.percentage = 20000; // insert mode starts fixed whatever the record says
    EXPECT_TRUE(EditGroup(record, true, [](QDialog* dlg) {
        EXPECT_TRUE(Ctrl<QRadioButton>(dlg, U::IDC_FIXED)->isChecked());
        EXPECT_FALSE(Ctrl<QRadioButton>(dlg, U::IDC_SCALABLE)->isChecked());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, U::IDC_NUMBER)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, U::IDC_PERCENT)->isEnabled());
        auto* computers = Ctrl<QComboBox>(dlg, U::IDC_COMPUTERS);
        EXPECT_EQ(computers->currentText(), kLocal);
        EXPECT_GE(computers->findText(QStringLiteral("lab-linux-01")), 0);
        EXPECT_TRUE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Type(dlg, U::IDC_NAME, QStringLiteral("Shoppers"));
        Type(dlg, U::IDC_NUMBER, QStringLiteral("25"));
        computers->setFocus();
        // Home brings the list to a known start, and the Down presses then cover the distance from
        // there to the wanted entry. From index 0 to index 3, for example, that is three presses.
        const int at = computers->findText(QStringLiteral("lab-linux-01"));
        QTest::keyClick(computers, Qt::Key_Home);
        for (int i = computers->currentIndex(); i < at; ++i)
            QTest::keyClick(computers, Qt::Key_Down);
        EXPECT_EQ(computers->currentText(), QStringLiteral("lab-linux-01"));
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(record.name, QStringLiteral("Shoppers"));
    // A percentage of -1 marks a group with a fixed count, so the 20000 set above must be gone and
    // the number of users is in fixedUsers.
    EXPECT_EQ(record.percentage, -1);
    EXPECT_EQ(record.fixedUsers, 25);
    ASSERT_EQ(record.resources.GetSize(), 1);
    EXPECT_EQ(record.resources.ElementAt(0)->GetDisplayName(), QStringLiteral("lab-linux-01"));
}

TEST_F(UserGroupDialogTest, AScalableGroupKeepsItsPercentage)
{
    GroupItemData record = NewGroup();
    // The record holds thousandths of a percent: 12500 / 1000 is shown as 12.5.
    record.percentage = 12500;
    EXPECT_TRUE(EditGroup(record, false, [](QDialog* dlg) {
        EXPECT_TRUE(Ctrl<QRadioButton>(dlg, U::IDC_SCALABLE)->isChecked());
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, U::IDC_PERCENT)->text(), QStringLiteral("12.5"));
        Type(dlg, U::IDC_PERCENT, QStringLiteral("30.25"));
        Click(dlg, IDOK);
    }));
    // The typed 30.25 is stored as 30.25 * 1000 = 30250. While the group is scalable, its fixed
    // count is 1.
    EXPECT_EQ(record.percentage, 30250);
    EXPECT_EQ(record.fixedUsers, 1);

    // Back to a fixed count.
    EXPECT_TRUE(EditGroup(record, false, [](QDialog* dlg) {
        // The same record is edited again, so the dialog opens as scalable with 30.25 percent.
        // Choosing the fixed count swaps which of the two boxes is enabled.
        Click(dlg, U::IDC_FIXED);
        EXPECT_TRUE(Ctrl<QWidget>(dlg, U::IDC_NUMBER)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, U::IDC_PERCENT)->isEnabled());
        Type(dlg, U::IDC_NUMBER, QStringLiteral("3"));
        Click(dlg, IDOK);
    }));
    // The old percentage is replaced by -1 and not kept beside the new count, since that value is
    // what tells the two kinds of group apart.
    EXPECT_EQ(record.percentage, -1);
    EXPECT_EQ(record.fixedUsers, 3);
}

// A refused field keeps the dialog open with the message and every field
// as typed; Cancel then writes nothing.
TEST_F(UserGroupDialogTest, RefusalsKeepTheDialogOpen)
{
    // An empty percent or computers text means that the field is left alone, which is why the
    // blank computers case types a space. The focus value is the control that must have the focus
    // after the message.
    struct Case {
        const char* name;
        bool insert;
        QString groupName, percent, computers, message;
        int focus;
    };
    const Case cases[] = {
        {"blank name", true, QStringLiteral("  "), {}, {}, QStringLiteral("You must enter data in this field."),
         U::IDC_NAME},
        {"a group's name in another case", true, QStringLiteral("buyers"), {}, {},
         QStringLiteral("This user name is already in use, please select a different user name."), U::IDC_NAME},
        {"percentage above 100", false, QStringLiteral("G"), QStringLiteral("100.5"), {},
         QStringLiteral("Please enter a number between 0 and 100."), U::IDC_PERCENT},
        {"blank computers", true, QStringLiteral("G"), {}, QStringLiteral(" "),
         QStringLiteral("You must enter data in this field."), U::IDC_COMPUTERS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupItemData record = NewGroup();
        // A percentage of 5000, which is 5 percent, opens the group as scalable, so that its
        // percentage box can be typed in. That case also runs as an edit, because an insert starts
        // fixed whatever the record holds.
        if (!c.percent.isEmpty())
            record.percentage = 5000;
        const GroupItemData before = record;
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.message);
        EXPECT_FALSE(EditGroup(record, c.insert, [&](QDialog* dlg) {
            Type(dlg, U::IDC_NAME, c.groupName);
            if (!c.percent.isEmpty())
                Type(dlg, U::IDC_PERCENT, c.percent);
            if (!c.computers.isEmpty())
                Type(dlg, U::IDC_COMPUTERS, c.computers);
            Click(dlg, IDOK);
            EXPECT_TRUE(dlg->isVisible());
            // The message is checked before Cancel is clicked, so it is tied to the refused OK and
            // not to the closing of the dialog.
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, U::IDC_NAME)->text(), c.groupName);
            QWidget* expected = Ctrl<QWidget>(dlg, c.focus);
            // The focus comes back to the field once the message has closed.
            EXPECT_TRUE(PumpUntil([&] {
                // The focus may rest on a widget inside the control, as in an editable combo box,
                // so a descendant of the expected control counts as well.
                QWidget* focus = QApplication::focusWidget();
                return focus == expected || (focus && expected->isAncestorOf(focus));
            }, 2000)) << "focus on the field";
            if (c.focus == U::IDC_PERCENT) {
                // The refused percentage is selected as a whole, so the user's next key replaces
                // it.
                EXPECT_EQ(Ctrl<QLineEdit>(dlg, U::IDC_PERCENT)->selectedText(), c.percent);
            }
            Click(dlg, IDCANCEL);
        }));
        EXPECT_EQ(record, before);
    }
}

TEST_F(UserGroupDialogTest, TheLocalComputerNeverReachesTheDatastore)
{
    GroupItemData record = NewGroup();
    record.resources.RemoveAll();
    const QString key = m_server->AssetByName(QString::fromLatin1(vex::type::Computer), QStringLiteral("lab-win-01"))->Key();
    // A computer resource refers to its computer by key, while the dialog shows the name that
    // belongs to the key.
    record.resources.Add(CGroupResource(CGroupResource::kComputer, key));
    const QStringList before = ComputerKeys();
    EXPECT_TRUE(EditGroup(record, false, [](QDialog* dlg) {
        EXPECT_EQ(Ctrl<QComboBox>(dlg, U::IDC_COMPUTERS)->currentText(), QStringLiteral("lab-win-01"));
        // The text differs from "Local computer" in case, yet it must be taken as the local
        // computer and not as an unknown name, which would open the computer editor.
        Type(dlg, U::IDC_COMPUTERS, QStringLiteral("local COMPUTER"));
        Click(dlg, IDOK);
    }));
    ASSERT_EQ(record.resources.GetSize(), 1);
    // The resource that named lab-win-01 is replaced, not added to, and the new one is the master.
    // The list of registered computers stays as it was.
    EXPECT_TRUE(record.resources.ElementAt(0)->IsMaster());
    EXPECT_EQ(ComputerKeys(), before);
}

// An unknown name opens the computer editor; cancelling it registers
// nothing and keeps the dialog open, confirming it registers the computer.
TEST_F(UserGroupDialogTest, AnUnknownComputerIsRegisteredOnlyWhenConfirmed)
{
    GroupItemData record = NewGroup();
    EXPECT_TRUE(EditGroup(record, true, [&](QDialog* dlg) {
        Type(dlg, U::IDC_COMPUTERS, QStringLiteral("new-agent"));
        bool asked = false;
        // The editor opens during the click on OK, so its answer is registered while the group
        // dialog is still up and before that click. The flag proves that the editor came up, since
        // the checks after it would also hold had OK done nothing.
        OnDialog(QStringLiteral("Insert Computer"), [](QDialog* editor) { editor->reject(); }, &asked);
        Click(dlg, IDOK);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(ComputerKeys().contains(QStringLiteral("new-agent")));
        // The second OK opens the editor anew and needs an answer of its own. The editor starts
        // with the name typed in the group dialog, and accepting it lets the same OK finish and
        // close that dialog too.
        OnDialog(QStringLiteral("Insert Computer"), [](QDialog* editor) {
            auto* e = qobject_cast<CComputerEditDlg*>(editor);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->NameEdit()->text(), QStringLiteral("new-agent"));
            e->accept();
        });
        Click(dlg, IDOK);
    }));
    EXPECT_TRUE(ComputerKeys().contains(QStringLiteral("new-agent")));
    ASSERT_EQ(record.resources.GetSize(), 1);
    // The group ends up on the newly registered computer in place of the local one it started
    // with.
    EXPECT_EQ(record.resources.ElementAt(0)->GetDisplayName(), QStringLiteral("new-agent"));
}

// A computer that is not for playback is refused on edit (832) but taken on
// insert.
TEST_F(UserGroupDialogTest, AComputerNotForPlaybackIsRefusedOnEdit)
{
    auto idle = m_server->CreateAsset(QString::fromLatin1(vex::type::Computer), QStringLiteral("idle-box"));
    // With these usage flags the computer is not one for playback. It must be committed before the
    // dialogs below look it up.
    idle->SetProperty(QStringLiteral("UsageFlags"), 3);
    idle->Commit();
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "edit");
        GroupItemData record = NewGroup();
        CScriptedMessageBoxes boxes;
        if (!insert)
            boxes.ExpectContaining(QStringLiteral("is not designated for playback"));
        const bool ok = EditGroup(record, insert, [&](QDialog* dlg) {
            // Missing from the list does not mean unknown: the name can still be typed, and it is
            // then found among the registered computers.
            EXPECT_EQ(Ctrl<QComboBox>(dlg, U::IDC_COMPUTERS)->findText(QStringLiteral("idle-box")), -1)
                << "only playback computers are offered";
            Type(dlg, U::IDC_NAME, QStringLiteral("Idle"));
            Type(dlg, U::IDC_COMPUTERS, QStringLiteral("idle-box"));
            Click(dlg, IDOK);
            // On insert the click on OK has already closed the dialog, so Cancel is needed for the
            // refused edit alone.
            if (!insert) {
                EXPECT_TRUE(dlg->isVisible());
                Click(dlg, IDCANCEL);
            }
        });
        // The expected result equals the mode itself: true for the insert and false for the edit.
        EXPECT_EQ(ok, insert);
    }
}

TEST_F(UserGroupDialogTest, AGroupOnALostComputerAndAReadOnlySuiteOfferNoOk)
{
    GroupItemData record = NewGroup();
    record.resources.RemoveAll();
    // No computer has this key, so the group cannot show where it runs, and OK is disabled from
    // the start.
    record.resources.Add(CGroupResource(CGroupResource::kComputer, QStringLiteral("no-such-key")));
    EXPECT_FALSE(EditGroup(record, false, [](QDialog* dlg) {
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    }));

    const auto held = SuiteAssetNamed(m_server, QStringLiteral("Smoke"));
    // The lock comes before the opening, so that the suite opens read only.
    held->Lock();
    OpenSuite(QStringLiteral("Smoke"));
    // A new group in insert mode has OK enabled when the suite is writable, so the disabled OK
    // here is due to the read-only suite and not to the record.
    GroupItemData other = NewGroup();
    EXPECT_FALSE(EditGroup(other, true, [](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of User Group (Read Only)"));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    }));
    held->Unlock();
}
