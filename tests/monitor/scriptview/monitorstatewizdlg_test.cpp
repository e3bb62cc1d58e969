// The state groupings dialogs, driven with clicks and keys: adding,
// deleting and colouring groupings, moving states both ways, the buttons
// the polling thread enables, OK writing the profile keys and handing the
// groupings over, Cancel changing nothing, and groupings whose names hold
// the profile's separators coming back as written.
#include "monitor/monitorstate.h"
#include "monitor/monitorstategroupdata.h"
#include "monitor/monitorstatemember.h"
#include "monitor/monitorstatewizdlg.h"
#include "platform/win/messagebox.h"
#include "platform/win/profile.h"
#include "tests/common/modaldialog.h"
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace groupingsdlg;

// The colour dialog answers with a colour the test chose.
class CTestStateWizDlg : public CMonitorStateWizDlg
{
public:
    using CMonitorStateWizDlg::CMonitorStateWizDlg;
    // Holds the colour as 0x00BBGGRR, red in the lowest byte: 0x0080FF is RGB(255, 128, 0). Set it
    // before the click on the colour button.
    quint32 m_nextColor = 0;
    // Lets a test prove that one click on the colour button asked for a colour exactly once.
    int m_colorAsks = 0;

protected:
    // Answers at once with TRUE, as if the user had confirmed a choice, so the test has no further
    // modal dialog to drive.
    BOOL AskColor(quint32& color) override
    {
        ++m_colorAsks;
        color = m_nextColor;
        return TRUE;
    }
};

