#pragma once
// The first page of the "Change Filters" wizard: the test log (build, then
// log folder, then test log) whose virtual testers, scripts and commands the
// later pages offer. Next checks that the log has master log data and loads
// its run map into the wizard data, then applies the definition's stored
// selection to it.
#include "platform/vex/vexserver.h"
#include "platform/win/propertysheet.h"

#include <QString>
#include <QStringList>

class CAnaReportOutput;
class CAnaWizardData;
class CAnaWizardServer;
class CLoadTestReportDef;
class QComboBox;

class CPageAnaLog : public CPropertyPage {
public:
    static constexpr UINT IDD = 4051;
    static constexpr int IDC_BUILD = 1056;
    static constexpr int IDC_FOLDER = 1054;
    static constexpr int IDC_LOG = 1055;
    static constexpr UINT IDS_NO_MASTER_LOG = 3071;
    static constexpr UINT IDS_RUN_MAP_FAILED = 3357;

    CPageAnaLog(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                CAnaWizardServer* pServer, CAnaWizardData* pData);

    int GetIndex() const { return m_nIndex; }
    bool IsComplete() const { return !m_strBuild.isEmpty() && !m_strFolder.isEmpty() && !m_strLog.isEmpty(); }
    // The log whose run map is loaded ("" when none).
    const QString& LoadedLog() const { return m_strLoadedLog; }
    vex::IVexAssetPtr TestLog() const { return m_testLog; }

    QString m_strBuild, m_strFolder, m_strLog;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillBuilds();
    void FillFolders();
    void FillLogs();
    // Puts the names into the drop-down list and settles the choice on one of them.
    void ShowList(int nID, const QStringList& names, QString& choice);
    void OnBuildChanged();
    void OnFolderChanged();
    void OnLogChanged();
    void SetButtons();
    QComboBox* Combo(int nID) const;

    CPropertySheet* m_pSheetOwner;
    int m_nIndex;
    CLoadTestReportDef* m_pDef;
    CAnaReportOutput* m_pOutput;
    CAnaWizardServer* m_pServer;
    CAnaWizardData* m_pData;
    vex::IVexServerPtr m_project;
    vex::IVexAssetPtr m_testLog;
    QString m_strLoadedLog;
    QStringList m_builds, m_folders, m_logs;
    bool m_bFilling = false;
};
