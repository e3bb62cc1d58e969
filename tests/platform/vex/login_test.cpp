// Login, users, rights checked by the server, and secrets kept out of storage.
#include "testproject.h"

#include "platform/vex/pgdb.h"
#include "platform/vex/vexpassword.h"
#include "platform/vex/vexschema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace vextest;
namespace err = vex::err;

class LoginTest : public BackendTest
{
};
VEX_BACKENDS(LoginTest);

TEST_P(LoginTest, BadOrMissingCredentialsGive172)
{
    struct Case
    {
        const char* what;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {"wrong password", kAdmin, QStringLiteral("wrong")},
        {"unknown user", QStringLiteral("nobody"), kAdminPassword},
        {"empty password", kAdmin, QString()},
        {"empty user", QString(), kAdminPassword},
        {"user in other case", QStringLiteral("ADMIN"), kAdminPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = vex::CreateVexServer();
        EXPECT_EQ(errorOf([&] { s->Login(true, project->path, c.user, c.password, 1); }), err::LoginFailed);
        EXPECT_FALSE(s->IsLoggedIn());
    }
    auto s = vex::CreateVexServer();
    EXPECT_EQ(errorOf([&] { s->Login(false, project->dir() + QStringLiteral("/none.cwp"), kAdmin, kAdminPassword, 1); }),
              err::NotFound);
}

// Counting the hash computations instead of timing them: an unknown user
// must cost what a wrong password costs, or user names can be probed.
TEST_P(LoginTest, AnUnknownUserCostsTheHashingOfAWrongPassword)
{
    if (GetParam() == Kind::Postgres)
        GTEST_SKIP() << "the PostgreSQL server authenticates the user's role itself (SCRAM, with its own mock "
                        "exchange for unknown roles); no password is hashed here";
    for (const QString& user : {kAdmin, QStringLiteral("nobody")}) {
        SCOPED_TRACE(user.toStdString());
        auto s = vex::CreateVexServer();
        const long before = vex::testing::PasswordHashWork();
        EXPECT_EQ(errorOf([&] { s->Login(false, project->path, user, QStringLiteral("wrong"), 1); }), err::LoginFailed);
        EXPECT_EQ(vex::testing::PasswordHashWork() - before, 1);
    }
}

TEST_P(LoginTest, LoginServicesAskThePromptForMissingCredentials)
{
    auto s = vex::CreateVexServer();
    int asked = 0;
    s->SetCredentialPrompt([&](const QString& path, QString& user, QString& password) {
        ++asked;
        EXPECT_EQ(path, project->path);
        user = kAdmin;
        password = kAdminPassword;
        return true;
    });
    // Without login services the prompt is never asked.
    EXPECT_EQ(errorOf([&] { s->Login(false, project->path, kAdmin, QString(), 1); }), err::LoginFailed);
    EXPECT_EQ(asked, 0);
    s->Login(true, project->path, QString(), QString(), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s->CurrentUser()->Name(), kAdmin);
    s->SetCredentialPrompt([](const QString&, QString&, QString&) { return false; });
    EXPECT_EQ(errorOf([&] { s->Login(true, project->path, QString(), QString(), 1); }), err::LoginFailed);

    // A wrong password asks again with the user kept, up to three tries.
    QStringList answers{QStringLiteral("still wrong"), kAdminPassword};
    QStringList usersSeen;
    s->SetCredentialPrompt([&](const QString&, QString& user, QString& password) {
        usersSeen << user;
        if (answers.isEmpty())
            return false;
        password = answers.takeFirst();
        return true;
    });
    s->Login(true, project->path, kAdmin, QStringLiteral("wrong"), 1);
    EXPECT_EQ(usersSeen, (QStringList{kAdmin, kAdmin}));
    answers = QStringList(5, QStringLiteral("wrong"));
    usersSeen.clear();
    EXPECT_EQ(errorOf([&] { s->Login(true, project->path, kAdmin, QStringLiteral("wrong"), 1); }), err::LoginFailed);
    EXPECT_EQ(usersSeen.size(), 2);
}

TEST_P(LoginTest, ServerEnforcesRightsWhateverTheClientChecks)
{
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("tess"), QStringLiteral("tess-pw"), false);
        admin.Grant(QStringLiteral("tess"), vex::type::Build, vex::right::Change);
        admin.Grant(QStringLiteral("tess"), QStringLiteral("*"), vex::right::Change | vex::right::Delete);
        admin.Grant(QStringLiteral("tess"), vex::type::Log, 0);
    }
    auto build = server->CreateAsset(vex::type::Build, QStringLiteral("B1"));
    auto folder = build->CreateChild(vex::type::LogFolder, QStringLiteral("F"));
    auto log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("L")));
    auto tess = project->Login(QStringLiteral("tess"), QStringLiteral("tess-pw"));
    auto user = tess->CurrentUser();
    EXPECT_FALSE(user->IsAdministrator());
    EXPECT_NE(user->HasRight(vex::type::Build, vex::right::Change), 0);
    EXPECT_EQ(user->HasRight(vex::type::Build, vex::right::Delete), 0);
    EXPECT_NE(user->HasRight(vex::type::Suite, vex::right::Delete), 0);   // from "*"
    EXPECT_EQ(user->HasRight(vex::type::Log, vex::right::Change), 0);
    EXPECT_EQ(user->HasRight(vex::type::Suite, vex::right::Customize), 0);

    auto mine = tess->AssetByKey(build->Key());
    mine->Rename(QStringLiteral("B2"));
    EXPECT_EQ(errorOf([&] { mine->Delete(); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { tess->DeleteAsset(build->Key()); }), err::AccessDenied);
    auto theirLog = tess->LogByKey(log->Key());
    EXPECT_EQ(errorOf([&] { theirLog->Rename(QStringLiteral("L2")); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { theirLog->OpenWriter(); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { tess->AssetByKey(folder->Key())->CreateChild(vex::type::Log, QStringLiteral("x")); }),
              err::AccessDenied);
    EXPECT_EQ(server->AssetByKey(build->Key())->Name(), QStringLiteral("B2"));
}

TEST_P(LoginTest, NoPasswordOrReversibleFormIsStored)
{
    const QString userPassword = QStringLiteral("Zq7-unique-Secret-4711");
    const QString changed = QStringLiteral("Yx8-other-Secret-0815");
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("pat"), userPassword, false);
    }
    auto pat = project->Login(QStringLiteral("pat"), userPassword);
    pat->CurrentUser()->ChangePassword(userPassword, changed);
    EXPECT_EQ(errorOf([&] { pat->CurrentUser()->ChangePassword(QStringLiteral("bad"), QStringLiteral("x")); }),
              err::LoginFailed);
    pat->Logout();
    EXPECT_EQ(errorOf([&] { project->Login(QStringLiteral("pat"), userPassword); }), err::LoginFailed);
    project->Login(QStringLiteral("pat"), changed)->Logout();
    server->Logout();

    QStringList secrets{kAdminPassword, userPassword, changed};
    for (const QString& s : QStringList(secrets)) {
        secrets << QString::fromLatin1(s.toUtf8().toBase64()) << QString::fromLatin1(s.toUtf8().toHex());
    }
    auto containsSecret = [&](const QByteArray& bytes) {
        for (const QString& s : secrets) {
            if (bytes.contains(s.toUtf8()) || bytes.contains(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2)))
                return s;
        }
        return QString();
    };
    // Every file of the project folder: project file, database, WAL, logs.
    QDirIterator it(project->dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(containsSecret(f.readAll()), QString()) << f.fileName().toStdString();
    }
    vex::VexAdmin admin(project->path);
    if (GetParam() == Kind::Postgres) {
        for (const char* table : {"vex_user", "vex_project", "vex_property", "vex_session", "vex_change", "vex_asset"}) {
            vex::VexQuery q(admin.Db(), QStringLiteral("SELECT t::text FROM %1 t").arg(QLatin1String(table)));
            while (q.Next())
                EXPECT_EQ(containsSecret(q.Text(0).toUtf8()), QString()) << table;
        }
    }
    if (GetParam() == Kind::Postgres) {
        // The server checks each user's role: it holds a SCRAM verifier, and
        // the datastore no hash of its own.
        vex::VexQuery q(admin.Db(), QStringLiteral("SELECT u.pwhash, a.rolpassword FROM vex_user u "
                                                   "JOIN pg_authid a ON a.rolname = u.role"));
        int users = 0;
        while (q.Next()) {
            ++users;
            EXPECT_EQ(q.Text(0), QString());
            EXPECT_TRUE(q.Text(1).startsWith(QLatin1String("SCRAM-SHA-256$"))) << q.Text(1).toStdString();
            EXPECT_EQ(containsSecret(q.Text(1).toUtf8()), QString());
        }
        EXPECT_GE(users, 2);
        return;
    }
    vex::VexQuery q(admin.Db(), QStringLiteral("SELECT pwhash FROM vex_user"));
    while (q.Next())
        EXPECT_TRUE(q.Text(0).startsWith(QLatin1String("$argon2id$"))) << q.Text(0).toStdString();
}

