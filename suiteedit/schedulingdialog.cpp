/*
 * Keeps the method, time and dependency controls in step with plain members that the caller fills
 * before the dialog runs and reads back after OK. SetSchedule turns a record into members, the
 * data exchange and StartScheduling put them on screen, and ApplyMethodRule decides at each method
 * change what is shown and enabled. On OK the exchange must run first, then ReadMethodOnOK, then
 * the dependency check, which reads members and not controls. The dependency state is spread over
 * a count and two strings: with one event the box holds its name, with several it shows a
 * placeholder and m_strDependencies holds the list.
 */
#include "suiteedit/schedulingdialog.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgmultdepend.h"

#include "app/controls/customspin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int kEventInUse = 5035;
constexpr int kNoDependencies = 5038;
} // namespace

BEGIN_MESSAGE_MAP(CSchedulingDialog, CDialog)
ON_CBN_SELCHANGE(CSchedulingDialog::IDC_METHOD, OnSelchangeMethod)
ON_BN_CLICKED(CSchedulingDialog::IDC_MULTIPLE, OnMultipleDependencies)
END_MESSAGE_MAP()

const QStringList& CSchedulingDialog::MethodTexts()
{
    // The position in this list is the method number that the Method enum names, so an entry
    // cannot move without changing the enum and the meaning of stored numbers.
    static const QStringList texts = {QStringLiteral("<None>"), QStringLiteral("After Delay of ..."),
                                      QStringLiteral("After Dependencies ..."),
                                      QStringLiteral("After Start of Suite...")};
    return texts;
}

CSchedulingDialog::CSchedulingDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CSchedulingDialog::SetSchedule(int method, int time, const Dependencies& deps)
{
    m_nMethod = method;
    // A number outside the list, such as 7, gets the text "<None>" while m_nMethod keeps the 7;
    // StartScheduling then selects no entry.
    m_strMethod = MethodTexts().value(method, MethodTexts().front());
    m_nTime = time;
    m_nDependencies = std::max(deps.count, 0);
    if (m_nDependencies == 0) {
        // A single blank, not an empty string, marks "no dependency"; StartScheduling and
        // ApplyMethodRule test for it before they take the text as an event.
        m_strDependency = QStringLiteral(" ");
        m_strDependencies.clear();
    } else if (m_nDependencies == 1) {
        // A lone event may arrive in either field. Both strings receive it, since the box is
        // filled from one and the Multiple Dependencies dialog is handed the other.
        m_strDependency = deps.single.isEmpty() ? deps.list : deps.single;
        m_strDependencies = m_strDependency;
    } else {
        m_strDependency = SuiteString(suitestr::MultipleDependencies);
        m_strDependencies = deps.list;
    }
}

void CSchedulingDialog::GetSchedule(int& method, int& time, Dependencies& deps) const
{
    method = m_nMethod;
    time = m_nTime;
    deps = Dependencies{};
    if (m_nDependencies == 1) {
        deps.count = 1;
        // The box text wins because the data exchange refreshes it on OK, while m_strDependencies
        // may still hold an earlier event.
        deps.single = m_strDependency.trimmed().isEmpty() ? m_strDependencies : m_strDependency;
    } else if (m_nDependencies > 1) {
        deps.count = m_nDependencies;
        deps.single = SuiteString(suitestr::MultipleDependencies);
        deps.list = m_strDependencies;
    }
}

