/*
 * Finds, creates and saves report outputs, which are datastore assets under a test log whose
 * contents lie in a separate data file. A lookup goes from build, log folder and log names to the
 * log asset, then through the log's children to the output. Saving settles the name and whether an
 * existing output is written over, then obtains an asset with a path inside the project, and
 * lastly has the document write its data there. The document keeps its own lock and data, and the
 * store tells it when to release, write and lock again. Datastore errors are caught here and end
 * as an empty result, a number or a message.
 */
#include "ltanalysis/reportoutputstore.h"

#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kAlreadyOpen = "A %1 named %2 is already open.  Please specify a different name.";
} // namespace

bool FileCanBeLocked(const QString& path)
{
    return CLoadTestReportDef::FileCanBeLocked(path.toStdString());
}

CReportOutputStore::CReportOutputStore(std::shared_ptr<CLoadTestRepository> repository)
    : m_repo(std::move(repository))
{
}

// Matches names without regard to case, so "peak" finds "Peak", and takes the first match. The
// collection counts from 1. A missing log, a kind without an asset type and a datastore error all
// give null, so a caller can't tell an error from an absent output.
vex::IVexAssetPtr CReportOutputStore::FindOutputInLog(const vex::IVexAssetPtr& log, int kind, const QString& name) const
{
    const QString type = CLoadTestRepository::OutputAssetType(kind);
    if (!log || type.isEmpty())
        return nullptr;
    try {
        auto list = log->Children(type);
        for (long i = 1; list && i <= list->Count(); ++i)
            if (auto a = list->Item(i); a && a->Name().compare(name, Qt::CaseInsensitive) == 0)
                return a;
    } catch (const _com_error&) {
    }
    return nullptr;
}

// When the log is missing, number is whatever FindTestLog left in it; when the log exists but the
// output doesn't, it is NotFound. SaveOutput passes show as false because there a missing output
// is an expected answer, not an error to report.
vex::IVexAssetPtr CReportOutputStore::FindReportOutputAsset(const QString& build, const QString& folder,
                                                           const QString& log, const QString& name, int kind,
                                                           int& number, bool show) const
{
    auto l = m_repo->FindTestLog(build, folder, log, number, show);
    if (!l)
        return nullptr;
    if (auto a = FindOutputInLog(l, kind, name))
        return a;
    number = vex::err::NotFound;
    if (show)
        ShowDatastoreError(number, QStringLiteral("report output"), name);
    return nullptr;
}

// No path with number 0 means the property is empty or points outside the project; a nonzero
// number comes from a datastore error. Callers therefore have to test the result itself, not
// number.
std::optional<QString> CReportOutputStore::GetOutputFilePath(const vex::IVexAssetPtr& output, int& number) const
{
    number = 0;
    if (!output)
        return std::nullopt;
    try {
        const QString path = output->Property(QStringLiteral("FilePath")).toString();
        if (!path.isEmpty() && m_repo->InsideProject(path))
            return path;
    } catch (const _com_error& e) {
        number = e.Number();
    }
    return std::nullopt;
}

// Climbs from the output through log and folder to the build. A level that is missing leaves its
// field in the record as it was, and the levels above it are then missing too.
void CReportOutputStore::SetRunRecordLog(const vex::IVexAssetPtr& output, CAnaReportOutput& record) const
{
    auto log = output ? output->Parent() : nullptr;
    auto folder = log ? log->Parent() : nullptr;
    auto build = folder ? folder->Parent() : nullptr;
    if (log)
        record.szLogName = log->Name().toStdString();
    if (folder)
        record.szLogFolder = folder->Name().toStdString();
    if (build)
        record.szBuildName = build->Name().toStdString();
}

// The order of the six entries is fixed, and a missing value is still added as an empty entry so
// that the later ones keep their places. KindOfSource in the window code depends on this: it
// splits at the NULs and reads the type word from the second place.
QByteArray CReportOutputStore::PackedNameList(const vex::IVexAssetPtr& output, int kind) const
{
    int number = 0;
    CAnaReportOutput names;
    SetRunRecordLog(output, names);
    QByteArray list;
    auto add = [&](const QString& s) {
        list += s.toUtf8();
        list += '\0';
    };
    // A path that is unset or outside the project goes in as an empty entry; the error number is
    // not passed on.
    add(GetOutputFilePath(output, number).value_or(QString()));
    add(QString::fromStdString(ReportKindOutputTypeName(kind)));
    add(QString::fromStdString(names.szBuildName.value_or("")));
    add(QString::fromStdString(names.szLogFolder.value_or("")));
    add(QString::fromStdString(names.szLogName.value_or("")));
    add(output ? output->Name() : QString());
    return list;
}

