#pragma once
// "Run Properties of Test Script": which script a test script item runs (a
// test script source, and the script picked from a datastore query list or
// through the source's own browser), its execution options, event,
// iterations, weight, delay between iterations, scheduling and
// precondition flag. CDlgInsProc edits one item (Run Properties); its twin
// CDlgInsScript (Insert > Test Script) picks one or several scripts and
// gives their sources and locations in two parallel lists.

#include "platform/vex/vexserver.h"
#include "suite/executionoptionarray.h"
#include "suiteedit/schedulingdialog.h"

#include <QStringList>
#include <QTime>

class CCustomSpin;
class CVexQuery;
class ScriptItemData;
class QComboBox;
class QLineEdit;
class QTimeEdit;

class CTestScriptDialog : public CSchedulingDialog
{
  public:
    enum : int {
        IDC_SOURCE = 8199,
        IDC_BROWSE = 8200,
        IDC_NAME = 1009,
        IDC_SELECT_FRAME = 8201,
        IDC_QUERY_LABEL = 8202,
        IDC_QUERY = 1025,
        IDC_NEW_QUERY = 3,
        IDC_LIST = 8191,
        IDC_SELECT_ALL = 8062,
        IDC_WEIGHT_LABEL = 1052,
        IDC_WEIGHT = 1053,
        IDC_WEIGHT_SPIN = 1054,
        IDC_ITERATIONS = 1018,
        IDC_ITERATIONS_SPIN = 1002,
        IDC_DELAY = 1012,
        IDC_DELAY_SPIN = 1024,
        IDC_DELAY_TIME = 1023,
        IDC_DELAY_SECONDS = 8053,
        IDC_DELAY_HHMMSS = 8054,
        IDC_PRECONDITION = 8207,
        IDC_OPTIONS = 8248,
        IDC_PROPERTIES = 5,
        IDC_HELP = 9,
    };
    static constexpr int kMaxName = 260, kMaxEvent = 40, kMaxDependency = 40, kMaxIterations = 32767,
                         kMaxWeight = 10000, kMaxDelay = 2147483;
    static constexpr int kPrecondition = 1;

    BOOL m_bShowWeight = FALSE;
    BOOL m_bShowPrecondition = TRUE;
    QString m_strSource;
    QString m_strLocation;
    int m_nFlags = 0;
    CExecutionOptionArray m_options;
    int m_nIterations = 1;
    QString m_strEvent;
    QString m_strScriptName;
    int m_nWeight = 1;
    int m_nDelay = 0;
    BOOL m_bQueryMode = TRUE;
    QString m_strLastQuery;
    QString m_strAssetType = QStringLiteral("Script");
    // The delay between iterations as a time of day (HH:MM:SS mode).
    QTime m_delayTime;

    // The delay between iterations in seconds after OK.
    int DelaySeconds() const { return m_nDelay; }
    // From and to a script item's record (all but the script's identity on
    // the way back, which each dialog gives in its own way).
    void SetRecord(const ScriptItemData& record);
    void GetRunFields(ScriptItemData& record) const;

  protected:
    CTestScriptDialog(bool insert, CWnd* pParent);
    ~CTestScriptDialog() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Each step of OK past the checks that both dialogs make.
    virtual bool ResolveScripts() = 0;
    // The entry chosen at start in the Source box; -1 ends the start.
    virtual int InitialSource();

    void BuildLayout();
    void SetUpQueries();
    void ApplySourceRule();
    void OnSelchangeSource();
    void OnSelchangeQuery();
    void OnNewQuery();
    void OnChangeName();
    bool OnListEvent(int event, int index);
    void OnSelectAll();
    void OnBrowse();
    void OnProperties();
    void OnOptions();
    void OnPrecondition();
    void OnHelp() {}
    void UpdateButtons();
    void SetName(const QString& name);
    QString SelectedSourceKey() const;
    vex::IVexAssetPtr QueryByKey(const QString& key) const;
    // Asks 5350 for a typed name no datastore script has; Yes creates it.
    vex::IVexAssetPtr FindOrCreateTypedScript(bool* keepOpen);
    void ShowError(const vex::_com_error& e);
    void RememberChoices();

    const bool m_bInsert;
    vex::IVexServerPtr m_spProject;
    vex::IVexAssetPtr m_spQuery;
    QStringList m_queryNames;
    QStringList m_sourceKeys;
    // OK waits for the user when the item's script no longer resolves.
    bool m_bOkHeld = false;
    bool m_bSettingName = false;
    bool m_bStarting = false;

    QComboBox* m_pSource = nullptr;
    QComboBox* m_pQueryBox = nullptr;
    QLineEdit* m_pName = nullptr;
    CVexQuery* m_pList = nullptr;
    QTimeEdit* m_pDelayTime = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Run Properties of one test script item.
class CDlgInsProc : public CTestScriptDialog
{
  public:
    static constexpr UINT IDD = 20479;
    explicit CDlgInsProc(CWnd* pParent = nullptr);

    // OK may be offered at start (clear when the item's script no longer
    // resolves).
    BOOL m_bEnableOK = TRUE;

  protected:
    BOOL OnInitDialog() override;
    bool ResolveScripts() override;
    int InitialSource() override;
};

// Insert > Test Script: one or several scripts.
class CDlgInsScript : public CTestScriptDialog
{
  public:
    static constexpr UINT IDD = 20445;
    explicit CDlgInsScript(CWnd* pParent = nullptr);

    // Out: the source and the location of each chosen script, in order.
    QStringList m_scriptSources;
    QStringList m_scriptLocations;

  protected:
    bool ResolveScripts() override;
    int InitialSource() override;
};
