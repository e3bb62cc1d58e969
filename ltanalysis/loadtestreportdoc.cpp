/*
 * Holds a load-test report definition as a document, backed by a datastore asset and a definition
 * file. OnNewDocument finds or makes the asset from the application's pending fields, and
 * LoadDefinition reads the file and takes its lock. Save and SaveAs share SaveReportDefinition,
 * which settles name, asset and path before WriteDefinition writes. m_bNew, m_bStored and
 * m_bReadOnly carry the state between these steps, and CEntityDoc asks about unsaved changes on
 * closing.
 */
#include "ltanalysis/loadtestreportdoc.h"

#include "app/zandorapp.h"
#include "ltanalysis/loadtestreportview.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QDir>

namespace {

constexpr UINT IDS_UNTITLED = 3370;
constexpr UINT IDS_ALREADY_OPEN = 3086;
constexpr UINT IDS_SAVE_CHANGES = 3087;
constexpr UINT IDS_OVERWRITE = 3088;
constexpr UINT IDS_PERMISSION_DENIED = 3107;
constexpr UINT IDS_EDITED_BY_OTHER = 3108;
constexpr UINT IDS_TYPE_AND_NAME = 687;
// The class library's help context of the "Save changes" question.
constexpr UINT kSaveChangesHelp = 0xF000 + 0x20;
// Applies when there is no asset to ask for the length of its Name, or asking fails.
constexpr int kDefaultNameLength = 40;

// String ids of the type names, by kind 1-7.
constexpr UINT kTypeNameIds[7] = {3083, 3080, 3085, 3079, 3084, 3082, 3081};

QString TextOr(UINT id, const char* fallback)
{
    QString text;
    return AfxLoadString(id, text) ? text : QString::fromLatin1(fallback);
}

// The folder for definition files of reports that have none yet.
QString DefinitionFolder(const vex::IVexServerPtr& server)
{
    return QDir(server->DataFolder()).filePath(QStringLiteral("Reports"));
}

} // namespace

// ---------------------------------------------------------------------------
// CEntityDoc

BEGIN_MESSAGE_MAP(CEntityDoc, CDocument)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

BOOL CEntityDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // Brings the document's window forward, so the user sees which report the question is about.
    if (CView* view = GetFirstView())
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->ActivateFrame();
    const QString what = AfxFormatString2(IDS_TYPE_AND_NAME, m_strTypeName, m_strName);
    const int answer = AfxMessageBox(AfxFormatString1(IDS_SAVE_CHANGES, what), MB_YESNOCANCEL | MB_ICONQUESTION,
                                     kSaveChangesHelp);
    if (answer == IDCANCEL)
        return FALSE;
    // TRUE lets the close go on and the edits are dropped; the modified flag is left as it is.
    if (answer == IDNO)
        return TRUE;
    // A save that was cancelled or failed keeps the document and its edits.
    return Save() && !IsModified() ? TRUE : FALSE;
}

void CEntityDoc::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

// ---------------------------------------------------------------------------
// CLoadTestReportDoc

CLoadTestReportDoc::CLoadTestReportDoc() = default;

// Gives back the lock taken by LoadDefinition or WriteDefinition.
CLoadTestReportDoc::~CLoadTestReportDoc()
{
    if (m_pDefinition)
        m_pDefinition->Lock(false);
}

QString CLoadTestReportDoc::TypeNameOfKind(int kind)
{
    // Kind 1 reads entry 0 (3083) and kind 7 entry 6 (3081); any other kind has an empty name.
    if (kind < 1 || kind > 7)
        return {};
    return TextOr(kTypeNameIds[kind - 1], ReportKindDisplayName(kind).c_str());
}

bool CLoadTestReportDoc::MayWriteReports()
{
    const CZandorApp* app = AfxGetZandorApp();
    return app && app->GetLoadTestCompareRight() != 0;
}

