// A run's feed end to end without the engine: the observer calls of a small
// run leave the test log in the datastore (made with the run's login token),
// the resource counters, the computer list and the run map in the log's
// agent folder, and the run in the monitor's records.
#include "runfeedfixture.h"

#include "launch/launchinfoblock.h"
#include "tests/common/progresswindow.h"
#include "launch/runfeed/runfeed.h"
#include "monitor/monitorstate.h"
#include "platform/analyzer/resourcecounterfile.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/vex/vexlogevent.h"
#include "platform/vex/vexlogwriter.h"
#include "platform/win/wnd.h"
#include "tests/platform/vex/testproject.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstdint>

using namespace vextest;
using runfeed::CRunFeed;
using runfeed::RunFeedOptions;

namespace {

// Gives "<missing>" for a file that cannot be opened, so a comparison tells an absent file from an
// empty one and the failure message shows which it was.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Ev {
    int type;
    QString name;
    int result;
};

// Copies the direct children of an event into a plain vector, so a test can index from 0. The
// collection itself counts from 1, which is why the loop runs from 1 up to and including Count();
// code further down that calls Item() directly uses the same 1-based numbers.
std::vector<Ev> Children(const vex::IVexLogEventPtr& e)
{
    std::vector<Ev> out;
    auto c = e->Children();
    for (long i = 1; i <= c->Count(); ++i) {
        auto x = c->Item(i);
        out.push_back({x->TypeCode(), x->Name(), x->Result()});
    }
    return out;
}

class RunFeedLog : public BackendTest
{
protected:
    // Options for a run logged into the fixture's project. A call asks the server for a new login
    // token, so two feeds built from two calls do not share one. The monitor and the agent folder
    // stay unset: a test that wants monitor records sets the former, and the latter is left for
    // the feed to choose.
    RunFeedOptions Options(const QString& log = QStringLiteral("Run 1"))
    {
        RunFeedOptions o;
        o.testLog = runfeed::TestLogTarget{project->path, server->IssueLoginToken(), QStringLiteral("Load tests"),
                                           QStringLiteral("Performance"), log};
        o.computer = QStringLiteral("lab-linux-01");
        o.sampleMs = 100;
        return o;
    }
    QTemporaryDir outside;
};
VEX_BACKENDS(RunFeedLog);

} // namespace

