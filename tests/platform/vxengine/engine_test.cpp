// The execution engine plays small schedules: what it logs, how long its
// commands take, how sync points and selectors behave, and how Stop and
// Cancel end a run.
#include "enginefixture.h"

#include "platform/analyzer/analyzerparams.h"
#include "platform/durable/durablefile.h"
#include "platform/analyzer/anareportoutputdata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <thread>

using namespace enginetest;
using vxengine::NodeKind;

namespace {

// The map holds pointers into log.records, so the log must outlive it and its records must not be
// moved or added to meanwhile. Within one command the records keep the order of the log. A command
// that was never logged has no entry, so at() throws for it; callers that expect absence use
// count().
std::map<std::string, std::vector<const MasterLogRecord*>> ByCommand(const ReadLog& log)
{
    std::map<std::string, std::vector<const MasterLogRecord*>> out;
    for (const MasterLogRecord& r : log.records)
        out[log.Name(r.command)].push_back(&r);
    return out;
}

} // namespace

// One small schedule is checked from several sides: the summary, the records, the tester table,
// the load timeline and the observer must all tell the same story of 3 testers and 30 commands.
TEST(ExecutionEngine, PlaysScheduleToTheEndWithRecordsAndTimes)
{
    vxengine::Plan plan;
    plan.suiteName = QStringLiteral("Small");
    // The line numbers of this script matter: the table below expects them as sourceLine, so
    // inserting a line here shifts the expected values.
    plan.scripts.insert(QStringLiteral("Shop"), Script("Shop", "transaction begin Buy\n"
                                                               "request Home duration 80 outcome pass\n"
                                                               "think 0.05\n"
                                                               "request Pay duration 40 outcome fail\n"
                                                               "transaction end Buy\n"
                                                               "verify Receipt expect pass\n"
                                                               "request Ping duration 0 outcome error\n"));
    plan.groups.push_back(GroupOf("Buyers", 3, {ScriptNode("Shop", 2)}));
    Recorder recorder;
    PlayedRun run;
    Play(run, plan, {}, &recorder);
    // Nothing below is worth checking if the log could not be read back, so this ends the test at
    // once.
    ASSERT_TRUE(run.log.ok) << run.log.error;

    EXPECT_EQ(run.summary.end, vxengine::RunSummary::End::Completed);
    EXPECT_TRUE(run.summary.masterLogWritten);
    EXPECT_EQ(run.summary.testersDone, 3u);
    // 3 testers x 2 runs x (3 requests + a transaction + a verification).
    ASSERT_EQ(run.log.records.size(), 30u);
    EXPECT_EQ(run.summary.commands, 30u);
    EXPECT_EQ(run.summary.failures, 12u); // Pay fails, Ping ends in error

    const auto by = ByCommand(run.log);
    struct Expect {
        const char* command;
        uint32_t ms;
        uint8_t status;
        uint8_t responseClass;
        uint32_t line;
    };
    // Buy covers what lies between its begin and its end: 80 + 50 of thinking + 40 = 170 ms. It is
    // logged with the line of its begin, and it passes although Pay inside it fails. An outcome of
    // error counts as a failure too, so Ping has the same status as Pay and is told apart by its
    // message.
    const Expect table[] = {
        {"Home", 80, CS_PASS, RC_HTTP_REQUEST, 2}, {"Pay", 40, CS_FAIL, RC_HTTP_REQUEST, 4},
        {"Buy", 170, CS_PASS, RC_TIMER, 1},        {"Receipt", 0, CS_PASS, RC_TESTCASE, 6},
        {"Ping", 0, CS_FAIL, RC_HTTP_REQUEST, 7},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.command);
        // Six is 3 testers times 2 runs. Checking the size first also keeps the front() call
        // further down from meeting an empty list.
        ASSERT_EQ(by.at(e.command).size(), 6u);
        for (const MasterLogRecord* r : by.at(e.command)) {
            EXPECT_EQ(r->status, e.status);
            EXPECT_EQ(r->responseClass, e.responseClass);
            EXPECT_EQ(r->sourceLine, e.line);
            EXPECT_EQ(run.log.Name(r->script), "Shop");
            // The time really elapsed: never less than the script asks; far
            // more only when something is badly wrong.
            EXPECT_GE(r->lastRecv - r->lastSent, e.ms);
            EXPECT_LT(r->lastRecv - r->lastSent, e.ms + 1000);
        }
    }
    const MasterLogRecord* ping = by.at("Ping").front();
    EXPECT_EQ(ping->flags & RF_ERROR_MESSAGE, RF_ERROR_MESSAGE);
    EXPECT_EQ(run.log.Name(ping->message), "error");

    // Command counts run 1..10 per tester, in order.
    std::map<uint32_t, std::vector<uint32_t>> counts;
    // Records of different testers may be interleaved in the log, so the counts are gathered per
    // tester first.
    for (const MasterLogRecord& r : run.log.records)
        counts[r.tester].push_back(r.commandCount);
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [tester, c] : counts) {
        // After sorting, a gap or a duplicate shows as a mismatch: 1, 2, 2, 4 fails at i = 2,
        // where 3 is expected. The count runs on across both runs of the script, five commands
        // each.
        std::sort(c.begin(), c.end());
        for (size_t i = 0; i < c.size(); ++i)
            EXPECT_EQ(c[i], i + 1);
    }
    // The tester table and the load timeline.
    ASSERT_EQ(run.log.testers.size(), 3u);
    // Testers are indexed from 0 in the table and in the records, but their number starts at 1.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.log.Name(run.log.testers[i].group), "Buyers");
        EXPECT_EQ(run.log.testers[i].number, i + 1);
    }
    ASSERT_FALSE(run.log.load.empty());
    // The timeline has to close with nobody active, otherwise a graph drawn from it would show
    // testers running past the end.
    EXPECT_EQ(run.log.load.back().active, 0u);
    uint32_t peak = 0;
    // Times must rise strictly, so two entries may not share a millisecond. The peak is taken over
    // the whole timeline because testers need not all start in the same entry.
    for (size_t i = 0; i < run.log.load.size(); ++i) {
        peak = std::max(peak, run.log.load[i].active);
        if (i > 0) {
            EXPECT_GT(run.log.load[i].timeMs, run.log.load[i - 1].timeMs);
        }
    }
    EXPECT_EQ(peak, 3u);

    // The observer saw the run from its start to its end, RunEnded last.
    std::lock_guard lock(recorder.mutex);
    // The recorder is read under its mutex, as its fields are filled by callbacks from the engine.
    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_TRUE(recorder.endedLast);
    // The observer is told of the transaction and the verification as well as of the requests,
    // which is why both counts equal the number of log records.
    EXPECT_EQ(recorder.commandsEnded, 30);
    EXPECT_EQ(recorder.commandsStarted, 30);
    ASSERT_FALSE(recorder.phases.empty());
    EXPECT_EQ(recorder.phases.front(), vxengine::RunPhase::Running);
    EXPECT_EQ(recorder.phases.back(), vxengine::RunPhase::Ended);
    for (uint32_t t = 0; t < 3; ++t)
        EXPECT_EQ(recorder.lastState[t], vxengine::TesterState::Done);
    EXPECT_EQ(recorder.summary.commands, 30u);
}

