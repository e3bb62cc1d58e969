// The run's feed into the monitor's records: what a run publishes, how the
// testers' states and results move the counts and status blocks, and the
// feed on many engine threads at once while the monitor looks up (run under
// ThreadSanitizer: no race, no lock-order inversion).
#include "runfeedfixture.h"

#include "launch/runfeed/monitorrunfeed.h"
#include "monitor/monitorlockorder.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

using runfeed::CMonitorRunFeed;
using vxengine::TesterState;

namespace {

std::atomic<int> g_violations = 0;
void CountViolation(int, int) { ++g_violations; }

struct FeedFixture : ::testing::Test {
    void SetUp() override
    {
        previous = monitorlockorder::SetViolationHandler(&CountViolation);
        g_violations = 0;
    }
    void TearDown() override
    {
        state.FreeMonitorRecords();
        monitorlockorder::SetViolationHandler(previous);
        EXPECT_EQ(g_violations.load(), 0);
    }
    CMonitorState state;
    monitorlockorder::ViolationHandler previous = nullptr;
};

using MonitorRunFeed = FeedFixture;

} // namespace

TEST_F(MonitorRunFeed, PublishesTheRunsRecordsAndFollowsItToTheEnd)
{
    CMonitorRunFeed feed(state, QStringLiteral("lab-linux-01"));
    runfeedtest::PlaySmallRun(feed);

    CMonitorGroupData* buyers = state.FindMonitorGroup(QStringLiteral("Buyers"));
    CMonitorGroupData* browsers = state.FindMonitorGroup(QStringLiteral("Browsers"));
    CMonitorGroupData* computer = state.FindMonitorGroup(QStringLiteral("lab-linux-01"));
    ASSERT_TRUE(buyers && browsers && computer);
    EXPECT_EQ(buyers->GetRecordType(), "Suite");
    EXPECT_EQ(computer->GetRecordType(), "Computer");
    EXPECT_EQ(buyers->GetTesterCount(), 2);
    EXPECT_EQ(CMonitorState::Snapshot(buyers->GetTesters()).size(), 2u);
    EXPECT_EQ(CMonitorState::Snapshot(computer->GetTesters()).size(), 3u);
    EXPECT_EQ(buyers->GetNormalEndCount(), 2);
    EXPECT_EQ(buyers->GetActiveCount(), 0);
    EXPECT_EQ(browsers->GetAbnormalEndCount(), 1);
    EXPECT_EQ(computer->GetNormalEndCount() + computer->GetAbnormalEndCount(), 3);
    EXPECT_EQ(computer->m_notStartedCount.load(), 0);
    EXPECT_EQ(state.GetStartedTesters(), 0);
    EXPECT_EQ(state.GetEndedTestersA(), 2);
    EXPECT_EQ(state.GetEndedTestersB(), 1);
    EXPECT_EQ(state.GetRunClock(), 1);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Standard), 3);

    // Tester 0: four commands, the third failed, the last passed.
    CMonitorUserData* first = state.GetTesterById(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_pSuiteGroup, buyers);
    const CMonitorUserStatusFields f = first->ReadStatus();
    EXPECT_EQ(f.StateCode(), 16);
    EXPECT_EQ(f.exitKind, 2);
    EXPECT_EQ(f.streak, 1);
    EXPECT_EQ(f.overallFailureRate, 25u);
    EXPECT_EQ(f.scriptFailureRate, 33u);
    EXPECT_EQ(f.recentFailureRate, 25);
    EXPECT_EQ(f.commandCount, 4);
    EXPECT_EQ(first->GetScriptName(), "Browse and buy");
    EXPECT_EQ(state.GetTesterById(1)->ReadStatus().userNumber, 1);
    EXPECT_EQ(state.GetTesterById(2)->m_pSuiteGroup, browsers);

    {
        auto lock = state.m_syncPoints.Lock();
        ASSERT_EQ(state.m_syncPoints.GetCount(), 1);
        const CMonitorSyncPtStatusFields s = state.m_syncPoints.Items().front()->Read();
        EXPECT_EQ(CMonitorSyncPtData::NameOf(s), "all in");
        EXPECT_EQ(s.state, quint32(CMonitorSyncPtStatusFields::Released));
        EXPECT_EQ(s.arrived, 2);
        EXPECT_EQ(s.toSync, 0);
        EXPECT_EQ(s.late, 0);
        EXPECT_EQ(s.waitStart, 510);
        EXPECT_EQ(s.releaseTime, 1500);
        EXPECT_EQ(s.minDelay, 2000);
        EXPECT_EQ(s.maxDelay, 2000);
        EXPECT_EQ(s.timeout, 30000);
    }
    {
        // The transactor item, not the script's transaction.
        auto lock = state.m_transactors.Lock();
        ASSERT_EQ(state.m_transactors.GetCount(), 1);
        const CMonitorTransactorStatusFields t = state.m_transactors.Items().front()->Read();
        EXPECT_EQ(CMonitorTransactorData::NameOf(t), "Orders");
        EXPECT_EQ(t.coordination, CMonitorTransactorStatusFields::Coordinated);
        EXPECT_EQ(t.state, CMonitorTransactorStatusFields::Inactive);
        EXPECT_EQ(t.testers, 2);
        EXPECT_EQ(t.rateTesters, 2);
        EXPECT_EQ(t.perTester, 1);
        EXPECT_EQ(t.rateUnit, 2);
        EXPECT_DOUBLE_EQ(t.targetRate, 6.5);
        // Started when the first buyer came; active once both had come
        // (1200) until the last one left (1480).
        EXPECT_EQ(t.startTime, 550);
        EXPECT_EQ(t.accumulatedActive, 280);
        EXPECT_EQ(t.transactions, 4u);
        EXPECT_EQ(t.countedTransactions, 2u);
        EXPECT_EQ(t.lateTransactions, 1u);
        EXPECT_EQ(CMonitorTransactorData::LateText(t), "50.0%");
    }
}