// Each test gets its own folder, profile file and CMonitorState. The static helpers act on a
// dialog that is already open, and they wait rather than click at once, because the buttons are
// enabled some time after the action that allows them.
class GroupingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs against a
        // profile path in a folder that was never made.
        ASSERT_TRUE(dir.isValid());
        profile.SetPath(dir.filePath(QStringLiteral("profile.ini")));
        state.SetMonitorProfile(&profile);
    }
    void TearDown() override
    {
        // The handler is shared by the whole process, and the one NewGroupingNames installs refers
        // to that test's local message list. It has to go before another test could trigger a
        // message.
        CMessageBoxService::SetHandler({});
        // Gives the dialogs' polling threads up to three seconds to end. A thread still alive
        // fails the test that left it behind, and the records are freed only after this wait.
        EXPECT_TRUE(PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 0; }, 3000));
        state.FreeMonitorRecords();
    }

    // One saved grouping, "Pool", holding these states.
    void SavePool(const QVector<int>& codes, quint32 color = 0x00C000)
    {
        // Goes straight to the profile without a dialog. The default colour 0x00C000 is RGB(0,
        // 192, 0), which the swatch checks expect.
        ASSERT_TRUE(state.WriteCustomStateGroupings({{color, QStringLiteral("Pool"), codes}}));
    }
    QByteArray ProfileBytes() const
    {
        QFile file(profile.Path());
        // A file that cannot be opened reads as empty, so comparisons of the bytes before and
        // after need no special case.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The cast gives null for a control of another class; Click turns that into a test failure
    // instead of a crash.
    static QPushButton* Button(CDialog& d, int id) { return qobject_cast<QPushButton*>(d.GetDlgItemWidget(id)); }
    static QListWidget* List(CDialog& d, int id) { return qobject_cast<QListWidget*>(d.GetDlgItemWidget(id)); }
    static QComboBox* Combo(CDialog& d) { return qobject_cast<QComboBox*>(d.GetDlgItemWidget(kGroupingCombo)); }
    static void Click(CDialog& d, int id)
    {
        QPushButton* b = Button(d, id);
        ASSERT_NE(b, nullptr) << id;
        // A disabled widget ignores mouse events, so clicking too early would do nothing and the
        // test would fail at some later, unrelated check. On a timeout the ASSERT leaves only this
        // helper; the caller goes on.
        ASSERT_TRUE(PumpUntil([&] { return b->isEnabled(); }, 3000)) << id << " stays disabled";
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Finds the row by the state code kept under Qt::UserRole, so tests depend neither on the
    // displayed text nor on the row order. Gives null when the state is not in this list.
    static QListWidgetItem* ItemOf(QListWidget* list, int code)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == code)
                return list->item(i);
        return nullptr;
    }
    static void ClickState(CDialog& d, int listId, int code, bool twice = false)
    {
        QListWidget* list = List(d, listId);
        // Both lists are disabled as long as no grouping is chosen, so a test has to pick or add
        // one before it clicks a state.
        ASSERT_TRUE(PumpUntil([&] { return list->isEnabled(); }, 3000));
        QListWidgetItem* item = ItemOf(list, code);
        ASSERT_NE(item, nullptr) << "state " << code;
        // The click goes to a point in the viewport, so the row must be scrolled into view before
        // its rectangle is taken; otherwise the point could lie outside the visible part.
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        // A double click: the first click, then the second one as a double
        // click (as the window system delivers them).
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Keeps the row order. Tests wrap the result in Sorted where only the set of states matters.
    static std::vector<int> Codes(QListWidget* list)
    {
        std::vector<int> codes;
        for (int i = 0; i < list->count(); ++i)
            codes.push_back(list->item(i)->data(Qt::UserRole).toInt());
        return codes;
    }
    static std::vector<int> Sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    // Waits until the polling thread has brought every control to its state.
    static ::testing::AssertionResult ControlsBecome(CDialog& d, const std::map<int, bool>& wanted)
    {
        // All the wanted states must hold in the same pass. Checking the controls one after
        // another could accept a control that changes again while the next one is awaited.
        const bool ok = PumpUntil(
            [&] {
                for (const auto& [id, enabled] : wanted)
                    if (!d.GetDlgItemWidget(id) || d.GetDlgItemWidget(id)->isEnabled() != enabled)
                        return false;
                return true;
            },
            3000);
        if (ok)
            return ::testing::AssertionSuccess();
        // After a timeout the message names the state each wrong control is in, not the wanted
        // one: a button wanted enabled is reported as "disabled". A control that does not exist is
        // listed as well.
        auto failure = ::testing::AssertionFailure();
        for (const auto& [id, enabled] : wanted)
            if (QWidget* w = d.GetDlgItemWidget(id); !w || w->isEnabled() != enabled)
                failure << id << (enabled ? " disabled; " : " enabled; ");
        return failure;
    }
    // Add Grouping, the name typed into "Add New State Grouping", OK.
    static void AddGrouping(CDialog& d, const QString& name)
    {
        bool answered = false;
        // The click on Add Grouping returns only when the name dialog has closed, so the answer
        // must be scheduled before it. The function reschedules itself every 10 ms until the name
        // dialog is up. It holds the locals by reference, which works because this helper is still
        // inside that click when the poll runs.
        std::function<void()> poll = [&] {
            CDialog* shown = CDialog::ActiveModal();
            // The groupings dialog is modal itself and so counts as the active one until the name
            // dialog opens above it.
            if (!shown || shown == &d) {
                QTimer::singleShot(10, poll);
                return;
            }
            EXPECT_EQ(shown->GetDialog()->windowTitle(), QStringLiteral("Add New State Grouping"));
            auto* edit = qobject_cast<QLineEdit*>(shown->GetDlgItemWidget(kNameEdit));
            QPushButton* ok = qobject_cast<QPushButton*>(shown->GetDlgItemWidget(IDOK));
            if (!edit || !ok) {
                // Closing the dialog lets the blocked click return, so the test ends with a
                // failure instead of hanging; answered stays false and is reported below.
                shown->EndDialog(IDCANCEL);
                return;
            }
            EXPECT_FALSE(ok->isEnabled()) << "OK waits for a name";
            edit->setFocus();
            QTest::keyClicks(edit, name);
            // OK is enabled with a delay after the typing, so the click has to wait for it.
            EXPECT_TRUE(PumpUntil([&] { return ok->isEnabled(); }, 3000));
            QTest::mouseClick(ok, Qt::LeftButton);
            answered = true;
        };
        QTimer::singleShot(10, poll);
        Click(d, kAddGrouping);
        EXPECT_TRUE(answered) << name.toStdString();
    }
    static void Pick(CDialog& d, const QString& name) { PickWithKeys(Combo(d), name); }
    static QStringList ComboNames(CDialog& d)
    {
        QStringList names;
        for (int i = 0; i < Combo(d)->count(); ++i)
            names << Combo(d)->itemText(i);
        return names;
    }
    QStringList GroupingNames()
    {
        QStringList names;
        auto& custom = state.m_stateGroupLists[CMonitorState::Custom];
        // The lock is held until the function returns, so the list cannot change during the loop;
        // the names are copied out under it.
        auto lock = custom.Lock();
        for (const CMonitorStateGroupData* g : custom.Items())
            names << g->GetName();
        return names;
    }
    const CMonitorStateGroupData* Grouping(const QString& name)
    {
        return state.FindStateGrouping(name, CMonitorState::Custom);
    }
    static std::vector<int> MemberCodes(const CMonitorStateGroupData* g)
    {
        // A null grouping gives an empty list, so a grouping that was not found shows up as a
        // mismatch of codes instead of a crash. The order of the members is kept.
        std::vector<int> codes;
        if (g)
            for (const CMonitorStateMember* m : g->GetMemberStates())
                codes.push_back(m->GetStateCode());
        return codes;
    }

    QTemporaryDir dir;
    CProfile profile{QStringLiteral("Test"), QStringLiteral("groupings")};
    CMonitorState state;
};