TEST(ExecutionEngine, OptionsMultiplyRunsAndDelayTheStart)
{
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 1 outcome pass\n"));
    // The options give 3 runs and a start delay of 150 ms. They multiply the node's own 2 runs to
    // 6 per tester. With one command in each run, commandCount is also the number of the run, so
    // the sixth request cannot be sent before 6 x 150 = 900 ms.
    plan.scriptOptions.insert(QStringLiteral("A"), vxengine::ScriptOptions{3, 150});
    plan.groups.push_back(GroupOf("G", 2, {ScriptNode("A", 2)}));
    PlayedRun run;
    Play(run, plan);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    ASSERT_EQ(run.log.records.size(), 2u * 2u * 3u);
    // Each of a tester's six runs waits its start delay first.
    for (const MasterLogRecord& r : run.log.records)
        EXPECT_GE(r.lastSent, 150u * r.commandCount);
}

TEST(ExecutionEngine, SyncPointReleasesWhenEveryTesterArrives)
{
    // Four testers think 0, 100, 200 and 300 ms before the sync point.
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("T0"), Script("T0", "request Before duration 1 outcome pass\n"));
    plan.scripts.insert(QStringLiteral("T1"), Script("T1", "think 0.1\nrequest Before duration 1 outcome pass\n"));
    plan.scripts.insert(QStringLiteral("T2"), Script("T2", "think 0.2\nrequest Before duration 1 outcome pass\n"));
    plan.scripts.insert(QStringLiteral("T3"), Script("T3", "think 0.3\nrequest Before duration 1 outcome pass\n"));
    plan.scripts.insert(QStringLiteral("After"), Script("After", "sync Meet\nrequest After duration 5 outcome pass\n"));
    std::vector<vxengine::Node> branches = {ScriptNode("T0"), ScriptNode("T1"), ScriptNode("T2"), ScriptNode("T3")};
    // The parallel selector hands tester 0 the script T0, tester 1 T1 and so on, which makes the
    // four arrive at different times. All of them then go on to After, where the sync point
    // stands.
    plan.groups.push_back(GroupOf("G", 4, {Selector(NodeKind::Parallel, 1, branches), ScriptNode("After")}));
    // The timeout of 0 must not release anybody early: the release is expected only once all four
    // have arrived.
    plan.syncPoints.push_back({QStringLiteral("Meet"), 0});
    Recorder recorder;
    PlayedRun run;
    Play(run, plan, {}, &recorder);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    const auto by = ByCommand(run.log);
    uint32_t lastBefore = 0;
    for (const MasterLogRecord* r : by.at("Before"))
        lastBefore = std::max(lastBefore, r->lastRecv);
    // This proves that the slowest tester really was 300 ms late. Without it the comparison below
    // could hold even if nobody had to wait.
    EXPECT_GE(lastBefore, 300u);
    ASSERT_EQ(by.at("After").size(), 4u);
    for (const MasterLogRecord* r : by.at("After"))
        EXPECT_GE(r->firstSent, lastBefore);
    std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.releases.size(), 1u);
    // A release is recorded as the number of testers let go and whether a timeout caused it.
    EXPECT_EQ(recorder.releases[0].first, 4u);
    EXPECT_FALSE(recorder.releases[0].second);
}

