#include "ltanalysis/anapropertypages.h"

#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"

CAnaFilterPage::CAnaFilterPage(UINT nIDTemplate, CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef,
                               CAnaReportOutput* pOutput, CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CPropertyPage(nIDTemplate), m_pSheet(pSheet), m_nIndex(nIndex), m_pReportDef(pDef), m_pOutput(pOutput),
      m_pServer(pServer), m_pData(pData)
{
}

bool CAnaFilterPage::IsComplete() const { return m_nMode == 0 || HasSelected(false); }
BOOL CAnaFilterPage::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAnaFilterPage::OnSetActive() { return TRUE; }
LRESULT CAnaFilterPage::OnWizardNext() { return 0; }
LRESULT CAnaFilterPage::OnWizardBack() { return 0; }
BOOL CAnaFilterPage::OnWizardFinish() { return TRUE; }
BOOL CAnaFilterPage::OnCommand(WPARAM wParam, LPARAM lParam) { return CPropertyPage::OnCommand(wParam, lParam); }
void CAnaFilterPage::UpdateButtons() {}
void CAnaFilterPage::StoreMode() {}

void CAnaFilterListPage::Move(bool, bool) {}
bool CAnaFilterListPage::HasAvailable(bool) const { return false; }
bool CAnaFilterListPage::HasSelected(bool) const { return false; }
void CAnaFilterListPage::EnableLists(bool) {}
void CAnaFilterListPage::ConnectLists() {}
QListWidget* CAnaFilterListPage::Available() const { return nullptr; }
QListWidget* CAnaFilterListPage::Selected() const { return nullptr; }

CPageAnaUser::CPageAnaUser(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                           CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}
void CPageAnaUser::BuildControls(QDialog* pDialog) { CAnaFilterPage::BuildControls(pDialog); }
int& CPageAnaUser::DefinitionFlag() { return m_pReportDef->bSelectedUsers; }
bool CPageAnaUser::Fill() { return false; }
void CPageAnaUser::StoreChoices() {}
void CPageAnaUser::Move(bool, bool) {}
bool CPageAnaUser::HasAvailable(bool) const { return false; }
bool CPageAnaUser::HasSelected(bool) const { return false; }
void CPageAnaUser::EnableLists(bool) {}
void CPageAnaUser::ConnectLists() {}
QTreeWidget* CPageAnaUser::Tree(int) const { return nullptr; }
void CPageAnaUser::MoveItem(QTreeWidgetItem*, QTreeWidget*) {}

CPageAnaProcedure::CPageAnaProcedure(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef,
                                     CAnaReportOutput* pOutput, CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterListPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}
int& CPageAnaProcedure::DefinitionFlag() { return m_pReportDef->bSelectedScripts; }
bool CPageAnaProcedure::Fill() { return false; }
void CPageAnaProcedure::StoreChoices() {}

CPageAnaCmdID::CPageAnaCmdID(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                             CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterListPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}
int& CPageAnaCmdID::DefinitionFlag() { return m_pReportDef->bSelectedCommands; }
bool CPageAnaCmdID::Fill() { return false; }
void CPageAnaCmdID::StoreChoices() {}

CAnaOutputPage::CAnaOutputPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
BOOL CAnaOutputPage::OnCommand(WPARAM wParam, LPARAM lParam) { return CPropertyPage::OnCommand(wParam, lParam); }

CPageAnaPropertyGeneral::CPageAnaPropertyGeneral() : CAnaOutputPage(IDD) {}
CPageAnaPropertyGeneral::CPageAnaPropertyGeneral(UINT nIDTemplate) : CAnaOutputPage(nIDTemplate) {}
BOOL CPageAnaPropertyGeneral::OnInitDialog() { return CAnaOutputPage::OnInitDialog(); }
BOOL CPageAnaPropertyGeneral::OnApply() { return CAnaOutputPage::OnApply(); }
void CPageAnaPropertyGeneral::DoDataExchange(CDataExchange*) {}
CPageAnaPropertyGeneralResponse::CPageAnaPropertyGeneralResponse() : CPageAnaPropertyGeneral(IDD) {}

CPageAnaPropertyEdit::CPageAnaPropertyEdit() : CAnaOutputPage(IDD) {}
QFont CPageAnaPropertyEdit::ParseFontText(const QString&) { return QFont(); }
QString CPageAnaPropertyEdit::FontText(const QFont&) { return QString(); }
BOOL CPageAnaPropertyEdit::OnInitDialog() { return CAnaOutputPage::OnInitDialog(); }
BOOL CPageAnaPropertyEdit::OnApply() { return CAnaOutputPage::OnApply(); }
void CPageAnaPropertyEdit::DoDataExchange(CDataExchange*) {}
BOOL CPageAnaPropertyEdit::OnCommand(WPARAM wParam, LPARAM lParam) { return CAnaOutputPage::OnCommand(wParam, lParam); }
void CPageAnaPropertyEdit::OnSelectFont(int) {}

CPageAnaPropertySelect::CPageAnaPropertySelect() : CAnaOutputPage(IDD) {}
int CPageAnaPropertySelect::SelectedCount() const { return 0; }
BOOL CPageAnaPropertySelect::OnInitDialog() { return CAnaOutputPage::OnInitDialog(); }
BOOL CPageAnaPropertySelect::OnApply() { return CAnaOutputPage::OnApply(); }
BOOL CPageAnaPropertySelect::OnCommand(WPARAM wParam, LPARAM lParam) { return CAnaOutputPage::OnCommand(wParam, lParam); }
void CPageAnaPropertySelect::Move(int, int, bool) {}
void CPageAnaPropertySelect::UpdateButtons() {}

CPageAnaPropertyRange::CPageAnaPropertyRange() : CAnaOutputPage(IDD) {}
void CPageAnaPropertyRange::BuildControls(QDialog* pDialog) { CAnaOutputPage::BuildControls(pDialog); }
BOOL CPageAnaPropertyRange::OnInitDialog() { return CAnaOutputPage::OnInitDialog(); }
BOOL CPageAnaPropertyRange::OnApply() { return CAnaOutputPage::OnApply(); }
void CPageAnaPropertyRange::DoDataExchange(CDataExchange*) {}
BOOL CPageAnaPropertyRange::OnCommand(WPARAM wParam, LPARAM lParam) { return CAnaOutputPage::OnCommand(wParam, lParam); }
void CPageAnaPropertyRange::UpdateEdits() {}
