/*
 * Runs a search dialog over a rich-text view. Show creates the window or reveals the existing one,
 * a change of the text enables or disables the IDOK button, and OnOK searches from the view's
 * selection. SetView has to supply the view first: without it OnOK only reads the controls. Cancel
 * and close both go through Show(FALSE).
 */
#include "app/controls/dlgricheditfind.h"

#include "platform/win/dataexchange.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagemap.h"
#include "platform/win/richeditview.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QDialog>
#include <QTextCursor>
#include <QTextEdit>

BEGIN_MESSAGE_MAP(CDlgRichEditFind, CDialog)
    ON_EN_CHANGE(IDC_FIND_TEXT, OnFindTextChange)
END_MESSAGE_MAP()

CDlgRichEditFind::CDlgRichEditFind(CWnd* pParent) : CDialog(IDD, pParent), m_pParent(pParent) {}

BOOL CDlgRichEditFind::Create()
{
    m_bCreated = 1;
    return CDialog::Create(IDD, m_pParent);
}

void CDlgRichEditFind::Show(BOOL bShow)
{
    if (bShow) {
        if (GetDialog())
            GetDialog()->show();
        else
            Create();
        m_bVisible = 1;
    } else {
        if (GetDialog())
            GetDialog()->hide();
        m_bVisible = 0;
    }
}

void CDlgRichEditFind::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_WHOLE_WORD, m_bWholeWord);
    DDX_Check(pDX, IDC_MATCH_CASE, m_bMatchCase);
    DDX_Text(pDX, IDC_FIND_TEXT, m_strFindText);
}

BOOL CDlgRichEditFind::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The text may have been filled in before the dialog opened, so the button's state is taken
    // from the member here and not left to the first change.
    if (CWnd* find = GetDlgItem(IDOK))
        find->EnableWindow(!m_strFindText.isEmpty());
    if (QWidget* edit = GetDlgItemWidget(IDC_FIND_TEXT))
        edit->setFocus();
    // By the MFC convention FALSE says that the focus has already been set.
    return FALSE;
}

void CDlgRichEditFind::OnFindTextChange()
{
    // Brings the member up to date first, as the button's state is decided from it.
    UpdateData(TRUE);
    if (CWnd* find = GetDlgItem(IDOK))
        find->EnableWindow(!m_strFindText.isEmpty());
}

void CDlgRichEditFind::OnOK()
{
    UpdateData(TRUE);
    QTextEdit* edit = m_pView ? m_pView->GetRichEditCtrl() : nullptr;
    if (!edit)
        return;
    // The view takes the focus for the search; the last step activates the dialog again, ready for
    // the next one.
    edit->setFocus();
    QTextDocument::FindFlags flags;
    if (m_bMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (m_bWholeWord)
        flags |= QTextDocument::FindWholeWords;
    // QTextEdit::find searches on from the current selection.
    if (!edit->find(m_strFindText, flags)) {
        CWnd* main = AfxGetMainWnd();
        if (auto* frame = dynamic_cast<CFrameWnd*>(main))
            frame->SetMessageText(AfxLoadString(IDS_NOT_FOUND));
        QApplication::beep();
        // After a miss the cursor goes to the start of the document, so the next press searches
        // from the top. Wrapping round thus takes two presses.
        QTextCursor c(edit->document());
        c.setPosition(0);
        edit->setTextCursor(c);
    }
    if (QDialog* dlg = GetDialog())
        dlg->activateWindow();
}

void CDlgRichEditFind::OnCancel() { Show(FALSE); }

void CDlgRichEditFind::OnClose() { Show(FALSE); }