// A sync point released by its timeout leaves the testers that had not come
// behind: they are counted late when they come; a later round waits again.
TEST_F(MonitorRunFeed, SyncPointStatesAndLateArrivals)
{
    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.RunStarted(runfeedtest::SmallRunInfo());
    CMonitorSyncPtData* sync = nullptr;
    {
        auto lock = state.m_syncPoints.Lock();
        ASSERT_EQ(state.m_syncPoints.GetCount(), 1);
        sync = state.m_syncPoints.Items().front();
    }
    EXPECT_EQ(sync->GetStateText(), "Empty");
    struct Step {
        const char* what;
        std::function<void()> tell;
        quint32 state;
        int arrived, toSync, late;
        qint32 waitStart, releaseTime;
    };
    const Step steps[] = {
        {"first of three arrives", [&] { feed.SyncArrived(0, 0, 1, 3, 1000); }, 1, 1, 2, 0, 1000, 0},
        {"second arrives", [&] { feed.SyncArrived(0, 1, 2, 3, 1400); }, 1, 2, 1, 0, 1000, 0},
        {"timeout releases two", [&] { feed.SyncReleased(0, 2, true, 31000); }, 32, 2, 1, 0, 1000, 31000},
        {"the third comes late", [&] { feed.SyncArrived(0, 2, 1, 3, 32000); }, 1, 1, 2, 1, 32000, 31000},
        {"all three released", [&] {
             feed.SyncArrived(0, 0, 2, 3, 33000);
             feed.SyncArrived(0, 1, 3, 3, 33500);
             feed.SyncReleased(0, 3, false, 33500);
         }, 16, 3, 0, 1, 32000, 33500},
        {"a new round is not late", [&] { feed.SyncArrived(0, 0, 1, 3, 40000); }, 1, 1, 2, 1, 40000, 33500},
    };
    for (const Step& step : steps) {
        step.tell();
        const CMonitorSyncPtStatusFields f = sync->Read();
        EXPECT_EQ(f.state, step.state) << step.what;
        EXPECT_EQ(f.arrived, step.arrived) << step.what;
        EXPECT_EQ(f.toSync, step.toSync) << step.what;
        EXPECT_EQ(f.late, step.late) << step.what;
        EXPECT_EQ(f.waitStart, step.waitStart) << step.what;
        EXPECT_EQ(f.releaseTime, step.releaseTime) << step.what;
    }
}

