// The scheduling block of the item dialogs (through the executable's
// dialog, the smallest that has it), the Multiple Dependencies dialog, and
// the buttons that follow the fields as the user types.
#include "tests/suiteedit/itemdialogfixture.h"

#include "tests/common/screenshot.h"

#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlginsexe.h"
#include "suiteedit/dlgmultdepend.h"
#include "suiteedit/dlgpoller.h"

#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace
{
// Drives the scheduling controls of the item dialogs as a user would and checks both what they
// show and what reaches the record. A test queues a handler with OnDialog, keyed by window title,
// and then opens the modal dialog through Edit, DoModal or a button click. The handler runs while
// that call is still waiting, works on the controls by id and has to close the dialog before the
// test can go on. Checks of enabled or visible controls therefore sit inside the handlers, checks
// of the record after them. Expected message boxes are scripted before the click that raises them.
constexpr const char* kExeTitle = "Run Properties of Executable";
constexpr const char* kMultTitle = "Multiple Dependencies";
const QString kEventInUse =
    QStringLiteral("This event is already used by another item in this suite. Please specify a unique event.");
// The trailing space is part of the expected text.
const QString kNoDependencies = QStringLiteral(
    "You have specified the scheduling method to use dependencies, yet you have no dependencies specified. ");
// The two spaces after the first sentence are part of the expected text.
const QString kAlready =
    QStringLiteral("This event is already specified as a dependency.  Please select a different event.");
const QString kPending = QStringLiteral("You have text in the \"Event to add\" field that has not been added to the "
                                        "list. Would you like this event added to the Dependency List?");
// Serves twice: the Dependencies box shows it when there is more than one event, and the record
// stores it in place of a single event's name.
const QString kMultiple = QStringLiteral("Multiple Dependencies...");

using D = CSchedulingDialog;
using M = CDlgMultDepend;
} // namespace

// Adds to the common dialog fixture a way to edit one executable record with a handler, and a
// record that is ready to be accepted.
class SchedulingBlockTest : public ItemDialogTest
{
  protected:
    // Opens the executable dialog on record through Edit and lets answer
    // work on it; true when Edit ended with OK.
    bool EditExe(ExecutableItemData& record, std::function<void(QDialog*)> answer, bool showWeight = false)
    {
        // If the dialog never opened, the expectations inside answer would not run and the test
        // could pass without checking a thing. The flag turns that into a failure.
        bool seen = false;
        // Has to be queued before Edit, which returns only once the dialog is closed.
        OnDialog(QString::fromLatin1(kExeTitle), answer, &seen);
        const bool ok = CDlgInsExe::Edit(m_view, m_view, record, showWeight);
        EXPECT_TRUE(seen) << "the dialog did not open";
        return ok;
    }

    // Only the path is filled in, so OK is not refused for a blank one. The dialog shows the two
    // parts joined as C:\lab\collect.sh.
    static ExecutableItemData NewExe()
    {
        ExecutableItemData r;
        r.fileName = QStringLiteral("collect.sh");
        r.folder = QStringLiteral("C:\\lab");
        return r;
    }
};

