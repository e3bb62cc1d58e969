#pragma once
// A read-only query for the listing layouts: one SELECT (or WITH ... SELECT)
// that a layout file brings, run on the logged-in connection with every
// value bound. Anything else is refused before it reaches the datastore: a
// second statement, a statement that is not a query, a placeholder the
// caller did not bind. The datastore makes sure as well: on SQLite the
// connection refuses every change while the query runs (query_only), on
// PostgreSQL it runs in a read-only transaction (with a time limit) under
// the user's own role, so the user's rights apply.
#include "platform/vex/vexdb.h"
#include "platform/vex/vexserver.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace vex {

struct ReadOnlyResult {
    int columns = 0;
    // Rows as text (NULL as a null QString), at most the limit.
    QList<QStringList> rows;
    // More rows were there than the limit let through.
    bool truncated = false;
};

// Checks sql: nothing but comments and blanks around one statement that
// starts with SELECT or WITH; '?' placeholders outside quotes and comments
// are counted into placeholders. Empty when fine, else why not.
QString CheckReadOnlyStatement(const QString& sql, int* placeholders = nullptr);

// Runs sql with binds (one per '?', in order) and gives at most maxRows
// rows. Throws _com_error: 2 for a refused statement or a wrong number of
// values, the datastore's own errors for the rest. cancel, when given, is
// asked now and then while rows are read; true ends the read with what
// was read so far, truncated set.
ReadOnlyResult RunReadOnlyQuery(VexDb& db, const QString& sql, const QVariantList& binds, int maxRows,
                                const std::function<bool()>& cancel = {});
ReadOnlyResult RunReadOnlyQuery(const IVexServer& server, const QString& sql, const QVariantList& binds,
                                int maxRows, const std::function<bool()>& cancel = {});

} // namespace vex