bool CReportOutputStore::OpenReportOutputAsset(int kind, const vex::IVexAssetPtr& output) const
{
    try {
        return ReportRunHost()->OpenStoredReportOutput(kind, PackedNameList(output, kind));
    } catch (const _com_error& e) {
        ShowDatastoreError(e.Number(), {}, {});
    }
    return false;
}

// The path is filled in just before the asset is returned, so after any failure it is empty. An
// output that already has a data file keeps it, and a save over it goes to the same file.
vex::IVexAssetPtr CReportOutputStore::CreateOrFindOutputAsset(const IReportOutputDocument& doc, const QString& name,
                                                             bool overwrite, QString& path) const
{
    path.clear();
    int number = 0;
    auto log = m_repo->FindTestLog(doc.BuildName(), doc.LogFolderName(), doc.LogName(), number, true);
    if (!log)
        return nullptr;
    try {
        // With overwrite set, an output that is no longer in the log falls through to creation.
        // Without it no lookup is made, so the caller must already have found the name to be free.
        vex::IVexAssetPtr output = overwrite ? FindOutputInLog(log, doc.Kind(), name) : nullptr;
        if (!output) {
            output = log->CreateChild(CLoadTestRepository::OutputAssetType(doc.Kind()), name);
            // The link to the base output is made at creation, so writing over a Compare output
            // leaves its link alone. The base is looked for in the same log, and if it isn't there
            // the output is stored without a link.
            if (doc.Kind() == RK_COMPARE && !doc.BaseName().isEmpty())
                if (auto base = FindOutputInLog(log, RK_PERFORMANCE, doc.BaseName()))
                    output->AddLink(QStringLiteral("BaseOutput"), base);
        }
        QString file = output->Property(QStringLiteral("FilePath")).toString();
        if (file.isEmpty()) {
            // A new output's data file lies beside the log's performance data.
            const QString folder = m_repo->LogPath(log, QStringLiteral("PerformanceDataPath")).value_or(QString());
            if (folder.isEmpty() || !QDir().mkpath(folder))
                return nullptr;
            // The name is built from the asset's key instead of the output's name, so characters
            // typed by the person never reach the file system. A key of 42 gives output-42.txt for
            // a text kind and output-42.grp for the others.
            file = QDir(folder).filePath(QStringLiteral("output-%1.%2")
                                             .arg(output->Key(), IsTextReportKind(doc.Kind()) ? "txt" : "grp"));
            output->SetProperty(QStringLiteral("FilePath"), file);
            output->Commit();
        }
        // Covers both a path read from the asset and one just built from the log's folder, before
        // the caller gets anything to write to.
        if (!m_repo->InsideProject(file))
            return nullptr;
        path = file;
        return output;
    } catch (const _com_error& e) {
        ShowDatastoreError(e.Number(), QStringLiteral("report output"), name);
    }
    return nullptr;
}

