// "Create Log" (dialog 3040): records the result of a manual test of one
// test case or configured test case into a new test log. The build and log
// folder proposed are the ones used last, else "Build 1" and "Default"; they
// are made only when the user confirms, so opening and cancelling the
// dialog leaves the project as it was. Overwriting a log of the same name
// makes the new log first and removes the old one in the same change, so a
// failure keeps the old log.
//
//   CAssociateLogDialog dlg;
//   dlg.SetTestCase(testCase);  dlg.m_strTestCaseName = name;
//   if (dlg.DoModal() == IDOK) ... dlg.GetBuild(), GetLogFolder(), GetLog()
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QStringList>

class CAssociateLogDialog : public CDialog {
public:
    static constexpr UINT IDD = 3040;
    static constexpr int IDC_TEST_CASE = 10146;
    static constexpr int IDC_PROPERTIES = 10155;
    static constexpr int IDC_COMMENTS = 10153;
    static constexpr int IDC_ATTEMPTED = 10149;
    static constexpr int IDC_PASS = 10147;
    static constexpr int IDC_FAIL = 10148;
    static constexpr int IDC_RESULT = 10156;
    static constexpr int IDC_BUILD = 10071;
    static constexpr int IDC_LOG_FOLDER = 10072;
    static constexpr int IDC_LOG = 10073;
    static constexpr int IDC_CHANGE = 10102;
    static constexpr int kMaxComments = 255;
    static constexpr int kLogNameLength = 40;
    static constexpr const char* kSection = "Run Info";
    static constexpr const char* kLastBuild = "Last Build  UID";
    static constexpr const char* kLastFolder = "Last Log Folder UID";

    explicit CAssociateLogDialog(CWnd* pParent = nullptr);
    ~CAssociateLogDialog() override;

    void SetTestCase(vex::IVexAssetPtr testCase) { m_spTestCase = std::move(testCase); }
    void SetConfiguredTestCase(vex::IVexAssetPtr ccase) { m_spConfiguredTestCase = std::move(ccase); }

    vex::IVexAssetPtr GetBuild() const { return m_spBuild; }
    vex::IVexAssetPtr GetLogFolder() const { return m_spLogFolder; }
    vex::IVexLogPtr GetLog() const { return m_spLog; }
    QString GetBuildName() const { return m_strBuildName; }
    QString GetLogFolderName() const { return m_strLogFolderName; }
    QString GetLogName() const { return m_strLogName; }

    // The result names of the project, read once by the first dialog.
    static const QStringList& ResultNames();
    static void ForgetResultNames();

    QString m_strTestCaseName;
    QString m_strPassPoints;
    QString m_strFailPoints;
    QString m_strAttemptedPoints;
    QString m_strComments;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnResultChanged();
    void OnChangeLocation();
    void OnProperties();
    // Finds the build and folder named (or remembered) without making them.
    void Locate(const QString& buildUid, const QString& folderUid);
    void ShowNames();
    BOOL CreateLogAndResult();
    static vex::IVexProjectPtr Project();

    QString m_strBuildName;
    QString m_strLogFolderName;
    QString m_strLogName;
    vex::IVexLogPtr m_spLog;
    vex::IVexAssetPtr m_spLogFolder;
    vex::IVexAssetPtr m_spBuild;
    vex::IVexAssetPtr m_spTestCase;
    vex::IVexAssetPtr m_spConfiguredTestCase;

    DECLARE_MESSAGE_MAP()
};