QWidget* CSchedulingDialog::CreateSchedulingControls(QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pMethod = new QComboBox(block);
    m_pMethod->addItems(MethodTexts());
    auto* methodLabel = new QLabel(QStringLiteral("&Method:"), block);
    methodLabel->setBuddy(m_pMethod);
    grid->addWidget(methodLabel, 0, 0);
    grid->addWidget(AddControl(IDC_METHOD, m_pMethod), 0, 1, 1, 2);

    // The time: seconds with a spin, or a time of day as HH:MM:SS.
    m_pTimeLabel = new QLabel(QStringLiteral("&Time:"), block);
    auto* timeRow = new QHBoxLayout;
    m_time.Create(this, block, timeRow,
                  {IDC_SECONDS, IDC_SECONDS_SPIN, IDC_SECONDS_UNIT, IDC_HHMMSS, IDC_HHMMSS_UNIT});
    grid->addWidget(AddControl(IDC_TIME_LABEL, m_pTimeLabel), 1, 0);
    grid->addLayout(timeRow, 1, 1, 1, 2);

    m_pDependency = new QComboBox(block);
    m_pDependency->setEditable(true);
    // Otherwise Enter in the editable box would add the typed text to its list.
    m_pDependency->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for an event of 40 characters to read, and for
    // "Multiple Dependencies...".
    m_pDependency->setMinimumContentsLength(24);
    m_pDependency->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pDependencyLabel = new QLabel(QStringLiteral("&Dependencies:"), block);
    m_pDependencyLabel->setBuddy(m_pDependency);
    m_pMultiple = new QPushButton(QStringLiteral("M&ultiple Dependencies..."), block);
    // Push buttons in a Qt dialog are auto-default unless told otherwise, so Enter could open the
    // dependencies dialog instead of confirming.
    m_pMultiple->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_DEPENDENCIES_LABEL, m_pDependencyLabel), 2, 0);
    grid->addWidget(AddControl(IDC_DEPENDENCIES, m_pDependency), 2, 1);
    grid->addWidget(AddControl(IDC_MULTIPLE, m_pMultiple), 2, 2);
    grid->setColumnStretch(1, 1);
    return block;
}

