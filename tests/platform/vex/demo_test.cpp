// The demo project and the administration command.
#include "testproject.h"

#include "platform/vex/vexdemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

using namespace vextest;
namespace err = vex::err;

class DemoTest : public BackendTest
{
};
VEX_BACKENDS(DemoTest);

namespace {

// Visits each event before its children, to any depth. Collections count from 1, so the loop runs
// up to and including Count, and an event without children ends the recursion.
void walk(const vex::IVexLogEventCollectionPtr& events, const std::function<void(const vex::IVexLogEventPtr&)>& f)
{
    for (long i = 1; i <= events->Count(); ++i) {
        auto e = events->Item(i);
        f(e);
        walk(e->Children(), f);
    }
}

} // namespace

TEST_P(DemoTest, FillsEveryKindTheViewersShowWithFilesOnDisk)
{
    vex::VexDemo::Fill(server);
    for (const char* type : {"Computer", "ComputerList", "TestScriptType", "TestScriptSource", "Script", "TestInputSource",
                             "TestInput", "Iteration", "Configuration", "ConfigurationAttribute", "TestPlan", "CaseF", "Case",
                             "CCase", "Suite", "Vex_SuiteFolder", "LogFilter", "LogEventPropertyType", "Build", "LogFolder",
                             "Log", "TCDistReport", "TCResDistReport", "TCTrendReport", "ListingReport", "TestInputType", "Query"}) {
        SCOPED_TRACE(type);
        // AllAssets looks through the whole tree, so kinds that exist only below a parent, such as
        // cases and logs, are counted too.
        EXPECT_GT(server->AllAssets(QLatin1String(type))->Count(), 0);
    }
    auto log = server->LogByNames(QStringLiteral("Build 2"), QStringLiteral("Default"), QStringLiteral("Log 1"));
    QSet<int> types;
    // Each absent file adds one, since a bool counts as 0 or 1. The walk goes on after a miss, so
    // the final figure covers the whole log.
    int missingFiles = 0;
    const QString vp = log->Property(QStringLiteral("VPPath")).toString();
    const QString agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString();
    QSet<QString> vpKinds;
    bool manualVp = false;
    walk(log->TopEvents(), [&](const vex::IVexLogEventPtr& e) {
        types.insert(e->TypeCode());
        const auto prop = [&](const char* key) { return e->Property(QLatin1String(key)).toString(); };
        // These events name their two files in _Vex92 and _Vex94 and have no baseline to check.
        // The flag starts as false, so the test also fails if the log holds no such event.
        if (e->TypeCode() == 20 && prop("_Vex37") == QLatin1String("15")) {
            manualVp = QFile::exists(vp + u'/' + prop("_Vex92")) && QFile::exists(vp + u'/' + prop("_Vex94"));
        } else if (e->TypeCode() == 20) {
            const QString baseline = prop("_Vex65");
            // Keeps the extension with its dot, so "a.grd" adds ".grd", the form compared with the
            // list further down.
            vpKinds.insert(baseline.mid(baseline.lastIndexOf(u'.')));
            missingFiles += !QFileInfo(vp + u'/' + baseline).isFile();
            // This second file is optional: an event without the property is in order, but a name
            // that is given must lead to a file.
            if (!prop("_Vex64").isEmpty())
                missingFiles += !QFileInfo(vp + u'/' + prop("_Vex64")).isFile();
            // A current baseline is kept with the scripts of the event's source.
            if (!prop("_Vex66").isEmpty())
                missingFiles += prop("_Vex16").isEmpty() ||
                                !QFileInfo(server->AssetByName(QStringLiteral("TestScriptSource"), prop("_Vex16"))
                                               ->Property(QStringLiteral("DataPath"))
                                               .toString() +
                                           u'/' + prop("_Vex66"))
                                     .isFile();
        }
        for (const char* key : {"_Vex81", "_Vex82", "_Vex83"})
            if (!prop(key).isEmpty())
                missingFiles += !QFileInfo(agents + u'/' + prop(key)).isFile();
        if (e->TypeCode() >= 24 && e->TypeCode() <= 29) {
            // The property is a list separated by commas, and each entry is copied because it is
            // changed below. An empty property still splits into one empty entry, which counts as
            // a missing file, so these event types must name at least one.
            for (QString f : prop("_Vex67").split(u',')) {
                f = f.trimmed();
                // For an entry ending in .bnk the file looked for is the one ending in .GMT:
                // "run.bnk" has 7 characters, so the 4 from position 3 are replaced and give
                // "run.GMT".
                if (f.endsWith(QLatin1String(".bnk")))
                    f.replace(f.size() - 4, 4, QStringLiteral(".GMT"));
                // Used without a folder in front, unlike the other names, so the entries have to
                // carry their own path.
                missingFiles += !QFileInfo(f).isFile();
            }
        }
    });
    EXPECT_EQ(missingFiles, 0);
    EXPECT_TRUE(manualVp);
    // A verification point of every kind the comparators show.
    for (const char* ext : {".txt", ".grd", ".csv", ".obp", ".img", ".cwm", ".vofvp"})
        EXPECT_TRUE(vpKinds.contains(QLatin1String(ext))) << ext;
    for (int t : {3, 4, 5, 12, 14, 20, 24, 25, 26, 27, 28, 29, 31, 37})
        EXPECT_TRUE(types.contains(t)) << "event type " << t;
    QSet<int> kinds;
    auto results = log->CaseResults();
    for (long i = 1; i <= results->Count(); ++i)
        kinds.insert(results->Item(i)->ActualResult());
    // The sets must be equal, so each result from 0 to 4 occurs and no other value does.
    EXPECT_EQ(kinds, (QSet<int>{0, 1, 2, 3, 4}));
    // Logs in the log cache and one outside it, for the reports and "Cached".
    EXPECT_TRUE(log->IsCached());
    EXPECT_FALSE(server->LogByNames(QStringLiteral("Build 3"), QStringLiteral("Nightly"), QStringLiteral("Nightly 3"))->IsCached());
    EXPECT_FALSE(server->ExtractedPropertyTypes().isEmpty());
    // A second fill is refused rather than doubling the project.
    EXPECT_EQ(errorOf([&] { vex::VexDemo::Fill(server); }), err::SameName);
}