// Each channel of the text colour is the sum of the swatch's two other channels, modulo 256. For
// RGB(10, 20, 30) that is 20 + 30, 10 + 30 and 10 + 20. Black and white are exceptions: the sums
// would give black on black, and 254 in each channel on white, so the expected texts are plain
// white and plain black.
TEST(MonitorColorBtn, TextColourContrastsWithTheSwatch)
{
    const struct {
        quint32 color, text;
    } cases[] = {
        {0x1E140A, 0x1E2832}, // RGB(10, 20, 30) -> RGB(50, 40, 30)
        {0x000000, 0xFFFFFF},
        {0xFFFFFF, 0x000000},
        {0x0080FF, 0x7FFF80}, // RGB(255, 128, 0): (0 + 128, 0 + 255, 128 + 255) mod 256
    };
    for (const auto& c : cases) {
        // The static function and a button whose colour was set must agree, since the dialog's
        // swatch takes the second way.
        EXPECT_EQ(CMonitorColorBtn::TextColorOf(c.color), c.text) << std::hex << c.color;
        CMonitorColorBtn swatch;
        swatch.SetColor(c.color);
        EXPECT_EQ(swatch.GetTextColor(), c.text);
    }
}

// Waits (states 8 and 13, colour RGB(255, 128, 0)) and then Empty: OK
// writes the keys exactly so, drops Empty and, with the unassigned states
// displayed, hands over an "Other" grouping that is never listed.
TEST_F(GroupingsTest, OkWritesTheWaitsExample)
{
    SavePool({5, 8, 13, 20});
    CTestStateWizDlg dlg(nullptr, &state);
    dlg.m_nextColor = 0x0080FF;
    // DoModal returns only when the dialog has closed, so the clicks and checks are handed over as
    // a second function that runs while it is open.
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        EXPECT_EQ(dlg.GetDialog()->windowTitle(), QStringLiteral("State Groupings"));
        EXPECT_EQ(ComboNames(dlg), QStringList{QStringLiteral("Pool")});
        EXPECT_EQ(Combo(dlg)->currentIndex(), -1) << "no grouping was chosen last";
        EXPECT_EQ(List(dlg, kUnassignedList)->count(), 0) << "no Other grouping: nothing is unassigned";
        // With no grouping chosen there is nothing to colour, delete or move states into or out
        // of; only OK is available.
        EXPECT_TRUE(ControlsBecome(dlg, {{IDOK, true}, {kColorButton, false}, {kDeleteGrouping, false},
                                         {kAssign, false}, {kUnassign, false}, {kAssignAll, false},
                                         {kUnassignAll, false}, {kMembersList, false}, {kUnassignedList, false}}));

        // Pool's states 5, 8 and 13 go back to the pool of unassigned states.
        Pick(dlg, QStringLiteral("Pool"));
        EXPECT_EQ(Sorted(Codes(List(dlg, kMembersList))), (std::vector<int>{5, 8, 13, 20}));
        EXPECT_EQ(dlg.GetSwatch().GetColor(), 0x00C000u);
        // Unassign needs a selected member, while Unassign All needs only a member to be there.
        // Assign All is off because all four states belong to Pool and none is unassigned.
        EXPECT_TRUE(ControlsBecome(dlg, {{kUnassign, false}, {kUnassignAll, true}, {kAssignAll, false}}));
        // Plain clicks add to the selection in this list, so one Unassign afterwards moves all
        // three states.
        for (int code : {5, 8, 13})
            ClickState(dlg, kMembersList, code);
        EXPECT_TRUE(ControlsBecome(dlg, {{kUnassign, true}}));
        Click(dlg, kUnassign);
        EXPECT_EQ(Codes(List(dlg, kMembersList)), (std::vector<int>{20}));
        EXPECT_EQ(Sorted(Codes(List(dlg, kUnassignedList))), (std::vector<int>{5, 8, 13}));
        // The moved states arrive unselected, so Assign stays off while Assign All is on. Add
        // Grouping is enabled because there are unassigned states again.
        EXPECT_TRUE(ControlsBecome(dlg, {{kAssign, false}, {kAssignAll, true}, {kAddGrouping, true}}));

        // Waits gets 8 (with >) and then 13 (a double click), and its colour.
        AddGrouping(dlg, QStringLiteral("Waits"));
        // A new grouping is chosen as soon as it is added, and it starts without members and in
        // white.
        EXPECT_EQ(Combo(dlg)->currentText(), QStringLiteral("Waits"));
        EXPECT_EQ(List(dlg, kMembersList)->count(), 0);
        EXPECT_EQ(dlg.GetSwatch().GetColor(), 0xFFFFFFu);
        ClickState(dlg, kUnassignedList, 8);
        Click(dlg, kAssign);
        ClickState(dlg, kUnassignedList, 13, true);
        ASSERT_TRUE(PumpUntil([&] { return List(dlg, kMembersList)->count() == 2; }))
            << ::testing::PrintToString(Codes(List(dlg, kMembersList))) << " / "
            << ::testing::PrintToString(Codes(List(dlg, kUnassignedList)));
        EXPECT_EQ(Codes(List(dlg, kUnassignedList)), (std::vector<int>{5}));
        // Members stand in the order they were assigned, 8 and then 13; the "states" key is later
        // written in the same order.
        EXPECT_EQ(MemberCodes(dlg.GetCurrentGrouping()), (std::vector<int>{8, 13}));
        Click(dlg, kColorButton);
        EXPECT_EQ(dlg.m_colorAsks, 1);
        EXPECT_EQ(dlg.GetSwatch().GetColor(), 0x0080FFu);
        EXPECT_EQ(dlg.GetCurrentGrouping()->GetColor(), 0x0080FFu);

        // Empty becomes the chosen grouping and gets no state. That is why Pool has to be picked
        // again before Delete Grouping, which acts on the chosen one.
        AddGrouping(dlg, QStringLiteral("Empty"));
        // Pool goes: its last state returns to the pool; nothing is chosen.
        Pick(dlg, QStringLiteral("Pool"));
        Click(dlg, kDeleteGrouping);
        EXPECT_EQ(Combo(dlg)->currentIndex(), -1);
        EXPECT_EQ(Sorted(Codes(List(dlg, kUnassignedList))), (std::vector<int>{5, 20}));
        // Assign All is off although 5 and 20 are unassigned: no chosen grouping could take them.
        EXPECT_TRUE(ControlsBecome(dlg, {{kColorButton, false}, {kDeleteGrouping, false}, {kAssign, false},
                                         {kAssignAll, false}, {kUnassign, false}, {kUnassignAll, false}}));
        EXPECT_EQ(ComboNames(dlg), (QStringList{QStringLiteral("Empty"), QStringLiteral("Waits")})) << "sorted";

        auto* show = qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(kShowUnassigned));
        EXPECT_TRUE(show->isChecked()) << "the profile's default";
        Click(dlg, IDOK);
    });
    EXPECT_EQ(dlg.GetModalResult(), IDOK);

    const QString monitor = QStringLiteral("Monitor");
    const QString waits = QStringLiteral("Monitor\\Waits");
    // With Empty dropped after Waits the value keeps a trailing comma, whereas a sole Pool is
    // written without one in the next test. The comparison is exact, so a change to the joining of
    // names fails here.
    EXPECT_EQ(profile.GetString(monitor, QStringLiteral("classnames")), QStringLiteral("Waits,"));
    EXPECT_EQ(profile.GetString(waits, QStringLiteral("states")), QStringLiteral("8,13"));
    // The colour 0x0080FF is split into its bytes: 0xFF is red 255, 0x80 is green 128, 0x00 is
    // blue 0. The default of -1 tells a missing key from a stored 0, which matters for blue.
    EXPECT_EQ(profile.GetInt(waits, QStringLiteral("red"), -1), 255);
    EXPECT_EQ(profile.GetInt(waits, QStringLiteral("green"), -1), 128);
    EXPECT_EQ(profile.GetInt(waits, QStringLiteral("blue"), -1), 0);
    EXPECT_TRUE(profile.Entries(QStringLiteral("Monitor\\Empty")).isEmpty()) << "nothing is written for Empty";
    EXPECT_EQ(profile.GetString(monitor, QStringLiteral("lastclass")), QStringLiteral("<none>"));
    EXPECT_EQ(profile.GetInt(monitor, QStringLiteral("show_unassigned"), -1), 1);

    // The application's groupings: Waits and an "Other" of the unassigned
    // states, colour 0.
    EXPECT_EQ(GroupingNames(), (QStringList{QStringLiteral("Waits"), QStringLiteral("Other")}));
    EXPECT_EQ(MemberCodes(Grouping(QStringLiteral("Waits"))), (std::vector<int>{8, 13}));
    EXPECT_EQ(Grouping(QStringLiteral("Waits"))->GetColor(), 0x0080FFu);
    EXPECT_EQ(Sorted(MemberCodes(Grouping(QStringLiteral("Other")))), (std::vector<int>{5, 20}));
    EXPECT_EQ(Grouping(QStringLiteral("Other"))->GetColor(), 0u);
    EXPECT_TRUE(state.GetShowUnassigned());
}

