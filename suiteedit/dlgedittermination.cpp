#include "suiteedit/dlgedittermination.h"

#include "platform/win/dataexchange.h"
#include "suite/suitefileformat.h"

namespace
{
constexpr int kMaxInt = 2147483647;

struct CountControls {
    int check, edit, label, spin;
};
constexpr CountControls kCounts[] = {
    {CDlgEditTermination::IDC_TOTAL_MAX, CDlgEditTermination::IDC_TOTAL, CDlgEditTermination::IDC_TOTAL_LABEL,
     CDlgEditTermination::IDC_TOTAL_SPIN},
    {CDlgEditTermination::IDC_NORMAL_MAX, CDlgEditTermination::IDC_NORMAL, CDlgEditTermination::IDC_NORMAL_LABEL,
     CDlgEditTermination::IDC_NORMAL_SPIN},
    {CDlgEditTermination::IDC_ABNORMAL_MAX, CDlgEditTermination::IDC_ABNORMAL,
     CDlgEditTermination::IDC_ABNORMAL_LABEL, CDlgEditTermination::IDC_ABNORMAL_SPIN},
};

// A count field: 0 stands for "use maximum" (the count then shows 1).
void ReadCount(int field, int& count, int& useMax)
{
    useMax = field == 0 ? 1 : 0;
    count = field > 0 ? field : 1;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgEditTermination, CRunOptionsDialog)
ON_COMMAND_RANGE(IDC_TOTAL_MAX, IDC_NORMAL_MAX, OnUseMaximum)
END_MESSAGE_MAP()

CDlgEditTermination::CDlgEditTermination(CWnd* pParent) : CRunOptionsDialog(IDD, pParent) {}

void CDlgEditTermination::ReadRunOptions(const SuiteRunOptions& b)
{
    m_nTermination = b.termination;
    m_nScripts = b.scriptsComplete;
    m_nCleanup = b.cleanupTime;
    ReadCount(b.totalComplete, m_nTotal, m_bTotalMax);
    ReadCount(b.normalComplete, m_nNormal, m_bNormalMax);
    ReadCount(b.abnormalComplete, m_nAbnormal, m_bAbnormalMax);
}

void CDlgEditTermination::WriteRunOptions(SuiteRunOptions& b) const
{
    b.termination = m_nTermination;
    b.scriptsComplete = m_nScripts;
    b.cleanupTime = m_nCleanup;
    b.totalComplete = m_bTotalMax ? 0 : m_nTotal;
    b.normalComplete = m_bNormalMax ? 0 : m_nNormal;
    b.abnormalComplete = m_bAbnormalMax ? 0 : m_nAbnormal;
}

void CDlgEditTermination::DoDataExchange(CDataExchange* pDX)
{
    const auto number = [pDX](int id, int& value, int minVal, int maxVal) {
        return ExchangeNumber(pDX, id, value, minVal, maxVal);
    };
    if (!number(IDC_ABNORMAL, m_nAbnormal, 1, kMaxInt) || !number(IDC_NORMAL, m_nNormal, 1, kMaxInt) ||
        !number(IDC_CLEANUP, m_nCleanup, 30, 65535))
        return;
    DDX_Check(pDX, IDC_ABNORMAL_MAX, m_bAbnormalMax);
    DDX_Check(pDX, IDC_NORMAL_MAX, m_bNormalMax);
    DDX_Check(pDX, IDC_TOTAL_MAX, m_bTotalMax);
    if (!number(IDC_SCRIPTS, m_nScripts, 0, 1000000))
        return;
    DDX_RadioGroup(pDX, {IDC_NEXT_COMMAND, IDC_TEST_SCRIPT}, m_nTermination);
    number(IDC_TOTAL, m_nTotal, 1, kMaxInt);
}

BOOL CDlgEditTermination::OnInitDialog()
{
    CRunOptionsDialog::OnInitDialog();
    for (const CountControls& c : kCounts)
        EnableCount(c.check);
    AttachSpin(IDC_CLEANUP_SPIN, 30, 65535, m_nCleanup);
    AttachSpin(IDC_TOTAL_SPIN, 1, kMaxInt, m_nTotal);
    AttachSpin(IDC_NORMAL_SPIN, 1, kMaxInt, m_nNormal);
    AttachSpin(IDC_ABNORMAL_SPIN, 1, kMaxInt, m_nAbnormal);
    AttachSpin(IDC_SCRIPTS_SPIN, 0, 65535, m_nScripts);
    ApplyReadOnly();
    return TRUE;
}

void CDlgEditTermination::EnableCount(int checkId)
{
    for (const CountControls& c : kCounts)
        if (c.check == checkId) {
            const bool enable = !IsDlgButtonChecked(c.check);
            for (int id : {c.edit, c.label, c.spin})
                EnableControl(id, enable);
        }
}

void CDlgEditTermination::OnUseMaximum(UINT id) { EnableCount(int(id)); }

