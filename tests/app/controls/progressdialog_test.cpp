// The progress window of long association loops: its bar keeps the whole
// range, Escape only marks it cancelled, the animation plays only with its
// clip, and while it is open no other window takes input.
#include "app/controls/progressdialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ProgressDialog, TheBarKeepsTheWholeRangeAndTheLinesShow)
{
    CProgressDialog dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.SetTitle("Associate Iterations");
    dlg.HideCancelButton(TRUE);
    dlg.ShowProgressBar(TRUE);
    // 65535 is the largest 16-bit value. A range cut to 16 bits would turn 70000 into 70000 -
    // 65536 = 4464.
    for (int upper : {4, 65535, 70000, 10000000}) {
        dlg.SetRange(upper);
        EXPECT_EQ(dlg.Upper(), upper);
    }
    dlg.SetRange(70000);
    dlg.SetPos(69999);
    EXPECT_EQ(dlg.ProgressBar()->value(), 69999);
    dlg.SetLine1("Associating Iteration:Sprint 1");
    dlg.SetLine2("Test Case:Login");
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CProgressDialog::IDC_LINE1))->text(),
              "Associating Iteration:Sprint 1");
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CProgressDialog::IDC_LINE2))->text(), "Test Case:Login");
    EXPECT_EQ(dlg.GetDialog()->windowTitle(), "Associate Iterations");
    EXPECT_TRUE(dlg.ProgressBar()->isVisible());
    EXPECT_FALSE(dlg.GetDlgItemWidget(CProgressDialog::IDC_CANCEL)->isVisible());
}

TEST(ProgressDialog, EscapeAndCancelOnlyMarkItCancelled)
{
    CProgressDialog dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.HideCancelButton(FALSE);
    EXPECT_FALSE(dlg.IsCancelled());
    // A plain QDialog closes on Escape. Here the key must just set the flag, so that the loop can
    // end by itself.
    QTest::keyClick(dlg.GetDialog(), Qt::Key_Escape);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    // The flag stays set until it is reset; without this the check after the button would pass
    // whatever the button did.
    dlg.ResetCancelled();
    QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(CProgressDialog::IDC_CANCEL)), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
}

TEST(ProgressDialog, TheAnimationPlaysOnlyWhenItsClipIsBesideTheProgram)
{
    QTemporaryDir folder;
    // This folder is shared by all progress dialogs, so the test has to change it back before the
    // temporary folder goes away.
    CProgressDialog::SetClipFolderForTesting(folder.path());
    {
        CProgressDialog dlg;
        ASSERT_TRUE(dlg.Create(nullptr));
        EXPECT_FALSE(dlg.IsAnimating());
    }
    // The file stays empty, as its presence is enough for the animation to count as playing. The
    // clip is looked for anew by each dialog, hence the second one below.
    QFile clip(folder.filePath(CProgressDialog::kClipName));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    {
        CProgressDialog dlg;
        ASSERT_TRUE(dlg.Create(nullptr));
        EXPECT_TRUE(dlg.IsAnimating());
    }
    CProgressDialog::SetClipFolderForTesting(QString());
}

TEST(ProgressDialog, WhileItIsOpenNoOtherWindowTakesInput)
{
    QWidget other;
    QPushButton* button = new QPushButton("Delete", &other);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    {
        CProgressDialog dlg;
        ASSERT_TRUE(dlg.Create(nullptr));
        // A loop's step: the click arrives while the events are pumped.
        QTest::mouseClick(button, Qt::LeftButton);
        // The clicks are checked after this step, so that one held back until the events are
        // handled would be counted too.
        dlg.SetPos(1);
        EXPECT_EQ(clicks, 0);
    }
    // The same click works once the dialog is destroyed, which shows that the button was sound and
    // that input is given back.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
