// The monitor's small dialogs, driven with real keys and clicks: the OK
// button follows the input through the polling thread, OK hands over the
// value, Cancel leaves the caller's data alone, and the polling thread is
// gone soon after the dialog.
#include "monitor/monitordialogs.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserstatus.h"
#include "tests/common/modaldialog.h"
#include "tests/common/pumpuntil.h"
#include "tests/monitor/pollingthreads.h"
#include "tests/monitor/monitorfixture.h"
#include "platform/win/winapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives null both for an id without a widget and for a widget that is no push button, so callers
// check before use.
QPushButton* Button(CDialog& dlg, int id) { return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id)); }

// Waits for the polling thread to bring OK to the state wanted.
::testing::AssertionResult OkBecomes(CDialog& dlg, bool enabled)
{
    // Events have to be pumped while waiting, because the button belongs to this thread and can
    // change only when this thread handles what the polling thread sends.
    QPushButton* ok = Button(dlg, IDOK);
    if (!ok)
        return ::testing::AssertionFailure() << "no OK button";
    if (!PumpUntil([&] { return ok->isEnabled() == enabled; }, 3000))
        return ::testing::AssertionFailure() << "OK stayed " << (enabled ? "disabled" : "enabled");
    return ::testing::AssertionSuccess();
}