// Unassigned states not displayed: no "Other", show_unassigned 0; the
// grouping chosen at OK is the last class, chosen again at the next opening.
TEST_F(GroupingsTest, OkWithoutUnassignedStatesRemembersTheChosenGrouping)
{
    SavePool({2, 3, 4});
    CTestStateWizDlg dlg(nullptr, &state);
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        Pick(dlg, QStringLiteral("Pool"));
        // << empties the grouping, >> fills it again.
        Click(dlg, kUnassignAll);
        EXPECT_EQ(List(dlg, kMembersList)->count(), 0);
        EXPECT_EQ(List(dlg, kUnassignedList)->count(), 3);
        // The opposite of a full grouping: without members both ways out are off, and the three
        // unassigned states make Assign All available.
        EXPECT_TRUE(ControlsBecome(dlg, {{kUnassignAll, false}, {kUnassign, false}, {kAssignAll, true}}));
        ClickState(dlg, kUnassignedList, 3);
        Click(dlg, kAssign);
        EXPECT_EQ(MemberCodes(dlg.GetCurrentGrouping()), (std::vector<int>{3}));
        // A selection in one list clears the other's.
        ClickState(dlg, kUnassignedList, 2);
        ClickState(dlg, kMembersList, 3);
        EXPECT_TRUE(List(dlg, kUnassignedList)->selectedItems().isEmpty());
        ClickState(dlg, kUnassignedList, 4);
        EXPECT_TRUE(List(dlg, kMembersList)->selectedItems().isEmpty());
        // The box starts checked, as the profile has no value yet, so one click switches the
        // display of unassigned states off.
        QTest::mouseClick(dlg.GetDlgItemWidget(kShowUnassigned), Qt::LeftButton);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(profile.GetString(QStringLiteral("Monitor"), QStringLiteral("classnames")), QStringLiteral("Pool"));
    EXPECT_EQ(profile.GetString(QStringLiteral("Monitor\\Pool"), QStringLiteral("states")), QStringLiteral("3"));
    EXPECT_EQ(profile.GetString(QStringLiteral("Monitor"), QStringLiteral("lastclass")), QStringLiteral("Pool"));
    EXPECT_EQ(profile.GetInt(QStringLiteral("Monitor"), QStringLiteral("show_unassigned"), -1), 0);
    // States 2 and 4 are still unassigned, but with the switch off no "Other" is made for them.
    EXPECT_EQ(GroupingNames(), QStringList{QStringLiteral("Pool")});
    EXPECT_FALSE(state.GetShowUnassigned());

    // A second dialog over the same state has to find the grouping through the "lastclass" key
    // that the first one wrote.
    CTestStateWizDlg again(nullptr, &state);
    WhileModal<int>(again, [&] { return again.DoModal(); }, [&] {
        EXPECT_EQ(Combo(again)->currentText(), QStringLiteral("Pool"));
        EXPECT_EQ(Codes(List(again, kMembersList)), (std::vector<int>{3}));
        EXPECT_EQ(again.GetSwatch().GetColor(), 0x00C000u);
        EXPECT_FALSE(qobject_cast<QCheckBox*>(again.GetDlgItemWidget(kShowUnassigned))->isChecked());
        EXPECT_TRUE(ControlsBecome(again, {{kColorButton, true}, {kDeleteGrouping, true}, {kUnassignAll, true}}));
    });
}

