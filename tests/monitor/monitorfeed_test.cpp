// A run's feed thread changes testers, groups and counters while other
// threads look them up the way the monitor windows and a scheduler tick do.
// Run under ThreadSanitizer (CASEWRIGHT_TSAN) this must report no race and
// no lock-order inversion; everywhere it must end without a deadlock.
#include "monitorfixture.h"

#include "monitor/backgroundupdatescheduler.h"
#include "monitor/monitorstatemember.h"
#include "monitor/updateitem.h"
#include "platform/win/profile.h"

#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

const char* const kKeys[] = {"All Users", "Agents*s_grp", "load1*s_grp", "Quiet*grp", "Think",
                             "Wait Resp", "Server*grp", "Exit*grp",     "Nobody*s_grp", "x*var"};

// What one refresh of a view does: look up its key and copy what it shows
// under the returned array's lock, then read the copies without any lock.
int Refresh(CMonitorState& state, const QString& key, int histogramClass)
{
    std::vector<CMonitorUserData*> shown;
    CMonitorState::Testers* testers = state.GetMonitorUsers(key, -1, histogramClass);
    {
        auto lock = testers->Lock();
        for (int i = 0; i < testers->GetSize(); ++i)
            if (CMonitorUserData* tester = testers->GetAt(i))
                shown.push_back(tester);
        // Texts of the copies are made while the lock still keeps them.
        for (CMonitorUserData* tester : shown)
            (void)tester->GetStateText();
    }
    return int(shown.size());
}

struct LookupTick : CUpdateItem {
    void Update() override
    {
        for (int cls : {CMonitorState::Custom, CMonitorState::Standard}) {
            state->LoadStateGroupings(cls);
            counted += state->CountMonitorUsers(QStringLiteral("Quiet"), -1, cls) >= 0;
        }
        ++ticks;
    }
    CMonitorState* state = nullptr;
    std::atomic<int> ticks = 0, counted = 0;
};

class TickingScheduler : public CBackgroundUpdateScheduler
{
public:
    TickingScheduler()
    {
        m_pUpdateItem = &item;
        SetInterval(1);
    }
    ~TickingScheduler() override { Stop(); }
    LookupTick item;
};

} // namespace

namespace {
std::atomic<int> g_feedViolations = 0;
void CountFeedViolation(int, int)
{
    ++g_feedViolations;
}
} // namespace

