/*
 * Copies a log's results and chosen event properties into the cache tables and takes them out
 * again. The row in vex_log_cache marks a log as cached. The choice of property types is read at
 * extraction, so a new choice does not touch logs already cached until they are extracted again.
 * SetExtractedPropertyTypes opens its own transaction.
 */
#include "platform/vex/vexlogcache.h"

#include "platform/vex/resultsummary.h"

namespace vex {

void ExtractLog(VexDb& db, qint64 logId, qint64 at)
{
    ClearLogFromCache(db, logId);
    VexQuery mark(db, QStringLiteral("INSERT INTO vex_log_cache (log_id, extracted) VALUES (?, ?)"));
    mark.BindInt64(logId).BindInt64(at).Run();
    SummarizeLogResults(db, logId);
    // The join copies properties whose name equals a chosen type; with no types chosen it copies
    // none.
    VexQuery props(db, QStringLiteral("INSERT INTO vex_log_cache_property (log_id, event_id, ordinal, name, vtype, value) "
                                      "SELECT p.log_id, p.event_id, p.ordinal, p.name, p.vtype, p.value "
                                      "FROM vex_event_property p JOIN vex_log_extract_type t ON t.name = p.name "
                                      "WHERE p.log_id = ?"));
    props.BindInt64(logId).Run();
}

QStringList ExtractedPropertyTypes(VexDb& db)
{
    QStringList out;
    VexQuery q(db, QStringLiteral("SELECT name FROM vex_log_extract_type ORDER BY name"));
    while (q.Next())
        out << q.Text(0);
    return out;
}

void SetExtractedPropertyTypes(VexDb& db, const QStringList& names)
{
    VexTransaction tx(db);
    VexQuery(db, QStringLiteral("DELETE FROM vex_log_extract_type")).Run();
    VexQuery ins(db, QStringLiteral("INSERT INTO vex_log_extract_type (name) VALUES (?)"));
    QStringList seen;
    for (const QString& name : names) {
        // Empty and repeated names are dropped; an empty list clears the choice.
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen << name;
        ins.BindText(name).Run();
        ins.Reset();
    }
    tx.Commit();
}

void ClearLogFromCache(VexDb& db, qint64 logId)
{
    // A table name cannot be a bound parameter, so it comes from this fixed list.
    for (const char* table : {"vex_log_cache_property", "vex_log_case", "vex_log_cache"}) {
        VexQuery del(db, QStringLiteral("DELETE FROM %1 WHERE log_id = ?").arg(QLatin1String(table)));
        del.BindInt64(logId).Run();
    }
}

bool IsLogCached(VexDb& db, qint64 logId)
{
    VexQuery q(db, QStringLiteral("SELECT COUNT(*) FROM vex_log_cache WHERE log_id = ?"));
    q.BindInt64(logId);
    return q.Next() && q.Int64(0) > 0;
}

} // namespace vex
