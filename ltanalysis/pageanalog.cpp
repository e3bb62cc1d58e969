/*
 * Fills three dependent drop-down lists, build, log folder and test log, from the project's
 * datastore and carries the chosen log into the wizard. A change at one level refills the levels
 * below it and drops their old choices, so the three choice strings always name a path as it was
 * listed. Next looks up the chosen log, checks its master log and reads its run map into the
 * shared wizard data before the later pages can use it. The wizard server decides the order of
 * pages and the button states; this page only reports whether its choice is complete.
 */
#include "ltanalysis/pageanalog.h"

#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/anawizardserver.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexerror.h"
#include "platform/win/messagebox.h"

#include <QComboBox>

#include <algorithm>

namespace {

// Runs a listing step; a datastore error (or no project or collection,
// whose error number the step answers) is shown with the level's words and
// the names read so far are kept.
template <typename Fn>
void ListNames(const char* what, const char* text, QStringList& names, Fn fill)
{
    // The fill step can report trouble in two ways, by returning a nonzero number or by throwing,
    // and both end in the same message. Zero means success and shows nothing.
    try {
        if (const int number = fill(names))
            ShowDatastoreError(number, QString::fromLatin1(what), QString(), QString::fromLatin1(text));
    } catch (const vex::_com_error& e) {
        ShowDatastoreError(e.Number(), QString::fromLatin1(what), QString(), QString::fromLatin1(text));
    }
}

void AppendNames(const vex::IVexAssetCollectionPtr& items, QStringList& names)
{
    // Collection items count from 1, so three items are read as 1, 2 and 3.
    const long count = items->Count();
    for (long i = 1; i <= count; ++i)
        names << items->Item(i)->Name();
}

std::shared_ptr<CLoadTestRepository> Repository(const vex::IVexServerPtr& project)
{
    // The application's repository is preferred. Without one, a repository is made on the page's
    // own project, and without a project the answer is null, which OnWizardNext treats like a log
    // that was not found.
    if (auto repo = LoadTestRepository())
        return repo;
    return project ? std::make_shared<CLoadTestRepository>(project) : nullptr;
}

} // namespace

CPageAnaLog::CPageAnaLog(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                         CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CPropertyPage(IDD), m_pSheetOwner(pSheet), m_nIndex(nIndex), m_pDef(pDef), m_pOutput(pOutput),
      m_pServer(pServer), m_pData(pData)
{
    // The page starts on the report bar's current log. These are only wishes: ShowList replaces
    // each one that the project does not list.
    const ReportBarLogNames start = CurrentReportBarLog();
    m_strBuild = start.build;
    m_strFolder = start.logFolder;
    m_strLog = start.log;
}

QComboBox* CPageAnaLog::Combo(int nID) const { return qobject_cast<QComboBox*>(GetDlgItemWidget(nID)); }

BOOL CPageAnaLog::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_project = ReportDialogProject(nullptr);
    // Each list must be shown before the next one is filled. ShowList may change the choice, and
    // the next level is looked up under the settled choice.
    FillBuilds();
    ShowList(IDC_BUILD, m_builds, m_strBuild);
    FillFolders();
    ShowList(IDC_FOLDER, m_folders, m_strFolder);
    FillLogs();
    ShowList(IDC_LOG, m_logs, m_strLog);
    SetButtons();
    return TRUE;
}

void CPageAnaLog::FillBuilds()
{
    m_builds.clear();
    ListNames("builds", "Error contacting repo for available builds.", m_builds, [this](QStringList& names) {
        if (!m_project)
            return vex::err::NotLoggedIn;
        auto builds = m_project->Assets(QStringLiteral("Build"));
        if (!builds)
            return vex::err::NotFound;
        AppendNames(builds, names);
        return 0;
    });
}

void CPageAnaLog::FillFolders()
{
    m_folders.clear();
    // An empty level above is no error, so this returns without a message and without asking the
    // datastore.
    if (m_strBuild.isEmpty()) {
        m_strFolder.clear();
        return;
    }
    ListNames("log folders", "Error contacting repo for available log folders.", m_folders,
              [this](QStringList& names) {
                  if (!m_project)
                      return vex::err::NotLoggedIn;
                  auto build = m_project->AssetByName(QStringLiteral("Build"), m_strBuild);
                  // A missing build and a missing folder collection both arrive as null and are
                  // answered alike with NotFound.
                  auto folders = build ? build->Children(QStringLiteral("LogFolder")) : nullptr;
                  if (!folders)
                      return vex::err::NotFound;
                  AppendNames(folders, names);
                  return 0;
              });
}