// Both rules are played with the same six testers. Start times are measured from the recorded
// release, not from the start of the run, so the time taken to gather does not blur the result.
TEST(ExecutionEngine, SyncPointReleasesTogetherAfterItsRestartTimeOrStaggered)
{
    struct Case {
        const char* what;
        vxengine::SyncPoint rule;
        // Milliseconds. The lower limit is the shortest wait the rule allows; the upper one is its
        // longest wait plus a second of slack for a busy machine: 500 + 1000 and 800 + 1000.
        uint32_t atLeast, below; // after the release
        bool spread;
    };
    vxengine::SyncPoint together{QStringLiteral("Meet")};
    together.restartMs = 500;
    vxengine::SyncPoint staggered{QStringLiteral("Meet")};
    staggered.staggered = true;
    staggered.minMs = 200;
    staggered.maxMs = 800;
    const Case cases[] = {{"together", together, 500, 1500, false}, {"staggered", staggered, 200, 1800, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxengine::Plan plan;
        plan.scripts.insert(QStringLiteral("A"), Script("A", "sync Meet\nrequest After duration 1 outcome pass\n"));
        plan.groups.push_back(GroupOf("G", 6, {ScriptNode("A")}));
        plan.syncPoints.push_back(c.rule);
        Recorder recorder;
        PlayedRun run;
        Play(run, plan, {}, &recorder);
        ASSERT_TRUE(run.log.ok) << run.log.error;
        ASSERT_EQ(run.log.records.size(), 6u);
        uint32_t released = 0;
        {
            std::lock_guard lock(recorder.mutex);
            ASSERT_EQ(recorder.releases.size(), 1u);
            // Copied out so that the lock is not held during the checks that follow. The release
            // time and firstSent are compared directly, so both must count from the same start of
            // the run.
            released = recorder.releaseTimes[0];
        }
        // A set keeps distinct start times only. Six testers sharing one wait may fall into one
        // entry; staggered ones must give at least two.
        std::set<uint32_t> starts;
        for (const MasterLogRecord& r : run.log.records) {
            EXPECT_GE(r.firstSent, released + c.atLeast);
            EXPECT_LT(r.firstSent, released + c.below);
            starts.insert(r.firstSent);
        }
        if (c.spread)
            EXPECT_GT(starts.size(), 1u);
    }
}

TEST(ExecutionEngine, SyncPointTimeoutReleasesThoseWaiting)
{
    // Tester 2 comes 1.5 s late; the sync point gives up after 200 ms.
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("Fast"), Script("Fast", "sync Meet\nrequest Go duration 1 outcome pass\n"));
    plan.scripts.insert(QStringLiteral("Slow"), Script("Slow", "think 1.5\nsync Meet\nrequest Go duration 1 outcome pass\n"));
    // Tester 0 gets Fast and tester 1 gets Slow, the indexes used for goAt below.
    plan.groups.push_back(GroupOf("G", 2, {Selector(NodeKind::Parallel, 1, {ScriptNode("Fast"), ScriptNode("Slow")})}));
    plan.syncPoints.push_back({QStringLiteral("Meet"), 200});
    Recorder recorder;
    PlayedRun run;
    Play(run, plan, {}, &recorder);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    std::map<uint32_t, uint32_t> goAt;
    for (const MasterLogRecord& r : run.log.records)
        goAt[r.tester] = r.firstSent;
    ASSERT_EQ(goAt.size(), 2u);
    // Tester 0 waits out the 200 ms, and starting before 1500 ms shows that it did not wait for
    // the late one. Tester 1 cannot be earlier than its own think time.
    EXPECT_GE(goAt[0], 200u);
    EXPECT_LT(goAt[0], 1500u);
    EXPECT_GE(goAt[1], 1500u);
    std::lock_guard lock(recorder.mutex);
    // The number of releases is left open, because the late tester reaches the sync point after
    // the first one and may cause another. Only the first must be due to the timeout.
    ASSERT_GE(recorder.releases.size(), 1u);
    EXPECT_TRUE(recorder.releases[0].second);
    // The run took over a second: rates came once a second at least once.
    EXPECT_GE(recorder.rateCalls, 1);
    EXPECT_LE(recorder.maxActive, 2u);
}

