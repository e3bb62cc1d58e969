/*
 * Asks for the suite, build, log and options of a run, checks them and hands them to the launch.
 * RunSuiteFromDialog creates the dialog; OnInitDialog fills it, and SetSuite brings in a suite: it
 * saves open edits, validates the file and reads the user count and the computer settings from it.
 * OnOK reads the controls back, checks suite, rate, users and log in that order, and stores
 * settings in the profile before it closes. The launch starts after the dialog has closed with
 * IDOK and takes its values from the dialog's members, so they must be final by then.
 */
#include "launch/dialogs/dlgrunsched.h"

#include "app/controls/customspin.h"
#include "app/mainframe.h"
#include "app/toolsoptsheet.h"
#include "app/zandorapp.h"
#include "launch/schedulecomponent.h"
#include "platform/durable/boundedread.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefileformat.h"
#include "suite/suitefilereader.h"
#include "suite/suitestrings.h"
#include "suiteedit/dlgcheckagents.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/suitecheck.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStorageInfo>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kNotRegistered = 5005;
constexpr int kAdjustUsersTitle = 604;
constexpr int kAdjustRate = 673;
constexpr int kAdjustRateTitle = 674;
constexpr int kAdjustUsers = 675;
constexpr int kLowSpaceWarning = 681;
constexpr int kOnlyOneUser = 839;
constexpr int kFirstSupportedVersion = 6;
// The header's modeFlag value that makes the user count matter: the user controls are shown and
// the count is range-checked for this kind alone.
constexpr int kSuiteOfUserGroups = 2;
// ValidateSuite turns this error number into 0, a refused suite; other server errors are shown to
// the user and give -1.
constexpr int kNotFound = 9;

const QString kRunInfo = QStringLiteral("Run Info");

// Returns the bytes available to the current user, or -1 when the folder's volume cannot be
// determined, which WarnOnLowFreeSpace takes as unknown and not as full.
qint64 FileSystemFreeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// One probe for the whole process, used by every dialog in place of the file system's answer; null
// means the real free space is read.
CDlgRunSched::FreeSpaceProbe g_freeSpaceProbe = nullptr;

// An unsigned 32-bit number of an edit; a text that is no such number is
// reported and fails the exchange.
void DDX_TextUnsigned(CDataExchange* pDX, int nIDC, quint32& value)
{
    pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, QString::number(value));
        return;
    }
    bool ok = false;
    // toUInt refuses an empty text and anything above 4294967295, so 9999999999, which the edit's
    // ten-digit validator lets through, is caught here.
    const quint32 v = pDX->m_pDlgWnd->GetDlgItemText(nIDC).trimmed().toUInt(&ok);
    if (!ok) {
        AfxMessageBox(QStringLiteral("Please enter a positive integer."), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = v;
}

void DDX_TextMax(CDataExchange* pDX, int nIDC, QString& value, int maxChars)
{
    DDX_Text(pDX, nIDC, value);
    if (pDX->m_bSaveAndValidate)
        DDV_MaxChars(pDX, value, maxChars);
}

template <class T> T* Control(const CWnd* wnd, int id)
{
    return qobject_cast<T*>(wnd->GetDlgItemWidget(id));
}

// A missing suite asset as the server reports a null object.
_com_error NoSuiteError()
{
    return _com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"),
                      QStringLiteral("IVexAsset"));
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgRunSched, CDialog)
ON_BN_CLICKED(CDlgRunSched::IDC_CHANGE_SUITE, OnChangeSuite)
ON_BN_CLICKED(CDlgRunSched::IDC_OPTIONS, OnOptions)
ON_BN_CLICKED(CDlgRunSched::IDC_CHANGE_LOG, OnChangeLog)
ON_BN_CLICKED(CDlgRunSched::IDC_HELP, OnHelp)
ON_BN_CLICKED(CDlgRunSched::IDC_MONITOR_RESOURCES, OnMonitorResources)
ON_BN_CLICKED(CDlgRunSched::IDC_COMPUTER_PROPERTIES, OnComputerProperties)
ON_LBN_SELCHANGE(CDlgRunSched::IDC_COMPUTERS, OnComputerSelChange)
ON_BN_CLICKED(CDlgRunSched::IDC_CHANGE_COMPUTERS, OnChangeComputers)
END_MESSAGE_MAP()

