// The run feed watching real runs of the execution engine: a run played to
// its end and one cancelled half way leave consistent monitor records, the
// run map of what was played and the counters of this machine.
#include "launch/runfeed/runfeed.h"
#include "monitor/monitorlockorder.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserstatus.h"
#include "platform/analyzer/resourcecounterfile.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/vxengine/executionengine.h"
#include "tests/platform/vxengine/enginefixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using enginetest::GroupOf;
using enginetest::ScriptNode;

namespace {

// The handler is a plain function without a context argument, so its count has to live outside the
// test. It is atomic so that violations reported from several threads at once are all counted.
std::atomic<int> g_violations = 0;
void CountViolation(int, int) { ++g_violations; }

// Five testers in two groups. Pay is written to fail, which gives a known failure rate, and
// lookThink goes as text into the think line of Look: a short one lets the run end quickly, a long
// one holds the testers there until the cancel.
vxengine::Plan SmallPlan(const char* lookThink)
{
    vxengine::Plan plan;
    plan.suiteName = QStringLiteral("Shop load");
    plan.scripts.insert(QStringLiteral("Shop"), vuscript::Parse("request Home duration 5 outcome pass\n"
                                                                "request Pay duration 5 outcome fail\n",
                                                                QStringLiteral("Shop")));
    plan.scripts.insert(QStringLiteral("Look"),
                        vuscript::Parse(QByteArray("request Item duration 5 outcome pass\nthink ") + lookThink + "\n",
                                        QStringLiteral("Look")));
    plan.groups.push_back(GroupOf("Buyers", 3, {ScriptNode("Shop", 2), ScriptNode("Look", 1)}));
    plan.groups.push_back(GroupOf("Browsers", 2, {ScriptNode("Look", 3)}));
    return plan;
}

} // namespace

TEST(RunFeedEngine, CompletedAndCancelledRunsLeaveConsistentRecordsAndFiles)
{
    // The handler is global to the process, so the former one is kept and put back after both
    // cases.
    const auto previous = monitorlockorder::SetViolationHandler(&CountViolation);
    g_violations = 0;
    struct Case {
        const char* name;
        const char* lookThink; // seconds
        bool cancel;
    };
    for (const Case& c : {Case{"completed", "0.01", false}, Case{"cancelled", "30", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The order of these locals matters: the engine calls the feed and the feed writes into
        // the state, so the state is declared first and the engine lives in the inner block, gone
        // before the records are examined.
        CMonitorState state;
        runfeed::RunFeedOptions o;
        o.monitor = &state;
        o.agentFolder = dir.filePath(QStringLiteral("agents"));
        o.computer = QStringLiteral("here");
        o.sampleMs = 100;
        runfeed::CRunFeed feed(o);
        {
            vxengine::ExecutionEngine engine;
            engine.AddObserver(&feed);
            QString error;
            ASSERT_TRUE(engine.Start(SmallPlan(c.lookThink), dir.filePath(QStringLiteral("master.log")), &error))
                << error.toStdString();
            if (c.cancel) {
                // Every tester is in its long think time before the cancel.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                // Polls every 5 ms until both Browsers show state code 6, for at most 60 seconds.
                // The group may not be in the records yet when polling starts, hence the test of
                // g.
                while (std::chrono::steady_clock::now() < until) {
                    CMonitorGroupData* g = state.FindMonitorGroup(QStringLiteral("Browsers"));
                    int thinking = 0;
                    if (g)
                        for (CMonitorUserData* t : CMonitorState::Snapshot(g->GetTesters()))
                            thinking += t->GetStateCode() == 6;
                    if (thinking == 2)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                engine.Cancel();
            }
            // For Browsers the long case holds three thinks of 30 seconds, 90 in all, so even a
            // run that ignored the cancel could end within these 120 seconds. That the cancel took
            // effect is shown by the abnormal ends checked below.
            ASSERT_TRUE(engine.Wait(120000));
        }
        EXPECT_TRUE(feed.Problems().isEmpty()) << feed.Problems().join(u'\n').toStdString();

        CMonitorGroupData* buyers = state.FindMonitorGroup(QStringLiteral("Buyers"));
        CMonitorGroupData* browsers = state.FindMonitorGroup(QStringLiteral("Browsers"));
        // The records also keep a group under the computer's name. It covers the testers of both
        // groups, so its ends add up to 3 + 2 = 5 whether the run completed or was cancelled.
        CMonitorGroupData* here = state.FindMonitorGroup(QStringLiteral("here"));
        ASSERT_TRUE(buyers && browsers && here);
        EXPECT_EQ(here->GetNormalEndCount() + here->GetAbnormalEndCount(), 5);
        EXPECT_EQ(here->GetActiveCount(), 0);
        EXPECT_EQ(here->GetBreakOutCounts(), (std::array<quint16, 3>{0, 0, 0}));
        EXPECT_EQ(state.GetStartedTesters(), 0);
        if (!c.cancel) {
            EXPECT_EQ(state.GetEndedTestersA(), 5);
            // A buyer: Shop twice (Pay fails each time), then Look.
            const CMonitorUserStatusFields f = state.GetTesterById(0)->ReadStatus();
            EXPECT_EQ(f.commandCount, 5);
            // The five commands are Home, Pay, Home, Pay and Item; the two Pay fail, and 2 of 5 is
            // 40 percent.
            EXPECT_EQ(f.overallFailureRate, 40u);
            EXPECT_EQ(f.StateCode(), 16);
        } else {
            // Just Browsers are checked, because they are the group the loop above waited for.
            EXPECT_EQ(browsers->GetAbnormalEndCount(), 2);
        }

        RunMapData map;
        const std::string agents = o.agentFolder.toStdString();
        ASSERT_EQ(ReadRunMapFile(agents + "/run_mapfile", map), RM_OK);
        EXPECT_EQ(map.userBound, 5);
        ASSERT_EQ(map.groups.size(), 2u);
        EXPECT_EQ(map.groups[0].name, "Buyers");
        EXPECT_EQ(map.groups[0].users.size(), 3u);
        // Every script a tester ran is named with the commands it ran.
        std::set<std::string> commands;
        for (const auto& s : map.scripts)
            commands.insert(s.commands.begin(), s.commands.end());
        // Holds in both cases, since Look sends Item before it thinks and a cancel during the
        // think comes after it.
        EXPECT_TRUE(commands.count("Item")) << c.name;
        if (!c.cancel) {
            EXPECT_EQ(commands, (std::set<std::string>{"Home", "Pay", "Item"}));
            // Shop was played twice but is listed once, so a buyer has two scripts and not three.
            ASSERT_EQ(map.groups[0].users[0].scripts.size(), 2u);
        }
        ResourceCounterFile a;
        std::string error;
        EXPECT_TRUE(ReadResourceCounterFile(ResourceCounterPath(agents, 'a', 0), a, &error)) << error;
        EXPECT_EQ(ReadRunComputerList(agents), (std::vector<std::string>{"here"}));
        // Comes last in the case because the group pointers taken above belong to these records.
        state.FreeMonitorRecords();
    }
    monitorlockorder::SetViolationHandler(previous);
    EXPECT_EQ(g_violations.load(), 0);
}
