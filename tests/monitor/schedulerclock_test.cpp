// The background schedulers under a clock of the test's own: every wait
// lasts until the test moves the clock, so the sequences below do not
// depend on the machine's speed.
#include "monitor/backgroundupdatescheduler.h"
#include "monitor/backgroundupdateschedulerthread.h"
#include "monitor/monitorhost.h"
#include "monitor/monitorupdate.h"
#include "monitor/schedulerclock.h"
#include "monitor/updateitem.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct TickCounter : CUpdateItem {
    void Update() override
    {
        ++ticks;
        inside = true;
        while (hold)
            std::this_thread::sleep_for(1ms);
        inside = false;
    }
    std::atomic<int> ticks = 0;
    std::atomic<bool> hold = false, inside = false;
};

class FakeClockScheduler : public CBackgroundUpdateScheduler
{
public:
    explicit FakeClockScheduler(CSchedulerClock* clock)
    {
        SetClock(clock);
        m_pUpdateItem = &item;
    }
    ~FakeClockScheduler() override { Stop(); }

    // The worker sits in a wait with that time-out.
    bool WaitsWith(qint64 timeout) const { return GetWorker() && GetWorker()->WaitingTimeout() == timeout; }

    TickCounter item;
};

// Waits (generously) until the condition holds.
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

// The first tick follows Start at once, the next one a whole interval
// later, also across a wrap of the 32-bit tick counter.
TEST(SchedulerFakeClock, FirstTickAtOnceThenEveryInterval)
{
    for (const quint32 start : {1000000u, 0xFFFFF000u}) {
        SCOPED_TRACE(start);
        CFakeSchedulerClock clock(start);
        FakeClockScheduler scheduler(&clock);
        EXPECT_FALSE(scheduler.IsActive());
        scheduler.Start();
        ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks == 1 && scheduler.WaitsWith(5000); }));
        EXPECT_TRUE(scheduler.IsRunning());
        clock.Advance(4999);
        clock.Advance(1);
        ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks >= 2 && scheduler.WaitsWith(5000); }));
        EXPECT_EQ(scheduler.item.ticks, 2) << "4999 ms were not enough for a tick";
        clock.Advance(12000); // one late tick, not a pile of them
        ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks >= 3 && scheduler.WaitsWith(5000); }));
        EXPECT_EQ(scheduler.item.ticks, 3);
    }
}

TEST(SchedulerFakeClock, StartAndUpdateNowWakeAtOnceAndRestartTheInterval)
{
    CFakeSchedulerClock clock;
    FakeClockScheduler scheduler(&clock);
    scheduler.Start();
    ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks == 1 && scheduler.WaitsWith(5000); }));
    const struct {
        void (CBackgroundUpdateScheduler::*command)();
        const char* name;
    } wakes[] = {{&CBackgroundUpdateScheduler::Start, "Start"}, {&CBackgroundUpdateScheduler::UpdateNow, "UpdateNow"}};
    int expected = 1;
    for (const auto& wake : wakes) {
        SCOPED_TRACE(wake.name);
        clock.Advance(3000);
        (scheduler.*wake.command)();
        ++expected;
        ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks == expected && scheduler.WaitsWith(5000); }))
            << "ticked at once, and the wait after it is a whole interval from the wake";
        // The next tick a whole interval later.
        clock.Advance(2000);
        clock.Advance(2999);
        clock.Advance(1);
        ++expected;
        ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks >= expected && scheduler.WaitsWith(5000); }));
        EXPECT_EQ(scheduler.item.ticks, expected);
    }
}

