#include "launch/dialogs/dlgrunsched.h"

#include "app/zandorapp.h"

BEGIN_MESSAGE_MAP(CDlgRunSched, CDialog)
END_MESSAGE_MAP()

CDlgRunSched::CDlgRunSched(CWnd* pParent) : CDialog(0, pParent) {}

CDlgRunSched::~CDlgRunSched() = default;

BOOL CDlgRunSched::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDlgRunSched::DoDataExchange(CDataExchange*) {}
void CDlgRunSched::OnOK() { CDialog::OnOK(); }
void CDlgRunSched::OnCancel() { CDialog::OnCancel(); }

void CDlgRunSched::SetSuite(vex::IVexAssetPtr suite) { m_spSuite = std::move(suite); }
int CDlgRunSched::ValidateSuite() { return 1; }
void CDlgRunSched::ReadSuiteUserCount() {}
void CDlgRunSched::StoreUserCount() {}
void CDlgRunSched::UpdateOkButton() {}
void CDlgRunSched::OnChangeSuite() {}
void CDlgRunSched::OnOptions() {}
void CDlgRunSched::OnHelp() {}
void CDlgRunSched::OnMonitorResources() {}
void CDlgRunSched::OnComputerProperties() {}
void CDlgRunSched::OnComputerSelChange() {}
void CDlgRunSched::OnChangeComputers() {}
bool CDlgRunSched::CanEditSelectedComputer() const { return false; }

vex::IVexServerPtr CDlgRunSched::Server() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

void RunSuiteFromDialog(const QString&) {}
