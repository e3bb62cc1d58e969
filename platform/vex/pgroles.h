#pragma once
// Who may do what in a PostgreSQL project, enforced by the server itself.
//
// Every Casewright user logs in as a login role of its own
// (PgDb::UserRoleName), authenticated by the server with SCRAM; all of a
// project's user roles are members of the project's group role, which holds
// the grants. Row-level security policies apply each user's rights
// (vex_right, administrators hold all) to the asset tables, so a client that
// bypasses this library gets no more than its user may have. The
// administration role (the one named in the project file's connection, which
// owns the tables and may create roles) runs casewright-admin and manages
// users; nobody else can change vex_user, vex_right or vex_project.
//
// Tables are secured by kind (SecureTable), so that a new table needs one
// line in kTableKinds (pgroles.cpp) and nothing more.
#include "platform/vex/pgdb.h"

namespace vex {

// What a table holds, for its grants and policies.
enum class TableKind {
    ReadOnly,     // users read, the administration role writes
    Users,        // vex_user: users read everything but the password hash
    Shared,       // sessions, locks, notices: every user reads and writes
    Asset,        // vex_asset: writes need the right on the row's type
    OfAsset,      // rows of an asset (column asset_id or from_id): writes need the asset's right
    OfLog,        // rows of a log (column log_id): writes need the right on logs
    OfResults,    // result rows of a log: writes need the right on logs or on test-case results
    Tokens,       // login tokens: a user sees only its own, issues them only through vex_issue_token
    LogSettings,  // project settings of logs: writes need the customise right on logs
    TypeSettings, // rows of one asset type's definition (asset_type): writes need the customise right on it
};

// Creates or refreshes the group role, the policy functions, the grants and
// policies of every table; idempotent. Run by the administration role
// (casewright-admin) after the schema is up to date.
void SecurePostgresProject(PgDb& db);
// Secures one table by kind (ownerColumn names the asset or log column of
// OfAsset, OfLog and OfResults tables).
void SecureTable(PgDb& db, const QString& table, TableKind kind, const QString& ownerColumn = {});

// Creates the login role of a project user, or sets its password when it
// exists; records it in vex_user.role. The password reaches the server only
// as a SCRAM verifier.
void SetUserRole(PgDb& db, const QString& user, const QString& password);
// The same for the logged-in role itself (a user changing its password).
void SetOwnPassword(PgDb& db, const QString& role, const QString& password);

} // namespace vex