// Names: a prefix of an existing name (any case) and "Other" are ignored;
// "other" is a name like any; "<none>" is refused with a message and the
// name stays for correcting.
TEST_F(GroupingsTest, NewGroupingNames)
{
    SavePool({2, 3, 4});
    // Replaces the set that SavePool wrote instead of adding to it: the dialog then lists two
    // names, with Pool holding 3 and 4.
    ASSERT_TRUE(state.WriteCustomStateGroupings({{0xFFFFFF, QStringLiteral("Waits"), {2}}, {0xFFFFFF, QStringLiteral("Pool"), {3, 4}}}));
    std::vector<QString> messages;
    // Answers each message at once with IDOK, so no message box opens and blocks the test, and
    // keeps the text for the checks.
    CMessageBoxService::SetHandler([&](const CMessageBoxRequest& request) {
        messages.push_back(request.text);
        return IDOK;
    });
    CTestStateWizDlg dlg(nullptr, &state);
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        Pick(dlg, QStringLiteral("Pool"));
        ClickState(dlg, kMembersList, 4);
        Click(dlg, kUnassign); // Add Grouping needs an unassigned state
        // "Wait" is the start of "Waits"; "waits" and "POOL" are whole names in another case;
        // "Other" is matched with its capital only, as "other" is accepted below. An ignored name
        // uses up no state, so 4 stays unassigned and Add Grouping stays enabled for the next
        // round.
        for (const char* ignored : {"Wait", "waits", "Other", "POOL"}) {
            AddGrouping(dlg, QString::fromUtf8(ignored));
            EXPECT_EQ(ComboNames(dlg).size(), 2) << ignored;
        }
        EXPECT_TRUE(messages.empty()) << "ignored without a message";
        AddGrouping(dlg, QStringLiteral("other"));
        // The order ignores case: "other" comes before "Pool", while a comparison by character
        // code would put it last.
        EXPECT_EQ(ComboNames(dlg), (QStringList{QStringLiteral("other"), QStringLiteral("Pool"), QStringLiteral("Waits")}));
        EXPECT_EQ(Combo(dlg)->currentText(), QStringLiteral("other"));

        // "<none>": a message, the dialog stays with the name; then Cancel.
        bool checked = false;
        // AddGrouping does not fit here: it expects OK to close the name dialog, but this name is
        // refused and the dialog has to be cancelled.
        std::function<void()> poll = [&] {
            CDialog* shown = CDialog::ActiveModal();
            if (!shown || shown == &dlg) {
                QTimer::singleShot(10, poll);
                return;
            }
            auto* edit = qobject_cast<QLineEdit*>(shown->GetDlgItemWidget(kNameEdit));
            QTest::keyClicks(edit, QStringLiteral("<none>"));
            auto* ok = qobject_cast<QPushButton*>(shown->GetDlgItemWidget(IDOK));
            EXPECT_TRUE(PumpUntil([&] { return ok->isEnabled(); }, 3000));
            QTest::mouseClick(ok, Qt::LeftButton);
            // The message has already been answered by the handler when the click returns, so the
            // active modal dialog is the name dialog again.
            EXPECT_EQ(CDialog::ActiveModal(), shown) << "the name dialog stays";
            EXPECT_EQ(edit->text(), QStringLiteral("<none>"));
            checked = true;
            // Ends the name dialog, which lets the blocked click on Add Grouping below return.
            QTest::mouseClick(shown->GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
        };
        QTimer::singleShot(10, poll);
        Click(dlg, kAddGrouping);
        EXPECT_TRUE(checked);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().contains(QStringLiteral("<none>")));
        EXPECT_EQ(ComboNames(dlg).size(), 3);
    });
}

