// The "Run" page of the options sheets (Tools > Options and the Run Suite
// dialog's Options): how a run's log folder is named, how the automatic log
// name is composed and which implementation of a test case runs first, all
// kept in the profile's "RunSchedOpts"; and "Automatically Open Test Log",
// the main window's log-viewer state (1 always, 2 on error, 3 never), held
// by its report options and kept in "ZeroClickReports" "PerusaState". The
// page only stores the settings; the Run Suite dialog and the run preparer
// read them.
#pragma once

#include "platform/win/messagemap.h"
#include "platform/win/propertysheet.h"

#include <QString>

class CAnaReportOptions;

class CLaunchOptions : public CPropertyPage {
public:
    enum : int {
        IDD = 1135,
        IDC_LAST_FOLDER = 6017,
        IDC_SUITE_FOLDER = 6018,
        IDC_USER_FOLDER = 6019,
        IDC_FOLDER_NAME = 6020,
        IDC_NUM_USERS = 6021,
        IDC_AUTO_NAME = 6022,
        IDC_INCLUDE_PREFIX = 6023,
        IDC_PREFIX = 6024,
        IDC_ADD_SUITE_NAME = 6052,
        IDC_OPEN_ALWAYS = 1051,
        IDC_OPEN_ON_ERROR = 1052,
        IDC_OPEN_NEVER = 1053,
        IDC_AUTO_IMPLEMENTATION = 1054,
        IDC_MANUAL_IMPLEMENTATION = 1055,
    };
    static constexpr int kMaxFolderName = 40;
    static constexpr UINT IDS_ENTER_DATA = 466;

    // pReportOptions: the main window's report options, whose log-viewer
    // state the page shows and sets at apply; none: the profile's value
    // alone.
    explicit CLaunchOptions(CAnaReportOptions* pReportOptions = nullptr);

    QString m_strUserFolderName;
    QString m_strPrefixName;
    int m_nFolderNameMethod = -1;   // 0 last folder, 1 suite name, 2 user-specified
    int m_bIncludeNumUsers = 0;
    int m_bAutoName = 0;
    int m_bIncludePrefix = 0;
    int m_bAddSuiteName = 0;
    int m_nOpenLog = 0;              // 0 always, 1 on error, 2 never
    int m_nExecutionPrecedence = -1; // 0 manual, 1 auto implementation

    // Empty, or only blanks, tabs and line feeds.
    static bool IsBlank(const QString& text);

    void OnHelpRequest() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    void BuildControls(QDialog* pDialog) override;

private:
    void OnIncludePrefix();
    void OnUserFolder();
    void OnOtherFolder();
    void OnOpenAlways();
    void EnableDlgItem(int nID, bool bEnable);

    CAnaReportOptions* m_pReportOptions;

    DECLARE_MESSAGE_MAP()
};