// Independent transactors are active from the first tester on; a tester
// ending inside one leaves it, and a new tester coming back starts a new
// active period on top of the time before.
TEST_F(MonitorRunFeed, TransactorActivePeriodsAccumulate)
{
    vxengine::RunInfo info = runfeedtest::SmallRunInfo();
    info.transactors.front().coordinated = false;
    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.RunStarted(info);
    CMonitorTransactorData* tr = nullptr;
    {
        auto lock = state.m_transactors.Lock();
        ASSERT_EQ(state.m_transactors.GetCount(), 1);
        tr = state.m_transactors.Items().front();
    }
    using vxengine::TransactorStep;
    using F = CMonitorTransactorStatusFields;
    EXPECT_EQ(tr->Read().state, F::NotStarted);
    feed.TransactorStepped(0, 0, TransactorStep::Entered, 2000);
    EXPECT_EQ(tr->Read().state, F::Active) << "not coordinated: no arriving";
    EXPECT_EQ(tr->Read().activeSince, 2000);
    feed.TransactorStepped(0, 0, TransactorStep::Left, 5000);
    EXPECT_EQ(tr->Read().state, F::Inactive);
    EXPECT_EQ(tr->Read().accumulatedActive, 3000);
    feed.TransactorStepped(0, 1, TransactorStep::Entered, 9000);
    feed.TransactorStepped(0, 1, TransactorStep::Left, 10500);
    feed.TransactorStepped(0, 1, TransactorStep::Left, 11000); // a second leave changes nothing
    const F f = tr->Read();
    EXPECT_EQ(f.state, F::Inactive);
    EXPECT_EQ(f.startTime, 2000);
    EXPECT_EQ(f.accumulatedActive, 4500);
    EXPECT_EQ(f.coordination, F::NotCoordinated);
}

