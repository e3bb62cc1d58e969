#pragma once
// "Run Properties of Selector" (dialog 20468): how a selector runs its
// children (in sequence, in parallel, at random, by dynamic load balancing),
// the number to repeat or select, the event and, where the caller shows it,
// the weight. A parallel selector comes back as type 7 with "Use multiple
// computers to maximize test case coverage" set and 6 with it clear.

#include "suiteedit/itempropdlg.h"

class CDlgInsSelector : public CItemPropertiesDialog
{
  public:
    static constexpr UINT IDD = 20468;
    enum : int {
        IDC_SEQUENTIAL = 1013,
        IDC_PARALLEL = 1014,
        IDC_RANDOM_WITH = 1015,
        IDC_RANDOM_WITHOUT = 1016,
        IDC_BALANCE_TIME = 1018,
        IDC_BALANCE_FREQUENCY = 1019,
        IDC_COVERAGE = 8208,
        IDC_NUMBER_LABEL = 3014,
        IDC_NUMBER = 1012,
        IDC_NUMBER_SPIN = 1024,
    };
    // Selector types.
    enum : int {
        TypeSequential = 0,
        TypeParallel = 1,
        TypeRandomWith = 2,
        TypeRandomWithout = 3,
        TypeBalanceTime = 4,
        TypeBalanceFrequency = 5,
        TypeParallelNoCoverage = 6,
        TypeParallelCoverage = 7,
    };

    explicit CDlgInsSelector(CWnd* pParent = nullptr);

    int m_nSelectorType = 0;
    int m_nNumber = 1;
    int m_nWeight = 1;
    QString m_strEvent;
    QString m_strOldEvent;
    BOOL m_bCoverageTouched = FALSE;
    BOOL m_bShowWeight = FALSE;
    BOOL m_bRestrictAll = FALSE;
    BOOL m_bRestrictRandom = FALSE;
    BOOL m_bRestrictParallel = FALSE;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    enum Look { LookSequential, LookParallel, LookRandom };
    void ApplyLook(Look look);
    void OnSequential() { ApplyLook(LookSequential); }
    void OnParallel() { ApplyLook(LookParallel); }
    void OnRandom() { ApplyLook(LookRandom); }
    void OnCoverage();
    int CheckedRadio() const;

    DECLARE_MESSAGE_MAP()
};