// Starts from an empty record instead of NewExe, so the path, too, has to come from what is typed.
TEST_F(SchedulingBlockTest, ANewItemStartsUnscheduledAndOkWritesWhatWasTyped)
{
    ExecutableItemData record;
    const bool ok = EditExe(record, [](QDialog* dlg) {
        auto* method = Ctrl<QComboBox>(dlg, D::IDC_METHOD);
        EXPECT_EQ(method->currentText(), QStringLiteral("<None>"));
        EXPECT_EQ(method->count(), 4);
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_TIME_LABEL)->isVisible());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_SECONDS)->isVisible());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_HHMMSS)->isVisible());
        auto* deps = Ctrl<QComboBox>(dlg, D::IDC_DEPENDENCIES);
        EXPECT_FALSE(deps->isEnabled());
        // No dependency is shown as a single space, not as an empty string.
        EXPECT_EQ(deps->currentText(), QStringLiteral(" "));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_MULTIPLE)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, CDlgInsExe::IDC_WEIGHT)->isVisible()) << "the weight is hidden unless asked";
        // The suite's events are offered, sorted.
        QStringList offered;
        for (int i = 0; i < deps->count(); ++i)
            offered << deps->itemText(i);
        // Needed beside the order check below, which an empty list would also pass.
        EXPECT_TRUE(offered.contains(QStringLiteral("logged-in")));
        QStringList sorted = offered;
        // Letter case is ignored, so "b" comes before "C", which a plain comparison would put the
        // other way round.
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(offered, sorted);

        Type(dlg, CDlgInsExe::IDC_EXECUTABLE, QStringLiteral("C:\\tools\\bin\\report.exe"));
        Type(dlg, D::IDC_EVENT, QStringLiteral("reported"));
        auto* wait = Ctrl<QAbstractButton>(dlg, CDlgInsExe::IDC_WAIT);
        // A key press acts on the control that has the focus. Space then toggles the button, which
        // the record reports below as wait 1.
        wait->setFocus();
        QTest::keyClick(wait, Qt::Key_Space);
        // The method comes first: the seconds box is hidden until a method that uses a time is
        // chosen.
        ChooseIndex(dlg, D::IDC_METHOD, D::MethodAfterDelay);
        EXPECT_TRUE(Ctrl<QWidget>(dlg, D::IDC_SECONDS)->isVisible());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, D::IDC_SECONDS_UNIT)->isVisible());
        Type(dlg, D::IDC_SECONDS, QStringLiteral("90"));
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(ok);
    // The typed path is split at its last backslash, which ends up in neither part:
    // C:\tools\bin\report.exe gives C:\tools\bin and report.exe.
    EXPECT_EQ(record.folder, QStringLiteral("C:\\tools\\bin"));
    EXPECT_EQ(record.fileName, QStringLiteral("report.exe"));
    EXPECT_EQ(record.event, QStringLiteral("reported"));
    EXPECT_EQ(record.wait, 1);
    EXPECT_EQ(record.method, D::MethodAfterDelay);
    EXPECT_EQ(record.time, 90);
    // The disabled box showed a space, but that must not be stored as a dependency.
    EXPECT_EQ(record.deps, Dependencies{});
}

// Which controls each method shows or enables, in both time formats.
TEST_F(SchedulingBlockTest, TheMethodDecidesWhichControlsAreInUse)
{
    // What a method brings into use: time stands for the label and the entry of the current
    // format, deps for the Dependencies box, its label and the Multiple button.
    struct Case {
        int method;
        bool time;
        bool deps;
    };
    const Case cases[] = {{D::MethodNone, false, false},
                          {D::MethodAfterDelay, true, false},
                          {D::MethodAfterDependencies, false, true},
                          {D::MethodAfterStart, true, false}};
    // Format 0 shows the time as plain seconds, format 1 as hours, minutes and seconds. The
    // setting is written before each dialog is opened.
    for (int format : {0, 1}) {
        m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), format);
        ExecutableItemData record = NewExe();
        // 1 * 3600 + 2 * 60 + 5, so 01:02:05. The three parts differ, so a mix-up between them
        // would show.
        record.time = 3725;
        EditExe(record, [&](QDialog* dlg) {
            // The time is loaded even though the record has no method yet and the field is still
            // hidden.
            if (format == 1)
                EXPECT_EQ(Ctrl<QTimeEdit>(dlg, D::IDC_HHMMSS)->time(), QTime(1, 2, 5));
            else
                EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_SECONDS)->text(), QStringLiteral("3725"));
            // One dialog goes through all the methods, so controls must also go out of use again:
            // the dependencies come on with the third case and off with the fourth.
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", method " << c.method);
                ChooseIndex(dlg, D::IDC_METHOD, c.method);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_TIME_LABEL)->isVisible(), c.time);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_SECONDS)->isVisible(), c.time && format == 0);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_SECONDS_SPIN)->isVisible(), c.time && format == 0);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_HHMMSS)->isVisible(), c.time && format == 1);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_HHMMSS_UNIT)->isVisible(), c.time && format == 1);
                // The time controls are hidden when not in use, while the dependency controls stay
                // in place and are only disabled.
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_DEPENDENCIES)->isEnabled(), c.deps);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_DEPENDENCIES_LABEL)->isEnabled(), c.deps);
                EXPECT_EQ(Ctrl<QWidget>(dlg, D::IDC_MULTIPLE)->isEnabled(), c.deps);
            }
            ChooseIndex(dlg, D::IDC_METHOD, D::MethodAfterStart);
            if (format == 1) {
                auto* t = Ctrl<QTimeEdit>(dlg, D::IDC_HHMMSS);
                t->setFocus();
                // The Up key steps the selected section, so this adds one hour and leaves minutes
                // and seconds alone.
                t->setSelectedSection(QDateTimeEdit::HourSection);
                QTest::keyClick(t, Qt::Key_Up);
            }
            Click(dlg, IDOK);
        });
        EXPECT_EQ(record.method, D::MethodAfterStart);
        // Format 1 gives 3725 + 3600 = 7325, which is 02:02:05. Format 0 was not touched and must
        // bring back the same 3725.
        EXPECT_EQ(record.time, format == 1 ? 3725 + 3600 : 3725) << "format " << format;
    }
}

