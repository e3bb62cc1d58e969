/*
 * Maps report kinds to datastore asset types, looks assets up by name and turns their path
 * properties into file paths for the callers. Builds, log folders and logs are reached as a chain:
 * each finder calls the one above it and passes on its error number. Datastore exceptions in the
 * lookups become null or empty results, in some cases with a message box. A shared pointer at file
 * level holds the current repository, and automatic output names come from a counter file that is
 * locked while it changes.
 */
#include "ltanalysis/loadtestrepository.h"

#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Indexed by report kind minus one, in the same order as kOutTypes; a new kind needs the same
// place in both tables and wider range checks in the two functions that read them.
const char* const kDefTypes[7] = {"LTCompareReport", "LTPerformanceReport", "LTResponseReport", "LTStatusReport",
                                  "LTUsageReport",   "LTAnalogReport",      "LTTraceReport"};
const char* const kOutTypes[7] = {"LTCompareRO", "LTPerformanceRO", "LTResponseRO", "LTStatusRO",
                                  "LTUsageRO",   "LTAnalogRO",      "LTTraceRO"};
std::shared_ptr<CLoadTestRepository> g_repository;

int ErrorNumber(const _com_error& e)
{
    return e.Number();
}
} // namespace

CLoadTestRepository::CLoadTestRepository(vex::IVexServerPtr server) : m_server(std::move(server)) {}

QString CLoadTestRepository::DefinitionAssetType(int kind)
{
    return kind >= 1 && kind <= 7 ? kDefTypes[kind - 1] : "";
}

QString CLoadTestRepository::OutputAssetType(int kind)
{
    return kind >= 1 && kind <= 7 ? kOutTypes[kind - 1] : "";
}

