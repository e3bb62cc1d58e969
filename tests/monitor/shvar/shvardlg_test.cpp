// "Change Shared Variable Value", driven with real keys and clicks: what it
// opens with, OK following the edit through the polling thread, the
// operator and operand handed back, and the refusal of a division by zero
// (also of a text that reads as 0) with the dialog left open.
#include "monitor/monitorshvardlg.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/modaldialog.h"
#include "tests/common/pumpuntil.h"
#include "tests/monitor/pollingthreads.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The cast gives null when the control is missing or of another class, and the callers use the
// result unchecked, so each test needs the dialog's controls to exist first.
QPushButton* Ok(CDialog& dlg) { return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK)); }
QLineEdit* Edit(CDialog& dlg) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CMonitorShVarDlg::kValueEdit)); }

::testing::AssertionResult OkBecomes(CDialog& dlg, bool enabled)
{
    // The state is set from another thread's polling, so it is awaited for up to 3000 ms rather
    // than read once. On a timeout the message names the state OK was left in, the opposite of the
    // one asked for.
    if (!PumpUntil([&] { return Ok(dlg)->isEnabled() == enabled; }, 3000))
        return ::testing::AssertionFailure() << "OK stayed " << (enabled ? "disabled" : "enabled");
    return ::testing::AssertionSuccess();
}

void Retype(QLineEdit* edit, const QString& text)
{
    // Focus, select all and delete come before the typing so that the new text replaces the old:
    // "5" over "100" gives "5", not "1005". An empty text sends no further keys and leaves the
    // edit empty.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(MonitorShVarDialog, OpensWithAssignTheValueAndTheNameAndOkFollowsTheEdit)
{
    CMonitorShVarDlg dlg;
    dlg.SetName("orders");
    dlg.SetValueText("17");
    // DoModal returns only once the dialog is closed, so the second lambda does the checks while
    // it is open and ends with the click that closes it.
    const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        EXPECT_EQ(dlg.GetWindowText(), "Change Shared Variable Value");
        EXPECT_EQ(dlg.GetDlgItemText(CMonitorShVarDlg::kLabel), "Value of orders:");
        EXPECT_EQ(Edit(dlg)->text(), "17");
        for (int id : {CMonitorShVarDlg::kPlus, CMonitorShVarDlg::kMinus, CMonitorShVarDlg::kDivide,
                       CMonitorShVarDlg::kTimes, CMonitorShVarDlg::kAssign})
            EXPECT_EQ(dlg.IsDlgButtonChecked(id) != 0, id == CMonitorShVarDlg::kAssign) << id;
        // The edit holds text: the polling thread enables OK; empty, it
        // disables it again.
        EXPECT_TRUE(OkBecomes(dlg, true));
        Retype(Edit(dlg), "");
        EXPECT_TRUE(OkBecomes(dlg, false));
        // Enter before the poll caught up changes nothing either.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        // The command was sent straight to the dialog, past the disabled button, and must not have
        // closed it.
        EXPECT_EQ(CDialog::ActiveModal(), &dlg);
        // The edit is empty here, so "8" becomes the whole text and GetValue later gives 8 instead
        // of the initial 17.
        QTest::keyClicks(Edit(dlg), "8");
        EXPECT_TRUE(OkBecomes(dlg, true));
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetOperator(), '=');
    EXPECT_EQ(dlg.GetValue(), 8);
    EXPECT_TRUE(PollingThreadsEnd());
}

TEST(MonitorShVarDialog, HandsBackTheOperatorAndOperandOrRefusesADivisionByZero)
{
    // Leading digits count, so "12abc" reads as 12 and "abc" as 0. A zero operand is refused for
    // division alone: minus 0 and assign 0 pass. Refused rows leave op and value unused, as the
    // checks below expect the initial 100.
    const struct {
        int radio;
        const char* typed;
        bool refused;
        char op;
        qint32 value;
    } cases[] = {
        {CMonitorShVarDlg::kPlus, "5", false, '+', 5},
        {CMonitorShVarDlg::kMinus, "0", false, '-', 0},
        {CMonitorShVarDlg::kTimes, "-3", false, '*', -3},
        {CMonitorShVarDlg::kDivide, "4", false, '/', 4},
        {CMonitorShVarDlg::kAssign, "12abc", false, '=', 12},
        {CMonitorShVarDlg::kAssign, "abc", false, '=', 0},
        {CMonitorShVarDlg::kDivide, "0", true, 0, 0},
        {CMonitorShVarDlg::kDivide, "abc", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CScriptedMessageBoxes boxes;
        if (c.refused)
            boxes.Expect("Division by zero is undefined.", IDOK);
        CMonitorShVarDlg dlg;
        dlg.SetName("price_level");
        dlg.SetValueText("100");
        bool stayedOpen = false;
        const int result = WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
            QTest::mouseClick(dlg.GetDlgItemWidget(c.radio), Qt::LeftButton);
            EXPECT_TRUE(dlg.IsDlgButtonChecked(c.radio));
            Retype(Edit(dlg), QString::fromLatin1(c.typed));
            // A failed ASSERT leaves only this lambda; the checks after WhileModal still run.
            ASSERT_TRUE(OkBecomes(dlg, true));
            QTest::mouseClick(Ok(dlg), Qt::LeftButton);
            if (c.refused) {
                // This is noted before Cancel is clicked, since afterwards the dialog is no longer
                // the active one.
                stayedOpen = CDialog::ActiveModal() == &dlg;
                QTest::mouseClick(dlg.GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
            }
        });
        EXPECT_TRUE(boxes.AllShown());
        if (c.refused) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(result, IDCANCEL);
            // The caller's value is as it was.
            EXPECT_EQ(dlg.GetValue(), 100);
        } else {
            // An accepted operand must close the dialog without any message box.
            EXPECT_EQ(boxes.Shown().size(), 0u);
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dlg.GetOperator(), c.op);
            EXPECT_EQ(dlg.GetValue(), c.value);
        }
        EXPECT_TRUE(dlg.IsClosing());
        EXPECT_TRUE(PollingThreadsEnd());
    }
}

TEST(MonitorShVarDialog, ALongNameIsCutToTheLabelsLimitAndAnOddValueTextReadsAsZero)
{
    CMonitorShVarDlg dlg;
    dlg.SetName(QString(600, QLatin1Char('v')));
    dlg.SetValueText("many");
    EXPECT_EQ(dlg.GetValue(), 0);
    WhileModal<int>(dlg, [&] { return dlg.DoModal(); }, [&] {
        const QString label = dlg.GetDlgItemText(CMonitorShVarDlg::kLabel);
        // "Value of " has 9 characters, so with 600 letters and the colon the full label would be
        // 610. Cut to 511, it keeps 502 letters and loses the colon.
        EXPECT_EQ(label.size(), 511);
        EXPECT_TRUE(label.startsWith("Value of vvv"));
        // The edit shows the number that was read from "many", not the text passed in.
        EXPECT_EQ(Edit(dlg)->text(), "0");
        QTest::mouseClick(dlg.GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
    });
    EXPECT_TRUE(PollingThreadsEnd());
}
