/*
 * Checks lookup of reports and test logs by name, loading of report definitions, a report run on a
 * log and the test for paths inside the project, all against a real SQLite project in a temporary
 * folder. SetUp creates the project, a demo master log and one stored performance report, then
 * installs the repository and a recording host, which the free functions under test work with.
 * What those functions say or open ends up in the host's two lists, where the tests read it.
 * TearDown takes both objects out again before logging out.
 */
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anacommonprogressdlg.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/masterlog.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RecordingHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return nullptr; }
    void BeginReportGeneration() override {}
    void EndReportGeneration() override {}
    bool IsGeneratingReports() const override { return false; }
    void PostDeleteProgressDialog(QObject* d) override
    {
        // The deletion waits for the event loop, so the caller can finish with the dialog first.
        // If something else destroys it meanwhile, the QPointer turns null and the delete does
        // nothing.
        QPointer<QObject> p(d);
        QTimer::singleShot(0, [p] { delete p.data(); });
    }
    void PostAutomaticRunEnded() override {}
    int ShowMessage(const QString& text, ReportMessageIcon, ReportMessageButtons) override
    {
        messages << text;
        return kReportAnswerOk;
    }
    bool OpenReportOutput(int, const QString& ctl) override
    {
        opened << ctl;
        return true;
    }
    void SetReportBarLog(const QString&, const QString&, const QString&) override {}
    QStringList messages, opened;
};

class RepositoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.filePath("Test.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Test"), "admin", "Adm1n-pass");
        server = vex::CreateVexServer();
        server->Login(false, path, "admin", "Adm1n-pass", 1);
        auto build = server->CreateAsset("Build", "Build 1");
        auto folder = build->CreateChild("LogFolder", "Default");
        log = folder->CreateChild("Log", "Log 1");
        master = log->Property("MasterLogFilePath").toString();
        QDir().mkpath(QFileInfo(master).absolutePath());
        DemoMasterLogOptions o;
        o.records = 3000;
        // A fatal failure here skips the test body but not TearDown, which can rely on server
        // because it was set above.
        ASSERT_TRUE(WriteDemoMasterLog(master.toStdString(), o));

        defPath = server->DataFolder() + "/reports/nightly.rpt";
        QDir().mkpath(QFileInfo(defPath).absolutePath());
        CLoadTestReportDef def(ANA_PERFORMANCE);
        def.szPercentiles = "90";
        ASSERT_TRUE(def.Write(defPath.toStdString()));
        auto asset = server->CreateAsset("LTPerformanceReport", "Nightly");
        asset->SetProperty("FilePath", defPath);
        asset->Commit();

        repo = std::make_shared<CLoadTestRepository>(server);
        SetLoadTestRepository(repo);
        SetReportRunHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the installed pointer must be cleared before
        // the fixture goes.
        SetReportRunHost(nullptr);
        SetLoadTestRepository(nullptr);
        server->Logout();
    }

    // Declared first and so destroyed last: the folder is removed after the server and the
    // repository that use it.
    QTemporaryDir dir;
    vex::IVexServerPtr server;
    vex::IVexAssetPtr log;
    QString master, defPath;
    std::shared_ptr<CLoadTestRepository> repo;
    RecordingHost host;
};

TEST_F(RepositoryTest, NamedDefinitionsAreFoundAndRead)
{
    // The asset is stored as "Nightly", so the match ignores case.
    ASSERT_TRUE(repo->FindReportAsset("NIGHTLY", 2));
    EXPECT_FALSE(repo->FindReportAsset("Nightly", 4)); // another kind
    EXPECT_EQ(repo->GetAssetFilePath("Nightly", 2), defPath);

    auto def = LoadReportDefinition("nightly", ANA_PERFORMANCE);
    EXPECT_EQ(def->szPercentiles, "90");
    // The definition carries the name as requested, not as the asset spells it.
    EXPECT_EQ(def->szReportName, "nightly");
    EXPECT_TRUE(def->bOwnedByRun);
    EXPECT_TRUE(host.messages.isEmpty());

    auto missing = LoadReportDefinition("Weekly", ANA_PERFORMANCE);
    EXPECT_EQ(missing->szPercentiles, "50,70,80,90,95");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], "The selected report does not exist.\nUsing default settings.");

    // A file that does not read leaves the defaults whole.
    QFile f(defPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The asset is still found; only its file has become unreadable, so neither the earlier 90 nor
    // an empty list may come back.
    f.write("LOADTEST REPORT\nTYPE: PERFORMANCE\nVERSION: 7\n");
    f.close();
    EXPECT_EQ(LoadReportDefinition("Nightly", ANA_PERFORMANCE)->szPercentiles, "50,70,80,90,95");
}

TEST_F(RepositoryTest, RunOnATestLogWorksInsideTheLogsFolders)
{
    int number = 0;
    ASSERT_TRUE(repo->FindTestLog("Build 1", "Default", "Log 1", number));
    EXPECT_FALSE(repo->FindTestLog("Build 1", "Default", "Log 2", number, false));
    EXPECT_EQ(number, 9);
    EXPECT_TRUE(host.messages.isEmpty()); // quiet not-found

    // Nightly exists only as a performance report, so asking for it as a compare report gives -1.
    EXPECT_EQ(RunNamedReportOnLog("Nightly", ANA_COMPARE, "Build 1", "Default", "Log 1"), -1);
    ASSERT_EQ(RunNamedReportOnLog("Nightly", ANA_PERFORMANCE, "Build 1", "Default", "Log 1"), 0);
    // The run finishes through the event loop, which this wait keeps turning for up to 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.opened.isEmpty(); }, 60000));
    // The run's files are in a folder of its own under the log's performance data.
    const QString perf = QFileInfo(log->Property("PerformanceDataPath").toString()).canonicalFilePath();
    EXPECT_TRUE(QFileInfo(host.opened[0]).canonicalFilePath().startsWith(perf + "/run-")) << host.opened[0].toStdString();
    EXPECT_TRUE(repo->InsideProject(host.opened[0]));

    EXPECT_FALSE(RunReportOnLog(CLoadTestReportDef(0), "Build 1", "Default", "Gone", false));
    EXPECT_EQ(host.messages.last(), "The selected test log does not exist anymore.");
}

TEST_F(RepositoryTest, PathsOutsideTheProjectAreNotUsed)
{
    QTemporaryDir outside;
    EXPECT_FALSE(repo->InsideProject(outside.filePath("master.log")));
    // This path begins with the data folder's name yet climbs out of it, so comparing prefixes
    // alone would accept it.
    EXPECT_FALSE(repo->InsideProject(server->DataFolder() + "/../elsewhere/master.log"));
    EXPECT_FALSE(repo->InsideProject("relative/master.log"));
    EXPECT_TRUE(repo->InsideProject(master));
    // A link inside the project that leads out of it is judged by where it leads.
    const QString link = server->DataFolder() + "/link";
    ASSERT_TRUE(QFile::link(outside.path(), link));
    // There is no master.log behind the link, so the answer has to come from resolving the folder.
    EXPECT_FALSE(repo->InsideProject(link + "/master.log"));
}

} // namespace
