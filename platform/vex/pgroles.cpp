/*
 * Lets the PostgreSQL server itself enforce a project's user rights, by means of roles, grants and
 * row level security. SecurePostgresProject() installs the SQL functions, creates the project's
 * group role and then has vex_secure_table set grants and policies for each table listed in
 * kTableKinds. SetUserRole() gives a user a login role in that group and records it in vex_user,
 * where vex_uid() finds it by session_user when a policy is checked. The group has to exist before
 * a user can be added, so the project is secured first.
 */
#include "platform/vex/pgroles.h"

#include "platform/vex/vexdb.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"

namespace vex {

namespace {

// One row of the list that drives the grants: the kind picks the set of policies in
// vex_secure_table.
struct TableEntry
{
    const char* table;
    TableKind kind;
    // The column that holds the id of the owning asset or log, or the asset type for TypeSettings;
    // the policies are built around it. It is null for the kinds whose policies need no such
    // column.
    const char* ownerColumn;
};

// Every table of the schema and what it holds. A table missing here gets no
// grant at all: users are refused it until it is listed.
const TableEntry kTableKinds[] = {
    {"vex_schema", TableKind::ReadOnly, nullptr},
    {"vex_project", TableKind::ReadOnly, nullptr},
    {"vex_right", TableKind::ReadOnly, nullptr},
    {"vex_user", TableKind::Users, nullptr},
    {"vex_session", TableKind::Shared, nullptr},
    {"vex_lock", TableKind::Shared, nullptr},
    {"vex_change", TableKind::Shared, nullptr},
    {"vex_asset", TableKind::Asset, nullptr},
    {"vex_property", TableKind::OfAsset, "asset_id"},
    {"vex_link", TableKind::OfAsset, "from_id"},
    {"vex_event", TableKind::OfLog, "log_id"},
    {"vex_event_property", TableKind::OfLog, "log_id"},
    {"vex_result", TableKind::OfResults, "log_id"},
    {"vex_log_case", TableKind::OfResults, "log_id"},
    {"vex_log_tree_order", TableKind::OfLog, "log_id"},
    {"vex_defect_link", TableKind::OfLog, "log_id"},
    {"vex_token", TableKind::Tokens, nullptr},
    {"vex_log_cache", TableKind::OfLog, "log_id"},
    {"vex_log_cache_property", TableKind::OfLog, "log_id"},
    {"vex_log_extract_type", TableKind::LogSettings, nullptr},
    {"vex_property_def", TableKind::TypeSettings, "asset_type"},
};

// The functions the policies call. They run as their owner (the
// administration role) and go by session_user, the role that logged in: a
// user role, or the role of a login token of that user.
const char* kFunctions = R"SQL(
CREATE OR REPLACE FUNCTION vex_group_role() RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT 'cw_g_' || md5(current_database()) $$;

CREATE OR REPLACE FUNCTION vex_uid() RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
  AS $$ SELECT COALESCE((SELECT id FROM vex_user WHERE role = session_user::text),
                        (SELECT user_id FROM vex_token WHERE role = session_user::text)) $$;

CREATE OR REPLACE FUNCTION vex_may(t text, code integer) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
  SET search_path FROM CURRENT
  AS $$ SELECT COALESCE((SELECT admin <> 0 FROM vex_user WHERE id = vex_uid()), false)
            OR COALESCE((SELECT (rights & code) <> 0 FROM vex_right WHERE user_id = vex_uid() AND asset_type = t),
                        (SELECT (rights & code) <> 0 FROM vex_right WHERE user_id = vex_uid() AND asset_type = '*'),
                        false) $$;

CREATE OR REPLACE FUNCTION vex_may_asset(asset bigint, code integer) RETURNS boolean LANGUAGE sql STABLE
  SECURITY DEFINER SET search_path FROM CURRENT
  AS $$ SELECT COALESCE((SELECT vex_may(type, code) FROM vex_asset WHERE id = asset), false) $$;

CREATE OR REPLACE FUNCTION vex_asset_gone(asset bigint) RETURNS boolean LANGUAGE sql STABLE
  SECURITY DEFINER SET search_path FROM CURRENT
  AS $$ SELECT NOT EXISTS (SELECT 1 FROM vex_asset WHERE id = asset) $$;

-- A password login issues a token for itself: the token's own login role
-- (a member of the group, valid until the token expires) and its row.
CREATE OR REPLACE FUNCTION vex_issue_token(p_hash text, p_role text, p_verifier text, p_session bigint,
                                           p_issued bigint, p_expires bigint)
  RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  uid bigint := (SELECT id FROM vex_user WHERE role = session_user::text);
BEGIN
  IF uid IS NULL THEN
    RAISE EXCEPTION 'only a password login issues tokens' USING ERRCODE = '42501';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM vex_session WHERE id = p_session AND user_id = uid AND backend_pid = pg_backend_pid()) THEN
    RAISE EXCEPTION 'the session is not this login''s' USING ERRCODE = '42501';
  END IF;
  IF p_role !~ '^cw_t_[0-9a-f]{32}$' OR p_expires <= p_issued OR p_expires - p_issued > %MAXMS% THEN
    RAISE EXCEPTION 'invalid token' USING ERRCODE = '22023';
  END IF;
  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L VALID UNTIL %L IN ROLE %I', p_role, p_verifier,
                 to_timestamp(p_expires / 1000.0)::text, vex_group_role());
  INSERT INTO vex_token (hash, session_id, user_id, issued, expires, role)
    VALUES (p_hash, p_session, uid, p_issued, p_expires, p_role);
