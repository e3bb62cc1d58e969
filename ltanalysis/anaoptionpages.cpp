#include "ltanalysis/anaoptionpages.h"

#include <QListWidget>

CAnaDefPage::CAnaDefPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
void CAnaDefPage::BuildControls(QDialog* pDialog) { CPropertyPage::BuildControls(pDialog); }
BOOL CAnaDefPage::OnCommand(WPARAM wParam, LPARAM lParam) { return CPropertyPage::OnCommand(wParam, lParam); }
void CAnaDefPage::Enable(int nID, bool bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable);
}
void CAnaDefPage::Show(int nID, bool bShow)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setVisible(bShow);
}
QListWidget* CAnaDefPage::List(int nID) const { return qobject_cast<QListWidget*>(GetDlgItemWidget(nID)); }

QString JoinListEntries(const QListWidget*) { return QString(); }
QStringList SplitListEntries(const QString&) { return {}; }

CPageAnaAdvP1Time::CPageAnaAdvP1Time() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvP1Time::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP1Time::OnKillActive() { return TRUE; }
BOOL CPageAnaAdvP1Time::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP1Time::OnClicked(int) {}
void CPageAnaAdvP1Time::UpdateEdits() {}
int CPageAnaAdvP1Time::EditSeconds(int) const { return 0; }

CPageAnaAdvP2Range::CPageAnaAdvP2Range() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvP2Range::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP2Range::OnKillActive() { return TRUE; }
BOOL CPageAnaAdvP2Range::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP2Range::DoDataExchange(CDataExchange*) {}
void CPageAnaAdvP2Range::OnClicked(int) {}
void CPageAnaAdvP2Range::OnEditChange(int) {}
void CPageAnaAdvP2Range::UpdateEdits() {}

CPageAnaAdvP3Stable::CPageAnaAdvP3Stable() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvP3Stable::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP3Stable::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP3Stable::DoDataExchange(CDataExchange*) {}
void CPageAnaAdvP3Stable::OnClicked(int) {}
void CPageAnaAdvP3Stable::UpdateControls() {}
void CPageAnaAdvP3Stable::RereadEdits() {}

CPageAnaAdvP4TypesPerf::CPageAnaAdvP4TypesPerf() : CAnaDefPage(IDD) {}
CPageAnaAdvP4TypesPerf::CPageAnaAdvP4TypesPerf(UINT nIDTemplate) : CAnaDefPage(nIDTemplate) {}
BOOL CPageAnaAdvP4TypesPerf::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP4TypesPerf::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP4TypesPerf::OnClicked(int) {}
QList<CPageAnaAdvP4TypesPerf::TypeCheck> CPageAnaAdvP4TypesPerf::Checks() const { return {}; }
void CPageAnaAdvP4TypesPerf::UpdateChecks() {}
CPageAnaAdvP4TypesStatus::CPageAnaAdvP4TypesStatus() : CPageAnaAdvP4TypesPerf(IDD) {}
QList<CPageAnaAdvP4TypesPerf::TypeCheck> CPageAnaAdvP4TypesStatus::Checks() const { return {}; }

CAnaListPairPage::CAnaListPairPage(UINT nIDTemplate, const LetterName* table, int count,
                                   OptString CLoadTestReportDef::*field)
    : CAnaDefPage(nIDTemplate), m_pTable(table), m_nCount(count), m_pField(field)
{
}
BOOL CAnaListPairPage::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CAnaListPairPage::OnApply() { return CAnaDefPage::OnApply(); }
void CAnaListPairPage::OnClicked(int) {}
void CAnaListPairPage::OnListDblClk(int) {}
void CAnaListPairPage::OnListSelChange(int) {}
void CAnaListPairPage::Move(int, int, bool) {}
void CAnaListPairPage::UpdateButtons() {}
CPageAnaAdvP4Types::CPageAnaAdvP4Types()
    : CAnaListPairPage(IDD, kTraceResponseTypes, 8, &CLoadTestReportDef::szResponseTypes)
{
}
CPageAnaAdvEnv::CPageAnaAdvEnv() : CAnaListPairPage(IDD, kTraceEnvVars, 8, &CLoadTestReportDef::szEnvVars) {}

CPageAnaAdvP5Sorting::CPageAnaAdvP5Sorting() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvP5Sorting::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP5Sorting::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP5Sorting::DoDataExchange(CDataExchange*) {}