TEST_P(DemoTest, LargeLogIsATreeOfTheAskedSize)
{
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("B"))->CreateChild(vex::type::LogFolder, QStringLiteral("F"));
    auto log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("L")));
    // Asks for 5000 events with 700 case results and gets back the id of an event at the deepest
    // level.
    const qint64 deepest = vex::VexDemo::WriteLargeLog(log, 5000, 700);
    EXPECT_EQ(log->EventCount(), 5000);
    EXPECT_EQ(log->CaseResults()->Count(), 700);
    int depth = 0;
    // Climbs from that event until Parent gives null. The event itself is counted, so 13 levels
    // mean 12 ancestors.
    for (auto e = log->EventById(deepest); e; e = e->Parent())
        ++depth;
    EXPECT_EQ(depth, 13);
    // Every result has a time (the grid's Date and Time column), none alike
    // enough to make the time sort meaningless.
    vex::CaseResultQuery byTime;
    byTime.sort = vex::CaseResultQuery::Sort::Time;
    // The range starts at 0, unlike collection items, and takes in all 700 results.
    const auto first = log->CaseResultRange(byTime, 0, 700);
    ASSERT_EQ(first.size(), 700);
    EXPECT_TRUE(first.front()->Record().time.isValid());
    // The comparison is strict, so it fails if every result has the same time, and also if the
    // sort runs from latest to earliest.
    EXPECT_LT(first.front()->Record().time, first.back()->Record().time);
}

// Runs the command as a separate process and then logs in through the library, so the two have to
// agree on the project file and on the password.
TEST(AdminCommand, DemoMakesAProjectTheProgramLogsInTo)
{
    // Declared first and therefore removed last, after the server and the admin object that use
    // the project in it.
    QTemporaryDir dir;
    const QString project = dir.path() + QStringLiteral("/Demo.cwp");
    auto env = QProcessEnvironment::systemEnvironment();
    // The password goes in through the environment. Its blanks, quotes, semicolon and dashes must
    // arrive unchanged, or the login below fails.
    env.insert(QStringLiteral("CASEWRIGHT_PASSWORD"), QStringLiteral("demo; 'pw' --"));
    // The shipped command refuses the weak hashing this test program uses.
    env.remove(QStringLiteral("CASEWRIGHT_PWHASH"));
    QProcess admin;
    admin.setProcessEnvironment(env);
    admin.start(QStringLiteral(CASEWRIGHT_ADMIN), {QStringLiteral("demo"), QStringLiteral("--project"), project});
    ASSERT_TRUE(admin.waitForFinished(120000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

    auto server = vex::CreateVexServer();
    server->Login(true, project, QStringLiteral("admin"), QStringLiteral("demo; 'pw' --"), 1);
    // The project is named after its file, without the folder and the extension.
    EXPECT_EQ(server->ProjectName(), QStringLiteral("Demo"));
    auto log = server->LogByNames(QStringLiteral("Load tests"), QStringLiteral("Performance"),
                                  QStringLiteral("Browse and buy 20 users"));
    EXPECT_TRUE(QFile::exists(log->Property(QStringLiteral("MasterLogFilePath")).toString()));
    // The run's computers with their resource counters, for the Response chart's overlay.
    const QString agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString();
    for (const char* file : {"run_userlist", "a000", "a001", "n001"})
        EXPECT_TRUE(QFile::exists(agents + u'/' + QLatin1String(file))) << file;

    // A password on the command line is refused outright.
    QProcess refused;
    refused.start(QStringLiteral(CASEWRIGHT_ADMIN), {QStringLiteral("add-user"), QStringLiteral("--project"), project,
                                                     QStringLiteral("--user"), QStringLiteral("x"), QStringLiteral("--password"),
                                                     QStringLiteral("secret")});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitCode(), 2);
    vex::VexAdmin check(project);
    // The exit code alone would not show that nothing was done. The user list still holds only the
    // admin, so x was not added.
    EXPECT_EQ(check.Users(), QStringList{QStringLiteral("admin")});
}

TEST(AdminCommand, RefusesPasswordHashingWeakerThanInteractive)
{
    QTemporaryDir dir;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CASEWRIGHT_PASSWORD"), QStringLiteral("pw"));
    env.insert(QStringLiteral("CASEWRIGHT_PWHASH"), QStringLiteral("min"));
    QProcess admin;
    admin.setProcessEnvironment(env);
    const QString project = dir.path() + QStringLiteral("/Weak.cwp");
    admin.start(QStringLiteral(CASEWRIGHT_ADMIN), {QStringLiteral("create"), QStringLiteral("--project"), project});
    ASSERT_TRUE(admin.waitForFinished(30000));
    EXPECT_NE(admin.exitCode(), 0);
    EXPECT_TRUE(admin.readAllStandardError().contains("CASEWRIGHT_PWHASH=min is weaker than"));
    // The refusal has to come before the project file is created, so that no half-made project is
    // left behind.
    EXPECT_FALSE(QFile::exists(project));
}