// Replaces an edit's text by typing, as the user does.
void TypeInto(QWidget* edit, const QString& text)
{
    // A failed ASSERT leaves only this helper, not the calling test, and it requires a function
    // returning void.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Select all and Delete empty the edit first, so an empty text simply leaves it empty.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickButton(CDialog& dlg, int id)
{
    // A disabled button ignores the click, so callers that want OK to act wait for OkBecomes
    // first.
    QPushButton* b = Button(dlg, id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST(MonitorZoomDialog, OkFollowsTheTypedPercentage)
{
    CMonitorZoomDlg dlg;
    // The second lambda drives the dialog while DoModal blocks in the first. It has to end with a
    // click that closes the dialog, or DoModal would not return.
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        QWidget* edit = dlg.GetDlgItemWidget(monitordlg::kZoomEdit);
        // With no grid window active the dialog offers 100.
        EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text(), "100");
        EXPECT_TRUE(OkBecomes(dlg, true));
        // The limits 10 and 1000 are both accepted, with 5 and 1001 just outside. Except for
        // "abc", which follows another refused text, each entry flips the state of OK, so a stale
        // state from the entry before cannot satisfy the check.
        const struct {
            const char* text;
            bool ok;
        } cases[] = {{"5", false}, {"10", true}, {"1001", false}, {"1000", true}, {"", false}, {"abc", false}, {"250", true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            TypeInto(edit, QString::fromLatin1(c.text));
            EXPECT_TRUE(OkBecomes(dlg, c.ok));
        }
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetZoom(), 250);
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorZoomDialog, EnterOnATextOutOfRangeKeepsTheDialogOpen)
{
    // OK pressed before the poll has disabled it must not let 5 through.
    CMonitorZoomDlg dlg;
    bool stillOpen = false;
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        QWidget* edit = dlg.GetDlgItemWidget(monitordlg::kZoomEdit);
        TypeInto(edit, "5");
        // Sending the command runs the handler directly, whatever state the button has at that
        // moment, so the handler itself has to refuse the 5.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        // Recorded here and checked after the modal loop, since Cancel closes the dialog next.
        stillOpen = CDialog::ActiveModal() == &dlg;
        ClickButton(dlg, IDCANCEL);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorFilterDialog, OffersTheNonEmptyValuesAndHandsBackTheChoice)
{
    CMonitorFilterDlg dlg;
    dlg.SetValues({"A", "", "B"});
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(monitordlg::kFilterCombo));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), "A");
        EXPECT_EQ(combo->itemText(1), "B");
        // Nothing is chosen yet: OK waits.
        EXPECT_TRUE(OkBecomes(dlg, false));
        auto* include = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(monitordlg::kFilterInclude));
        ASSERT_NE(include, nullptr);
        EXPECT_TRUE(include->isChecked());
        PickWithKeys(combo, "B");
        EXPECT_TRUE(OkBecomes(dlg, true));
        auto* exclude = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(monitordlg::kFilterExclude));
        // The radio buttons exclude each other, so this click also clears Include and IsInclude
        // comes back false.
        QTest::mouseClick(exclude, Qt::LeftButton);
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetValue(), "B");
    EXPECT_FALSE(dlg.IsInclude());
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorDialogs, CancelLeavesTheCallersDataAndEndsThePollingThreadAtOnce)
{
    // One row per dialog: what the user changes in it before Cancel.
    CMonitorFilterDlg filter;
    filter.SetValues({"A", "B"});
    CMonitorMultiStepDlg steps;
    steps.SetSteps(7);
    CMonitorZoomDlg zoom;
    // The dialogs share one loop through base pointers. The static_casts below are unchecked and
    // hold only because each dialog in this table derives from CMonitorPolledDialog.
    const std::pair<CDialog*, std::function<void()>> dialogs[] = {
        {&filter,
         [&] { PickWithKeys(qobject_cast<QComboBox*>(filter.GetDlgItemWidget(monitordlg::kFilterCombo)), "A"); }},
        {&steps, [&] { TypeInto(steps.GetDlgItemWidget(monitordlg::kMultiStepEdit), "3"); }},
        {&zoom, [&] { TypeInto(zoom.GetDlgItemWidget(monitordlg::kZoomEdit), "50"); }},
    };
    for (const auto& [dlg, inside] : dialogs) {
        SCOPED_TRACE(dlg->GetTemplateId());
        DWORD threadId = 0;
        const int result = WhileModal<int>(*dlg, [&] { return dlg->DoModal(); }, [&] {
            threadId = static_cast<CMonitorPolledDialog*>(dlg)->GetPollingThreadId();
            EXPECT_NE(threadId, 0u);
            // Exactly one thread means this dialog's own; the PollingThreadsEnd check closing each
            // round has seen the previous dialog's thread go.
            EXPECT_EQ(CMonitorPollingThread::LiveThreads(), 1);
            inside();
            // OK being enabled shows that the change was acceptable input, so it is Cancel and not
            // a refused value that keeps it from the caller.
            EXPECT_TRUE(OkBecomes(*dlg, true));
            ClickButton(*dlg, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(static_cast<CMonitorPolledDialog*>(dlg)->IsClosing());
        EXPECT_TRUE(PollingThreadsEnd());
    }
    EXPECT_EQ(filter.GetValue(), "");
    // The filter dialog opens with Include checked, yet the flag is still false here: Cancel hands
    // over neither the radio buttons nor the combo box.
    EXPECT_FALSE(filter.IsInclude());
    // The 7 set beforehand survives the typed 3, just as the zoom below stays at 100 after 50 was
    // typed.
    EXPECT_EQ(steps.GetSteps(), 7);
    EXPECT_EQ(zoom.GetZoom(), 100);
}

TEST(MonitorMultiStepDialog, OffersTwoAndTakesAnyNonEmptyText)
{
    // Only an empty text disables OK. The value is read from the leading digits, so "12x" gives 12
    // and "abc" gives 0 rather than an error.
    const struct {
        const char* typed;
        int steps;
    } cases[] = {{"5", 5}, {"abc", 0}, {"12x", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CMonitorMultiStepDlg dlg;
        const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
            QWidget* edit = dlg.GetDlgItemWidget(monitordlg::kMultiStepEdit);
            EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text(), "2");
            TypeInto(edit, "");
            EXPECT_TRUE(OkBecomes(dlg, false));
            // TypeInto has just emptied and focused the edit, so plain typing is enough to fill
            // it.
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            EXPECT_TRUE(OkBecomes(dlg, true));
            ClickButton(dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.GetSteps(), c.steps);
    }
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorScriptDialog, ListsTheTestersWithAScriptAndHandsBackTheChosenOnes)
{
    CMonitorState state;
    MonitorRun run(state);
    CMonitorGroupData* agents = run.AddGroup("Agents", "Suite", 4);
    CMonitorUserData* first = run.AddTester(3, agents);
    CMonitorUserData* noScript = run.AddTester(3, agents);
    // This tester is in the same state, 3, as the first one, so only the flag can keep it out of
    // the list.
    noScript->GetStatus()->Write([](CMonitorUserStatusFields& f) { f.flags = 0x1000; });
    run.AddTester(16, agents); // exited
    CMonitorUserData* last = run.AddTester(5, agents);

    CMonitorScriptDlg dlg(nullptr, &state);
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(monitordlg::kScriptList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), first->FormatName());
        EXPECT_EQ(list->item(1)->text(), last->FormatName());
        EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
        // Single clicks choose several.
        for (int row : {1, 0}) {
            // visualItemRect answers in viewport coordinates, so the click goes to the viewport
            // and not to the list widget.
            const QRect r = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        }
        EXPECT_TRUE(OkBecomes(dlg, true));
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetChosenTesters(), (std::vector<CMonitorUserData*>{first, last}));
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorScriptDialog, OneCandidateIsChosenWithoutShowingTheDialogAndNoneKeepsOkDisabled)
{
    CMonitorState state;
    MonitorRun run(state);
    CMonitorGroupData* agents = run.AddGroup("Agents", "Suite", 2);
    // State 16 is no candidate, which leaves a single tester to choose.
    run.AddTester(16, agents);
    CMonitorUserData* only = run.AddTester(3, agents);
    {
        CMonitorScriptDlg dlg(nullptr, &state);
        // Called without WhileModal because no dialog may appear; a shown one would block here
        // with nobody to close it.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetChosenTesters(), std::vector<CMonitorUserData*>{only});
    }
    EXPECT_TRUE(PollingThreadsEnd());

    // No candidate at all is different from one: the dialog does open, with an empty list, and
    // Cancel is the way out.
    CMonitorState empty;
    CMonitorScriptDlg dlg(nullptr, &empty);
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(monitordlg::kScriptList));
        EXPECT_EQ(list->count(), 0);
        EXPECT_TRUE(OkBecomes(dlg, false));
        ClickButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dlg.GetChosenTesters().empty());
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorPollingThread, EndsWithinAPollOfItsWindowsDestruction)
{
    // A dialog window destroyed without OK or Cancel: the thread sees the
    // window gone on its next look and ends by itself.
    CMonitorMultiStepDlg dlg;
    ASSERT_TRUE(dlg.Create(monitordlg::kMultiStepDialog));
    // The thread starts on its own time, so the test waits until it is live; otherwise the window
    // could be gone before there was a thread to notice it.
    ASSERT_TRUE(PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 1; }));
    dlg.DestroyWindow();
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorPollingThread, EndsOnItsEndMessageWhileTheWindowStillExists)
{
    // The loop takes its thread messages between polls: WM_USER+13 ends it
    // at once, not only once the dialog's window has gone.
    CMonitorZoomDlg dlg;
    ASSERT_TRUE(dlg.Create(monitordlg::kZoomDialog));
    ASSERT_TRUE(PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 1; }));
    // PostThreadMessage fails for a thread that has no message queue, so the post comes only after
    // the thread counts as live and its id is known.
    ASSERT_TRUE(::PostThreadMessage(dlg.GetPollingThreadId(), kMonitorEndThread, 0, 0));
    EXPECT_TRUE(PollingThreadsEnd());
    // The window still being there proves that the message ended the thread, not the check for a
    // vanished window.
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    dlg.DestroyWindow();
}

TEST(MonitorPollingThread, DecimalReadingIsAtoiWithoutOverflow)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit. Values beyond the range of int stick at its ends. The lowest int is written as a
    // subtraction because 0x80000000 would be an unsigned literal.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"abc", 0}, {" 42", 42}, {"-7", -7}, {"+12x", 12}, {"99999999999999", 0x7FFFFFFF},
                 {"-99999999999999", -0x7FFFFFFF - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MonitorDecimalValue(QString::fromLatin1(c.text)), c.value);
    }
}
