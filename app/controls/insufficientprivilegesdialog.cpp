/*
 * Copies m_items into the list once, at initialisation, so names added to the member later do not
 * appear.
 */
#include "app/controls/insufficientprivilegesdialog.h"

#include <QListWidget>

CInsufficientPrivilegesDialog::CInsufficientPrivilegesDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CInsufficientPrivilegesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST))) {
        list->setSortingEnabled(true);
        list->addItems(m_items);
    }
    return TRUE;
}