// The pending kind and names must be set in the application object before the document is created.
// A kind without an asset type answers FALSE, while a missing project throws, so callers have to
// expect both.
BOOL CLoadTestReportDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return FALSE;
    m_nKind = app->m_nPendingReportKind;
    m_strDisplayName = app->m_strPendingReportName;
    m_strStoredName = app->m_strPendingReportStoredName;
    const QString type = CLoadTestRepository::DefinitionAssetType(m_nKind);
    if (type.isEmpty())
        return FALSE;
    if (!app->m_spServer)
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."));
    // Serves until a stored report replaces it, and stays if loading fails, so the first save has
    // an asset to ask for the name length.
    m_spReport = app->m_spServer->NewAsset(type);
    m_nAnaType = AnaTypeFromReportKind(m_nKind);
    m_pDefinition = std::make_unique<CLoadTestReportDef>(m_nAnaType);
    if (!m_strStoredName.isEmpty()) {
        CWaitCursor wait;
        try {
            // The open dialogs hand over the report's key; a name does as well.
            vex::IVexAssetPtr stored;
            // An error in the key lookup only leads on to the name lookup. An error there reaches
            // the outer catch.
            try {
                stored = app->m_spServer->AssetByKey(type, m_strStoredName);
            } catch (const vex::_com_error&) {
            }
            if (!stored)
                stored = app->m_spServer->AssetByName(type, m_strStoredName);
            // Thrown to share the outer catch, so a report that is not found opens as an unsaved
            // one too.
            if (!stored)
                vex::ThrowError(vex::err::NotFound, QString());
            m_spReport = stored;
            // The pending value may have been a key; from here on it is the asset's name.
            m_strStoredName = stored->Name();
            m_bNew = false;
            m_bStored = true;
        } catch (const vex::_com_error&) {
            // A report that cannot be loaded opens as an unsaved one under
            // its name: its first save asks where to store it.
            m_bNew = true;
            m_bStored = false;
        }
        if (m_strDisplayName.isEmpty())
            m_strDisplayName = m_strStoredName;
    } else {
        m_strDisplayName = TextOr(IDS_UNTITLED, "Untitled");
        m_bNew = true;
    }
    m_strTypeName = TypeNameOfKind(m_nKind);
    // Reflects the user's right alone; LoadDefinition sets it again once the lock is known.
    m_bReadOnly = !MayWriteReports();
    m_strName = m_strDisplayName;
    m_strKey = m_strStoredName;
    m_pDefinition->szReportName = m_strDisplayName.toStdString();
    // Setting up is no edit, so closing straight away asks nothing.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CLoadTestReportDoc::OnSaveDocument(const QString&)
{
    // Each view saves on its own turn (its Save validates its form first).
    for (CView* view : std::vector<CView*>(GetViews()))
        view->PostMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    // Says only that the commands were posted. The saves run later from the message queue, so
    // nothing need be written yet.
    return TRUE;
}

BOOL CLoadTestReportDoc::SaveModified()
{
    // The forms are committed first, so that the base class decides on, and may save, what they
    // show.
    for (CView* view : std::vector<CView*>(GetViews()))
        if (auto* form = dynamic_cast<CLoadTestReportBaseView*>(view))
            form->CommitToDefinition();
    return CEntityDoc::SaveModified();
}

void CLoadTestReportDoc::LoadDefinition(const QString& path)
{
    if (!m_pDefinition)
        return;
    // The result is not used: a file that does not read leaves the
    // definition's defaults (the reader keeps its reason apart).
    CLoadTestReportDef read(m_nAnaType);
    // Reading into a local copy keeps a failed read or a report of another type from touching the
    // current definition. In that case only the path is taken over, by which WriteDefinition knows
    // the file as the document's own.
    if (read.Read(path.toStdString()) && read.nType == m_nAnaType)
        *m_pDefinition = read;
    else
        m_pDefinition->szFilePath = path.toStdString();
    // Replaces the name from the file, which may differ from the one the report was opened under.
    m_pDefinition->szReportName = m_strDisplayName.toStdString();
    // Without the lock the document remains open, but WriteDefinition refuses to write back to
    // this file.
    if (!m_pDefinition->Lock(true)) {
        AfxMessageBox(IDS_EDITED_BY_OTHER, MB_ICONEXCLAMATION);
        m_bReadOnly = true;
    } else {
        // The lock is ours; writing still needs the right to.
        m_bReadOnly = !MayWriteReports();
    }
}

