/*
 * Collects a name, description and notes for saving a suite and lets OK through only when the name
 * can be used. The values travel through DoDataExchange between the controls and the public
 * members, which the caller reads after the dialog closes. OnOK sorts the name by three questions:
 * whether it is the one the dialog started with, whether a suite of that name is open, and whether
 * an asset of that name exists. Saving itself is left to the caller; the only change made here is
 * deleting an asset the user agreed to overwrite.
 */
#include "suiteedit/dlgsavesched.h"

#include "app/controls/vexassetnameeditctrl.h"
#include "app/zandorapp.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/suitelookups.h"
#include "suiteedit/scheddoc.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
constexpr int kBlank = 466;
constexpr int kSameAsOpen = 5024;
constexpr int kUseSave = 682;
constexpr int kReadOnlyDoc = 683;
constexpr int kReadOnlyExisting = 684;
constexpr int kOverwrite = 5003;
} // namespace

BEGIN_MESSAGE_MAP(CDlgSaveSched, CDialog)
ON_COMMAND(9, OnHelp)
END_MESSAGE_MAP()

CDlgSaveSched::CDlgSaveSched(CWnd* pParent) : CDialog(0, pParent) {}

// Builds the form, then lets the base class initialize once the controls are registered.
BOOL CDlgSaveSched::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Save As"));
    auto* form = new QFormLayout(dlg);
    m_pName = new CVexAssetNameEditCtrl(dlg);
    m_pName->setMaxLength(kMaxName);
    form->addRow(QStringLiteral("&Name: "), AddControl(IDC_NAME, m_pName));
    auto* description = new QLineEdit(dlg);
    description->setMaxLength(kMaxDescription);
    form->addRow(QStringLiteral("&Description:"), AddControl(IDC_DESCRIPTION, description));
    form->addRow(QStringLiteral("N&otes:"), AddControl(IDC_NOTES, new QPlainTextEdit(dlg)));
    auto* buttons = new QDialogButtonBox(dlg);
    auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
    auto* help = new QPushButton(QStringLiteral("Help"), dlg);
    AddControl(IDOK, ok);
    AddControl(IDCANCEL, cancel);
    AddControl(9, help);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    form->addRow(buttons);
    // Kept apart from m_strName, which OnOK overwrites with the typed text; the comparison there
    // needs the name as it was on opening.
    m_strStartName = m_strName;
    CDialog::OnInitDialog();
    // With a fixed name the field is shown but cannot be edited, and the Cancel button is disabled
    // as well.
    if (m_bFixedName) {
        m_pName->setEnabled(false);
        cancel->setEnabled(false);
    }
    m_pName->setFocus();
    return FALSE;
}

void CDlgSaveSched::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

// Selects the whole text too, so that after a refusal the next keystroke replaces the rejected
// name.
void CDlgSaveSched::FocusName()
{
    if (m_pName) {
        m_pName->setFocus();
        m_pName->selectAll();
    }
}

void CDlgSaveSched::OnHelp()
{
    AfxGetApp()->WinHelp(IDD);
}

void CDlgSaveSched::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strName = m_strName.trimmed();
    // Writes the trimmed name back, so the field shows exactly the text that is checked and
    // returned.
    SetDlgItemText(IDC_NAME, m_strName);
    if (m_strName.isEmpty()) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        FocusName();
        return;
    }
    // Case is ignored, so "Demo" and "demo" count as the same suite. A dialog opened with an empty
    // name never matches, because blank input was refused above.
    const bool isStart = m_strName.compare(m_strStartName, Qt::CaseInsensitive) == 0;
    const std::optional<DsSuiteAsset> existing = FindSuiteAssetByName(m_strName);
    // An open suite under another name blocks the save. If the name is the starting one, it is
    // refused only when an asset exists already; a suite that is open but has no asset yet goes
    // on.
    if (IsSuiteOpenInEditor(m_strName)) {
        if (!isStart) {
            AfxMessageBox(kSameAsOpen, MB_OK | MB_ICONEXCLAMATION);
            FocusName();
            return;
        }
        if (existing) {
            AfxMessageBox(kUseSave, MB_OK | MB_ICONEXCLAMATION);
            FocusName();
            return;
        }
    }
    // A read-only document may still be saved under a different name; only its starting name is
    // refused.
    if (m_pDoc && m_pDoc->IsReadOnly() && isStart) {
        AfxMessageBox(kReadOnlyDoc, MB_OK | MB_ICONEXCLAMATION);
        FocusName();
        return;
    }
    if (!existing) {
        CDialog::OnOK();
        return;
    }
    // The existing suite's file must be there, and one the suite writer can
    // replace, to be overwritten.
    if (existing->filePath.isEmpty() || !QFileInfo::exists(existing->filePath) ||
        !durable::CanReplace(existing->filePath)) {
        AfxMessageBox(kReadOnlyExisting, MB_OK | MB_ICONEXCLAMATION);
        FocusName();
        return;
    }
    // Asked last, after the checks that could refuse the name, so a Yes is followed directly by
    // the deletion and the close.
    if (AfxMessageBox(kOverwrite, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        FocusName();
        return;
    }
    DeleteSuiteAssetByName(*existing);
    CDialog::OnOK();
}
