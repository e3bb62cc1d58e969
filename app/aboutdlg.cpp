/*
 * Fills the dialog with its caption and installed version, and opens the suite's own About on
 * request. The version is looked up while the dialog is set up, and the field stays empty if a
 * step of the lookup fails.
 */
#include "app/aboutdlg.h"

#include "app/pointproduct.h"
#include "platform/suitesvc/installinfo.h"
#include "platform/win/stringtable.h"

namespace {
constexpr UINT IDS_ABOUT_CAPTION = 35510;
constexpr UINT IDS_INSTALLED_OFFERING = 59531;
} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(CAboutDlg::IDC_MORE, OnMore)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(AfxLoadString(IDS_ABOUT_CAPTION));
    QString version;
    if (std::unique_ptr<installinfo::IInstallationInfo> info = installinfo::Create()) {
        if (info->SetOffering(AfxLoadString(IDS_INSTALLED_OFFERING)) == installinfo::S_OK_) {
            QString text;
            // Any result other than E_FAIL_ is accepted here, whereas SetOffering above has to
            // return exactly S_OK_.
            if (info->GetVersion(text) != installinfo::E_FAIL_)
                version = text;
        }
    }
    SetDlgItemText(IDC_VERSION, version);
    if (CWnd* more = GetDlgItem(IDC_MORE))
        more->EnableWindow(TRUE);
    return TRUE;
}

void CAboutDlg::OnMore()
{
    // No exception leaves this handler: a _com_error is shown to the user, others end silently.
    try {
        GetSuiteServices().AboutSuite(GetWidget());
    } catch (const _com_error& e) {
        VeltranSuite::DisplayError(e);
    } catch (...) {
    }
}
