/*
 * Runs the dialog for the suite's run options: ReadRunOptions copies a block into the members,
 * data exchange moves them to and from the controls, and WriteRunOptions copies them back. The
 * radio buttons decide which dependent fields are enabled, once at the start and again on clicks.
 * The custom order is kept apart from the block, in m_customList, and is edited through Define. OK
 * closes the dialog only after the exchange has succeeded and a custom order has a list.
 */
#include "suiteedit/dlgeditruntime.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefileformat.h"
#include "suite/suitetree.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/settingslinks.h"

#include <QWidget>

namespace
{
constexpr int kMaxInt = 2147483647;
} // namespace

BEGIN_MESSAGE_MAP(CDlgEditRunTime, CRunOptionsDialog)
ON_BN_CLICKED(IDC_ALL_AT_ONCE, OnAllAtOnce)
ON_BN_CLICKED(IDC_IN_GROUPS, OnInGroups)
ON_BN_CLICKED(IDC_SEQUENTIAL, OnOrderFixed)
ON_BN_CLICKED(IDC_BALANCED, OnOrderFixed)
ON_BN_CLICKED(IDC_CUSTOM, OnCustom)
ON_BN_CLICKED(IDC_DEFINE, OnDefine)
END_MESSAGE_MAP()

CDlgEditRunTime::CDlgEditRunTime(CWnd* pParent) : CRunOptionsDialog(IDD, pParent) {}

void CDlgEditRunTime::ReadRunOptions(const SuiteRunOptions& b)
{
    m_nPassCompletion = b.passRanToCompletion;
    m_nDuration = b.duration;
    m_nInitTime = b.initTime;
    m_bSuppressDelays = b.suppressDelays;
    m_bFixedFirst = b.fixedUsersFirst;
    m_nPassItems = b.passAllItems;
    // One block field holds both the mode and the size. A size of 25 gives mode 1 and 25; 0 gives
    // mode 0, with 1 shown because the field's range starts at 1.
    m_nStartMode = b.startGroupSize > 0 ? 1 : 0;
    m_nStartGroupSize = b.startGroupSize > 0 ? b.startGroupSize : 1;
    m_nPassScripts = b.passAllScripts;
    m_nSeed = b.seed;
    m_nExecutionOrder = b.executionOrder;
    m_bInitTimestamps = b.initTimestamps;
    m_bIpAliasing = b.ipAliasing;
    m_nTcExecuted = b.passTestCasesExecuted;
    m_nTcPassed = b.passTestCasesPassed;
}

void CDlgEditRunTime::WriteRunOptions(SuiteRunOptions& b) const
{
    b.passRanToCompletion = m_nPassCompletion;
    b.duration = m_nDuration;
    b.initTime = m_nInitTime;
    b.suppressDelays = m_bSuppressDelays;
    b.fixedUsersFirst = m_bFixedFirst;
    b.passAllItems = m_nPassItems;
    // The size typed for groups is dropped when all start at once, since 0 is what ReadRunOptions
    // takes for that mode.
    b.startGroupSize = m_nStartMode == 1 ? m_nStartGroupSize : 0;
    b.passAllScripts = m_nPassScripts;
    b.seed = m_nSeed;
    b.executionOrder = m_nExecutionOrder;
    b.initTimestamps = m_bInitTimestamps;
    b.ipAliasing = m_bIpAliasing;
    b.passTestCasesExecuted = int16_t(m_nTcExecuted);
    b.passTestCasesPassed = int16_t(m_nTcPassed);
    b.always15 = 15;
}

