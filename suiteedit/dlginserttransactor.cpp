/*
 * Edits one transactor's settings: it offers the suite's transactor and scenario names, moves
 * values between the controls and the public members, and keeps dependent controls in step with
 * each other. The caller fills the members and switches such as m_bShowWeight before the dialog
 * runs and reads the members after OK. OnInitDialog applies the same two rules that later run on
 * clicks and selection changes. OnOK goes through DoDataExchange first, so the event and scenario
 * checks work on values read from the controls.
 */
#include "suiteedit/dlginserttransactor.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitetree.h"
#include "suiteedit/dlginsscenario.h"
#include "suiteedit/scheduleview.h"

#include <QComboBox>

namespace
{
constexpr int kMax16 = 65535;
constexpr int kCreateScenario = 5013;
const char* const kUnits[] = {"second", "minute", "hour", "day"};
// The position in this list is what m_nDistribution holds, so Uniform must stay at index 2, the
// value of kDistributionUniform.
const char* const kDistributions[] = {"Constant", "Negative Exponential", "Uniform"};
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsertTransactor, CItemPropertiesDialog)
ON_BN_CLICKED(IDC_COORDINATED, ApplyTypeRule)
ON_BN_CLICKED(IDC_INDEPENDENT, ApplyTypeRule)
ON_CBN_SELCHANGE(IDC_DISTRIBUTION, ApplyDistributionRule)
END_MESSAGE_MAP()

CDlgInsertTransactor::CDlgInsertTransactor(CWnd* pParent) : CItemPropertiesDialog(IDD, pParent) {}

// Maps two radio buttons to one number: 0 for the first, 1 for the second, -1 for neither. In the
// other direction -1 leaves both unchecked, which is the state that the defaults of m_nType and
// m_nRateType give.
void CDlgInsertTransactor::ExchangeRadio(CDataExchange* pDX, int first, int second, int& value)
{
    CWnd* dlg = pDX->m_pDlgWnd;
    pDX->PrepareCtrl(first);
    if (pDX->m_bSaveAndValidate) {
        value = dlg->IsDlgButtonChecked(first) ? 0 : dlg->IsDlgButtonChecked(second) ? 1 : -1;
    } else {
        dlg->CheckDlgButton(first, value == 0);
        dlg->CheckDlgButton(second, value == 1);
    }
}

void CDlgInsertTransactor::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_NAME, m_strName);
    DDX_CBString(pDX, IDC_SCENARIO, m_strScenario);
    DDX_CBIndex(pDX, IDC_RATE_UNIT, m_nRateUnit);
    DDX_CBIndex(pDX, IDC_DISTRIBUTION, m_nDistribution);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    ExchangeRadio(pDX, IDC_COORDINATED, IDC_INDEPENDENT, m_nType);
    ExchangeRadio(pDX, IDC_TOTAL_RATE, IDC_USER_RATE, m_nRateType);
    DDX_Text(pDX, IDC_RATE, m_nRate);
    DDV_MinMaxInt(pDX, m_nRate, 1, kMax16);
    DDX_Text(pDX, IDC_RANGE, m_nRange);
    DDV_MinMaxInt(pDX, m_nRange, 0, 100);
    // A hidden weight is neither read nor checked, so m_nWeight keeps the caller's value; its
    // default of 0 would fail the minimum of 1.
    if (m_bShowWeight) {
        DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
        DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
    }
    if (m_bIterationsElsewhere == 0) {
        DDX_Text(pDX, IDC_ITERATIONS, m_nIterations);
        DDV_MinMaxInt(pDX, m_nIterations, 1, kMax16);
    }
}

BOOL CDlgInsertTransactor::OnInitDialog()
{
    // The lists first, so that the exchange finds their entries.
    if (auto* unit = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_RATE_UNIT)))
        for (const char* u : kUnits)
            unit->addItem(QString::fromLatin1(u));
    if (auto* dist = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DISTRIBUTION)))
        for (const char* d : kDistributions)
            dist->addItem(QString::fromLatin1(d));
    CSuite* suite = Suite();
    if (auto* names = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_NAME)); names && suite) {
        QStringList list;
        for (const auto& t : suite->transactors)
            list << t->name;
        list.sort(Qt::CaseInsensitive);
        names->addItems(list);
    }
    if (auto* scenarios = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SCENARIO)); scenarios && suite) {
        QStringList list = CDlgInsScenario::DefinitionNames(suite->Tree());
        list.sort(Qt::CaseInsensitive);
        scenarios->addItems(list);
    }
    CItemPropertiesDialog::OnInitDialog();
    EnableControl(IDOK, HasSuiteRight());
    SetUpDownRange(IDC_ITERATIONS_SPIN, 1, kMax16);
    SetUpDownRange(IDC_WEIGHT_SPIN, 1, kMaxWeight);
    SetUpDownRange(IDC_RATE_SPIN, 1, kMax16);
    SetUpDownRange(IDC_RANGE_SPIN, 0, 100);
    ApplyTypeRule();
    ApplyDistributionRule();
    ShowWeight(m_bShowWeight);
    // Any value but 0 counts, the default of -1 included. DoDataExchange skips the iterations
    // under the same condition, so the disabled field can't block OK.
    if (m_bIterationsElsewhere != 0)
        for (int id : {IDC_ITERATIONS, IDC_ITERATIONS_SPIN})
            EnableControl(id, false);
    if (m_nSelectorKind != -1 && m_nSelectorKind != 5) {
        // Inside a parallel, random or balancing selector a transactor can
        // only run independently.
        CheckDlgButton(IDC_COORDINATED, 0);
        EnableControl(IDC_COORDINATED, false);
        CheckDlgButton(IDC_INDEPENDENT, 1);
        ApplyTypeRule();
    }
    return TRUE;
}

// Total rate exists only for a coordinated transactor. Leaving coordinated therefore moves the
// choice to user rate as well as disabling the button, or a disabled total rate could stay checked
// and be stored as 0 in m_nRateType. Going back to coordinated enables the button but keeps user
// rate.
void CDlgInsertTransactor::ApplyTypeRule()
{
    const bool coordinated = IsDlgButtonChecked(IDC_COORDINATED);
    EnableControl(IDC_TOTAL_RATE, coordinated);
    if (!coordinated) {
        CheckDlgButton(IDC_USER_RATE, 1);
        CheckDlgButton(IDC_TOTAL_RATE, 0);
    }
}

void CDlgInsertTransactor::ApplyDistributionRule()
{
    auto* dist = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DISTRIBUTION));
    // Without a selection the index is -1, so the range controls stay disabled until Uniform is
    // picked.
    const bool uniform = dist && dist->currentIndex() == kDistributionUniform;
    for (int id : {IDC_RANGE, IDC_RANGE_SPIN, IDC_RANGE_LABEL, IDC_RANGE_UNIT})
        EnableControl(id, uniform);
}

// Each failed check returns without EndDialog, so the dialog stays open with the user's input.
// Answering no to creating an unknown scenario does the same; after yes, m_strScenario keeps the
// name as typed.
void CDlgInsertTransactor::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckUniqueEvent(m_strEvent, m_strOldEvent))
        return;
    CSuite* suite = Suite();
    if (suite) {
        // A definition is found in any letter case; the item names it as
        // the definition is spelt, so that the file reads back the same.
        if (TreeItem def = FindScenarioByName(suite->Tree(), m_strScenario)) {
            if (auto* r = dynamic_cast<ScenarioItemData*>(suite->Tree().GetItemData(def)))
                m_strScenario = r->name;
        } else if (AfxMessageBox(String(kCreateScenario), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return;
        }
    }
    EndDialog(IDOK);
}
