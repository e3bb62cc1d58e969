#pragma once
// "Runtime Settings": how the suite's virtual testers are started, the
// execution order of the user groups (with the custom execution order),
// the suite's pass criteria, time information, the seed and IP aliasing.
// The suite view copies the run-options block into the members and back.

#include "platform/win/messagemap.h"
#include "suiteedit/runoptionsdialog.h"

#include <QStringList>

#include <optional>

struct SuiteRunOptions;

class CDlgEditRunTime : public CRunOptionsDialog
{
  public:
    static constexpr UINT IDD = 20437;
    enum : int {
        IDC_ALL_AT_ONCE = 101,
        IDC_IN_GROUPS = 102,
        IDC_SEQUENTIAL = 105,
        IDC_BALANCED = 106,
        IDC_CUSTOM = 107,
        IDC_PASS_COMPLETION = 108,
        IDC_PASS_ITEMS = 109,
        IDC_PASS_SCRIPTS = 110,
        IDC_SEED_SPIN = 1002,
        IDC_SEED = 1010,
        IDC_START_SIZE = 1041,
        IDC_DURATION = 1042,
        IDC_DEFINE = 1045,
        IDC_SUPPRESS_DELAYS = 1093,
        IDC_FIXED_FIRST = 1094,
        IDC_INIT_TIME = 1148,
        IDC_INIT_TIMESTAMPS = 1172,
        IDC_START_SIZE_SPIN = 1173,
        IDC_DURATION_SPIN = 1174,
        IDC_INIT_TIME_SPIN = 1175,
        IDC_START_SIZE_LABEL = 3029,
        IDC_IP_ALIASING = 8127,
        IDC_TC_PASSED = 8209,
        IDC_TC_EXECUTED = 8210,
    };
    static constexpr UINT IDS_CUSTOM_UNDEFINED = 5034, IDS_ALL_SCALABLE = 5042;

    explicit CDlgEditRunTime(CWnd* pParent = nullptr);

    int m_nPassCompletion = 1;
    int m_nDuration = 0;
    int m_nInitTime = 60000;
    int m_bSuppressDelays = 0;
    int m_bFixedFirst = 1;
    int m_nPassItems = 1;
    int m_nStartGroupSize = 1;
    int m_nPassScripts = 1;
    int m_nSeed = 1;
    int m_nExecutionOrder = 0; // 0 sequential, 1 balanced, 2 custom
    int m_nStartMode = 0;      // 0 all at once, 1 in groups
    int m_bInitTimestamps = 0;
    int m_bIpAliasing = 0;
    int m_nTcExecuted = 0;
    int m_nTcPassed = 1;
    // The custom execution order; none when the suite has none.
    std::optional<QStringList> m_customList;

    // The block's fields into the members, and the members back (the start
    // group size is 0 when all testers start at once; field 60 becomes 15).
    void ReadRunOptions(const SuiteRunOptions& block);
    void WriteRunOptions(SuiteRunOptions& block) const;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    void OnAllAtOnce();
    void OnInGroups();
    void OnOrderFixed();
    void OnCustom();
    void OnDefine();
    void EnableStartSize(bool enable);
    int CountFixedGroups() const;

    DECLARE_MESSAGE_MAP()
};