TEST_P(RunFeedLog, RunLeavesItsTestLogCountersAndRunMap)
{
    // The file lies in a temporary folder of its own, apart from the project, which is what makes
    // the feed copy it rather than point to it.
    const QString master = outside.filePath(QStringLiteral("master.log"));
    QFile m(master);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("MASTER LOG\n");
    m.close();

    // Declared before the feed because the feed is given its address: locals are destroyed in
    // reverse order, so the state outlives the feed.
    CMonitorState state;
    RunFeedOptions o = Options();
    o.monitor = &state;
    CRunFeed feed(o);
    ASSERT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
    // The agent folder is known as soon as the feed is constructed, before the first observer
    // call.
    ASSERT_FALSE(feed.AgentFolder().isEmpty());
    runfeedtest::PlaySmallRun(feed, master, true);
    ASSERT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
    // Testers 0 and 1 reach Done and are counted; tester 2 ends as Stopped and is not.
    EXPECT_EQ(state.GetEndedTestersA(), 2);
    state.FreeMonitorRecords();

    auto log = server->LogByNames(QStringLiteral("Load tests"), QStringLiteral("Performance"), QStringLiteral("Run 1"));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->Key(), feed.LogPaths().logKey);
    auto top = log->TopEvents();
    ASSERT_EQ(top->Count(), 2);
    auto suite = top->Item(1);
    EXPECT_EQ(suite->TypeCode(), 5);
    EXPECT_EQ(suite->Name(), "Load - browse and buy");
    // The stop decides the result of the suite: it is Warning although a command failed and the
    // first tester below it is Fail.
    EXPECT_EQ(suite->Result(), vex::result::Warning); // stopped
    EXPECT_EQ(suite->StartTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()));
    // The end is the start of the run plus the summary's durationMs of 1900, not the time of the
    // last tester event, which is 1800.
    EXPECT_EQ(suite->EndTime(), suite->StartTime().addMSecs(1900));
    const auto testers = Children(suite);
    ASSERT_EQ(testers.size(), 6u);
    // The opening (12) and the closing (14) of a tester are siblings, so three testers give six
    // children. They stand in tester order, whatever the order of their ends. The name is the
    // group's name with the tester's number in that group: tester 2 has group 1 and number 1,
    // hence "Browsers[1]".
    const std::pair<int, const char*> shape[] = {{12, "Buyers[1]"}, {14, "Buyers[1]"},   {12, "Buyers[2]"},
                                                 {14, "Buyers[2]"}, {12, "Browsers[1]"}, {14, "Browsers[1]"}};
    for (size_t i = 0; i < testers.size(); ++i) {
        EXPECT_EQ(testers[i].type, shape[i].first) << i;
        EXPECT_EQ(testers[i].name, QLatin1String(shape[i].second)) << i;
    }
    // Even indexes are the opening events, which carry the tester's result: 0, 2 and 4 are testers
    // 0, 1 and 2.
    EXPECT_EQ(testers[0].result, vex::result::Fail);    // a failed command
    EXPECT_EQ(testers[2].result, vex::result::Pass);
    EXPECT_EQ(testers[4].result, vex::result::Warning); // stopped before its end
    EXPECT_EQ(suite->ClosingEvent()->TypeCode(), 6);
    EXPECT_EQ(suite->ClosingEvent()->Name(), "Load - browse and buy");
    // The numbers come from the summary handed to RunEnded. The text is searched for rather than
    // compared whole, so other words may stand around it.
    EXPECT_NE(suite->ClosingEvent()->Property(QStringLiteral("_Vex13")).toString().indexOf(QStringLiteral("Stopped: 6 command(s), 1 failed")), -1);

    auto first = suite->Children()->Item(1);
    EXPECT_EQ(first->Property(QStringLiteral("_Vex22")).toString(), "lab-linux-01");
    const auto scripts = Children(first);
    // Tester 0 ran two scripts, and a script leaves an opening (3) and a closing (4) side by side:
    // indexes 0 and 1 are Login, 2 and 3 are Browse and buy.
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0].type, 3);
    EXPECT_EQ(scripts[0].name, "Login");
    EXPECT_EQ(scripts[0].result, vex::result::Pass);
    EXPECT_EQ(scripts[1].type, 4);
    EXPECT_EQ(scripts[2].name, "Browse and buy");
    EXPECT_EQ(scripts[2].result, vex::result::Fail);
    // Item(3) is the same event as scripts[2], since the collection counts from 1.
    auto failed = first->Children()->Item(3);
    EXPECT_EQ(failed->FailureDescription(), "1 of 3 command(s) failed; the first: POST /cart");
    EXPECT_EQ(failed->Property(QStringLiteral("_Vex18")).toInt(), 13);
    EXPECT_TRUE(first->Children()->Item(1)->Property(QStringLiteral("_Vex18")).toString().isEmpty()); // passed: no line
    // Item(5) is the opening of Browsers[1], and its first child is the script that got a
    // ScriptStarted but no ScriptEnded. The feed has to close it by itself when the run ends, with
    // Warning instead of Pass, although its one command passed.
    auto unfinished = suite->Children()->Item(5)->Children()->Item(1);
    EXPECT_EQ(unfinished->Result(), vex::result::Warning);
    EXPECT_EQ(unfinished->FailureReason(), "Not finished");

    // The master log was outside the project: the log keeps a copy.
    const QString own = log->Property(QStringLiteral("MasterLogFilePath")).toString();
    EXPECT_TRUE(own.startsWith(server->DataFolder())) << own.toStdString();
    EXPECT_EQ(ReadAll(own), "MASTER LOG\n");

    const std::string agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString().toStdString();
    // The folder named in the log must be the very one the feed reports, because the files read
    // below are looked for through the log's property.
    EXPECT_EQ(agents, feed.AgentFolder().toStdString());
    EXPECT_EQ(ReadRunComputerList(agents), (std::vector<std::string>{"lab-linux-01"}));
    ResourceCounterFile counters;
    std::string error;
    EXPECT_TRUE(ReadResourceCounterFile(ResourceCounterPath(agents, 'a', 0), counters, &error)) << error;
    EXPECT_EQ(counters.computer, "lab-linux-01");
    RunMapData map;
    ASSERT_EQ(ReadRunMapFile(agents + "/run_mapfile", map), RM_OK);
    EXPECT_EQ(map.userBound, 3);
    ASSERT_EQ(map.scripts.size(), 2u);
    EXPECT_EQ(map.scripts[0].commands, (std::vector<std::string>{"POST /login"}));
    // Browse and buy sent GET /home twice, with POST /cart between. The map lists a command once,
    // in the order of its first use, so three commands become two names.
    EXPECT_EQ(map.scripts[1].commands, (std::vector<std::string>{"GET /home", "POST /cart"}));
    ASSERT_EQ(map.groups.size(), 2u);
    EXPECT_EQ(map.groups[0].name, "Buyers");
    ASSERT_EQ(map.groups[0].users.size(), 2u);
    // These are indexes into map.scripts: the first buyer ran Login (0) and Browse and buy (1),
    // the one browser just the latter.
    EXPECT_EQ(map.groups[0].users[0].scripts, (std::vector<int>{0, 1}));
    // User ids in the map do not start at 0: the second buyer is tester 1 to the observer and user
    // 2 here.
    EXPECT_EQ(map.groups[0].users[1].userId, 2);
    EXPECT_EQ(map.groups[1].users[0].scripts, (std::vector<int>{1}));
}

