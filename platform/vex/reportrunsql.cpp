/*
 * Builds the SQL fragments that narrow a report to certain test cases and test inputs.
 * ConditionsSql turns parsed conditions into SQL and serves both the saved query in CasesCteOf and
 * the per-source filters in InputSourceFiltersSql. Placeholders are matched to values by position,
 * so text and binds have to grow together in the same order.
 */
#include "platform/vex/reportrunsql.h"
#include "platform/vex/reportruncodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vex::reportsql {

// The backslash goes first; done later, it would double the backslashes put before % and _.
// "50%_a" becomes "50\%\_a".
QString EscapeLike(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

// The conditions on the asset row under alias, ANDed.
Sql ConditionsSql(const QString& alias, const std::vector<CVexReportRun::Condition>& conditions)
{
    Sql s;
    for (const auto& c : conditions) {
        // Keeps its own bound value, the property name, which Append places ahead of the compared
        // value just as in the text.
        Sql expr;
        // A property the asset lacks reads as '', so "Owner <> x" holds for an asset without an
        // Owner.
        if (c.field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            expr << alias << QStringLiteral(".name");
        else
            expr << QStringLiteral("COALESCE((SELECT q.value FROM vex_property q WHERE q.asset_id = ") << alias
                 << QStringLiteral(".id AND q.name = ") << P(c.field)
                 << QStringLiteral("), '')");
        s << QStringLiteral(" AND ");
        const QString op = c.op.toLower();
        if (op == QLatin1String("=")) {
            s.Append(expr) << QStringLiteral(" = ");
            s.Bind(c.value);
        } else if (op == QLatin1String("<>")) {
            s.Append(expr) << QStringLiteral(" <> ");
            s.Bind(c.value);
        } else if (op == QLatin1String("contains") || op == QLatin1String("begins")) {
            // Both sides are lowered, so these two operators ignore case, unlike = and <>.
            s << QStringLiteral("LOWER(");
            s.Append(expr) << QStringLiteral(") LIKE ");
            const QString pattern = (op == QLatin1String("contains") ? QStringLiteral("%") : QString()) +
                                    EscapeLike(c.value.toLower()) + QStringLiteral("%");
            // SQLite's LIKE has no escape character unless one is named here.
            s.Bind(pattern) << QStringLiteral(" ESCAPE '\\'");
        } else {
            // Dropping an unknown condition instead would let more rows through than the
            // definition allows.
            throw CReportRunError("unknown condition operator: " + c.op.toStdString());
        }
    }
    return s;
}

Sql InputSourceFiltersSql(const QString& alias, const CReportRunProperties& props)
{
    Sql s;
    const CVexVariantArray filters = props.GetList(ReportRunCodes::kInputSourceFilter);
    for (const auto& entry : filters.Entries()) {
        const auto conditions = CVexReportRun::ParseConditions(entry.value.toString());
        if (conditions.empty())
            continue;
        // The filter for source 7 passes every input whose parent is not 7, so it narrows only its
        // own source. "1 = 1" gives the conditions, each starting with " AND ", something to
        // follow.
        s << QStringLiteral(" AND (") << alias << QStringLiteral(".parent_id <> ") << P(entry.name.toLongLong())
          << QStringLiteral(" OR (1 = 1");
        s.Append(ConditionsSql(alias, conditions)) << QStringLiteral("))");
    }
    return s;
}

// Returns the table expression without its WITH, which the caller supplies. It reads the saved
// query from the database while building the text.
Sql CasesCteOf(VexDb& db, const CReportRunProperties& props)
{
    Sql s;
    s << QStringLiteral("fc(cid) AS (SELECT a.id FROM vex_asset a WHERE a.type = 'Case'");
    const QString queryKey = props.Text(QString::fromLatin1(ReportRunCodes::kTestCaseQuery)).trimmed();
    if (!queryKey.isEmpty()) {
        // A saved query is a "Query" asset whose "Conditions" hold either the
        // condition text or a list of {field, op, value} entries.
        VexQuery q(db, QStringLiteral("SELECT a.type, p.vtype, p.value FROM vex_asset a LEFT JOIN vex_property p "
                                        "ON p.asset_id = a.id AND p.name = 'Conditions' WHERE a.id = ?"));
        q.Bind(queryKey.toLongLong());
        // A missing asset and one of another type both stop the run; carrying on would count every
        // test case.
        if (!q.Next() || q.Text(0) != QLatin1String("Query"))
            throw CReportRunError("the saved test-case query does not exist");
        std::vector<CVexReportRun::Condition> conditions;
        if (q.Int64(1) == 4) {
            const QJsonArray list = QJsonDocument::fromJson(q.Text(2).toUtf8()).array();
            for (const QJsonValue& v : list) {
                const QJsonObject o = v.toObject();
                conditions.push_back({o.value("field").toString(), o.value("op").toString(), o.value("value").toString()});
            }
        } else {
            conditions = CVexReportRun::ParseConditions(q.Text(2));
        }
        s.Append(ConditionsSql(QStringLiteral("a"), conditions));
    }
    s << QStringLiteral(")");
    return s;
}

} // namespace vex::reportsql