TEST_P(LoginTest, SchemaVersionIsRecordedAndNewerStoresAreRefused)
{
    vex::VexAdmin admin(project->path);
    EXPECT_EQ(vex::StoredSchemaVersion(admin.Db()), vex::kSchemaVersion);
    vex::MigrateSchema(admin.Db());   // a second run changes nothing
    EXPECT_EQ(vex::StoredSchemaVersion(admin.Db()), vex::kSchemaVersion);
    vex::VexQuery(admin.Db(), QStringLiteral("UPDATE vex_schema SET version = 99")).Run();
    EXPECT_EQ(errorOf([&] { project->Login(); }), err::CreateFailed);
}

TEST(ProjectFile, RefusesPasswordsAndReadsWhatItWrites)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/P.cwp");
    auto pg = vex::VexProjectFile::ForPostgres(path, QStringLiteral("Shared"), QStringLiteral("host=db1 dbname=qa"));
    pg.Write();
    const auto back = vex::VexProjectFile::Read(path);
    EXPECT_EQ(back.backend, vex::Backend::Postgres);
    EXPECT_EQ(back.connection, QStringLiteral("host=db1 dbname=qa"));
    EXPECT_EQ(back.name, QStringLiteral("Shared"));
    EXPECT_EQ(back.dataFolder, dir.path() + QStringLiteral("/P.files"));

    for (const char* conninfo : {"host=db1 password=x", "host=db1  PassWord = x", "postgresql://u:secret@db1/qa",
                                 "postgresql://db1/qa?password=x"}) {
        SCOPED_TRACE(conninfo);
        EXPECT_TRUE(vex::ConninfoHasPassword(QString::fromLatin1(conninfo)));
        pg.connection = QString::fromLatin1(conninfo);
        EXPECT_EQ(errorOf([&] { pg.Write(); }), err::InvalidArgument);
    }
    EXPECT_FALSE(vex::ConninfoHasPassword(QStringLiteral("host=db1 passfile=/home/u/.pgpass")));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Backend=postgresql\nConnection=host=x password=y\n");
    f.close();
    EXPECT_EQ(errorOf([&] { vex::VexProjectFile::Read(path); }), err::InvalidArgument);
}

TEST(PgPlaceholders, OnlyBarePlaceholdersAreNumbered)
{
    EXPECT_EQ(vex::PgDb::RewritePlaceholders(QStringLiteral("SELECT '?', \"a?\" FROM t WHERE a = ? AND b = ?")),
              QStringLiteral("SELECT '?', \"a?\" FROM t WHERE a = $1 AND b = $2"));
}
