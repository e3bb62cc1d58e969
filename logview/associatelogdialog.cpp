/*
 * Runs a dialog that records a manual test result and creates the log for it. OnInitDialog loads
 * the result names and earlier points, and Locate looks up a build and a log folder to propose. A
 * null build or folder pointer beside a filled-in name means that the item does not exist yet.
 * OnOK hands over to CreateLogAndResult, which makes the missing items, the log and the results in
 * one project change. The members returned by the getters receive the new objects only after that
 * change has succeeded.
 */
#include "logview/associatelogdialog.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>

namespace {
constexpr UINT IDS_BUILD_1 = 867;
constexpr UINT IDS_DEFAULT = 868;
constexpr UINT IDS_OVERWRITE = 676;
constexpr UINT IDS_LOG_IN_USE = 5358;
constexpr UINT IDS_CHANGE_LOG = 5339;

// One list shared by all dialogs of the process, filled by OnInitDialog and emptied by
// ForgetResultNames. It leaves out the project's position 0, so index i here stands for result
// code i + 1.
QStringList& Names()
{
    static QStringList names;
    return names;
}

// Empty or non-numeric text counts as 0: " 12 " gives 12, "x" gives 0.
int Points(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CAssociateLogDialog, CDialog)
    ON_CBN_SELCHANGE(IDC_RESULT, OnResultChanged)
    ON_BN_CLICKED(IDC_CHANGE, OnChangeLocation)
    ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CAssociateLogDialog::CAssociateLogDialog(CWnd* pParent) : CDialog(IDD, pParent) {}
CAssociateLogDialog::~CAssociateLogDialog() = default;

// Looked up anew on each call rather than stored; null when there is no application object or it
// holds no server.
vex::IVexProjectPtr CAssociateLogDialog::Project()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

const QStringList& CAssociateLogDialog::ResultNames() { return Names(); }
void CAssociateLogDialog::ForgetResultNames() { Names().clear(); }

void CAssociateLogDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TEST_CASE, m_strTestCaseName);
    DDX_Text(pDX, IDC_PASS, m_strPassPoints);
    DDX_Text(pDX, IDC_FAIL, m_strFailPoints);
    DDX_Text(pDX, IDC_ATTEMPTED, m_strAttemptedPoints);
    DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    DDV_MaxChars(pDX, m_strComments, kMaxComments);
    DDX_Text(pDX, IDC_LOG, m_strLogName);
    DDX_Text(pDX, IDC_LOG_FOLDER, m_strLogFolderName);
}

BOOL CAssociateLogDialog::OnInitDialog()
{
    const vex::IVexProjectPtr project = Project();
    if (Names().isEmpty() && project) {
        try {
            // Position 0 names "no result"; the dictionary's list starts at 1.
            const QStringList all = project->CaseResultNames();
            for (int i = 1; i < all.size(); ++i)
                Names() << all[i];
        } catch (const _com_error& e) {
            // A partly filled list would count as loaded for later dialogs; emptied, it is read
            // again next time.
            Names().clear();
            AfxGetZandorApp()->DisplayComError(e);
        }
    }
    // The configured test case comes second, so its points replace those of the test case where
    // both have a value. This runs before CDialog::OnInitDialog, which moves the members into the
    // controls.
    for (const vex::IVexAssetPtr& tc : {m_spTestCase, m_spConfiguredTestCase}) {
        if (!tc)
            continue;
        const std::pair<const char*, QString*> fields[] = {{"PointsAttempted", &m_strAttemptedPoints},
                                                            {"PointsPass", &m_strPassPoints},
                                                            {"PointsFail", &m_strFailPoints}};
        for (const auto& [prop, field] : fields) {
            // Each property has its own handler, so one that cannot be read does not keep the
            // others from being filled in.
            try {
                const QVariant v = tc->Property(QLatin1String(prop));
                if (v.isValid())
                    *field = QString::asprintf("%ld", long(v.toLongLong()));
            } catch (const _com_error&) {
                // That field stays empty.
            }
        }
    }
    m_strLogName.clear();
    CDialog::OnInitDialog();
    for (int id : {IDC_PASS, IDC_FAIL, IDC_ATTEMPTED})
        if (auto* e = qobject_cast<QLineEdit*>(GetDlgItemWidget(id))) {
            // Nine digits at most keep typed values within int for Points(): 999999999 still fits.
            // An empty field is accepted and later counts as 0.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
            e->setAlignment(Qt::AlignRight);
        }
    if (auto* c = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_COMMENTS)))
        QObject::connect(c, &QPlainTextEdit::textChanged, c, [c] {
            // At most 255 characters, as typed or pasted.
            if (c->toPlainText().size() > kMaxComments) {
                QTextCursor cur = c->textCursor();
                // Setting the text fires textChanged again; the nested call finds exactly
                // kMaxComments characters and does nothing, which ends the recursion.
                c->setPlainText(c->toPlainText().left(kMaxComments));
                cur.movePosition(QTextCursor::End);
                c->setTextCursor(cur);
            }
        });
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_RESULT))) {
        list->addItems(Names());
        // Adding items to an empty combo box selects the first one, so the selection is cleared to
        // make the user choose a result.
        list->setCurrentIndex(-1);
    }
    CWinApp* app = AfxGetApp();
    Locate(app->GetProfileString(QLatin1String(kSection), QLatin1String(kLastBuild)),
           app->GetProfileString(QLatin1String(kSection), QLatin1String(kLastFolder)));
    // The proposed log name is the start of the test case name: one of 50 characters is cut to its
    // first 40. ShowNames then writes it to the control, which the base class filled while the
    // name was still empty.
    m_strLogName = m_strTestCaseName.left(kLogNameLength);
    ShowNames();
    return TRUE;
}

