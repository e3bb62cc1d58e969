#pragma once
// "Termination Settings": how the suite's virtual testers are stopped, the
// cleanup time and the counts of terminated testers that end the run (each
// count may instead wait for every tester). The suite view copies the
// run-options block into the members and back.

#include "platform/win/messagemap.h"
#include "suiteedit/runoptionsdialog.h"

struct SuiteRunOptions;

class CDlgEditTermination : public CRunOptionsDialog
{
  public:
    static constexpr UINT IDD = 20438;
    enum : int {
        IDC_NEXT_COMMAND = 101,
        IDC_TEST_SCRIPT = 102,
        IDC_TOTAL_SPIN = 1005,
        IDC_NORMAL_SPIN = 1006,
        IDC_ABNORMAL_SPIN = 1007,
        IDC_SCRIPTS_SPIN = 1008,
        IDC_CLEANUP = 1043,
        IDC_TOTAL = 1044,
        IDC_NORMAL = 1050,
        IDC_ABNORMAL = 1051,
        IDC_SCRIPTS = 1052,
        IDC_CLEANUP_SPIN = 1175,
        IDC_TOTAL_MAX = 1176,
        IDC_ABNORMAL_MAX = 1177,
        IDC_NORMAL_MAX = 1178,
        IDC_TOTAL_LABEL = 20414,
        IDC_NORMAL_LABEL = 20415,
        IDC_ABNORMAL_LABEL = 20416,
    };

    explicit CDlgEditTermination(CWnd* pParent = nullptr);

    int m_nAbnormal = 1;
    int m_nNormal = 1;
    int m_nCleanup = 30;
    int m_bAbnormalMax = 1;
    int m_bNormalMax = 1;
    int m_bTotalMax = 1;
    int m_nScripts = 0;
    int m_nTermination = 0; // 0 after the next emulation command, 1 after the test script
    int m_nTotal = 1;

    // The block's fields into the members (a count of 0 is "use maximum"
    // with 1 shown), and back (a count is 0 while its use-maximum is set).
    void ReadRunOptions(const SuiteRunOptions& block);
    void WriteRunOptions(SuiteRunOptions& block) const;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

  private:
    void OnUseMaximum(UINT id);
    void EnableCount(int checkId);

    DECLARE_MESSAGE_MAP()
};
