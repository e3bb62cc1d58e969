#include "platform/vex/vexschema.h"

#include "platform/vex/resultsummary.h"
#include "platform/vex/vexerror.h"

#include <QStringList>

#include <vector>

namespace vex {

namespace {

// One entry per version; each brings the schema from the previous version.
// The event tables carry no foreign key: checking one per row would cost a
// look-up for each of millions of rows, so deleting an asset deletes the
// events of the logs under it itself (VexStore::Delete).
// "{ID}" is the auto-numbered primary key of the backend, "{BINARY}" a
// byte-order collation.
const QStringList& migrations()
{
    static const QStringList steps{
        // 1: the first schema.
        QStringLiteral(R"SQL(
CREATE TABLE vex_project (name TEXT PRIMARY KEY, vtype INTEGER NOT NULL, value TEXT);
CREATE TABLE vex_user (id {ID}, name TEXT NOT NULL UNIQUE, pwhash TEXT NOT NULL,
  admin INTEGER NOT NULL DEFAULT 0);
CREATE TABLE vex_right (user_id BIGINT NOT NULL REFERENCES vex_user(id) ON DELETE CASCADE,
  asset_type TEXT NOT NULL, rights INTEGER NOT NULL, PRIMARY KEY (user_id, asset_type));
CREATE TABLE vex_asset (id {ID}, type TEXT NOT NULL, name TEXT{BINARY} NOT NULL,
  parent_id BIGINT REFERENCES vex_asset(id) ON DELETE CASCADE,
  created BIGINT NOT NULL, modified BIGINT NOT NULL);
CREATE UNIQUE INDEX vex_asset_sibling ON vex_asset (COALESCE(parent_id, 0), type, name);
CREATE INDEX vex_asset_type_name ON vex_asset (type, name);
CREATE INDEX vex_asset_parent ON vex_asset (parent_id, type, name);
CREATE TABLE vex_property (asset_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  name TEXT NOT NULL, vtype INTEGER NOT NULL, value TEXT, PRIMARY KEY (asset_id, name));
CREATE TABLE vex_link (from_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  role TEXT NOT NULL, to_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  ordinal BIGINT NOT NULL, PRIMARY KEY (from_id, role, to_id));
CREATE INDEX vex_link_to ON vex_link (to_id);
CREATE TABLE vex_session (id {ID}, user_id BIGINT, host TEXT NOT NULL, pid BIGINT NOT NULL,
  backend_pid BIGINT NOT NULL DEFAULT 0, started BIGINT NOT NULL, heartbeat BIGINT NOT NULL);
CREATE TABLE vex_lock (asset_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  session_id BIGINT NOT NULL, kind INTEGER NOT NULL, acquired BIGINT NOT NULL,
  PRIMARY KEY (asset_id, session_id, kind));
CREATE INDEX vex_lock_session ON vex_lock (session_id);
CREATE TABLE vex_change (seq {ID}, kind INTEGER NOT NULL, asset_type TEXT NOT NULL,
  name TEXT NOT NULL, asset_key TEXT NOT NULL, session_id BIGINT NOT NULL, at BIGINT NOT NULL);
CREATE TABLE vex_event (log_id BIGINT NOT NULL,
  id BIGINT NOT NULL, parent BIGINT NOT NULL, ordinal BIGINT NOT NULL,
  type_code INTEGER NOT NULL, type_name TEXT, name TEXT, result INTEGER NOT NULL,
  failure_reason TEXT, failure_description TEXT, start_time BIGINT, end_time BIGINT,
  PRIMARY KEY (log_id, id)){NOROWID};
CREATE UNIQUE INDEX vex_event_tree ON vex_event (log_id, parent, ordinal);
CREATE TABLE vex_event_property (log_id BIGINT NOT NULL,
  event_id BIGINT NOT NULL, ordinal INTEGER NOT NULL, name TEXT NOT NULL, vtype INTEGER NOT NULL,
  value TEXT, PRIMARY KEY (log_id, event_id, ordinal)){NOROWID};
CREATE TABLE vex_result (id {ID}, log_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  name TEXT NOT NULL, sort_name TEXT{BINARY} NOT NULL, name_rank BIGINT NOT NULL DEFAULT 0, actual_rank BIGINT NOT NULL DEFAULT 0, case_key TEXT, event_id BIGINT NOT NULL, actual INTEGER NOT NULL,
  interpreted INTEGER NOT NULL, promoted INTEGER NOT NULL, at BIGINT, comments TEXT);
CREATE INDEX vex_result_name ON vex_result (log_id, name_rank);
CREATE INDEX vex_result_actual ON vex_result (log_id, actual_rank);
CREATE INDEX vex_result_interpreted ON vex_result (log_id, interpreted, name_rank);
CREATE INDEX vex_result_promoted ON vex_result (log_id, promoted, name_rank);
CREATE INDEX vex_result_classes ON vex_result (log_id, actual, interpreted);
)SQL"),
        // 2: the results of a test case in case order, for the report counts
        // that group the results of many logs by test case.
        QStringLiteral(R"SQL(
CREATE INDEX vex_result_case ON vex_result (case_key, log_id, id, interpreted);
)SQL"),
        // 3: the results of each test case in each log, summed up (see
        // resultsummary.h), filled from the results already stored.
        QStringLiteral(R"SQL(
CREATE TABLE vex_log_case (case_id BIGINT NOT NULL,
  log_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  n BIGINT NOT NULL, latest BIGINT NOT NULL, PRIMARY KEY (case_id, log_id)){NOROWID};
CREATE INDEX vex_log_case_log ON vex_log_case (log_id);
INSERT INTO vex_log_case (case_id, log_id, n, latest) SELECT {CASEID}, log_id, COUNT(*), {LATEST}
  FROM vex_result WHERE {CASEID} IS NOT NULL GROUP BY {CASEID}, log_id;
)SQL"),
        // 4: login tokens, kept only as hashes, each bound to the session
        // that issued it; the PostgreSQL login role of each user (and of
        // each token).
        QStringLiteral(R"SQL(
CREATE TABLE vex_token (hash TEXT PRIMARY KEY, session_id BIGINT NOT NULL, user_id BIGINT NOT NULL,
  issued BIGINT NOT NULL, expires BIGINT NOT NULL, role TEXT);
CREATE INDEX vex_token_session ON vex_token (session_id);
ALTER TABLE vex_user ADD COLUMN {IFNOTEXISTS}role TEXT;
)SQL"),
        // 5: events by result and by type in tree order, for log filters and
        // Find on large logs; results by time, for the grid's time sort.
        // vex_log_tree_order holds the logs whose event ids follow the tree
        // (each event written after its parent and before its parent's
        // next sibling), so a subtree is a range of ids; logs written
        // before this version are not listed and are read the slow way.
        QStringLiteral(R"SQL(
CREATE TABLE vex_log_tree_order (log_id BIGINT PRIMARY KEY REFERENCES vex_asset(id) ON DELETE CASCADE);
CREATE INDEX vex_event_result ON vex_event (log_id, result, id);
CREATE INDEX vex_event_type ON vex_event (log_id, type_code, id);
CREATE INDEX vex_result_time ON vex_result (log_id, at{NULLSFIRST}, name_rank);
)SQL"),
        // 6: the log cache (vexlogcache.h). The logs whose results were summed
        // up are what the reports counted so far: they enter the cache, so an
        // upgrade changes no report. "Cached" is read from the cache now.
        QStringLiteral(R"SQL(
CREATE TABLE vex_log_cache (log_id BIGINT PRIMARY KEY REFERENCES vex_asset(id) ON DELETE CASCADE,
  extracted BIGINT NOT NULL);
CREATE TABLE vex_log_cache_property (log_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  event_id BIGINT NOT NULL, ordinal INTEGER NOT NULL, name TEXT NOT NULL, vtype INTEGER NOT NULL,
  value TEXT, PRIMARY KEY (log_id, event_id, ordinal)){NOROWID};
CREATE TABLE vex_log_extract_type (name TEXT PRIMARY KEY);
INSERT INTO vex_log_cache (log_id, extracted) SELECT DISTINCT log_id, 0 FROM vex_log_case;
INSERT INTO vex_log_cache (log_id, extracted) SELECT p.asset_id, 0 FROM vex_property p
  WHERE p.name = 'Cached' AND p.vtype = 1 AND p.value <> '0'
  AND NOT EXISTS (SELECT 1 FROM vex_log_cache c WHERE c.log_id = p.asset_id);
DELETE FROM vex_property WHERE name = 'Cached' AND asset_id IN (SELECT id FROM vex_asset WHERE type = 'Log');
)SQL"),
        // 7: the logs written before version 5 whose ids follow the tree
        // enter vex_log_tree_order (listLogsInTreeOrder), so that they are
        // read the fast way too. No change of the tables.
        QString(),
        // 8: the defects linked to log events, by display name, in the order
        // they were linked.
        QStringLiteral(R"SQL(
CREATE TABLE vex_defect_link (log_id BIGINT NOT NULL REFERENCES vex_asset(id) ON DELETE CASCADE,
  event_id BIGINT NOT NULL, ordinal INTEGER NOT NULL, defect TEXT NOT NULL,
  PRIMARY KEY (log_id, event_id, ordinal)){NOROWID};
)SQL"),
        // 9: on PostgreSQL, the per-log summaries in test-case order with
        // their sums (afterStep), so that the reports' sums over many logs
        // are one walk of an index with no grouping table. SQLite keeps the
        // table itself in that order.
        QString(),
        // 10: the custom properties defined for an asset type: name, kind
        // (0 text, 1 number, 2 list of choices), default, the choices one a
        // line, in the order they are listed.
        QStringLiteral(R"SQL(
CREATE TABLE vex_property_def (asset_type TEXT NOT NULL, name TEXT NOT NULL, kind INTEGER NOT NULL,
  default_value TEXT NOT NULL, choices TEXT NOT NULL, ordinal INTEGER NOT NULL,
  PRIMARY KEY (asset_type, name)){NOROWID};
)SQL"),
    };
    return steps;
}

QString dialect(QString sql, Backend backend)
{
    sql.replace(QLatin1String("{CASEID}"), CaseIdOfResult(backend));
    sql.replace(QLatin1String("{LATEST}"), LatestOfResults());
    sql.replace(QLatin1String("{IFNOTEXISTS}"), backend == Backend::Sqlite ? QString() : QStringLiteral("IF NOT EXISTS "));
    if (backend == Backend::Sqlite) {
        sql.replace(QLatin1String("{ID}"), QLatin1String("INTEGER PRIMARY KEY"));
        sql.replace(QLatin1String("{NOROWID}"), QLatin1String(" WITHOUT ROWID"));
        sql.replace(QLatin1String("{BINARY}"), QString());
        sql.replace(QLatin1String("{NULLSFIRST}"), QString());   // SQLite's own order
    } else {
        sql.replace(QLatin1String("{ID}"), QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        sql.replace(QLatin1String("{NOROWID}"), QString());
        // Byte order, as in SQLite, so both backends sort alike.
        sql.replace(QLatin1String("{BINARY}"), QLatin1String(" COLLATE \"C\""));
        // Nulls sort first, as in SQLite.
        sql.replace(QLatin1String("{NULLSFIRST}"), QLatin1String(" NULLS FIRST"));
    }
    return sql;
}

bool hasVersionTable(VexDb& db)
{
    const char* sql = db.Kind() == Backend::Sqlite
        ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'vex_schema'"
        : "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
          "AND table_name = 'vex_schema'";
    VexQuery q(db, QString::fromLatin1(sql));
    return q.Next() && q.Int64(0) > 0;
}

// Whether the log's event ids follow its tree: read in id order, each
// event is the first child of the one before it or the next sibling of
// that one or of one of its ancestors, and the top-level events and each
// event's children are numbered 1, 2, 3... in that order.
bool eventsFollowTree(VexDb& db, qint64 logId)
{
    struct Open
    {
        qint64 id;
        qint64 lastChild;
    };
    std::vector<Open> path{{0, 0}};   // the top level, then the open events
    VexQuery q(db, QStringLiteral("SELECT id, parent, ordinal FROM vex_event WHERE log_id = ? ORDER BY id"));
    q.BindInt64(logId);
    while (q.Next()) {
        const qint64 id = q.Int64(0);
        const qint64 parent = q.Int64(1);
        while (!path.empty() && path.back().id != parent)
            path.pop_back();
        if (path.empty() || q.Int64(2) != path.back().lastChild + 1)
            return false;
        path.back().lastChild = q.Int64(2);
        path.push_back({id, 0});
    }
    return true;
}

// Lists the logs not yet in vex_log_tree_order whose ids follow the tree.
void listLogsInTreeOrder(VexDb& db)
{
    QList<qint64> logs;
    {
        VexQuery q(db, QStringLiteral("SELECT a.id FROM vex_asset a WHERE a.type = 'Log' AND NOT EXISTS "
                                      "(SELECT 1 FROM vex_log_tree_order t WHERE t.log_id = a.id)"));
        while (q.Next())
            logs << q.Int64(0);
    }
    for (const qint64 logId : logs) {
        if (!eventsFollowTree(db, logId))
            continue;
        VexQuery ins(db, QStringLiteral("INSERT INTO vex_log_tree_order (log_id) VALUES (?)"));
        ins.BindInt64(logId).Run();
    }
}

// What a migration does besides its statements, after them.
void afterStep(VexDb& db, int version)
{
    if (version == 7)
        listLogsInTreeOrder(db);
    if (version == 9 && db.Kind() == Backend::Postgres)
        db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS vex_log_case_sums ON vex_log_case (case_id, log_id) "
                                  "INCLUDE (n, latest)"));
}

} // namespace