CDlgRunSched::CDlgRunSched(CWnd* pParent) : CDialog(IDD, pParent)
{
    // Without an application the members keep their initial values. When the profile has no entry,
    // the rate is 5 and the coverage level is 2, the value listed as "Only when specified".
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    m_strLastBuildUID = app->GetProfileString(kRunInfo, QStringLiteral("Last Build  UID"), {});
    m_strLastLogFolderUID = app->GetProfileString(kRunInfo, QStringLiteral("Last Log Folder UID"), {});
    m_strLastLogUID = app->GetProfileString(kRunInfo, QStringLiteral("Last Log UID"), {});
    m_nResourceUpdateRate =
        quint32(app->GetProfileInt(QStringLiteral("General"), QStringLiteral("res_update_rate"), 5));
    m_nIgnoreConfigurations = app->GetProfileInt(kRunInfo, QStringLiteral("Ignore Configurations"), 0);
    m_nCodeCoverage = app->GetProfileInt(kRunInfo, QStringLiteral("Code Coverage"), 2);
}

CDlgRunSched::~CDlgRunSched()
{
    // The list's lines point into the array: they go first.
    if (auto* list = Control<QListWidget>(this, IDC_COMPUTERS))
        list->clear();
    m_computers.RemoveAll();
}

void CDlgRunSched::SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    g_freeSpaceProbe = probe;
}

void CDlgRunSched::DoDataExchange(CDataExchange* pDX)
{
    // A field that cannot be read keeps its value, and so do the fields
    // after it.
    DDX_TextUnsigned(pDX, IDC_USERS, m_nUsers);
    // Stopping at the first failure keeps one bad field to one message, as the fields after it
    // could report errors of their own.
    if (pDX->m_bFailed)
        return;
    DDX_TextUnsigned(pDX, IDC_RATE, m_nResourceUpdateRate);
    if (pDX->m_bFailed)
        return;
    DDX_Check(pDX, IDC_IGNORE_CONFIGURATIONS, m_nIgnoreConfigurations);
    DDX_TextMax(pDX, IDC_NAME, m_strSuiteName, kMaxName);
    if (pDX->m_bFailed)
        return;
    DDX_TextMax(pDX, IDC_BUILD, m_strBuildName, kMaxName);
    if (pDX->m_bFailed)
        return;
    DDX_TextMax(pDX, IDC_LOG_FOLDER, m_strLogFolderName, kMaxLogFolderName);
    if (pDX->m_bFailed)
        return;
    DDX_TextMax(pDX, IDC_LOG, m_strLogName, kMaxName);
}

