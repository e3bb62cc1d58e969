#pragma once
// The two "Run Properties of Scenario" dialogs. CDlgInsReuse (dialog 20419)
// names a scenario definition; CDlgInsScenario (dialog 20472) edits a
// scenario placed in a group, a selector or another scenario: which
// definition it runs (a name that no definition has can be created under the
// Scenarios root on the spot), its iterations, event and weight.

#include "platform/win/itemtree.h"
#include "suiteedit/itempropdlg.h"

#include <QStringList>

class CDlgInsReuse : public CItemPropertiesDialog
{
  public:
    static constexpr UINT IDD = 20419;
    static constexpr int IDC_NAME = 1009;

    explicit CDlgInsReuse(CWnd* pParent = nullptr);

    QString m_strName;
    CItemTree* m_pSuiteTree = nullptr;
    BOOL m_bInsert = FALSE;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CDlgInsScenario : public CItemPropertiesDialog
{
  public:
    static constexpr UINT IDD = 20472;
    enum : int { IDC_NAME = 1009, IDC_ITERATIONS = 1018, IDC_ITERATIONS_SPIN = 1002 };

    explicit CDlgInsScenario(CWnd* pParent = nullptr);

    QString m_strName;
    int m_nIterations = 1;
    QString m_strEvent;
    int m_nWeight = 1;
    QString m_strOldEvent;
    BOOL m_bShowWeight = FALSE;
    CItemTree* m_pSuiteTree = nullptr;
    int m_nNewDefinitionKind = 1;
    int m_nCreatedKind = -1;

    // The names of the definitions under the Scenarios root, in tree order.
    static QStringList DefinitionNames(const CItemTree& tree);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
