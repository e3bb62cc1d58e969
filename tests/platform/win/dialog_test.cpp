// Dialogs with numbered controls: built from a resource, answered from a
// timer, data exchange and validation.
#include "platform/win/dataexchange.h"
#include "platform/win/dialog.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QTimer>
#include <QPushButton>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

// Answers the next modal dialog with fill(dlg), and fails if none appears.
void AnswerNextModal(std::function<void(CDialog*)> fill)
{
    // The count is shared through a pointer because the lambda's own copies are const. At 10 ms a
    // tick, 500 tries give a dialog about five seconds to appear.
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fill] {
        if (CDialog* dlg = CDialog::ActiveModal()) {
            // Stopped before fill runs, since fill may open a message box whose event loop would
            // let the timer fire again. The timer is deleted later because this code runs inside
            // its own signal.
            timer->stop();
            timer->deleteLater();
            fill(dlg);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    // Returns at once, so callers arm the timer first and then enter DoModal, whose event loop
    // makes it fire.
    timer->start(10);
}

// Builds its controls in code instead of from a resource, with three fields that the tests set and
// read around DoModal.
class CAgeDialog : public CDialog {
public:
    CAgeDialog() : CDialog(0) {}
    QString name = "Ann";
    int age = 30;
    int married = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The controls are added before the base call, so that they exist when the fields are
        // first exchanged.
        AddControl(1001, new QLineEdit(GetWidget()));
        AddControl(1002, new QLineEdit(GetWidget()));
        AddControl(1003, new QCheckBox("Married", GetWidget()));
        AddControl(IDOK, new QPushButton("OK", GetWidget()));
        AddControl(IDCANCEL, new QPushButton("Cancel", GetWidget()));
        return CDialog::OnInitDialog();
    }
    // Serves both directions, with pDX telling whether fields go to the controls or come back. The
    // range check stands right after the exchange of age, so it tests the value just read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, name);
        DDX_Text(pDX, 1002, age);
        DDV_MinMaxInt(pDX, age, 0, 150);
        DDX_Check(pDX, 1003, married);
    }
};

TEST(Dialog, ResourceDialogShowsItsControlsAndEndsWithTheButtonId)
{
    CDialog help(1223);
    // Copied out while the dialog is up, because its window no longer exists once DoModal has
    // returned.
    QString line1, caption;
    AnswerNextModal([&](CDialog* d) {
        caption = d->GetWidget()->windowTitle();
        line1 = d->GetDlgItemText(1001);
        for (int id = 1001; id <= 1004; ++id) {   // no line is cut off
            QWidget* line = d->GetDlgItemWidget(id);
            ASSERT_TRUE(line);
            EXPECT_LE(line->sizeHint().width(), line->width()) << id;
        }
        EXPECT_TRUE(d->ClickButton(IDOK));
    });
    EXPECT_EQ(help.DoModal(), IDOK);
    EXPECT_EQ(caption, "Command Line Help");
    EXPECT_TRUE(line1.startsWith("vxmanager.exe suitename /runsuite"));
    EXPECT_EQ(help.GetSafeHwnd(), nullptr); // the window is gone after DoModal
}

// A static text's mnemonic belongs to the control after it, as the keyboard
// expects.
TEST(Dialog, StaticTextMnemonicFocusesTheNextControl)
{
    CDialog counter(1248);
    QLabel* label = nullptr;
    QWidget* edit = nullptr;
    QString shown;
    AnswerNextModal([&](CDialog* d) {
        label = qobject_cast<QLabel*>(d->GetDlgItemWidget(6527));
        edit = d->GetDlgItemWidget(6525);
        if (label) {
            EXPECT_EQ(label->buddy(), edit);
            EXPECT_TRUE(label->text().startsWith("&L"));
        } else {
            ADD_FAILURE() << "no label 6527";
        }
        d->ClickButton(IDCANCEL);
    });
    counter.DoModal();
    // By now the widgets are gone with the window, so the pointers may be tested for null but not
    // followed.
    EXPECT_TRUE(label && edit);
}

TEST(Dialog, DataExchangeFillsAndReadsBackOnOk)
{
    CAgeDialog dlg;
    // The first two checks prove the way from fields to controls; the edits then have to come back
    // into the fields through OK.
    AnswerNextModal([](CDialog* d) {
        EXPECT_EQ(d->GetDlgItemText(1001), "Ann");
        EXPECT_EQ(d->GetDlgItemText(1002), "30");
        d->SetDlgItemText(1001, "Bob");
        d->SetDlgItemText(1002, "41");
        d->CheckDlgButton(1003, 1);
        d->ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "Bob");
    EXPECT_EQ(dlg.age, 41);
    EXPECT_EQ(dlg.married, 1);
}

TEST(Dialog, FailedValidationKeepsTheDialogOpen)
{
    // The failed range check opens a message box inside ClickButton. The script answers it there,
    // so the call returns with the dialog still active.
    CScriptedMessageBoxes boxes;
    boxes.Expect("Please enter an integer between 0 and 150.");
    CAgeDialog dlg;
    AnswerNextModal([](CDialog* d) {
        d->SetDlgItemText(1001, "Changed");
        d->SetDlgItemText(1002, "200");
        d->ClickButton(IDOK); // refused: still open
        EXPECT_EQ(CDialog::ActiveModal(), d);
        d->GetDialog()->reject(); // Escape
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // IDCANCEL alone would also come from a dialog that never validated, so the box itself must
    // have been seen.
    EXPECT_TRUE(boxes.AllShown());
}

} // namespace
