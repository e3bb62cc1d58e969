/*
 * Shows the note through data exchange and, for a read-only note, locks the edit and reduces the
 * buttons to one. OnInitDialog reads the caption and the read-only flag once, so both must be set
 * before the dialog opens.
 */
#include "app/controls/notedialog.h"

#include "platform/win/dataexchange.h"
#include "platform/win/stringtable.h"

#include <QPlainTextEdit>

CNoteDialog::CNoteDialog(CWnd* pParent) : CDialog(IDD, pParent), m_strCaption(AfxLoadString(35460)) {}

void CNoteDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_NOTE, m_strNote); }

BOOL CNoteDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_NOTE));
    if (m_bReadOnly) {
        if (edit)
            edit->setReadOnly(true);
        QWidget* ok = GetDlgItemWidget(IDOK);
        QWidget* cancel = GetDlgItemWidget(IDCANCEL);
        // OK is hidden only when Cancel exists to take its place.
        if (ok && cancel) {
            cancel->setGeometry(ok->geometry());
            ok->hide();
        }
    }
    if (edit)
        edit->setFocus();
    SetWindowText(m_strCaption);
    return FALSE;
}
