// The Run Suite dialog's log target: the build, log folder and log of the run.
#include "launch/dialogs/dlgrunsched.h"

#include "app/zandorapp.h"
#include "launch/logreplace.h"
#include "launch/runlogname.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/vexsuitedatastore.h"

#include <QDialog>

#include <cstdlib>

namespace {

constexpr UINT IDS_OVERWRITE_LOG = 676;
constexpr UINT IDS_CHANGE_LOG_INFORMATION = 5339;
constexpr UINT IDS_LOG_IN_USE = 5358;
constexpr UINT IDS_NO_BUILD = 5360;
constexpr UINT IDS_NO_LOG_FOLDER = 5361;
constexpr UINT IDS_NO_OVERWRITE = 5362;
constexpr UINT IDS_NO_LOG = 5363;

// The users edit is read as far as this many characters.
constexpr int kUsersChars = 8;

const QString kRunSchedOpts = QStringLiteral("RunSchedOpts");
const QString kAutoNameCount = QStringLiteral("AutoNameCount");

// Message nID about name, followed by the server's description when it
// gave one.
void ShowFailure(UINT nID, const QString& name, const _com_error& e)
{
    QString text = AfxFormatString(nID, {name});
    if (!e.Description().isEmpty())
        text += QStringLiteral("\n\n") + e.Description();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void ShowError(const _com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

// Code 9 means there is no such object; any other error is shown. True
// for code 9.
bool NoSuchObjectElseShown(const _com_error& e)
{
    if (e.Number() == vex::err::NotFound)
        return true;
    ShowError(e);
    return false;
}

} // namespace

int CDlgRunSched::ResolveBuildAndLogFolder()
{
    CWinApp* app = AfxGetApp();
    if (!m_bLogFolderFixed && app) {
        const int method = app->GetProfileInt(kRunSchedOpts, QStringLiteral("FolderNameMethod"), 0);
        if (method == 1 || method == 2) {
            if (method == 1) {
                try {
                    if (m_spSuite)
                        m_strLogFolderName = m_spSuite->Name();
                } catch (const _com_error&) {
                    // The folder keeps its name.
                }
            } else {
                m_strLogFolderName = app->GetProfileString(kRunSchedOpts, QStringLiteral("UserFolderName"));
            }
            m_strLastLogFolderUID.clear();
            m_spLogFolder.reset();
        }
    }

    const vex::IVexServerPtr server = Server();
    m_spBuild.reset();
    m_spLogFolder.reset();
    if (!server)
        return 0;
    try {
        m_spBuild = m_strLastBuildUID.isEmpty() ? server->AssetByName(vex::type::Build, m_strBuildName)
                                                : server->AssetByKey(vex::type::Build, m_strLastBuildUID);
    } catch (const _com_error& e) {
        m_spBuild.reset();
        if (!NoSuchObjectElseShown(e))
            return -1;
    }
    if (!m_spBuild)
        return 0;
    try {
        m_strBuildName = m_spBuild->Name();
        if (!m_strLastLogFolderUID.isEmpty()) {
            vex::IVexAssetPtr folder = server->AssetByKey(vex::type::LogFolder, m_strLastLogFolderUID);
            // Only a log folder of this build: the log goes where the
            // dialog shows it.
            const vex::IVexAssetPtr parent = folder->Parent();
            if (!parent || parent->Key() != m_spBuild->Key())
                vex::ThrowError(vex::err::NotFound, QStringLiteral("The log folder is not in the build."));
            m_spLogFolder = std::move(folder);
        } else {
            m_spLogFolder = m_spBuild->ChildByName(vex::type::LogFolder, m_strLogFolderName);
        }
    } catch (const _com_error& e) {
        m_spLogFolder.reset();
        if (!NoSuchObjectElseShown(e))
            return -1;
    }
    if (!m_spLogFolder)
        return 0;
    try {
        m_strLogFolderName = m_spLogFolder->Name();
    } catch (const _com_error& e) {
        ShowError(e);
        return -1;
    }
    return 1;
}

int CDlgRunSched::LoadAutoNameCount()
{
    m_nAutoNameCounter = 1;
    if (!m_spLogFolder)
        return m_nAutoNameCounter;
    try {
        // A count never stored, one that is not a count, or one without a
        // next one counts as unreadable.
        bool ok = false;
        const qlonglong stored = m_spLogFolder->Property(kAutoNameCount).toLongLong(&ok);
        if (ok && stored >= 0 && stored < INT_MAX)
            m_nAutoNameCounter = int(stored) + 1;
    } catch (const _com_error&) {
        m_nAutoNameCounter = 1;
    }
    return m_nAutoNameCounter;
}

void CDlgRunSched::MakeLogName()
{
    if (m_bLogNameFixed)
        return;
    CWinApp* app = AfxGetApp();
    const RunLogNaming naming = app ? RunLogNaming::FromProfile(*app) : RunLogNaming();
    std::optional<QString> suiteName;
    try {
        if (naming.addSuiteName && m_spSuite)
            suiteName = m_spSuite->Name();
    } catch (const _com_error&) {
        // The name goes without the suite.
    }
    const std::optional<qint64> users = m_nSuiteKind == 2 ? std::optional<qint64>(m_nUsers) : std::nullopt;
    const std::optional<int> counter = m_nAutoNameCounter > 1 ? std::optional<int>(m_nAutoNameCounter) : std::nullopt;
    m_strLogName = naming.Compose(suiteName, users, counter);
    m_strLastLogUID.clear();
    m_spLog.reset();
    if (m_strLogName.isEmpty()) {
        // Nothing to name the log by: the user chooses one.
        if (m_nTimerId && GetSafeHwnd())
            KillTimer(m_nTimerId);
        m_nTimerId = 0;
        m_bLogNameFixed = true;
    }
}

void CDlgRunSched::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!GetDlgItemWidget(IDC_USERS))
        return;
    const QByteArray typed = GetDlgItemText(IDC_USERS).left(kUsersChars).toLatin1();
    // Eight characters hold no number beyond an int.
    const quint32 users = quint32(std::atoi(typed.constData()));
    if (users == m_nUsers)
        return;
    m_nUsers = users;
    if (m_bLogNameFixed)
        return;
    MakeLogName();
    SetDlgItemText(IDC_LOG, m_strLogName);
}