TEST_F(MonitorRunFeed, StatesMoveTheCountsOfGroupComputerAndRun)
{
    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.RunStarted(runfeedtest::SmallRunInfo());
    CMonitorGroupData* buyers = state.FindMonitorGroup(QStringLiteral("Buyers"));
    CMonitorGroupData* computer = state.FindMonitorGroup(QStringLiteral("here"));
    ASSERT_TRUE(buyers && computer);
    EXPECT_EQ(buyers->m_notStartedCount.load(), 2);
    EXPECT_EQ(computer->m_notStartedCount.load(), 3);

    struct Step {
        uint32_t tester;
        TesterState state;
        int code;                      // the tester's state code after it
        quint16 active, notStarted;    // Buyers
        std::array<quint16, 3> breaks; // Buyers
    };
    const Step steps[] = {
        {0, TesterState::Delayed, 3, 1, 1, {0, 0, 1}},
        {0, TesterState::Running, 5, 1, 1, {0, 0, 0}},
        {1, TesterState::Executing, 8, 2, 0, {0, 1, 0}},
        {0, TesterState::Syncing, 13, 2, 0, {1, 1, 0}},
        {0, TesterState::Syncing, 13, 2, 0, {1, 1, 0}}, // told twice: counted once
        {1, TesterState::Thinking, 6, 2, 0, {1, 0, 0}},
        {0, TesterState::Done, 16, 1, 0, {0, 0, 0}},
        {1, TesterState::Stopped, 16, 0, 0, {0, 0, 0}},
        {7, TesterState::Running, -1, 0, 0, {0, 0, 0}}, // no such tester
    };
    uint32_t at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "tester " << s.tester << " to " << int(s.state));
        feed.TesterStateChanged(s.tester, s.state, at += 1000);
        if (s.code >= 0) {
            EXPECT_EQ(state.GetTesterById(int(s.tester))->GetStateCode(), s.code);
        }
        EXPECT_EQ(buyers->GetActiveCount(), s.active);
        EXPECT_EQ(buyers->m_notStartedCount.load(), s.notStarted);
        EXPECT_EQ(buyers->GetBreakOutCounts(), s.breaks);
    }
    EXPECT_EQ(buyers->GetNormalEndCount(), 1);
    EXPECT_EQ(buyers->GetAbnormalEndCount(), 1);
    EXPECT_EQ(computer->m_notStartedCount.load(), 1);
    EXPECT_EQ(state.GetEndedTestersA(), 1);
    EXPECT_EQ(state.GetEndedTestersB(), 1);
    EXPECT_EQ(state.GetSuiteProgressPercent(), 66); // two of three testers ended
    EXPECT_EQ(state.GetRunClock(), 8);

    // Resource samples reach the computer record, -1 as 0.
    std::array<double, 14> v;
    v.fill(-1);
    v[1] = 37.6;
    v[6] = 80;
    v[7] = 12.4;
    feed.AddResourceSample(5000, v);
    const CMonitorResourceSamples samples = computer->GetSamples();
    EXPECT_EQ(samples.sampleTimes, (std::vector<quint32>{5}));
    EXPECT_EQ(samples.userCpu, (std::vector<quint16>{38}));
    EXPECT_EQ(samples.systemCpu, (std::vector<quint16>{0}));
    EXPECT_EQ(samples.memoryUsed, (std::vector<quint16>{80}));
    EXPECT_EQ(samples.diskTransfers[0], (std::vector<quint32>{12}));
    // The counters without a value read "N/A" in the computers grid; the
    // measured ones their latest value.
    EXPECT_EQ(samples.unmeasured, (std::vector<quint16>{quint16(0x3FFF & ~((1u << 1) | (1u << 6) | (1u << 7)))}));
    EXPECT_EQ(computer->GetCpuUserText(), QStringLiteral("38"));
    EXPECT_EQ(computer->GetMemoryUsedText(), QStringLiteral("80"));
    EXPECT_EQ(computer->GetDisk1Text(), QStringLiteral("12"));
    EXPECT_EQ(computer->GetCpuSystemText(), QStringLiteral("N/A"));
    EXPECT_EQ(computer->GetDisk4Text(), QStringLiteral("N/A"));
    v[0] = 4;
    v[2] = 42;
    feed.AddResourceSample(10000, v);
    EXPECT_EQ(computer->GetCpuSystemText(), QStringLiteral("4"));
    EXPECT_EQ(computer->GetCpuTotalText(), QStringLiteral("42"));
}

