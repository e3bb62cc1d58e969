// Login tokens on both backends: issued to a login, redeemed by another
// program instead of the password, ended with the login, kept only hashed.
#include "testproject.h"

#include <QDirIterator>
#include <QFile>

using namespace vextest;
namespace err = vex::err;

class TokenTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("tess"), QStringLiteral("T3ss-pass"), false);
        admin.Grant(QStringLiteral("tess"), vex::type::Build, vex::right::Change);
    }
    vex::IVexServerPtr Redeem(const QString& token)
    {
        auto s = vex::CreateVexServer();
        s->LoginWithToken(project->path, token);
        return s;
    }
    int RedeemError(const QString& token)
    {
        return errorOf([&] { Redeem(token); });
    }
    void Exec(const QString& sql, qint64 value)
    {
        vex::VexAdmin admin(project->path);
        vex::VexQuery q(admin.Db(), sql);
        q.Bind(value).Run();
    }
};
VEX_BACKENDS(TokenTest);

TEST_P(TokenTest, ATokenLogsInAsItsUserWithThatUsersRightsOnly)
{
    auto tess = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    const QString token = tess->IssueLoginToken();
    auto other = Redeem(token);
    EXPECT_EQ(other->CurrentUser()->Name(), QStringLiteral("tess"));
    EXPECT_FALSE(other->CurrentUser()->IsAdministrator());
    other->CreateAsset(vex::type::Build, QStringLiteral("Build 1"));
    EXPECT_EQ(errorOf([&] { other->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan")); }), err::AccessDenied);
    // It may be used again while it lives, by more than one program.
    auto third = Redeem(token);
    EXPECT_EQ(third->Assets(vex::type::Build)->Count(), 1);
    // A token login hands out no tokens of its own.
    EXPECT_EQ(errorOf([&] { other->IssueLoginToken(); }), err::AccessDenied);
    // Tokens of one login differ, and a lifetime outside the limits is refused.
    EXPECT_NE(tess->IssueLoginToken(), token);
    EXPECT_EQ(errorOf([&] { tess->IssueLoginToken(0); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { tess->IssueLoginToken(vex::kMaxTokenLifetimeSeconds + 1); }), err::InvalidArgument);
    // Only its hash is stored: nothing in the datastore or its folder holds it.
    {
        vex::VexAdmin admin(project->path);
        vex::VexQuery q(admin.Db(), QStringLiteral("SELECT hash FROM vex_token"));
        int rows = 0;
        while (q.Next()) {
            ++rows;
            EXPECT_FALSE(token.contains(q.Text(0)));
            EXPECT_FALSE(q.Text(0).contains(token.mid(5, 16)));
        }
        EXPECT_EQ(rows, 2);
    }
    QDirIterator it(project->dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(token.mid(5).toLatin1())) << f.fileName().toStdString();
    }
    other->Logout();
    third->Logout();
    tess->Logout();
}

TEST_P(TokenTest, ATokenEndsWithItsLoginItsTimeOrItsRevocation)
{
    struct Case
    {
        const char* what;
        std::function<void(const vex::IVexServerPtr& issuer, const QString& token)> end;
    };
    const Case cases[] = {
        {"issuer logged out", [](const vex::IVexServerPtr& issuer, const QString&) { issuer->Logout(); }},
        {"revoked", [](const vex::IVexServerPtr& issuer, const QString& token) { issuer->RevokeLoginToken(token); }},
        {"expired",
         [this](const vex::IVexServerPtr&, const QString&) {
             Exec(QStringLiteral("UPDATE vex_token SET expires = ?"), QDateTime::currentMSecsSinceEpoch() - 1);
         }},
        {"issuer died without logging out",
         [this](const vex::IVexServerPtr&, const QString&) {
             // A process and a server connection that no longer exist.
             Exec(QStringLiteral("UPDATE vex_session SET pid = ?, backend_pid = 0"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto issuer = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
        const QString token = issuer->IssueLoginToken(60);
        ASSERT_EQ(RedeemError(token), -1);
        c.end(issuer, token);
        EXPECT_EQ(RedeemError(token), err::LoginFailed);
    }
    // Forged and foreign tokens are refused alike.
    auto issuer = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    QString token = issuer->IssueLoginToken();
    QString forged = token;
    forged[forged.size() - 1] = forged.endsWith(u'0') ? u'1' : u'0';
    for (const QString& bad : {forged, token.mid(5), QString(), QStringLiteral("cwt1.") + QString(200, u'a')}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(RedeemError(bad), err::LoginFailed);
    }
    // Another user cannot revoke it.
    auto admin = project->Login();
    admin->RevokeLoginToken(token);
    EXPECT_EQ(RedeemError(token), -1);
}
