/*
 * Copies values between variables and numbered controls, with m_bSaveAndValidate choosing the
 * direction. The transfers note their control through PrepareCtrl but the range checks do not, so
 * a check has to come right after the transfer of the value it tests, or Fail focuses another
 * control. A failure only sets a flag for the caller to read at the end; the steps after it still
 * run.
 */
#include "platform/win/dataexchange.h"

#include "platform/win/messagebox.h"
#include "platform/win/wnd.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

void CDataExchange::Fail()
{
    // The flag is set even when there is no dialog or control to focus.
    m_bFailed = TRUE;
    if (QWidget* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItemWidget(m_idLastControl) : nullptr)
        w->setFocus();
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value)
{
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, value);
        return;
    }
    BOOL ok = FALSE;
    const int v = pDX->m_pDlgWnd->GetDlgItemInt(nIDC, &ok);
    // The variable keeps its old number here, so a range check that follows tests that old number.
    if (!ok) {
        AfxMessageBox(QString("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = v;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC);
    else
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, value);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The group is the run of radio buttons with consecutive ids from nIDC.
    pDX->PrepareCtrl(nIDC);
    int index = 0;
    for (int id = nIDC;; ++id, ++index) {
        auto* radio = qobject_cast<QRadioButton*>(pDX->m_pDlgWnd->GetDlgItemWidget(id));
        if (!radio)
            break;
        if (pDX->m_bSaveAndValidate) {
            // Reset once, at the first button: ids 100 to 102 with 101 checked give 1, none
            // checked gives -1, and no radio button at nIDC leaves value alone.
            if (index == 0)
                value = -1;
            if (radio->isChecked())
                value = index;
        } else {
            radio->setChecked(index == value);
        }
    }
}

void DDX_RadioGroup(CDataExchange* pDX, std::initializer_list<int> ids, int& value)
{
    if (ids.size() == 0)
        return;
    pDX->PrepareCtrl(*ids.begin());
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (int id : ids) {
        if (auto* radio = qobject_cast<QRadioButton*>(pDX->m_pDlgWnd->GetDlgItemWidget(id))) {
            if (!pDX->m_bSaveAndValidate)
                radio->setChecked(index == value);
            else if (radio->isChecked())
                value = index;
        }
        // An id without a radio button still uses up its index: with {10, 20, 30} and no button
        // 20, a checked 30 gives 2.
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    pDX->PrepareCtrl(nIDC);
    auto* c = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    if (!c)
        return;
    // Index -1 means no selection in both directions.
    if (pDX->m_bSaveAndValidate)
        index = c->currentIndex();
    else
        c->setCurrentIndex(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value) { DDX_Text(pDX, nIDC, value); }

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    pDX->PrepareCtrl(nIDC);
    auto* l = qobject_cast<QListWidget*>(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        index = l->currentRow();
    else
        l->setCurrentRow(index);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed: a range of 1 to 10 accepts 1 and 10.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    AfxMessageBox(QString("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal),
                  MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (!pDX->m_bSaveAndValidate || value.size() <= nChars)
        return;
    AfxMessageBox(QString("Enter no more than %1 characters.").arg(nChars), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
