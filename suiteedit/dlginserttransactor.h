#pragma once
// "Run Properties of Transactor" (dialog 20457): a transactor runs a
// scenario at a rate, coordinated (total or user rate) or independent (user
// rate), per second, minute, hour or day, with a constant, negative-
// exponential or uniform distribution (uniform with a range in percent of
// the interval). The dialog names the transactor and sets its settings,
// iterations, scenario, event and weight; the caller creates a scenario
// definition the user agreed to.

#include "suiteedit/itempropdlg.h"

class CDlgInsertTransactor : public CItemPropertiesDialog
{
  public:
    static constexpr UINT IDD = 20457;
    enum : int {
        IDC_NAME = 1009,
        IDC_COORDINATED = 8144,
        IDC_INDEPENDENT = 8159,
        IDC_TOTAL_RATE = 8157,
        IDC_USER_RATE = 8158,
        IDC_RATE = 8138,
        IDC_RATE_SPIN = 8149,
        IDC_RATE_UNIT = 8140,
        IDC_DISTRIBUTION = 8141,
        IDC_RANGE = 8142,
        IDC_RANGE_SPIN = 8147,
        IDC_RANGE_LABEL = 8150,
        IDC_RANGE_UNIT = 8151,
        IDC_ITERATIONS = 8136,
        IDC_ITERATIONS_SPIN = 8148,
        IDC_SCENARIO = 8145,
    };
    static constexpr int kDistributionUniform = 2;

    explicit CDlgInsertTransactor(CWnd* pParent = nullptr);

    QString m_strName;
    QString m_strScenario;
    QString m_strEvent;
    // The item's event when the dialog opened: events are unique within a
    // suite, so another item's event is refused here as in every item dialog.
    QString m_strOldEvent;
    int m_nType = -1;
    int m_nRateType = -1;
    int m_nRate = 0;
    int m_nRateUnit = -1;
    int m_nDistribution = -1;
    int m_nRange = 0;
    int m_nIterations = 0;
    int m_bIterationsElsewhere = -1;
    int m_nWeight = 0;
    BOOL m_bShowWeight = FALSE;
    int m_nSelectorKind = -1;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    void ApplyTypeRule();
    void ApplyDistributionRule();
    static void ExchangeRadio(CDataExchange* pDX, int first, int second, int& value);

    DECLARE_MESSAGE_MAP()
};
