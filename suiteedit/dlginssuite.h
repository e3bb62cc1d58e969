#pragma once
// "Run Properties of Suite": suites of the project to run as items of
// another suite, picked from a saved suite query's list (only the suites
// that may be nested: those with computers of their own) by typing their
// name, and how the items run: event, scheduling, iterations, delay
// between them, weight and precondition where the caller shows them.

#include "suiteedit/schedulingdialog.h"
#include "suiteedit/timefield.h"

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"

#include <QStringList>

#include <functional>

class CAutoCompleteEdit;
class CCustomSpin;
class CVexQuery;
class SuiteItemData;
class QComboBox;
class QLineEdit;

class CDlgInsSuite : public CSchedulingDialog
{
  public:
    static constexpr UINT IDD = 20465;
    static constexpr int IDC_NAME = 1009, IDC_LIST = 8191, IDC_QUERY = 8203, IDC_NEW = 8204, IDC_PROPERTIES = 5,
                         IDC_HELP = 9;
    static constexpr int kMaxIterations = 32767, kMaxDelay = 2147483;
    static constexpr int kPrecondition = 1;
    // The query that lists every suite, offered first.
    static constexpr const char* kAllSuitesQuery = "All Suites";

    // Makes a new, empty suite of that name in the project (saved and
    // closed again); true when it exists afterwards. Without one, a typed
    // name that no suite has is refused.
    using SuiteCreator = std::function<bool(const QString& name)>;
    static void SetSuiteCreator(SuiteCreator creator);

    explicit CDlgInsSuite(CWnd* pParent = nullptr);
    ~CDlgInsSuite() override;

    BOOL m_bEnableOK = FALSE;
    vex::IVexAssetPtr m_spSuite;
    BOOL m_bSingleSelection = FALSE;
    QStringList m_suiteNames;
    QStringList m_suiteKeys;
    int m_nFlags = 0;
    QString m_strSuiteName;
    int m_nIterations = 1;
    QString m_strEvent;
    int m_nDelay = 0;
    int m_nWeight = 1;
    BOOL m_bShowWeight = FALSE;
    BOOL m_bShowPrecondition = FALSE;
    QString m_strAssetType = QStringLiteral("Suite");
    QString m_strLastQuery;
    QStringList m_queryNames;
    vex::IVexAssetPtr m_spQuery;

    // Run Properties of one item: the record in (its suite looked up; a
    // suite that is gone shows as "X (deleted)" and offers no OK at first),
    // and on OK the record out.
    static bool Edit(CWnd* parent, CScheduleView* view, SuiteItemData& record, bool showWeight,
                     bool showPrecondition);
    void SetRecord(const SuiteItemData& record);
    // The record of chosen suite i (its name is m_suiteNames[i]).
    void GetRecord(SuiteItemData& record, int i) const;

    CVexQuery* QueryList() const { return m_pQuery; }

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChangeName();
    void OnSelchangeQuery();
    void OnNewQuery();
    void OnProperties();
    void OnPrecondition();
    void OnHelp();

  private:
    bool OnListEvent(int event, int index);
    void TakeSelection();
    void UseQuery(const QString& name);
    void EnableOk(bool enable);
    bool IsReadOnly() const;

    CAutoCompleteEdit* m_pName = nullptr;
    CVexQuery* m_pQuery = nullptr;
    QComboBox* m_pCombo = nullptr;
    vex::IVexServerPtr m_spProject;
    bool m_bSettingName = false;

    DECLARE_MESSAGE_MAP()
};
