/*
 * Gives run-options dialogs a range-checked number exchange, a way to set up spin controls, and
 * help opened by the dialog's template id.
 */
#include "suiteedit/runoptionsdialog.h"

#include "app/controls/customspin.h"
#include "platform/win/dataexchange.h"
#include "platform/win/winapp.h"

BEGIN_MESSAGE_MAP(CRunOptionsDialog, CItemPropertiesDialog)
ON_COMMAND(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

bool CRunOptionsDialog::ExchangeNumber(CDataExchange* pDX, int id, int& value, int minVal, int maxVal)
{
    DDX_Text(pDX, id, value);
    // The limits are tested only when DDX_Text has not already failed the exchange.
    if (!pDX->m_bFailed)
        DDV_MinMaxInt(pDX, value, minVal, maxVal);
    return !pDX->m_bFailed;
}

void CRunOptionsDialog::AttachSpin(int spinId, int minVal, int maxVal, int value)
{
    // A missing control, or one of another class, is skipped.
    if (auto* spin = qobject_cast<CCustomSpin*>(GetDlgItemWidget(spinId))) {
        spin->SetRange(minVal, maxVal);
        spin->SetPos(value);
    }
}

void CRunOptionsDialog::OnHelp() { AfxGetApp()->WinHelp(m_nIDTemplate); }
