#pragma once
// The pieces the datastore's report runs build their SQL from: text with
// its bound values in order, the saved test-case query and the conditions
// of a filter as bound SQL (never spliced).
#include "platform/vex/reportrun.h"

#include <QVariantList>

namespace vex::reportsql {

// SQL text built piece by piece with its bound values in text order.
struct Sql {
    QString text;
    QVariantList binds;
    Sql& operator<<(const QString& s)
    {
        text += s;
        return *this;
    }
    Sql& Bind(const QVariant& v)
    {
        text += QStringLiteral("?");
        binds << v;
        return *this;
    }
    Sql& BindList(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) {
            if (i)
                text += QStringLiteral(", ");
            Bind(values[i]);
        }
        return *this;
    }
    struct Param {
        QVariant v;
    };
    struct ParamList {
        QVariantList v;
    };
    Sql& operator<<(const Param& p) { return Bind(p.v); }
    Sql& operator<<(const ParamList& p) { return BindList(p.v); }
    Sql& Append(const Sql& other)
    {
        text += other.text;
        binds += other.binds;
        return *this;
    }
};

// A statement with every value of its Sql bound.
class BoundQuery : public VexQuery {
public:
    BoundQuery(VexDb& db, const Sql& sql) : VexQuery(db, sql.text)
    {
        for (const QVariant& b : sql.binds)
            Bind(b);
    }
};

inline Sql::Param P(const QVariant& v) { return {v}; }
inline Sql::ParamList PL(const QVariantList& v) { return {v}; }

inline QVariantList TextValues(const QStringList& list)
{
    QVariantList out;
    for (const QString& s : list)
        out << QVariant(s);
    return out;
}

QString EscapeLike(QString s);
// The conditions on the asset row under alias, ANDed (each " AND ...").
Sql ConditionsSql(const QString& alias, const std::vector<CVexReportRun::Condition>& conditions);
// Each test-input source's filter ("InputSourceFilter") narrows which of its
// test inputs, the asset rows under alias, pass (each " AND ...").
Sql InputSourceFiltersSql(const QString& alias, const CReportRunProperties& props);
// "fc(cid) AS (...)": the test cases that the definition's saved
// test-case query ("TestCaseQuery") lets through.
Sql CasesCteOf(VexDb& db, const CReportRunProperties& props);

} // namespace vex::reportsql