CPageAnaAdvSortingResp::CPageAnaAdvSortingResp() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvSortingResp::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvSortingResp::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvSortingResp::DoDataExchange(CDataExchange*) {}

CPageAnaCalculation::CPageAnaCalculation() : CAnaDefPage(IDD) {}
BOOL CPageAnaCalculation::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaCalculation::OnApply() { return CAnaDefPage::OnApply(); }

CPageAnaAdvP6Graph::CPageAnaAdvP6Graph() : CAnaDefPage(IDD) {}
CPageAnaAdvP6Graph::CPageAnaAdvP6Graph(UINT nIDTemplate) : CAnaDefPage(nIDTemplate) {}
BOOL CPageAnaAdvP6Graph::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP6Graph::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP6Graph::DoDataExchange(CDataExchange*) {}
QList<int> CPageAnaAdvP6Graph::TypeRadios() const { return {}; }
CPageAnaAdvGraphResp::CPageAnaAdvGraphResp() : CPageAnaAdvP6Graph(IDD) {}
QList<int> CPageAnaAdvGraphResp::TypeRadios() const { return {}; }

CPageAnaAdvP7Summary::CPageAnaAdvP7Summary() : CAnaDefPage(IDD) {}
CPageAnaAdvP7Summary::CPageAnaAdvP7Summary(UINT nIDTemplate) : CAnaDefPage(nIDTemplate) {}
BOOL CPageAnaAdvP7Summary::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvP7Summary::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvP7Summary::DoDataExchange(CDataExchange*) {}
CPageAnaAdvUsageSummary::CPageAnaAdvUsageSummary() : CPageAnaAdvP7Summary(IDD) {}

CPageAnaAdvRespStatus::CPageAnaAdvRespStatus() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvRespStatus::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvRespStatus::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvRespStatus::DoDataExchange(CDataExchange*) {}

CPageAnaAdvPercentiles::CPageAnaAdvPercentiles() : CAnaDefPage(IDD) {}
int CPageAnaAdvPercentiles::EntryCount(const QString&) { return 1; }
BOOL CPageAnaAdvPercentiles::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvPercentiles::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvPercentiles::OnClicked(int) {}
void CPageAnaAdvPercentiles::OnListSelChange(int) {}
void CPageAnaAdvPercentiles::OnAdd() {}
void CPageAnaAdvPercentiles::OnDelete() {}
void CPageAnaAdvPercentiles::SwitchLayout(bool) {}
void CPageAnaAdvPercentiles::FillList(const QString&) {}
void CPageAnaAdvPercentiles::Recount() {}
void CPageAnaAdvPercentiles::UpdateButtons() {}

const CPageAnaAdvSourceLine::EntryGroup CPageAnaAdvSourceLine::kGroups[2] = {
    {4016, 1061, 103, 1010, 1160, 4028, 4029, 1159, 4018, 725},
    {4017, 102, 101, 1050, 1175, 4030, 4031, 4019, 4020, 691},
};
CPageAnaAdvSourceLine::CPageAnaAdvSourceLine() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvSourceLine::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvSourceLine::OnApply() { return CAnaDefPage::OnApply(); }
void CPageAnaAdvSourceLine::OnClicked(int) {}
void CPageAnaAdvSourceLine::OnListSelChange(int) {}
void CPageAnaAdvSourceLine::OnAdd(const EntryGroup&) {}
void CPageAnaAdvSourceLine::OnDelete(const EntryGroup&) {}
void CPageAnaAdvSourceLine::UpdateGroup(const EntryGroup&) {}

CPageAnaAdvTimestamps::CPageAnaAdvTimestamps() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvTimestamps::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvTimestamps::OnApply() { return CAnaDefPage::OnApply(); }

CPageAnaAdvOptions::CPageAnaAdvOptions() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvOptions::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
BOOL CPageAnaAdvOptions::OnApply() { return CAnaDefPage::OnApply(); }

CPageAnaAdvTypesResp::CPageAnaAdvTypesResp() : CAnaDefPage(IDD) {}
BOOL CPageAnaAdvTypesResp::OnInitDialog() { return CAnaDefPage::OnInitDialog(); }
void CPageAnaAdvTypesResp::DoDataExchange(CDataExchange*) {}
