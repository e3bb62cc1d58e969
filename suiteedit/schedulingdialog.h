#pragma once
// The scheduling block that the run-property dialogs of runnable items
// (test case, executable, nested suite, test script) share: the Method box,
// the time in seconds or as HH:MM:SS, and the dependency events, with the
// "Multiple Dependencies" dialog behind its button.
//
// A dialog with the block derives from CSchedulingDialog, places the
// controls that CreateSchedulingControls builds, and:
//   - in OnInitDialog, after CDialog::OnInitDialog, calls StartScheduling;
//   - in DoDataExchange calls ExchangeScheduling;
//   - in OnOK, after UpdateData, makes the three checks in the order its
//     item asks: ReadMethodOnOK, CheckUniqueEvent, CheckDependenciesGiven.
// The caller fills the members (or SetSchedule from a record), runs DoModal
// and on IDOK reads them back (or GetSchedule into the record).

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/timefield.h"

#include <QString>
#include <QStringList>

struct Dependencies;
class CScheduleView;
class CDataExchange;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class CCustomSpin;
class QLineEdit;
class QTimeEdit;

class CSchedulingDialog : public CDialog
{
  public:
    // Control ids of the block (the same in every dialog that has it).
    static constexpr int IDC_METHOD = 3013, IDC_TIME_LABEL = 3029, IDC_SECONDS = 1013, IDC_SECONDS_SPIN = 8052,
                         IDC_SECONDS_UNIT = 3017, IDC_HHMMSS = 1026, IDC_HHMMSS_UNIT = 3021,
                         IDC_DEPENDENCIES_LABEL = 8133, IDC_DEPENDENCIES = 3014, IDC_MULTIPLE = 4;
    static constexpr int IDC_EVENT = 1010;
    // The reach of the time spin's arrows; what may be typed is each
    // dialog's own limit (ExchangeScheduling).
    static constexpr int kMaxSpinSeconds = CTimeField::kMaxSpin;
    static constexpr int kMaxTime = 2147483;
    // The scheduling methods, by their index in the Method box.
    enum Method { MethodNone = 0, MethodAfterDelay = 1, MethodAfterDependencies = 2, MethodAfterStart = 3 };
    static const QStringList& MethodTexts();

    int m_nMethod = MethodNone;
    QString m_strMethod = QStringLiteral("<None>");
    int m_nTime = 0;
    QString m_strDependency = QStringLiteral(" ");
    QString m_strDependencies;
    int m_nDependencies = 0;
    QString m_strOldEvent;
    CScheduleView* m_pView = nullptr;
    BOOL m_bDelayFormat = FALSE;

    // From and to an item record's scheduling fields.
    void SetSchedule(int method, int time, const Dependencies& deps);
    void GetSchedule(int& method, int& time, Dependencies& deps) const;

    QComboBox* MethodBox() const { return m_pMethod; }
    QComboBox* DependencyBox() const { return m_pDependency; }
    QLineEdit* SecondsEdit() const { return m_time.m_pSeconds; }
    CCustomSpin* SecondsSpin() const { return m_time.m_pSpin; }
    QTimeEdit* TimeEdit() const { return m_time.m_pTime; }

    // The run rows that the test case, nested suite and test script dialogs
    // share (the same ids in each): iterations, delay between iterations,
    // the weight (hidden unless shown) and the Precondition box.
    static constexpr int IDC_ITERATIONS = 1018, IDC_ITERATIONS_SPIN = 1002, IDC_WEIGHT_LABEL = 1052,
                         IDC_WEIGHT = 1053, IDC_WEIGHT_SPIN = 1054, IDC_PRECONDITION = 8207;
    static constexpr CTimeField::Ids kDelayIds{1012, 1024, 8053, 1023, 8054};
    struct RunRows {
        QLineEdit* iterations = nullptr;
        CCustomSpin* iterationsSpin = nullptr;
        CTimeField delay;
        QLineEdit* weight = nullptr;
        CCustomSpin* weightSpin = nullptr;
    };

  protected:
    CSchedulingDialog(UINT nIDTemplate, CWnd* pParent);

    // Adds the run rows to grid from row on: labels in column, fields in
    // the span columns after it. The next free row.
    int CreateRunRows(QWidget* parent, QGridLayout* grid, int row, int column, int span);
    // The data exchange of the run rows: iterations (1 to maxIterations
    // when that is not 0), weight, and the delay (0 to maxDelay, in its
    // shown form). False after a failure.
    bool ExchangeRunRows(CDataExchange* pDX, int& iterations, int maxIterations, int& delay, int maxDelay,
                         int& weight);
    // The three OK checks in their usual order: the method, the event
    // (5035), the dependencies (5038). False after a refusal.
    bool CheckScheduling(const QString& event);
    // After the data exchange: spin ranges, the delay's form and value, and
    // which of the weight and Precondition show.
    void StartRunRows(int iterations, int delay, int weight, bool showWeight, bool showPrecondition);

    RunRows m_run;

    // Builds the block's controls, numbered, in a widget of their own.
    QWidget* CreateSchedulingControls(QWidget* parent);
    void StartScheduling();
    // The method and dependency texts and the time (in seconds, 0 to
    // maxTime); a dependency text may be limited to maxDependency
    // characters (0: no limit).
    void ExchangeScheduling(CDataExchange* pDX, int maxTime = kMaxTime, int maxDependency = 0);
    // OK check: the method from its box; no dependencies unless by them.
    void ReadMethodOnOK();
    // OK check: false after 5035 when the event is another item's.
    bool CheckUniqueEvent(const QString& event, int eventCtrl = IDC_EVENT);
    // OK check: false after 5038 when the method needs a dependency and
    // none is given.
    bool CheckDependenciesGiven();

    void ApplyMethodRule();
    void OnSelchangeMethod() { ApplyMethodRule(); }
    void OnMultipleDependencies();
    void ShowDependencyBox(const QString& text, bool enabled);

    QComboBox* m_pMethod = nullptr;
    QLabel* m_pTimeLabel = nullptr;
    CTimeField m_time;
    QLabel* m_pDependencyLabel = nullptr;
    QComboBox* m_pDependency = nullptr;
    QPushButton* m_pMultiple = nullptr;
    // The method rule waits for the start: the data exchange that fills the
    // controls first must not apply it to a half-filled block.
    bool m_bStarted = false;

    DECLARE_MESSAGE_MAP()
};