// 90000 seconds are 25 hours, more than the time box can hold. The value is shown as 23:59:59, and
// the record must not change just because it was looked at.
TEST_F(SchedulingBlockTest, ATimeOfADayOrMoreShowsAsTheLastSecondOfTheDay)
{
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 1);
    ExecutableItemData record = NewExe();
    record.method = D::MethodAfterDelay;
    record.time = 90000;
    EditExe(record, [](QDialog* dlg) {
        EXPECT_EQ(Ctrl<QTimeEdit>(dlg, D::IDC_HHMMSS)->time(), QTime(23, 59, 59));
        Click(dlg, IDCANCEL);
    });
    // Cancel keeps the 90000. The 86399 seconds on display do not reach the record.
    EXPECT_EQ(record.time, 90000);
}

// A refused field shows its message and keeps the dialog open with every
// other field as typed; Cancel then leaves the record as it was.
TEST_F(SchedulingBlockTest, RefusedFieldsKeepTheDialogOpenAndCancelWritesNothing)
{
    // Each case has one field that is refused, so the message can be tied to it. An empty seconds
    // or dependency means that field is not typed into at all.
    struct Case {
        const char* name;
        QString path, event, seconds, dependency;
        int method;
        QString message;
    };
    // One character over the limit of 40, just as 65536 below is one above the largest time.
    const QString longDep(41, QLatin1Char('d'));
    const Case cases[] = {
        {"blank path", QStringLiteral("   "), QStringLiteral("e1"), QStringLiteral("5"), {}, D::MethodAfterDelay,
         QStringLiteral("You must enter data in this field.")},
        {"event of another item", QStringLiteral("a.exe"), QStringLiteral("logged-in"), QStringLiteral("5"), {},
         D::MethodAfterDelay, kEventInUse},
        {"dependencies without one", QStringLiteral("a.exe"), QStringLiteral("e1"), {}, QStringLiteral(" "),
         D::MethodAfterDependencies, kNoDependencies},
        {"time above 65535", QStringLiteral("a.exe"), QStringLiteral("e1"), QStringLiteral("65536"), {},
         D::MethodAfterStart, QStringLiteral("Please enter an integer between 0 and 65535.")},
        {"dependency over 40", QStringLiteral("a.exe"), QStringLiteral("e1"), {}, longDep,
         D::MethodAfterDependencies, QStringLiteral("Enter no more than 40 characters.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecutableItemData record = NewExe();
        // Differs from every event typed below, so "logged-in" counts as another item's event, and
        // a write despite Cancel would show in the comparison.
        record.event = QStringLiteral("mine");
        const ExecutableItemData before = record;
        CScriptedMessageBoxes boxes;
        // Scripted before the dialog opens, because the message appears during the click on OK.
        boxes.Expect(c.message);
        const bool ok = EditExe(record, [&](QDialog* dlg) {
            Type(dlg, CDlgInsExe::IDC_EXECUTABLE, c.path);
            Type(dlg, D::IDC_EVENT, c.event);
            // Has to come before the seconds and the dependency, whose controls are not in use
            // until their method is chosen.
            ChooseIndex(dlg, D::IDC_METHOD, c.method);
            if (!c.seconds.isEmpty())
                Type(dlg, D::IDC_SECONDS, c.seconds);
            // The single space of the "dependencies without one" case is not empty, so it is
            // typed. It is the text the box shows for no dependency.
            if (!c.dependency.isEmpty())
                Type(dlg, D::IDC_DEPENDENCIES, c.dependency);
            Click(dlg, IDOK);
            EXPECT_TRUE(dlg->isVisible()) << "the refusal closed the dialog";
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgInsExe::IDC_EXECUTABLE)->text(), c.path);
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_EVENT)->text(), c.event);
            EXPECT_EQ(Ctrl<QComboBox>(dlg, D::IDC_METHOD)->currentIndex(), c.method);
            Click(dlg, IDCANCEL);
        });
        EXPECT_FALSE(ok);
        // Compares the whole record, so a field written before the refusal would be found too.
        EXPECT_EQ(record, before);
    }
}

