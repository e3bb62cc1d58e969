/*
 * Lets the user choose a stored report output in an asset browser and opens it. BuildControls puts
 * the browser in place and connects its signals, then OnInitDialog gives it the project and fills
 * it. A selection change is kept in m_nSelType, which decides both whether OK is enabled and
 * whether OnOK goes on. OnOK passes the chosen asset to the output store, with the report kind
 * derived from its type.
 */
#include "ltanalysis/dlgopenreportoutput.h"

#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportoutputstore.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/controls/assetbrowser.h"
#include "platform/vex/comerror.h"
#include "platform/win/messagebox.h"

#include <QDialog>

BEGIN_MESSAGE_MAP(CDlgOpenReportOutput, CDialog)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgOpenReportOutput::CDlgOpenReportOutput(CWnd* pParent, vex::IVexServerPtr project)
    : CDialog(IDD, pParent), m_project(std::move(project))
{
}

// The 0 that m_nSelType starts with is not in the list, so confirming before anything was selected
// ends in the message of OnOK.
bool CDlgOpenReportOutput::IsOutputType(short type)
{
    switch (type) {
    case 45: case 46: case 48: case 49: case 51: case 70: case 71: return true;
    default: return false;
    }
}

// Null when the control is absent or is not a CAssetBrowser, which is why the callers test the
// result.
CAssetBrowser* CDlgOpenReportOutput::Browser() const
{
    return qobject_cast<CAssetBrowser*>(GetDlgItemWidget(IDC_BROWSER));
}

void CDlgOpenReportOutput::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    // The resource holds a placeholder where the browser goes.
    if (CAssetBrowser* browser = CAssetBrowser::ReplacePlaceholder(*this, IDC_BROWSER)) {
        // pDialog is the context object, so Qt drops the connection when that dialog is destroyed.
        QObject::connect(browser, &CAssetBrowser::selectionChanged, pDialog,
                         [this](short type, const QString& name, const QString&) { OnBrowserSelection(type, name); });
        // Activation calls OnOK directly, whatever the state of the OK button, so OnOK has to
        // check the type itself.
        QObject::connect(browser, &CAssetBrowser::activated, pDialog,
                         [this](short, const QString&, const QString&) { OnOK(); });
    }
}

BOOL CDlgOpenReportOutput::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must precede SetProject; OnOK later builds its repository on the same project.
    m_project = ReportDialogProject(m_project);
    if (CAssetBrowser* browser = Browser()) {
        try {
            browser->SetProject(m_project);
            browser->ShowAssetTypes(kShowMask, true);
            browser->SetSecondTypeMask(kSecondMask, true);
            browser->SetBuildListMode(0);
            browser->Fill();
        } catch (const vex::_com_error& e) {
            ShowReportComError(e);
        }
        browser->update();
    }
    // Comes after Fill, so OK starts disabled even if filling raised a selection change.
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(false);
    return TRUE;
}

void CDlgOpenReportOutput::OnBrowserSelection(short type, const QString& name)
{
    m_nSelType = type;
    m_strSelName = name;
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(IsOutputType(type));
}

void CDlgOpenReportOutput::OnOK()
{
    if (!IsOutputType(m_nSelType)) {
        AfxMessageBox(IDS_NOT_AN_OUTPUT, MB_OK);
        return;
    }
    CAssetBrowser* browser = Browser();
    vex::IVexAssetPtr output;
    try {
        output = browser ? browser->GetSelectedAsset() : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
        // Leaves the dialog open, so that another output can be chosen.
        return;
    }
    if (output)
        CReportOutputStore(std::make_shared<CLoadTestRepository>(m_project))
            .OpenReportOutputAsset(ReportKindFromOutputAssetType(m_nSelType), output);
    CDialog::OnOK();
}

void CDlgOpenReportOutput::OnHelp() { ShowReportDialogHelp(IDD); }