// Compare reports have a template of their own. SaveReportDefinition searches this template's
// documents for one that already uses a name.
CDocTemplate* CLoadTestReportDoc::GetDefinitionTemplate() const
{
    const CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return GetDocTemplate();
    return m_nKind == RK_COMPARE ? app->m_pCompareReportTemplate : app->m_pLoadTestReportTemplate;
}

// The cancel flag is cleared first, since false alone does not tell a cancelled save from a failed
// one. m_bNew may change only after the write, because WriteDefinition chooses its case by it.
bool CLoadTestReportDoc::Save()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->m_bReportSaveCancelled = 0;
    if (!SaveReportDefinition(m_strDisplayName, false))
        return false;
    SetModifiedFlag(FALSE);
    m_bNew = false;
    return true;
}

bool CLoadTestReportDoc::SaveAs()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->m_bReportSaveCancelled = 0;
    // Passing true asks for a name even if the report is stored, with the present one proposed.
    if (!SaveReportDefinition(m_strDisplayName, true))
        return false;
    SetModifiedFlag(FALSE);
    m_bNew = false;
    return true;
}

// Turns the document to an existing asset whose definition is to be overwritten. If none is found,
// the asset it had is kept.
bool CLoadTestReportDoc::BindStored(const QString& name)
{
    const CZandorApp* app = AfxGetZandorApp();
    const vex::IVexAssetPtr stored =
        app ? CLoadTestRepository(app->m_spServer).FindReportAsset(name, m_nKind) : vex::IVexAssetPtr();
    if (!stored)
        return false;
    m_spReport = stored;
    m_bStored = true;
    return true;
}

void CLoadTestReportDoc::CreateStored(const QString& name)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."));
    // m_spReport changes only after creation succeeded; when CreateAsset throws, for instance for
    // a name in use, the former asset stays.
    vex::IVexAssetPtr report = app->m_spServer->CreateAsset(CLoadTestRepository::DefinitionAssetType(m_nKind), name);
    m_spReport = report;
    m_bStored = true;
}

