/*
 * Ties a document to the test log waiting in the application object and serves lookups about that
 * log while its window is open. OnNewDocument fills the project and log pointers, names and rights
 * that the other methods read. Saving passes through the summary view and is held back for
 * read-only users, while OnCloseDocument saves, closes the log and may extract it, in that order.
 * The remaining methods turn event properties and test case keys into file paths, names and linked
 * assets.
 */
#include "logview/logdoc.h"

#include "logview/comparatorlauncher.h"

#include "app/logsourcecontrol.h"
#include "app/zandorapp.h"
#include "logview/logsummaryview.h"
#include "platform/admin/vaserver.h"
#include "platform/vex/comerror.h"
#include "platform/win/cmdui.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr UINT IDS_TITLE_BASE = 2010;
constexpr UINT IDS_READ_ONLY = 628;
constexpr UINT IDS_CANNOT_OPEN = 122;
constexpr UINT IDS_LOG_DELETED = 2005;
constexpr UINT IDS_NO_EVENT_PROPERTIES = 2003;

// Joins a folder and a name the way the stored relative names expect: one
// separator between them, a name that starts with one kept as it is.
QString JoinPath(const QString& folder, const QString& name)
{
    // "logs" and "a.grd" give "logs/a.grd", and so do "logs/" and "a.grd".
    if (name.startsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
} // namespace

// Save and Save As reach the same handler, so neither asks for a file name.
BEGIN_MESSAGE_MAP(CLogDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

CLogDoc::CLogDoc() = default;

CLogDoc::~CLogDoc()
{
    // Only the references are dropped here, the log's before the project's; closing the log is the
    // work of OnCloseDocument.
    m_spLog.reset();
    m_spProject.reset();
}

BOOL CLogDoc::OnNewDocument()
{
    m_strTitleBase = AfxLoadString(IDS_TITLE_BASE);
    if (!CDocument::OnNewDocument())
        return FALSE;
    CZandorApp* app = AfxGetZandorApp();
    if (app) {
        m_spProject = app->m_spServer;
        // The cast gives null when the slot is empty or holds something other than a log; the
        // check below turns that into the common failure path.
        m_spLog = std::dynamic_pointer_cast<vex::IVexLog>(app->m_spLogToOpen);
    }
    try {
        if (!m_spLog || !m_spProject)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("No test log was handed over."));
        m_spLog->Open();
        const vex::IVexLogEventPtr first = m_spLog->FirstEvent();
        m_strLogName = m_spLog->Name();
        m_strTitleBase += m_strLogName;
        // The names are gathered upwards, from the log to its folder to the build. IsLog needs all
        // three, so a missing parent ends the opening.
        const vex::IVexAssetPtr folder = m_spLog->Parent();
        if (!folder)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The test log has no log folder."));
        m_strLogFolderName = folder->Name();
        const vex::IVexAssetPtr build = folder->Parent();
        if (!build)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound), QStringLiteral("The log folder has no build."));
        m_strBuildName = build->Name();

        const vex::IVexUserPtr user = m_spProject->CurrentUser();
        // Without a current user, or without the right to change case results, the document stays
        // read-only.
        m_bReadOnly = !(user && user->HasRight(vex::type::CaseResult, vex::right::Change));

        // A project the administration server keeps no record of has no
        // defect tracker; that is not a reason to refuse the log.
        // (kept by the project file's path as given, or made absolute).
        std::optional<CVAProject> record = CVAServer().GetProject(m_spProject->ProjectPath());
        // A relative project path is resolved against the process's current directory for this
        // second try.
        if (!record)
            record = CVAServer().GetProject(QFileInfo(m_spProject->ProjectPath()).absoluteFilePath());
        m_bDefectTracking = record && !record->defectDatabase.isEmpty();
        // Set after every step that can throw, so a log that failed to open never counts as bound.
        m_bLogBound = 1;
    } catch (const vex::_com_error&) {
        // The failure may have come after Open, so the log is closed here. An error from that
        // Close is swallowed so that the message still appears and FALSE is returned.
        try {
            if (m_spLog && m_spLog->IsOpen())
                m_spLog->Close();
        } catch (const vex::_com_error&) {
        }
        AfxMessageBox(IDS_CANNOT_OPEN, MB_OK | MB_ICONINFORMATION);
        m_spLog.reset();
        return FALSE;
    }
    SetTitle(m_bReadOnly ? m_strTitleBase + AfxLoadString(IDS_READ_ONLY) : m_strTitleBase);
    return TRUE;
}

