// Starting the defect tracker: logged on with a token handed over on its
// standard input, never with a password or a token in an argument, the
// environment or a file; without a logon when the project has no defect
// database; the old password unscrambling.
#include "app/defecttrackerlaunch.h"
#include "platform/admin/vaserver.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserverimpl.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Used to create the user and log on, then searched for in the tracker's arguments and in file
// contents. It must stay unlikely to occur there by chance.
const QString kPassword = QStringLiteral("Tr4cker-pass");

// Each test gets its own temporary folder holding the project, the settings file and the stub's
// report. SetUp points the program at them through environment variables, which the started stub
// inherits, and logs tess on. A test then calls StartDefectTracker and reads what the stub saw
// through Report.
class DefectTrackerLaunchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString projectPath, out;
    vex::IVexServerPtr server;

    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        setenv("CASEWRIGHT_ADMIN_INI", dir.filePath("admin.ini").toLocal8Bit().constData(), 1);
        setenv("CASEWRIGHT_DEFECTS", CW_DEFECT_TRACKER_STUB, 1);
        out = dir.filePath("stub.out");
        setenv("CW_STUB_OUT", out.toLocal8Bit().constData(), 1);
        // The stub searches this folder for the token, so the project, its database and admin.ini
        // must all stay inside it.
        setenv("CW_STUB_SCAN", dir.path().toLocal8Bit().constData(), 1);
        projectPath = dir.filePath("Shop.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(projectPath, "Shop"), "admin", "Adm1n-pass");
        vex::VexAdmin(projectPath).AddUser("tess", kPassword, false);
        server = vex::CreateVexServer();
        server->Login(false, projectPath, "tess", kPassword, 1);
    }
    void TearDown() override
    {
        // Ends the session while the project still exists: the temporary folder is removed only
        // when the fixture is destroyed, after TearDown.
        server->Logout();
        for (const char* v : {"CASEWRIGHT_ADMIN_INI", "CASEWRIGHT_DEFECTS", "CW_STUB_OUT", "CW_STUB_SCAN"})
            unsetenv(v);
    }
    // The stub's report, once it has written it.
    QMap<QString, QString> Report() const
    {
        // StartDefectTracker can return before the stub has finished, so wait up to 20 seconds for
        // the file, which the stub writes as its last step. EXPECT is used because ASSERT cannot
        // return from a function with a result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 20000)) << "the tracker did not start";
        QFile f(out);
        QMap<QString, QString> values;
        if (!f.open(QIODevice::ReadOnly))
            return values;
        // Only the first '=' separates key from value, so "args=a=b" gives "a=b". A line without
        // one, such as "login failed 5", becomes a key with an empty value, leaving "user" unset.
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
            values.insert(line.section('=', 0, 0), line.section('=', 1));
        return values;
    }
};

} // namespace

TEST_F(DefectTrackerLaunchTest, TheTrackerLogsOnAsTheUserWithATokenFromItsInputOnly)
{
    ASSERT_TRUE(CVAServer().SetDefectDatabase(QFileInfo(projectPath).absoluteFilePath(), "Shop_Defects"));
    ASSERT_EQ(StartDefectTracker(server), 0);
    const auto report = Report();
    EXPECT_EQ(report.value("user"), "tess") << "the token it was handed logs it on";
    EXPECT_GT(report.value("tokenLength").toInt(), 16);
    // Comparing with "0" also fails when the line is absent, since a missing key gives an empty
    // string.
    EXPECT_EQ(report.value("tokenInArguments"), "0");
    EXPECT_EQ(report.value("tokenInEnvironment"), "0");
    EXPECT_EQ(report.value("tokenInFiles"), "0") << "neither the project, its database nor the settings";
    // The stub joins its arguments with this control character, so an argument containing spaces
    // stays in one piece.
    const QStringList args = report.value("args").split(QChar(0x1f));
    const QStringList expected{"--integration", QStringLiteral("%1:%2").arg(defecttracker::kDefaultIntegrationId1,
                                                                           defecttracker::kDefaultIntegrationId2),
                               "--logon-name", "VeltranTools_tess", "--user", "tess", "--database", "Shop_Defects",
                               "--project-name", "Shop", "--project", QFileInfo(projectPath).absoluteFilePath(),
                               "--token-stdin"};
    EXPECT_EQ(args, expected);
    EXPECT_FALSE(report.value("args").contains(kPassword));
    // No file the run left behind holds the password.
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(kPassword.toUtf8())) << it.filePath().toStdString();
    }
}

