// On PostgreSQL the server itself enforces who may do what: a client that
// goes round this library, connected as a user's own role, gets no more
// than that user may have. (An SQLite project is one user's file.)
#include "testproject.h"

#include "platform/vex/pgdb.h"
#include "platform/vex/vexprojectfile.h"

using namespace vextest;
namespace err = vex::err;

namespace {

class ServerRightsTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        if (GetParam() == Kind::Sqlite)
            GTEST_SKIP() << "an SQLite project is protected by its file's permissions";
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("tess"), QStringLiteral("T3ss-pass"), false);
        admin.Grant(QStringLiteral("tess"), vex::type::Build, vex::right::Change);
        admin.Grant(QStringLiteral("tess"), vex::type::LogFolder, vex::right::Change);
        plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
        build = server->CreateAsset(vex::type::Build, QStringLiteral("Build 1"));
        auto log = build->CreateChild(vex::type::LogFolder, QStringLiteral("Default"))
                       ->CreateChild(vex::type::Log, QStringLiteral("Log 1"));
        logId = log->Key().toLongLong();
        auto w = server->AsLog(log)->OpenWriter();
        vex::LogEventRecord e;
        e.typeCode = 3;
        e.name = QStringLiteral("e");
        w->AddEvent(0, e);
        w->Commit();
    }
    // A raw connection as the user's own role, as any libpq client makes.
    std::unique_ptr<vex::PgDb> Raw(const QString& user, const QString& password)
    {
        const vex::VexProjectFile file = vex::VexProjectFile::Read(project->path);
        const QString role = vex::PgDb::UserRoleName(vex::PgDb::DatabaseOf(file.connection), user);
        return std::make_unique<vex::PgDb>(file.connection, role, password);
    }
    static qint64 Changed(vex::VexDb& db, const QString& sql, const QVariantList& args = {})
    {
        vex::VexQuery q(db, sql);
        for (const QVariant& a : args)
            q.Bind(a);
        q.Run();
        return q.Changes();
    }

    vex::IVexAssetPtr plan, build;
    qint64 logId = 0;
};
VEX_BACKENDS(ServerRightsTest);

TEST_P(ServerRightsTest, ARawClientGetsNoMoreThanItsUsersRights)
{
    auto raw = Raw(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    vex::VexDb& db = *raw;
    const qint64 planId = plan->Key().toLongLong();
    // Refused outright: what only the administration role may change or read.
    const QString refused[] = {
        QStringLiteral("UPDATE vex_user SET admin = 1"),
        QStringLiteral("SELECT pwhash FROM vex_user"),
        QStringLiteral("INSERT INTO vex_right (user_id, asset_type, rights) SELECT id, '*', 7 FROM vex_user"),
        QStringLiteral("UPDATE vex_right SET rights = 7"),
        QStringLiteral("UPDATE vex_project SET value = 'x'"),
        QStringLiteral("INSERT INTO vex_token (hash, session_id, user_id, issued, expires) VALUES ('h', 1, 1, 0, 9e12)"),
        QStringLiteral("INSERT INTO vex_asset (type, name, created, modified) VALUES ('TestPlan', 'Mine', 0, 0)"),
        QStringLiteral("INSERT INTO vex_event (log_id, id, parent, ordinal, type_code, result) VALUES (%1, 99, 0, 99, 3, 1)")
            .arg(logId),
        QStringLiteral("DROP TABLE vex_asset"),
        QStringLiteral("SELECT vex_secure_table('vex_user', 'shared', '')"),
    };
    for (const QString& sql : refused) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_NE(errorOf([&] { Changed(db, sql); }), -1);
    }
    // Quietly nothing: rows the user may not change are not there for it.
    EXPECT_EQ(Changed(db, QStringLiteral("UPDATE vex_asset SET name = 'Taken' WHERE id = ?"), {planId}), 0);
    EXPECT_EQ(Changed(db, QStringLiteral("DELETE FROM vex_asset WHERE id = ?"), {build->Key().toLongLong()}), 0);
    EXPECT_EQ(Changed(db, QStringLiteral("DELETE FROM vex_property WHERE asset_id = ?"), {logId}), 0);
    EXPECT_EQ(Changed(db, QStringLiteral("DELETE FROM vex_event WHERE log_id = ?"), {logId}), 0);
    // What the user may do works the same way.
    EXPECT_EQ(Changed(db, QStringLiteral("UPDATE vex_asset SET modified = 1 WHERE id = ?"), {build->Key().toLongLong()}), 1);
    EXPECT_EQ(Changed(db, QStringLiteral("INSERT INTO vex_asset (type, name, created, modified) VALUES ('Build', 'B2', 0, 0)")), 1);
    EXPECT_EQ(server->AssetByKey(plan->Key())->Name(), QStringLiteral("Plan"));
    EXPECT_FALSE(server->CurrentUser()->Name().isEmpty());
    auto tess = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    EXPECT_FALSE(tess->CurrentUser()->IsAdministrator());
    EXPECT_EQ(server->AsLog(server->AssetByKey(QString::number(logId)))->EventCount(), 1);
}

TEST_P(ServerRightsTest, UsersLogInAsTheirOwnRolesCheckedByTheServer)
{
    // A wrong password is refused by the server, on one connection.
    EXPECT_EQ(errorOf([&] { Raw(QStringLiteral("tess"), QStringLiteral("wrong")); }), err::LoginFailed);
    EXPECT_EQ(errorOf([&] { project->Login(QStringLiteral("tess"), QStringLiteral("wrong")); }), err::LoginFailed);
    // A changed password is the role's: the old one no longer opens it.
    auto tess = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    EXPECT_EQ(errorOf([&] { tess->CurrentUser()->ChangePassword(QStringLiteral("wrong"), QStringLiteral("N3w")); }),
              err::LoginFailed);
    tess->CurrentUser()->ChangePassword(QStringLiteral("T3ss-pass"), QStringLiteral("N3w-pass"));
    EXPECT_EQ(errorOf([&] { Raw(QStringLiteral("tess"), QStringLiteral("T3ss-pass")); }), err::LoginFailed);
    EXPECT_EQ(errorOf([&] { Raw(QStringLiteral("tess"), QStringLiteral("N3w-pass")); }), -1);
    // One user's role is no way into another user's name.
    auto raw = Raw(QStringLiteral("tess"), QStringLiteral("N3w-pass"));
    vex::VexQuery q(*raw, QStringLiteral("SELECT vex_uid() = (SELECT id FROM vex_user WHERE name = 'tess')"));
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int64(0), 1);
    // A token's role stands for its user alone, and only while the token lives.
    const QString token = tess->IssueLoginToken();
    auto other = vex::CreateVexServer();
    other->LoginWithToken(project->path, token);
    EXPECT_EQ(errorOf([&] { other->CreateAsset(vex::type::TestPlan, QStringLiteral("Mine")); }), err::AccessDenied);
    other->CreateAsset(vex::type::Build, QStringLiteral("B3"));
    tess->Logout();
    EXPECT_EQ(errorOf([&] { vex::CreateVexServer()->LoginWithToken(project->path, token); }), err::LoginFailed);
}

} // namespace
