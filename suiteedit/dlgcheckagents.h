#pragma once
// "Check Agents": the suite whose agent computers are checked and the number
// of virtual testers to check them for. The suite's saved file gives the
// most testers a run of it can have (its fixed users, or the testers its
// custom execution order lists); a number outside 1 to that is refused.

#include "platform/vex/vexasset.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QByteArray>
#include <QString>

#include <climits>

class CCustomSpin;
class QLabel;
class QLineEdit;

// What a suite file says about the testers a run can have.
struct SuiteAgentCounts {
    qint32 users = 1;         // the user count of the last run
    qint32 maximum = INT_MAX; // the most testers a run can have
    QString text;             // the note under the number
    bool limited = false;     // the spin's range follows the maximum
    bool fromExecutionList = false; // the maximum is the custom execution list's total
};
// Reads the counts from a whole suite file; a file that cannot be read as
// a suite with groups gives 1, no limit and the "no user groups" note.
SuiteAgentCounts ReadSuiteAgentCounts(const QByteArray& file);

class CDlgCheckAgents : public CDialog
{
  public:
    static constexpr UINT IDD = 20475;
    static constexpr int IDC_NAME = 1009, IDC_USERS = 1012, IDC_SPIN = 1024, IDC_MAXIMUM = 1056, IDC_CHANGE = 4,
                         IDC_HELP = 9;
    static constexpr int kMaxName = 40;
    static constexpr int kFirstSupportedVersion = 6;

    explicit CDlgCheckAgents(CWnd* pParent = nullptr);

    // In: the suite to check; out: the suite chosen ("&Change..." may
    // replace it) and the number of virtual testers.
    vex::IVexAssetPtr m_spSuite;
    qint32 m_nUsers = 1;
    qint32 m_nMaximum = INT_MAX;
    QString m_strName;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChange();
    void OnHelp();

  private:
    // The file version check; false after its message.
    bool CheckVersion();
    void ReadCounts();
    void ShowUsers();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pUsers = nullptr;
    CCustomSpin* m_pSpin = nullptr;
    QLabel* m_pMaximum = nullptr;

    DECLARE_MESSAGE_MAP()
};
