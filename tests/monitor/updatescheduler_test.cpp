/*
 * Checks the background update scheduler on its real worker thread, the calculation of how long
 * that worker waits, and the two monitor updates that set their interval from a host's rates. A
 * counting item takes the place of real work: the worker calls its Update, and the test thread
 * blocks on the item's condition variable until enough ticks have come. Where no tick is expected,
 * the worker's wake count is watched instead, because a wake without an update changes nothing in
 * the item. The timeout and rate tests call the calculation and DoUpdate directly from the test
 * thread.
 */
#include "monitor/backgroundupdatescheduler.h"
#include "monitor/backgroundupdateschedulerthread.h"
#include "monitor/monitorhost.h"
#include "monitor/monitorupdate.h"
#include "monitor/resourceupdate.h"
#include "monitor/updateitem.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Counts ticks and lets the test wait for a given count.
struct CountingItem : CUpdateItem {
    void Update() override
    {
        // Incrementing under the mutex that WaitFor holds while testing its predicate means a tick
        // cannot slip in between that test and the sleep.
        std::lock_guard lock(mutex);
        ++ticks;
        changed.notify_all();
    }
    bool WaitFor(int n)
    {
        std::unique_lock lock(mutex);
        // The comparison is >= because a worker with a zero interval may tick past n before the
        // test thread looks. After 20 s without success the result is false, so a hung worker
        // fails the test instead of blocking it.
        return changed.wait_for(lock, 20s, [&] { return ticks >= n; });
    }
    int Ticks()
    {
        std::lock_guard lock(mutex);
        return ticks;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int ticks = 0;
};

class TestScheduler : public CBackgroundUpdateScheduler
{
public:
    TestScheduler() { m_pUpdateItem = &item; }
    // Stop has to run in this destructor body: item is destroyed right after it and before the
    // base class destructor, so a worker still alive by then would call Update on a dead object.
    ~TestScheduler() override { Stop(); }
    CountingItem item;
};

// Waits until the worker has woken n times in all.
bool WaitForWakes(const CBackgroundUpdateScheduler& scheduler, quint64 n)
{
    // The wake count has no condition variable to wait on, so it is polled up to a deadline. A
    // worker must exist, which means Start has been called.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (scheduler.GetWorker()->WakeCount() < n) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(BackgroundUpdateScheduler, NothingRunsBeforeTheFirstStart)
{
    TestScheduler scheduler;
    EXPECT_EQ(scheduler.GetInterval(), 5000u);
    EXPECT_EQ(scheduler.GetWorker(), nullptr);
    EXPECT_FALSE(scheduler.IsActive());
    EXPECT_FALSE(scheduler.IsRunning());
    scheduler.Pause();
    scheduler.UpdateNow();
    EXPECT_EQ(scheduler.GetWorker(), nullptr);
}

// The first tick follows Start at once; the next waits for the interval
// (an hour here) unless a command wakes the worker.
TEST(BackgroundUpdateScheduler, StartTicksAtOnceAndCommandsInterruptTheWait)
{
    TestScheduler scheduler;
    scheduler.SetInterval(3600 * 1000);
    scheduler.Start();
    ASSERT_TRUE(scheduler.item.WaitFor(1));
    EXPECT_TRUE(scheduler.IsRunning());
    // With an hour's interval, a second tick inside WaitFor's 20 s can only come from this
    // command.
    scheduler.UpdateNow();
    ASSERT_TRUE(scheduler.item.WaitFor(2));
    scheduler.Start(); // while running: another tick at once
    ASSERT_TRUE(scheduler.item.WaitFor(3));
}

TEST(BackgroundUpdateScheduler, PausedWorkerWakesWithoutUpdating)
{
    TestScheduler scheduler;
    scheduler.SetInterval(3600 * 1000);
    scheduler.Start();
    ASSERT_TRUE(scheduler.item.WaitFor(1));
    scheduler.Pause();
    EXPECT_FALSE(scheduler.IsRunning()) << "Pause returns only once the worker has left running";
    const int ticks = scheduler.item.Ticks();
    // The count is read before UpdateNow; read afterwards, it could already include the wake, and
    // waiting for one more would time out.
    const quint64 wakes = scheduler.GetWorker()->WakeCount();
    scheduler.UpdateNow();
    ASSERT_TRUE(WaitForWakes(scheduler, wakes + 1));
    EXPECT_EQ(scheduler.item.Ticks(), ticks);
    EXPECT_FALSE(scheduler.IsRunning());
    scheduler.Start();
    ASSERT_TRUE(scheduler.item.WaitFor(ticks + 1));
}

// A worker left running ends with its scheduler: stopped and joined, and
// later commands do nothing.
TEST(BackgroundUpdateScheduler, StopEndsAndJoinsARunningWorker)
{
    for (int round = 0; round < 20; ++round) {
        TestScheduler scheduler;
        scheduler.SetInterval(round % 2 ? 0 : 3600 * 1000); // busy ticking or waiting
        scheduler.Start();
        ASSERT_TRUE(scheduler.item.WaitFor(1));
        scheduler.Stop();
        EXPECT_TRUE(scheduler.GetWorker()->IsStopped());
        // Stop has joined the worker, so this count is final and one further tick would show as a
        // difference.
        const int ticks = scheduler.item.Ticks();
        scheduler.Start();
        scheduler.UpdateNow();
        EXPECT_EQ(scheduler.item.Ticks(), ticks);
    }
    // And from the destructor alone.
    TestScheduler scheduler;
    scheduler.SetInterval(0);
    scheduler.Start();
    ASSERT_TRUE(scheduler.item.WaitFor(5));
}

TEST(BackgroundUpdateSchedulerThread, TimeoutIsWhatIsLeftOfTheInterval)
{
    // Elapsed time is now minus last in unsigned 32-bit arithmetic, which survives a wrap: 999 -
    // (0xFFFFFFFF - 1000) gives 2000, leaving 3000 of 5000. An elapsed time beyond the interval
    // gives 0, not a negative number, since -1 means an endless wait.
    const struct {
        const char* name;
        quint32 now, last, interval;
        bool paused;
        qint64 expected;
    } cases[] = {
        {"first wait after start", 1000000, 0, 5000, false, 0},
        {"part of the interval gone", 12000, 10000, 5000, false, 3000},
        {"update took longer than the interval", 20000, 10000, 5000, false, 0},
        {"tick counter wrapped", 999, 0xFFFFFFFFu - 1000, 5000, false, 3000},
        {"paused waits for a command", 12000, 10000, 5000, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBackgroundUpdateSchedulerThread::ComputeTimeout(c.now, c.last, c.interval, c.paused),
                  c.expected);
    }
}

namespace {

struct FakeApp : CMonitorHost {
    quint32 GetMonitorUpdateRate() const override { return monitorRate; }
    quint32 GetResourceUpdateRate() const override { return resourceRate; }
    quint32 GetMonitorViewMask() const override { return mask; }
    bool SendResourceTickToMainWindow() override
    {
        // Counted before the result is known, so failed sends count too.
        ++sent;
        return hasMainWindow;
    }
    void PostResourceTickToComputerViews() override { ++posted; }
    std::atomic<quint32> monitorRate = 0, resourceRate = 0, mask = 0;
    std::atomic<int> sent = 0, posted = 0;
    bool hasMainWindow = true;
};

} // namespace

TEST(MonitorSchedulers, RatesAreClampedIntoTheInterval)
{
    // The rate is multiplied by 1000 and then limited: 1 becomes 1000 and is raised to 2000 or
    // 5000, while 16 stays 16000 for the monitor but is cut to 15000 for resources.
    const struct {
        quint32 rate;
        quint32 monitorInterval, resourceInterval;
    } cases[] = {{0, 2000, 5000}, {1, 2000, 5000}, {4, 4000, 5000}, {10, 10000, 10000}, {16, 16000, 15000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        FakeApp app;
        app.monitorRate = c.rate;
        app.resourceRate = c.rate;
        CMonitorUpdate monitor;
        CResourceUpdate resource;
        monitor.Attach(&app);
        resource.Attach(&app);
        monitor.DoUpdate();
        resource.DoUpdate();
        EXPECT_EQ(monitor.GetInterval(), c.monitorInterval);
        EXPECT_EQ(resource.GetInterval(), c.resourceInterval);
    }
    // Not attached (as in this edition): the interval stays, nothing is sent.
    CResourceUpdate resource;
    resource.DoUpdate();
    EXPECT_EQ(resource.GetInterval(), 5000u);
}

TEST(MonitorSchedulers, ResourceTickReachesTheComputersViewsOnlyWithResourceMonitoring)
{
    FakeApp app;
    CResourceUpdate resource;
    resource.Attach(&app);
    resource.DoUpdate();
    EXPECT_EQ(app.sent, 1);
    EXPECT_EQ(app.posted, 0);
    // Posting needs both this bit in the view mask and a true result from the send, as the last
    // update shows: the bit is still set, but posted stays at 1.
    app.mask = 0x40000000;
    resource.DoUpdate();
    EXPECT_EQ(app.posted, 1);
    app.hasMainWindow = false;
    resource.DoUpdate();
    EXPECT_EQ(app.sent, 3);
    EXPECT_EQ(app.posted, 1);
}