void CDlgRunSched::OnChangeLog()
{
    const QString previousLog = m_strLogName;
    const QString previousFolder = m_strLogFolderName;
    QString build, folder, log;
    try {
        CVexAssetSelector selector;
        selector.SetParent(GetDialog());
        selector.SetCaption(AfxLoadString(IDS_CHANGE_LOG_INFORMATION));
        selector.SetLogNames(m_strBuildName, m_strLogFolderName, m_strLogName);
        selector.SetLogOptions(0, 0);
        if (selector.ShowLogLocation(Server()) != 1)
            return;
        build = selector.BuildName();
        folder = selector.LogFolderName();
        log = selector.LogName();
    } catch (const _com_error& e) {
        ShowError(e);
        return;
    }

    m_strLogName = log;
    m_strLogFolderName = folder;
    m_strBuildName = build;
    m_strLastLogUID.clear();
    m_strLastLogFolderUID.clear();
    m_strLastBuildUID.clear();
    m_spLog.reset();
    m_spLogFolder.reset();
    m_spBuild.reset();
    if (GetSafeHwnd())
        UpdateData(FALSE);
    if (m_strLogFolderName.compare(previousFolder, Qt::CaseInsensitive) != 0)
        m_bLogFolderFixed = true;
    UpdateOkButton();
    if (m_strLogName != previousLog) {
        if (m_nTimerId && GetSafeHwnd())
            KillTimer(m_nTimerId);
        m_nTimerId = 0;
        m_bLogNameFixed = true;
    }
    ResolveBuildAndLogFolder();
    LoadAutoNameCount();
    // The names as found (and as the folder-naming rule left them) are what
    // OK reads back from the edits.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

int CDlgRunSched::PrepareLog()
{
    const vex::IVexServerPtr server = Server();
    if (!server)
        return 0;
    if (!m_spBuild) {
        try {
            vex::IVexAssetPtr build = server->NewAsset(vex::type::Build);
            build->Create(m_strBuildName);
            m_spBuild = std::move(build);
        } catch (const _com_error& e) {
            ShowFailure(IDS_NO_BUILD, m_strBuildName, e);
            return 0;
        }
    }
    if (!m_spLogFolder) {
        try {
            vex::IVexAssetPtr folder = m_spBuild->NewChild(vex::type::LogFolder);
            folder->Create(m_strLogFolderName);
            m_spLogFolder = std::move(folder);
        } catch (const _com_error& e) {
            ShowFailure(IDS_NO_LOG_FOLDER, m_strLogFolderName, e);
            return 0;
        }
    }

    vex::IVexAssetPtr existing;
    try {
        existing = LookupServerObjectByName(m_spLogFolder->Children(vex::type::Log), m_strLogName);
    } catch (const _com_error&) {
        // Taken as no log of that name: creating it says what is wrong.
    }

    QString suiteKey;
    try {
        if (m_spSuite)
            suiteKey = m_spSuite->Key();
    } catch (const _com_error&) {
    }
    const auto belongToSuite = [&suiteKey](vex::IVexAsset& log) {
        if (!suiteKey.isEmpty())
            log.SetProperty(QString::fromLatin1(kLogSuiteProperty), suiteKey);
    };

    if (existing) {
        if (AfxMessageBox(IDS_OVERWRITE_LOG, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        // The new log is stored before the old one goes, and the old one
        // goes only when no one holds it: a failure keeps the old log.
        try {
            m_spLog = ::ReplaceLog(m_spLogFolder, existing, m_strLogName, belongToSuite);
        } catch (const _com_error& e) {
            if (e.Number() == vex::err::InUse)
                AfxMessageBox(IDS_LOG_IN_USE, MB_OK | MB_ICONEXCLAMATION);
            else
                ShowFailure(IDS_NO_OVERWRITE, m_strLogName, e);
            return 0;
        }
        return 1;
    }
    try {
        m_spLog = ::CreateLog(m_spLogFolder, m_strLogName, belongToSuite);
    } catch (const _com_error& e) {
        ShowFailure(IDS_NO_LOG, m_strLogName, e);
        return 0;
    }
    return 1;
}

void CDlgRunSched::StoreAutoNameCount()
{
    if (!m_spLogFolder)
        return;
    try {
        m_spLogFolder->SetProperty(kAutoNameCount, qint32(m_nAutoNameCounter));
        m_spLogFolder->Commit();
    } catch (const _com_error&) {
        // The next run counts from what was stored before.
    }
}
