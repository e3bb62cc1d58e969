/*
 * Runs the life of one report definition inside its form: opening and locking it, marking changes,
 * saving, and asking before it closes. Start sets the rights, the lock state and the asset;
 * SetModified turns these into button states and a title. Each save goes through SaveReport, which
 * either writes the current asset or lets SaveUnderName put another in its place. The query
 * methods keep the drop-down list, the remembered position and the Edit button in step.
 * Differences between the forms come from the traits, and the form itself supplies the values
 * through IReportForm.
 */
#include "tpreports/reportformprotocol.h"

#include "tpreports/savedlg.h"
#include "tpreports/testplanreportservices.h"
#include "tpreports/vexreportbackend.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapi.h"
#include "platform/win/wnd.h"

#include <QComboBox>
#include <QTimer>

namespace {

constexpr UINT IDS_TITLE_NAME = 21;        // " - %s"
constexpr UINT IDS_REPLACE = 1400;
constexpr UINT IDS_SAVE_QUESTION = 1426;
constexpr UINT IDS_SELECT_QUERY = 1436;
constexpr UINT IDS_NONE = 1439;
constexpr UINT IDS_NOT_SAVED = 1449;
constexpr UINT IDS_EDIT_QUERY_FAILED = 50069;
constexpr UINT IDS_NEW_QUERY_FAILED = 50070;
constexpr UINT IDS_READ_ONLY = 50156;
constexpr UINT IDS_NO_PERMISSION = 50158;
constexpr UINT kHelpContextBase = 0x20000;
constexpr UINT kSaveQuestionHelp = 0xF103;

const QString kNullUid = QStringLiteral("00000000-0000-0000-0000-000000000000");

// A function-local static, so the factory exists whenever it is first asked for, whatever the
// order of static initialization.
CReportFormProtocol::BackendFactory& Factory()
{
    static CReportFormProtocol::BackendFactory factory;
    return factory;
}

// Prefers the datastore's own description, then a numbered message built from its error code.
// Other exceptions give their what() text, read in the local 8-bit encoding.
QString ErrorText(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const vex::_com_error*>(&e)) {
        if (!com->Description().isEmpty())
            return com->Description();
        return AfxFormatString(5004, {quint16(vex::DatastoreErrorNumber(com->Error()))});
    }
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// The set is built once, on the first call, and shared by reference afterwards. Fields not
// assigned here keep the defaults of the struct, for example ByRightWhenStored for Save As after a
// save.
const ReportFormTraits& ReportFormTraits::Distribution()
{
    static const ReportFormTraits t = [] {
        ReportFormTraits t;
        t.kind = 1;
        t.assetType = "TCDistReport";
        t.titleFormatId = 1423;
        t.saveId = 10018;
        t.closeId = 10019;
        t.queryListId = 10078;
        t.newQueryId = 10079;
        t.editQueryId = 10081;
        t.formResourceId = 3001;
        t.noneEntryHasNullKey = true;
        t.storedQuery = StoredQuery::TrimmedNoneWhenEmpty;
        t.emptyNameEndsSave = true;
        t.emptyNameMessageId = 1435;
        return t;
    }();
    return t;
}

const ReportFormTraits& ReportFormTraits::ResultsDistribution()
{
    static const ReportFormTraits t = [] {
        ReportFormTraits t;
        t.kind = 3;
        t.assetType = "TCResDistReport";
        t.titleFormatId = 1424;
        t.saveId = 10059;
        t.closeId = 10060;
        t.queryListId = 10083;
        t.newQueryId = 10084;
        t.editQueryId = 10086;
        t.formResourceId = 3013;
        t.storedQuery = StoredQuery::Always;
        t.emptyNameMessageId = 1435;
        t.saveAsAfterSave = SaveAsAfterSave::ByRightWhenSavedAndStored;
        t.queryErrorMessages = true;
        t.selectQueryInfoIcon = true;
        return t;
    }();
    return t;
}

// With assetAtStart false, Asset() is null until the first save. With setModifiedSetsFlag false,
// SetModified(true) changes just the title and buttons, so callers must also call MarkModified or
// the close question is skipped.
const ReportFormTraits& ReportFormTraits::Trend()
{
    static const ReportFormTraits t = [] {
        ReportFormTraits t;
        t.kind = 2;
        t.assetType = "TCTrendReport";
        t.titleFormatId = 1425;
        t.saveId = 10008;
        t.closeId = 10009;
        t.queryListId = 10088;
        t.newQueryId = 10089;
        t.editQueryId = 10090;
        t.formResourceId = 3007;
        t.storedQuery = StoredQuery::WhenNotEmpty;
        t.emptyNameMessageId = 50073;
        t.assetAtStart = false;
        t.saveByRight = false;
        t.setModifiedSetsFlag = false;
        t.saveAsAfterSave = SaveAsAfterSave::WhenStored;
        t.clearMarkAfterNewSave = false;
        t.requiredMessageId = 50063;
        t.requiredInfoIcon = false;
        return t;
    }();
    return t;
}

// A kind other than 2 or 3 gets the distribution set.
const ReportFormTraits& ReportFormTraits::ForKind(int kind)
{
    switch (kind) {
    case 2: return Trend();
    case 3: return ResultsDistribution();
    default: return Distribution();
    }
}

// The traits and the form are held by reference and must outlive the protocol. A null backend is
// replaced by MakeBackend here, so the later methods use m_backend without a check.
CReportFormProtocol::CReportFormProtocol(const ReportFormTraits& traits, IReportForm& form,
                                         std::shared_ptr<ITestPlanReportBackend> backend)
    : m_traits(traits), m_form(form), m_backend(backend ? std::move(backend) : MakeBackend())
{
}

// The lock is given up here while m_asset and m_backend still exist; members are destroyed after
// this body.
CReportFormProtocol::~CReportFormProtocol() { ReleaseLock(); }

// Takes effect for protocols constructed afterwards, since each fetches its backend in the
// constructor. An empty function brings back the application's datastore.
void CReportFormProtocol::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<ITestPlanReportBackend> CReportFormProtocol::MakeBackend()
{
    if (Factory())
        return Factory()();
    CZandorApp* app = AfxGetZandorApp();
    return std::make_shared<CVexReportBackend>(app ? app->m_spServer : nullptr);
}

// Formats in two steps: the name goes into the " - %s" string first, and that result into the
// title string of the kind.
QString CReportFormProtocol::TitleFor(int kind, const QString& name)
{
    const UINT format = ReportFormTraits::ForKind(kind).titleFormatId;
    return AfxFormatPrintf(AfxLoadString(format), {AfxFormatPrintf(AfxLoadString(IDS_TITLE_NAME), {name})});
}

// The key counts only while the open flag of the same kind is set; otherwise it stays empty and
// the form starts a new definition.
bool CReportFormProtocol::Start(CDocument* document)
{
    QString key;
    if (CZandorApp* app = AfxGetZandorApp()) {
        switch (m_traits.kind) {
        case 1:
            if (app->m_bOpenDistReport)
                key = app->m_strDistReportKey;
            break;
        case 2:
            if (app->m_bOpenTrendReport)
                key = app->m_strTrendReportKey;
            break;
        case 3:
            if (app->m_bOpenResDistReport)
                key = app->m_strResDistReportKey;
            break;
        default: break;
        }
    }
    return Start(document, key);
}

bool CReportFormProtocol::Start(CDocument* document, const QString& openKey)
{
    m_pDocument = document;
    m_strBaseTitle = document ? document->GetTitle() : QString();
    try {
        // A failed rights check counts as no right, so the constructor's default of true does not
        // survive an error.
        m_bRightToChange = m_backend->HasRight(QString::fromLatin1(m_traits.assetType), 1);
    } catch (const std::exception&) {
        m_bRightToChange = false;
    }
    bool opened = true;
    if (!openKey.isEmpty()) {
        try {
            // Loaded into a local first, so a definition that cannot be read never becomes the
            // form's asset.
            auto asset = std::make_unique<CTestPlanReportAsset>(m_backend, m_traits.kind);
            asset->LoadByKey(openKey);
            m_asset = std::move(asset);
            m_bStored = true;
            // When another session holds the lock, none is attempted: the form goes read-only, and
            // ReleaseLock later has nothing to undo.
            if (m_asset->IsLockedByOther()) {
                m_bReadOnly = true;
                m_bLockHeld = false;
            } else {
                TakeLock();
            }
        } catch (const std::exception& e) {
            opened = false;
            m_asset.reset();
            AfxMessageBox(ErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // Also reached after a failed load, which is how the form goes on as a new one.
    if (!m_asset && m_traits.assetAtStart)
        m_asset = std::make_unique<CTestPlanReportAsset>(m_backend, m_traits.kind);
    // Comes last because the title suffix and the Save buttons depend on the rights, stored and
    // read-only flags set above.
    SetModified(false);
    return opened;
}

// Sets both flags afresh, so a form that was read-only becomes editable once it holds the lock on
// a newly saved asset. Locked and read-only are never both true on return.
void CReportFormProtocol::TakeLock()
{
    m_bReadOnly = false;
    m_bLockHeld = false;
    if (!m_asset)
        return;
    try {
        m_asset->Lock();
        m_bLockHeld = true;
    } catch (const std::exception&) {
        // Taken meanwhile by another session: the form shows it read-only.
        m_bReadOnly = true;
    }
}

// Must run before m_asset is replaced, because it unlocks whatever asset is current. The flag is
// cleared first, so a second call does nothing even if Unlock threw.
void CReportFormProtocol::ReleaseLock()
{
    if (!m_bLockHeld || !m_asset)
        return;
    m_bLockHeld = false;
    try {
        m_asset->Unlock();
    } catch (const std::exception&) {
        // The session's end releases it.
    }
}

// Gives null when the form has no combo box with that id; callers check for it.
QComboBox* CReportFormProtocol::QueryList() const
{
    return qobject_cast<QComboBox*>(m_form.FormWnd().GetDlgItemWidget(int(m_traits.queryListId)));
}

// An id without a control is ignored, so a form may lack one of the buttons.
void CReportFormProtocol::EnableControl(UINT id, bool enable)
{
    if (QWidget* w = m_form.FormWnd().GetDlgItemWidget(int(id)))
        w->setEnabled(enable);
}

bool CReportFormProtocol::ControlEnabled(UINT id) const
{
    QWidget* w = m_form.FormWnd().GetDlgItemWidget(int(id));
    return w && w->isEnabled();
}

void CReportFormProtocol::SetTitle(const QString& title)
{
    if (m_pDocument)
        m_pDocument->SetTitle(title);
}

// The title is rebuilt from the base title each time, so marks do not pile up: a base of "A" gives
// "A", then "A*", and still "A*" on a second call. Passing false does not clear m_bModified;
// SaveReport does that itself.
void CReportFormProtocol::SetModified(bool mark)
{
    if (m_traits.saveByRight) {
        EnableControl(m_traits.saveId, m_bRightToChange);
        if (m_bStored)
            EnableControl(m_traits.saveAsId, m_bRightToChange);
    } else {
        EnableControl(m_traits.saveId, true);
    }
    const QString suffix = m_bReadOnly ? AfxLoadString(IDS_READ_ONLY) : QString();
    if (!mark) {
        SetTitle(m_strBaseTitle + suffix);
    } else {
        // A report whose own name ends in "*" is marked too: the mark shows
        // after the read-only suffix, so the title always tells a change.
        SetTitle(m_strBaseTitle + suffix + QLatin1Char('*'));
        if (m_traits.setModifiedSetsFlag)
            m_bModified = true;
    }
    // Has to follow the enabling above, as read-only overrules the right to change.
    if (m_bReadOnly)
        EnableControl(m_traits.saveId, false);
}

void CReportFormProtocol::ShowSaveFailure(const QString& detail)
{
    AfxMessageBox(AfxFormatPrintf(AfxLoadString(IDS_NOT_SAVED), {detail}), MB_OK | MB_ICONEXCLAMATION);
}

// Each pass shows the dialog afresh: "continue" asks for another name, while a return ends the
// save. The form's current asset is left alone until the datastore has accepted the new one. The
// failed argument is set when loading, writing or saving throws, which tells an error from a
// cancelled dialog.
bool CReportFormProtocol::SaveUnderName(bool& failed)
{
    const int kind = m_traits.kind;
    for (;;) {
        CSaveDlg dlg(kind, m_backend.get(), nullptr);
        if (dlg.DoModal() != IDOK)
            return false;
        const QString name = dlg.m_strSaveName.trimmed();
        if (name.isEmpty()) {
            AfxMessageBox(m_traits.emptyNameMessageId, MB_OK);
            if (m_traits.emptyNameEndsSave)
                return false;
            continue;
        }
        // A separate asset takes the values, so an error on the way leaves m_asset and its lock as
        // they were.
        auto saved = std::make_unique<CTestPlanReportAsset>(m_backend, kind);
        QString key;
        const bool exists = CTestPlanReportServices::FindReportDefinition(*m_backend, 1, kind, name, &key, nullptr);
        const QString current = m_asset ? m_asset->Name() : QString();
        try {
            if (exists) {
                // A read-only form may not replace the very definition it shows; the user has to
                // choose another name.
                if (m_bReadOnly && current == name) {
                    AfxMessageBox(IDS_NO_PERMISSION, MB_OK);
                    continue;
                }
                if (AfxMessageBox(IDS_REPLACE, MB_YESNO | MB_ICONQUESTION) != IDYES)
                    return false;
                // The existing definition is loaded by its key before the form's values are
                // written over it, and Save is then used instead of SaveAsNew.
                saved->LoadByKey(key);
                // The form's own name is let through: the check above has already turned away the
                // read-only case, so here the form is not locked out of it.
                if (saved->IsLockedByOther() && current != name) {
                    AfxMessageBox(IDS_NO_PERMISSION, MB_OK);
                    continue;
                }
                m_form.WriteDefinition(*saved);
                saved->Save();
            } else {
                m_form.WriteDefinition(*saved);
                saved->SaveAsNew(name);
            }
        } catch (const std::exception& e) {
            failed = true;
            ShowSaveFailure(ErrorText(e));
            return false;
        }
        m_strBaseTitle = TitleFor(kind, name);
        // The order matters: the old lock is released while m_asset still points to the old asset,
        // then the saved one takes its place and is locked. Swapping first would call Unlock on
        // the wrong asset.
        ReleaseLock();
        m_asset = std::move(saved);
        TakeLock();
        m_bStored = true;
        if (!exists && m_traits.clearMarkAfterNewSave)
            SetModified(false);
        return true;
    }
}

// With direct set and an asset present, the values go straight into that asset; otherwise a name
// is asked for. Both ways read the controls first and, on success, end with a fresh snapshot and a
// cleared mark. A false return skips those last steps, so the form still counts as changed.
bool CReportFormProtocol::SaveReport(bool direct)
{
    m_form.ReadControls();
    if (direct && m_asset) {
        try {
            m_form.WriteDefinition(*m_asset);
            m_asset->Save();
        } catch (const std::exception& e) {
            // The form keeps its values and its mark: nothing was saved.
            ShowSaveFailure(ErrorText(e));
            return false;
        }
    } else {
        bool failed = false;
        if (!SaveUnderName(failed))
            return false;
    }
    m_form.RememberSavedValues();
    // Cleared here because SetModified(false) resets just the title and buttons.
    m_bModified = false;
    SetModified(false);
    return true;
}

// Saves in place if the definition is stored and its name is still found in the datastore. If it
// was deleted meanwhile, was never stored, or the lookup throws, the Save dialog comes up instead.
void CReportFormProtocol::OnSave()
{
    QString name;
    if (m_asset)
        name = m_asset->Name();
    if (name.isEmpty())
        name = m_strBaseTitle;
    bool direct = false;
    try {
        direct = m_bStored && m_asset &&
                 CTestPlanReportServices::FindReportDefinition(*m_backend, 1, m_traits.kind, name, nullptr, nullptr);
    } catch (const std::exception&) {
        direct = false;
    }
    const bool saved = SaveReport(direct);
    // Runs after a failed or cancelled save too. The results distribution set asks for success as
    // well; the other two modes look just at whether a definition is stored.
    switch (m_traits.saveAsAfterSave) {
    case ReportFormTraits::SaveAsAfterSave::ByRightWhenStored:
        if (m_bStored)
            EnableControl(m_traits.saveAsId, m_bRightToChange);
        break;
    case ReportFormTraits::SaveAsAfterSave::ByRightWhenSavedAndStored:
        if (saved && m_bStored)
            EnableControl(m_traits.saveAsId, m_bRightToChange);
        break;
    case ReportFormTraits::SaveAsAfterSave::WhenStored:
        if (m_bStored)
            EnableControl(m_traits.saveAsId, true);
        break;
    }
}

void CReportFormProtocol::OnSaveAs() { SaveReport(false); }

bool CReportFormProtocol::OnClose()
{
    if (!SaveModifiedForDocument())
        return false;
    // The document closes once the command that asked has returned: closing
    // ends the form and this protocol with it. A document lives while its
    // frame does.
    CDocument* doc = m_pDocument;
    CFrameWnd* frame = m_form.FormWnd().GetParentFrame();
    if (!doc || !frame)
        return false;
    // The window handle is captured rather than the frame pointer, so the timer can test whether
    // the frame still exists before it touches the document.
    const HWND hFrame = frame->GetSafeHwnd();
    QTimer::singleShot(0, [doc, hFrame] {
        if (::IsWindow(hFrame))
            doc->OnCloseDocument();
    });
    return true;
}

// Shared by the Close button and the document's close question. Cancel stops the closing, No goes
// on without saving, and Yes goes on only if the save succeeds.
bool CReportFormProtocol::SaveModifiedForDocument()
{
    if (m_bModified) {
        QString title = m_pDocument ? m_pDocument->GetTitle() : m_strBaseTitle;
        if (title.endsWith(QLatin1Char('*')))
            title.remove(QLatin1Char('*'));
        const int answer = AfxMessageBox(AfxFormatPrintf(AfxLoadString(IDS_SAVE_QUESTION), {title}),
                                         MB_YESNOCANCEL | MB_ICONQUESTION, kSaveQuestionHelp);
        if (answer == IDCANCEL)
            return false;
        // A read-only or never stored definition cannot be saved in place, so Yes leads to the
        // Save dialog for it.
        if (answer == IDYES && !SaveReport(!m_bReadOnly && m_bStored))
            return false;
    }
    // Checked apart from the modified flag, so it also holds after No or with nothing changed. A
    // definition that was never stored may close with the choice empty.
    if (m_bStored && m_form.RequiredChoiceEmpty()) {
        AfxMessageBox(m_traits.requiredMessageId, m_traits.requiredInfoIcon ? MB_OK | MB_ICONINFORMATION : MB_OK);
        return false;
    }
    return true;
}

// Rebuilds the list with "<None>" selected and Edit disabled. Call it before SelectStoredQuery,
// which searches these entries.
void CReportFormProtocol::FillQueryList()
{
    QComboBox* list = QueryList();
    if (!list)
        return;
    CWaitCursor wait;
    // Signals stay blocked while filling, so the index changes do not reach OnQueryChange and mark
    // the form as modified.
    list->blockSignals(true);
    list->clear();
    list->addItem(AfxLoadString(IDS_NONE), m_traits.noneEntryHasNullKey ? QVariant(kNullUid) : QVariant());
    try {
        for (const auto& [key, name] : m_backend->SavedCaseQueries())
            list->addItem(name, key);
    } catch (const std::exception&) {
        // The list keeps what it has.
    }
    // A sorted drop-down list: "<None>" sorts first.
    list->model()->sort(0);
    list->setCurrentIndex(0);
    list->blockSignals(false);
    m_nQueryPos = 0;
    EnableControl(m_traits.editQueryId, false);
}

// Selects without signals, so loading is not taken for a user's change. A key that matches no
// entry leaves the selection as it was.
void CReportFormProtocol::SelectStoredQuery(const QString& stored)
{
    QComboBox* list = QueryList();
    if (!list)
        return;
    QString value = stored;
    bool lookUp = true;
    switch (m_traits.storedQuery) {
    case ReportFormTraits::StoredQuery::TrimmedNoneWhenEmpty:
        // QueryKeyForDefinition writes " " for no query; trimmed here it becomes empty and selects
        // "<None>". The other two modes do not trim, so they look " " up as a key.
        while (value.endsWith(QLatin1Char(' ')))
            value.chop(1);
        if (value.isEmpty()) {
            const int none = list->findText(AfxLoadString(IDS_NONE));
            list->blockSignals(true);
            list->setCurrentIndex(none);
            list->blockSignals(false);
            m_nQueryPos = none;
            lookUp = false;
        }
        break;
    case ReportFormTraits::StoredQuery::WhenNotEmpty: lookUp = !value.isEmpty(); break;
    case ReportFormTraits::StoredQuery::Always: break;
    }
    if (lookUp) {
        // Starts at 1 because "<None>" sits at 0 after sorting.
        for (int i = 1; i < list->count(); ++i) {
            if (list->itemData(i).toString() == value) {
                list->blockSignals(true);
                list->setCurrentIndex(i);
                list->blockSignals(false);
                m_nQueryPos = i;
                EnableControl(m_traits.editQueryId, true);
                break;
            }
        }
    }
    // The baseline that OnQueryChange compares with; it is the text shown, not the key.
    m_strSavedQuery = list->currentText();
}

void CReportFormProtocol::OnQueryChange()
{
    QComboBox* list = QueryList();
    if (!list)
        return;
    if (list->currentIndex() < 0) {
        AfxMessageBox(IDS_SELECT_QUERY, m_traits.selectQueryInfoIcon ? MB_OK | MB_ICONINFORMATION : MB_OK);
        return;
    }
    // Remembered for OnEditQuery, which works on this position.
    m_nQueryPos = list->currentIndex();
    EnableControl(m_traits.editQueryId, list->currentText() != AfxLoadString(IDS_NONE));
    // Choosing the saved query again adds no mark, but a mark already set stays.
    if (list->currentText() != m_strSavedQuery) {
        if (!m_traits.setModifiedSetsFlag)
            MarkModified();
        SetModified(true);
    }
}

// Both strings go in and come back: OnNewQuery passes them empty, OnEditQuery passes the key of
// the chosen entry. False means the caller leaves the list as it is.
bool CReportFormProtocol::EditQuery(QString& key, QString& name)
{
    return m_backend->EditCaseQuery(m_form.FormWnd().GetWidget(), key, name);
}

void CReportFormProtocol::OnNewQuery()
{
    QComboBox* list = QueryList();
    if (!list)
        return;
    try {
        QString key, name;
        if (!EditQuery(key, name))
            return;
        list->blockSignals(true);
        list->addItem(name, key);
        list->model()->sort(0);
        // Sorting moves the new entry, so its position is looked up by key afterwards. Appended
        // last to "<None>", "B" as "A", it ends up at 1.
        const int pos = list->findData(key);
        list->setCurrentIndex(pos);
        list->blockSignals(false);
        m_nQueryPos = pos;
        EnableControl(m_traits.editQueryId, true);
        if (!m_traits.setModifiedSetsFlag)
            MarkModified();
        SetModified(true);
    } catch (const std::exception&) {
        if (m_traits.queryErrorMessages)
            AfxMessageBox(IDS_NEW_QUERY_FAILED, MB_OK);
    }
}

void CReportFormProtocol::OnEditQuery()
{
    QComboBox* list = QueryList();
    // The remembered position is checked against the current count before it is used as an index.
    if (!list || m_nQueryPos < 0 || m_nQueryPos >= list->count())
        return;
    try {
        QString key = list->itemData(m_nQueryPos).toString();
        QString name;
        // An empty key and the null UID are the two forms of the "<None>" entry; neither can be
        // edited.
        if (key.isEmpty() || key == kNullUid || !EditQuery(key, name))
            return;
        // A renamed query shows its new name.
        list->setItemText(m_nQueryPos, name);
        if (!m_traits.setModifiedSetsFlag)
            MarkModified();
        SetModified(true);
    } catch (const std::exception&) {
        if (m_traits.queryErrorMessages)
            AfxMessageBox(IDS_EDIT_QUERY_FAILED, MB_OK);
    }
}

// Gives a single space, never an empty string, when there is no list, no selection, "<None>" or an
// entry without a key.
QString CReportFormProtocol::QueryKeyForDefinition() const
{
    QComboBox* list = QueryList();
    if (!list || list->currentIndex() < 0 || list->currentText() == AfxLoadString(IDS_NONE))
        return QStringLiteral(" ");
    const QString key = list->currentData().toString();
    return key.isEmpty() ? QStringLiteral(" ") : key;
}

void CReportFormProtocol::OnHelp()
{
    // Sent to the main window as a help command; for the distribution form the context is 0x20000
    // + 3001 = 134073. Without a main window nothing happens.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessage(WM_COMMANDHELP, 0, LPARAM(kHelpContextBase + m_traits.formResourceId));
}
