// The project's defect database: where it lives and how it is made.
#include "platform/defects/defectstore.h"

#include "platform/vex/pgdb.h"
#include "platform/vex/vexconnection.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexprojectfile.h"

namespace defects {

namespace {
const QString kIface = QStringLiteral("IDefectStore");
} // namespace

// The logon test comes first because everything after it reads through the server. The database
// name is looked up by the project file's path, and only if that finds nothing by the path the
// server itself reports.
DefectStorePtr OpenProjectDefectStore(const vex::IVexServerPtr& server, bool create)
{
    if (!server || !server->IsLoggedIn())
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."), kIface);
    const vex::VexProjectFile& project = vex::ProjectFileOf(*server);
    // The administration server knows the project by its file's path.
    QString database = AssociatedDefectDatabase(project.path);
    // Asked again only when the two paths differ, since the same path would give the same empty
    // answer.
    if (database.isEmpty() && server->ProjectPath() != project.path)
        database = AssociatedDefectDatabase(server->ProjectPath());
    if (database.isEmpty())
        vex::ThrowError(vex::err::NoConfiguration,
                        QStringLiteral("The project %1 has no defect database.").arg(server->ProjectName()), kIface);
    // The create flag reaches SQLite only. A PostgreSQL store is opened with false here, and its
    // schema is made by CreateProjectDefectDatabase over the administration connection.
    if (project.backend == vex::Backend::Postgres)
        return DefectStore::OpenPostgres(vex::ProjectConnection(*server), database, false);
    return DefectStore::OpenSqlite(SqliteDefectDatabasePath(project.dataFolder, database), create);
}

void CreateProjectDefectDatabase(const vex::VexProjectFile& project, vex::VexDb& adminConnection,
                                 const QString& database)
{
    // Checked before the name becomes part of a file path or a schema name.
    DefectStore::CheckDatabaseName(database);
    if (project.backend == vex::Backend::Sqlite) {
        // Called for its effect of making the database; the store it returns is dropped. No rights
        // are granted in this branch.
        DefectStore::OpenSqlite(SqliteDefectDatabasePath(project.dataFolder, database), true);
        return;
    }
    // QuoteIdentifier, needed for the GRANT statements, belongs to PgDb, so another kind of
    // connection is refused before anything is created.
    auto* pg = dynamic_cast<vex::PgDb*>(&adminConnection);
    if (!pg)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Not a PostgreSQL connection."), kIface);
    // The schema and its rights share one transaction, committed only after the last grant, so an
    // error on the way never reaches the commit.
    vex::VexTransaction tx(adminConnection);
    DefectStore::OpenPostgres(adminConnection, database, true);
    // Every user of the project (the group role of its users and of their
    // token logins) reads and writes defect records; nobody else sees them.
    QString group;
    {
        // The inner block ends the query before the connection is used for the statements below.
        vex::VexQuery q(adminConnection, QStringLiteral("SELECT vex_group_role()"));
        if (q.Next())
            group = q.Text(0);
    }
    if (group.isEmpty())
        vex::ThrowError(vex::err::General, QStringLiteral("The project has no group role."), kIface);
    // The name is lowercased, so Demo_Defects gives cwdefects_demo_defects. Identifiers cannot be
    // bound as query parameters, hence the quoting.
    const QString schema = pg->QuoteIdentifier(QStringLiteral("cwdefects_") + database.toLower());
    const QString role = pg->QuoteIdentifier(group);
    // ON ALL TABLES covers only tables that exist at that moment, so this must run after
    // OpenPostgres has made them. Order matters inside too: the broad GRANT includes cwd_meta, and
    // the later REVOKE leaves that table readable only. Rows can be deleted from cwd_field and
    // cwd_list alone.
    adminConnection.Execute(QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC; "
                                           "REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM PUBLIC; "
                                           "GRANT USAGE ON SCHEMA %1 TO %2; "
                                           "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA %1 TO %2; "
                                           "GRANT DELETE ON %1.cwd_field, %1.cwd_list TO %2; "
                                           "REVOKE INSERT, UPDATE ON %1.cwd_meta FROM %2; "
                                           "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                                .arg(schema, role));
    tx.Commit();
}

} // namespace defects