TEST_P(RunFeedLog, TakesOnlyAnEmptyLogOfThatNameAndNothingWithABadToken)
{
    // A log that holds a run already is not mixed with this one.
    auto held = NewLog(QStringLiteral("Load tests"), QStringLiteral("Run 1"));
    // This log lies in the folder Default, so it supplies the build looked up next without adding
    // to the logs of Performance, which are counted at the end.
    ASSERT_EQ(held->Parent()->Name(), "Default");
    auto folder = server->AssetByName(QStringLiteral("Build"), QStringLiteral("Load tests"))
                      ->CreateChild(QStringLiteral("LogFolder"), QStringLiteral("Performance"));
    auto old = server->AsLog(folder->CreateChild(QStringLiteral("Log"), QStringLiteral("Old run")));
    {
        // One event is enough to make the log count as used. It has to be committed before the
        // feed below is constructed, since the refusal comes from the constructor.
        auto w = old->OpenWriter();
        vex::LogEventRecord e;
        e.typeCode = 5;
        e.name = QStringLiteral("earlier");
        w->AddEvent(0, e);
        w->Commit();
    }
    {
        CRunFeed feed(Options(QStringLiteral("Old run")));
        ASSERT_EQ(feed.Problems().size(), 1);
        EXPECT_NE(feed.Problems()[0].indexOf(QStringLiteral("already holds a run")), -1) << feed.Problems()[0].toStdString();
        EXPECT_TRUE(feed.AgentFolder().isEmpty());
        // A refused feed must still accept the calls of a whole run: it drops them, leaves the old
        // log at its one event and does not repeat its problem, so the count stays at 1.
        runfeedtest::PlaySmallRun(feed);
        EXPECT_EQ(feed.Problems().size(), 1);
    }
    EXPECT_EQ(old->EventCount(), 1);

    // An empty log of that name is taken; a master log inside the project is
    // pointed to where it is.
    auto empty = server->AsLog(folder->CreateChild(QStringLiteral("Log"), QStringLiteral("Prepared")));
    const QString inside = server->DataFolder() + QStringLiteral("/runs/master-7.log");
    QDir().mkpath(server->DataFolder() + QStringLiteral("/runs"));
    QFile m(inside);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("M");
    m.close();
    {
        CRunFeed feed(Options(QStringLiteral("Prepared")));
        ASSERT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
        // The same key shows that the prepared log itself was taken and no second one of that name
        // was made.
        EXPECT_EQ(feed.LogPaths().logKey, empty->Key());
        runfeedtest::PlaySmallRun(feed, inside, true);
        EXPECT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
    }
    // This handle was taken before the run was written, so it is refreshed before the event count
    // and the property are read from it.
    empty->Refresh();
    EXPECT_GT(empty->EventCount(), 1);
    // Both sides are made canonical so that links or a different spelling of the folder do not
    // matter. Qt gives an empty string for a file that does not exist, and the master log was
    // written above, so two empty strings cannot match here.
    EXPECT_EQ(QFileInfo(empty->Property(QStringLiteral("MasterLogFilePath")).toString()).canonicalFilePath(),
              QFileInfo(inside).canonicalFilePath());

    // A token that is not one logs nothing in and makes nothing.
    RunFeedOptions o = Options(QStringLiteral("Never"));
    // The other options stay valid, so the token is the one thing that can make this feed fail.
    o.testLog->token = QStringLiteral("cwt1.1.AAAA");
    {
        CRunFeed feed(o);
        ASSERT_EQ(feed.Problems().size(), 1);
        EXPECT_NE(feed.Problems()[0].indexOf(QStringLiteral("cannot be made")), -1) << feed.Problems()[0].toStdString();
        runfeedtest::PlaySmallRun(feed);
    }
    EXPECT_EQ(errorOf([&] { folder->ChildByName(QStringLiteral("Log"), QStringLiteral("Never")); }), vex::err::NotFound);

    // A run that never ended (its start failed) leaves nothing it made
    // behind, and what was there before stays.
    RunFeedOptions fresh = Options(QStringLiteral("Unstarted"));
    fresh.testLog->build = QStringLiteral("Never built");
    // Two cases: a log whose build and folder exist already, and one whose build has to be made
    // first. Neither feed gets a single observer call, so what they made must be gone once they
    // are destroyed. The loop's o hides the one above with the bad token.
    for (const RunFeedOptions& o : {Options(QStringLiteral("Unstarted")), fresh}) {
        CRunFeed feed(o);
        ASSERT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
    }
    EXPECT_EQ(errorOf([&] { folder->ChildByName(QStringLiteral("Log"), QStringLiteral("Unstarted")); }), vex::err::NotFound);
    EXPECT_EQ(errorOf([&] { server->AssetByName(QStringLiteral("Build"), QStringLiteral("Never built")); }), vex::err::NotFound);
    // The two are Old run and Prepared, so the removal took neither of them along.
    EXPECT_EQ(folder->Children(QStringLiteral("Log"))->Count(), 2);
}

