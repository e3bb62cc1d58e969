// The launcher's share of the login: what it reads of the command line and
// the project, the check it begins, and how the datastore's own check takes
// (or does not take) its answer.
#include "app/main/earlylogin.h"
#include "platform/vex/earlypasswordcheck.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexpassword.h"
#include "platform/vex/vexprojectfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// argv for a command line (argv[0] first).
struct Argv {
    std::vector<std::string> text;
    std::vector<char*> pointers;
    explicit Argv(std::initializer_list<const char*> args)
    {
        text.emplace_back("casewright");
        for (const char* a : args)
            text.emplace_back(a);
        for (std::string& t : text)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return int(text.size()); }
    char** argv() { return pointers.data(); }
};

// CASEWRIGHT_PASSWORD set (or unset) for one scope.
struct EnvPassword {
    explicit EnvPassword(const char* value)
    {
        if (value)
            ::setenv("CASEWRIGHT_PASSWORD", value, 1);
        else
            ::unsetenv("CASEWRIGHT_PASSWORD");
    }
    ~EnvPassword() { ::unsetenv("CASEWRIGHT_PASSWORD"); }
};

TEST(EarlyLogin, ReadsTheLoginAsTheProgramDoes)
{
    struct Case {
        std::initializer_list<const char*> args;
        const char* env;
        bool whole;
        const char* user;
        const char* project;
        const char* password;
    };
    const Case cases[] = {
        {{"/user", "admin", "/project", "/p/P.cwp"}, "from-env", true, "admin", "/p/P.cwp", "from-env"},
        // Any case, "-" or "/"; the command line's password before the
        // environment's.
        {{"-USER", "u", "/Password", "typed", "-Project", "P.cwp"}, "from-env", true, "u", "P.cwp", "typed"},
        // "/a/b" is a path, the value of the switch before it.
        {{"/project", "/home/u/P.cwp", "/user", "u"}, "pw", true, "u", "/home/u/P.cwp", "pw"},
        // Another switch ends the value's switch.
        {{"/user", "/close", "u", "/project", "P.cwp"}, "pw", false, "", "P.cwp", "pw"},
        {{"/user", "u", "/project", "P.cwp"}, nullptr, false, "u", "P.cwp", nullptr},
        {{"/user", "u", "/project", "P.cwp", "/password", ""}, "", false, "u", "P.cwp", ""},
        {{"/user", "u"}, "pw", false, "u", "", "pw"},
    };
    for (const Case& c : cases) {
        EnvPassword env(c.env);
        Argv argv(c.args);
        earlylogin::Login login;
        EXPECT_EQ(earlylogin::ReadLogin(argv.argc(), argv.argv(), login), c.whole) << c.user << " " << c.project;
        EXPECT_EQ(login.user, c.user);
        EXPECT_EQ(login.project, c.project);
        EXPECT_EQ(login.password ? std::string(login.password, login.length) : std::string("(none)"),
                  c.password ? std::string(c.password) : std::string("(none)"));
    }
}

struct EarlyLoginProject : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = dir.filePath("Early.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Early"), "admin", "secret");
    }
};

TEST_F(EarlyLoginProject, TheStoredHashOfASqliteProjectsUserAndNothingElse)
{
    const std::optional<std::string> hash = earlylogin::StoredHash(project.toStdString(), "admin");
    ASSERT_TRUE(hash && !hash->empty());
    EXPECT_TRUE(vex::VerifyPassword(QString::fromStdString(*hash), "secret"));
    // The database file is named relative to the project file's folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(earlylogin::StoredHash("Early.cwp", "admin"), hash);
    ASSERT_TRUE(QDir::setCurrent(before));

    // An unknown user: no hash.
    EXPECT_EQ(earlylogin::StoredHash(project.toStdString(), "nobody"), std::string());
    // Nothing read: no user, no project, or no SQLite project.
    EXPECT_EQ(earlylogin::StoredHash(project.toStdString(), ""), std::nullopt);
    EXPECT_EQ(earlylogin::StoredHash(dir.filePath("missing.cwp").toStdString(), "admin"), std::nullopt);
    EXPECT_EQ(earlylogin::StoredHash(dir.path().toStdString(), "admin"), std::nullopt);
    // A PostgreSQL project is verified by its server.
    const QString pg = dir.filePath("Pg.cwp");
    vex::VexProjectFile::ForPostgres(pg, "Pg", "host=127.0.0.1 dbname=none").Write();
    EXPECT_EQ(earlylogin::StoredHash(pg.toStdString(), "admin"), std::nullopt);
    // A pipe is no project file, and reading it does not wait for a writer.
    const QString fifo = dir.filePath("fifo.cwp");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(earlylogin::StoredHash(fifo.toStdString(), "admin"), std::nullopt);
    // Reading changed nothing: the program still logs in.
    EXPECT_TRUE(vex::VerifyPassword(QString::fromStdString(*earlylogin::StoredHash(project.toStdString(), "admin")),
                                    "secret"));
}

TEST_F(EarlyLoginProject, ACheckStartsForAWholeLoginOfASqliteProject)
{
    struct Case {
        std::initializer_list<const char*> args;
        bool started;
    };
    const std::string p = project.toStdString();
    const QString pg = dir.filePath("Pg.cwp");
    vex::VexProjectFile::ForPostgres(pg, "Pg", "host=127.0.0.1 dbname=none").Write();
    const std::string pgs = pg.toStdString();
    const Case cases[] = {
        {{"/user", "admin", "/project", p.c_str(), "/password", "secret"}, true},
        // A wrong password is checked too: the answer is then no.
        {{"/user", "admin", "/project", p.c_str(), "/password", "wrong"}, true},
        // So is an unknown user's, with the same work.
        {{"/user", "nobody", "/project", p.c_str(), "/password", "secret"}, true},
        {{"/user", "admin", "/project", p.c_str()}, false},
        {{"/user", "admin", "/project", pgs.c_str(), "/password", "secret"}, false},
    };
    for (const Case& c : cases) {
        EnvPassword env(nullptr);
        Argv argv(c.args);
        EXPECT_EQ(earlylogin::Check::Start(argv.argc(), argv.argv()) != nullptr, c.started);
    }
}