// Events compare exactly: the item's own event may stay, another letter
// case is another event.
TEST_F(SchedulingBlockTest, TheEventCheckIsExact)
{
    // "Logged-In" differs from the suite's "logged-in" in case only. "stats" is also in the
    // suite's list, but it is this record's own event. The empty string means that an item may go
    // without an event.
    const QStringList accepted = {QStringLiteral("Logged-In"), QStringLiteral("stats"), QStringLiteral("")};
    for (const QString& event : accepted) {
        SCOPED_TRACE(event.toStdString());
        ExecutableItemData record = NewExe();
        record.event = QStringLiteral("stats");
        EXPECT_TRUE(EditExe(record, [&](QDialog* dlg) {
            Type(dlg, D::IDC_EVENT, event);
            Click(dlg, IDOK);
        }));
        EXPECT_EQ(record.event, event);
    }
}

// Whatever the Dependencies box held, a method other than "After
// Dependencies ..." leaves the item with none.
TEST_F(SchedulingBlockTest, AnotherMethodDropsTheDependencies)
{
    ExecutableItemData record = NewExe();
    record.method = D::MethodAfterDependencies;
    // The parts are the number of events, the text for the box and the comma-separated list. With
    // a single event the list stays empty.
    record.deps = Dependencies{1, QStringLiteral("paid"), {}};
    EXPECT_TRUE(EditExe(record, [](QDialog* dlg) {
        auto* deps = Ctrl<QComboBox>(dlg, D::IDC_DEPENDENCIES);
        EXPECT_TRUE(deps->isEnabled());
        EXPECT_EQ(deps->currentText(), QStringLiteral("paid"));
        ChooseIndex(dlg, D::IDC_METHOD, D::MethodAfterStart);
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(record.method, D::MethodAfterStart);
    EXPECT_EQ(record.deps, Dependencies{});

    // A dependency typed in, not in the suite's list, is kept as typed.
    EXPECT_TRUE(EditExe(record, [](QDialog* dlg) {
        // The record still holds the result of the first edit, After Start, so the box is disabled
        // until the method is changed back.
        ChooseIndex(dlg, D::IDC_METHOD, D::MethodAfterDependencies);
        Type(dlg, D::IDC_DEPENDENCIES, QStringLiteral("later-event"));
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(record.method, D::MethodAfterDependencies);
    EXPECT_EQ(record.deps, (Dependencies{1, QStringLiteral("later-event"), {}}));
}

// Follows a record from one dependency to three and back to one. The stored form changes with the
// number: one event is kept by name, several as the "Multiple Dependencies..." text with the
// events in a list.
TEST_F(SchedulingBlockTest, MultipleDependenciesAreBuiltInOrderAndShownAsOne)
{
    ExecutableItemData record = NewExe();
    record.method = D::MethodAfterDependencies;
    record.deps = Dependencies{1, QStringLiteral("logged-in"), {}};
    EXPECT_TRUE(EditExe(record, [](QDialog* dlg) {
        // A flag of its own for the inner dialog, as the one in EditExe only tells that the outer
        // dialog opened.
        bool seen = false;
        // Queued from inside the outer dialog's handler. The click on Multiple further down opens
        // the inner dialog and returns when this handler has closed it.
        OnDialog(QString::fromLatin1(kMultTitle), [](QDialog* md) {
            auto* list = Ctrl<QListWidget>(md, M::IDC_LIST);
            EXPECT_EQ(Rows(list), QStringList{QStringLiteral("logged-in")}) << "the box's event starts the list";
            // Double-clicking a suite event adds it; typing adds another.
            auto* events = Ctrl<QListWidget>(md, M::IDC_SUITE_EVENTS);
            const auto found = events->findItems(QStringLiteral("stats"), Qt::MatchExactly);
            // The row lookup below takes the front of this list, so there must be a match.
            ASSERT_EQ(found.size(), 1);
            ClickRow(events, events->row(found.front()), true);
            Type(md, M::IDC_EVENT_TO_ADD, QStringLiteral("paid"));
            Click(md, M::IDC_ADD);
            EXPECT_TRUE(Ctrl<QLineEdit>(md, M::IDC_EVENT_TO_ADD)->text().isEmpty());
            // Another letter case of a listed event is the same dependency.
            {
                // The block limits the script to this one refusal.
                CScriptedMessageBoxes boxes;
                boxes.Expect(kAlready);
                Type(md, M::IDC_EVENT_TO_ADD, QStringLiteral("Logged-In"));
                Click(md, M::IDC_ADD);
                EXPECT_TRUE(boxes.AllShown());
                // The refused text stays in the box and is selected, so that typing replaces it.
                EXPECT_EQ(Ctrl<QLineEdit>(md, M::IDC_EVENT_TO_ADD)->selectedText(), QStringLiteral("Logged-In"));
                // Text left here would make the OK below ask whether to add it.
                Type(md, M::IDC_EVENT_TO_ADD, QString());
            }
            // "paid" to the top.
            ClickRow(list, 2);
            // From logged-in, stats, paid the first move gives logged-in, paid, stats and the
            // second puts paid first. The selection has to travel with the entry, or the second
            // click would move another one.
            Click(md, M::IDC_MOVE_UP);
            Click(md, M::IDC_MOVE_UP);
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("paid"), QStringLiteral("logged-in"),
                                               QStringLiteral("stats")}));
            Click(md, IDOK);
        }, &seen);
        Click(dlg, D::IDC_MULTIPLE);
        EXPECT_TRUE(seen);
        auto* deps = Ctrl<QComboBox>(dlg, D::IDC_DEPENDENCIES);
        EXPECT_EQ(deps->currentText(), kMultiple);
        // With several events the box only holds a label, so it cannot be edited. The button stays
        // enabled as the way back to the list.
        EXPECT_FALSE(deps->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, D::IDC_DEPENDENCIES_LABEL)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, D::IDC_MULTIPLE)->isEnabled());
        Click(dlg, IDOK);
    }));
    // The order of the list is the order in the dialog, after the moves.
    EXPECT_EQ(record.deps, (Dependencies{3, kMultiple, QStringLiteral("paid,logged-in,stats")}));

    // Reopened: the box shows "Multiple Dependencies..."; deleting down to
    // one event gives that event back to an enabled box.
    EXPECT_TRUE(EditExe(record, [](QDialog* dlg) {
        auto* deps = Ctrl<QComboBox>(dlg, D::IDC_DEPENDENCIES);
        EXPECT_EQ(deps->currentText(), kMultiple);
        EXPECT_FALSE(deps->isEnabled());
        OnDialog(QString::fromLatin1(kMultTitle), [](QDialog* md) {
            auto* list = Ctrl<QListWidget>(md, M::IDC_LIST);
            EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("paid"), QStringLiteral("logged-in"),
                                               QStringLiteral("stats")}));
            ClickRow(list, 2);
            Click(md, M::IDC_DELETE);
            EXPECT_EQ(list->currentRow(), 1) << "the last entry goes: the new last is selected";
            ClickRow(list, 0);
            Click(md, M::IDC_DELETE);
            // Deleting row 0 moves logged-in up into its place, and the selection stays on that
            // row. It only steps back when the last row was deleted, as above.
            EXPECT_EQ(list->currentRow(), 0);
            Click(md, IDOK);
        });
        Click(dlg, D::IDC_MULTIPLE);
        EXPECT_TRUE(deps->isEnabled());
        EXPECT_EQ(deps->currentText(), QStringLiteral("logged-in"));
        Click(dlg, IDOK);
    }));
    // Back in the form for one event: its name in the text and nothing in the list.
    EXPECT_EQ(record.deps, (Dependencies{1, QStringLiteral("logged-in"), {}}));
}

