/*
 * Translates a selector type number into six radio buttons plus a coverage box, and back again on
 * OK. Types 0 to 5 are radio positions, while 6 and 7 are the parallel button with the box clear
 * or set. DoDataExchange folds and unfolds those two, and ApplyLook swaps the number controls for
 * the coverage box as the choice changes. OnInitDialog depends on the type as it was before the
 * fields were loaded.
 */
#include "suiteedit/dlginsselector.h"

#include "platform/win/dataexchange.h"

#include <array>

namespace
{
// The radio buttons in the order of the types 0 to 5.
constexpr std::array<int, 6> kRadios = {
    CDlgInsSelector::IDC_SEQUENTIAL,   CDlgInsSelector::IDC_PARALLEL,
    CDlgInsSelector::IDC_RANDOM_WITH,  CDlgInsSelector::IDC_RANDOM_WITHOUT,
    CDlgInsSelector::IDC_BALANCE_TIME, CDlgInsSelector::IDC_BALANCE_FREQUENCY};
constexpr int kMaxNumber = 32767;
constexpr int kLabelSelect = 494;
constexpr int kLabelRepeat = 495;
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsSelector, CItemPropertiesDialog)
ON_BN_CLICKED(IDC_SEQUENTIAL, OnSequential)
ON_BN_CLICKED(IDC_PARALLEL, OnParallel)
ON_BN_CLICKED(IDC_RANDOM_WITH, OnRandom)
ON_BN_CLICKED(IDC_RANDOM_WITHOUT, OnRandom)
ON_BN_CLICKED(IDC_BALANCE_TIME, OnRandom)
ON_BN_CLICKED(IDC_BALANCE_FREQUENCY, OnRandom)
ON_BN_CLICKED(IDC_COVERAGE, OnCoverage)
END_MESSAGE_MAP()

CDlgInsSelector::CDlgInsSelector(CWnd* pParent) : CItemPropertiesDialog(IDD, pParent) {}

// The position in kRadios is the type itself, so the order of that table must follow the type
// values; -1 means that no button is checked.
int CDlgInsSelector::CheckedRadio() const
{
    for (size_t i = 0; i < kRadios.size(); ++i)
        if (IsDlgButtonChecked(kRadios[i]))
            return int(i);
    return -1;
}

void CDlgInsSelector::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        // The stored parallel types are one radio button and the box.
        int coverage = IsDlgButtonChecked(IDC_COVERAGE);
        // Type 7, for example, becomes 1 with the box set, so the loop below checks the second
        // button. The member itself is changed, not just the controls.
        if (m_nSelectorType == TypeParallelCoverage) {
            m_nSelectorType = TypeParallel;
            coverage = 1;
        } else if (m_nSelectorType == TypeParallelNoCoverage) {
            m_nSelectorType = TypeParallel;
        }
        CheckDlgButton(IDC_COVERAGE, coverage);
        for (size_t i = 0; i < kRadios.size(); ++i)
            CheckDlgButton(kRadios[i], int(i) == m_nSelectorType);
    } else {
        m_nSelectorType = CheckedRadio();
    }
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, 1, kMaxNumber);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    if (m_bShowWeight) {
        DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
        DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
    }
    // Unfolds the parallel type after the radio buttons are read, so a save gives 6 or 7 and not
    // 1.
    if (pDX->m_bSaveAndValidate && m_nSelectorType == TypeParallel)
        m_nSelectorType = IsDlgButtonChecked(IDC_COVERAGE) ? TypeParallelCoverage : TypeParallelNoCoverage;
}

BOOL CDlgInsSelector::OnInitDialog()
{
    // The base class loads the fields, which turns 6 and 7 into 1, so the given type is kept for
    // the switch.
    const int given = m_nSelectorType;
    CItemPropertiesDialog::OnInitDialog();
    SetUpDownRange(IDC_NUMBER_SPIN, 1, kMaxNumber);
    switch (given) {
    case TypeSequential:
        ApplyLook(LookSequential);
        break;
    case TypeParallel:
        ApplyLook(LookParallel);
        break;
    case TypeParallelNoCoverage:
    case TypeParallelCoverage:
        ApplyLook(LookParallel);
        // Must follow ApplyLook, which sets the box while the user has not touched it; for type 6
        // this line clears it again.
        CheckDlgButton(IDC_COVERAGE, given == TypeParallelCoverage);
        break;
    default:
        ApplyLook(LookRandom);
        break;
    }
    ShowWeight(m_bShowWeight);
    // The parallel restriction also disables the two balance buttons; the sequential button is not
    // restricted by these flags.
    const bool parallelAllowed = !m_bRestrictAll && !m_bRestrictParallel;
    const bool randomAllowed = !m_bRestrictAll && !m_bRestrictRandom;
    for (int id : {IDC_PARALLEL, IDC_BALANCE_TIME, IDC_BALANCE_FREQUENCY})
        EnableControl(id, parallelAllowed);
    for (int id : {IDC_RANDOM_WITH, IDC_RANDOM_WITHOUT})
        EnableControl(id, randomAllowed);
    ApplyReadOnly();
    return TRUE;
}

void CDlgInsSelector::ApplyLook(Look look)
{
    const bool number = look != LookParallel;
    for (int id : {IDC_NUMBER, IDC_NUMBER_SPIN, IDC_NUMBER_LABEL})
        ShowControl(id, number);
    ShowControl(IDC_COVERAGE, !number);
    if (look == LookSequential)
        SetDlgItemText(IDC_NUMBER_LABEL, String(kLabelRepeat));
    else if (look == LookRandom)
        SetDlgItemText(IDC_NUMBER_LABEL, String(kLabelSelect));
    else if (!m_bCoverageTouched)
        CheckDlgButton(IDC_COVERAGE, 1);
}

void CDlgInsSelector::OnCoverage()
{
    // Once the user has clicked the box, ApplyLook no longer sets it when the parallel look
    // returns.
    m_nSelectorType = IsDlgButtonChecked(IDC_COVERAGE) ? TypeParallelCoverage : TypeParallelNoCoverage;
    m_bCoverageTouched = TRUE;
}

void CDlgInsSelector::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckUniqueEvent(m_strEvent, m_strOldEvent))
        return;
    EndDialog(IDOK);
}