TEST_P(RunFeedLog, TheFeedOfALaunchBlockLogsTheRunUnderItsNames)
{
    auto block = std::make_unique<LaunchInfoBlock>();
    block->Reset();
    // The result of SetText is checked, so a name the block did not take stops the test here
    // instead of showing up later as a log that cannot be found.
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->projectPath, project->path) &&
                LaunchInfoBlock::SetText(block->runToken, server->IssueLoginToken()) &&
                LaunchInfoBlock::SetText(block->buildName, QStringLiteral("Build 9")) &&
                LaunchInfoBlock::SetText(block->logFolderName, QStringLiteral("Nightly")) &&
                LaunchInfoBlock::SetText(block->testLogName, QStringLiteral("Load 1")));
    CMonitorState state;
    state.SetResourceUpdateRate(5);
    {
        const auto feed = runfeed::MakeRunFeed(&state, *block);
        ASSERT_TRUE(feed->Problems().isEmpty()) << feed->Problems().join(u'\n').toStdString();
        runfeedtest::PlaySmallRun(*feed);
        EXPECT_TRUE(feed->Problems().isEmpty()) << feed->Problems().join(u'\n').toStdString();
    }
    state.FreeMonitorRecords();
    auto log = server->LogByNames(QStringLiteral("Build 9"), QStringLiteral("Nightly"), QStringLiteral("Load 1"));
    EXPECT_EQ(log->TopEvents()->Count(), 2);

    // A token the datastore refuses: the launch window is told, the run goes on unlogged.
    ProgressWindow window;
    block->progressWindow = window.Handle();
    LaunchInfoBlock::SetText(block->runToken, QStringLiteral("cwt1.1.AAAA"));
    LaunchInfoBlock::SetText(block->testLogName, QStringLiteral("Load 3"));
    // The returned feed is dropped at once and no run is played, so the line in the window comes
    // from making the feed.
    runfeed::MakeRunFeed(nullptr, *block);
    ASSERT_EQ(window.lines.size(), 1);
    EXPECT_TRUE(window.lines[0].startsWith(QStringLiteral("18 The test log cannot be made: "))) << window.lines[0].toStdString();
    // The next feed is built from the same block, and without this it would be given the window as
    // well.
    block->progressWindow = 0;

    // Without a token the run goes unlogged: its files go to the block's
    // log directory.
    QTemporaryDir dir;
    LaunchInfoBlock::SetText(block->runToken, QString());
    // Build 9 and Nightly exist since the first feed of this test, so the NotFound checked below
    // can come just from the log's name.
    LaunchInfoBlock::SetText(block->testLogName, QStringLiteral("Load 2"));
    LaunchInfoBlock::SetText(block->logDirectory, dir.path());
    {
        const auto feed = runfeed::MakeRunFeed(nullptr, *block);
        EXPECT_EQ(feed->AgentFolder(), dir.path());
        runfeedtest::PlaySmallRun(*feed);
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("run_mapfile"))));
    EXPECT_EQ(errorOf([&] { server->LogByNames(QStringLiteral("Build 9"), QStringLiteral("Nightly"), QStringLiteral("Load 2")); }),
              vex::err::NotFound);
}

