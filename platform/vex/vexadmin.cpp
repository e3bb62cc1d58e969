#include "platform/vex/vexadmin.h"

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
} // namespace

void VexAdmin::CreateProject(const VexProjectFile& project, const QString& adminUser, const QString& adminPassword)
{
    checkUserName(adminUser);
    checkPassword(adminPassword);
    QDir().mkpath(project.dataFolder);
    auto db = project.Connect(true);
    MigrateSchema(*db);
    {
        VexQuery q(*db, QStringLiteral("SELECT COUNT(*) FROM vex_user"));
        if (q.Next() && q.Int64(0) > 0)
            ThrowError(err::SameName, QStringLiteral("The datastore already holds a project."), kIface);
    }
    VexTransaction tx(*db);
    VexQuery u(*db, QStringLiteral("INSERT INTO vex_user (name, pwhash, admin) VALUES (?, ?, 1)"));
    u.BindAll(adminUser, HashPassword(adminPassword)).Run();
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
    MigrateSchema(*m_db);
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
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_user (name, pwhash, admin) VALUES (?, ?, ?)"));
    q.BindAll(name, HashPassword(password), administrator ? 1 : 0).Run();
}

void VexAdmin::SetPassword(const QString& name, const QString& password)
{
    checkPassword(password);
    const qint64 id = userId(name);
    VexQuery q(*m_db, QStringLiteral("UPDATE vex_user SET pwhash = ? WHERE id = ?"));
    q.BindAll(HashPassword(password), id).Run();
}

void VexAdmin::Grant(const QString& user, const QString& assetType, int rights)
{
    const qint64 id = userId(user);
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_right (user_id, asset_type, rights) VALUES (?, ?, ?) "
                                     "ON CONFLICT (user_id, asset_type) DO UPDATE SET rights = excluded.rights"));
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

void VexAdmin::SetProjectValue(const QString& name, const QVariant& value)
{
    const StoredValue sv = EncodeValue(value);
    VexQuery q(*m_db, QStringLiteral("INSERT INTO vex_project (name, vtype, value) VALUES (?, ?, ?) "
                                     "ON CONFLICT (name) DO UPDATE SET vtype = excluded.vtype, value = excluded.value"));
    q.BindAll(name, sv.vtype, sv.text).Run();
}

} // namespace vex
