/*
 * Creates projects and manages their users, rights and values by SQL on the datastore. Opening a
 * project reads its file, connects, migrates the schema and then, on PostgreSQL, renews grants and
 * policies when they are out of date; the other methods rely on that having been done. Passwords
 * take one of two paths, a database role on PostgreSQL or a hash in vex_user on SQLite, and
 * storePassword hides the difference.
 */
#include "platform/vex/vexadmin.h"

#include "platform/vex/pgdb.h"
#include "platform/vex/pgroles.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexpassword.h"
#include "platform/vex/vexschema.h"
#include "platform/vex/vexstore.h"
#include "platform/vex/vexvalue.h"

#include <QDir>

namespace vex {

namespace {
const QString kIface = QStringLiteral("VexAdmin");

void checkUserName(const QString& name)
{
    VexStore::CheckName(name);
}

void checkPassword(const QString& password)
{
    if (password.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("A password may not be empty."), kIface);
}

// Raised whenever the grants and policies change, so that casewright-admin
// brings an older PostgreSQL project's up to date once.
constexpr int kSecurityVersion = 2;
// The row of vex_project that records which security version was last applied.
const QString kSecurityValue = QStringLiteral("SecurityVersion");

PgDb* asPostgres(VexDb& db)
{
    // The cast relies on Kind(): a connection that reports Postgres must be a PgDb.
    return db.Kind() == Backend::Postgres ? static_cast<PgDb*>(&db) : nullptr;
}

// A migration may add tables: they get their grants in the same run.
void secure(VexDb& db, bool migrated = false)
{
    PgDb* pg = asPostgres(db);
    if (!pg)
        return;
    if (!migrated) {
        VexQuery q(db, QStringLiteral("SELECT value FROM vex_project WHERE name = ?"));
        q.Bind(kSecurityValue);
        // With version 2 current, a stored "2" ends here, while a missing row, a "1" or text that
        // is no number (read as 0) goes on to renew the grants. After a migration the stored
        // version is not consulted, since new tables need grants even if it matches.
        if (q.Next() && q.Text(0).toInt() >= kSecurityVersion)
            return;
    }
    // The version is recorded only after this succeeds, so a failed run is tried again at the next
    // opening.
    SecurePostgresProject(*pg);
    const StoredValue sv = EncodeValue(kSecurityVersion);
    VexQuery q(db, QStringLiteral("INSERT INTO vex_project (name, vtype, value) VALUES (?, ?, ?) "
                                  "ON CONFLICT (name) DO UPDATE SET vtype = excluded.vtype, value = excluded.value"));
    q.BindAll(kSecurityValue, sv.vtype, sv.text).Run();
}

// The password: the user role's on PostgreSQL (whose server checks it), the
// hash in vex_user on SQLite.
void storePassword(VexDb& db, const QString& name, const QString& password)
{
    if (PgDb* pg = asPostgres(db)) {
        SetUserRole(*pg, name, password);
        return;
    }
    // An UPDATE of a missing name changes nothing and raises no error, so callers first insert the
    // user or check that it exists.
    VexQuery q(db, QStringLiteral("UPDATE vex_user SET pwhash = ? WHERE name = ?"));
    q.BindAll(HashPassword(password), name).Run();
}
} // namespace

void VexAdmin::CreateProject(const VexProjectFile& project, const QString& adminUser, const QString& adminPassword)
{
    checkUserName(adminUser);
    checkPassword(adminPassword);
    QDir().mkpath(project.dataFolder);
    if (project.backend == Backend::Postgres && PgDb::DatabaseOf(project.connection).isEmpty())
        ThrowError(err::InvalidArgument,
                   QStringLiteral("The connection must name the project's database (dbname=...)."), kIface);
    auto db = project.Connect(true);
    // The schema must be in place before users can be counted; on a new datastore the table would
    // not exist yet.
    MigrateSchema(*db);
    {
        VexQuery q(*db, QStringLiteral("SELECT COUNT(*) FROM vex_user"));
        if (q.Next() && q.Int64(0) > 0)
            ThrowError(err::SameName, QStringLiteral("The datastore already holds a project."), kIface);
    }
    secure(*db);
    // The user, the password and the project values go in together. The project file is written
    // after the commit, so a failure before that leaves no file naming an unfinished project.
    VexTransaction tx(*db);
    // The empty hash is a placeholder: storePassword replaces it on SQLite, while on PostgreSQL it
    // stays empty because the role holds the password.
    VexQuery u(*db, QStringLiteral("INSERT INTO vex_user (name, pwhash, admin) VALUES (?, '', 1)"));
    u.Bind(adminUser).Run();
    storePassword(*db, adminUser, adminPassword);
    const std::pair<const char*, QVariant> values[] = {
        {"Feature1", 1},
        {"Feature2", 1},
        {"DatabaseType", project.backend == Backend::Sqlite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL")},
    };
    for (const auto& [name, value] : values) {
        const StoredValue sv = EncodeValue(value);
        VexQuery p(*db, QStringLiteral("INSERT INTO vex_project (name, vtype, value) VALUES (?, ?, ?)"));
        p.BindAll(QString::fromLatin1(name), sv.vtype, sv.text).Run();
    }
    tx.Commit();
    project.Write();
}

VexAdmin::VexAdmin(const QString& projectPath) : m_project(VexProjectFile::Read(projectPath))
{
    m_db = m_project.Connect(false);
    // Compared before migrating, since afterwards the versions would match and secure() would not
    // learn that tables may have been added.
    const bool migrated = StoredSchemaVersion(*m_db) != kSchemaVersion;
    MigrateSchema(*m_db);
    secure(*m_db, migrated);
}

VexAdmin::~VexAdmin() = default;

qint64 VexAdmin::userId(const QString& name)
{
    VexQuery q(*m_db, QStringLiteral("SELECT id FROM vex_user WHERE name = ?"));
    q.Bind(name);
    if (!q.Next())
        ThrowError(err::NotFound, QStringLiteral("There is no user %1.").arg(name), kIface);
    return q.Int64(0);
}

void VexAdmin::AddUser(const QString& name, const QString& password, bool administrator)
{
    checkUserName(name);
    checkPassword(password);
    // Row and password share a transaction, so if storing the password fails the user is not left
    // behind without one.
    VexTransaction tx(*m_db);
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_user (name, pwhash, admin) VALUES (?, '', ?)"));
    q.BindAll(name, administrator ? 1 : 0).Run();
    storePassword(*m_db, name, password);
    tx.Commit();
}

void VexAdmin::SetPassword(const QString& name, const QString& password)
{
    checkPassword(password);
    // Called for its NotFound error alone; on SQLite the update would otherwise pass silently for
    // an unknown name.
    userId(name);
    // On PostgreSQL this also gives a user of an older project its role.
    storePassword(*m_db, name, password);
}

void VexAdmin::Grant(const QString& user, const QString& assetType, int rights)
{
    const qint64 id = userId(user);
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_right (user_id, asset_type, rights) VALUES (?, ?, ?) "
                                     "ON CONFLICT (user_id, asset_type) DO UPDATE SET rights = excluded.rights"));
    // The new mask replaces the old one rather than adding to it: granting 1 and then 2 leaves 2.
    // The & 7 keeps the three defined bits, so 15 is stored as 7.
    q.BindAll(id, assetType, rights & 7).Run();
}

