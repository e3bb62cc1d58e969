#pragma once
// "Run Properties of Test Case": test cases and configured test cases of
// the project, chosen in the test-artifact tree, and how the suite items
// made of them run (event, scheduling, iterations, delay between them,
// whether their results are reported, weight and precondition where the
// caller shows them).

#include "suiteedit/schedulingdialog.h"
#include "suiteedit/timefield.h"

#include "platform/vex/vexserver.h"

#include <QList>
#include <QStringList>

class CCustomSpin;
class CTestArtifactTree;
class TestCaseItemData;
class QLineEdit;

class CDlgInsertTestCase : public CSchedulingDialog
{
  public:
    static constexpr UINT IDD = 20466;
    static constexpr int IDC_TREE = 8179, IDC_NAME = 1009, IDC_REPORT = 8183, IDC_PROPERTIES = 5, IDC_HELP = 9;
    static constexpr int kMaxDelay = 2147483;
    // Bits of an entry's flag word.
    static constexpr int kPrecondition = 1, kNoResults = 2, kIsTestCase = 4;

    CDlgInsertTestCase(vex::IVexProjectPtr project, CWnd* pParent = nullptr);

    vex::IVexProjectPtr m_spProject;
    QString m_strTestCaseName;
    QString m_strEvent;
    int m_nIterations = 1;
    int m_nDelay = 0;
    int m_nWeight = 1;
    BOOL m_bShowWeight = FALSE;
    BOOL m_bShowPrecondition = FALSE;
    BOOL m_bEditItem = FALSE;
    QStringList m_testCaseNames;
    QStringList m_testCaseLabels;
    QList<int> m_testCaseFlags;
    QString m_strLastTestCase;

    // For Run Properties of one item: the record and the item's name in;
    // on OK both out.
    void SetRecord(const TestCaseItemData& record, const QString& itemName);
    // The record of chosen entry i (0 <= i < m_testCaseNames.size()): its
    // test case, flags, and the run values of the dialog; the item's name is
    // m_testCaseLabels[i].
    void GetRecord(TestCaseItemData& record, int i) const;
    static bool Edit(CWnd* parent, CScheduleView* view, TestCaseItemData& record, QString& itemName,
                     bool showWeight, bool showPrecondition);

    CTestArtifactTree* Tree() const { return m_pTree; }

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnReport();
    void OnChangeName();
    void OnProperties();
    void OnHelp();

  private:
    void TakeSelection();
    void ApplyReportRule();
    vex::IVexAssetPtr FindEntry(const QString& name, bool* isTestCase = nullptr) const;

    CTestArtifactTree* m_pTree = nullptr;
    QLineEdit* m_pName = nullptr;

    DECLARE_MESSAGE_MAP()
};
