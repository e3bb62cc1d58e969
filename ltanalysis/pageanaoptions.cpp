/*
 * Edits the report options on copies held by the page and writes them back in OnApply. The first
 * OnInitDialog takes the copies from Options(), and the lists and labels are drawn from them
 * afterwards. The rows of the automatic report list match m_zeroClick one for one, so adding and
 * deleting must change both. Restoring the default definitions does not go through the copies: it
 * writes to the project at once, and leaving the page without OK does not take it back.
 */
#include "ltanalysis/pageanaoptions.h"

#include "ltanalysis/dlgreportselect.h"
#include "ltanalysis/loadtestrepository.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QDir>
#include <QListWidget>

namespace {

constexpr DWORD kHelpBase = 0x20000; // help topics of dialog resources

// The definition asset of a default report, made with a file in the
// project's report folder when the project has none of that name.
void EnsureDefinitionAsset(const CLoadTestRepository& repo, const QString& name, int kind)
{
    // An asset that already exists is left alone and keeps its file path; only its definition is
    // written again by the caller.
    const vex::IVexServerPtr server = repo.Server();
    if (!server || repo.FindReportAsset(name, kind))
        return;
    try {
        const QString folder = QDir(server->DataFolder()).filePath(QStringLiteral("Reports"));
        // mkpath also succeeds when the folder is already there, so only a real failure stops
        // here.
        if (!QDir().mkpath(folder))
            return;
        vex::IVexAssetPtr asset = server->CreateAsset(CLoadTestRepository::DefinitionAssetType(kind), name);
        // The path is set before Commit, so the asset is stored together with it. A report named
        // "Daily" gets Reports/Daily.ltr under the server's data folder.
        asset->SetProperty(QStringLiteral("FilePath"), QDir(folder).filePath(name + QStringLiteral(".ltr")));
        asset->Commit();
    } catch (const vex::_com_error&) {
        // The save that follows says that the definition could not be written.
    }
}

void WriteDefault(const CLoadTestRepository& repo, const QString& name, int anaType)
{
    CLoadTestReportDef def;
    def.SetType(anaType);
    def.szReportName = name.toStdString();
    // Assets are looked up by report kind while the definition holds an analysis type. The two are
    // numbered separately, hence the conversion.
    EnsureDefinitionAsset(repo, name, ReportKindFromAnaType(anaType));
    repo.SaveReportDefinitionAsset(name, def);
}

} // namespace

void RestoreDefaultReportDefinitions()
{
    const std::shared_ptr<CLoadTestRepository> repo = LoadTestRepository();
    if (!repo)
        return;
    CWaitCursor wait;
    const CAnaReportOptions defaults;
    for (const CAnaReportName& d : defaults.m_defaults) {
        WriteDefault(*repo, d.m_strName, d.GetAnaType());
        // A message box shown during a save would replace the wait cursor, so it is set again
        // after each report.
        wait.Restore();
    }
    // The Compare definition is not among m_defaults and is written separately.
    WriteDefault(*repo, DefaultCompareReportName(), 4);
}

CPageAnaOptions::CPageAnaOptions() : CPropertyPage(IDD) {}

CAnaReportOptions* CPageAnaOptions::Options()
{
    // Options handed in by SetOptions win and stay the caller's. Otherwise the page loads its own
    // once and keeps them, so OnApply writes into the same object that OnInitDialog read.
    if (m_pOptions)
        return m_pOptions;
    if (!m_ownOptions) {
        m_ownOptions = std::make_unique<CAnaReportOptions>();
        m_ownOptions->Load();
    }
    return m_ownOptions.get();
}

BOOL CPageAnaOptions::OnInitDialog()
{
    // Copied only once for each page object, so setting the dialog up again does not throw away
    // edits that are not yet applied.
    if (!m_bCopied) {
        const CAnaReportOptions* o = Options();
        m_zeroClick = o->m_zeroClick;
        m_buttons = o->m_buttons;
        // Any nonzero stored value becomes 1, the value of a ticked check box.
        m_bAutoReportBarDisplay = o->m_nAutoReportBarDisplay ? 1 : 0;
        m_bDisableSaveOnClose = o->m_nDisableSaveOnClose ? 1 : 0;
        m_bCopied = true;
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_ZERO_CLICK))) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The list is also the connection's context object, so the connection ends when the list
        // is destroyed.
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { UpdateDelete(); });
    }
    CPropertyPage::OnInitDialog();
    // Called directly so that the controls are filled from the copies during setup.
    OnSetActive();
    return TRUE;
}

BOOL CPageAnaOptions::OnSetActive()
{
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_ZERO_CLICK))) {
        // Rebuilding the list drops its selection, which is why UpdateDelete follows.
        list->clear();
        for (const CAnaReportName& r : m_zeroClick)
            list->addItem(ZeroClickLine(r));
    }
    UpdateDelete();
    UpdateData(FALSE);
    ShowSlots();
    return TRUE;
}

void CPageAnaOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_AUTO_BAR, m_bAutoReportBarDisplay);
    DDX_Check(pDX, IDC_NO_SAVE_ON_CLOSE, m_bDisableSaveOnClose);
}

void CPageAnaOptions::ShowSlots()
{
    // The label ids are consecutive, so slot 0 is shown in 1037 and slot 2 in 1039.
    for (int i = 0; i < kReportBarSlots; ++i)
        SetDlgItemText(IDC_SLOT_NAME + i, m_buttons[size_t(i)].m_strName);
}

