// "Report Selection" (dialog 4107): picks a stored load-test report
// definition of one of the six report bar kinds.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QString>
#include <vector>

class CDlgReportSelect : public CDialog {
public:
    static constexpr UINT IDD = 4107;
    static constexpr int IDC_KIND = 4040;
    static constexpr int IDC_REPORTS = 4036;
    static constexpr int IDC_HELP = 9;

    explicit CDlgReportSelect(CWnd* pParent = nullptr, vex::IVexServerPtr project = nullptr);

    // Set by the caller before DoModal.
    int m_nKindIndex = 0;         // 0-5: Command Data, Performance, Response Vs Time, Command Status, Command Trace, Command Usage
    bool m_bKindEnabled = true;
    // Results (the caller may preset them).
    QString m_strName, m_strUID, m_strType;

    // The display name and report kind of a kind index; "" and 0 outside 0-5.
    static QString KindName(int index);
    static int KindOfIndex(int index);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKindChanged();
    void OnReportChanged();
    void OnDblClk();
    void OnHelp();

private:
    void FillReports();

    vex::IVexServerPtr m_project;
    std::vector<QString> m_keys;

    DECLARE_MESSAGE_MAP()
};
