#pragma once
// "Change Shared Variable Value" (dialog 2041): an operator (+, -, /, *, =)
// and an operand for one shared variable of the run. OK stays enabled only
// while the edit holds text (its polling thread, CMonitorShVarThread); a
// division by zero is refused with a message and the dialog stays open.
// After DoModal answered IDOK, GetOperator and GetValue give the change.

#include "monitor/monitordialogs.h"

#include <QString>

class CMonitorShVarDlg : public CMonitorPolledDialog
{
public:
    static constexpr UINT IDD = 2041;
    static constexpr int kLabel = 2004;
    static constexpr int kValueEdit = monitordlg::kShVarEdit; // 2073
    static constexpr int kPlus = 2074;
    static constexpr int kMinus = 2075;
    static constexpr int kDivide = 2076;
    static constexpr int kTimes = 2077;
    static constexpr int kAssign = 2078;

    explicit CMonitorShVarDlg(CWnd* pParentWnd = nullptr);

    void SetName(const QString& name) { m_strName = name; }
    // The value becomes the text's decimal reading (0 for one that is not a
    // number).
    void SetValueText(const QString& text);
    // The current value before the dialog ran, the operand after OK.
    qint32 GetValue() const { return m_nValue; }
    char GetOperator() const { return m_cOperator; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QString m_strName;
    qint32 m_nValue = 0;
    char m_cOperator = '=';
    CWnd* m_pEdit = nullptr;
    CWnd* m_pLabel = nullptr;
    CWnd* m_pOK = nullptr;
};
