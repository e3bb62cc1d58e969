#pragma once
// PostgreSQL backend of the connection layer (libpq).
#include "platform/vex/vexdb.h"

struct pg_conn;

namespace vex {

class PgDb : public VexDb
{
public:
    explicit PgDb(const QString& conninfo);
    ~PgDb() override;
    Backend Kind() const override { return Backend::Postgres; }
    void Execute(const QString& sql) override;
    int Socket() const override;
    bool ConsumeNotifications() override;

    // '?' placeholders outside quotes become $1, $2 ...
    static QString RewritePlaceholders(const QString& sql);

protected:
    std::shared_ptr<VexStatement> Prepare(const QString& sql) override;

private:
    pg_conn* m_conn = nullptr;
    int m_nextName = 0;
};

} // namespace vex
