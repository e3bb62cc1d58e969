/*
 * Carries a suite through opening, locking, saving and closing. Opening a named suite resolves the
 * name to an asset, locks it and points m_suite at the asset's file. Saving ends in WriteSuite,
 * but a first save goes through SaveUnderName, which finds or creates the asset beforehand;
 * m_bNamed chooses between the two. A lock held by someone else sets m_bInUseElsewhere, which
 * makes IsReadOnly() true and so stops later saves.
 */
#include "suiteedit/scheddoc.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "app/zandorapp.h"
#include "launch/suitecheckrequest.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/useroption.h"
#include "suiteedit/dlgsavesched.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitecheck.h"

namespace
{
constexpr int kReadOnlySuffix = 628;
constexpr int kInUseMessage = 654;
constexpr int kSaveChanges = 5021;

const QString kSchedOpts = QStringLiteral("SchedOpts");

vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

// Without an application object the description goes to a plain message box, so the error is still
// shown.
void ShowError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
    else
        AfxMessageBox(e.Description(), MB_OK | MB_ICONSTOP);
}

// The suite asset of that name, or null when there is none (error 9);
// other errors go to the caller.
vex::IVexAssetPtr FindSuite(const QString& name)
{
    const auto server = Server();
    if (!server)
        return nullptr;
    const auto found = server->FindByName(QString::fromLatin1(vex::type::Suite), name);
    // Collections count from 1, so Item(1) is the first match.
    return found && found->Count() > 0 ? found->Item(1) : nullptr;
}
} // namespace

// Reports trouble by throwing, unlike FindSuite: a null server gives NotLoggedIn and an empty
// result NotFound. Call it inside a try block.
vex::IVexAssetPtr SuiteAssetNamed(const vex::IVexServerPtr& server, const QString& name)
{
    if (!server)
        vex::ThrowError(vex::err::NotLoggedIn);
    const auto found = server->FindByName(QString::fromLatin1(vex::type::Suite), name);
    if (!found || found->Count() == 0)
        vex::ThrowError(vex::err::NotFound, QStringLiteral("There is no Suite named \"%1\".").arg(name));
    return found->Item(1);
}

QString GetSuiteFilePath(const vex::IVexAssetPtr& asset)
{
    return asset ? asset->Property(QStringLiteral("FilePath")).toString() : QString();
}

// Compares with the name that SetTitle has stripped of the modified star and the read-only suffix,
// so modified and read-only windows match too.
bool IsSuiteOpenInEditor(const QString& name)
{
    CDocTemplate* tmpl = CScheduleDocumentOpener::GetScheduleTemplate();
    if (!tmpl)
        return false;
    for (CDocument* d : tmpl->GetDocuments())
        if (auto* doc = dynamic_cast<CSchedDoc*>(d))
            if (doc->GetSuiteName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

CSchedDoc::CSchedDoc() = default;

CSchedDoc::~CSchedDoc()
{
    // Every close runs OnCloseDocument; a document deleted some other way
    // still gives its lock back.
    ReleaseSuiteAsset();
}

CScheduleView* CSchedDoc::GetScheduleView() const
{
    return dynamic_cast<CScheduleView*>(GetFirstView());
}

BOOL CSchedDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Without a server the asset stays null. The suite can still be edited, and
    // CopySuiteAssetProperties makes an asset when it is first saved.
    m_spSuiteAsset.reset();
    if (const auto server = Server())
        m_spSuiteAsset = server->NewAsset(QString::fromLatin1(vex::type::Suite));
    m_suite.userOptions.Add(CUserOption::MakeDefaultAll());
    m_bNamed = 0;
    return TRUE;
}

BOOL CSchedDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    const auto server = Server();
    if (path == QLatin1String(kLaunchedSuitePath)) {
        // The run monitor's windows: the suite file of the run, no lock.
        if (server)
            m_spSuiteAsset = server->NewAsset(QString::fromLatin1(vex::type::Suite));
        // Marks the suite as named so that a save would not open the name dialog. The file comes
        // from the profile and not from the asset, which is a fresh one.
        m_bNamed = 1;
        m_suite.SetFilePath(CSuiteEnvironment::Profile().GetString(QStringLiteral("Run Info"),
                                                                   QStringLiteral("Last Schedule File"), {}));
        return TRUE;
    }
    // An empty path leaves m_bNamed as it was, 0 in a fresh document, so the first save asks for a
    // name.
    if (path.isEmpty()) {
        if (server)
            m_spSuiteAsset = server->NewAsset(QString::fromLatin1(vex::type::Suite));
        m_bDeleted = false;
        return TRUE;
    }
    try {
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn);
        m_spSuiteAsset = SuiteAssetNamed(server, path);
        // The name is read back from the asset and not copied from path, so the document carries
        // the datastore's own spelling.
        m_strAssetName = m_spSuiteAsset->Name();
        m_bDeleted = false;
        // A failed lock does not stop the opening. LockSuiteAsset handles its own errors, and an
        // asset in use elsewhere gives a read-only window.
        LockSuiteAsset();
        m_bNamed = 1;
        m_suite.name = m_strAssetName;
        m_suite.SetFilePath(GetSuiteFilePath(m_spSuiteAsset));
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return FALSE;
    }
    return TRUE;
}

