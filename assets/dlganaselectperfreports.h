// "Run Report" (dialog 4115): chooses the Performance report outputs that a
// Compare Performance run compares, one base output and up to six others,
// from an asset browser of builds, log folders, logs and their outputs, and
// writes them into the run record.
//
//   CAnaReportOutput record;
//   CDlgAnaSelectPerfReports dlg(project, 1, &record, preselected, AfxGetMainWnd());
//   if (dlg.DoModal() == IDOK) { record.nType = def.nType; start the run; }
#pragma once

#include "platform/controls/assetkinds.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QStringList>
#include <vector>

class CAnaReportOutput;
class CAssetBrowser;

class CDlgAnaSelectPerfReports : public CDialog {
public:
    static constexpr UINT IDD = 4115;
    static constexpr int IDC_BROWSER = 9032;
    static constexpr int IDC_SET_BASE = 4019;
    static constexpr int IDC_ADD = 4020;
    static constexpr int IDC_REMOVE = 4021;
    static constexpr int IDC_BASE = 1010;
    static constexpr int IDC_COMPARED = 4016;
    static constexpr int IDC_HELP = 9;
    static constexpr UINT IDS_TOO_MANY = 3111;
    static constexpr int kMaxCompared = 6;
    static constexpr DWORD kHelpBase = 0x20000; // help topics of dialog resources
    // Builds, log folders, logs and Performance outputs, in the browser's
    // own category bits.
    static constexpr quint32 kBrowserMask =
        assetmask::Builds | assetmask::LogFolders | assetmask::Logs | assetmask::PerformanceOutputs;

    // The dialog keeps neither the project beyond its browser nor the kind;
    // it does not own the record. base may be null.
    CDlgAnaSelectPerfReports(const vex::IVexProjectPtr& project, int reportKind, CAnaReportOutput* record,
                             const vex::IVexAssetPtr& base, CWnd* pParent = nullptr);

    CAssetBrowser* Browser() const;
    QString BaseText() const { return m_strBase; }
    QStringList ComparedTexts() const { return m_compareTexts; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void BuildControls(QDialog* pDialog) override;

    void OnSetBase();
    void OnAdd();
    void OnRemove();
    void OnHelp();

private:
    void OnBrowserSelection(short kind, const QString& name);
    void OnBrowserActivated();
    // Takes a Performance output as the base or as one more compared output;
    // false after the datastore error when its log cannot be read.
    bool TakeOutput(const vex::IVexAssetPtr& output, bool asBase);
    void UpdateButtons();
    // The output's data file; none after the datastore error.
    std::optional<QString> DataFile(const vex::IVexAssetPtr& output, const QString& text) const;

    vex::IVexProjectPtr m_project;
    CAnaReportOutput* m_pRecord;
    vex::IVexAssetPtr m_initialBase;

    vex::IVexAssetPtr m_base;
    vex::IVexAssetPtr m_baseLog;
    QString m_strBase;
    std::vector<vex::IVexAssetPtr> m_compared;
    QStringList m_compareTexts;

    short m_nSelType = 0;
    QString m_strSelName;
    bool m_bBaseSet = false;
    bool m_bPerfSelected = false;

    DECLARE_MESSAGE_MAP()
};