TEST_F(MonitorRunFeed, EngineThreadsFeedWhileTheMonitorLooksUp)
{
    constexpr uint32_t kTesters = 400, kThreads = 4, kRounds = 40;
    vxengine::RunInfo info;
    info.groups = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    info.scripts = {QStringLiteral("s0"), QStringLiteral("s1")};
    info.syncPoints = {QStringLiteral("p")};
    info.transactions = {QStringLiteral("t")};
    info.transactors = {vxengine::TransactorInfo{QStringLiteral("tr"), true, true, 3, 2, kTesters}};
    for (uint32_t t = 0; t < kTesters; ++t) {
        info.testerGroup.push_back(t % 4);
        info.testerNumber.push_back(t / 4 + 1);
    }
    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.RunStarted(info);

    std::atomic<bool> done = false;
    std::atomic<int> lookups = 0;
    // After the start the feed takes no container lock: a look-up holding
    // one never holds up the run.
    std::atomic<quint64> feedContainerLocks = 0;
    std::vector<std::thread> threads;
    const QString name = QStringLiteral("GET /x");
    for (uint32_t w = 0; w < kThreads; ++w)
        threads.emplace_back([&, w] {
            const quint64 takenBefore = monitorlockorder::TakenOnThisThread();
            for (uint32_t round = 0; round < kRounds; ++round)
                for (uint32_t t = w; t < kTesters; t += kThreads) {
                    const uint32_t at = round * 100 + t % 100;
                    feed.TesterStateChanged(t, TesterState::Executing, at);
                    if (round % 10 == 0)
                        feed.ScriptStarted(t, round % 2, round / 10 + 1, at);
                    vxengine::CommandEvent e;
                    e.tester = t;
                    e.name = &name;
                    e.commandCount = round + 1;
                    e.startMs = at;
                    e.endMs = at + 5;
                    e.passed = (t + round) % 7 != 0;
                    feed.CommandStarted(e);
                    feed.CommandEnded(e);
                    feed.TesterStateChanged(t, round % 3 ? TesterState::Thinking : TesterState::Syncing, at + 5);
                    if (t == w && round % 5 == 0) {
                        feed.SyncArrived(0, t, 1, kTesters, at);
                        feed.TransactionRates({round}, kTesters, at);
                        feed.TransactorStepped(0, t, vxengine::TransactorStep::Entered, at);
                        feed.TransactorStepped(0, t, vxengine::TransactorStep::PassLate, at);
                        feed.TransactorStepped(0, t, vxengine::TransactorStep::Left, at + 1);
                        std::array<double, 14> v;
                        v.fill(double(round));
                        feed.AddResourceSample(at, v);
                    }
                }
            for (uint32_t t = w; t < kTesters; t += kThreads)
                feed.TesterStateChanged(t, TesterState::Done, kRounds * 100);
            feedContainerLocks += monitorlockorder::TakenOnThisThread() - takenBefore;
        });
    std::vector<std::thread> monitors;
    for (int m = 0; m < 2; ++m)
        monitors.emplace_back([&, m] {
            while (!done) {
                const QString key = m ? QStringLiteral("B*s_grp") : QStringLiteral("All Users");
                CMonitorState::Testers* testers = state.GetMonitorUsers(key, -1, CMonitorState::Standard);
                for (CMonitorUserData* t : CMonitorState::Snapshot(*testers))
                    (void)t->GetStateText(), (void)t->GetScriptName(), (void)t->FormatStreak();
                (void)state.CountMonitorUsers(QStringLiteral("Wait Resp"), -1, CMonitorState::Standard);
                if (CMonitorGroupData* g = state.FindMonitorGroup(QStringLiteral("here")))
                    (void)g->GetSamples(), (void)g->GetActiveCount();
                {
                    // As the sync point and transactor grids read them.
                    auto lock = state.m_syncPoints.Lock();
                    for (CMonitorSyncPtData* sp : state.m_syncPoints.Items())
                        (void)CMonitorSyncPtData::TimeText(sp->Read(), state.GetRunClock());
                }
                {
                    auto lock = state.m_transactors.Lock();
                    for (CMonitorTransactorData* tr : state.m_transactors.Items())
                        (void)CMonitorTransactorData::ActualRateText(tr->Read(), state.GetRunClock());
                }
                ++lookups;
            }
        });
    for (auto& t : threads)
        t.join();
    done = true;
    for (auto& t : monitors)
        t.join();
    vxengine::RunSummary s;
    s.durationMs = kRounds * 100;
    feed.RunEnded(s);

    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(feedContainerLocks.load(), 0u);
    CMonitorGroupData* computer = state.FindMonitorGroup(QStringLiteral("here"));
    ASSERT_TRUE(computer);
    EXPECT_EQ(computer->GetNormalEndCount(), kTesters);
    EXPECT_EQ(computer->GetActiveCount(), 0);
    EXPECT_EQ(computer->GetBreakOutCounts(), (std::array<quint16, 3>{0, 0, 0}));
    EXPECT_EQ(state.GetEndedTestersA(), kTesters);
    EXPECT_EQ(state.GetStartedTesters(), 0);
    for (uint32_t t = 0; t < kTesters; ++t)
        ASSERT_EQ(state.GetTesterById(int(t))->ReadStatus().commandCount, kRounds) << t;
}