BOOL CDlgRunSched::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    // The spins of the resource take the places of their placeholders.
    for (const auto& [spinId, editId] : {std::pair{IDC_USERS_SPIN, IDC_USERS}, {IDC_RATE_SPIN, IDC_RATE}}) {
        auto* edit = Control<QLineEdit>(this, editId);
        QWidget* placeholder = GetDlgItemWidget(spinId);
        if (!edit || !placeholder)
            continue;
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
        auto* spin = new CCustomSpin(dlg);
        spin->setGeometry(placeholder->geometry());
        spin->SetBuddy(edit);
        delete placeholder;
        AddControl(spinId, spin);
    }
    for (const auto& [id, length] : {std::pair{IDC_NAME, kMaxName},
                                     {IDC_BUILD, kMaxName},
                                     {IDC_LOG_FOLDER, kMaxLogFolderName},
                                     {IDC_LOG, kMaxName}})
        if (auto* edit = Control<QLineEdit>(this, id))
            edit->setMaxLength(length);
    if (auto* list = Control<QListWidget>(this, IDC_COMPUTERS)) {
        // With sorting on, a line's row says nothing about the element's index in m_computers,
        // which is why each line carries a pointer to its element.
        list->setSortingEnabled(true);
        // A click on the line that is current already selects it without a
        // change of row: the click updates "&Properties" too.
        QObject::connect(list, &QListWidget::itemClicked, list, [this] { OnComputerSelChange(); });
    }

    CDialog::OnInitDialog();
    CWaitCursor wait;
    auto* usersSpin = Control<CCustomSpin>(this, IDC_USERS_SPIN);
    auto* rateSpin = Control<CCustomSpin>(this, IDC_RATE_SPIN);
    if (usersSpin)
        usersSpin->SetRange(1, INT_MAX);

    // The log folder last used, when the datastore still has it.
    bool folderFound = false;
    if (!m_strLastLogFolderUID.isEmpty()) {
        try {
            const vex::IVexServerPtr server = Server();
            folderFound =
                server && server->AssetByKey(QLatin1String(vex::type::LogFolder), m_strLastLogFolderUID);
        } catch (const _com_error&) {
            folderFound = false;
        }
    }
    // Folder and build are reset together: the names go to the defaults, and the stored keys and
    // objects are dropped so that none refers to a target that is gone.
    if (!folderFound) {
        m_bLogFolderFixed = false;
        m_strLogFolderName = QStringLiteral("Default");
        m_strBuildName = QStringLiteral("Build 1");
        m_strLastLogFolderUID.clear();
        m_strLastBuildUID.clear();
        m_spBuild.reset();
        m_spLogFolder.reset();
        // Without a suite, or with one that fails validation, SetSuite does not write the
        // controls, so the defaults are shown from here.
        UpdateData(FALSE);
    }

    if (m_spSuite)
        SetSuite(m_spSuite);
    else
        OnComputerSelChange();

    CZandorApp* app = AfxGetZandorApp();
    const bool monitor = app && (app->GetMonitorViewMask() & kMonitorResourcesBit);
    CheckDlgButton(IDC_MONITOR_RESOURCES, monitor ? 1 : 0);
    // Setting the check box from code sends no click, so the handler is called by hand to enable
    // or disable the rate controls.
    OnMonitorResources();

    if (rateSpin) {
        rateSpin->SetRange(kMinRate, kMaxRate);
        rateSpin->SetPos(int(std::min<quint32>(m_nResourceUpdateRate, 0xFFFF)));
    }
    if (usersSpin)
        usersSpin->SetPos(int(std::min<quint32>(m_nUsers, 0xFFFF)));

    m_nTimerId = SetTimer(kPollTimer, kPollMs);
    UpdateOkButton();

    // False means the server failed to name its data folder; low space alone lets the dialog go
    // on. The timer started above has to be stopped before the dialog is ended.
    if (!WarnOnLowFreeSpace()) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
        EndDialog(IDCANCEL);
        return TRUE;
    }

    // The code-coverage level stays "Only when specified" whatever was
    // stored; the list is hidden.
    if (auto* coverage = Control<QComboBox>(this, IDC_CODE_COVERAGE)) {
        coverage->clear();
        coverage->addItem(QStringLiteral("Always"), 0);
        coverage->addItem(QStringLiteral("Never"), 1);
        coverage->addItem(QStringLiteral("Only when specified"), 2);
        // The last entry is chosen, and its data, 2, is what OnOK stores as m_nCodeCoverage even
        // though the list is hidden.
        coverage->setCurrentIndex(coverage->count() - 1);
    }
    ShowControls({IDC_CODE_COVERAGE, IDC_CODE_COVERAGE_LABEL}, false);
    return TRUE;
}

