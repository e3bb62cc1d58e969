#pragma once
// "Run Test Cases" (dialog 3014): the test cases and configured test cases
// to run, chosen in a check tree rooted at one test plan, test-case folder,
// test case or configured test case (or at every test plan of the project),
// the computers to run them on and the build, log folder and log of the
// run. The caller sets the root (or all test plans with an iteration),
// calls DoModal and, on IDOK, reads the records, the three server objects,
// the ignore flag and the code coverage.

#include "launch/dialogs/runtargetdialog.h"

class CTestCaseCheckTree;

class CExecuteTestCasesDialog : public CRunTargetDialog
{
  public:
    static constexpr UINT IDD = 3014;
    static constexpr int IDC_TREE = 10065, IDC_ADD = 10067, IDC_REMOVE = 10068, IDC_PROPERTIES = 10069,
                         IDC_IGNORE_CONFIGURATIONS = 8206, IDC_HELP = 9;

    explicit CExecuteTestCasesDialog(CWnd* pParent = nullptr);
    ~CExecuteTestCasesDialog() override;

    // Inputs.
    QString m_strRootType;   // "TestPlan", "CaseF", "Case" or "CCase"
    QString m_strRootUID;
    QString m_strRootName;   // also the proposed log name
    int m_bAllTestPlans = 0; // nonzero: every test plan of the project
    QString m_strIterationUID;

    // Results: one record per checked test case or configured test case.
    const QList<CObjectInfo>& TestCases() const { return m_testCases; }
    int GetIgnoreConfigurations() const { return m_bIgnoreConfigurations; }

    CTestCaseCheckTree* Tree() const;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void BuildControls(QDialog* pDialog) override;
    void UpdateControls() override;

    void OnAdd();
    void OnRemove();
    void OnProperties();
    void CollectCheckedTestCases();

  private:
    QList<CObjectInfo> m_testCases;
    int m_bIgnoreConfigurations = 0;

    DECLARE_MESSAGE_MAP()
};