// Which script each selection ran, per tester, in order.
std::map<uint32_t, std::string> Picks(const ReadLog& log)
{
    // Each string gets one letter per record, so it reads as a list of selections only when
    // scripts have one-letter names and log a single command per run. A tester without records has
    // no entry.
    std::map<uint32_t, std::string> out;
    std::vector<const MasterLogRecord*> sorted;
    for (const MasterLogRecord& r : log.records)
        sorted.push_back(&r);
    // The order of the log is not relied on: commandCount restores the order in which each tester
    // played.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
        return a->tester != b->tester ? a->tester < b->tester : a->commandCount < b->commandCount;
    });
    for (const MasterLogRecord* r : sorted)
        out[r->tester] += log.Name(r->script);
    return out;
}

TEST(ExecutionEngine, SelectorsChooseAsSpecified)
{
    struct Case {
        const char* what;
        NodeKind kind;
        // What the count means depends on the kind: a sequence goes through all its children that
        // many times, while for the other kinds here it is the number of selections a tester
        // makes.
        int count;
        std::vector<int> weights;
        uint32_t testers;
        // The checks return void because the ASSERT macros leave the enclosing function with a
        // plain return. A failed one ends only the check it stands in.
        std::function<void(const std::map<uint32_t, std::string>&)> check;
    };
    auto countOf = [](const std::string& s, char c) { return int(std::count(s.begin(), s.end(), c)); };
    const Case cases[] = {
        {"sequential repeats in order", NodeKind::Sequence, 2, {1, 1, 1}, 2,
         [](const auto& p) {
             for (const auto& [t, s] : p)
                 EXPECT_EQ(s, "ABCABC") << t;
         }},
        {"parallel gives each tester its own", NodeKind::Parallel, 1, {1, 1, 1}, 5,
         [](const auto& p) {
             const char* expected[] = {"A", "B", "C", "A", "B"};
             for (const auto& [t, s] : p)
                 EXPECT_EQ(s, expected[t]) << t;
         }},
        {"random without replacement takes each once per round", NodeKind::RandomWithout, 6, {5, 1, 1}, 3,
         [&](const auto& p) {
             // Six selections are two rounds of three. Whatever the order, each half must hold A,
             // B and C once, so the weight of 5 for A must not make it appear twice in a round.
             for (const auto& [t, s] : p) {
                 ASSERT_EQ(s.size(), 6u);
                 for (char c : {'A', 'B', 'C'}) {
                     EXPECT_EQ(countOf(s.substr(0, 3), c), 1) << s;
                     EXPECT_EQ(countOf(s.substr(3), c), 1) << s;
                 }
             }
         }},
        {"random with replacement follows the weights", NodeKind::RandomWith, 2000, {6, 3, 1}, 1,
         [&](const auto& p) {
             const std::string& s = p.at(0);
             ASSERT_EQ(s.size(), 2000u);
             // Weights 6:3:1 of 2000 selections give 1200, 600 and 200. For independent draws the
             // standard deviations are about 22, 20 and 13, so the tolerances are roughly five of
             // them wide.
             EXPECT_NEAR(countOf(s, 'A'), 1200, 120);
             EXPECT_NEAR(countOf(s, 'B'), 600, 100);
             EXPECT_NEAR(countOf(s, 'C'), 200, 70);
         }},
        {"next available shares one counter", NodeKind::NextAvailable, 3, {1, 1, 1}, 4,
         [&](const auto& p) {
             // The testers' picks are joined because only the total is fixed: 4 testers x 3
             // selections = 12, dealt out in turn as 4 of each. How many of each letter one tester
             // gets depends on timing.
             std::string all;
             for (const auto& [t, s] : p)
                 all += s;
             ASSERT_EQ(all.size(), 12u);
             for (char c : {'A', 'B', 'C'})
                 EXPECT_EQ(countOf(all, c), 4);
         }},
        {"balancing for frequency keeps runs by weight", NodeKind::BalanceFrequency, 30, {2, 1, 0}, 2,
         [&](const auto& p) {
             // The balance is kept over the testers together, 2 x 30 = 60 selections, so it is
             // judged on the joined string and not per tester.
             std::string all;
             for (const auto& [t, s] : p)
                 all += s;
             ASSERT_EQ(all.size(), 60u);
             // Weight 0 counts as 1: shares 2:1:1.
             EXPECT_NEAR(countOf(all, 'A'), 30, 2);
             EXPECT_NEAR(countOf(all, 'B'), 15, 2);
             EXPECT_NEAR(countOf(all, 'C'), 15, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxengine::Plan plan;
        // A fixed seed keeps the random cases from passing on one run and failing on the next.
        plan.seed = 7;
        std::vector<vxengine::Node> children;
        for (size_t i = 0; i < c.weights.size(); ++i) {
            // A one-letter C string: index 0 gives "A", 1 gives "B", 2 gives "C".
            const char name[2] = {char('A' + i), 0};
            plan.scripts.insert(QString::fromLatin1(name), Script(name, "request R duration 0 outcome pass\n"));
            children.push_back(ScriptNode(name, 1, c.weights[i]));
        }
        plan.groups.push_back(GroupOf("G", c.testers, {Selector(c.kind, c.count, children)}));
        PlayedRun run;
        Play(run, plan);
        ASSERT_TRUE(run.log.ok) << run.log.error;
        const auto picks = Picks(run.log);
        // The checks loop over the testers they find, so a tester that logged nothing would go
        // unnoticed without this.
        ASSERT_EQ(picks.size(), c.testers);
        c.check(picks);
    }
}

TEST(ExecutionEngine, RandomSelectionsRepeatWithTheSameSeed)
{
    // Each call builds a fresh plan and plays it in full, so two calls share nothing but the seed.
    auto play = [](uint32_t seed) {
        vxengine::Plan plan;
        plan.seed = seed;
        std::vector<vxengine::Node> children;
        for (const char* name : {"A", "B", "C"}) {
            plan.scripts.insert(QString::fromLatin1(name), Script(name, "request R duration 0 outcome pass\n"));
            children.push_back(ScriptNode(name));
        }
        plan.groups.push_back(GroupOf("G", 3, {Selector(NodeKind::RandomWith, 40, children)}));
        PlayedRun run;
        Play(run, plan);
        return Picks(run.log);
    };
    EXPECT_EQ(play(11), play(11));
    // With 3 x 40 picks among three scripts, equal results by chance are out of the question. This
    // line also catches runs that logged nothing, since two empty results would satisfy the one
    // above.
    EXPECT_NE(play(11), play(12));
}

TEST(ExecutionEngine, DelaysAndScenarioIterationsElapse)
{
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 0 outcome pass\n"));
    vxengine::Node delay;
    delay.kind = NodeKind::Delay;
    delay.delaySeconds = 1;
    vxengine::Node fromStart = delay;
    // This delay counts from the start of the run, so after the first delay nothing of it is left.
    // Were it counted from the previous step, the first request would come at 2000 ms or later.
    fromStart.delayKind = vxengine::DelayKind::FromRunStart;
    fromStart.delaySeconds = 1; // already passed after the first delay
    vxengine::Node scenario = Selector(NodeKind::Sequence, 3, {ScriptNode("A")});
    plan.groups.push_back(GroupOf("G", 1, {delay, fromStart, scenario}));
    PlayedRun run;
    Play(run, plan);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    ASSERT_EQ(run.log.records.size(), 3u);
    for (const MasterLogRecord& r : run.log.records) {
        EXPECT_GE(r.firstSent, 1000u);
        EXPECT_LT(r.firstSent, 2000u); // the second delay did not wait another second
    }

    // The same plan is played again with its delays suppressed. The last request must then come
    // before 900 ms, less than even one of the delays would take.
    plan.suppressDelays = true;
    PlayedRun quick;
    Play(quick, plan);
    ASSERT_EQ(quick.log.records.size(), 3u);
    EXPECT_LT(quick.log.records.back().firstSent, 900u);
}

// The passes are paced by their starts: record 0 may come at once, then 1, 2 and 3 no earlier than
// 200, 400 and 600 ms. The 10 ms request fits well inside the interval.
TEST(ExecutionEngine, TransactorPacesItsScenario)
{
    PlayedRun run;
    Play(run, TransactorPlan("request R duration 10 outcome pass\n", 4, 200, 0));
    ASSERT_EQ(run.log.records.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GE(run.log.records[i].firstSent, 200u * i);
}

// Both ways of ending a run are tried while 20 testers are inside a request and 3 stand at a sync
// point, so neither group can finish by itself in time.
TEST(ExecutionEngine, StopAndCancelMidRunKeepAReadableLog)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "stop");
        vxengine::Plan plan;
        plan.scripts.insert(QStringLiteral("Long"),
                            Script("Long", "request Quick duration 5 outcome pass\nthink 0.02\n"
                                           "request Slow duration 2000 outcome pass\nthink 30\n"
                                           "request Never duration 1 outcome pass\nsync Wait\n"));
        plan.syncPoints.push_back({QStringLiteral("Wait"), 0});
        plan.scripts.insert(QStringLiteral("Waiter"), Script("Waiter", "sync Wait\nrequest Never duration 1 outcome pass\n"));
        plan.groups.push_back(GroupOf("Busy", 20, {ScriptNode("Long", 5)}));
        // They wait for the busy testers, which never come that far.
        plan.groups.push_back(GroupOf("Waiting", 3, {ScriptNode("Waiter")}));
        // The recorder and the folder are declared before the engine, so they are destroyed after
        // it and outlive its use of them.
        Recorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("master.log"));
        vxengine::ExecutionEngine engine;
        engine.AddObserver(&recorder);
        QString error;
        ASSERT_TRUE(engine.Start(std::move(plan), path, &error)) << error.toStdString();
        // Wait until every busy tester is inside its slow request.
        QElapsedTimer t;
        t.start();
        for (;;) {
            {
                std::lock_guard lock(recorder.mutex);
                // 40 is 20 testers x (Quick + Slow). After Slow a tester thinks for 30 s, so none
                // can add a third start early and make up for one that lags behind. The lock is
                // given up before the sleep, leaving the engine free to report.
                if (recorder.commandsStarted >= 40)
                    break;
            }
            // Turns a run that never gets going into a failure instead of an endless loop.
            ASSERT_LT(t.elapsed(), 60000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        cancel ? engine.Cancel() : engine.Stop();
        // The summary and the log are read only after the run has ended.
        ASSERT_TRUE(engine.Wait(60000));
        const vxengine::RunSummary& s = engine.Summary();
        EXPECT_EQ(s.end, cancel ? vxengine::RunSummary::End::Cancelled : vxengine::RunSummary::End::Stopped);
        EXPECT_TRUE(s.masterLogWritten);
        // Testers cut short do not count as done, whichever way the run was ended.
        EXPECT_EQ(s.testersDone, 0u);
        const ReadLog log = Read(path);
        ASSERT_TRUE(log.ok) << log.error;
        const auto by = ByCommand(log);
        EXPECT_EQ(by.count("Never"), 0u);
        EXPECT_EQ(by.at("Quick").size(), 20u);
        // Stop lets the slow requests under way end and logs them; Cancel drops them.
        EXPECT_EQ(by.count("Slow") ? by.at("Slow").size() : 0u, cancel ? 0u : 20u);
        // The summary counts what was logged, not what was started: 40 commands after Stop, but 20
        // after Cancel, although 40 had been started.
        EXPECT_EQ(log.records.size(), s.commands);
        EXPECT_EQ(log.load.back().active, 0u);
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.ended, 1);
        for (const auto& [tester, state] : recorder.lastState)
            EXPECT_EQ(state, vxengine::TesterState::Stopped) << tester;
    }
}

// 5000 testers with two workers log 2 requests x 2 runs each, 20000 records through a queue of
// 1024. All of them must arrive while the queue stays within its limit, so a full queue may not
// drop records.
TEST(ExecutionEngine, ManyTestersShareAFewThreadsAndABoundedQueue)
{
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 20 outcome pass\nthink 0.02\n"
                                                         "request S duration 0 outcome pass\n"));
    plan.groups.push_back(GroupOf("G", 5000, {ScriptNode("A", 2)}));
    vxengine::EngineOptions options;
    options.workerThreads = 2;
    options.logQueueCapacity = 1024;
    PlayedRun run;
    Play(run, plan, options);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    EXPECT_EQ(run.log.records.size(), 5000u * 4u);
    EXPECT_LE(run.summary.logQueueHighWater, 1024u);
    EXPECT_EQ(run.log.testers.size(), 5000u);
}

