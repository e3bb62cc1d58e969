/*
 * Builds the login form in code and moves its texts between the controls and the members. The
 * controls must exist before the base OnInitDialog, which in MFC fills them through
 * DoDataExchange.
 */
#include "app/logindlg.h"

#include "platform/win/dataexchange.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CLoginDlg::CLoginDlg(CWnd* pParent) : CDialog(0, pParent) {}

BOOL CLoginDlg::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle("Log In");
    auto* form = new QFormLayout(dlg);
    auto* project = new QLabel(dlg);
    project->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow("Project:", AddControl(IDC_PROJECT, project));
    form->addRow("&User:", AddControl(IDC_USER, new QLineEdit(dlg)));
    auto* password = new QLineEdit(dlg);
    password->setEchoMode(QLineEdit::Password);
    form->addRow("&Password:", AddControl(IDC_PASSWORD, password));
    auto* buttons = new QDialogButtonBox(dlg);
    auto* ok = new QPushButton("OK", dlg);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", dlg);
    AddControl(IDOK, ok);
    AddControl(IDCANCEL, cancel);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    CDialog::OnInitDialog();
    // With the user name already known only the password is missing, so typing starts there.
    GetDlgItemWidget(m_strUser.isEmpty() ? IDC_USER : IDC_PASSWORD)->setFocus();
    // FALSE keeps the focus just set, as in MFC.
    return FALSE;
}

void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    // The project is a label: it is shown but not read back.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(IDC_PROJECT, m_strProject);
    DDX_Text(pDX, IDC_USER, m_strUser);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}