// The buttons follow the list and the "Event to add" box as the user works,
// without waiting for the next tick.
TEST_F(SchedulingBlockTest, MultipleDependenciesButtonsFollowTheFields)
{
    bool seen = false;
    OnDialog(QString::fromLatin1(kMultTitle), [](QDialog* md) {
        const auto enabled = [md](int id) { return Ctrl<QWidget>(md, id)->isEnabled(); };
        // Handles the events already pending and returns. A button that changes only at a later
        // tick would still show its old state.
        const auto settled = [] { QCoreApplication::processEvents(); };
        settled();
        auto* list = Ctrl<QListWidget>(md, M::IDC_LIST);
        ASSERT_EQ(list->count(), 0);
        for (int id : {int(IDOK), M::IDC_ADD, M::IDC_DELETE, M::IDC_MOVE_UP, M::IDC_MOVE_DOWN})
            EXPECT_FALSE(enabled(id)) << "button " << id << " with an empty list and box";
        QTest::keyClicks(Ctrl<QLineEdit>(md, M::IDC_EVENT_TO_ADD), QStringLiteral("a"));
        settled();
        EXPECT_TRUE(enabled(M::IDC_ADD)) << "typing enables Add to List";
        Click(md, M::IDC_ADD);
        for (const char* e : {"b", "c"}) {
            QTest::keyClicks(Ctrl<QLineEdit>(md, M::IDC_EVENT_TO_ADD), QString::fromLatin1(e));
            settled();
            Click(md, M::IDC_ADD);
        }
        settled();
        EXPECT_TRUE(enabled(IDOK));
        // Adding "c" emptied the box, so there is nothing left to add.
        EXPECT_FALSE(enabled(M::IDC_ADD));
        struct Row {
            int row;
            bool up, down;
        };
        // With a, b and c in the list, the first row cannot go up, the last cannot go down, and
        // the middle one can do both.
        for (const Row r : {Row{0, false, true}, Row{1, true, true}, Row{2, true, false}}) {
            ClickRow(list, r.row);
            settled();
            SCOPED_TRACE(r.row);
            EXPECT_TRUE(enabled(M::IDC_DELETE));
            EXPECT_EQ(enabled(M::IDC_MOVE_UP), r.up);
            EXPECT_EQ(enabled(M::IDC_MOVE_DOWN), r.down);
        }
        Click(md, IDCANCEL);
    }, &seen);
    // The dialog is opened directly, without the executable dialog around it. An empty
    // m_strDependency gives the empty list that the handler expects.
    CDlgMultDepend dlg;
    dlg.m_pView = m_view;
    dlg.m_strDependency = QString();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
}