bool CLoadTestRepository::InsideProject(const QString& path) const
{
    if (!m_server || path.isEmpty())
        return false;
    const QString root = QFileInfo(m_server->DataFolder()).canonicalFilePath();
    if (root.isEmpty())
        return false;
    QFileInfo fi(path);
    // A relative path would be resolved against the process's working directory, not the project,
    // so it is refused.
    if (fi.isRelative())
        return false;
    // A file still to be made is judged by its folder.
    QString canonical = fi.exists() ? fi.canonicalFilePath() : QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    // The slash keeps sibling folders out: with root /data/p1, /data/p1/a.log passes but
    // /data/p10/a.log does not.
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

// Walks the collection, which counts from 1, and returns the first match; a datastore exception
// during the walk gives null, the same as no match, and shows no box.
vex::IVexAssetPtr CLoadTestRepository::FindReportAsset(const QString& name, int kind) const
{
    const QString type = DefinitionAssetType(kind);
    if (!m_server || type.isEmpty())
        return nullptr;
    try {
        auto list = m_server->Assets(type);
        for (long i = 1; list && i <= list->Count(); ++i) {
            auto a = list->Item(i);
            if (a && a->Name().compare(name, Qt::CaseInsensitive) == 0)
                return a;
        }
    } catch (const _com_error&) {
    }
    return nullptr;
}

std::optional<QString> CLoadTestRepository::GetAssetFilePath(const QString& name, int kind) const
{
    if (name.isEmpty())
        return std::nullopt;
    const QString missing = QStringLiteral("The selected report does not exist.\nUsing default settings.");
    try {
        auto a = m_server ? m_server->AssetByName(DefinitionAssetType(kind), name) : nullptr;
        const QString path = a ? a->Property(QStringLiteral("FilePath")).toString() : QString();
        if (!path.isEmpty() && InsideProject(path))
            return path;
    } catch (const _com_error&) {
    }
    ReportRunHost()->ShowMessage(missing, ReportMessageIcon::None);
    return std::nullopt;
}

int CLoadTestRepository::SaveReportDefinitionAsset(const QString& name, CLoadTestReportDef& def) const
{
    const int kind = ReportKindFromAnaType(def.nType);
    // The datastore cannot see this file being written: the asset's right
    // is checked here, before anything reaches the disk.
    try {
        if (!m_server)
            vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."));
        vex::RequireRight(*m_server, DefinitionAssetType(kind), vex::right::Change);
    } catch (const _com_error& e) {
        ShowDatastoreError(e.Number(), QStringLiteral("report"), name);
        return 0;
    }
    QString path;
    try {
        if (auto a = m_server->AssetByName(DefinitionAssetType(kind), name))
            path = a->Property(QStringLiteral("FilePath")).toString();
    } catch (const _com_error&) {
    }
    // The lookup by name may find nothing or throw; the search without case is then tried, so
    // "Load A" also finds "load a".
    if (path.isEmpty())
        if (auto a = FindReportAsset(name, kind))
            path = a->Property(QStringLiteral("FilePath")).toString();
    if (path.isEmpty() || !InsideProject(path)) {
        ReportRunHost()->ShowMessage(QStringLiteral("Could not insert or load report into/from repo"),
                                     ReportMessageIcon::Exclamation);
        return 0;
    }
    return def.Write(path.toStdString()) ? 1 : 0;
}

// Leaves 0 in number when nothing was thrown and the datastore's error number otherwise. With show
// false just the not-found error stays silent; others still open the box.
vex::IVexAssetPtr CLoadTestRepository::FindBuild(const QString& build, int& number, bool show) const
{
    number = 0;
    try {
        return m_server->AssetByName(QStringLiteral("Build"), build);
    } catch (const _com_error& e) {
        number = ErrorNumber(e);
        if (show || number != vex::err::NotFound)
            ShowDatastoreError(number, QStringLiteral("build"), build);
    }
    return nullptr;
}

vex::IVexAssetPtr CLoadTestRepository::FindLogFolder(const QString& build, const QString& folder, int& number,
                                                    bool show) const
{
    auto b = FindBuild(build, number, show);
    // FindBuild has already set number and decided about the box, so a missing build must not be
    // reported a second time.
    if (!b)
        return nullptr;
    try {
        return b->ChildByName(QStringLiteral("LogFolder"), folder);
    } catch (const _com_error& e) {
        number = ErrorNumber(e);
        if (show || number != vex::err::NotFound)
            ShowDatastoreError(number, QStringLiteral("log folder"), folder);
    }
    return nullptr;
}

vex::IVexAssetPtr CLoadTestRepository::FindTestLog(const QString& build, const QString& folder, const QString& log,
                                                  int& number, bool show) const
{
    auto f = FindLogFolder(build, folder, number, show);
    if (!f)
        return nullptr;
    try {
        return f->ChildByName(QStringLiteral("Log"), log);
    } catch (const _com_error& e) {
        number = ErrorNumber(e);
        if (show || number != vex::err::NotFound)
            ShowDatastoreError(number, QStringLiteral("log"), log);
    }
    return nullptr;
}

std::optional<QString> CLoadTestRepository::LogPath(const vex::IVexAssetPtr& log, const QString& property) const
{
    if (!log)
        return std::nullopt;
    try {
        const QString path = log->Property(property).toString();
        if (!path.isEmpty() && InsideProject(path))
            return path;
    } catch (const _com_error& e) {
        // A not-found error counts as no path and stays silent; other errors are shown without an
        // object name, which drops the second line of the text.
        if (e.Number() != vex::err::NotFound)
            ShowDatastoreError(e.Number(), {}, {});
    }
    return std::nullopt;
}

// For number 111, what "report" and name "A" the text is "Test datastore error #111." and, on the
// next line, "Error Creating/Loading report 'A'". The three strings go into one arg call, so a
// "%1" inside a name stays as it is.
QString DatastoreErrorText(int number, const QString& what, const QString& name, const QString& extra)
{
    QString text = QStringLiteral("Test datastore error #%1.").arg(number);
    if (!what.isEmpty() && !name.isEmpty())
        text += QStringLiteral("\nError %1 %2 '%3'")
                    .arg(number == 111 ? QStringLiteral("Creating/Loading") : QStringLiteral("performing operation on"),
                         what, name);
    if (!extra.isEmpty())
        text += QLatin1Char('\n') + extra;
    return text;
}

void ShowDatastoreError(int number, const QString& what, const QString& name, const QString& extra)
{
    if (number == 0)
        return;
    ReportRunHost()->ShowMessage(DatastoreErrorText(number, what, name, extra), ReportMessageIcon::Exclamation);
}

QString NextAutoNumberName(const QString& folder, int anaType)
{
    const QString word = QString::fromStdString(AnaTypeDisplayWord(anaType));
    // No separator is added between folder and word, so folder must already end with one.
    const QByteArray path = (folder + word + QStringLiteral("AutoNumber")).toLocal8Bit();
    long long n = 1;
    // The counter is read and advanced under an exclusive lock, so two
    // programs saving at once never get the same number.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock waits until another holder lets go. If the file cannot be opened or locked, n stays 1
    // and the counter is left alone.
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
        char buf[32] = {};
        const ssize_t got = ::pread(fd, buf, sizeof buf - 1, 0);
        if (got > 0) {
            char* end = nullptr;
            const long long v = std::strtoll(buf, &end, 10);
            // The line end marks the number as complete; text without one, or a value below 1,
            // restarts the count at 1.
            if (end != buf && (*end == '\n' || *end == '\r') && v >= 1)
                n = v;
        }
        // The file holds the next number to hand out: with 7 in it, this call returns 7 and writes
        // 8. Emptying it first keeps the rest of a longer old text from following the new number.
        const QByteArray next = QByteArray::number(n + 1) + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, next.constData(), size_t(next.size()), 0);
        ::flock(fd, LOCK_UN);
    }
    if (fd >= 0)
        ::close(fd);
    return QStringLiteral("%1 %2").arg(word).arg(n);
}

// Hands out shared ownership: a caller that keeps the pointer keeps its repository alive when
// another one is set. Null until the first set.
std::shared_ptr<CLoadTestRepository> LoadTestRepository()
{
    return g_repository;
}

void SetLoadTestRepository(std::shared_ptr<CLoadTestRepository> repository)
{
    g_repository = std::move(repository);
}