// The program side: the datastore's check offers the record the hash and
// password it checks, once.
TEST(EarlyPasswordCheck, TheDatastoreOffersItsHashAndPasswordOnce)
{
    struct Fake : CwEarlyPasswordCheck {
        int calls = 0;
        std::string hash, password;
    } fake;
    fake.version = kCwEarlyPasswordCheckVersion;
    fake.state = &fake;
    fake.take = [](CwEarlyPasswordCheck* self, const char* hash, const unsigned char* pw, size_t n) {
        auto* f = static_cast<Fake*>(self->state);
        ++f->calls;
        f->hash = hash;
        f->password.assign(reinterpret_cast<const char*>(pw), n);
        return 1;
    };
    const QString hash = vex::HashPassword("right");
    vex::AdoptEarlyPasswordCheck(&fake);
    EXPECT_TRUE(vex::VerifyPassword(hash, QString::fromUtf8("r\xc3\xa9ght")));
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.hash, hash.toStdString());
    EXPECT_EQ(fake.password, "r\xc3\xa9ght");
    // Used: the next check is the datastore's own.
    EXPECT_FALSE(vex::VerifyPassword(hash, "wrong"));
    EXPECT_EQ(fake.calls, 1);

    // A record of another version, and no record at all, are never asked.
    fake.version = kCwEarlyPasswordCheckVersion + 1;
    vex::AdoptEarlyPasswordCheck(&fake);
    EXPECT_FALSE(vex::VerifyPassword(hash, "wrong"));
    fake.version = kCwEarlyPasswordCheckVersion;
    vex::AdoptEarlyPasswordCheck(&fake);
    vex::AdoptEarlyPasswordCheck(nullptr);
    EXPECT_FALSE(vex::VerifyPassword(hash, "wrong"));
    // An unknown user's empty (or a damaged) hash is offered as the empty
    // hash, and the answer is no whatever the record says.
    for (const QString& unknown : {QString(), QStringLiteral("$argon2id$damaged")}) {
        vex::AdoptEarlyPasswordCheck(&fake);
        EXPECT_FALSE(vex::VerifyPassword(unknown, "right"));
    }
    EXPECT_EQ(fake.calls, 3);
    EXPECT_EQ(fake.hash, "");
    EXPECT_EQ(fake.password, "right");
    vex::AdoptEarlyPasswordCheck(nullptr);
}

// The launcher side: its answer counts for the very hash and password it
// checked, and for nothing else.
TEST(EarlyPasswordCheck, TheAnswerCountsOnlyForWhatWasChecked)
{
    const QString hash = vex::HashPassword("right");
    const QString other = vex::HashPassword("other");
    const QString none;
    const std::string h = hash.toStdString();
    struct Case {
        const QString* checkedHash; // what the launcher checked
        const char* checked;
        const QString* verifiedHash; // what the program checks
        const char* verified;
        bool expected;
    };
    const Case cases[] = {
        {&hash, "right", &hash, "right", true},
        {&hash, "wrong", &hash, "wrong", false},
        // Another password than the one checked: checked again.
        {&hash, "right", &hash, "wrong", false},
        {&hash, "wrong", &hash, "right", true},
        {&hash, "right", &hash, "righ", false},
        // Another hash: checked again.
        {&hash, "right", &other, "right", false},
        {&other, "right", &hash, "right", true},
        // An unknown user: the launcher's work for the empty hash is taken,
        // and the answer is no.
        {&none, "right", &none, "right", false},
        {&none, "right", &hash, "right", true},
    };
    for (const Case& c : cases) {
        const std::string checked = c.checked;
        std::unique_ptr<earlylogin::Check> check =
            earlylogin::Check::Start(c.checkedHash->toStdString(), checked.data(), checked.size());
        ASSERT_TRUE(check);
        vex::AdoptEarlyPasswordCheck(check->Record());
        EXPECT_EQ(vex::VerifyPassword(*c.verifiedHash, c.verified), c.expected) << c.checked << " " << c.verified;
        vex::AdoptEarlyPasswordCheck(nullptr);
        // Asked once only.
        EXPECT_EQ(check->Record()->take(check->Record(), h.c_str(),
                                        reinterpret_cast<const unsigned char*>(checked.data()), checked.size()),
                  -1);
    }
    // Nothing to check: no check.
    EXPECT_FALSE(earlylogin::Check::Start(h, "", 0));
    EXPECT_FALSE(earlylogin::Check::Start("not a hash", "right", 5));
    // A check nobody asks for is waited for when it goes.
    { const auto unasked = earlylogin::Check::Start(h, "right", 5); }
}

TEST(Launcher, SaysSoWhenTheProgramLibraryIsMissing)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("casewright");
    ASSERT_TRUE(QFile::copy(QStringLiteral(CW_BINARY_DIR "/app/casewright"), copy));
    QProcess p;
    p.start(copy, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 127);
    EXPECT_TRUE(p.readAllStandardError().contains("the program library cannot be loaded"));
}

} // namespace