TEST(SchedulerFakeClock, PausedWorkerWakesWithoutUpdatingAndWaitsWithoutLimit)
{
    CFakeSchedulerClock clock;
    FakeClockScheduler scheduler(&clock);
    scheduler.Pause(); // never started: nothing happens
    EXPECT_EQ(scheduler.GetWorker(), nullptr);
    scheduler.Start();
    ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks == 1; }));
    scheduler.Pause();
    EXPECT_FALSE(scheduler.IsRunning()) << "Pause returns once the worker has left running";
    ASSERT_TRUE(Eventually([&] { return scheduler.WaitsWith(-1); }));
    const quint64 wakes = scheduler.GetWorker()->WakeCount();
    scheduler.UpdateNow();
    ASSERT_TRUE(Eventually([&] { return scheduler.GetWorker()->WakeCount() > wakes && scheduler.WaitsWith(-1); }));
    clock.Advance(1000000);
    scheduler.Pause(); // not running: returns at once
    EXPECT_EQ(scheduler.item.ticks, 1);
    scheduler.Start();
    ASSERT_TRUE(Eventually([&] { return scheduler.item.ticks == 2 && scheduler.WaitsWith(5000); }));
}

// UpdateNow right after the first Start must not replace the start command
// before the new worker has applied it (the worker would stay new for ever).
TEST(SchedulerFakeClock, StartFollowedByUpdateNowStartsTheWorker)
{
    for (int round = 0; round < 25; ++round) {
        CFakeSchedulerClock clock;
        FakeClockScheduler scheduler(&clock);
        scheduler.Start();
        scheduler.UpdateNow();
        ASSERT_TRUE(Eventually([&] { return scheduler.IsRunning() && scheduler.WaitsWith(5000); })) << round;
        EXPECT_GE(scheduler.item.ticks, 1);
        EXPECT_LE(scheduler.item.ticks, 2) << "one tick per wake";
    }
}

TEST(SchedulerFakeClock, NewRateTakesEffectAtTheNextTick)
{
    struct Host : CMonitorHost {
        quint32 GetMonitorUpdateRate() const override { return rate; }
        quint32 GetResourceUpdateRate() const override { return 5; }
        quint32 GetMonitorViewMask() const override { return 0; }
        bool SendResourceTickToMainWindow() override { return false; }
        void PostResourceTickToComputerViews() override {}
        std::atomic<quint32> rate = 0;
    } host;
    CFakeSchedulerClock clock;
    CMonitorUpdate scheduler;
    scheduler.SetClock(&clock);
    scheduler.Attach(&host);
    auto waitsWith = [&](qint64 t) { return scheduler.GetWorker() && scheduler.GetWorker()->WaitingTimeout() == t; };
    scheduler.Start();
    ASSERT_TRUE(Eventually([&] { return waitsWith(2000); })) << "a rate of 0 gives 2 s";
    host.rate = 7;
    clock.Advance(1999);
    clock.Advance(1);
    ASSERT_TRUE(Eventually([&] { return waitsWith(7000); }));
    host.rate = 3;
    scheduler.UpdateNow(); // as the options page does after storing rates
    ASSERT_TRUE(Eventually([&] { return waitsWith(3000); }));
}

// Stopping ends the worker cleanly whatever it is doing, and nothing
// restarts it; a scheduler destroyed while its worker updates waits for the
// update to end and joins the worker before its item goes.
TEST(SchedulerFakeClock, StopEndsTheWorkerFromEveryState)
{
    enum Before { Waiting, Paused, Updating };
    for (const Before before : {Waiting, Paused, Updating}) {
        SCOPED_TRACE(int(before));
        CFakeSchedulerClock clock;
        auto scheduler = std::make_unique<FakeClockScheduler>(&clock);
        scheduler->Start();
        ASSERT_TRUE(Eventually([&] { return scheduler->WaitsWith(5000); }));
        if (before == Paused)
            scheduler->Pause();
        if (before == Updating) {
            TickCounter& item = scheduler->item;
            item.hold = true;
            scheduler->UpdateNow();
            ASSERT_TRUE(Eventually([&] { return bool(item.inside); }));
            std::atomic<bool> destroying = false;
            std::thread releaser([&] {
                Eventually([&] { return bool(destroying); });
                std::this_thread::sleep_for(20ms);
                item.hold = false;
            });
            destroying = true;
            scheduler.reset();
            releaser.join();
            continue;
        }
        scheduler->Stop();
        EXPECT_TRUE(scheduler->GetWorker()->IsStopped());
        scheduler->Start();
        scheduler->UpdateNow();
        EXPECT_FALSE(scheduler->IsRunning());
    }
}
