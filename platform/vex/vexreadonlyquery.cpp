#include "platform/vex/vexreadonlyquery.h"

#include "platform/vex/vexconnection.h"
#include "platform/vex/vexerror.h"

namespace vex {

namespace {

constexpr auto kIface = "IVexReadOnlyQuery";

// The text with string literals, quoted names and comments blanked out
// (each by spaces of its length), so that what is left is plain SQL words
// and punctuation. Empty with error set when a quote or comment is open.
QString Blanked(const QString& sql, QString& error)
{
    QString out = sql;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            out[k] = u' ';
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            bool closed = false;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { // doubled quote
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                ++i;
            }
            if (!closed) {
                error = QStringLiteral("A quoted text or name is not closed.");
                return {};
            }
            // Keep the quotes' place as one word.
            blank(start, i);
            out[start] = u'x';
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype start = i;
            while (i < n && sql[i] != u'\n')
                ++i;
            blank(start, i);
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype start = i;
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                error = QStringLiteral("A comment is not closed.");
                return {};
            }
            i = end + 2;
            blank(start, i);
            continue;
        }
        if (c == u'$' && i + 1 < n && (sql[i + 1] == u'$' || sql[i + 1].isLetter())) {
            // Dollar-quoted text is not taken: a layout has no use for it,
            // and it would hide what it holds from this check.
            const qsizetype close = sql.indexOf(u'$', i + 1);
            if (close > i) {
                bool tag = true;
                for (qsizetype k = i + 1; k < close; ++k)
                    tag = tag && (sql[k].isLetterOrNumber() || sql[k] == u'_');
                if (tag) {
                    error = QStringLiteral("Dollar-quoted text is not allowed in a layout's query.");
                    return {};
                }
            }
        }
        ++i;
    }
    return out;
}

} // namespace

QString CheckReadOnlyStatement(const QString& sql, int* placeholders)
{
    QString error;
    QString plain = Blanked(sql, error);
    if (!error.isEmpty())
        return error;
    plain = plain.trimmed();
    // One trailing semicolon is fine; any other ends a statement early.
    while (plain.endsWith(u';'))
        plain = plain.left(plain.size() - 1).trimmed();
    if (plain.isEmpty())
        return QStringLiteral("The query is empty.");
    if (plain.contains(u';'))
        return QStringLiteral("The query holds more than one statement.");
    qsizetype w = 0;
    while (w < plain.size() && (plain[w].isLetter()))
        ++w;
    const QString first = plain.left(w).toUpper();
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        return QStringLiteral("Only a SELECT statement can be run, not \"%1\".").arg(plain.left(qMin<qsizetype>(w ? w : 1, 20)));
    if (placeholders)
        *placeholders = int(plain.count(u'?'));
    return {};
}

ReadOnlyResult RunReadOnlyQuery(VexDb& db, const QString& sql, const QVariantList& binds, int maxRows,
                                const std::function<bool()>& cancel)
{
    int placeholders = 0;
    const QString why = CheckReadOnlyStatement(sql, &placeholders);
    if (!why.isEmpty())
        ThrowError(err::InvalidArgument, why, kIface);
    if (placeholders != binds.size())
        ThrowError(err::InvalidArgument,
                   QStringLiteral("The query has %1 placeholders and %2 values.").arg(placeholders).arg(binds.size()),
                   kIface);
    if (db.InTransaction())
        ThrowError(err::InvalidArgument, QStringLiteral("A read-only query cannot run inside a transaction."), kIface);
    maxRows = qMax(0, maxRows);
    QString body = sql.trimmed();
    while (body.endsWith(u';'))
        body = body.left(body.size() - 1).trimmed();
    // The statement as a sub-query: it must then be a query expression, and
    // the limit keeps the result from growing past what is asked for (one
    // more row tells that there was more).
    const QString text = QStringLiteral("SELECT * FROM (\n%1\n) AS cw_listing LIMIT ?").arg(body);

    struct Guard {
        VexDb& db;
        bool pg;
        ~Guard()
        {
            try {
                db.Execute(pg ? QStringLiteral("ROLLBACK") : QStringLiteral("PRAGMA query_only=0"));
                // The rollback undoes settings; session locks a query took
                // would outlive it and hold up the datastore's own.
                if (pg)
                    db.Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
            } catch (...) {
            }
        }
    };
    const bool pg = db.Kind() == Backend::Postgres;
    if (pg) {
        db.Execute(QStringLiteral("BEGIN TRANSACTION READ ONLY"));
    } else {
        db.Execute(QStringLiteral("PRAGMA query_only=1"));
    }
    Guard guard{db, pg};
    if (pg)
        db.Execute(QStringLiteral("SET LOCAL statement_timeout = 120000"));

    ReadOnlyResult result;
    VexQuery q(db, text);
    for (const QVariant& b : binds)
        q.Bind(b);
    q.BindInt64(qint64(maxRows) + 1);
    int n = 0;
    while (q.Next()) {
        if (n == 0)
            result.columns = q.ColumnCount();
        if (n >= maxRows) {
            result.truncated = true;
            break;
        }
        if (cancel && (n % 256) == 0 && cancel()) {
            result.truncated = true;
            break;
        }
        QStringList row;
        row.reserve(result.columns);
        for (int c = 0; c < result.columns; ++c)
            row << (q.IsNull(c) ? QString() : q.Text(c));
        result.rows << row;
        ++n;
    }
    if (n == 0)
        result.columns = qMax(0, q.ColumnCount());
    return result;
}

ReadOnlyResult RunReadOnlyQuery(const IVexServer& server, const QString& sql, const QVariantList& binds, int maxRows,
                                const std::function<bool()>& cancel)
{
    return RunReadOnlyQuery(ProjectConnection(server), sql, binds, maxRows, cancel);
}

} // namespace vex