// Cancel after changes leaves the profile and the application's groupings
// as they were.
TEST_F(GroupingsTest, CancelWritesNothing)
{
    SavePool({2, 3, 4});
    // Loads Pool into the application's list before the dialog opens, so there are live groupings
    // that Cancel could wrongly replace.
    state.LoadStateGroupings(CMonitorState::Custom);
    // Comparing the bytes of the file also catches keys that were added or reordered, not only
    // changed values.
    const QByteArray before = ProfileBytes();
    const CMonitorStateGroupData* pool = Grouping(QStringLiteral("Pool"));
    CTestStateWizDlg dlg(nullptr, &state);
    dlg.m_nextColor = 0x123456;
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        Pick(dlg, QStringLiteral("Pool"));
        Click(dlg, kColorButton);
        // Unassigning 3 provides the unassigned state that Add Grouping needs; Assign All then
        // moves it into New. Colour, members and the set of groupings have all changed by the time
        // Cancel is clicked.
        ClickState(dlg, kMembersList, 3);
        Click(dlg, kUnassign);
        AddGrouping(dlg, QStringLiteral("New"));
        Click(dlg, kAssignAll);
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
    EXPECT_EQ(ProfileBytes(), before);
    EXPECT_EQ(GroupingNames(), QStringList{QStringLiteral("Pool")});
    // Compares addresses, not contents: the list must hold the same object, not a rebuilt one with
    // equal values.
    EXPECT_EQ(Grouping(QStringLiteral("Pool")), pool) << "the same groupings";
    EXPECT_EQ(MemberCodes(pool), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(pool->GetColor(), 0x00C000u);
    // The dialog edits its own copies of the groupings, and Cancel discards them.
    EXPECT_TRUE(dlg.GetWorkingCopy().empty());
}

// Groupings whose names hold the profile format's separators (commas,
// backslashes, slashes, percent signs), brackets, quotes, blanks at either
// end and letters beyond ASCII come back from the profile as written:
// names, colours, member states in order, the order of the groupings and
// the unassigned-states switch.
TEST_F(GroupingsTest, GroupingsComeBackFromTheProfileAsWritten)
{
    const QStringList names{QStringLiteral("Think, type"), QStringLiteral("a\\b/50%2C"),  QStringLiteral(" padded "),
                            QStringLiteral("[x]=y;z"),     QStringLiteral("\"quoted\""), QStringLiteral("Über,,")};
    const quint32 colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x102030, 0x000000, 0xFFFFFF};
    // Each gets two states, in this order: the second before the first.
    SavePool({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    CTestStateWizDlg dlg(nullptr, &state);
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        Pick(dlg, QStringLiteral("Pool"));
        Click(dlg, kUnassignAll);
        // Grouping i takes state 2i + 1 and then 2i, one at a time, because the order of assigning
        // is what is tested: for i = 3 that is 7, then 6. The twelve states 0 to 11 are used up;
        // 12 and 13 stay unassigned.
        for (int i = 0; i < names.size(); ++i) {
            AddGrouping(dlg, names[i]);
            ASSERT_EQ(Combo(dlg)->currentText(), names[i]);
            ClickState(dlg, kUnassignedList, 2 * i + 1);
            Click(dlg, kAssign);
            ClickState(dlg, kUnassignedList, 2 * i);
            Click(dlg, kAssign);
            dlg.m_nextColor = colors[i];
            Click(dlg, kColorButton);
        }
        // Pool is left without states and goes at OK.
        Pick(dlg, names[3]);
        // The grouping picked just before is stored as the last class, which the dialog over the
        // fresh state has to open with.
        Click(dlg, IDOK);
    });
    ASSERT_EQ(dlg.GetModalResult(), IDOK);

    CHistogramDefinitions expected;
    // Pool is missing from the expected list because it has no states left. The comparison covers
    // the order of the groupings and of their members.
    for (int i = 0; i < names.size(); ++i)
        expected.append({colors[i], names[i], {2 * i + 1, 2 * i}});
    EXPECT_EQ(state.ReadCustomStateGroupings(), expected);

    // A program started afresh reads them back and shows them.
    CMonitorState fresh;
    fresh.SetMonitorProfile(&profile);
    fresh.LoadStateGroupings(CMonitorState::Custom);
    EXPECT_TRUE(fresh.GetShowUnassigned());
    QStringList freshNames;
    for (const auto& copy : fresh.CopyStateGroupings())
        freshNames << copy->GetName();
    EXPECT_EQ(freshNames, names) << "in their order, without \"Other\"";
    CTestStateWizDlg shown(nullptr, &fresh);
    WhileModal<int>(shown, [&] { return shown.DoModal(); }, [&] {
        // The profile keeps the order in which the groupings were added; only the combo box sorts
        // them, without regard to case.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(ComboNames(shown), sorted);
        EXPECT_EQ(Combo(shown)->currentText(), names[3]) << "the last class";
        // The members of names[3] are 7 and 6, compared here as a set.
        EXPECT_EQ(Sorted(Codes(List(shown, kMembersList))), (std::vector<int>{6, 7}));
        EXPECT_EQ(shown.GetSwatch().GetColor(), colors[3]);
    });
    // TearDown frees only the fixture's own state, so this second one has to free its records
    // itself.
    fresh.FreeMonitorRecords();
}