TEST(ExecutionEngine, RefusesWhatCannotBePlayed)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<void(vxengine::Plan&)> make;
        QString logPath;
        // Compared as the beginning of the error, which leaves room for a reason after it.
        const char* message;
    };
    const QString log = dir.filePath(QStringLiteral("master.log"));
    // The last two cases use an empty plan, which has no testers either. They therefore also fix
    // the order of the checks: trouble with the log path is reported before the lack of testers.
    // Folders cannot be created under /proc, not even by root.
    const Case cases[] = {
        {"a script that is missing", [](vxengine::Plan& p) { p.groups.push_back(GroupOf("G", 1, {ScriptNode("Gone")})); },
         log, "The test script \"Gone\" of group \"G\" was not found."},
        {"no testers", [](vxengine::Plan& p) { p.groups.push_back(GroupOf("G", 0, {})); }, log,
         "The suite has no virtual testers to play: its groups have no users."},
        {"no master log path", [](vxengine::Plan&) {}, QString(), "The run has no master log path."},
        {"a master log folder that cannot be made", [](vxengine::Plan&) {},
         QStringLiteral("/proc/no/such/folder/master.log"), "Unable to write /proc/no/such/folder/master.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxengine::Plan plan;
        c.make(plan);
        vxengine::ExecutionEngine engine;
        QString error;
        EXPECT_FALSE(engine.Start(std::move(plan), c.logPath, &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_FALSE(engine.Running());
    }
    // A refused start must leave no file behind at the path it was given.
    EXPECT_FALSE(QFileInfo::exists(log));
}

// The report is held against means worked out here from the same log, so the engine's writing and
// the analyzer's reading have to agree on the fields.
TEST(ExecutionEngine, PerformanceReportReadsTheLogTheEngineWrote)
{
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request Home duration 60 outcome pass\n"
                                                         "request Pay duration 30 outcome fail\nthink 0.01\n"));
    plan.groups.push_back(GroupOf("G", 4, {ScriptNode("A", 3)}));
    PlayedRun run;
    Play(run, plan);
    ASSERT_TRUE(run.log.ok) << run.log.error;
    std::map<std::string, std::pair<double, int>> truth; // seconds summed, count
    for (const MasterLogRecord& r : run.log.records) {
        auto& t = truth[run.log.Name(r.command)];
        // Converted to double before subtracting, as the difference of two unsigned values would
        // wrap if it were negative. Dividing by 1000 gives the seconds used by the report.
        t.first += (double(r.lastRecv) - double(r.lastSent)) / 1000.0;
        ++t.second;
    }

    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaReportOutput out;
    const QString work = run.dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    out.szWorkDir = work.toStdString();
    out.szInputPath = run.logPath.toStdString();
    // The parameters only point to the definition and the output, so both must live until the
    // results have been read.
    AnalyzerParams params;
    params.pDefinition = &def;
    params.pOutput = &out;
    RunAnalyzer(&params);
    ASSERT_EQ(params.nResult, 0) << params.szMessage;
    ASSERT_TRUE(out.szGrpFile);
    CAnaReportOutputData data;
    ASSERT_TRUE(data.ReadFile(*out.szGrpFile)) << data.error();
    ASSERT_EQ(data.ppRows.size(), 3u); // Home, Pay, TOTAL
    const std::map<std::string, double> asked = {{"Home", 0.060}, {"Pay", 0.030}};
    for (const auto& row : data.ppRows) {
        if (row.name == "TOTAL") {
            // 4 testers x 3 runs x 2 requests; each single request has half of that, 12.
            EXPECT_EQ(row.nNum, 24);
            continue;
        }
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(truth.count(row.name));
        EXPECT_EQ(row.nNum, 12);
        // Half a millisecond is the most a mean rounded to three decimals can be off; the tiny
        // addition absorbs floating-point error right at that limit.
        EXPECT_NEAR(row.dMean, truth[row.name].first / truth[row.name].second, 0.0005 + 1e-12);
        // No request ends sooner than its script asks, so neither can the mean. This catches an
        // error that the log and the report would share.
        EXPECT_GE(row.dMean, asked.at(row.name) - 1e-9);
    }
}