void CLogDoc::OnCloseDocument()
{
    // Whether the results were changed in this window, asked before the
    // save below clears the grid's flag.
    bool changed = false;
    // An error from the save stops in this block: the log is still closed below, and changed keeps
    // the value read before the save.
    try {
        changed = m_pSummaryView && m_pSummaryView->IsModified();
        // A read-only user's changes cannot be stored: no failing save on close.
        if (m_pSummaryView && !m_bReadOnly)
            m_pSummaryView->SaveOnClose();
    } catch (const vex::_com_error&) {
    }
    // An unchanged log whose "Cached" is true is not due, whatever the profile says; a missing
    // value reads as false and makes it due. If Close throws, the extraction is skipped, but the
    // base class still closes the document.
    try {
        if (m_spLog) {
            if (m_spLog->IsOpen())
                m_spLog->Close();
            // A changed log, or one the reports do not count yet, goes into
            // the log cache when the user chose to extract on close.
            const bool due = changed || !m_spLog->Property(QStringLiteral("Cached")).toBool();
            CWinApp* app = AfxGetApp();
            const int alwaysExtract = app ? app->GetProfileInt("LogExtractionOptions", "AlwaysExtract", 0) : 0;
            if (due && alwaysExtract != 0 && m_spProject && m_spProject->HasFeature(vex::feature::LogCache) != 0)
                m_spLog->Extract();
        }
    } catch (const vex::_com_error&) {
    }
    CDocument::OnCloseDocument();
}

BOOL CLogDoc::OnSaveDocument(const QString&)
{
    OnFileSave();
    return TRUE;
}

void CLogDoc::OnFileSave()
{
    // Read-only users cannot store results; the command is disabled for them.
    if (m_pSummaryView && !m_bReadOnly)
        m_pSummaryView->SaveResults();
}

void CLogDoc::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bReadOnly && m_pSummaryView && m_pSummaryView->IsModified());
}

void CLogDoc::OnUpdateSubmitDefect(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bDefectTracking); }

BOOL CLogDoc::CanAddToSourceControl() const
{
    // The bound flag is tested first, so source control is not queried for a log that did not
    // open.
    return m_bLogBound && CLogSourceControl::CanAdd(m_spProject, m_spLog) ? TRUE : FALSE;
}

bool CLogDoc::IsLog(const QString& build, const QString& folder, const QString& log) const
{
    // The comparison is exact and case-sensitive: "Run 1" and "run 1" are different logs.
    return m_strBuildName == build && m_strLogFolderName == folder && m_strLogName == log;
}

