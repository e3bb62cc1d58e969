#include "platform/vex/sqlitedb.h"

#include "platform/vex/vexerror.h"
#include "platform/vex/vexvalue.h"

#include <QDateTime>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace vex {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc, const QString& what)
{
    // The code and message are read before anything else touches the connection, since a later
    // SQLite call could overwrite them. Without a connection the text comes from rc alone.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The extended code is needed here: the primary code SQLITE_CONSTRAINT also covers foreign key
    // and NOT NULL failures, which are not duplicates.
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        ThrowError(err::SameName, QStringLiteral("An asset of that name already exists."));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        ThrowError(err::InUse, QStringLiteral("The datastore is busy: %1").arg(msg));
    ThrowError(err::General, QStringLiteral("%1: %2").arg(what, msg));
}

class SqliteStatement : public VexStatement
{
public:
    SqliteStatement(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &m_st, nullptr);
        // On failure SQLite sets m_st to null, so throwing from the constructor, which skips the
        // destructor, leaks no statement.
        if (rc != SQLITE_OK)
            fail(db, rc, QStringLiteral("Preparing a statement failed"));
    }
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    void Bind(int i, const QVariant& v) override
    {
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_st, i);
        } else if (IsIntegerType(v.typeId())) {
            rc = sqlite3_bind_int64(m_st, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            rc = sqlite3_bind_double(m_st, i, v.toDouble());
        } else {
            const QByteArray t = v.toString().toUtf8();
            // t dies at the end of this branch, so SQLITE_TRANSIENT has SQLite take its own copy.
            rc = sqlite3_bind_text(m_st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(m_db, rc, QStringLiteral("Binding a value failed"));
    }

    void BindInt64(int i, qint64 v) override
    {
        if (const int rc = sqlite3_bind_int64(m_st, i, v); rc != SQLITE_OK)
            fail(m_db, rc, QStringLiteral("Binding a value failed"));
    }
    void BindText(int i, const QString& v) override
    {
        // The length is in bytes, two for each UTF-16 unit: "abc" passes 6. An empty string is
        // bound as empty text, not as NULL.
        const int rc = sqlite3_bind_text16(m_st, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            fail(m_db, rc, QStringLiteral("Binding a value failed"));
    }
    void BindUtf8(int i, const QByteArray& v) override
    {
        // SQLITE_STATIC makes no copy: the caller must keep v's bytes alive and unchanged until
        // the statement is reset or bound anew. Empty input becomes NULL, unlike in BindText.
        const int rc = v.isEmpty() ? sqlite3_bind_null(m_st, i)
                                   : sqlite3_bind_text(m_st, i, v.constData(), int(v.size()), SQLITE_STATIC);
        if (rc != SQLITE_OK)
            fail(m_db, rc, QStringLiteral("Binding a value failed"));
    }
    void BindNull(int i) override
    {
        if (const int rc = sqlite3_bind_null(m_st, i); rc != SQLITE_OK)
            fail(m_db, rc, QStringLiteral("Binding a value failed"));
    }

    bool Step() override
    {
        // Stepping a finished statement again would make SQLite restart it, so an INSERT could run
        // twice. The flag holds until Reset.
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE) {
            // The count belongs to the connection, so it is taken before another statement changes
            // it. It means something only after an INSERT, UPDATE or DELETE; a SELECT leaves the
            // earlier figure standing.
            m_changes = sqlite3_changes64(m_db);
            return false;
        }
        sqlite3_reset(m_st);
        fail(m_db, rc, QStringLiteral("A statement failed"));
    }

    bool IsNull(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    qint64 Int64(int c) const override { return sqlite3_column_int64(m_st, c); }
    double Double(int c) const override { return sqlite3_column_double(m_st, c); }
    QString Text(int c) const override
    {
        // The text is fetched before its length, because sqlite3_column_text may convert the value
        // and the byte count must be that of the UTF-8 form. NULL gives a null QString.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, c)) : QString();
    }
    void Reset() override
    {
        // sqlite3_reset alone keeps the old bindings; clearing them makes each parameter NULL
        // until it is bound again.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        m_done = false;
    }
    qint64 Changes() const override { return m_changes; }
    int ColumnCount() const override { return sqlite3_column_count(m_st); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    bool m_done = false;
    qint64 m_changes = 0;
};

} // namespace

SqliteDb::SqliteDb(const QString& path, bool create)
{
    if (create) {
        // The project file is a single user's: its protection is the file's
        // own, so it is made readable by its owner alone (SQLite gives its
        // journal files the same mode).
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL leaves an existing file and its mode alone. A failure here is passed over, as the
        // open below reports a path that cannot be used; SQLite takes the new empty file as an
        // empty database.
        if (fd >= 0)
            ::close(fd);
    }
    // NOMUTEX drops SQLite's own locking, so one connection must not be used by two threads at
    // once. Without the CREATE flag a missing file is an error.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        // SQLite usually hands back a handle even when opening fails. It is closed here because
        // the destructor does not run after a constructor throws.
        sqlite3_close(m_db);
        m_db = nullptr;
        ThrowError(err::NotFound, QStringLiteral("Cannot open the datastore file %1: %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Other clients of the same file wait for a writer instead of failing.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // WAL lets readers go on while one writer works. Foreign keys are off by default and set per
    // connection, so each open must turn them on. The negative cache size counts KiB: 65536 KiB is
    // 64 MiB.
    Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    Execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    Execute(QStringLiteral("PRAGMA foreign_keys=ON"));
    Execute(QStringLiteral("PRAGMA cache_size=-65536"));
}

SqliteDb::~SqliteDb()
{
    // Statements must be finalized before the connection closes.
    sqlite3_close_v2(m_db);
}

void SqliteDb::Execute(const QString& sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // Freed unused, as fail reads the same message from the connection.
        sqlite3_free(msg);
        fail(m_db, rc, QStringLiteral("A statement failed"));
    }
}

VexDb::SiblingOpener SqliteDb::PrepareSibling() const
{
    const char* file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file)
        return {};
    // The opener captures the path, not this object, so it can outlive the connection. A database
    // without a file, such as one in memory, gives an empty opener, which callers must test for.
    return [path = QString::fromUtf8(file)]() -> std::unique_ptr<VexDb> {
        return std::make_unique<SqliteDb>(path, false);
    };
}

void SqliteDb::SetBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

std::shared_ptr<VexStatement> SqliteDb::Prepare(const QString& sql)
{
    return std::make_shared<SqliteStatement>(m_db, sql);
}

void SqliteDb::BeginTx()
{
    // IMMEDIATE takes the write lock at once, so two writers queue on the
    // busy timeout instead of failing half-way.
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

} // namespace vex

namespace vex {
std::unique_ptr<VexDb> VexDb::OpenSqlite(const QString& path, bool create)
{
    return std::make_unique<SqliteDb>(path, create);
}
} // namespace vex