// A second run in the same session: the new-run hook sees the first run's
// records still listed (the windows close before anything goes), then the
// listings hold the second run's groups and testers only, while what a
// window copied of the first run stays readable until the records are freed.
TEST_F(MonitorRunFeed, SecondRunReplacesTheFirstRunsRecords)
{
    std::vector<int> testersSeenByHook, testersPublished;
    state.SetNewRunHook([&] { testersSeenByHook.push_back(int(CMonitorState::Snapshot(state.m_allTesters).size())); });
    state.SetRunPublishedHook([&] { testersPublished.push_back(int(CMonitorState::Snapshot(state.m_allTesters).size())); });
    int ended = 0;
    state.SetRunEndedHook([&] { ended += state.GetEndedTestersA() + state.GetEndedTestersB() == 3 ? 1 : 100; });
    auto first = std::make_unique<CMonitorRunFeed>(state, QStringLiteral("lab-linux-01"));
    runfeedtest::PlaySmallRun(*first);
    // What a testers window and a groups window of the first run hold.
    CMonitorUserData* oldTester = state.GetTesterById(2);
    CMonitorGroupData* oldBuyers = state.FindMonitorGroup(QStringLiteral("Buyers"));
    ASSERT_TRUE(oldTester && oldBuyers);
    state.LoadStateGroupings(CMonitorState::Standard);
    ASSERT_EQ(state.CountMonitorUsers(QStringLiteral("Exit"), -1, CMonitorState::Standard), 3);
    first.reset();

    vxengine::RunInfo info;
    info.groups = {QStringLiteral("Checkout")};
    info.testerGroup = {0, 0};
    info.testerNumber = {1, 2};
    info.scripts = {QStringLiteral("Pay")};
    info.syncPoints = {QStringLiteral("paid")};
    CMonitorRunFeed second(state, QStringLiteral("lab-linux-02"));
    second.RunStarted(info);
    second.TesterStateChanged(1, TesterState::Running, 10);

    EXPECT_EQ(testersSeenByHook, (std::vector<int>{0, 3}));
    EXPECT_EQ(testersPublished, (std::vector<int>{3, 2}));
    EXPECT_EQ(ended, 1); // once, after the first run's last counts
    QStringList listed;
    {
        CMonitorState::Groups* groups = state.GetMonitorGroups(QStringLiteral("All Users"));
        auto lock = groups->Lock();
        for (const CMonitorGroupData* g : groups->Items())
            listed << g->GetName();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Checkout"), QStringLiteral("lab-linux-02")}));
    EXPECT_EQ(state.FindMonitorGroup(QStringLiteral("Buyers")), nullptr);
    {
        CMonitorState::Groups* suites = state.GetMonitorGroups(QStringLiteral("Suite"));
        auto lock = suites->Lock();
        EXPECT_EQ(suites->GetCount(), 1);
    }
    const auto all = CMonitorState::Snapshot(state.m_allTesters);
    ASSERT_EQ(all.size(), 2u);
    for (const CMonitorUserData* t : all)
        EXPECT_EQ(t->m_pSuiteGroup->GetName(), "Checkout");
    EXPECT_EQ(state.GetTesterById(2), nullptr);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Standard), 2);
    // The groupings count the second run's testers, not the first run's.
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("Exit"), -1, CMonitorState::Standard), 0);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("Code"), -1, CMonitorState::Standard), 1);
    {
        auto lock = state.m_syncPoints.Lock();
        ASSERT_EQ(state.m_syncPoints.GetCount(), 1);
        EXPECT_EQ(state.m_syncPoints.Items().front()->GetName(), "paid");
    }
    {
        auto lock = state.m_transactors.Lock();
        EXPECT_EQ(state.m_transactors.GetCount(), 0);
    }
    // The first run's records are retired, not freed.
    EXPECT_EQ(oldTester->GetStateCode(), 16);
    EXPECT_EQ(oldBuyers->GetName(), "Buyers");
    EXPECT_EQ(CMonitorState::Snapshot(oldBuyers->GetTesters()).size(), 2u);
    state.SetNewRunHook({});
    state.SetRunPublishedHook({});
    state.SetRunEndedHook({});
}

