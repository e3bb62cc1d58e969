#pragma once
// "Run Suite" (dialog 20474): everything a suite run needs besides the suite
// itself. The number of virtual users (suites of user groups) or the
// computers to run on (suites that ask for computers at run time), where the
// run's test log goes (a build, a log folder in it and a log, made at OK
// when they are not stored yet), resource monitoring and "Ignore
// configurations for test cases". The caller reads the chosen objects and
// values after DoModal returns IDOK.
//
// The log target (dlgrunschedlog.cpp) finds the build and log folder last
// used, names the log from the "Run" options and the folder's
// "AutoNameCount", lets the user pick other names and makes sure at OK that
// a fresh log is stored.

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suite/groupresourcearray.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

#include <climits>

class CDlgRunSched : public CDialog
{
  public:
    static constexpr UINT IDD = 20474;
    static constexpr int IDC_NAME = 1009, IDC_CHANGE_SUITE = 4, IDC_USERS_LABEL = 8100, IDC_USERS = 1012,
                         IDC_USERS_SPIN = 1024, IDC_MAX_NOTE = 1056, IDC_COMPUTERS_LABEL = 8189,
                         IDC_COMPUTERS = 8184, IDC_CHANGE_COMPUTERS = 8245, IDC_COMPUTER_PROPERTIES = 8187,
                         IDC_BUILD = 1010, IDC_LOG_FOLDER = 3038, IDC_LOG = 111, IDC_CHANGE_LOG = 6,
                         IDC_MONITOR_RESOURCES = 6007, IDC_RATE = 1071, IDC_RATE_SPIN = 1129,
                         IDC_CODE_COVERAGE = 8205, IDC_IGNORE_CONFIGURATIONS = 8206, IDC_OPTIONS = 5,
                         IDC_HELP = 9;
    static constexpr int kMaxName = 40, kMaxLogFolderName = 260;
    static constexpr int kMinRate = 5, kMaxRate = 15;
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 100;
    // The resource-monitoring bit of the monitor view mask.
    static constexpr quint32 kMonitorResourcesBit = 0x40000000;

    explicit CDlgRunSched(CWnd* pParent = nullptr);
    ~CDlgRunSched() override;

    // Fields, in the dialog's order.
    QString m_strBuildName;         // edit 1010, at most 40 characters
    QString m_strLogName;           // edit 111, at most 40 characters
    QString m_strSuiteName;         // edit 1009, read-only
    QString m_strLogFolderName;     // edit 3038, at most 260 characters
    quint32 m_nUsers = 1;           // edit 1012
    quint32 m_nResourceUpdateRate = 5; // edit 1071, 5..15
    int m_nIgnoreConfigurations = 0;   // check box 8206
    int m_nAutoNameCounter = 0;     // next log number of the log folder
    bool m_bLogNameFixed = false;   // no more automatic log names
    bool m_bLogFolderFixed = false; // the folder-naming rule no longer applies
    UINT_PTR m_nTimerId = 0;        // the 100 ms polling timer, 0 when none
    int m_nMaxUsers = 0;            // INT_MAX when unbounded
    QString m_strSuiteFilePath;     // the suite asset's "FilePath"
    int m_nSuiteKind = 0;           // header word +64: 2 user groups, 1 computer groups
    int m_nMonitorResources = 0;    // check box 6007 at OK
    vex::IVexAssetPtr m_spSuite;    // may be set by the caller before DoModal
    int m_nCodeCoverage = 2;        // 0 "Always", 1 "Never", 2 "Only when specified"
    vex::IVexAssetPtr m_spBuild;
    vex::IVexAssetPtr m_spLogFolder;
    vex::IVexAssetPtr m_spLog;      // the log made at OK
    CGroupResourceArray m_computers; // the lines of list 8184
    QString m_strLastBuildUID;      // "Run Info" "Last Build  UID"
    QString m_strLastLogFolderUID;  // "Run Info" "Last Log Folder UID"
    QString m_strLastLogUID;        // "Run Info" "Last Log UID"

    // Choosing a suite: the suite's open document is saved first, the suite
    // file is checked, and the users, the log folder and the log name follow.
    void SetSuite(vex::IVexAssetPtr suite);
    // 1 usable, 0 refused (after its message), -1 abandon the dialog.
    int ValidateSuite();
    // Users, maximum users, suite kind and the computer lines, from the
    // suite file.
    void ReadSuiteUserCount();
    // Writes the users into the suite's stored user count.
    void StoreUserCount();
    // OK is enabled only while suite, build, log folder and log names are set.
    void UpdateOkButton();

    // ---- the log target (dlgrunschedlog.cpp)
    // 1 both found, 0 one missing, -1 after a shown server error.
    int ResolveBuildAndLogFolder();
    // The folder's "AutoNameCount" + 1 (1 without a folder or a readable
    // count); also held in m_nAutoNameCounter.
    int LoadAutoNameCount();
    // "<prefix> <suite> Users%3d #nn", at most 40 characters, unless the log
    // name is fixed.
    void MakeLogName();
    // 1 when the log is stored, 0 after a message.
    int PrepareLog();
    // The counter used in the name, into the folder's "AutoNameCount".
    void StoreAutoNameCount();
    // The log's property that names its suite (the suite asset's key).
    static constexpr const char* kLogSuiteProperty = "SuiteKey";

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void OnChangeSuite();
    void OnOptions();
    void OnChangeLog();        // the log target
    void OnHelp();
    void OnTimer(UINT_PTR nIDEvent) override; // the log target
    void OnMonitorResources();
    void OnComputerProperties();
    void OnComputerSelChange();
    void OnChangeComputers();
    bool CanEditSelectedComputer() const;

    // The server connection of the application.
    vex::IVexServerPtr Server() const;

  public:
    static constexpr int IDC_CODE_COVERAGE_LABEL = 8204;
    // The datastore's free bytes below which the start warns.
    static constexpr qint64 kLowFreeSpace = 5000000;
    // Bytes available to this user in the folder; a test may replace it
    // (null restores the file system's answer; negative: not known).
    using FreeSpaceProbe = qint64 (*)(const QString& folder);
    static void SetFreeSpaceProbe(FreeSpaceProbe probe);

  private:
    // Saves the open, modified window of the suite without the check a
    // save may run ("SchedOpts" "Verify Schedule" is off meanwhile).
    void SaveOpenSuite();
    void ClearComputers();
    // A line of list 8184 for the element (left out when its display name
    // cannot be had); the array takes the element.
    void AddComputer(const CGroupResource& resource);
    // The asset names of the "Computer" and the "ComputerList" elements.
    void MakeSelectionArrays(QStringList& computers, QStringList& computerLists) const;
    CGroupResource* SelectedComputer() const;
    void ShowControls(std::initializer_list<int> ids, bool show);
    // False when a server error ends the dialog.
    bool WarnOnLowFreeSpace();

    DECLARE_MESSAGE_MAP()
};

// File > Run Suite after the suite is known: the dialog, then the run entry.
void RunSuiteFromDialog(const QString& suiteName);