void CSchedulingDialog::StartScheduling()
{
    // Must be set before ApplyMethodRule is called below, which returns at once while the flag is
    // false.
    m_bStarted = true;
    m_bDelayFormat = CTimeField::ReadDelayFormat();
    m_time.SetFormat(m_bDelayFormat);
    m_time.SetSeconds(m_nTime);

    m_pMethod->setCurrentIndex(m_nMethod >= 0 && m_nMethod < m_pMethod->count() ? m_nMethod : -1);
    ApplyMethodRule();

    const QString multiple = SuiteString(suitestr::MultipleDependencies);
    // Qt makes the first entry added to an empty combo box current and so replaces its edit text.
    // The text is therefore saved here and put back after the fill, following the reset to -1,
    // which clears it as well.
    const QString shown = m_pDependency->currentText();
    for (const QString& e : SuiteEventList(m_pView))
        AddSortedEntry(m_pDependency, e);
    m_pDependency->setCurrentIndex(-1);
    m_pDependency->setEditText(shown);
    if (!m_strDependency.isEmpty() && m_strDependency != multiple && m_strDependency != QStringLiteral(" ")) {
        int at = m_pDependency->findText(m_strDependency, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A dependency that is not among the suite's events still gets an entry, so opening the
        // dialog does not lose it.
        if (at < 0)
            at = AddSortedEntry(m_pDependency, m_strDependency);
        // Selecting it shows it only where the box is in use; a disabled
        // box keeps its blank.
        if (m_pDependency->isEnabled())
            m_pDependency->setCurrentIndex(at);
    }
}

void CSchedulingDialog::ExchangeScheduling(CDataExchange* pDX, int maxTime, int maxDependency)
{
    DDX_CBString(pDX, IDC_METHOD, m_strMethod);
    DDX_CBString(pDX, IDC_DEPENDENCIES, m_strDependency);
    if (maxDependency > 0)
        DDV_MaxChars(pDX, m_strDependency, maxDependency);
    // When the controls are being filled there is no time to read, because StartScheduling sets it
    // later. After a failed field the time is left unread.
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    m_time.Read(pDX, m_nTime, maxTime);
}

void CSchedulingDialog::ApplyMethodRule()
{
    if (!m_bStarted)
        return;
    const QString multiple = SuiteString(suitestr::MultipleDependencies);
    const QString text = m_pDependency->currentText();
    // Saves a real event name before the box may be blanked below. With "LOGIN" in the box, a
    // change to a delay stores LOGIN and shows a blank; a change back skips the blank here and
    // shows LOGIN again.
    if (!text.isEmpty() && text != QStringLiteral(" ") && text != multiple) {
        m_strDependency = text;
        m_nDependencies = 1;
    }
    const int method = m_pMethod->currentIndex();
    // Indexes 1 and 3 show the time; 0, 2 and an empty selection (-1) hide it.
    const bool showTime = method == MethodAfterDelay || method == MethodAfterStart;
    const bool byDependencies = method == MethodAfterDependencies;
    if (byDependencies && text != multiple)
        m_nDependencies = 1;

    m_pTimeLabel->setVisible(showTime);
    m_time.Show(showTime);

    if (!byDependencies) {
        ShowDependencyBox(QStringLiteral(" "), false);
        m_pMultiple->setEnabled(false);
    } else if (m_nDependencies > 1) {
        // Several events cannot be edited as one text, so the box is locked on the placeholder and
        // the button is the way to change them.
        ShowDependencyBox(multiple, false);
        m_pMultiple->setEnabled(true);
    } else {
        ShowDependencyBox(m_nDependencies == 0 ? QString() : m_strDependency, true);
        m_pMultiple->setEnabled(true);
    }
}

void CSchedulingDialog::ShowDependencyBox(const QString& text, bool enabled)
{
    const int at = m_pDependency->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Selecting comes before setting the text: with no exact match the index is -1, which clears
    // the edit line, and the next call then writes the text anyway.
    m_pDependency->setCurrentIndex(at);
    m_pDependency->setEditText(text);
    m_pDependency->setEnabled(enabled);
    m_pDependencyLabel->setEnabled(enabled);
}

void CSchedulingDialog::OnMultipleDependencies()
{
    CDlgMultDepend dlg;
    dlg.m_pView = m_pView;
    dlg.m_nDependencies = m_nDependencies;
    dlg.m_strDependencies = m_strDependencies;
    // Takes the text from the box itself, since what the user has just typed reaches
    // m_strDependency only with the next data exchange or method change.
    dlg.m_strDependency = m_pDependency->currentText();
    if (dlg.DoModal() != IDOK)
        return;
    m_strDependencies = dlg.m_strDependencies;
    m_nDependencies = dlg.m_nDependencies;
    if (m_nDependencies > 1) {
        ShowDependencyBox(SuiteString(suitestr::MultipleDependencies), false);
    } else {
        // One event left goes back to the box as ordinary editable text; none leaves the box empty
        // but enabled.
        ShowDependencyBox(m_nDependencies == 1 ? m_strDependencies : QString(), true);
        m_strDependency = m_nDependencies == 1 ? m_strDependencies : QString();
    }
}

void CSchedulingDialog::ReadMethodOnOK()
{
    m_nMethod = m_pMethod->currentIndex();
    // A zero count is enough to drop the dependencies: GetSchedule goes by the count and ignores
    // whatever the strings still hold.
    if (m_nMethod != MethodAfterDependencies)
        m_nDependencies = 0;
}

bool CSchedulingDialog::CheckUniqueEvent(const QString& event, int eventCtrl)
{
    // An item that keeps its old event passes before the suite is searched, so its own entry
    // cannot count against it. Case matters: "Login" and "LOGIN" are different events.
    if (event == m_strOldEvent || !SuiteEventList(m_pView).contains(event, Qt::CaseSensitive))
        return true;
    AfxMessageBox(kEventInUse, MB_OK | MB_ICONEXCLAMATION);
    if (QWidget* w = GetDlgItemWidget(eventCtrl))
        w->setFocus();
    return false;
}

bool CSchedulingDialog::CheckDependenciesGiven()
{
    // Relies on m_nMethod from ReadMethodOnOK and on m_strDependency from the data exchange, so
    // both must have run.
    if (m_nMethod != MethodAfterDependencies || !IsBlankText(m_strDependency))
        return true;
    AfxMessageBox(kNoDependencies, MB_OK | MB_ICONEXCLAMATION);
    m_pDependency->setFocus();
    return false;
}

// Uses four grid rows, one each for iterations, delay, weight and precondition; starting at row 3
// it returns 7. Each edit is created before its label, which needs it as buddy.
int CSchedulingDialog::CreateRunRows(QWidget* parent, QGridLayout* grid, int row, int column, int span)
{
    // Only a label with an id is registered with the dialog. The weight label needs one because
    // StartRunRows hides it by id.
    const auto label = [&](int at, const QString& text, QWidget* buddy, int id = 0) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        grid->addWidget(id ? AddControl(id, l) : l, at, column);
    };
    auto* iterationsRow = new QHBoxLayout;
    m_run.iterations = AddNumberEdit(this, parent, iterationsRow, IDC_ITERATIONS, IDC_ITERATIONS_SPIN,
                                     &m_run.iterationsSpin);
    iterationsRow->addStretch(1);
    label(row, QStringLiteral("&Iterations:"), m_run.iterations);
    grid->addLayout(iterationsRow, row++, column + 1, 1, span);
    auto* delayRow = new QHBoxLayout;
    m_run.delay.Create(this, parent, delayRow, kDelayIds);
    label(row, QStringLiteral("Delay &between iterations:"), m_run.delay.m_pSeconds);
    grid->addLayout(delayRow, row++, column + 1, 1, span);
    auto* weightRow = new QHBoxLayout;
    m_run.weight = AddNumberEdit(this, parent, weightRow, IDC_WEIGHT, IDC_WEIGHT_SPIN, &m_run.weightSpin);
    weightRow->addStretch(1);
    label(row, QStringLiteral("Weight:"), m_run.weight, IDC_WEIGHT_LABEL);
    grid->addLayout(weightRow, row++, column + 1, 1, span);
    grid->addWidget(AddControl(IDC_PRECONDITION, new QCheckBox(QStringLiteral("Precondition"), parent)), row++,
                    column + 1, 1, span);
    return row;
}