TEST_F(DefectTrackerLaunchTest, WithoutADefectDatabaseTheTrackerStartsWithoutALogon)
{
    // The identification strings come from the settings when they are well formed.
    {
        QFile ini(dir.filePath("admin.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The first value is accepted and put in upper case, 0badc0de becoming 0BADC0DE. The
        // second is not hexadecimal, so the default takes its place; each is judged separately.
        ini.write("[DefectTracker]\nIntegrationId1=0badc0de\nIntegrationId2=not-hex\n");
    }
    ASSERT_EQ(StartDefectTracker(server), 0);
    const auto report = Report();
    EXPECT_EQ(report.value("args").split(QChar(0x1f)),
              (QStringList{"--integration", QStringLiteral("0BADC0DE:%1").arg(defecttracker::kDefaultIntegrationId2)}));
    EXPECT_EQ(report.value("stdinBytes"), "0");
    // Without this, Report would find the first run's file and return at once with old values.
    QFile::remove(out);
    // A null server is allowed and also means a start without a logon.
    ASSERT_EQ(StartDefectTracker(nullptr), 0);
    EXPECT_EQ(Report().value("stdinBytes"), "0");
}

TEST_F(DefectTrackerLaunchTest, AMissingTrackerProgramIsReportedAsAFailure)
{
    ASSERT_TRUE(CVAServer().SetDefectDatabase(QFileInfo(projectPath).absoluteFilePath(), "Shop_Defects"));
    // Replaces the stub's path from SetUp, so the defect database is set and only the program is
    // missing.
    setenv("CASEWRIGHT_DEFECTS", dir.filePath("no-such-program").toLocal8Bit().constData(), 1);
    EXPECT_EQ(StartDefectTracker(server), 1);
}

TEST(UnscramblePassword, EachCharacterClassTurnsBackWithinItselfAndEverythingElseStays)
{
    const struct Case {
        QString plain;
    } cases[] = {{""}, {"a"}, {"zZ9"}, {"Pass word, 42!"}, {"ÄÖü ß € \t\"'"}, {"0123456789"},
                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        const QString scrambled = ScramblePassword(c.plain);
        EXPECT_EQ(scrambled.size(), c.plain.size());
        EXPECT_EQ(UnscramblePassword(scrambled), c.plain);
        for (int i = 0; i < c.plain.size(); ++i) {
            const QChar p = c.plain.at(i), s = scrambled.at(i);
            // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII.
            // Letters such as Ä miss all three ranges and must come back unchanged.
            if (p.isDigit() && p.unicode() < 128)
                EXPECT_TRUE(s.isDigit());
            else if (p >= 'A' && p <= 'Z')
                EXPECT_TRUE(s >= 'A' && s <= 'Z');
            else if (p >= 'a' && p <= 'z')
                EXPECT_TRUE(s >= 'a' && s <= 'z');
            else
                EXPECT_EQ(s, p);
        }
    }
    // A fixed rotation: not the identity for any letter or digit.
    EXPECT_NE(UnscramblePassword("a"), "a");
    // The round trip above would also pass if both functions returned their input, so one
    // character of each class is checked for a change.
    EXPECT_NE(UnscramblePassword("A"), "A");
    EXPECT_NE(UnscramblePassword("0"), "0");
}

namespace {
// A login whose token cannot be issued, with the datastore error given.
class NoTokenServer : public vex::VexServerImpl {
public:
    explicit NoTokenServer(int error) : m_error(error) {}
    // Needs no return statement because ThrowError leaves by exception. Everything else is
    // inherited, so Login and Logout work as usual and only the token request fails.
    QString IssueLoginToken(int) override { vex::ThrowError(m_error, "no token"); }

private:
    int m_error;
};
} // namespace

TEST_F(DefectTrackerLaunchTest, ADatastoreFailureGivesItsCode13224OrOne)
{
    ASSERT_TRUE(CVAServer().SetDefectDatabase(QFileInfo(projectPath).absoluteFilePath(), "Shop_Defects"));
    // NoMasterDatabase has its own result, 13224, while General stands for an error without one
    // and gives 1.
    for (const auto& [error, code] : {std::pair{vex::err::NoMasterDatabase, 13224L}, std::pair{vex::err::General, 1L}}) {
        SCOPED_TRACE(error);
        auto failing = std::make_shared<NoTokenServer>(error);
        failing->Login(false, projectPath, "tess", kPassword, 1);
        EXPECT_EQ(StartDefectTracker(failing), code);
        failing->Logout();
    }
    // SetUp names this file but does not create it, so its presence would mean that the stub had
    // run.
    EXPECT_FALSE(QFileInfo::exists(out)) << "nothing was started";
}