// What the dialog shows: the chosen grouping in its colour, its members and
// the unassigned states.
TEST_F(GroupingsTest, Screenshot)
{
    ASSERT_TRUE(state.WriteCustomStateGroupings(
        {{0x0080FF, QStringLiteral("Waits"), {8, 13}}, {0x00C000, QStringLiteral("Busy"), {5, 6, 7}}}));
    // Stored directly, since no dialog has run yet that could have written the last class.
    profile.WriteString(QStringLiteral("Monitor"), QStringLiteral("lastclass"), QStringLiteral("Busy"));
    CTestStateWizDlg dlg(nullptr, &state);
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        Pick(dlg, QStringLiteral("Busy"));
        // Moving 6 out of Busy puts a row into each list, so both have something to show in the
        // picture.
        ClickState(dlg, kMembersList, 6);
        Click(dlg, kUnassign);
        EXPECT_TRUE(ControlsBecome(dlg, {{kColorButton, true}, {kUnassignAll, true}, {kAssignAll, true}, {IDOK, true}}));
        QWidget* window = dlg.GetDialog();
        // Pending layout and paint events are handled before the picture is taken.
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        EXPECT_EQ(Combo(dlg)->currentText(), QStringLiteral("Busy"));
        EXPECT_FALSE(Combo(dlg)->geometry().intersects(dlg.GetDlgItemWidget(kAddGrouping)->geometry()))
            << "the closed combo box stands clear of the buttons below it";
        // More than 20 ink pixels within the combo box show that the grouping's name is really
        // drawn there.
        EXPECT_GT(InkPixels(shot.copy(QRect(Combo(dlg)->mapTo(window, QPoint(0, 0)), Combo(dlg)->size()))), 20);
        for (int id : {kMembersList, kUnassignedList, kAddGrouping, IDOK})
            EXPECT_TRUE(ShotShowsChild(shot, window, dlg.GetDlgItemWidget(id))) << id;
        // The swatch: filled with the grouping's colour, its text in the
        // contrast colour.
        QWidget* swatch = dlg.GetDlgItemWidget(kColorButton);
        // A point 6 pixels from the left edge at half height, meant to hit the fill and not the
        // text in the middle. The picture is in device pixels, so the point is scaled by the pixel
        // ratio before the colour is read.
        const QPoint inside = swatch->mapTo(window, QPoint(6, swatch->height() / 2));
        EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()), QColor(0, 192, 0));
        // Grabbed on its own so that only the swatch's pixels are searched. For the fill RGB(0,
        // 192, 0) the text colour is (192 + 0, 0 + 0, 0 + 192). One exact pixel is enough, as
        // smoothed letter edges have mixed colours.
        const QImage alone = swatch->grab().toImage();
        bool textColour = false;
        for (int y = 0; y < alone.height() && !textColour; ++y)
            for (int x = 0; x < alone.width() && !textColour; ++x)
                textColour = alone.pixelColor(x, y) == QColor(192, 0, 192);
        EXPECT_TRUE(textColour) << "the swatch text in RGB(192, 0, 192)";
        shot.save(dir.filePath(QStringLiteral("state-groupings.png")));
    });
}

} // namespace