void CPageAnaOptions::UpdateDelete()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_ZERO_CLICK));
    if (QWidget* del = GetDlgItemWidget(IDC_DELETE))
        del->setEnabled(list && !list->selectedItems().isEmpty());
}

BOOL CPageAnaOptions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    // A button click has notification code 0 and the control's handle in lParam; a menu command
    // has no handle and goes on to the base class.
    if (HIWORD(wParam) == 0 && lParam) {
        if (id == IDC_ADD) {
            OnAdd();
            return TRUE;
        }
        if (id == IDC_DELETE) {
            OnDelete();
            return TRUE;
        }
        if (id == IDC_RESTORE_DEFAULTS) {
            OnRestoreDefaults();
            return TRUE;
        }
        if (id == IDC_RESET_BAR) {
            OnResetReportBar();
            return TRUE;
        }
        // The ids of the Change buttons run in slot order: 1045 - 1043 gives slot 2. The upper
        // bound keeps the index inside m_buttons.
        if (id >= IDC_SLOT_CHANGE && id < IDC_SLOT_CHANGE + kReportBarSlots) {
            OnChange(id - IDC_SLOT_CHANGE);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CPageAnaOptions::OnAdd()
{
    CDlgReportSelect dlg(this);
    dlg.m_bKindEnabled = true;
    dlg.m_nKindIndex = 0;
    // Cancel or an incomplete choice leaves both the list and the copy unchanged.
    if (dlg.DoModal() != IDOK || dlg.m_strType.isEmpty() || dlg.m_strName.isEmpty())
        return;
    m_zeroClick.emplace_back(dlg.m_strName, dlg.m_strUID, dlg.m_strType);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_ZERO_CLICK)))
        list->addItem(ZeroClickLine(m_zeroClick.back()));
    UpdateDelete();
}

void CPageAnaOptions::OnDelete()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_ZERO_CLICK));
    if (!list)
        return;
    // Rows go from the bottom up, because removing one shifts those below it. With rows 1 and 3
    // selected, 3 goes first and 1 still means the same report in the list and in m_zeroClick.
    for (int row = list->count() - 1; row >= 0; --row) {
        if (!list->item(row)->isSelected())
            continue;
        // takeItem hands the item over to the caller, who has to delete it.
        delete list->takeItem(row);
        if (size_t(row) < m_zeroClick.size())
            m_zeroClick.erase(m_zeroClick.begin() + row);
    }
    UpdateDelete();
}

void CPageAnaOptions::OnChange(int slot)
{
    CDlgReportSelect dlg(this);
    dlg.m_bKindEnabled = false;
    dlg.m_nKindIndex = slot;
    // A reference into the page's copy, written only after the dialog was accepted with a full
    // choice.
    CAnaReportName& r = m_buttons[size_t(slot)];
    dlg.m_strType = r.m_strType;
    dlg.m_strName = r.m_strName;
    dlg.m_strUID = r.m_strUID;
    if (dlg.DoModal() != IDOK || dlg.m_strType.isEmpty() || dlg.m_strName.isEmpty() || dlg.m_strUID.isEmpty())
        return;
    // The type is not taken over from the dialog, so a slot keeps its kind of report.
    r.m_strName = dlg.m_strName;
    r.m_strUID = dlg.m_strUID;
    SetDlgItemText(IDC_SLOT_NAME + slot, r.m_strName);
}

void CPageAnaOptions::OnResetReportBar()
{
    // Takes in the check boxes first. Without this the UpdateData(FALSE) below would put back
    // their old values and lose ticks not yet applied.
    UpdateData(TRUE);
    const CAnaReportOptions* o = Options();
    for (int i = 0; i < kReportBarSlots; ++i)
        m_buttons[size_t(i)].m_strName = o->m_defaults[size_t(i)].m_strName;
    UpdateData(FALSE);
    ShowSlots();
}

void CPageAnaOptions::OnRestoreDefaults()
{
    if (AfxMessageBox(IDS_RESTORE_QUESTION, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    RestoreDefaultReportDefinitions();
}

BOOL CPageAnaOptions::OnApply()
{
    // The check boxes reach the members only here, so this must come before they are copied into
    // the options.
    UpdateData(TRUE);
    CAnaReportOptions* o = Options();
    o->m_zeroClick = m_zeroClick;
    o->SaveZeroClickReports();
    o->m_buttons = m_buttons;
    o->SaveReportBarButtons();
    o->m_nAutoReportBarDisplay = m_bAutoReportBarDisplay;
    o->m_nDisableSaveOnClose = m_bDisableSaveOnClose;
    // The two switches are written to the profile here, while the reports and the buttons are
    // stored by the options' own save methods above.
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(QStringLiteral("ZeroClickReports"), QStringLiteral("AutoReportBarDisplay"),
                             m_bAutoReportBarDisplay);
        app->WriteProfileInt(QStringLiteral("ReportOutputOptions"), QStringLiteral("DisableSaveOnClose"),
                             m_bDisableSaveOnClose);
    }
    return CPropertyPage::OnApply();
}

void CPageAnaOptions::OnHelpRequest()
{
    // The topic number is the base plus the dialog's id: 0x20000 + 1119 = 132191.
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + IDD, HELP_CONTEXT);
}