void CPageAnaLog::FillLogs()
{
    m_logs.clear();
    // A log is found only under both a build and a folder, so either one missing leaves the list
    // empty.
    if (m_strBuild.isEmpty() || m_strFolder.isEmpty()) {
        m_strLog.clear();
        return;
    }
    ListNames("logs", "Error contacting repo for available logs.", m_logs, [this](QStringList& names) {
        if (!m_project)
            return vex::err::NotLoggedIn;
        auto build = m_project->AssetByName(QStringLiteral("Build"), m_strBuild);
        auto folder = build ? build->ChildByName(QStringLiteral("LogFolder"), m_strFolder) : nullptr;
        auto logs = folder ? folder->Children(QStringLiteral("Log")) : nullptr;
        if (!logs)
            return vex::err::NotFound;
        AppendNames(logs, names);
        return 0;
    });
}

void CPageAnaLog::ShowList(int nID, const QStringList& names, QString& choice)
{
    QComboBox* combo = Combo(nID);
    if (!combo)
        return;
    // Clearing and refilling the combo box changes its selection. The flag makes OnCommand ignore
    // those changes, which would otherwise start another refill in the middle of this one. The
    // earlier value is put back, not false, so an outer fill keeps its guard.
    const bool wasFilling = m_bFilling;
    m_bFilling = true;
    combo->clear();
    // With nothing listed the choice becomes empty, which makes IsComplete false.
    if (names.isEmpty()) {
        choice.clear();
        m_bFilling = wasFilling;
        return;
    }
    // A sorted drop-down list: without case, as the list compares.
    QStringList sorted = names;
    // The stable sort keeps names that differ only in case in the datastore's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    combo->addItems(sorted);
    int at = -1;
    if (!choice.isEmpty()) {
        for (int i = 0; i < sorted.size() && at < 0; ++i)
            if (sorted[i].compare(choice, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            choice.clear();
    }
    // A stored choice "nightly" finds "Nightly" and takes over the list's spelling below. Without
    // a match the first name is taken, so a list with names always leaves a choice.
    if (at < 0)
        at = 0;
    combo->setCurrentIndex(at);
    choice = combo->itemText(at);
    m_bFilling = wasFilling;
}

BOOL CPageAnaLog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word is the notification code and the low word the control's id. Only changes made
    // while no list is being filled reach the handlers.
    if (HIWORD(wParam) == CBN_SELCHANGE && !m_bFilling) {
        switch (LOWORD(wParam)) {
        case IDC_BUILD:
            OnBuildChanged();
            return TRUE;
        case IDC_FOLDER:
            OnFolderChanged();
            return TRUE;
        case IDC_LOG:
            OnLogChanged();
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CPageAnaLog::OnBuildChanged()
{
    QComboBox* combo = Combo(IDC_BUILD);
    const QString chosen = combo ? combo->currentText() : QString();
    // Picking the same build again keeps the folder and log choices.
    if (chosen != m_strBuild) {
        m_strBuild = chosen;
        FillFolders();
        // Cleared so that ShowList settles on the new build's first folder. FillLogs must wait
        // until then, because it reads m_strFolder.
        m_strFolder.clear();
        ShowList(IDC_FOLDER, m_folders, m_strFolder);
        m_strLog.clear();
        FillLogs();
        ShowList(IDC_LOG, m_logs, m_strLog);
    }
    SetButtons();
}

void CPageAnaLog::OnFolderChanged()
{
    QComboBox* combo = Combo(IDC_FOLDER);
    const QString chosen = combo ? combo->currentText() : QString();
    // The same rule one level down: only a different folder drops the log choice.
    if (chosen != m_strFolder) {
        m_strFolder = chosen;
        m_strLog.clear();
        FillLogs();
        ShowList(IDC_LOG, m_logs, m_strLog);
    }
    SetButtons();
}

// Nothing on this page depends on the log, so only the buttons follow; the run map is not read
// before Next.
void CPageAnaLog::OnLogChanged()
{
    QComboBox* combo = Combo(IDC_LOG);
    m_strLog = combo ? combo->currentText() : QString();
    SetButtons();
}

void CPageAnaLog::SetButtons()
{
    // Without a server or a sheet there are no wizard buttons to set.
    if (!m_pServer || !m_pSheetOwner)
        return;
    int focus = 0;
    // GetWizardButtons also writes the id of the control to focus; 0 leaves the focus where it is.
    const DWORD flags = m_pServer->GetWizardButtons(IsComplete(), focus);
    m_pSheetOwner->SetWizardButtons(flags);
    if (QWidget* button = focus ? m_pSheetOwner->GetDlgItemWidget(focus) : nullptr)
        button->setFocus();
}

BOOL CPageAnaLog::OnSetActive()
{
    if (m_pServer) {
        // The server learns the current page before it is asked for the title.
        m_pServer->SetCurrentPage(m_nIndex);
        if (m_pSheetOwner)
            m_pSheetOwner->SetWindowText(m_pServer->Title());
    }
    SetButtons();
    return TRUE;
}

LRESULT CPageAnaLog::OnWizardBack()
{
    if (m_pServer && m_pSheetOwner)
        m_pSheetOwner->SetActivePage(m_pServer->PrevPage(m_nIndex));
    // The page has already been changed through SetActivePage; -1 keeps the sheet from moving on
    // by itself as well.
    return -1;
}

LRESULT CPageAnaLog::OnWizardNext()
{
    if (m_strLog.isEmpty() || !m_pServer || !m_pSheetOwner || !m_pData)
        return -1;
    auto next = [this] {
        m_pSheetOwner->SetActivePage(m_pServer->NextPage(m_nIndex));
        return LRESULT(-1);
    };
    if (!m_strLoadedLog.isEmpty() && m_strLog == m_strLoadedLog)
        return next();

    auto repo = Repository(m_project);
    int number = 0;
    m_testLog = repo ? repo->FindTestLog(m_strBuild, m_strFolder, m_strLog, number, false) : nullptr;
    // A log that was not found gives no path, so the test below covers both cases with one
    // message.
    const std::optional<QString> master =
        m_testLog ? repo->LogPath(m_testLog, QStringLiteral("MasterLogFilePath")) : std::nullopt;
    // Checked before the output record or the wizard data is touched, so a log without master data
    // leaves both as they were.
    if (!master || !MasterLogFileHasData(*master)) {
        AfxMessageBox(IDS_NO_MASTER_LOG, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (m_pOutput) {
        m_pOutput->szInputPath = master->toStdString();
        m_pOutput->szBuildName = m_strBuild.toStdString();
        m_pOutput->szLogFolder = m_strFolder.toStdString();
        m_pOutput->szLogName = m_strLog.toStdString();
    }
    m_strLoadedLog = m_strLog;

    m_pData->Release();
    // Stays in force when the read below is skipped, so a missing or outside folder ends in the
    // failure message. repo cannot be null here, since master has a value only when a repository
    // found the log.
    int result = CAnaWizardData::kCantOpen;
    // A run map folder that is unset, or lies outside the project, gives no file to read.
    if (const auto agent = repo->LogPath(m_testLog, QStringLiteral("AgentLogFilesPath"))) {
        const QString path = *agent + QStringLiteral("/run_mapfile");
        if (repo->InsideProject(path))
            result = m_pData->ReadRunMapFile(*master, path, m_testLog);
    }
    if (result != CAnaWizardData::kLoaded) {
        AfxMessageBox(IDS_RUN_MAP_FAILED, MB_OK | MB_ICONEXCLAMATION);
        // Forgetting the name makes another press of Next read the run map again instead of taking
        // it as loaded.
        m_strLoadedLog.clear();
        return -1;
    }
    // The stored names go in after the read, so they act on this log's users, scripts and commands
    // and not on those of the log before.
    if (m_pDef && m_pData->IsLoaded()) {
        for (const std::string& user : m_pDef->szzSelectedUsers)
            m_pData->SelectUser(user, 1);
        for (const std::string& script : m_pDef->szzSelectedScripts)
            m_pData->SelectScript(script, 1);
        for (const std::string& command : m_pDef->szzSelectedCommands)
            m_pData->SelectCommand(command, 1);
    }
    return next();
}