// Any one of three reasons is enough: another holder of the asset, a read-only suite file, or no
// right on suites. A missing application object counts as having no right.
bool CSchedDoc::IsReadOnly() const
{
    if (m_bInUseElsewhere)
        return true;
    if (const_cast<CSuite&>(m_suite).FileState().IsReadOnly())
        return true;
    CZandorApp* app = AfxGetZandorApp();
    return !app || app->GetSuiteRight() == 0;
}

// May be called again while the lock is held; it then returns true without asking the datastore.
bool CSchedDoc::LockSuiteAsset()
{
    if (m_bLocked)
        return true;
    if (!m_spSuiteAsset)
        return false;
    try {
        m_spSuiteAsset->Lock();
        m_bLocked = true;
    } catch (const vex::_com_error& e) {
        // The error number alone may not tell that someone else holds the asset, so
        // IsLockedByOther is asked as well. If that call throws too, its error is dropped and the
        // first one is shown.
        bool elsewhere = e.Number() == vex::err::InUse;
        try {
            elsewhere = elsewhere || m_spSuiteAsset->IsLockedByOther();
        } catch (const vex::_com_error&) {
        }
        if (elsewhere)
            m_bInUseElsewhere = 1;
        else
            ShowError(e);
    }
    return m_bLocked;
}

