/*
 * Declares the datastore connection for one SQLite file, which owns the handle from construction
 * to destruction and supplies the base class with statements, transactions and openers for further
 * connections.
 */
#pragma once
// SQLite backend of the connection layer.
#include "platform/vex/vexdb.h"

struct sqlite3;

namespace vex {

class SqliteDb : public VexDb
{
public:
    SqliteDb(const QString& path, bool create);
    ~SqliteDb() override;
    Backend Kind() const override { return Backend::Sqlite; }
    void Execute(const QString& sql) override;
    void SetBusyTimeout(int ms) override;
    SiblingOpener PrepareSibling() const override;

protected:
    std::shared_ptr<VexStatement> Prepare(const QString& sql) override;
    void BeginTx() override;

private:
    sqlite3* m_db = nullptr;
};

} // namespace vex
