// The load-test report bar: a docking bar of the main frame that holds the
// current test log (build, log folder, test log), "Change Test Log...",
// "Test Log" and six one-click report buttons. The main frame routes the
// bar's commands (4018 to 4024, 1159) and View > Report Bar (32988) here.
// The bar's window exists only once Create made it; without it every
// command is taken with no effect.
#pragma once

#include "platform/win/dockcontrolbar.h"

#include <QRect>
#include <memory>

class CAnaReportOptions;
class CCmdUI;
class CDialog;
class CFrameWnd;

class CReportBar : public CDockControlBar {
public:
    static constexpr UINT IDD = 4010;
    static constexpr int IDC_BUILD = 4035;
    static constexpr int IDC_FOLDER = 4037;
    static constexpr int IDC_LOG = 4039;
    static constexpr UINT ID_CHANGE_LOG = 4018;
    static constexpr UINT ID_OPEN_LOG = 1159;
    static constexpr UINT ID_VIEW_REPORT_BAR = 32988;
    static constexpr UINT IDS_LOG_GONE = 3348;

    CReportBar();
    ~CReportBar() override;

    static bool IsReportBarCommand(UINT nID) { return (nID >= 4018 && nID <= 4024) || nID == 1159 || nID == 32988; }
    // Reads the bar's test log from the profile (empty when it is gone).
    void LoadLog();
    // Builds the bar's window, docked at the top and hidden.
    BOOL Create(CFrameWnd* pFrame, UINT nID, CAnaReportOptions* options);
    BOOL HandleCommand(UINT nID);
    // The update rule of the bar's commands; FALSE for other ids.
    BOOL UpdateCommand(CCmdUI* pCmdUI);

    void SetBuild(const QString& text);
    void SetLogFolder(const QString& text);
    void SetLog(const QString& text);
    // All three at once (the analyzer run's and the message's way).
    void SetLog(const QString& build, const QString& logFolder, const QString& log);
    void SaveLog() const;
    void ShowTexts();
    bool HasLog() const { return !m_strBuild.isEmpty() && !m_strLogFolder.isEmpty() && !m_strLog.isEmpty(); }
    bool IsShown() const;
    // Message 0x466: the record holds the build, log folder and log names as
    // NUL-terminated bytes at offsets 540, 622 and 704.
    void OnSetTestLog(const char* record);
    void RunZeroClickReport(const QString& name, int anaType);
    CDialog* GetContent() const { return m_pContent.get(); }

    QString m_strBuild, m_strLogFolder, m_strLog;

private:
    void OnViewReportBar();
    void OnChangeTestLog();
    void OnOpenReportBarLog();
    void OnReportButton(UINT nID);
    void UpdateButtons();

    std::unique_ptr<CDialog> m_pContent;
    CAnaReportOptions* m_pOptions = nullptr;
    QRect m_floatRect;
};
