#pragma once
// The results of each test case in each log, summed up in vex_log_case: how
// many there are (n) and the latest one (highest result id) with its
// verdict, as latest = id * 8 + verdict, where verdict is the interpreted
// result when it is 0 to 4 and 5 otherwise. The maximum of latest over any
// set of logs is thus the latest result of those logs and latest % 8 its
// verdict, so the report counts read one row per test case and log instead
// of one per result.
//
// A test case is named by its asset id: results whose case_key is not an id
// written the way the datastore writes keys (decimal, no sign, no leading
// zero) name no test case and have no summary.
//
// Only logs in the log cache have a summary (vexlogcache.h). Whatever writes
// or changes the results of a cached log brings its summary up to date in
// the same transaction; deleting a log deletes its rows with it.
#include "platform/vex/vexdb.h"

#include <optional>

namespace vex {

// The summary of every test case of a cached log, made afresh from its
// results; a log outside the cache is left with none.
void SummarizeLogResults(VexDb& db, qint64 logId);
// The summary of one test case in a log, after one of its results changed;
// a key that names no test case (empty, say) has none and changes nothing.
void SummarizeCaseResults(VexDb& db, qint64 logId, const QString& caseKey);

// SQL over a vex_result row: the test case's asset id, NULL when case_key
// names none; and the aggregate "latest" of a group of results.
QString CaseIdOfResult(Backend backend);
QString LatestOfResults();
// The same test-case id of a key, in C++.
std::optional<qint64> CaseIdOfKey(const QString& caseKey);

} // namespace vex