// Tries the remembered key first, then the default name, for the build and then for the folder.
// Look-ups that throw are ignored, since a remembered item may be gone; the pointer stays null and
// the default name is shown in its place. Without a project the names are left as they were.
void CAssociateLogDialog::Locate(const QString& buildUid, const QString& folderUid)
{
    const vex::IVexProjectPtr project = Project();
    m_spBuild.reset();
    m_spLogFolder.reset();
    if (!project)
        return;
    if (!buildUid.isEmpty()) {
        try {
            m_spBuild = project->AssetByKey(QString::fromLatin1(vex::type::Build), buildUid);
        } catch (const _com_error&) {
        }
    }
    if (!m_spBuild) {
        try {
            m_spBuild = project->AssetByName(QString::fromLatin1(vex::type::Build), AfxLoadString(IDS_BUILD_1));
        } catch (const _com_error&) {
        }
    }
    m_strBuildName = m_spBuild ? m_spBuild->Name() : AfxLoadString(IDS_BUILD_1);
    if (m_spBuild && !folderUid.isEmpty()) {
        try {
            auto folder = project->AssetByKey(QString::fromLatin1(vex::type::LogFolder), folderUid);
            // Only a folder of the build shown.
            if (folder->Parent() && folder->Parent()->Key() == m_spBuild->Key())
                m_spLogFolder = folder;
        } catch (const _com_error&) {
        }
    }
    // The default folder is searched only inside the build found; without a build there is nothing
    // to search, and both are made on OK.
    if (m_spBuild && !m_spLogFolder) {
        try {
            m_spLogFolder = m_spBuild->ChildByName(QString::fromLatin1(vex::type::LogFolder), AfxLoadString(IDS_DEFAULT));
        } catch (const _com_error&) {
        }
    }
    m_strLogFolderName = m_spLogFolder ? m_spLogFolder->Name() : AfxLoadString(IDS_DEFAULT);
}

void CAssociateLogDialog::ShowNames()
{
    SetDlgItemText(IDC_BUILD, m_strBuildName);
    SetDlgItemText(IDC_LOG_FOLDER, m_strLogFolderName);
    SetDlgItemText(IDC_LOG, m_strLogName);
}

void CAssociateLogDialog::OnResultChanged()
{
    // An index of -1 means nothing is selected and disables OK.
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_RESULT)))
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(list->currentIndex() >= 0);
}

