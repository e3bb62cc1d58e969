/*
 * Reads, checks and writes the small text file that says where a project's data lies, and opens
 * the database it names. Read fetches the bytes within a size limit and hands them to Parse, which
 * turns relative paths into absolute ones and fills in defaults; Write does the reverse,
 * shortening paths that lie at or below the file's folder. ForSqlite and ForPostgres build the
 * same structure without touching the disk. Connection strings that ConninfoHasPassword recognises
 * as holding a password are refused both in Parse and in Write.
 */
#include "platform/vex/vexprojectfile.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include "platform/vex/vexerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace vex {

namespace {

constexpr qint64 kMaxSize = 64 * 1024;

// Empty stays empty, so that Parse can still tell a missing value from the base folder itself.
// With base /p, "Demo.cwdb" gives /p/Demo.cwdb, and an absolute value keeps its place.
QString resolve(const QString& base, const QString& value)
{
    if (value.isEmpty())
        return {};
    return QDir::cleanPath(QDir(base).absoluteFilePath(value));
}

// With base /p, /p/sub/a becomes sub/a, while /q/a would become ../q/a and so stays absolute.
// Files below the project file can therefore move together with it.
QString relativeIfBeside(const QString& base, const QString& abs)
{
    const QString rel = QDir(base).relativeFilePath(abs);
    return rel.startsWith(QLatin1String("..")) ? abs : rel;
}

} // namespace

bool ConninfoHasPassword(const QString& conninfo)
{
    static const QRegularExpression kw(QStringLiteral("(^|\\s)password\\s*="),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://[^@/]*:[^@/]*@|[?&]password="),
                                        QRegularExpression::CaseInsensitiveOption);
    return kw.match(conninfo).hasMatch() || uri.match(conninfo).hasMatch();
}

VexProjectFile VexProjectFile::Read(const QString& path)
{
    QByteArray bytes;
    // An empty path counts as a missing file and ends in NotFound, not InvalidArgument.
    const auto read = path.isEmpty() ? durable::ReadResult::Missing : durable::ReadBoundedFile(path, kMaxSize, bytes);
    if (read == durable::ReadResult::NotRegular || read == durable::ReadResult::TooLarge)
        ThrowError(err::InvalidArgument, QStringLiteral("%1 is not a project file.").arg(path));
    if (read != durable::ReadResult::Ok)
        ThrowError(err::NotFound, QStringLiteral("The project file %1 cannot be opened.").arg(path));
    return Parse(bytes, path);
}

VexProjectFile VexProjectFile::Parse(const QByteArray& text, const QString& path)
{
    // Repeats the size limit of Read because Parse can also be called with text from elsewhere.
    if (text.size() > kMaxSize || text.contains('\0'))
        ThrowError(err::InvalidArgument, QStringLiteral("%1 is not a project file.").arg(path));
    VexProjectFile p;
    p.path = QFileInfo(path).absoluteFilePath();
    const QString base = QFileInfo(p.path).absolutePath();
    QString backend;
    for (const QString& raw : QString::fromUtf8(text).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        // The first equals sign splits the line, so "Connection=host=db1 dbname=qa" keeps
        // "host=db1 dbname=qa" whole as the value. A line without one, or with nothing before it,
        // rejects the file.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            ThrowError(err::InvalidArgument, QStringLiteral("%1 is not a project file.").arg(path));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys are case-sensitive, unknown ones are passed over, and the last of several equal
        // keys wins.
        if (key == QLatin1String("Name"))
            p.name = value;
        else if (key == QLatin1String("Backend"))
            backend = value.toLower();
        else if (key == QLatin1String("Database"))
            p.database = resolve(base, value);
        else if (key == QLatin1String("Connection"))
            p.connection = value;
        else if (key == QLatin1String("DataFolder"))
            p.dataFolder = resolve(base, value);
    }
    // Checked after the loop, so the lines may come in any order.
    if (backend == QLatin1String("postgresql") || backend == QLatin1String("postgres")) {
        p.backend = Backend::Postgres;
        if (p.connection.isEmpty())
            ThrowError(err::InvalidArgument, QStringLiteral("%1 names no database connection.").arg(path));
        if (ConninfoHasPassword(p.connection))
            ThrowError(err::InvalidArgument,
                       QStringLiteral("%1 holds a password; use the PostgreSQL password file instead.").arg(path));
    } else if (backend == QLatin1String("sqlite")) {
        p.backend = Backend::Sqlite;
        if (p.database.isEmpty())
            ThrowError(err::InvalidArgument, QStringLiteral("%1 names no database file.").arg(path));
    } else {
        ThrowError(err::InvalidArgument, QStringLiteral("%1 is not a project file.").arg(path));
    }
    if (p.name.isEmpty())
        p.name = QFileInfo(p.path).completeBaseName();
    // For /p/Demo.x this gives /p/Demo.files, the same default as in ForSqlite.
    if (p.dataFolder.isEmpty())
        p.dataFolder = resolve(base, QFileInfo(p.path).completeBaseName() + QStringLiteral(".files"));
    return p;
}

void VexProjectFile::Write() const
{
    if (backend == Backend::Postgres && ConninfoHasPassword(connection))
        ThrowError(err::InvalidArgument, QStringLiteral("A password may not be stored in the project file."));
    const QString base = QFileInfo(path).absolutePath();
    QString text;
    QTextStream out(&text);
    out << "# Casewright project\n";
    out << "Name=" << name << "\n";
    if (backend == Backend::Sqlite) {
        out << "Backend=sqlite\n";
        out << "Database=" << relativeIfBeside(base, database) << "\n";
    } else {
        out << "Backend=postgresql\n";
        out << "Connection=" << connection << "\n";
    }
    out << "DataFolder=" << relativeIfBeside(base, dataFolder) << "\n";
    out.flush();
    QString why;
    if (!durable::WriteFile(path, text.toUtf8(), &why))
        ThrowError(err::CreateFailed, QStringLiteral("Cannot write the project file %1. %2").arg(path, why));
}

VexProjectFile VexProjectFile::ForSqlite(const QString& path, const QString& name)
{
    VexProjectFile p;
    p.path = QFileInfo(path).absoluteFilePath();
    const QFileInfo fi(p.path);
    p.name = name.isEmpty() ? fi.completeBaseName() : name;
    p.backend = Backend::Sqlite;
    p.database = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".cwdb");
    p.dataFolder = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".files");
    return p;
}

VexProjectFile VexProjectFile::ForPostgres(const QString& path, const QString& name, const QString& conninfo)
{
    // Takes path, name and data folder defaults from the SQLite form; the database path must then
    // go, as PostgreSQL uses the connection string.
    VexProjectFile p = ForSqlite(path, name);
    p.backend = Backend::Postgres;
    p.database.clear();
    p.connection = conninfo;
    return p;
}

std::unique_ptr<VexDb> VexProjectFile::Connect(bool create) const
{
    // The create flag matters for SQLite alone; the PostgreSQL branch does not pass it on.
    if (backend == Backend::Sqlite)
        return VexDb::OpenSqlite(database, create);
    return VexDb::OpenPostgres(connection);
}

} // namespace vex
