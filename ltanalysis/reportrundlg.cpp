/*
 * Lets a person choose a test log through three dependent lists, build, log folder and log, and in
 * one of the two dialogs a report to run as well. Filling a list selects an entry and then fills
 * the list below it, so one change runs down to the logs. The cascade holds both the chosen names
 * and their assets; the dialogs copy the names out after each change and enable OK when the choice
 * is complete. Start names come from a replaceable source for the report bar's current log, and
 * must be set before the builds are filled.
 */
#include "ltanalysis/reportrundlg.h"

#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/win/stringtable.h"

#include <QComboBox>
#include <QListWidget>

namespace {

ReportBarLogSource& Source()
{
    static ReportBarLogSource source;
    return source;
}

} // namespace

// Hands back the previous source so that a caller can put it back later. An empty source is
// allowed: CurrentReportBarLog then answers with default names.
ReportBarLogSource SetReportBarLogSource(ReportBarLogSource source)
{
    ReportBarLogSource old = std::move(Source());
    Source() = std::move(source);
    return old;
}

ReportBarLogNames CurrentReportBarLog() { return Source() ? Source()() : ReportBarLogNames{}; }

// ---- the cascade ----

CTestLogCascade::CTestLogCascade(CDialog* dlg, int buildId, int folderId, int logId)
    : m_pDlg(dlg), m_buildId(buildId), m_folderId(folderId), m_logId(logId)
{
}

QComboBox* CTestLogCascade::Combo(int id) const { return qobject_cast<QComboBox*>(m_pDlg->GetDlgItemWidget(id)); }

void CTestLogCascade::SetStart(const QString& build, const QString& folder, const QString& log)
{
    m_strStartBuild = build;
    m_strStartFolder = folder;
    m_strStartLog = log;
}