void CDlgEditRunTime::DoDataExchange(CDataExchange* pDX)
{
    // The exchange stops at the first field that fails, which keeps the focus.
    const auto number = [pDX](int id, int& value, int minVal, int maxVal) {
        return ExchangeNumber(pDX, id, value, minVal, maxVal);
    };
    DDX_Check(pDX, IDC_PASS_COMPLETION, m_nPassCompletion);
    // On saving, a failure leaves the members exchanged so far with their new values and the later
    // ones with their old values.
    if (!number(IDC_DURATION, m_nDuration, 0, kMaxInt) || !number(IDC_INIT_TIME, m_nInitTime, 3, 65535))
        return;
    DDX_Check(pDX, IDC_SUPPRESS_DELAYS, m_bSuppressDelays);
    DDX_Check(pDX, IDC_FIXED_FIRST, m_bFixedFirst);
    DDX_Check(pDX, IDC_PASS_ITEMS, m_nPassItems);
    if (!number(IDC_START_SIZE, m_nStartGroupSize, 1, 65535))
        return;
    DDX_Check(pDX, IDC_PASS_SCRIPTS, m_nPassScripts);
    if (!number(IDC_SEED, m_nSeed, 1, 65535))
        return;
    // The position in the list is the stored number, so reordering the ids would change the
    // meaning of executionOrder.
    DDX_RadioGroup(pDX, {IDC_SEQUENTIAL, IDC_BALANCED, IDC_CUSTOM}, m_nExecutionOrder);
    DDX_RadioGroup(pDX, {IDC_ALL_AT_ONCE, IDC_IN_GROUPS}, m_nStartMode);
    DDX_Check(pDX, IDC_INIT_TIMESTAMPS, m_bInitTimestamps);
    DDX_Check(pDX, IDC_IP_ALIASING, m_bIpAliasing);
    DDX_Check(pDX, IDC_TC_EXECUTED, m_nTcExecuted);
    DDX_Check(pDX, IDC_TC_PASSED, m_nTcPassed);
}

BOOL CDlgEditRunTime::OnInitDialog()
{
    CRunOptionsDialog::OnInitDialog();
    AttachSpin(IDC_START_SIZE_SPIN, 1, 65535, m_nStartGroupSize);
    AttachSpin(IDC_INIT_TIME_SPIN, 3, 65535, m_nInitTime);
    AttachSpin(IDC_SEED_SPIN, 1, 65535, m_nSeed);
    AttachSpin(IDC_DURATION_SPIN, 0, kMaxInt, m_nDuration);
    const bool custom = m_nExecutionOrder == 2;
    EnableControl(IDC_FIXED_FIRST, !custom);
    EnableControl(IDC_DEFINE, custom);
    EnableStartSize(m_nStartMode != 0);
    // Last, so that the enabling above cannot undo it.
    ApplyReadOnly();
    return TRUE;
}

void CDlgEditRunTime::EnableStartSize(bool enable)
{
    for (int id : {IDC_START_SIZE_LABEL, IDC_START_SIZE, IDC_START_SIZE_SPIN})
        EnableControl(id, enable);
}

void CDlgEditRunTime::OnAllAtOnce() { EnableStartSize(false); }
void CDlgEditRunTime::OnInGroups() { EnableStartSize(true); }

// Serves both the sequential and the balanced button; OnCustom is its mirror image.
void CDlgEditRunTime::OnOrderFixed()
{
    EnableControl(IDC_FIXED_FIRST, true);
    EnableControl(IDC_DEFINE, false);
}

void CDlgEditRunTime::OnCustom()
{
    EnableControl(IDC_FIXED_FIRST, false);
    EnableControl(IDC_DEFINE, true);
}

// A percentage of -1 marks a fixed group. Without a view the count is 0, so OnDefine then shows
// its message and stops.
int CDlgEditRunTime::CountFixedGroups() const
{
    if (!m_pView)
        return 0;
    const CItemTree& tree = m_pView->Tree();
    const TreeItem root = FirstRoot(tree);
    int fixed = 0;
    for (TreeItem g = root ? tree.GetChild(root) : nullptr; g; g = tree.GetNextSibling(g))
        if (const auto* group = dynamic_cast<const GroupItemData*>(tree.GetItemData(g)); group && group->percentage == -1)
            ++fixed;
    return fixed;
}

void CDlgEditRunTime::OnDefine()
{
    if (CountFixedGroups() == 0) {
        AfxMessageBox(IDS_ALL_SCALABLE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Works on a copy: after a cancelled edit m_customList is unchanged, and stays without a value
    // if it had none.
    QStringList list = m_customList.value_or(QStringList());
    if (EditCustomExecutionOrder(this, m_pView, list))
        m_customList = list;
}

void CDlgEditRunTime::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The members already hold the entered values here, but the dialog stays open: a custom order
    // with no list, or with an empty one, is refused and the focus goes to Define.
    if (m_nExecutionOrder == 2 && (!m_customList || m_customList->isEmpty())) {
        AfxMessageBox(IDS_CUSTOM_UNDEFINED, MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* define = GetDlgItemWidget(IDC_DEFINE))
            define->setFocus();
        return;
    }
    EndDialog(IDOK);
}