TEST(ExecutionEngine, TransactorForADurationEndsByTheClock)
{
    // Passes of no time at no interval: the duration alone ends them.
    vxengine::Plan plan = TransactorPlan("verify Seen expect pass\n", 1, 0, 300);
    QTemporaryDir dir;
    vxengine::ExecutionEngine engine;
    QString error;
    ASSERT_TRUE(engine.Start(std::move(plan), dir.filePath(QStringLiteral("master.log")), &error));
    ASSERT_TRUE(engine.Wait(60000));
    EXPECT_EQ(engine.Summary().end, vxengine::RunSummary::End::Completed);
    EXPECT_GT(engine.Summary().commands, 0u);
    // The lower limit shows that the run was not ended after its first pass. The 60 s given to
    // Wait bound it from above.
    EXPECT_GE(engine.Summary().durationMs, 300u);
}

TEST(ExecutionEngine, TimeOfDayDelayWaitsForTheNextSuchTime)
{
    // The run starts at 10:00:00 local time by its own clock; the delay
    // waits until 10:00:01.
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 0, 0));
    vxengine::EngineOptions options;
    options.runStartUtcMs = start.toMSecsSinceEpoch();
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 0 outcome pass\n"));
    vxengine::Node delay;
    delay.kind = NodeKind::Delay;
    delay.delayKind = vxengine::DelayKind::TimeOfDay;
    delay.delaySeconds = 10 * 3600 + 1;
    plan.groups.push_back(GroupOf("G", 1, {delay, ScriptNode("A")}));
    PlayedRun run;
    Play(run, plan, options);
    ASSERT_EQ(run.log.records.size(), 1u);
    EXPECT_GE(run.log.records[0].firstSent, 1000u);
    EXPECT_LT(run.log.records[0].firstSent, 2000u);
}

