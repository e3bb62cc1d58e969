#pragma once
// The thin connection layer under the datastore: one SQL text for both
// backends, '?' placeholders (rewritten to $n for PostgreSQL), every value
// bound, never spliced. Other files of this folder (report counts, for
// instance) run their own statements through it:
//
//   vex::VexQuery q(db, "SELECT name FROM vex_asset WHERE type = ? ORDER BY name");
//   q.Bind("Build");
//   while (q.Next()) names << q.Text(0);
//
// Not thread-safe: one connection per thread.
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vex {

enum class Backend { Sqlite, Postgres };

// One prepared statement; obtained through VexQuery.
class VexStatement
{
public:
    virtual ~VexStatement() = default;
    virtual void Bind(int index1, const QVariant& value) = 0;
    // Typed binds for bulk writes (no QVariant on the way).
    virtual void BindInt64(int index1, qint64 value) { Bind(index1, QVariant(value)); }
    virtual void BindText(int index1, const QString& value) { Bind(index1, QVariant(value)); }
    virtual void BindNull(int index1) { Bind(index1, QVariant()); }
    // UTF-8 text that stays alive and unchanged until the statement has run
    // (no copy on SQLite); an empty array binds NULL.
    virtual void BindUtf8(int index1, const QByteArray& value)
    {
        Bind(index1, value.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(value)));
    }
    // Runs on the first call; true while a row is available.
    virtual bool Step() = 0;
    virtual bool IsNull(int column) const = 0;
    virtual qint64 Int64(int column) const = 0;
    virtual double Double(int column) const = 0;
    virtual QString Text(int column) const = 0;
    virtual void Reset() = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual qint64 Changes() const = 0;
    // Columns of the result (after the first Step on PostgreSQL).
    virtual int ColumnCount() const { return -1; }
    // Rows of the whole result where the backend holds them all once the
    // first Step has run (PostgreSQL); -1 where it reads them as it goes.
    virtual qint64 RowCount() const { return -1; }
};

class VexDb
{
public:
    virtual ~VexDb();

    // Opens (creating when asked) an SQLite file in WAL mode.
    static std::unique_ptr<VexDb> OpenSqlite(const QString& path, bool create);
    // Connects with a libpq conninfo string (no password in it: libpq's
    // password file, service file or environment supply one).
    static std::unique_ptr<VexDb> OpenPostgres(const QString& conninfo);

    virtual Backend Kind() const = 0;
    // DDL or statements without values only.
    virtual void Execute(const QString& sql) = 0;

    // Transactions nest: only the outermost Begin/Commit reach the server.
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_depth > 0; }

    // The statement for sql, prepared once and kept; a statement still in
    // use (nested query with the same text) gets a fresh one.
    std::shared_ptr<VexStatement> Acquire(const QString& sql);
    void Release(const QString& sql, std::shared_ptr<VexStatement> st);

    // How long a statement waits for another connection's write lock
    // (SQLite); 0 fails at once with 157.
    virtual void SetBusyTimeout(int ms) {}
    static constexpr int kBusyTimeoutMs = 10000;

    // Native socket of the connection for wake-ups (PostgreSQL), else -1.
    virtual int Socket() const { return -1; }
    // Reads pending notifications; true when one for `channel` arrived.
    virtual bool ConsumeNotifications() { return false; }

    // A further connection to the same database as the same user, for work
    // beside this one (on another thread); null where the backend cannot
    // make one (an SQLite database in memory).
    std::unique_ptr<VexDb> OpenSibling() const
    {
        const SiblingOpener open = PrepareSibling();
        return open ? open() : nullptr;
    }
    // The same in two steps: what the further connection needs is taken
    // from this one here, on the thread that uses this one; the opener
    // connects on any thread, so that the wait for a server need not hold
    // up this connection's work. Empty where OpenSibling gives null; an
    // opener that cannot connect throws as OpenSibling does.
    using SiblingOpener = std::function<std::unique_ptr<VexDb>()>;
    virtual SiblingOpener PrepareSibling() const { return {}; }

protected:
    virtual std::shared_ptr<VexStatement> Prepare(const QString& sql) = 0;
    virtual void BeginTx() { Execute(QStringLiteral("BEGIN")); }
    virtual void CommitTx() { Execute(QStringLiteral("COMMIT")); }
    virtual void RollbackTx() { Execute(QStringLiteral("ROLLBACK")); }

private:
    int m_depth = 0;
    bool m_failed = false;
    std::map<QString, std::vector<std::shared_ptr<VexStatement>>> m_cache;
};

// A statement in use: bind, step, read; returned to the cache at the end.
class VexQuery
{
public:
    VexQuery(VexDb& db, const QString& sql);
    ~VexQuery();
    VexQuery(const VexQuery&) = delete;
    VexQuery& operator=(const VexQuery&) = delete;

    // Binds the next placeholder (left to right).
    VexQuery& Bind(const QVariant& value);
    template <typename... T>
    VexQuery& BindAll(const T&... values)
    {
        (Bind(QVariant::fromValue(values)), ...);
        return *this;
    }
    VexQuery& BindInt64(qint64 v)
    {
        m_st->BindInt64(m_next++, v);
        return *this;
    }
    VexQuery& BindText(const QString& v)
    {
        m_st->BindText(m_next++, v);
        return *this;
    }
    VexQuery& BindUtf8(const QByteArray& v)
    {
        m_st->BindUtf8(m_next++, v);
        return *this;
    }
    VexQuery& BindNull()
    {
        m_st->BindNull(m_next++);
        return *this;
    }
    // Ready for the next binds and run of the same statement.
    void Reset()
    {
        m_st->Reset();
        m_next = 1;
    }
    bool Next() { return m_st->Step(); }
    // Steps to the end (for statements that return no rows).
    void Run();
    bool IsNull(int c) const { return m_st->IsNull(c); }
    qint64 Int64(int c) const { return m_st->Int64(c); }
    double Double(int c) const { return m_st->Double(c); }
    QString Text(int c) const { return m_st->Text(c); }
    qint64 Changes() const { return m_st->Changes(); }
    int ColumnCount() const { return m_st->ColumnCount(); }
    qint64 RowCount() const { return m_st->RowCount(); }

private:
    VexDb& m_db;
    QString m_sql;
    std::shared_ptr<VexStatement> m_st;
    int m_next = 1;
};

// Rolls back unless Commit was called.
class VexTransaction
{
public:
    explicit VexTransaction(VexDb& db) : m_db(db) { m_db.Begin(); }
    ~VexTransaction()
    {
        if (!m_done) {
            try {
                m_db.Rollback();
            } catch (...) {
            }
        }
    }
    void Commit()
    {
        m_done = true;
        m_db.Commit();
    }

private:
    VexDb& m_db;
    bool m_done = false;
};

} // namespace vex