QStringList VexAdmin::Users()
{
    QStringList out;
    VexQuery q(*m_db, QStringLiteral("SELECT name FROM vex_user ORDER BY name"));
    while (q.Next())
        out << q.Text(0);
    return out;
}

bool VexAdmin::IsAdministrator(const QString& user)
{
    VexQuery q(*m_db, QStringLiteral("SELECT admin FROM vex_user WHERE name = ?"));
    q.Bind(user);
    if (!q.Next())
        ThrowError(err::NotFound, QStringLiteral("There is no user %1.").arg(user), kIface);
    return q.Int64(0) != 0;
}

QMap<QString, int> VexAdmin::Rights(const QString& user)
{
    // Looking up the id first makes an unknown user an error, so an empty map means a user without
    // grants.
    const qint64 id = userId(user);
    QMap<QString, int> out;
    VexQuery q(*m_db, QStringLiteral("SELECT asset_type, rights FROM vex_right WHERE user_id = ? ORDER BY asset_type"));
    q.Bind(id);
    while (q.Next())
        out.insert(q.Text(0), int(q.Int64(1)));
    return out;
}

void VexAdmin::SetProjectValue(const QString& name, const QVariant& value)
{
    const StoredValue sv = EncodeValue(value);
    // Type and text are replaced together, as a new value may be of another type than the old one.
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_project (name, vtype, value) VALUES (?, ?, ?) "
                                     "ON CONFLICT (name) DO UPDATE SET vtype = excluded.vtype, value = excluded.value"));
    q.BindAll(name, sv.vtype, sv.text).Run();
}

} // namespace vex