// The run phase the monitor bar shows: 0 while the records are made, 1 once
// they are published (the run-published hook sees it) and while testers
// play or finish, 2 while the results are written, 5 at the end; and the
// suite's name for the bar's title.
TEST_F(MonitorRunFeed, SetsTheRunPhaseAndTheSuiteName)
{
    EXPECT_EQ(state.m_nRunPhase, 5);
    const struct {
        vxengine::RunPhase phase;
        qint16 monitor;
    } cases[] = {
        {vxengine::RunPhase::Starting, 0},   {vxengine::RunPhase::Running, 1},   {vxengine::RunPhase::Stopping, 1},
        {vxengine::RunPhase::Cancelling, 1}, {vxengine::RunPhase::Finishing, 2}, {vxengine::RunPhase::Ended, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runfeed::MonitorRunPhase(c.phase), c.monitor) << int(c.phase);

    CMonitorRunFeed feed(state, QStringLiteral("lab-linux-01"));
    std::vector<qint16> seen;
    state.SetNewRunHook([&] { seen.push_back(state.m_nRunPhase); });
    state.SetRunPublishedHook([&] { seen.push_back(state.m_nRunPhase); });
    feed.RunStarted(runfeedtest::SmallRunInfo());
    EXPECT_EQ(seen, (std::vector<qint16>{5, 1}));
    EXPECT_EQ(state.GetRunSuiteName(), QStringLiteral("Load - browse and buy"));
    feed.RunPhaseChanged(vxengine::RunPhase::Finishing, 100);
    EXPECT_EQ(state.m_nRunPhase, 2);
    feed.RunPhaseChanged(vxengine::RunPhase::Ended, 200);
    EXPECT_EQ(state.m_nRunPhase, 5);
    state.SetNewRunHook({});
    state.SetRunPublishedHook({});
}

namespace {
// A monitor state that counts the resource ticks it is asked to hand to
// the computers windows.
struct TickCountingState : CMonitorState {
    std::atomic<int> ticks = 0;
    void PostResourceTickToComputerViews() override { ++ticks; }
};
} // namespace

// The resource scheduler pauses at the run's end: the sample the sampler
// takes as it stops is handed to the windows by the feed itself, while
// resource monitoring is on; samples during the run wait for the tick.
TEST(MonitorRunFeedTicks, ASampleAfterTheRunsEndReachesTheComputersWindows)
{
    const struct {
        quint32 mask;
        int ticks;
    } cases[] = {
        {CMonitorState::ViewComputers | CMonitorState::ViewResourceMonitoring, 1},
        {CMonitorState::ViewComputers, 0},
    };
    for (const auto& c : cases) {
        TickCountingState state;
        state.SetMonitorViewMask(c.mask);
        {
            CMonitorRunFeed feed(state, QStringLiteral("here"));
            vxengine::RunInfo info;
            info.groups = {QStringLiteral("A")};
            info.scripts = {QStringLiteral("s0")};
            info.testerGroup = {0};
            info.testerNumber = {1};
            feed.RunStarted(info);
            std::array<double, 14> v;
            v.fill(3);
            feed.AddResourceSample(5000, v);
            EXPECT_EQ(state.ticks.load(), 0) << c.mask;
            vxengine::RunSummary s;
            s.durationMs = 5500;
            feed.RunEnded(s);
            feed.AddResourceSample(5600, v);
            EXPECT_EQ(state.ticks.load(), c.ticks) << c.mask;
            CMonitorGroupData* computer = state.FindMonitorGroup(QStringLiteral("here"));
            ASSERT_NE(computer, nullptr);
            EXPECT_EQ(computer->GetSamples().sampleTimes.size(), 2u);
        }
        state.FreeMonitorRecords();
    }
}

// The engine's places become the tester's level stack; once places come, a
// script's start leaves the stack to them.
TEST_F(MonitorRunFeed, PlacesFillTheTestersLevelStack)
{
    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.RunStarted(runfeedtest::SmallRunInfo());
    CMonitorUserData* tester = state.GetTesterById(1);
    ASSERT_NE(tester, nullptr);
    // Without places, a script's start is level 0 and its run.
    feed.ScriptStarted(1, 0, 3, 10);
    EXPECT_EQ(tester->GetDepth(), 0);
    EXPECT_EQ(tester->GetLevelIteration(0), 3);

    vxengine::TesterPlace place;
    place.depth = 1;
    place.positions = {2, 5};
    place.scenarios = {0, 1};
    place.iterations = {4, 2};
    feed.TesterPlaceChanged(1, place, 20);
    feed.ScriptStarted(1, 1, 9, 30);
    const CMonitorUserStatusFields f = tester->ReadStatus();
    EXPECT_EQ(f.depth, 1);
    EXPECT_EQ(f.levelPositions[0], 2);
    EXPECT_EQ(f.levelScenarios[0], 0);
    EXPECT_EQ(f.levelIterations[0], 4);
    EXPECT_EQ(f.levelPositions[1], 5);
    EXPECT_EQ(f.levelScenarios[1], 1);
    EXPECT_EQ(f.levelIterations[1], 2);
    EXPECT_EQ(f.scriptIndex, 1);

    // Back at level 0: the deeper levels are cleared; a depth beyond the
    // stack is kept within it; a tester beyond the run changes nothing.
    place.depth = 0;
    feed.TesterPlaceChanged(1, place, 40);
    EXPECT_EQ(tester->ReadStatus().levelPositions[1], 0);
    place.depth = 12;
    feed.TesterPlaceChanged(1, place, 50);
    EXPECT_EQ(tester->GetDepth(), CMonitorUserStatusFields::kLevels - 1);
    feed.TesterPlaceChanged(99, place, 60);
}

// Each tester's status names the source file of the script it plays (when
// the run's script folder has it) and the line of its command; the monitor
// learns the run's copy of the suite file.
TEST_F(MonitorRunFeed, TestersNameTheSourceFileAndLineOfTheirScript)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile login(folder.filePath(QStringLiteral("Login.s")));
    ASSERT_TRUE(login.open(QIODevice::WriteOnly));
    login.write("request GET_/home\n");
    login.close();
    const QString suiteCopy = folder.filePath(QStringLiteral("suite.tmp"));

    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.SetRunFiles(folder.path(), suiteCopy);
    feed.RunStarted(runfeedtest::SmallRunInfo());
    EXPECT_EQ(state.GetRunSuiteFilePath(), suiteCopy);

    feed.ScriptStarted(0, 0, 1, 10);
    vxengine::CommandEvent e;
    e.tester = 0;
    e.script = 0;
    e.name = &runfeedtest::kGetHome;
    e.sourceLine = 70000; // beyond the field: kept at its largest
    e.commandCount = 1;
    feed.CommandStarted(e);
    CMonitorUserData* tester = state.GetTesterById(0);
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetSourceFile(), login.fileName());
    EXPECT_EQ(tester->GetSourceLine(), 0xFFFF);
    e.sourceLine = 1;
    feed.CommandStarted(e);
    EXPECT_EQ(tester->GetSourceLine(), 1);

    // A script without a source file in the folder names none; a new
    // script's run starts at no line.
    feed.ScriptStarted(0, 1, 1, 20);
    EXPECT_EQ(tester->GetSourceFile(), QString());
    EXPECT_EQ(tester->GetSourceLine(), 0);
}

// A source path longer than the status field holds is cut at its front
// and marked "->" (the script view then reports it instead of opening a
// wrong file).
TEST_F(MonitorRunFeed, ALongSourcePathIsMarkedAsCut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString deep = folder.path();
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/a-long-folder-name-%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile login(deep + QStringLiteral("/Login.s"));
    ASSERT_TRUE(login.open(QIODevice::WriteOnly));
    login.close();
    ASSERT_GT(login.fileName().size(), 262);

    CMonitorRunFeed feed(state, QStringLiteral("here"));
    feed.SetRunFiles(deep, QString());
    feed.RunStarted(runfeedtest::SmallRunInfo());
    feed.ScriptStarted(0, 0, 1, 10);
    const QString shown = state.GetTesterById(0)->GetSourceFile();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("->"))) << shown.toStdString();
    EXPECT_TRUE(login.fileName().endsWith(shown.mid(2)));
    EXPECT_LE(shown.toLocal8Bit().size(), 262);
}
