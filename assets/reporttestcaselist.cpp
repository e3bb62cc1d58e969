#include "assets/reporttestcaselist.h"

#include "assets/testcaseslistdlg.h"
#include "tpreports/testplanreportservices.h"

namespace {

// The leaves of one count as the list's members: each a test case.
class CLeavesListResult : public IVexListResult {
public:
    explicit CLeavesListResult(std::vector<VexReportLeaf> leaves) : m_leaves(std::move(leaves)) {}
    long Count() const override { return static_cast<long>(m_leaves.size()); }
    Member Item(long i) const override
    {
        const VexReportLeaf& leaf = m_leaves.at(static_cast<size_t>(i - 1));
        return {leaf.name, leaf.key, QString(), QString()};
    }

private:
    std::vector<VexReportLeaf> m_leaves;
};

} // namespace

void UseTestCaseListForReports()
{
    CTestPlanReportServices::Instance().SetTestCaseList([](const std::vector<VexReportLeaf>& leaves, int limit) {
        CTestCasesListDlg dlg;
        dlg.m_pResult = std::make_shared<CLeavesListResult>(leaves);
        // Kind 6 lists at most the limit; no limit lists them all.
        dlg.m_nMode = CTestCasesListDlg::ModeLimit;
        dlg.m_nLimit = limit < 0 ? static_cast<int>(leaves.size()) : limit;
        dlg.m_strItemType = QStringLiteral("Case");
        dlg.DoModal();
    });
}
