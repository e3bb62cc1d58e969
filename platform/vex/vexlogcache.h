#pragma once
// The log cache: the report data of the logs that were extracted into it.
//
//   vex_log_cache(log_id, extracted)          one row per extracted log
//   vex_log_case                              the summed-up results of each
//                                             test case in each extracted log
//                                             (resultsummary.h)
//   vex_log_cache_property(log_id, event_id, ordinal, name, vtype, value)
//                                             the event properties of the
//                                             project's chosen property types
//   vex_log_extract_type(name)                that choice
//
// The test-planning reports count vex_log_case only, so a log counts in
// them from its extraction until it is cleared from the cache. While a log
// is in the cache, a result written or saved in it updates its summary in
// the same transaction; a log outside the cache has none. A log's "Cached"
// property is read from vex_log_cache, never stored.
#include "platform/vex/vexdb.h"

#include <QStringList>

namespace vex {

// Puts the log into the cache afresh: its results summed up and the values
// of its events' properties whose types are among the project's chosen ones
// (vex_log_extract_type). Whatever the cache held of the log before is
// replaced. Runs in the caller's transaction.
void ExtractLog(VexDb& db, qint64 logId, qint64 at);
// The names of the chosen property types, and a new choice.
QStringList ExtractedPropertyTypes(VexDb& db);
void SetExtractedPropertyTypes(VexDb& db, const QStringList& names);
// Takes the log and all its data out of the cache.
void ClearLogFromCache(VexDb& db, qint64 logId);
bool IsLogCached(VexDb& db, qint64 logId);

} // namespace vex
