/*
 * Fills the page from the profile when the dialog opens, moves values between members and
 * controls, and stores them on apply. The log-opening state takes its own way: the constructor
 * reads it from the report options, or from the profile if there are none, and OnApply writes it
 * to both. The click handlers keep the edit fields enabled in step with the choices. Nothing
 * reaches the profile before OnApply, which writes the members as the last transfer left them.
 */
#include "launch/launchoptions.h"

#include "ltanalysis/anapagecontrols.h"
#include "ltanalysis/anareportoptions.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

#include <QLineEdit>

#include <algorithm>

namespace {

const QString kRunSection = QStringLiteral("RunSchedOpts");
const QString kZeroClick = QStringLiteral("ZeroClickReports");
const QString kPerusaState = QStringLiteral("PerusaState");
constexpr DWORD kHelpBase = 0x20000; // help topics of dialog resources

int ProfileInt(const QString& key, int nDefault)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kRunSection, key, nDefault) : nDefault;
}

QString ProfileString(const QString& key)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kRunSection, key, QString()) : QString();
}

} // namespace

BEGIN_MESSAGE_MAP(CLaunchOptions, CPropertyPage)
ON_BN_CLICKED(IDC_INCLUDE_PREFIX, OnIncludePrefix)
ON_BN_CLICKED(IDC_USER_FOLDER, OnUserFolder)
ON_BN_CLICKED(IDC_LAST_FOLDER, OnOtherFolder)
ON_BN_CLICKED(IDC_SUITE_FOLDER, OnOtherFolder)
ON_BN_CLICKED(IDC_OPEN_ALWAYS, OnOpenAlways)
END_MESSAGE_MAP()

CLaunchOptions::CLaunchOptions(CAnaReportOptions* pReportOptions)
    : CPropertyPage(IDD), m_pReportOptions(pReportOptions)
{
    // The stored state counts from 1, the radio group from 0: a stored 3 gives index 2. Values out
    // of range are pulled in first, so 0 gives index 0 and 9 gives index 2.
    int state = 1;
    if (m_pReportOptions)
        state = m_pReportOptions->m_nPerusaState;
    else if (CWinApp* app = AfxGetApp())
        state = app->GetProfileInt(kZeroClick, kPerusaState, 1);
    m_nOpenLog = std::clamp(state, 1, 3) - 1;
}

bool CLaunchOptions::IsBlank(const QString& text)
{
    // An empty text has no character to fail the test, so it counts as blank. A carriage return is
    // not in the set and counts as content.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; });
}

void CLaunchOptions::BuildControls(QDialog* pDialog)
{
    CPropertyPage::BuildControls(pDialog);
    MakeMarkedControls(this, m_nIDTemplate, pDialog);
}

BOOL CLaunchOptions::OnInitDialog()
{
    // The members are loaded before the base call so that a transfer made there shows the
    // profile's values, not the constructor's defaults.
    m_nFolderNameMethod = ProfileInt(QStringLiteral("FolderNameMethod"), 0);
    m_strUserFolderName = ProfileString(QStringLiteral("UserFolderName"));
    m_bIncludeNumUsers = ProfileInt(QStringLiteral("IncludeNumUsers"), 1);
    m_bAutoName = ProfileInt(QStringLiteral("AutoName"), 1);
    m_bIncludePrefix = ProfileInt(QStringLiteral("IncludePrefix"), 0);
    m_strPrefixName = ProfileString(QStringLiteral("PrefixName"));
    m_bAddSuiteName = ProfileInt(QStringLiteral("AddSuiteName"), 1);
    m_nExecutionPrecedence = ProfileInt(QStringLiteral("ExecuteAutoImplementation"), 1);
    CPropertyPage::OnInitDialog();

    EnableDlgItem(IDC_FOLDER_NAME, m_nFolderNameMethod == 2);
    EnableDlgItem(IDC_PREFIX, m_bIncludePrefix != 0);
    // Besides limiting typing, Qt cuts a longer text already in the field to 40 characters.
    if (auto* folder = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_FOLDER_NAME)))
        folder->setMaxLength(kMaxFolderName);
    return TRUE;
}

void CLaunchOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_INCLUDE_PREFIX, m_bIncludePrefix);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefixName);
    DDX_Text(pDX, IDC_FOLDER_NAME, m_strUserFolderName);
    // The position in the list is the stored number, so reordering the buttons would change the
    // meaning of saved profiles.
    DDX_RadioGroup(pDX, {IDC_LAST_FOLDER, IDC_SUITE_FOLDER, IDC_USER_FOLDER}, m_nFolderNameMethod);
    DDX_Check(pDX, IDC_NUM_USERS, m_bIncludeNumUsers);
    DDX_Check(pDX, IDC_AUTO_NAME, m_bAutoName);
    DDX_Check(pDX, IDC_ADD_SUITE_NAME, m_bAddSuiteName);
    DDX_RadioGroup(pDX, {IDC_OPEN_ALWAYS, IDC_OPEN_ON_ERROR, IDC_OPEN_NEVER}, m_nOpenLog);
    // Manual comes first although its id is the higher one: index 0 has to mean manual.
    DDX_RadioGroup(pDX, {IDC_MANUAL_IMPLEMENTATION, IDC_AUTO_IMPLEMENTATION}, m_nExecutionPrecedence);
    // The checks below apply to input only; while the page is being filled, blank names are
    // acceptable.
    if (!pDX->m_bSaveAndValidate)
        return;
    auto refuse = [pDX](int nIDC) {
        AfxMessageBox(IDS_ENTER_DATA, MB_OK | MB_ICONEXCLAMATION);
        pDX->PrepareCtrl(nIDC);
        pDX->Fail();
    };
    if (m_nFolderNameMethod == 2 && IsBlank(m_strUserFolderName)) {
        refuse(IDC_FOLDER_NAME);
        // Leaving here keeps the prefix check from showing a second message in the same attempt.
        return;
    }
    if (m_bIncludePrefix && IsBlank(m_strPrefixName))
        refuse(IDC_PREFIX);
}

BOOL CLaunchOptions::OnApply()
{
    // With no button chosen the index could be -1; it becomes 0, and the state stored is then 1,
    // within the range the constructor expects.
    m_nOpenLog = std::clamp(m_nOpenLog, 0, 2);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kRunSection, QStringLiteral("FolderNameMethod"), m_nFolderNameMethod);
        app->WriteProfileString(kRunSection, QStringLiteral("UserFolderName"), m_strUserFolderName);
        app->WriteProfileInt(kRunSection, QStringLiteral("IncludeNumUsers"), m_bIncludeNumUsers);
        app->WriteProfileInt(kRunSection, QStringLiteral("AutoName"), m_bAutoName);
        app->WriteProfileInt(kRunSection, QStringLiteral("IncludePrefix"), m_bIncludePrefix);
        app->WriteProfileString(kRunSection, QStringLiteral("PrefixName"), m_strPrefixName);
        app->WriteProfileInt(kRunSection, QStringLiteral("AddSuiteName"), m_bAddSuiteName);
    }
    if (m_pReportOptions)
        m_pReportOptions->m_nPerusaState = m_nOpenLog + 1;
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kZeroClick, kPerusaState, m_nOpenLog + 1);
        app->WriteProfileInt(kRunSection, QStringLiteral("ExecuteAutoImplementation"), m_nExecutionPrecedence);
    }
    return CPropertyPage::OnApply();
}

void CLaunchOptions::EnableDlgItem(int nID, bool bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable);
}

// The control is asked, not m_bIncludePrefix, because the member changes only with the next
// transfer.
void CLaunchOptions::OnIncludePrefix() { EnableDlgItem(IDC_PREFIX, IsDlgButtonChecked(IDC_INCLUDE_PREFIX) != 0); }

void CLaunchOptions::OnUserFolder() { EnableDlgItem(IDC_FOLDER_NAME, true); }

void CLaunchOptions::OnOtherFolder() { EnableDlgItem(IDC_FOLDER_NAME, false); }

// Transfers the whole page, so the blank-name checks in DoDataExchange run on this click too.
void CLaunchOptions::OnOpenAlways() { UpdateData(TRUE); }

void CLaunchOptions::OnHelpRequest()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + IDD, HELP_CONTEXT);
}