// Needs the controls from CreateRunRows, as the pointers in m_run are null until then. The delay
// is set here and not in ExchangeRunRows, which reads it only on save.
void CSchedulingDialog::StartRunRows(int iterations, int delay, int weight, bool showWeight, bool showPrecondition)
{
    m_run.iterationsSpin->SetRange(1, kMaxSpinSeconds);
    m_run.iterationsSpin->SetPos(iterations);
    m_run.delay.SetFormat(CTimeField::ReadDelayFormat());
    m_run.delay.SetSeconds(delay);
    for (int id : {IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_WEIGHT_SPIN})
        GetDlgItemWidget(id)->setVisible(showWeight);
    m_run.weightSpin->SetRange(1, 10000);
    m_run.weightSpin->SetPos(weight);
    GetDlgItemWidget(IDC_PRECONDITION)->setVisible(showPrecondition);
}

bool CSchedulingDialog::ExchangeRunRows(CDataExchange* pDX, int& iterations, int maxIterations, int& delay,
                                        int maxDelay, int& weight)
{
    DDX_Text(pDX, IDC_ITERATIONS, iterations);
    // A maxIterations of 0 skips the range check altogether, including the lower bound of 1.
    if (!pDX->m_bFailed && maxIterations > 0)
        DDV_MinMaxInt(pDX, iterations, 1, maxIterations);
    // A failure is signalled by this flag, so it is tested after each field; going on would read
    // further fields after one was already refused.
    if (pDX->m_bFailed)
        return false;
    DDX_Text(pDX, IDC_WEIGHT, weight);
    if (pDX->m_bFailed)
        return false;
    return !pDX->m_bSaveAndValidate || m_run.delay.Read(pDX, delay, maxDelay);
}

bool CSchedulingDialog::CheckScheduling(const QString& event)
{
    // Comes first because CheckDependenciesGiven looks at m_nMethod. The && below then stops at
    // the first refusal, so the user sees one message at a time.
    ReadMethodOnOK();
    return CheckUniqueEvent(event) && CheckDependenciesGiven();
}
