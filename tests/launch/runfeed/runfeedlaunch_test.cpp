// A run started the way the full client starts one: the launch library's
// StartRun with a launch-info block that names the project, the run's login
// token and the log's names. The installed run feed logs the run into the
// datastore and leaves the counters and the run map with the log.
#include "launch/launchinfoblock.h"
#include "launch/runfeed/runfeed.h"
#include "monitor/monitorstate.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/vex/vexlogevent.h"
#include "platform/vxengine/executionengine.h"
#include "platform/vxlaunch/vxlaunchlibrary.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "tests/platform/vex/testproject.h"

#include <QDir>
#include <QFile>

namespace {

// Creates the missing parent folders first, because opening a file for writing does not create
// them. The fatal assertions need a function that returns void, and they leave just this helper: a
// failed write is recorded as a failure, but the calling test goes on with its next line.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A prepared suite: group "Shoppers" of 2 testers runs "Buy" twice.
QByteArray SuiteBytes()
{
    // The group mode is set before the items go in. Each item is inserted first and its data
    // attached afterwards, because SetItemData needs the handle that InsertItem returns. The data
    // objects are moved into the tree, so they can't be changed through the local pointers after
    // that.
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    auto group = std::make_unique<GroupItemData>();
    group->name = QStringLiteral("Shoppers");
    group->fixedUsers = 2;
    const TreeItem shoppers = suite.Tree().InsertItem(QStringLiteral("Shoppers"), KindUserGroup, suite.GroupRoot(), CItemTree::Last);
    suite.Tree().SetItemData(shoppers, std::move(group));
    auto script = std::make_unique<ScriptItemData>();
    // Name and location are both Buy, the base name of the Buy.s that the test writes into the
    // script folder.
    script->name = script->location = QStringLiteral("Buy");
    script->source = QStringLiteral("Load scripts");
    script->iterations = 2;
    const TreeItem buy = suite.Tree().InsertItem(QStringLiteral("Buy"), KindScript, shoppers, CItemTree::Last);
    suite.Tree().SetItemData(buy, std::move(script));
    return suite.FileState().BuildFile(12);
}

} // namespace

TEST(RunFeedLaunch, StartRunOfTheLaunchLibraryLeavesTheTestLogOfTheRun)
{
    vextest::TestProject project(vextest::Kind::Sqlite);
    auto server = project.Login();
    const QString run = server->DataFolder() + QStringLiteral("/Runs/one");
    const QString scripts = server->DataFolder() + QStringLiteral("/scripts");
    // The build, folder and log names on the b line are repeated in the launch-info block and in
    // the LogByNames call below. All three places have to change together, or the lookup asks for
    // a log other than the one the run was told to write.
    Write(run + QStringLiteral("/launch_file.tmp"),
          "l;" + run.toUtf8() + "/log.txt;" + run.toUtf8() + "\nI;Shop load\np;/p;/p/D;/p/D/Vex_Scripts/;/p/D/Vex_Datapools;/p/D/\n"
          "b;Build 1;Folder 1;Log 1\ns;Load scripts;NOT_APPLICABLE;VU;1;;2\nA;0\nQ;0\n");
    Write(run + QStringLiteral("/suite.sss"), SuiteBytes());
    // One request passes and one fails in each pass through the script, so the run finishes
    // normally while its log still ends with a failed result. The request names return below as
    // the commands of the run map.
    Write(scripts + QStringLiteral("/Buy.s"), "request Home duration 5 outcome pass\nrequest Pay duration 5 outcome fail\n");

    auto block = std::make_unique<LaunchInfoBlock>();
    block->Reset();
    // The setters are chained, so the first one that reports false stops the rest and ends the
    // test before a half-filled block can start a run.
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->runFolder, run) &&
                LaunchInfoBlock::SetText(block->suiteFilePath, run + QStringLiteral("/suite.sss")) &&
                LaunchInfoBlock::SetText(block->scriptFolder, scripts) &&
                LaunchInfoBlock::SetText(block->logDirectory, run) &&
                LaunchInfoBlock::SetText(block->projectPath, project.path) &&
                LaunchInfoBlock::SetText(block->runToken, server->IssueLoginToken()) &&
                LaunchInfoBlock::SetText(block->buildName, QStringLiteral("Build 1")) &&
                LaunchInfoBlock::SetText(block->logFolderName, QStringLiteral("Folder 1")) &&
                LaunchInfoBlock::SetText(block->testLogName, QStringLiteral("Log 1")));

    // The feed gets the address of this local, so it has to outlive the run and the feed's use of
    // it.
    CMonitorState state;
    // The engine and the feed are installed before StartRun, so that the run has both from its
    // first event.
    vxengine::InstallExecutionEngine();
    runfeed::InstallRunFeed(&state);
    ASSERT_EQ(VxLaunchLibrary().StartRun(block.get()), 1);
    const auto engine = vxengine::CurrentRun();
    ASSERT_TRUE(engine);
    // StartRun can return while the run is still going. The summary, the counters, the log and the
    // agent files are read only after this wait has succeeded.
    ASSERT_TRUE(engine->Wait(120000));
    EXPECT_EQ(engine->Summary().end, vxengine::RunSummary::End::Completed);
    // Both hooks are cleared while state is still alive, so that a later test in the same process
    // does not start with this test's observer or run starter.
    vxengine::SetObserverProvider(nullptr);
    VxLaunchLibrary().SetRunStarter(nullptr);
    // Two testers come from fixedUsers = 2. The counter is read before the monitor records are
    // freed.
    EXPECT_EQ(state.GetEndedTestersA(), 2);
    state.FreeMonitorRecords();

    auto log = server->LogByNames(QStringLiteral("Build 1"), QStringLiteral("Folder 1"), QStringLiteral("Log 1"));
    auto top = log->TopEvents();
    ASSERT_EQ(top->Count(), 2);
    EXPECT_EQ(top->Item(1)->Name(), "Shop load");
    EXPECT_EQ(top->Item(1)->Result(), vex::result::Fail); // Pay fails
    EXPECT_EQ(top->Item(1)->ChildCount(), 4);              // two testers, start and end
    EXPECT_EQ(top->Item(1)->Children()->Item(1)->ChildCount(), 4); // Buy twice, start and end
    // The master log lies in the project's run folder: the log names it there.
    EXPECT_EQ(QFileInfo(log->Property(QStringLiteral("MasterLogFilePath")).toString()).canonicalFilePath(),
              QFileInfo(engine->Summary().masterLogPath).canonicalFilePath());
    const std::string agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString().toStdString();
    RunMapData map;
    ASSERT_EQ(ReadRunMapFile(agents + "/run_mapfile", map), RM_OK);
    // Two testers run Buy twice each, which makes four passes, yet the map holds one script with
    // each command listed once in script order.
    ASSERT_EQ(map.scripts.size(), 1u);
    EXPECT_EQ(map.scripts[0].commands, (std::vector<std::string>{"Home", "Pay"}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(agents + "/a000")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(agents + "/run_userlist")));
}
