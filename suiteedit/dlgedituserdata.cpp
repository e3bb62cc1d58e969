#include "suiteedit/dlgedituserdata.h"

#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suite.h"
#include "suiteedit/gridedituserdata.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QDialog>

namespace
{
constexpr UINT IDS_READ_ONLY_CAPTION = 717;
} // namespace

BEGIN_MESSAGE_MAP(CDlgEditUserData, CDialog)
ON_COMMAND(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgEditUserData::CDlgEditUserData(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgEditUserData::OnInitDialog()
{
    CDialog::OnInitDialog();
    QDialog* dlg = GetDialog();
    QWidget* placeholder = GetDlgItemWidget(IDC_GRID);
    m_pGrid = new CGridEditUserData(dlg);
    if (placeholder) {
        m_pGrid->setGeometry(placeholder->geometry());
        delete placeholder;
    }
    AddControl(IDC_GRID, m_pGrid);
    m_pGrid->SetOwner(this, m_pView);
    m_pGrid->Initialize();
    if (m_pView)
        m_pGrid->Fill(&m_pView->Tree(), m_pView->Suite().userOptions);
    m_pGrid->show();
    if (IsSuiteReadOnly(m_pView)) {
        SetWindowText(AfxFormatString1(IDS_READ_ONLY_CAPTION, GetWindowText()));
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(false);
    }
    return TRUE;
}

void CDlgEditUserData::OnOK()
{
    if (!m_pGrid || !m_pGrid->EndEditing())
        return;
    if (m_pView)
        m_pView->Suite().userOptions.Copy(m_pGrid->Options());
    EndDialog(IDOK);
}

void CDlgEditUserData::OnHelp() { AfxGetApp()->WinHelp(IDD); }
