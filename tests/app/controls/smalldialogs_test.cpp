// The small shared dialogs: the log name counter's range, the note in read
// only mode, the sorted list of refused asset kinds and the modeless Find.
#include "app/controls/autoincrementcounterdlg.h"
#include "app/controls/dlgricheditfind.h"
#include "app/controls/insufficientprivilegesdialog.h"
#include "app/controls/notedialog.h"
#include "platform/win/framewnd.h"
#include "platform/win/richeditview.h"
#include "platform/win/statusbar.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <QTest>

namespace {

// Runs answer(dialog) on the next modal dialog.
void OnModal(std::function<void(CDialog*)> answer)
{
    // Call this before DoModal: the timer fires in the dialog's own event loop. The answer is
    // copied, since OnModal has returned by then, but what it captures by reference must live
    // until DoModal ends. It also has to close the dialog, or DoModal does not return.
    QTimer::singleShot(0, [answer] {
        CDialog* dlg = CDialog::ActiveModal();
        ASSERT_NE(dlg, nullptr) << "no modal dialog";
        answer(dlg);
    });
}

TEST(AutoIncrementCounterDlg, CounterIsClampedToItsRange)
{
    // The range is 0 to 32767. Values outside move to the nearer end, already in the constructor
    // and without the dialog being shown.
    const std::pair<int, int> table[] = {{-5, 0}, {0, 0}, {12, 12}, {32767, 32767}, {40000, 32767}};
    for (const auto& [given, kept] : table) {
        SCOPED_TRACE(given);
        CAutoIncrementCounterDlg dlg(given, "Folder");
        EXPECT_EQ(dlg.GetCounter(), kept);
    }
}

TEST(AutoIncrementCounterDlg, UpDownButtonsStepWithinTheRange)
{
    // One below the maximum, so the first click reaches 32767 and the second has to leave it
    // there.
    CAutoIncrementCounterDlg dlg(32766, "Nightly");
    QString after;
    OnModal([&](CDialog* d) {
        QWidget* spin = d->GetDlgItemWidget(CAutoIncrementCounterDlg::IDC_SPIN);
        auto* up = spin->findChild<QAbstractButton*>("up");
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton); // stops at 32767
        // Read before OK is clicked, while the dialog's controls still hold the text.
        after = d->GetDlgItemText(CAutoIncrementCounterDlg::IDC_COUNTER);
        d->ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(after, "32767");
    EXPECT_EQ(dlg.GetCounter(), 32767);
}

TEST(AutoIncrementCounterDlg, LabelIsShownWholeWithItsMnemonic)
{
    CAutoIncrementCounterDlg dlg(3, "Nightly");
    int needed = 0, given = 0;
    bool buddied = false;
    OnModal([&](CDialog* d) {
        auto* label = qobject_cast<QLabel*>(d->GetDlgItemWidget(CAutoIncrementCounterDlg::IDC_LABEL));
        ASSERT_TRUE(label);
        // Measured while the dialog is open, when the label has its real width. A given width
        // below the needed one would cut the text off.
        needed = label->sizeHint().width();
        given = label->width();
        // A QLabel's mnemonic moves the focus just when a buddy is set, so the counter field has
        // to be it.
        buddied = label->buddy() == d->GetDlgItemWidget(CAutoIncrementCounterDlg::IDC_COUNTER);
        d->ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_LE(needed, given);
    EXPECT_TRUE(buddied);
}

TEST(NoteDialog, ReadOnlyShowsOneButtonThatCancels)
{
    CNoteDialog dlg;
    dlg.m_strNote = "step 3: check totals";
    // The mode is set before DoModal, so the controls are already arranged when the answer runs.
    dlg.m_bReadOnly = 1;
    bool readOnly = false, okHidden = false, cancelInOkPlace = false;
    QString caption;
    OnModal([&](CDialog* d) {
        auto* edit = qobject_cast<QPlainTextEdit*>(d->GetDlgItemWidget(CNoteDialog::IDC_NOTE));
        readOnly = edit->isReadOnly();
        QWidget* ok = d->GetDlgItemWidget(IDOK);
        QWidget* cancel = d->GetDlgItemWidget(IDCANCEL);
        okHidden = ok->isHidden();
        // The hidden OK button keeps its geometry, so the place Cancel has taken can be compared
        // with it.
        cancelInOkPlace = cancel->geometry() == ok->geometry();
        caption = d->GetDialog()->windowTitle();
        d->ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(okHidden);
    EXPECT_TRUE(cancelInOkPlace);
    EXPECT_EQ(caption, "Note");
    EXPECT_EQ(dlg.m_strNote, "step 3: check totals");
}

TEST(InsufficientPrivilegesDialog, ListsTheRefusedKindsSorted)
{
    // The empty list is tried too: the dialog still opens and shows no entries.
    for (const QStringList& items : {QStringList{"Suites", "Computers", "Builds"}, QStringList{}}) {
        CInsufficientPrivilegesDialog dlg;
        dlg.m_items = items;
        QStringList shown;
        OnModal([&](CDialog* d) {
            auto* list = qobject_cast<QListWidget*>(d->GetDlgItemWidget(CInsufficientPrivilegesDialog::IDC_LIST));
            // The entries are copied out here, before the click closes the dialog.
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            d->ClickButton(IDOK);
        });
        dlg.DoModal();
        QStringList sorted = items;
        sorted.sort();
        EXPECT_EQ(shown, sorted);
    }
}

// A main frame with a status bar, because the find window reports a failed search in its first
// pane. If the bar or its single pane cannot be made, OnCreate returns false.
class CFindTestFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;

protected:
    BOOL OnCreate(CCreateContext*) override
    {
        static const UINT indicators[] = {0};
        return m_wndStatusBar.Create(this) && m_wndStatusBar.SetIndicators(indicators, 1);
    }
};

TEST(DlgRichEditFind, FindsOnAndTellsWhenNothingIsLeft)
{
    CWinApp app("Casewright");
    auto* frame = new CFindTestFrame;
    ASSERT_TRUE(frame->LoadFrame(1217));
    app.m_pMainWnd = frame;
    auto* view = new CRichEditView;
    ASSERT_TRUE(view->Create(frame, 59648, nullptr));
    // "alpha" stands at 0 as a whole word and at 11 as the start of "alphabet", so the whole-word
    // option decides whether the second search finds anything.
    view->SetWindowText("alpha beta alphabet");

    CDlgRichEditFind find(frame);
    find.SetView(view);
    find.Show(TRUE);
    ASSERT_EQ(find.m_bVisible, 1);
    EXPECT_FALSE(find.GetDlgItemWidget(IDOK)->isEnabled()); // empty text

    find.SetDlgItemText(CDlgRichEditFind::IDC_FIND_TEXT, "alpha");
    find.CheckDlgButton(CDlgRichEditFind::IDC_WHOLE_WORD, 1);
    EXPECT_TRUE(find.GetDlgItemWidget(IDOK)->isEnabled());
    find.ClickButton(IDOK);
    EXPECT_EQ(view->GetRichEditCtrl()->textCursor().selectionStart(), 0);
    // "alphabet" is no whole word: nothing further.
    find.ClickButton(IDOK);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "The specified text was not found");
    const QTextCursor c = view->GetRichEditCtrl()->textCursor();
    // A failed search drops the selection and puts the caret at the start.
    EXPECT_EQ(c.position(), 0);
    EXPECT_FALSE(c.hasSelection());

    // Closing only hides it; Show brings back the same window and text.
    QDialog* window = find.GetDialog();
    window->close();
    EXPECT_EQ(find.m_bVisible, 0);
    find.Show(TRUE);
    // The pointer is compared to prove that Show did not build a new window, which would also have
    // lost the text.
    EXPECT_EQ(find.GetDialog(), window);
    EXPECT_EQ(find.GetDlgItemText(CDlgRichEditFind::IDC_FIND_TEXT), "alpha");
    // The find window goes before the frame it was created for.
    find.DestroyWindow();
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}

} // namespace