bool CDlgRunSched::WarnOnLowFreeSpace()
{
    // The datastore keeps its builds' files in the project's folder.
    QString folder;
    try {
        const vex::IVexServerPtr server = Server();
        if (!server)
            return true;
        folder = server->DataFolder();
    } catch (const _com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
        return false;
    }
    if (folder.isEmpty())
        return true;
    const qint64 free = g_freeSpaceProbe ? g_freeSpaceProbe(folder) : FileSystemFreeSpace(folder);
    // A result below zero means the free space is unknown and gives no warning. The warning itself
    // does not block the run.
    if (free >= 0 && free < kLowFreeSpace)
        AfxMessageBox(AfxFormatString1(kLowSpaceWarning, QDir::toNativeSeparators(folder)),
                      MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// Works from the members, not from the texts in the edits, so it has to be called after the
// members change.
void CDlgRunSched::UpdateOkButton()
{
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(!m_strSuiteName.isEmpty() && !m_strBuildName.isEmpty() &&
                       !m_strLogFolderName.isEmpty() && !m_strLogName.isEmpty());
}

void CDlgRunSched::ShowControls(std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(show);
}

// The parameter is a copy, so OnInitDialog can pass m_spSuite itself. A null suite is let through
// to ValidateSuite, which reports it.
void CDlgRunSched::SetSuite(vex::IVexAssetPtr suite)
{
    m_spSuite = std::move(suite);
    if (m_spSuite) {
        try {
            m_strSuiteName = m_spSuite->Name();
        } catch (const _com_error&) {
            // The name stays; the check below reports the server's error.
        }
    }
    // Saving comes before validating and reading, since both work on the file on disk and would
    // otherwise miss edits in an open suite window.
    SaveOpenSuite();
    if (ValidateSuite() == 1) {
        // The users and computers always follow the suite; the log target
        // only while the log name is automatic.
        if (!m_bLogNameFixed)
            ResolveBuildAndLogFolder();
        ReadSuiteUserCount();
        if (!m_bLogNameFixed) {
            LoadAutoNameCount();
            MakeLogName();
        }
        UpdateData(FALSE);
        if (auto* spin = Control<CCustomSpin>(this, IDC_USERS_SPIN))
            spin->SetPos(int(std::min<quint32>(m_nUsers, 0xFFFF)));
    }
    // This comes last because ReadSuiteUserCount may enable OK on its own; the button goes back to
    // the rule that all four names must be filled.
    UpdateOkButton();
}

void CDlgRunSched::SaveOpenSuite()
{
    CSchedDoc* doc = FindOpenSuiteDocument(m_strSuiteName);
    if (!doc || !doc->IsModified())
        return;
    ISuiteProfile& profile = CSuiteEnvironment::Profile();
    const QString section = QStringLiteral("SchedOpts"), key = QStringLiteral("Verify Schedule");
    const int verify = profile.GetInt(section, key, 0);
    // The entry is 0 just while the document saves. It is a stored setting, so the value read
    // above is written back afterwards.
    profile.WriteInt(section, key, 0);
    if (doc->OnSaveDocument(m_strSuiteName) == 1)
        m_strSuiteName = doc->GetSuiteName();
    profile.WriteInt(section, key, verify);
}

// Returns 1 for a suite that may run, 0 for one that is refused with the dialog left open, and -1
// for a server error, on which OnOK closes the dialog.
int CDlgRunSched::ValidateSuite()
{
    CZandorApp* app = AfxGetZandorApp();
    try {
        // A missing suite is thrown as an error so that the catch below shows it just as it shows
        // the server's own errors.
        if (!m_spSuite)
            throw NoSuiteError();
        m_strSuiteFilePath = GetSuiteFilePath(m_spSuite);
    } catch (const _com_error& e) {
        if (e.Number() == kNotFound)
            return 0;
        if (app)
            app->DisplayComError(e);
        return -1;
    }
    // A suite without a file yet is accepted.
    if (m_strSuiteFilePath.isEmpty() || !QFileInfo::exists(m_strSuiteFilePath))
        return 1;
    QByteArray start;
    durable::ReadFileStart(m_strSuiteFilePath, 8, start);
    // The first eight bytes decide: 'D', 'S' and a zero byte at the start, and the version as a
    // 32-bit number at offset 4. A file shorter than that has the wrong format.
    if (start.size() < 8 || start[0] != 'D' || start[1] != 'S' || start[2] != '\0') {
        AfxMessageBox(SuiteString(suitestr::WrongFormat), MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* name = GetDlgItemWidget(IDC_NAME))
            name->setFocus();
        return 0;
    }
    qint32 version = 0;
    std::memcpy(&version, start.constData() + 4, sizeof version);
    // Version 5 is refused with both numbers in the message; 6 and everything above it is
    // accepted, as there is no upper limit.
    if (version >= kFirstSupportedVersion)
        return 1;
    AfxMessageBox(AfxFormatPrintf(SuiteString(suitestr::WrongVersion), {version, kFirstSupportedVersion}),
                  MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// Sets the suite kind, the user count and its maximum, and the computer controls from the file at
// m_strSuiteFilePath, so ValidateSuite has to run first to set that path. A missing or unreadable
// file is treated as empty: kind 0, the user controls hidden and one user.
void CDlgRunSched::ReadSuiteUserCount()
{
    using namespace suitefile;
    QByteArray file;
    if (m_strSuiteFilePath.isEmpty() ||
        durable::ReadBoundedFile(m_strSuiteFilePath, kMaxSuiteFileBytes, file) != durable::ReadResult::Ok)
        file.clear();
    // The header and the options block as far as the file has them; what
    // was not read counts as zero.
    qint32 version = 0;
    if (file.size() >= 8)
        std::memcpy(&version, file.constData() + 4, sizeof version);
    Header header{};
    SuiteRunOptions options{};
    const qsizetype headerLength = HeaderLength(version);
    std::memcpy(&header, file.constData(), size_t(std::clamp<qsizetype>(file.size(), 0, headerLength)));
    // The options block follows the header directly. When the file ends 10 bytes into a longer
    // block, those 10 bytes are filled in and the remaining options stay zero.
    if (file.size() > headerLength)
        std::memcpy(&options, file.constData() + headerLength,
                    size_t(std::min<qsizetype>(file.size() - headerLength, OptionsLength(version))));

    m_nSuiteKind = header.modeFlag;
    const bool userGroups = m_nSuiteKind == kSuiteOfUserGroups;
    ShowControls({IDC_USERS_LABEL, IDC_USERS, IDC_USERS_SPIN, IDC_MAX_NOTE}, userGroups);

    const bool askForComputers = (options.promptForComputers & 1) != 0;
    ShowControls({IDC_COMPUTERS_LABEL, IDC_COMPUTERS, IDC_CHANGE_COMPUTERS, IDC_COMPUTER_PROPERTIES},
                 askForComputers);
    if (askForComputers && !userGroups) {
        ClearComputers();
        AddComputer(CGroupResource());
        OnComputerSelChange();
    }

    // The same maximum-users rules as Check Agents.
    const SuiteAgentCounts counts = ReadSuiteAgentCounts(file);
    auto* spin = Control<CCustomSpin>(this, IDC_USERS_SPIN);
    QString note;
    // With no groups or no file there is nothing to derive a maximum from, so the limit is INT_MAX
    // and the count starts at 1.
    if (options.groupCount < 1 || file.isEmpty()) {
        if (spin)
            spin->SetRange(1, INT_MAX);
        m_nMaxUsers = INT_MAX;
        m_nUsers = 1;
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(true);
        note = counts.text;
    } else if (userGroups) {
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(true);
        m_nUsers = quint32(options.lastUserCount);
        m_nMaxUsers = counts.maximum;
        // A stored count of 0 is replaced: a maximum of 12 that comes from the execution list
        // gives 12 users, and without such a list the count is 1.
        if (m_nUsers == 0)
            m_nUsers = counts.fromExecutionList ? quint32(counts.maximum) : 1;
        note = counts.text;
        if (counts.limited && spin)
            spin->SetRange(1, counts.maximum);
    } else {
        // The count is taken as stored, even 0, because OnOK checks it for suites of user groups
        // alone.
        m_nUsers = quint32(options.lastUserCount);
    }
    SetDlgItemText(IDC_MAX_NOTE, note);
}

void CDlgRunSched::StoreUserCount()
{
    // An open document takes the count into its own state; the file underneath is left to that
    // document and is not written here.
    if (CSchedDoc* doc = FindOpenSuiteDocument(m_strSuiteName)) {
        doc->GetSuite().FileState().UpdateStoredUserCount(int(m_nUsers));
        return;
    }
    QString path;
    try {
        path = GetSuiteFilePath(m_spSuite);
    } catch (const _com_error&) {
        return;
    }
    // A file that cannot be read as a suite is left alone.
    if (!path.isEmpty() && QFileInfo::exists(path))
        WriteSuiteStoredUserCount(path, int(m_nUsers));
}

void CDlgRunSched::OnOK()
{
    UpdateData(TRUE);
    const int usable = ValidateSuite();
    if (usable < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    if (usable == 0) {
        AfxMessageBox(kNotRegistered, MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* name = GetDlgItemWidget(IDC_NAME))
            name->setFocus();
        return;
    }
    if (m_nResourceUpdateRate < quint32(kMinRate) || m_nResourceUpdateRate > quint32(kMaxRate)) {
        AfxMessageBoxCaptioned(AfxFormatString(kAdjustRate, {kMinRate, kMaxRate}),
                               AfxLoadString(kAdjustRateTitle), MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* rate = GetDlgItemWidget(IDC_RATE))
            rate->setFocus();
        return;
    }
    // The count is unsigned and the maximum signed, so both are widened to 64 bits: 3000000000
    // then compares as larger than INT_MAX instead of turning negative. A maximum of one user has
    // a message of its own.
    if (m_nSuiteKind == kSuiteOfUserGroups && (m_nUsers == 0 || qint64(m_nUsers) > qint64(m_nMaxUsers))) {
        const QString text =
            m_nMaxUsers == 1 ? AfxLoadString(kOnlyOneUser) : AfxFormatString(kAdjustUsers, {m_nMaxUsers});
        AfxMessageBoxCaptioned(text, AfxLoadString(kAdjustUsersTitle), MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* users = GetDlgItemWidget(IDC_USERS))
            users->setFocus();
        return;
    }
    // The log is prepared after the other checks, so a refused rate or count leaves it untouched.
    // Any result but 1 keeps the dialog open.
    if (PrepareLog() != 1)
        return;

    StoreAutoNameCount();
    StoreUserCount();
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    CZandorApp* app = AfxGetZandorApp();
    quint32 mask = 0;
    if (app) {
        app->SetResourceUpdateRate(m_nResourceUpdateRate);
        mask = app->GetMonitorViewMask();
    }
    if (IsDlgButtonChecked(IDC_MONITOR_RESOURCES)) {
        mask |= kMonitorResourcesBit;
        m_nMonitorResources = 1;
    } else {
        mask &= ~kMonitorResourcesBit;
        m_nMonitorResources = 0;
    }
    if (auto* coverage = Control<QComboBox>(this, IDC_CODE_COVERAGE);
        coverage && coverage->currentIndex() >= 0)
        m_nCodeCoverage = coverage->currentData().toInt();
    if (app) {
        // The mask goes into both the application and the profile. RunViewMask asks the
        // application first and falls back to this profile entry when the mask there is zero.
        app->SetMonitorViewMask(mask);
        app->WriteProfileInt(QStringLiteral("View"), QStringLiteral("default"), int(mask));
        app->WriteProfileInt(QStringLiteral("General"), QStringLiteral("res_update_rate"),
                             int(m_nResourceUpdateRate));
        app->WriteProfileInt(kRunInfo, QStringLiteral("Ignore Configurations"), m_nIgnoreConfigurations);
        app->WriteProfileInt(kRunInfo, QStringLiteral("Code Coverage"), m_nCodeCoverage);
    }
    EndDialog(IDOK);
}

void CDlgRunSched::OnCancel()
{
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    // Nothing is written to the profile on this way out, but an open suite that SetSuite has saved
    // stays saved.
    EndDialog(IDCANCEL);
}

void CDlgRunSched::OnChangeSuite()
{
    CDlgOpnSched dlg(this);
    dlg.m_spSuite = m_spSuite;
    if (dlg.DoModal() == IDOK && dlg.m_spSuite)
        SetSuite(dlg.m_spSuite);
}

void CDlgRunSched::OnOptions()
{
    RunSuiteOptionsSheet(this);
}

void CDlgRunSched::OnHelp()
{
    AfxGetApp()->WinHelp(IDD);
}

void CDlgRunSched::OnMonitorResources()
{
    const bool on = IsDlgButtonChecked(IDC_MONITOR_RESOURCES) != 0;
    for (int id : {IDC_RATE, IDC_RATE_SPIN})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
}

// Null unless the current line is also selected: in a Qt list the current item can be unselected.
CGroupResource* CDlgRunSched::SelectedComputer() const
{
    auto* list = Control<QListWidget>(this, IDC_COMPUTERS);
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (!line || !line->isSelected())
        return nullptr;
    // The number is the address that AddComputer stored. It is good only while the element stays
    // in m_computers, so the lines must go before the array is emptied.
    return reinterpret_cast<CGroupResource*>(line->data(Qt::UserRole).value<quintptr>());
}

bool CDlgRunSched::CanEditSelectedComputer() const
{
    auto* list = Control<QListWidget>(this, IDC_COMPUTERS);
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (!line || !line->isSelected())
        return false;
    return !line->text().isEmpty() && line->text() != SuiteString(suitestr::LocalComputer);
}

void CDlgRunSched::OnComputerSelChange()
{
    if (QWidget* properties = GetDlgItemWidget(IDC_COMPUTER_PROPERTIES))
        properties->setEnabled(CanEditSelectedComputer());
}

void CDlgRunSched::OnComputerProperties()
{
    CGroupResource* r = SelectedComputer();
    if (!r)
        return;
    try {
        const vex::IVexServerPtr server = Server();
        if (!server)
            return;
        auto* list = Control<QListWidget>(this, IDC_COMPUTERS);
        // A computer returned by SelectedComputer proves that the list and its current line exist,
        // so neither is tested again.
        const QString caption = list->currentItem()->text();
        if (r->IsComputerList())
            CVexAssetEditor::EditComputerList(
                GetWidget(), caption, server->AssetByKey(QLatin1String(vex::type::ComputerList), r->name),
                server);
        else if (r->IsComputer())
            CVexAssetEditor::EditComputer(GetWidget(), caption,
                                          server->AssetByKey(QLatin1String(vex::type::Computer), r->name));
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

void CDlgRunSched::ClearComputers()
{
    // The lines go before the elements they point to.
    if (auto* list = Control<QListWidget>(this, IDC_COMPUTERS))
        list->clear();
    m_computers.RemoveAll();
}

void CDlgRunSched::AddComputer(const CGroupResource& resource)
{
    auto* list = Control<QListWidget>(this, IDC_COMPUTERS);
    CGroupResource copy = resource;
    QString shown;
    try {
        // The name is fetched before anything is added, so a computer whose name cannot be read is
        // left out of both the list and the array given to the launch.
        shown = copy.GetDisplayName();
    } catch (const _com_error&) {
        return;
    }
    // The line must point at the array's element and not at the local copy, which ends with this
    // call.
    CGroupResource* element = m_computers.Add(copy);
    if (list) {
        auto* line = new QListWidgetItem(shown);
        line->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
        list->addItem(line);
    }
}

void CDlgRunSched::MakeSelectionArrays(QStringList& computers, QStringList& computerLists) const
{
    // The elements hold keys; the selector marks assets by their names.
    const vex::IVexServerPtr server = Server();
    for (int i = 0; i < m_computers.GetSize(); ++i) {
        const CGroupResource* r = m_computers.ElementAt(i);
        if (!server || r->IsMaster())
            continue;
        try {
            if (r->IsComputer()) {
                if (auto asset = server->AssetByKey(QLatin1String(vex::type::Computer), r->name))
                    computers << asset->Name();
            } else if (r->IsComputerList()) {
                if (auto asset = server->AssetByKey(QLatin1String(vex::type::ComputerList), r->name))
                    computerLists << asset->Name();
            }
        } catch (const _com_error&) {
            // A computer the datastore lost is not preselected.
        }
    }
}

void CDlgRunSched::OnChangeComputers()
{
    try {
        QStringList computers, lists;
        MakeSelectionArrays(computers, lists);
        std::vector<CGroupResource> chosen;
        if (!SelectComputerResources(GetWidget(), computers, lists, chosen))
            return;
        // The old computers go only after the new selection is accepted, so cancelling keeps them.
        ClearComputers();
        for (const CGroupResource& r : chosen)
            AddComputer(r);
        OnComputerSelChange();
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

vex::IVexServerPtr CDlgRunSched::Server() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

void RunSuiteFromDialog(const QString& suiteName)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    CDlgRunSched dlg(app->GetMainFrame());
    try {
        if (!suiteName.isEmpty() && app->m_spServer)
            dlg.m_spSuite = SuiteAssetNamed(app->m_spServer, suiteName);
    } catch (const _com_error&) {
        // The user picks the suite in the dialog.
        dlg.m_spSuite.reset();
    }
    if (dlg.DoModal() != IDOK)
        return;
    // Owns a component made just for this run. It is declared outside the if so that it lives
    // until LaunchSuite returns.
    std::unique_ptr<CScheduleComponent> own;
    CScheduleComponent* component = app->GetScheduleComponent();
    if (!component) {
        own = std::make_unique<CScheduleComponent>(app->m_spServer);
        component = own.get();
    }
    // For a suite of user groups the signed cast keeps the count's value, as OnOK has refused
    // anything above the maximum.
    component->LaunchSuite(dlg.m_spSuite, dlg.m_spBuild, dlg.m_spLogFolder, dlg.m_spLog, dlg.m_computers,
                           qint32(dlg.m_nUsers), false, dlg.m_nIgnoreConfigurations == 1,
                           dlg.m_nCodeCoverage);
}