// Works in three stages: settle the name and asset, find the file path, write the file. Cancelling
// a question sets m_bReportSaveCancelled besides answering false. The document's own names change
// only after the write succeeded.
bool CLoadTestReportDoc::SaveReportDefinition(const QString& name, bool askName)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return false;
    QString settled = name;
    // Noted before CreateStored or BindStored sets m_bStored, so that the end can still recognise
    // a first save.
    const bool wasStored = m_bStored;
    if (m_bStored && !askName) {
        try {
            m_spReport->Commit();
        } catch (const vex::_com_error&) {
            // The asset has nothing of its own to store; its file follows.
        }
    } else {
        int maxLength = kDefaultNameLength;
        try {
            if (m_spReport)
                maxLength = m_spReport->MaxLength(QStringLiteral("Name"));
        } catch (const vex::_com_error&) {
        }
        CDocTemplate* tmpl = GetDefinitionTemplate();
        for (;;) {
            // Each round proposes the last name entered, so a refused name can be edited instead
            // of retyped.
            QString asked = settled;
            if (!AskReportSaveName(asked, maxLength)) {
                app->m_bReportSaveCancelled = 1;
                return false;
            }
            settled = asked;
            CLoadTestReportDoc* same = nullptr;
            if (tmpl)
                for (CDocument* doc : tmpl->GetDocuments()) {
                    auto* other = dynamic_cast<CLoadTestReportDoc*>(doc);
                    // New documents are passed over, as their names are not yet those of saved
                    // reports. A match must also have the same kind.
                    if (other && !other->m_bNew && other->m_strName == settled && other->m_nKind == m_nKind) {
                        same = other;
                        break;
                    }
                }
            // The document kept its own name: its asset is already bound, so there is nothing to
            // create and no overwriting to confirm.
            if (same == this)
                break;
            if (same) {
                AfxMessageBox(AfxFormatString2(IDS_ALREADY_OPEN, m_strTypeName, settled), MB_ICONINFORMATION);
                // Two open documents would otherwise share one stored report.
                continue;
            }
            try {
                CreateStored(settled);
                break;
            } catch (const vex::_com_error& e) {
                // Only a name already in use goes on to the overwrite question.
                if (e.Number() != vex::err::SameName) {
                    // The datastore says why; the name is asked again.
                    app->DisplayComError(e);
                    continue;
                }
            }
            const int answer = AfxMessageBox(AfxFormatString1(IDS_OVERWRITE, settled), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) {
                app->m_bReportSaveCancelled = 1;
                return false;
            }
            if (answer == IDYES && BindStored(settled))
                break;
            // No, or a stored report that cannot be found after all: another name.
        }
    }

    // Where the definition goes: the asset's file, made in the project's
    // report folder for a report that has none yet.
    m_strDefinitionPath.clear();
    try {
        m_strStoredName = m_spReport->Name();
        QString path = m_spReport->Property(QStringLiteral("FilePath")).toString();
        if (path.isEmpty() && app->m_spServer) {
            const QString folder = DefinitionFolder(app->m_spServer);
            // If the folder cannot be made, the path stays empty and WriteDefinition answers
            // false.
            if (QDir().mkpath(folder)) {
                // The file is named after the asset's key, not the report: key 12 gives
                // report-12.ltr. The commit below stores the path, so the next save finds it.
                path = QDir(folder).filePath(QStringLiteral("report-%1.ltr").arg(m_spReport->Key()));
                m_spReport->SetProperty(QStringLiteral("FilePath"), path);
                m_spReport->Commit();
            }
        }
        // A path outside the project is not taken over, which also makes WriteDefinition answer
        // false.
        if (!path.isEmpty() && CLoadTestRepository(app->m_spServer).InsideProject(path))
            m_strDefinitionPath = path;
    } catch (const vex::_com_error& e) {
        app->DisplayComError(e);
        return false;
    }
    // Must precede the write, so that the file carries the settled name.
    m_pDefinition->szReportName = settled.toStdString();
    if (!WriteDefinition())
        return false;
    // A plain save of a stored report skips this; a first save or Save As takes on the new name
    // and becomes writable.
    if (askName || !wasStored) {
        m_bReadOnly = false;
        m_strName = settled;
        m_strKey = m_strStoredName;
        m_strDisplayName = settled;
    }
    return true;
}

// Distinguishes a new report, the definition's own file, and another file with or without
// m_bReadOnly set. Where the lock is released for writing, it is taken again even if the write
// failed.
bool CLoadTestReportDoc::WriteDefinition()
{
    const QString& path = m_strDefinitionPath;
    if (path.isEmpty() || !m_pDefinition)
        return false;
    const std::string p = path.toStdString();
    CLoadTestReportDef& def = *m_pDefinition;
    bool written = false;
    if (m_bNew) {
        if (m_bReadOnly) {
            AfxMessageBox(IDS_PERMISSION_DENIED, MB_ICONERROR);
            return false;
        }
        def.Lock(false);
        written = def.Write(p);
        def.Lock(true);
        return written;
    }
    // Here m_bReadOnly concerns the very file to be written, so it forbids the write.
    if (def.szFilePath && *def.szFilePath == p) {
        if (m_bReadOnly) {
            AfxMessageBox(IDS_EDITED_BY_OTHER, MB_ICONERROR);
            return false;
        }
        def.Lock(false);
        written = def.Write(p);
        def.Lock(true);
        return written;
    }
    if (!m_bReadOnly) {
        def.Lock(false);
        written = def.Write(p);
        def.Lock(true);
        return written;
    }
    // Reached when a read-only document goes to a different file, as in Save As of a report
    // someone else is editing. The lock on the old file does not matter then, only the right to
    // write.
    if (!MayWriteReports()) {
        AfxMessageBox(IDS_PERMISSION_DENIED, MB_ICONERROR);
        return false;
    }
    written = def.Write(p);
    def.Lock(true);
    return written;
}

// On Cancel the name is left as it was passed in, and false is the only sign.
bool AskReportSaveName(QString& name, int maxLength)
{
    CWnd* main = AfxGetMainWnd();
    CSaveAsDlg dlg(CSaveAsDlg::kTemplate, maxLength, name, main ? main->GetWidget() : nullptr);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    name = dlg.GetName();
    return true;
}