void CAssociateLogDialog::OnChangeLocation()
{
    const vex::IVexProjectPtr project = Project();
    try {
        CVexAssetSelector selector;
        selector.SetParent(GetDialog());
        selector.SetCaption(AfxLoadString(IDS_CHANGE_LOG));
        // Starts from the text now in the controls, not from the members.
        selector.SetLogNames(GetDlgItemText(IDC_BUILD), GetDlgItemText(IDC_LOG_FOLDER), GetDlgItemText(IDC_LOG));
        selector.SetLogOptions(0, 0);
        // Any result other than 1 leaves the build, folder and names untouched.
        if (selector.ShowLogLocation(project) != 1)
            return;
        // Both pointers are cleared first so that a failed look-up cannot leave the earlier choice
        // behind. If the build is found but the folder is not, the build is kept and only the
        // folder is made on OK.
        m_spBuild.reset();
        m_spLogFolder.reset();
        try {
            m_spBuild = project->AssetByName(QString::fromLatin1(vex::type::Build), selector.BuildName());
            m_spLogFolder = m_spBuild->ChildByName(QString::fromLatin1(vex::type::LogFolder), selector.LogFolderName());
        } catch (const _com_error&) {
            // Not there yet: made on OK.
        }
        m_spLog.reset();
        m_strBuildName = selector.BuildName();
        m_strLogFolderName = selector.LogFolderName();
        m_strLogName = selector.LogName();
        ShowNames();
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

void CAssociateLogDialog::OnProperties()
{
    // The configured test case takes precedence when both are set.
    const vex::IVexAssetPtr asset = m_spConfiguredTestCase ? m_spConfiguredTestCase : m_spTestCase;
    if (!asset)
        return;
    try {
        CVexAssetEditor::ShowProperties(GetDialog(), QString(), asset, Project());
    } catch (const _com_error& e) {
        AfxMessageBox(e.Description(), MB_OK);
    }
}

void CAssociateLogDialog::OnOK()
{
    try {
        // A declined overwrite returns FALSE and an error throws; in both cases the dialog stays
        // open with its entries.
        if (CreateLogAndResult())
            EndDialog(IDOK);
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

BOOL CAssociateLogDialog::CreateLogAndResult()
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        vex::ThrowError(vex::err::NotLoggedIn, QObject::tr("No project is open."));
    m_strPassPoints = GetDlgItemText(IDC_PASS);
    m_strFailPoints = GetDlgItemText(IDC_FAIL);
    m_strAttemptedPoints = GetDlgItemText(IDC_ATTEMPTED);
    auto* list = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_RESULT));
    // Turns the list index into the project's result code: the first entry, index 0, gives 1, and
    // no selection, -1, gives 0, the position for "no result".
    const int code = (list ? list->currentIndex() : -1) + 1;
    const int pass = Points(m_strPassPoints), fail = Points(m_strFailPoints), attempted = Points(m_strAttemptedPoints);
    // This round runs without a log or comments, before the overwrite question and outside the
    // single change. If it throws, nothing below is reached and no build, folder or log is made.
    for (const vex::IVexAssetPtr& tc : {m_spTestCase, m_spConfiguredTestCase})
        if (tc)
            tc->RecordResult(true, nullptr, code, pass, fail, attempted, QString());
    m_strBuildName = GetDlgItemText(IDC_BUILD);
    m_strLogFolderName = GetDlgItemText(IDC_LOG_FOLDER);
    m_strLogName = GetDlgItemText(IDC_LOG);
    if (auto* c = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_COMMENTS)))
        m_strComments = c->toPlainText().left(kMaxComments);

    vex::IVexAssetPtr old;
    // A folder that does not exist yet cannot hold a log of this name, so there is nothing to look
    // for.
    if (m_spLogFolder) {
        try {
            old = m_spLogFolder->ChildByName(QString::fromLatin1(vex::type::Log), m_strLogName);
        } catch (const _com_error&) {
        }
    }
    if (old && AfxMessageBox(AfxLoadString(IDS_OVERWRITE), MB_YESNO) != IDYES)
        return FALSE;

    CWaitCursor wait;
    // The change works on local copies. If it fails, the members still describe the state before
    // it, and another OK does not start from objects of a failed change.
    vex::IVexAssetPtr build = m_spBuild, folder = m_spLogFolder;
    vex::IVexLogPtr log;
    try {
        project->RunAsOneChange([&] {
            if (!build)
                build = project->CreateAsset(QString::fromLatin1(vex::type::Build), m_strBuildName);
            // A null build always comes with a null folder, as Locate and OnChangeLocation clear
            // both, so a new build gets its own new folder.
            if (!folder)
                folder = build->CreateChild(QString::fromLatin1(vex::type::LogFolder), m_strLogFolderName);
            // The new log under a name of its own first: until the old one is
            // gone, both live; then it takes the name.
            QString name = m_strLogName;
            // The random number has up to ten digits, so with the cut at 100 characters the
            // interim name has at most 111. "Login" becomes something like "Login 2893471".
            if (old)
                name = QStringLiteral("%1 %2").arg(m_strLogName.left(100)).arg(QRandomGenerator::global()->generate());
            log = project->AsLog(folder->CreateChild(QString::fromLatin1(vex::type::Log), name));
            // The results are tied to the new log before the old one is deleted, while both exist.
            for (const vex::IVexAssetPtr& tc : {m_spTestCase, m_spConfiguredTestCase})
                if (tc)
                    tc->RecordResult(false, log, code, pass, fail, attempted, m_strComments);
            if (old) {
                // The old log has to go before the rename, or two logs in the folder would share
                // the name.
                folder->DeleteChild(old->Key());
                log->Rename(m_strLogName);
            }
        });
    } catch (const _com_error& e) {
        if (old && e.Number() == vex::err::InUse)
            AfxMessageBox(AfxLoadString(IDS_LOG_IN_USE), MB_OK);
        // Passed on after the specific message as well, so OnOK shows the error and keeps the
        // dialog open.
        throw;
    }
    // Reached only after the whole change has gone through, so the getters do not hand out objects
    // from a failed one.
    m_spBuild = build;
    m_spLogFolder = folder;
    m_spLog = log;
    return TRUE;
}