// Selects the item whose name equals start exactly, case included, or else the first one. With B1,
// B2 and B3 listed, start "B2" selects B2 while "B9" selects B1. An empty or null collection
// leaves the list empty, chosen empty and the result null. If reading fails partway, the items
// read so far stay and the same choice is made among them.
vex::IVexAssetPtr CTestLogCascade::FillLevel(int id, const vex::IVexAssetCollectionPtr& items, const QString& start,
                                             QString& chosen)
{
    QComboBox* combo = Combo(id);
    // Clearing and adding items changes the combo's selection, and the change handlers return at
    // once while this flag is set. The earlier value is restored at the end so that a fill inside
    // another one doesn't lift the guard too soon.
    const bool wasFilling = m_bFilling;
    m_bFilling = true;
    if (combo)
        combo->clear();
    chosen.clear();
    vex::IVexAssetPtr chosenItem, first;
    QString firstName;
    try {
        const long count = items ? items->Count() : 0;
        for (long i = 1; i <= count; ++i) {
            const vex::IVexAssetPtr item = items->Item(i);
            const QString name = item->Name();
            if (combo)
                combo->addItem(name);
            if (i == 1) {
                first = item;
                firstName = name;
            }
            if (!chosenItem && name == start) {
                chosenItem = item;
                chosen = name;
            }
        }
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
    }
    if (!chosenItem && first) {
        chosenItem = first;
        chosen = firstName;
    }
    // Set explicitly because a Qt combo selects its first item by itself as soon as one is added;
    // -1 clears the selection when there is nothing to choose.
    if (combo)
        combo->setCurrentIndex(chosenItem ? combo->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    m_bFilling = wasFilling;
    return chosenItem;
}

// Entry point of the cascade, to be called after SetStart. A null project or a datastore error
// still runs through all the levels, which empties the lists below instead of leaving old entries
// in them.
void CTestLogCascade::FillBuilds(const vex::IVexServerPtr& project)
{
    m_project = project;
    vex::IVexAssetCollectionPtr builds;
    try {
        builds = project ? project->Assets(QStringLiteral("Build")) : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
    }
    m_build = FillLevel(m_buildId, builds, m_strStartBuild, m_strBuild);
    FillFolders();
}

// Relies on m_build being current; a null build gives an empty folder list and, through FillLogs,
// an empty log list.
void CTestLogCascade::FillFolders()
{
    vex::IVexAssetCollectionPtr folders;
    try {
        folders = m_build ? m_build->Children(QStringLiteral("LogFolder")) : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
    }
    m_folder = FillLevel(m_folderId, folders, m_strStartFolder, m_strFolder);
    FillLogs();
}

// The start log stays in force after a build or folder change, so a log of that name is selected
// again wherever the new folder has one.
void CTestLogCascade::FillLogs()
{
    vex::IVexAssetCollectionPtr logs;
    try {
        logs = m_folder ? m_folder->Children(QStringLiteral("Log")) : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
    }
    m_log = FillLevel(m_logId, logs, m_strStartLog, m_strLog);
}

// Reads the names back from the combos and leaves the assets alone; the handlers look those up
// afterwards. A combo missing from the dialog gives an empty name.
void CTestLogCascade::TakeChoices()
{
    QComboBox* b = Combo(m_buildId);
    QComboBox* f = Combo(m_folderId);
    QComboBox* l = Combo(m_logId);
    m_strBuild = b ? b->currentText() : QString();
    m_strFolder = f ? f->currentText() : QString();
    m_strLog = l ? l->currentText() : QString();
}

void CTestLogCascade::OnBuildChanged()
{
    if (m_bFilling)
        return;
    // Kept before TakeChoices overwrites it, to serve as the start name for the new build. Moving
    // from B1 with folder "Nightly" to B2 selects B2's "Nightly" if there is one, otherwise its
    // first folder.
    const QString folder = m_strFolder;
    TakeChoices();
    try {
        m_build = m_project && !m_strBuild.isEmpty() ? m_project->AssetByName(QStringLiteral("Build"), m_strBuild)
                                                     : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
        m_build = nullptr;
    }
    // The new build's folder of the same name when it has one.
    m_strStartFolder = folder;
    m_folder = nullptr;
    m_log = nullptr;
    FillFolders();
}

void CTestLogCascade::OnFolderChanged()
{
    if (m_bFilling)
        return;
    TakeChoices();
    QComboBox* f = Combo(m_folderId);
    // An empty selection in a list that has entries falls back to the first. The flag keeps
    // setCurrentIndex from starting this handler a second time.
    if (m_strFolder.isEmpty() && f && f->count() > 0) {
        m_bFilling = true;
        f->setCurrentIndex(0);
        m_bFilling = false;
        m_strFolder = f->currentText();
    }
    if (m_strFolder.isEmpty())
        return;
    try {
        m_folder = m_build ? m_build->ChildByName(QStringLiteral("LogFolder"), m_strFolder) : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
        m_folder = nullptr;
    }
    // The old log belongs to the previous folder; FillLogs chooses a new one from the folder just
    // looked up.
    m_log = nullptr;
    FillLogs();
}

// Nothing depends on the log, so the asset lookup is all that is left to do. An error or an empty
// name leaves m_log null.
void CTestLogCascade::OnLogChanged()
{
    if (m_bFilling)
        return;
    TakeChoices();
    try {
        m_log = m_folder && !m_strLog.isEmpty() ? m_folder->ChildByName(QStringLiteral("Log"), m_strLog) : nullptr;
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
        m_log = nullptr;
    }
}

// ---- the two dialogs ----

CTestLogDialog::CTestLogDialog(UINT nIDTemplate, CWnd* pParent, vex::IVexServerPtr project, int buildId,
                               int folderId, int logId)
    : CDialog(nIDTemplate, pParent), m_project(std::move(project)), m_cascade(this, buildId, folderId, logId),
      m_buildId(buildId), m_folderId(folderId), m_logId(logId)
{
}

BOOL CTestLogDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    // The notification code is in the high word of wParam and the control's id in the low word.
    if (code == CBN_SELCHANGE && (id == m_buildId || id == m_folderId || id == m_logId)) {
        if (id == m_buildId)
            m_cascade.OnBuildChanged();
        else if (id == m_folderId)
            m_cascade.OnFolderChanged();
        else
            m_cascade.OnLogChanged();
        // Follows the cascade's handler because it copies the names which that handler has just
        // settled.
        UpdateOk();
        return TRUE;
    }
    // Code 0 is a button click.
    if (code == 0 && id == IDC_HELP) {
        ShowReportDialogHelp(GetTemplateId());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// ---- Run Report ----

BEGIN_MESSAGE_MAP(CReportRunDlg, CTestLogDialog)
    ON_LBN_SELCHANGE(IDC_REPORTS, OnReportChanged)
END_MESSAGE_MAP()

CReportRunDlg::CReportRunDlg(int reportKind, CWnd* pParent, vex::IVexServerPtr project)
    : CTestLogDialog(IDD, pParent, std::move(project), IDC_BUILD, IDC_FOLDER, IDC_LOG), m_nKind(reportKind)
{
}

// Removes the whole run of trailing backslashes, so "D:\perf\\" becomes "D:\perf"; a path of
// nothing but backslashes becomes empty.
QString CReportRunDlg::TrimBackslashes(QString path)
{
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

BOOL CReportRunDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_project = ReportDialogProject(m_project);
    const ReportBarLogNames bar = CurrentReportBarLog();
    // Without a report bar window the start names stay empty, and each list opens on its first
    // entry.
    if (bar.hasWindow)
        m_cascade.SetStart(bar.build, bar.logFolder, bar.log);
    SetWindowText(AfxFormatString(IDS_CAPTION, {QString::fromStdString(ReportKindDisplayName(m_nKind))}));
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    FillReportDefinitionList(list, m_project, m_nKind, nullptr);
    m_cascade.FillBuilds(m_project);
    UpdateOk();
    return TRUE;
}

// Copies the choices into the dialog's members, where the caller can read them after it closes,
// and enables OK when a report is selected and the cascade is complete. With no current line the
// report name is empty, which keeps OK disabled.
void CReportRunDlg::UpdateOk()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    m_strReportName = line ? line->text() : QString();
    m_strBuild = m_cascade.Build();
    m_strLogFolder = m_cascade.Folder();
    m_strLog = m_cascade.Log();
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(!m_strReportName.isEmpty() && m_cascade.Complete());
}

void CReportRunDlg::OnReportChanged() { UpdateOk(); }

// Checks the choices again, then turns the names into paths. A missing report or log is thrown as
// an error so that it shares the message and the early return with datastore errors; the dialog
// then stays open for another choice. An unusable definition file doesn't stop it: the dialog
// closes with an empty definition path.
void CReportRunDlg::OnOK()
{
    UpdateOk();
    if (m_strReportName.isEmpty() || !m_cascade.Complete())
        return;
    try {
        const CLoadTestRepository repo(m_project);
        const vex::IVexAssetPtr asset = repo.FindReportAsset(m_strReportName, m_nKind);
        if (!asset)
            vex::ThrowError(vex::err::NotFound, QStringLiteral("The report '%1' does not exist.").arg(m_strReportName));
        // Shows its own message and gives no path when the file is unusable.
        m_strDefinitionPath = repo.GetAssetFilePath(asset->Name(), m_nKind).value_or(QString());
        vex::IVexAssetPtr log = m_cascade.LogAsset();
        if (!log)
            vex::ThrowError(vex::err::NotFound, QStringLiteral("The test log '%1' does not exist.").arg(m_strLog));
        m_strPerfDataPath = TrimBackslashes(log->Property(QStringLiteral("PerformanceDataPath")).toString());
    } catch (const vex::_com_error& e) {
        ShowReportComError(e);
        return;
    }
    CDialog::OnOK();
}

// ---- Select a Test Log ----

CDlgChooseLog::CDlgChooseLog(CWnd* pParent, vex::IVexServerPtr project)
    : CTestLogDialog(IDD, pParent, std::move(project), IDC_BUILD, IDC_FOLDER, IDC_LOG)
{
}

// The base class call comes first, then the project, the start names and the fill, since each of
// these steps uses the one before. UpdateOk is last, as it reads what the fill selected.
BOOL CDlgChooseLog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_project = ReportDialogProject(m_project);
    const ReportBarLogNames bar = CurrentReportBarLog();
    m_cascade.SetStart(bar.build, bar.logFolder, bar.log);
    m_cascade.FillBuilds(m_project);
    UpdateOk();
    return TRUE;
}

void CDlgChooseLog::UpdateOk()
{
    m_strBuild = m_cascade.Build();
    m_strLogFolder = m_cascade.Folder();
    m_strLog = m_cascade.Log();
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(m_cascade.Complete());
}

// Needs no datastore lookup, because this dialog hands back names and not paths; an incomplete
// choice keeps it open.
void CDlgChooseLog::OnOK()
{
    UpdateOk();
    if (!m_cascade.Complete())
        return;
    CDialog::OnOK();
}