int StoredSchemaVersion(VexDb& db)
{
    if (!hasVersionTable(db))
        return 0;
    VexQuery q(db, QStringLiteral("SELECT MAX(version) FROM vex_schema"));
    return q.Next() && !q.IsNull(0) ? int(q.Int64(0)) : 0;
}

void MigrateSchema(VexDb& db)
{
    // The usual case, an up-to-date store, needs no write lock.
    if (StoredSchemaVersion(db) == kSchemaVersion)
        return;
    VexTransaction tx(db);
    if (db.Kind() == Backend::Postgres) {
        // Two clients opening a fresh database at once must not both create it.
        db.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(7236001)"));
    }
    if (!hasVersionTable(db))
        db.Execute(QStringLiteral("CREATE TABLE vex_schema (version INTEGER NOT NULL)"));
    const int stored = StoredSchemaVersion(db);
    if (stored > kSchemaVersion)
        ThrowError(err::CreateFailed,
                   QStringLiteral("The datastore has schema version %1; this program knows up to %2.")
                       .arg(stored)
                       .arg(kSchemaVersion));
    if (db.Kind() == Backend::Postgres && stored > 0) {
        // Users' roles may not change the tables: the administration role,
        // which owns them, brings the schema up to date.
        VexQuery q(db, QStringLiteral("SELECT pg_has_role(current_user, tableowner, 'USAGE') FROM pg_tables "
                                      "WHERE schemaname = current_schema() AND tablename = 'vex_schema'"));
        if (q.Next() && q.Int64(0) == 0)
            ThrowError(err::CreateFailed,
                       QStringLiteral("The datastore has schema version %1 and this program needs %2: casewright-admin "
                                      "brings it up to date.")
                           .arg(stored)
                           .arg(kSchemaVersion));
    }
    for (int v = stored + 1; v <= kSchemaVersion; ++v) {
        const QString& step = migrations().at(v - 1);
        if (!step.isEmpty())
            db.Execute(dialect(step, db.Kind()));
        afterStep(db, v);
        VexQuery q(db, QStringLiteral("DELETE FROM vex_schema"));
        q.Run();
        VexQuery ins(db, QStringLiteral("INSERT INTO vex_schema (version) VALUES (?)"));
        ins.Bind(v).Run();
    }
    tx.Commit();
}

} // namespace vex