TEST(RunFeed, WithoutATestLogWritesItsFilesIntoTheGivenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunFeedOptions o;
    // The folder is not created here, so the feed has to make it. With testLog left unset there is
    // no log to take a folder from.
    o.agentFolder = dir.filePath(QStringLiteral("agents"));
    o.computer = QStringLiteral("here");
    o.sampleMs = 100;
    {
        CRunFeed feed(o);
        runfeedtest::PlaySmallRun(feed);
        EXPECT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();
    }
    RunMapData map;
    EXPECT_EQ(ReadRunMapFile(o.agentFolder.toStdString() + "/run_mapfile", map), RM_OK);
    EXPECT_EQ(map.groups.size(), 2u);
    ResourceCounterFile a;
    EXPECT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentFolder.toStdString(), 'a', 0), a));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ResourceCounterPath(o.agentFolder.toStdString(), 'n', 0))));

    // Names the run map cannot hold are made fit for it.
    EXPECT_EQ(runfeed::RunMapName(QStringLiteral("a\nb\rc\x0e" "d")), "a b c d");
    EXPECT_EQ(runfeed::RunMapName(QString(50, u'x')).size(), kRunMapNameMax);
    // In UTF-8 this is 42 + 2 = 44 bytes. The limit counts bytes, so cutting at it blindly could
    // leave half of the last letter; the name goes back to its last whole letter, 42 bytes.
    const std::string cut = runfeed::RunMapName(QString(42, u'x') + QStringLiteral("ü"));
    EXPECT_EQ(cut, std::string(42, 'x')); // the two-byte letter does not fit and is not split
}