END $$;

-- Ends tokens: the caller's own by hash or by session, and anyone's whose
-- login is gone or whose time is up.
CREATE OR REPLACE FUNCTION vex_drop_tokens(p_hash text, p_session bigint)
  RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  r record;
  uid bigint := vex_uid();
  t bigint := (extract(epoch FROM clock_timestamp()) * 1000)::bigint;
BEGIN
  FOR r IN SELECT hash, role FROM vex_token
           WHERE (user_id = uid AND (hash = p_hash OR session_id = p_session))
              OR expires <= t OR session_id NOT IN (SELECT id FROM vex_session) LOOP
    DELETE FROM vex_token WHERE hash = r.hash;
    IF r.role IS NOT NULL THEN
      BEGIN
        EXECUTE format('DROP ROLE IF EXISTS %I', r.role);
      EXCEPTION WHEN others THEN
        -- Still owns something of a live session: at least it logs in no more.
        EXECUTE format('ALTER ROLE %I NOLOGIN', r.role);
      END;
    END IF;
  END LOOP;
END $$;

-- Grants and policies of one table by what it holds.
CREATE OR REPLACE FUNCTION vex_secure_table(tbl text, kind text, col text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  g text := vex_group_role();
  p text;
BEGIN
  EXECUTE format('REVOKE ALL ON %I FROM PUBLIC', tbl);
  EXECUTE format('REVOKE ALL ON %I FROM %I', tbl, g);
  FOR p IN SELECT policyname FROM pg_policies WHERE schemaname = current_schema() AND tablename = tbl LOOP
    EXECUTE format('DROP POLICY %I ON %I', p, tbl);
  END LOOP;
  IF kind = 'readonly' THEN
    EXECUTE format('GRANT SELECT ON %I TO %I', tbl, g);
    RETURN;
  ELSIF kind = 'users' THEN
    EXECUTE format('GRANT SELECT (id, name, admin, role) ON %I TO %I', tbl, g);
    RETURN;
  ELSIF kind = 'shared' THEN
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I TO %I', tbl, g);
    RETURN;
  ELSIF kind = 'tokens' THEN
    EXECUTE format('GRANT SELECT ON %I TO %I', tbl, g);
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', tbl);
    EXECUTE format('CREATE POLICY vex_read ON %I FOR SELECT USING (user_id = vex_uid())', tbl);
    RETURN;
  END IF;
  EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I TO %I', tbl, g);
  EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', tbl);
  EXECUTE format('CREATE POLICY vex_read ON %I FOR SELECT USING (true)', tbl);
  IF kind = 'asset' THEN
    EXECUTE format('CREATE POLICY vex_add ON %I FOR INSERT WITH CHECK (vex_may(type, 1))', tbl);
    EXECUTE format('CREATE POLICY vex_change ON %I FOR UPDATE USING (vex_may(type, 1)) WITH CHECK (vex_may(type, 1))', tbl);
    EXECUTE format('CREATE POLICY vex_remove ON %I FOR DELETE USING (vex_may(type, 2))', tbl);
  ELSIF kind = 'ofasset' THEN
    EXECUTE format('CREATE POLICY vex_add ON %I FOR INSERT WITH CHECK (vex_may_asset(%I, 1))', tbl, col);
    EXECUTE format('CREATE POLICY vex_change ON %I FOR UPDATE USING (vex_may_asset(%I, 1)) WITH CHECK (vex_may_asset(%I, 1))', tbl, col, col);
    EXECUTE format('CREATE POLICY vex_remove ON %I FOR DELETE USING (vex_may_asset(%I, 1) OR vex_asset_gone(%I))', tbl, col, col);
  ELSIF kind = 'logsettings' THEN
    EXECUTE format('CREATE POLICY vex_add ON %I FOR INSERT WITH CHECK ((SELECT vex_may(''Log'', 4)))', tbl);
    EXECUTE format('CREATE POLICY vex_change ON %I FOR UPDATE USING ((SELECT vex_may(''Log'', 4))) '
                   'WITH CHECK ((SELECT vex_may(''Log'', 4)))', tbl);
    EXECUTE format('CREATE POLICY vex_remove ON %I FOR DELETE USING ((SELECT vex_may(''Log'', 4)))', tbl);
  ELSIF kind = 'typesettings' THEN
    EXECUTE format('CREATE POLICY vex_add ON %I FOR INSERT WITH CHECK (vex_may(%I, 4))', tbl, col);
    EXECUTE format('CREATE POLICY vex_change ON %I FOR UPDATE USING (vex_may(%I, 4)) WITH CHECK (vex_may(%I, 4))', tbl, col, col);
    EXECUTE format('CREATE POLICY vex_remove ON %I FOR DELETE USING (vex_may(%I, 4))', tbl, col);
  ELSE
    -- One answer per statement (an InitPlan), not one per row of a large log.
    DECLARE
      w text := CASE WHEN kind = 'ofresults' THEN '(SELECT vex_may(''Log'', 1) OR vex_may(''CaseResult'', 1))'
                     ELSE '(SELECT vex_may(''Log'', 1))' END;
    BEGIN
      EXECUTE format('CREATE POLICY vex_add ON %I FOR INSERT WITH CHECK (%s)', tbl, w);
      EXECUTE format('CREATE POLICY vex_change ON %I FOR UPDATE USING (%s) WITH CHECK (%s)', tbl, w, w);
      EXECUTE format('CREATE POLICY vex_remove ON %I FOR DELETE USING (%s OR (SELECT vex_may(''Log'', 2)) OR vex_asset_gone(%I))',
                     tbl, w, col);
    END;
  END IF;
END $$;
)SQL";

