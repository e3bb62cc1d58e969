/*
 * Gives one test script its run dialog on top of the shared run-target steps: opening offers the
 * blanked script name as the log name, and OK collects the computers before PrepareLog, closing
 * with IDOK only once the log is made.
 */
#include "launch/dialogs/executescriptdialog.h"

#include "platform/win/messagebox.h"

BEGIN_MESSAGE_MAP(CExecuteScriptDialog, CRunTargetDialog)
    ON_BN_CLICKED(IDC_COMPUTER_PROPERTIES, OnScriptComputerProperties)
END_MESSAGE_MAP()

CExecuteScriptDialog::CExecuteScriptDialog(CWnd* pParent) : CRunTargetDialog(IDD, pParent) {}

CExecuteScriptDialog::~CExecuteScriptDialog() = default;

// Each character is replaced in place, so the length stays: "a/b.vbs" becomes "a b vbs".
QString CExecuteScriptDialog::BlankedName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (QStringView(u"\\/:*?\"<>|.;").contains(c))
            c = u' ';
    return out;
}

BOOL CExecuteScriptDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The script name is blanked only when the build and log folder are
    // found; the name shown follows.
    const QString blanked = BlankedName(m_strScriptName);
    if (InitRunTarget(blanked))
        m_strScriptName = blanked;
    SetDlgItemText(IDC_SCRIPT_NAME, m_strScriptName);
    UpdateControls();
    return TRUE;
}

void CExecuteScriptDialog::OnScriptComputerProperties()
{
    QString key, type;
    // Other rows go on to the base handler, which does nothing without a single selected row.
    if (SelectedComputer(key, type) && key == QLatin1String(kMasterKey)) {
        AfxMessageBox(IDS_MASTER_PROPERTIES, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnComputerProperties();
}

void CExecuteScriptDialog::OnOK()
{
    CollectComputers();
    if (PrepareLog() != -1)
        EndDialog(IDOK);
}