void CSchedDoc::ReleaseSuiteAsset()
{
    if (!m_bLocked)
        return;
    // Cleared before Unlock, so a failing Unlock is reported once and not tried again by the
    // destructor after OnCloseDocument.
    m_bLocked = false;
    if (!m_spSuiteAsset)
        return;
    try {
        m_spSuiteAsset->Unlock();
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

// The title is where m_suite.name comes from, so whatever is added to a title has to be stripped
// here. The order matters: the star is cut first, then the read-only suffix, then trailing spaces,
// so "Nightly *" gives "Nightly". The name ends at the first star wherever it stands.
void CSchedDoc::SetTitle(const QString& title)
{
    CDocument::SetTitle(title);
    QString name = title.section(QLatin1Char('*'), 0, 0);
    const QString suffix = AfxLoadString(kReadOnlySuffix);
    if (!suffix.isEmpty() && name.endsWith(suffix))
        name.chop(suffix.size());
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    m_suite.name = name;
}

void CSchedDoc::AfterOpenedByOpener(bool quiet)
{
    QString title = GetTitle();
    if (IsModified() && !title.endsWith(QLatin1Char('*')))
        title += QLatin1Char('*');
    if (IsReadOnly()) {
        CZandorApp* app = AfxGetZandorApp();
        if (app && app->GetSuiteRight() != 0 && !quiet)
            AfxMessageBox(AfxFormatString(kInUseMessage, {m_suite.name}), MB_OK | MB_ICONEXCLAMATION);
        // The star is cut before the suffix is added, so a read-only title never shows both.
        title = title.section(QLatin1Char('*'), 0, 0) + AfxLoadString(kReadOnlySuffix);
    }
    SetTitle(title);
}

// The suite's file path has to be set before this is called. On false the reason is already in
// m_strLastSaveError.
bool CSchedDoc::WriteSuite()
{
    m_strLastSaveError.clear();
    // The datastore does not see the suite file being written: the user's
    // right on suites is asked here, as it stands now, before anything
    // reaches the disk.
    try {
        const auto server = Server();
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."));
        vex::RequireRight(*server, QString::fromLatin1(vex::type::Suite), vex::right::Change);
    } catch (const vex::_com_error& e) {
        m_strLastSaveError = e.Description();
        ShowError(e);
        return false;
    }
    // The writer replaces the old file only once the new one is complete,
    // and says why when it cannot.
    if (!m_suite.SaveFile()) {
        m_strLastSaveError = QStringLiteral("write failed");
        return false;
    }
    return true;
}

// Reads the stored flag first and commits only on a difference, so an unchanged suite costs no
// commit. A failed read is silent and a failed write is shown, but neither undoes the save that
// came before.
void CSchedDoc::SyncResourceful()
{
    if (!m_spSuiteAsset || !m_spSuiteAsset->IsCreated())
        return;
    int stored = 0;
    try {
        stored = m_spSuiteAsset->Property(QStringLiteral("Resourceful")).toInt();
    } catch (const vex::_com_error&) {
        return;
    }
    const int wanted = m_suite.IsResourceful() ? 1 : 0;
    if (stored == wanted)
        return;
    try {
        m_spSuiteAsset->SetProperty(QStringLiteral("Resourceful"), qint32(wanted));
        m_spSuiteAsset->Commit();
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

BOOL CSchedDoc::OnSaveDocument(const QString&)
{
    // Nothing is written for a read-only document, and TRUE lets the caller carry on.
    if (IsReadOnly())
        return TRUE;
    if (!m_bNamed) {
        CDlgSaveSched dlg(GetScheduleView());
        dlg.m_strName = m_suite.name;
        dlg.m_pDoc = this;
        if (dlg.DoModal() != IDOK || !SaveUnderName(dlg, true))
            return FALSE;
    } else if (!WriteSuite()) {
        return FALSE;
    }
    // Reached only after the file was written, so a cancelled dialog or a failed write leaves the
    // modified mark in place.
    MarkSaved();
    CSuiteEnvironment::Profile().WriteString(kSchedOpts, QStringLiteral("Last Opened"), m_strAssetName);
    SyncResourceful();
    // "Verify Schedule" asks for a suite check after each save that
    // succeeded (a failed save has returned above, so no check ever reads
    // a file the save left behind).
    if (CSuiteEnvironment::Profile().GetInt(kSchedOpts, QStringLiteral("Verify Schedule"), 0) != 0)
        RequestSuiteCheck(m_spSuiteAsset, SuiteCheckModeSuite);
    return TRUE;
}

// When no suite has the chosen name, a new asset is created for it. When one exists and takeOver
// is set, the document switches to that asset and to its file.
bool CSchedDoc::SaveUnderName(const CDlgSaveSched& dlg, bool takeOver)
{
    vex::IVexAssetPtr existing;
    try {
        existing = FindSuite(dlg.m_strName);
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return false;
    }
    if (!existing && !CopySuiteAssetProperties(dlg.m_strName, dlg.m_strNotes, dlg.m_strDescription))
        return false;
    if (existing && takeOver) {
        m_spSuiteAsset = existing;
        // The path has to change before WriteSuite, or the suite would go to the file it used
        // before.
        m_suite.SetFilePath(GetSuiteFilePath(existing));
        LockSuiteAsset();
    }
    if (!WriteSuite())
        return false;
    // Title, m_bNamed and path name change only after a successful write, so after a failed one
    // the next save asks for a name again.
    SetTitle(dlg.m_strName);
    m_bNamed = 1;
    m_strAssetName = dlg.m_strName;
    SetPathName(dlg.m_strName, FALSE);
    return true;
}

void CSchedDoc::MarkSaved()
{
    if (CScheduleView* view = GetScheduleView())
        view->SetModified(FALSE);
    else
        SetModifiedFlag(FALSE);
}

BOOL CSchedDoc::SaveNewSuiteAs()
{
    if (m_bNamed || IsReadOnly())
        return TRUE;
    CDlgSaveSched dlg(GetScheduleView());
    dlg.m_strName = m_suite.name;
    dlg.m_bFixedName = TRUE;
    dlg.m_pDoc = this;
    if (dlg.DoModal() != IDOK || !SaveUnderName(dlg, false))
        return FALSE;
    MarkSaved();
    SyncResourceful();
    return TRUE;
}

bool CSchedDoc::CopySuiteAssetProperties(const QString& name, const QString& notes, const QString& description)
{
    try {
        const auto server = Server();
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn);
        // An asset that already exists in the datastore must not be turned into the new suite. Its
        // lock is given back and a fresh asset started, while one not yet created is reused.
        if (!m_spSuiteAsset || m_spSuiteAsset->IsCreated()) {
            ReleaseSuiteAsset();
            m_spSuiteAsset = server->NewAsset(QString::fromLatin1(vex::type::Suite));
        }
        m_spSuiteAsset->SetProperty(QStringLiteral("Description"), description);
        m_spSuiteAsset->SetProperty(QStringLiteral("SpecNotes"), notes);
        m_spSuiteAsset->SetProperty(QStringLiteral("Developed"), qint32(1));
        m_spSuiteAsset->Create(name);
        // File path and name are read after Create, so both are those of the created suite, and
        // the lock is taken on it last.
        m_suite.SetFilePath(GetSuiteFilePath(m_spSuiteAsset));
        m_strAssetName = m_spSuiteAsset->Name();
        LockSuiteAsset();
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return false;
    }
    return true;
}

// The result tells whether closing may go on. Yes passes on the result of the save, so cancelling
// the name dialog also keeps the window open; No returns TRUE and the changes are dropped.
BOOL CSchedDoc::SaveModified()
{
    if (!GetScheduleView() || !IsModified() || m_bDeleted)
        return TRUE;
    switch (AfxMessageBox(AfxFormatPrintf(AfxLoadString(kSaveChanges), {m_suite.name}),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return OnSaveDocument(GetPathName());
    default:
        return TRUE;
    }
}

void CSchedDoc::OnCloseDocument()
{
    // The frame is told first, while the view and the suite's lists are still there.
    if (CZandorApp* app = AfxGetZandorApp())
        if (CMainFrame* frame = app->GetMainFrame())
            frame->OnSuiteDocClosing(GetFirstView());
    m_suite.computers.clear();
    m_suite.userOptions.RemoveAll();
    m_suite.sharedVariables.clear();
    m_suite.eventNames.clear();
    // The records hang on the tree items and go with them, each once.
    ReleaseSuiteAsset();
    CSuiteServices::Instance().DropTestCaseCache();
    // Comes last because in MFC the base call may delete the document, after which no member may
    // be touched.
    CDocument::OnCloseDocument();
}