// These words are the contract with the IF chain in vex_secure_table and must be changed on both
// sides together. The chain has no test for oflog: that word, like an unknown one, ends in its
// last branch and gets the policies for log data.
const char* kindName(TableKind kind)
{
    switch (kind) {
    case TableKind::ReadOnly: return "readonly";
    case TableKind::Users: return "users";
    case TableKind::Shared: return "shared";
    case TableKind::Asset: return "asset";
    case TableKind::OfAsset: return "ofasset";
    case TableKind::OfLog: return "oflog";
    case TableKind::OfResults: return "ofresults";
    case TableKind::Tokens: return "tokens";
    case TableKind::LogSettings: return "logsettings";
    case TableKind::TypeSettings: return "typesettings";
    }
    // Reached only for a value outside the enumeration, which then gets no more than the right to
    // read.
    return "readonly";
}

// Asks the server, so that the rule for the group's name is written down in one place, the SQL
// function. The name is derived from the database because roles are shared by all databases of a
// server, and each project needs a group of its own.
QString groupRole(PgDb& db)
{
    VexQuery q(db, QStringLiteral("SELECT vex_group_role()"));
    return q.Next() ? q.Text(0) : QString();
}

} // namespace

// Can be repeated for the same table: the SQL function first revokes the old grants and drops the
// table's policies, then creates them afresh. It needs the functions from SecurePostgresProject()
// to be installed, and a caller entitled to change the table, since vex_secure_table runs with the
// rights of whoever calls it.
void SecureTable(PgDb& db, const QString& table, TableKind kind, const QString& ownerColumn)
{
    VexQuery q(db, QStringLiteral("SELECT vex_secure_table(?, ?, ?)"));
    // The names go as bound values; the function quotes them itself where it builds its
    // statements.
    q.BindAll(table, QString::fromLatin1(kindName(kind)), ownerColumn).Run();
}

// Can be run again on a project that is already secured: functions are replaced, the group is
// created only if missing, and grants and policies are rebuilt. It has to run as the
// administration role, because that role becomes the owner of the functions and they act with its
// rights.
void SecurePostgresProject(PgDb& db)
{
    VexTransaction tx(db);
    // Two administrators at once must not both create the group.
    db.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(7236004)"));
    // The functions come first because the block after them calls vex_group_role(). They also keep
    // the search_path in force now, so it must lead to the project's schema. The limit is widened
    // to 64 bits before it is multiplied: 3600 seconds would be put in as 3600000. In vex_may an
    // entry for the type itself decides before the one for '*': with rights 1 for Log and 7 for
    // '*', asking for code 2 on Log gives 1 & 2 = 0 and is refused, without a look at '*'.
    db.Execute(QString::fromLatin1(kFunctions)
                   .replace(QLatin1String("%MAXMS%"), QString::number(qint64(kMaxTokenLifetimeSeconds) * 1000)));
    // PostgreSQL lets everyone connect to a new database and execute a new function, so both are
    // taken from PUBLIC before the group gets its share. The functions that policies call stay
    // executable, because a policy is evaluated with the rights of the querying user. The sequence
    // grant covers the sequences that exist now; one created later needs its own grant.
    db.Execute(QStringLiteral(R"SQL(
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = vex_group_role()) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', vex_group_role());
  END IF;
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), vex_group_role());
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), vex_group_role());
  EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO %I', current_schema(), vex_group_role());
