// "Run Report" (dialog 4114) chooses a load-test report definition of one
// kind and the test log to run it on; "Select a Test Log" (dialog 4078)
// chooses a test log alone. Both cascade build -> log folder -> test log in
// the server's order, starting from the report bar's test log, and fall back
// to the first entry of a level that lacks the starting name.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QString>
#include <functional>

// The report bar's test log as the dialogs start from it; hasWindow is false
// while the main window or the bar has no window.
struct ReportBarLogNames {
    QString build, logFolder, log;
    bool hasWindow = false;
};
using ReportBarLogSource = std::function<ReportBarLogNames()>;
// Installed by the main frame; returns the one replaced.
ReportBarLogSource SetReportBarLogSource(ReportBarLogSource source);
ReportBarLogNames CurrentReportBarLog();

// The build, log folder and test log choice shared by both dialogs.
class CTestLogCascade {
public:
    CTestLogCascade(CDialog* dlg, int buildId, int folderId, int logId);

    void SetStart(const QString& build, const QString& folder, const QString& log);
    void FillBuilds(const vex::IVexServerPtr& project);
    void OnBuildChanged();
    void OnFolderChanged();
    void OnLogChanged();

    QString Build() const { return m_strBuild; }
    QString Folder() const { return m_strFolder; }
    QString Log() const { return m_strLog; }
    vex::IVexAssetPtr LogAsset() const { return m_log; }
    bool Complete() const { return !m_strBuild.isEmpty() && !m_strFolder.isEmpty() && !m_strLog.isEmpty(); }

private:
    class QComboBox* Combo(int id) const;
    // Fills one level from the collection against the starting name; the
    // chosen item's asset, or null.
    vex::IVexAssetPtr FillLevel(int id, const vex::IVexAssetCollectionPtr& items, const QString& start,
                                QString& chosen);
    void FillFolders();
    void FillLogs();
    void TakeChoices();

    CDialog* m_pDlg;
    int m_buildId, m_folderId, m_logId;
    vex::IVexServerPtr m_project;
    vex::IVexAssetPtr m_build, m_folder, m_log;
    QString m_strStartBuild, m_strStartFolder, m_strStartLog;
    QString m_strBuild, m_strFolder, m_strLog;
    bool m_bFilling = false;
};

// What both log dialogs share: the cascade over their three drop-down
// lists, the OK rule after each change, and Help.
class CTestLogDialog : public CDialog {
public:
    static constexpr int IDC_HELP = 9;

protected:
    CTestLogDialog(UINT nIDTemplate, CWnd* pParent, vex::IVexServerPtr project, int buildId, int folderId,
                   int logId);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enables OK by the dialog's own rule.
    virtual void UpdateOk() = 0;

    vex::IVexServerPtr m_project;
    CTestLogCascade m_cascade;

private:
    int m_buildId, m_folderId, m_logId;
};

class CReportRunDlg : public CTestLogDialog {
public:
    static constexpr UINT IDD = 4114;
    static constexpr int IDC_REPORTS = 4042;
    static constexpr int IDC_BUILD = 206;
    static constexpr int IDC_FOLDER = 237;
    static constexpr int IDC_LOG = 238;
    static constexpr UINT IDS_CAPTION = 3311;

    explicit CReportRunDlg(int reportKind, CWnd* pParent = nullptr, vex::IVexServerPtr project = nullptr);

    QString m_strReportName;
    QString m_strBuild, m_strLogFolder, m_strLog;
    QString m_strDefinitionPath;    // empty when the definition has no usable file
    QString m_strPerfDataPath;      // the test log's "PerformanceDataPath" without trailing backslashes

    // Removes every trailing backslash.
    static QString TrimBackslashes(QString path);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateOk() override;
    void OnReportChanged();

private:
    int m_nKind;

    DECLARE_MESSAGE_MAP()
};

class CDlgChooseLog : public CTestLogDialog {
public:
    static constexpr UINT IDD = 4078;
    static constexpr int IDC_BUILD = 1056;
    static constexpr int IDC_FOLDER = 1054;
    static constexpr int IDC_LOG = 1055;

    explicit CDlgChooseLog(CWnd* pParent = nullptr, vex::IVexServerPtr project = nullptr);

    QString m_strBuild, m_strLogFolder, m_strLog;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateOk() override;
};
