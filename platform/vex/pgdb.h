#pragma once
// PostgreSQL backend of the connection layer (libpq).
#include "platform/vex/vexdb.h"

struct pg_conn;

namespace vex {

class PgSiblingOptions;

class PgDb : public VexDb
{
public:
    explicit PgDb(const QString& conninfo);
    // Connects as role with a password (kept in memory only, never in a
    // conninfo string); 172 when the server refuses the password, or when
    // it let the role in without asking for one (a server that trusts
    // anyone cannot tell our users apart).
    PgDb(const QString& conninfo, const QString& role, const QString& password);
    ~PgDb() override;
    Backend Kind() const override { return Backend::Postgres; }
    void Execute(const QString& sql) override;
    int Socket() const override;
    bool ConsumeNotifications() override;
    // The same server, database and role, with the credentials this
    // connection was made with; 9 (not found) when the server refuses it.
    SiblingOpener PrepareSibling() const override;

    // '?' placeholders outside quotes become $1, $2 ...
    static QString RewritePlaceholders(const QString& sql);

    // For the few statements that cannot take bound values (roles and
    // their passwords): a quoted identifier, a quoted literal, and the
    // SCRAM verifier of a password, made here so that the password itself
    // never reaches the server or its logs.
    QString QuoteIdentifier(const QString& name) const;
    QString QuoteLiteral(const QString& text) const;
    QString PasswordVerifier(const QString& password, const QString& role) const;

    // The database a conninfo names ("" when it names none).
    static QString DatabaseOf(const QString& conninfo);
    // The login role of a project user: a fixed-length name made from the
    // database and the user name, so any user name fits and two projects of
    // one server never share a role.
    static QString UserRoleName(const QString& database, const QString& user);

protected:
    std::shared_ptr<VexStatement> Prepare(const QString& sql) override;

private:
    explicit PgDb(pg_conn* conn);
    static std::unique_ptr<VexDb> Connect(const PgSiblingOptions& options);
    void connected();
    pg_conn* m_conn = nullptr;
    int m_nextName = 0;
};

} // namespace vex
