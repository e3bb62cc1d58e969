#pragma once
// The datastore's tables and their migrations. Version 7:
//
//   vex_schema(version)                         one row: the schema version
//   vex_project(name, vtype, value)             project values and features
//   vex_user(id, name, pwhash, admin, role)     pwhash = crypto_pwhash_str only (SQLite; empty on
//                                               PostgreSQL, whose server checks the role's password)
//   vex_right(user_id, asset_type, rights)      bit mask 1 change, 2 delete, 4 customise
//   vex_asset(id, type, name, parent_id, created, modified)
//   vex_property(asset_id, name, vtype, value)  named properties of assets
//   vex_link(from_id, role, to_id, ordinal)     associations by role
//   vex_session(id, user_id, host, pid, backend_pid, started, heartbeat)
//   vex_lock(asset_id, session_id, kind, acquired) 1 edit lock, 2 open log
//   vex_change(seq, kind, asset_type, name, asset_key, session_id, at)
//   vex_event(log_id, id, parent, ordinal, type_code, type_name, name, result,
//             failure_reason, failure_description, start_time, end_time)
//   vex_event_property(log_id, event_id, ordinal, name, vtype, value)
//   vex_result(id, log_id, name, sort_name, name_rank, actual_rank, case_key, event_id, actual, interpreted,
//              promoted, at, comments)
//   vex_log_case(case_id, log_id, n, latest)    per test case and log: its number of results and
//                                               the latest one's id * 8 + verdict (resultsummary.h);
//                                               rows only for logs in the log cache
//   vex_token(hash, session_id, user_id, issued, expires, role)
//                                               login tokens: a hash of the token only, bound to the
//                                               session that issued it
//   vex_log_tree_order(log_id)                  logs whose event ids follow the tree order
//   vex_log_cache(log_id, extracted)            the logs in the log cache (vexlogcache.h)
//   vex_log_cache_property(log_id, event_id, ordinal, name, vtype, value)
//                                               cached event properties of the chosen types
//   vex_log_extract_type(name)                  the property types extraction takes (their names)
//   vex_property_def(asset_type, name, kind, default_value, choices, ordinal)   custom properties of a type
//   vex_defect_link(log_id, event_id, ordinal, defect)
//                                               defects linked to log events (display names)
//
// Version 2 adds the index vex_result(case_key, log_id, id, interpreted),
// version 3 the table vex_log_case, version 4 the table vex_token and the
// column vex_user.role, version 5 the event indexes for filters and Find and
// vex_log_tree_order, version 6 the log cache; version 7 lists the older
// logs whose ids follow the tree in vex_log_tree_order; version 8 the table
// vex_defect_link.
//
// Times are milliseconds since 1970 UTC. Property values are text with a
// type tag (see vexvalue.h). sort_name is the case-folded name the results
// are searched by; name_rank and actual_rank are a result's position in its
// log sorted by (sort_name, id) and by (actual, sort_name, id), so a page at
// any offset is an index seek (results written other than through the log
// writer need VexStore::RankResults). Names compare byte for byte on both backends.
#include "platform/vex/vexdb.h"

namespace vex {

inline constexpr int kSchemaVersion = 10;

// Creates the tables of a new datastore or brings an older one up to
// kSchemaVersion, in one transaction. A datastore newer than this program
// is refused (error 111).
void MigrateSchema(VexDb& db);
// The version stored in the datastore, 0 when it has no tables yet.
int StoredSchemaVersion(VexDb& db);

} // namespace vex