TEST(MonitorFeed, FeedThreadAndLookupsRunTogether)
{
    const auto previous = monitorlockorder::SetViolationHandler(&CountFeedViolation);
    g_feedViolations = 0;
    QTemporaryDir dir;
    CProfile profile(QStringLiteral("Test"), QStringLiteral("feed"));
    profile.SetPath(dir.filePath(QStringLiteral("profile.ini")));
    CMonitorState state;
    state.SetMonitorProfile(&profile);
    MonitorRun run(state);
    CMonitorGroupData* agents = run.AddGroup(QStringLiteral("Agents"), QStringLiteral("Suite"), 1000);
    CMonitorGroupData* load1 = run.AddGroup(QStringLiteral("load1"), QStringLiteral("Computer"), 1000);
    for (int i = 0; i < 300; ++i)
        run.AddTester(i % 47, agents, load1);
    // The feed makes its testers beforehand (a vector does not grow under
    // a reader) and publishes them while the readers run.
    std::vector<std::unique_ptr<CMonitorUserStatus>> lateStatuses;
    std::vector<CMonitorUserData*> late;
    for (int i = 0; i < 200; ++i) {
        lateStatuses.push_back(std::make_unique<CMonitorUserStatus>());
        auto* tester = new CMonitorUserData;
        tester->m_id = quint16(300 + i);
        tester->m_pStatus = lateStatuses.back().get();
        tester->m_pSuiteGroup = agents;
        tester->m_testerType = QStringLiteral("GUI");
        late.push_back(tester);
    }

    constexpr int kRounds = 60;
    std::atomic<bool> feeding = true;
    std::thread feed([&] {
        std::mt19937 random(7);
        for (int round = 0; round < kRounds; ++round) {
            for (int id = 0; id < 300 + round; ++id)
                if (CMonitorUserData* tester = state.GetTesterById(id))
                    tester->GetStatus()->Write([&](CMonitorUserStatusFields& f) {
                        f.state = random() % 47;
                        f.commandCount++;
                        f.depth = int(random() % 3);
                        f.levelPositions[0] = quint16(random() % 4);
                        CMonitorUserStatusFields::SetText(f.message, QStringLiteral("round %1").arg(round));
                    });
            // A tester joins the run, its group and the counters change.
            CMonitorUserData* tester = late[size_t(round)];
            {
                auto lock = agents->GetTesters().Lock();
                agents->GetTesters().Add(tester);
            }
            state.AddTester(tester);
            agents->m_activeCount = quint16(round);
            load1->ChangeSamples([&](CMonitorResourceSamples& s) { s.userCpu.push_back(quint16(round)); });
            state.SetRunClock(round);
            state.SetRunCounters(quint16(round), 0, 0, 1);
        }
        feeding = false;
    });

    TickingScheduler scheduler;
    scheduler.item.state = &state;
    scheduler.Start();

    auto lookups = [&](int seed) {
        int round = 0;
        while (feeding || round < 5) {
            for (const char* key : kKeys) {
                const int cls = (round + seed) % 2 ? CMonitorState::Standard : CMonitorState::Custom;
                EXPECT_LE(Refresh(state, QLatin1String(key), cls), 500);
            }
            (void)state.CountMonitorUsers(QStringLiteral("agents*s_grp"), -1, CMonitorState::Custom);
            (void)state.GetMonitorGroups(QStringLiteral("Computer"));
            (void)state.FindMonitorUser(QStringLiteral("Agents*s_grp"), 3);
            (void)state.PercentUsersAtItem(0, 0, 1, QStringLiteral("Agents"));
            (void)load1->GetSamples();
            if (CMonitorUserData* tester = state.GetTesterById(round % 400))
                (void)tester->FormatElapsed(state.GetRunClock());
            if (seed == 0 && round % 10 == 0) {
                auto copies = state.CopyStateGroupings();
                if (round % 20 == 0)
                    state.ReplaceStateGroupings(std::move(copies));
            }
            ++round;
        }
    };
    std::thread second(lookups, 1);
    lookups(0);
    feed.join();
    second.join();
    scheduler.Stop();

    EXPECT_GE(scheduler.item.ticks, 1);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Custom), 300 + kRounds);
    for (size_t i = kRounds; i < late.size(); ++i)
        delete late[i]; // never published
    EXPECT_EQ(g_feedViolations, 0) << "every path keeps the lock order";
    monitorlockorder::SetViolationHandler(previous);
}

namespace {
std::atomic<int> g_violations = 0;
void CountViolation(int, int)
{
    ++g_violations;
}
} // namespace

// A lock taken out of order is reported at once, though no other thread
// takes the two the other way round; every path of the feed test keeps the
// order.
TEST(MonitorFeed, LocksTakenOutOfOrderAreReported)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "takes locks out of order on purpose, which ThreadSanitizer reports as well";
#endif
    const auto previous = monitorlockorder::SetViolationHandler(&CountViolation);
    g_violations = 0;
    CMonitorState state;
    MonitorRun run(state);
    CMonitorGroupData* group = run.AddGroup(QStringLiteral("Agents"), QStringLiteral("Suite"), 2);
    CMonitorGroupData* computer = run.AddGroup(QStringLiteral("load1"), QStringLiteral("Computer"), 2);
    run.AddTester(6, group, computer);
    run.AddTester(8, group, computer);
    state.LoadStateGroupings(CMonitorState::Standard);
    {
        // In order, with re-entry, and a computer index asked while a
        // group's testers are walked.
        auto all = state.m_allTesters.Lock();
        auto list = state.m_stateGroupLists[0].Lock();
        auto again = state.m_allTesters.Lock();
        auto testers = group->GetTesters().Lock();
        EXPECT_EQ(group->GetTesters().GetAt(1)->FormatComputerName(), QLatin1String("load1[2]"));
    }
    EXPECT_EQ(g_violations, 0);
    const struct {
        const char* what;
        std::function<void()> take;
    } wrong[] = {
        {"all testers after the result",
         [&] {
             auto result = state.m_lookupResult.Lock();
             auto all = state.m_allTesters.Lock();
         }},
        {"a look-up while holding a group's testers",
         [&] {
             auto testers = group->GetTesters().Lock();
             (void)state.CountMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Standard);
         }},
        {"two groups' testers",
         [&] {
             auto a = group->GetTesters().Lock();
             auto b = computer->GetTesters().Lock();
         }},
    };
    for (const auto& w : wrong) {
        const int before = g_violations;
        w.take();
        EXPECT_GT(g_violations, before) << w.what;
    }
    monitorlockorder::SetViolationHandler(previous);
}