// Text left in "Event to add" on OK is asked about: Cancel stays, Yes adds
// it, No leaves it out.
TEST_F(SchedulingBlockTest, TextLeftInTheAddBoxIsAskedAboutOnOk)
{
    // answer is the button pressed in the question. list and count are the expected result and are
    // compared only when the dialog closes with OK.
    struct Case {
        int answer;
        bool closes;
        QString list;
        int count;
    };
    for (const Case& c : {Case{IDCANCEL, false, {}, 0}, Case{IDYES, true, QStringLiteral("x,pending"), 2},
                          Case{IDNO, true, QStringLiteral("x"), 1}}) {
        SCOPED_TRACE(c.answer);
        CDlgMultDepend dlg;
        dlg.m_pView = m_view;
        // A count of 1 together with the event's name starts the list with "x".
        dlg.m_nDependencies = 1;
        dlg.m_strDependency = QStringLiteral("x");
        OnDialog(QString::fromLatin1(kMultTitle), [&](QDialog* md) {
            Type(md, M::IDC_EVENT_TO_ADD, QStringLiteral("pending"));
            CScriptedMessageBoxes boxes;
            boxes.Expect(kPending, c.answer);
            Click(md, IDOK);
            // The click returns after the question has been answered, so the dialog's visibility
            // tells whether OK went through.
            EXPECT_EQ(!md->isVisible(), c.closes);
            if (!c.closes) {
                EXPECT_EQ(Ctrl<QLineEdit>(md, M::IDC_EVENT_TO_ADD)->text(), QStringLiteral("pending"));
                // Cancel in the question only goes back to the dialog, which has to be closed here
                // for DoModal to return.
                Click(md, IDCANCEL);
            }
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        if (c.closes) {
            EXPECT_EQ(dlg.m_nDependencies, c.count);
            // The dialog reports its list even for one entry, "x" with a count of 1, while a
            // record with one dependency keeps the list empty.
            EXPECT_EQ(dlg.m_strDependencies, c.list);
        }
    }
}

// The poller belongs to the dialog: it runs while the dialog is open, must not run once DoModal
// has returned, and is destroyed with the widget.
TEST_F(SchedulingBlockTest, ThePollerEndsWithItsDialog)
{
    // Becomes null by itself when the poller is destroyed, so it can still be asked after the
    // dialog has gone.
    QPointer<CDlgPoller> poller;
    OnDialog(QString::fromLatin1(kMultTitle), [&](QDialog* md) {
        poller = md->findChild<CDlgPoller*>();
        ASSERT_NE(poller, nullptr);
        EXPECT_TRUE(poller->IsRunning());
        Click(md, IDCANCEL);
    });
    CDlgMultDepend dlg;
    dlg.m_pView = m_view;
    dlg.DoModal();
    // Stopped at once; gone with the window's widget.
    EXPECT_TRUE(poller.isNull() || !poller->IsRunning()) << "the poller outlived its dialog";
    // Objects given to deleteLater go only when their deferred delete event is delivered. This
    // delivers it here, as the test returns to no event loop that would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(poller.isNull());
}

// Renders the dialog with several dependencies set and checks that the main controls appear in the
// picture.
TEST_F(SchedulingBlockTest, ScreenshotShowsTheSchedulingBlock)
{
    ExecutableItemData record = NewExe();
    record.method = D::MethodAfterDependencies;
    record.deps = Dependencies{2, kMultiple, QStringLiteral("paid,stats")};
    record.event = QStringLiteral("stats-2");
    EditExe(record, [](QDialog* dlg) {
        // Lets pending layout and paint events finish before the picture is taken.
        QCoreApplication::processEvents();
        const QImage shot = dlg->grab().toImage();
        // Set CW_KEEP_SHOTS to a folder to keep the picture for a look. The checks below use the
        // image in memory and do not depend on it.
        if (const QByteArray keep = qgetenv("CW_KEEP_SHOTS"); !keep.isEmpty())
            shot.save(QString::fromLocal8Bit(keep) + QStringLiteral("/scheduling-block.png"));
        for (int id : {D::IDC_METHOD, D::IDC_DEPENDENCIES, D::IDC_MULTIPLE, CDlgInsExe::IDC_EXECUTABLE, D::IDC_EVENT}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(ShotShowsChild(shot, dlg, Ctrl<QWidget>(dlg, id)));
        }
        EXPECT_EQ(Ctrl<QComboBox>(dlg, D::IDC_METHOD)->currentText(), QStringLiteral("After Dependencies ..."));
        EXPECT_EQ(Ctrl<QComboBox>(dlg, D::IDC_DEPENDENCIES)->currentText(), kMultiple);
        Click(dlg, IDCANCEL);
    });
}

// A suite another session holds opens read-only: the dialogs say so in
// their captions and offer no OK, whatever the user enters.
TEST_F(SchedulingBlockTest, AReadOnlySuiteOffersNoOk)
{
    const auto held = SuiteAssetNamed(m_server, QStringLiteral("Smoke"));
    // The lock must be held before the suite is opened for the document to come up read-only.
    held->Lock();
    OpenSuite(QStringLiteral("Smoke"));
    // Stops here if the suite is writable, since the rest would then say nothing about read-only
    // dialogs.
    ASSERT_TRUE(m_doc->IsReadOnly());

    OnDialog(QString::fromLatin1(kMultTitle), [](QDialog* md) {
        EXPECT_EQ(md->windowTitle(), QStringLiteral("Multiple Dependencies (Read Only)"));
        Type(md, M::IDC_EVENT_TO_ADD, QStringLiteral("a"));
        // In a writable suite an entry in the list enables OK. With the list filled, a disabled OK
        // can only come from the suite being read-only.
        Click(md, M::IDC_ADD);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Ctrl<QWidget>(md, IDOK)->isEnabled());
        Click(md, IDCANCEL);
    });
    CDlgMultDepend dlg;
    dlg.m_pView = m_view;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    ExecutableItemData record = NewExe();
    EditExe(record, [](QDialog* dlg) {
        EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral(" (Read Only)")));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    });
    // Released last, so that the suite is still held while both dialogs are open.
    held->Unlock();
}

