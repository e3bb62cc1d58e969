#pragma once
// Statements of the benchmarks that make their projects in SQL: one value
// read back, or a statement run, with its values bound.
#include "platform/vex/vexdb.h"

#include <QVariantList>

namespace benchsql {

inline qint64 One(vex::VexDb& db, const QString& sql, const QVariantList& binds = {})
{
    vex::VexQuery q(db, sql);
    for (const QVariant& b : binds)
        q.Bind(b);
    return q.Next() ? q.Int64(0) : 0;
}

inline void Exec(vex::VexDb& db, const QString& sql, const QVariantList& binds = {})
{
    vex::VexQuery q(db, sql);
    for (const QVariant& b : binds)
        q.Bind(b);
    q.Run();
}

} // namespace benchsql
