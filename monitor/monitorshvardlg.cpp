/*
 * Collects an operator and a decimal operand for one shared variable. The caller sets the name and
 * current value first; OnInitDialog shows them and starts the polling thread. OnOK stores operand
 * and operator only once the input is accepted, so a refused or cancelled entry leaves both
 * members as they were.
 */
#include "monitor/monitorshvardlg.h"

#include "platform/win/messagebox.h"

namespace {
// The label holds at most this much text.
constexpr int kLabelLimit = 511;
} // namespace

CMonitorShVarDlg::CMonitorShVarDlg(CWnd* pParentWnd) : CMonitorPolledDialog(IDD, pParentWnd) {}

void CMonitorShVarDlg::SetValueText(const QString& text)
{
    m_nValue = MonitorDecimalValue(text);
}

BOOL CMonitorShVarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pEdit = GetDlgItem(kValueEdit);
    m_pLabel = GetDlgItem(kLabel);
    m_pOK = GetDlgItem(IDOK);
    CheckRadioButton(kPlus, kAssign, kAssign);
    if (m_pOK)
        m_pOK->EnableWindow(FALSE);
    SetDlgItemText(kValueEdit, QString::number(m_nValue));
    SetDlgItemText(kLabel, QStringLiteral("Value of %1:").arg(m_strName).left(kLabelLimit));
    StartPolling<CMonitorShVarThread>();
    return TRUE;
}

void CMonitorShVarDlg::OnOK()
{
    const QString text = GetDlgItemText(kValueEdit);
    // OK may be pressed before the polling thread has enabled or disabled
    // it: an empty edit changes nothing.
    if (text.isEmpty())
        return;
    const qint32 value = MonitorDecimalValue(text);
    char op = '=';
    if (IsDlgButtonChecked(kPlus))
        op = '+';
    else if (IsDlgButtonChecked(kMinus))
        op = '-';
    else if (IsDlgButtonChecked(kDivide))
        op = '/';
    else if (IsDlgButtonChecked(kTimes))
        op = '*';
    // Checked before either member is written, so after the message GetValue still gives the value
    // the dialog opened with.
    if (op == '/' && value == 0) {
        AfxMessageBox(QStringLiteral("Division by zero is undefined."), MB_OK);
        return;
    }
    m_nValue = value;
    m_cOperator = op;
    // Comes last because the caller reads both members once DoModal has answered IDOK.
    EndWithOK();
}

void CMonitorShVarDlg::OnCancel()
{
    CMonitorPolledDialog::OnCancel();
}