// Browse... offers the program files; cancelling it leaves the path as it
// was, choosing a file puts its full path in.
TEST_F(SchedulingBlockTest, BrowsingForTheProgram)
{
    // The folder and the file in it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("collect.exe"));
    QFile f(program);
    // Creates an empty file, so that the path chosen below names one that exists.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ExecutableItemData record = NewExe();
    EXPECT_TRUE(EditExe(record, [&](QDialog* dlg) {
        // Each handler is queued right before its click, as both file dialogs have the same title.
        OnDialog(QStringLiteral("Find Executables"), [](QDialog* files) { files->reject(); });
        Click(dlg, CDlgInsExe::IDC_BROWSE);
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgInsExe::IDC_EXECUTABLE)->text(), QStringLiteral("C:\\lab\\collect.sh"));
        OnDialog(QStringLiteral("Find Executables"), [&](QDialog* files) {
            // The object name of the name field in Qt's own file dialog. A native dialog has no
            // such child, so the test needs the Qt one.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The full path is entered as the name, so the folder the file dialog starts in does
            // not matter.
            name->setText(program);
            QTest::keyClick(name, Qt::Key_Return);
        });
        Click(dlg, CDlgInsExe::IDC_BROWSE);
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, CDlgInsExe::IDC_EXECUTABLE)->text(), program);
        Click(dlg, IDOK);
    }));
    // A path without a backslash is all file name.
    EXPECT_EQ(record.folder, QString());
    // Qt writes the path with forward slashes. The split looks for a backslash, finds none and
    // puts the whole path into the file name.
    EXPECT_EQ(record.fileName, program);
}