void CLogDoc::FindVerificationPointFiles(const vex::IVexLogEventPtr& event, QString& actual, QString& baseline,
                                         QString& currentBaseline)
{
    // The three outputs are left untouched here, and also when "VPPath" cannot be read, so callers
    // should pass in empty strings.
    if (!event || !m_spLog)
        return;
    QString a, b, s, c, f = QStringLiteral("0");
    try {
        // Event properties count from 1. If a key occurs twice the last value wins, and an error
        // midway keeps what was read so far.
        for (long i = 1; i <= event->PropertyCount(); ++i) {
            const vex::LogEventProperty p = event->PropertyItem(i);
            if (p.first == QLatin1String("_Vex64"))
                a = p.second.toString();
            else if (p.first == QLatin1String("_Vex65"))
                b = p.second.toString();
            else if (p.first == QLatin1String("_Vex16"))
                s = p.second.toString();
            else if (p.first == QLatin1String("_Vex66"))
                c = p.second.toString();
        }
    } catch (const vex::_com_error&) {
    }
    try {
        // The parent event's value names the subfolder of the attached files; without a parent or
        // a valid value it stays "0".
        if (const vex::IVexLogEventPtr parent = event->Parent()) {
            const QVariant sub = parent->Property(QStringLiteral("_Vex84"));
            if (sub.isValid())
                f = sub.toString();
        }
    } catch (const vex::_com_error&) {
    }
    QString vpPath;
    try {
        vpPath = m_spLog->Property(QStringLiteral("VPPath")).toString();
    } catch (const vex::_com_error& e) {
        AfxMessageBox(e.Number() == vex::err::NotFound ? IDS_LOG_DELETED : IDS_NO_EVENT_PROPERTIES,
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    QString attached;
    try {
        attached = m_spLog->Property(QStringLiteral("AttachedLogFilesPath")).toString();
    } catch (const vex::_com_error&) {
    }
    // With vpPath "/vp", attached "/att", f "2" and name "a.grd", the result is "/vp/a.grd" if
    // that file exists or attached is empty, else "/att/2/a.grd". The second path is not checked,
    // so a result does not prove that the file exists.
    const auto locate = [&](const QString& name) -> QString {
        if (name.isEmpty())
            return {};
        const QString path = JoinPath(vpPath, name);
        if (!QFileInfo::exists(path) && !attached.isEmpty())
            return JoinPath(JoinPath(attached, f), name);
        return path;
    };
    actual = locate(a);
    baseline = locate(b);
    currentBaseline.clear();
    if (c.isEmpty())
        return;
    // The bare name is the fallback, kept when no script source is named or its lookup throws.
    currentBaseline = c;
    if (s.isEmpty())
        return;
    try {
        const vex::IVexAssetPtr source = m_spProject->AssetByName(vex::type::TestScriptSource, s);
        const QString dataPath = source->Property(QStringLiteral("DataPath")).toString();
        currentBaseline = JoinPath(dataPath, c);
    } catch (const vex::_com_error&) {
    }
}

vex::IVexAssetPtr CLogDoc::LookUpTestCase(const QString& testCaseId) const
{
    // The second kind is tried only when the first lookup throws. An error from the second reaches
    // the callers, which have already checked the project and catch it.
    try {
        return m_spProject->AssetByKey(vex::type::Case, testCaseId);
    } catch (const vex::_com_error&) {
        return m_spProject->AssetByKey(vex::type::ConfiguredCase, testCaseId);
    }
}

QString CLogDoc::GetTestCaseName(const QString& testCaseId) const
{
    if (testCaseId.isEmpty() || !m_spProject)
        return {};
    try {
        return LookUpTestCase(testCaseId)->Name();
    } catch (const vex::_com_error&) {
        return {};
    }
}

vex::IVexAssetCollectionPtr CLogDoc::GetTestCaseInputs(const QString& testCaseId) const
{
    if (testCaseId.isEmpty() || !m_spProject)
        return nullptr;
    // Null stands for an empty key, no project or a failed lookup alike, so callers must test the
    // result before using it.
    try {
        return LookUpTestCase(testCaseId)->Links(QStringLiteral("TestInputs"));
    } catch (const vex::_com_error&) {
        return nullptr;
    }
}

QString CLogDoc::FindBaselineFiles(const QString& path)
{
    // The companion of "dir/name.grd" and of "dir/name.1.grd" alike is
    // "dir/name.vpm", as the comparator launcher finds it.
    if (path.isEmpty())
        return {};
    const QString candidate = comparator::MetadataPathOf(path);
    // A path that maps to itself gives an empty result, so a file is never reported as its own
    // companion; isFile also rules out a folder of that name.
    return candidate != path && QFileInfo(candidate).isFile() ? candidate : QString();
}