// Each step of replacing the log is made to fail in turn. Depending on the step, either Start
// refuses or the run fails at its end; both are accepted, but the old log must survive byte for
// byte.
TEST(ExecutionEngine, AMasterLogThatCannotBeWrittenFailsTheRunAndKeepsTheOldLog)
{
    for (const durable::testing::Step step : {durable::testing::Step::Write, durable::testing::Step::Sync,
                                              durable::testing::Step::Rename}) {
        SCOPED_TRACE(int(step));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("master.log"));
        {
            // The inner block closes the file, so the old content is on disk before the engine
            // touches the path.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the previous run's log");
        }
        vxengine::Plan plan;
        plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 1 outcome pass\n"));
        plan.groups.push_back(GroupOf("G", 3, {ScriptNode("A", 2)}));
        Recorder recorder;
        vxengine::ExecutionEngine engine;
        engine.AddObserver(&recorder);
        QString error;
        bool started = false;
        {
            // The fault covers both Start and Wait, since the log may be written at either time.
            // It is lifted at the end of the block, before the old log is read back.
            durable::testing::ScopedFault fault(step, ENOSPC);
            started = engine.Start(std::move(plan), path, &error);
            if (started)
                ASSERT_TRUE(engine.Wait(60000));
        }
        if (started) {
            EXPECT_EQ(engine.Summary().end, vxengine::RunSummary::End::Failed);
            EXPECT_FALSE(engine.Summary().masterLogWritten);
            EXPECT_TRUE(engine.Summary().error.startsWith(QStringLiteral("The master log ") + path +
                                                          QStringLiteral(" could not be written")))
                << engine.Summary().error.toStdString();
            // The observer must be told of the failure too, not only a caller who asks for the
            // summary.
            std::lock_guard lock(recorder.mutex);
            EXPECT_EQ(recorder.summary.end, vxengine::RunSummary::End::Failed);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to write ") + path)) << error.toStdString();
        }
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the previous run's log"));
    }
}