// Runs in three stages: check the right to change, settle the name and the overwrite flag, then
// write. Until the last stage the document's lock and data file are not touched, so every earlier
// return leaves the open output as it was. NotSaved stands for both a cancel and a failure; the
// messages have been shown by then.
CReportOutputStore::SaveResult CReportOutputStore::SaveOutput(IReportOutputDocument& doc, bool saveAs) const
{
    IReportRunHost* host = ReportRunHost();
    QString name = doc.OutputName();
    // Writing over a stored output changes it although the datastore never
    // sees the file: the right is checked before anything is asked or written.
    try {
        if (!m_repo->Server())
            vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."));
        vex::RequireRight(*m_repo->Server(), CLoadTestRepository::OutputAssetType(doc.Kind()), vex::right::Change);
    } catch (const _com_error& e) {
        ShowDatastoreError(e.Number(), QStringLiteral("report output"), name);
        return NotSaved;
    }
    bool overwrite = false;
    if (doc.IsNewOutput() || saveAs || name.isEmpty()) {
        // Ask until a usable name is given or the person cancels.
        while (true) {
            auto chosen = doc.AskOutputName(name);
            if (!chosen)
                return NotSaved;
            // The answer also becomes the proposal for the next round, so after a refused name the
            // dialog is handed that name and not the original one.
            name = *chosen;
            const int open = doc.IsOutputOpen(name, doc.Kind(), doc.BuildName(), doc.LogFolderName(), doc.LogName());
            // The document is being saved under the name it already has, so no overwrite question
            // is asked and its own lock isn't tested.
            if (open == 1) {
                overwrite = true;
                break;
            }
            if (open == 2) {
                host->ShowMessage(QString::fromLatin1(kAlreadyOpen).arg(doc.KindDisplayName(), name),
                                  ReportMessageIcon::Information);
                continue;
            }
            int number = 0;
            auto existing = FindReportOutputAsset(doc.BuildName(), doc.LogFolderName(), doc.LogName(), name,
                                                  doc.Kind(), number, false);
            // The name is free: overwrite stays false and a new asset is created below.
            if (!existing)
                break;
            auto path = GetOutputFilePath(existing, number);
            if (!path) {
                ShowDatastoreError(number, QStringLiteral("Unable to continue."), name, QStringLiteral("Unable to continue."));
                return NotSaved;
            }
            if (host->ShowMessage(QStringLiteral("That report output already exists.\nDo you wish to overwrite it?"),
                                  ReportMessageIcon::Question, ReportMessageButtons::YesNo) != kReportAnswerYes)
                continue;
            // Tested after the person agrees and before the asset or its file is touched. A file
            // held elsewhere sends the person back to the name dialog.
            if (!FileCanBeLocked(*path)) {
                host->ShowMessage(QStringLiteral("The Report is in use. Please try a different name."),
                                  ReportMessageIcon::Exclamation);
                continue;
            }
            // The stored output is written over, not removed first: if the
            // save fails, the old output is still there.
            overwrite = true;
            break;
        }
    } else {
        // A stored output without changes counts as saved, with no lookup and no writing.
        if (!doc.IsModified())
            return Saved;
        int number = 0;
        // If the stored output has vanished and the person agrees to recreate it, overwrite stays
        // false, so a new asset is made under the old name.
        if (FindReportOutputAsset(doc.BuildName(), doc.LogFolderName(), doc.LogName(), name, doc.Kind(), number, false)) {
            overwrite = true;
        } else if (host->ShowMessage(QStringLiteral("Report output has been deleted. Do you wish to recreate it?"),
                                     ReportMessageIcon::Question, ReportMessageButtons::YesNo) != kReportAnswerYes) {
            return NotSaved;
        }
    }

    QString path;
    auto output = CreateOrFindOutputAsset(doc, name, overwrite, path);
    if (!output || path.isEmpty())
        return NotSaved;
    // Read before SavedAs, which gives the document its new data file; the cleanup below needs the
    // old path.
    const QString oldFile = doc.DataFile();
    if (oldFile.isEmpty()) {
        host->ShowMessage(QStringLiteral("Internal test datastore Error - Received NULL file path name"),
                          ReportMessageIcon::Exclamation);
        return NotSaved;
    }
    // The target may be the very file the document has locked, so the lock is given up before
    // writing. On failure it is taken again on the old file, since SavedAs has not run yet.
    doc.ReleaseLock();
    if (!doc.WriteGraphData(path)) {
        doc.TakeLock();
        host->ShowMessage(QStringLiteral("The report output could not be written to %1.").arg(path),
                          ReportMessageIcon::Exclamation);
        return NotSaved;
    }
    // The run's data file is no longer needed once the output is stored.
    if (doc.IsNewOutput() && QFileInfo(oldFile).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
        QFile::remove(oldFile);
    // Has to follow the IsNewOutput test above, because it ends the document's new state, and
    // precede TakeLock, so that the lock lands on the file just written.
    doc.SavedAs(path, name);
    doc.TakeLock();
    return Saved;
}
