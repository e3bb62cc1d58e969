#pragma once

#include "platform/win/dialog.h"

#include <QStringList>

class ITestPlanReportBackend;

// The "Save As" dialog (3015) of the report definition forms: asks for the
// name under which a definition is stored. OK is enabled while the name is
// not empty; a blank typed first empties the field. Checking the name
// against the stored definitions is the caller's.
class CSaveDlg : public CDialog {
public:
    static constexpr UINT IDD = 3015;
    static constexpr int IDC_NAME_LIST = 10115;
    static constexpr int IDC_NAME = 10095;
    static constexpr int kMaxName = 40;

    // backend gives the existing names of the kind (none: the list stays
    // empty).
    CSaveDlg(int reportKind, ITestPlanReportBackend* backend, CWnd* pParent = nullptr);

    QString m_strSaveName;
    // The names of the kind's stored definitions, as collected at start.
    QStringList ExistingNames() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChangeName();

private:
    int m_nReportKind;
    ITestPlanReportBackend* m_backend;
    bool m_bUpdating = false;

    DECLARE_MESSAGE_MAP()
};
