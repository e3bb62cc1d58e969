/*
 * Keeps the nesting depth of transactions and a cache of prepared statements for a database
 * connection, and lends those statements out through VexQuery.
 */
#include "platform/vex/vexdb.h"

#include "platform/vex/vexerror.h"

namespace vex {

VexDb::~VexDb() = default;

void VexDb::Begin()
{
    if (m_depth == 0) {
        BeginTx();
        // Reset only at the outermost level; an inner Begin must not wipe out an earlier inner
        // failure.
        m_failed = false;
    }
    ++m_depth;
}

void VexDb::Commit()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    // An inner Rollback has happened, so the outer Commit rolls back and throws instead of storing
    // half the work.
    if (m_failed) {
        m_failed = false;
        RollbackTx();
        ThrowError(err::General, QStringLiteral("The transaction was rolled back."));
    }
    CommitTx();
}

void VexDb::Rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        // An inner failure spoils the whole outer transaction.
        m_failed = true;
        return;
    }
    m_failed = false;
    RollbackTx();
}

std::shared_ptr<VexStatement> VexDb::Acquire(const QString& sql)
{
    auto& free = m_cache[sql];
    if (!free.empty()) {
        auto st = std::move(free.back());
        free.pop_back();
        return st;
    }
    return Prepare(sql);
}

void VexDb::Release(const QString& sql, std::shared_ptr<VexStatement> st)
{
    auto& free = m_cache[sql];
    // At most four idle statements are kept per SQL text; a further one is dropped.
    if (free.size() < 4)
        free.push_back(std::move(st));
}

VexQuery::VexQuery(VexDb& db, const QString& sql) : m_db(db), m_sql(sql), m_st(db.Acquire(sql)) {}

VexQuery::~VexQuery()
{
    // A destructor must not throw, and Reset may.
    try {
        m_st->Reset();
        m_db.Release(m_sql, std::move(m_st));
    } catch (...) {
        // A statement that cannot be reset is simply dropped.
    }
}

VexQuery& VexQuery::Bind(const QVariant& value)
{
    m_st->Bind(m_next++, value);
    return *this;
}

void VexQuery::Run()
{
    while (m_st->Step()) {
    }
}

} // namespace vex
