// "Select Defect" (dialog 1148): the defects linked to one log event, in a
// sorted drop-down list, for Submit Defect to pick the one to edit. The
// defect linked last is preselected.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

class QComboBox;

class CDefectSelectorDlg : public CDialog {
public:
    static constexpr UINT IDD = 1148;
    static constexpr int IDC_DEFECT_LIST = 6051;

    CDefectSelectorDlg(vex::IVexProjectPtr project, vex::IVexLogPtr log, vex::IVexLogEventPtr event,
                       CWnd* pParent = nullptr);
    ~CDefectSelectorDlg() override;

    // After OK the defect chosen in the list; after Cancel the one linked last.
    QString GetSelectedDefect() const { return m_strSelectedDefect; }
    // The names in the list, in list order (for the caller's checks).
    QStringList ListedDefects() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillDefectList();
    QComboBox* List() const;

    QString m_strSelectedDefect;
    vex::IVexLogPtr m_spLog;
    vex::IVexLogEventPtr m_spLogEvent;
    vex::IVexProjectPtr m_spProject;
};
