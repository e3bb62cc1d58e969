/*
 * Condenses the results in vex_result to one vex_log_case row per log and test case, holding their
 * count and the latest one. A whole log or a single test case of it can be redone, by deleting the
 * old rows and inserting fresh ones. Both ways accept the same case keys, so they must change
 * together.
 */
#include "platform/vex/resultsummary.h"

#include "platform/vex/vexlogcache.h"

#include <optional>

namespace vex {

QString CaseIdOfResult(Backend backend)
{
    // At most 18 digits, so that the cast cannot overflow.
    return backend == Backend::Sqlite
        ? QStringLiteral("(CASE WHEN case_key GLOB '[1-9]*' AND case_key NOT GLOB '*[^0-9]*' AND "
                         "length(case_key) <= 18 THEN CAST(case_key AS INTEGER) END)")
        : QStringLiteral("(CASE WHEN case_key ~ '^[1-9][0-9]{0,17}$' THEN CAST(case_key AS BIGINT) END)");
}

QString LatestOfResults()
{
    // The id outweighs the low part, which stays below 8, so the highest id wins: id 7 with
    // interpreted 2 gives 58, and 58 / 8 = 7, 58 % 8 = 2. NULL also becomes 5.
    return QStringLiteral("MAX(id * 8 + CASE WHEN interpreted BETWEEN 0 AND 4 THEN interpreted ELSE 5 END)");
}

std::optional<qint64> CaseIdOfKey(const QString& caseKey)
{
    // Must match CaseIdOfResult: "012" is refused, so no two keys share an id.
    if (caseKey.isEmpty() || caseKey.size() > 18 || caseKey.front() < u'1' || caseKey.front() > u'9')
        return std::nullopt;
    for (QChar c : caseKey)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return caseKey.toLongLong();
}

void SummarizeLogResults(VexDb& db, qint64 logId)
{
    VexQuery del(db, QStringLiteral("DELETE FROM vex_log_case WHERE log_id = ?"));
    del.BindInt64(logId).Run();
    // Checked after the delete, so a log that is not cached keeps no summary.
    if (!IsLogCached(db, logId))
        return;
    const QString caseId = CaseIdOfResult(db.Kind());
    // In test-case order, so that reading the summaries of many logs in that
    // order reads the table's pages in turn (PostgreSQL keeps rows in the
    // order they were written).
    VexQuery ins(db, QStringLiteral("INSERT INTO vex_log_case (case_id, log_id, n, latest) SELECT %1, log_id, "
                                    "COUNT(*), %2 FROM vex_result WHERE log_id = ? AND %1 IS NOT NULL GROUP BY %1, log_id ORDER BY 1")
                         .arg(caseId, LatestOfResults()));
    ins.BindInt64(logId).Run();
}

void SummarizeCaseResults(VexDb& db, qint64 logId, const QString& caseKey)
{
    const std::optional<qint64> caseId = CaseIdOfKey(caseKey);
    if (!caseId || !IsLogCached(db, logId))
        return;
    VexQuery del(db, QStringLiteral("DELETE FROM vex_log_case WHERE log_id = ? AND case_id = ?"));
    del.BindInt64(logId).BindInt64(*caseId).Run();
    // GROUP BY makes a case without results yield no row, not a count of 0.
    VexQuery ins(db, QStringLiteral("INSERT INTO vex_log_case (case_id, log_id, n, latest) SELECT ?, log_id, COUNT(*), "
                                    "%1 FROM vex_result WHERE log_id = ? AND case_key = ? GROUP BY log_id")
                         .arg(LatestOfResults()));
    ins.BindInt64(*caseId).BindInt64(logId).BindText(caseKey).Run();
}

} // namespace vex