END $$;
REVOKE ALL ON FUNCTION vex_issue_token(text, text, text, bigint, bigint, bigint) FROM PUBLIC;
REVOKE ALL ON FUNCTION vex_drop_tokens(text, bigint) FROM PUBLIC;
REVOKE ALL ON FUNCTION vex_secure_table(text, text, text) FROM PUBLIC;
)SQL"));
    // Fetched after the block above, when the function and the role both exist. Both uses of the
    // marker below are filled by the one arg call.
    const QString group = db.QuoteIdentifier(groupRole(db));
    db.Execute(QStringLiteral("GRANT EXECUTE ON FUNCTION vex_issue_token(text, text, text, bigint, bigint, bigint) TO %1; "
                              "GRANT EXECUTE ON FUNCTION vex_drop_tokens(text, bigint) TO %1")
                   .arg(group));
    // Runs for all tables in the same transaction, so other connections do not see a table between
    // its old policies being dropped and the new ones being created.
    for (const TableEntry& t : kTableKinds)
        SecureTable(db, QLatin1String(t.table), t.kind, t.ownerColumn ? QLatin1String(t.ownerColumn) : QString());
    // Makes roles, functions, grants and policies visible together, which works because PostgreSQL
    // treats these definitions as transactional. It also releases the advisory lock, which is held
    // until the transaction ends.
    tx.Commit();
}

// Serves both for a new user and for a new password: the role is created or altered as needed. The
// connection must be allowed to manage roles, and the row in vex_user must already be there, since
// it is updated and not inserted.
void SetUserRole(PgDb& db, const QString& user, const QString& password)
{
    QString database;
    {
        VexQuery q(db, QStringLiteral("SELECT current_database()"));
        if (q.Next())
            database = q.Text(0);
    }
    // The name follows from the database and the user alone, so a second call for the same user
    // finds the same role again.
    const QString role = PgDb::UserRoleName(database, user);
    bool exists = false;
    {
        // PostgreSQL has no CREATE ROLE IF NOT EXISTS, so the catalog is asked first and the
        // answer picks between ALTER and CREATE below.
        VexQuery q(db, QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"));
        q.Bind(role);
        exists = q.Next() && q.Int64(0) > 0;
    }
    const QString ident = db.QuoteIdentifier(role);
    // Role statements take no bound parameters, so the verifier is put in as a quoted literal.
    // What the server receives is this derived value, not the password.
    const QString verifier = db.QuoteLiteral(db.PasswordVerifier(password, role));
    VexTransaction tx(db);
    // LOGIN is repeated here so that a role which had lost the right to log in gets it back. The
    // two-argument form of arg fills both markers in one pass, so a percent sign in the first
    // value is not taken for a marker.
    if (exists)
        db.Execute(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(ident, verifier));
    else
        db.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident, verifier));
    // Membership in the group is what carries the table grants; a login role by itself could not
    // even connect, as CONNECT was taken from PUBLIC. Granting it again to a member changes
    // nothing.
    db.Execute(QStringLiteral("GRANT %1 TO %2").arg(db.QuoteIdentifier(groupRole(db)), ident));
    // The stored role is what vex_uid() compares with session_user; without it the policies would
    // find no user and refuse the write. The stored hash is emptied because the server now checks
    // the password by the role.
    VexQuery u(db, QStringLiteral("UPDATE vex_user SET role = ?, pwhash = '' WHERE name = ?"));
    u.BindAll(role, user).Run();
    // The role and the row that refers to it take effect together.
    tx.Commit();
}

// For a user changing the password of the role they are logged in as. PostgreSQL allows an
// ordinary role to change its own password but not its LOGIN attribute, so this statement sets the
// password and nothing else. The row in vex_user needs no change, as the role's name stays the
// same.
void SetOwnPassword(PgDb& db, const QString& role, const QString& password)
{
    db.Execute(QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                   .arg(db.QuoteIdentifier(role), db.QuoteLiteral(db.PasswordVerifier(password, role))));
}

} // namespace vex
