// The frame's heartbeat: one WM_USER+41 per 100 ms period, WM_USER+40 only
// while the suite toolbar auto flag is set, and a thread that is gone when
// the window is destroyed, also with a message in flight.
#include "mainframe_fixture.h"

#include "app/mainframethread.h"
#include "app/monitorindicatortag.h"
#include "platform/win/mdichildwnd.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace frametest;
using namespace std::chrono_literals;

namespace {

// A clock the test steps: each Sleep waits for one Tick.
struct ClockState {
    std::mutex mutex;
    std::condition_variable cv;
    int granted = 0;
    int used = 0;
    int sleeps = 0;
    bool interrupted = false;
    bool destroyed = false;
    std::vector<std::chrono::milliseconds> periods;

    void Tick()
    {
        std::lock_guard lock(mutex);
        ++granted;
        cv.notify_all();
    }
    int Sleeps()
    {
        std::lock_guard lock(mutex);
        return sleeps;
    }
};

class CManualClock : public CHeartbeatClock {
public:
    explicit CManualClock(std::shared_ptr<ClockState> s) : m_s(std::move(s)) {}
    ~CManualClock() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->destroyed = true;
    }
    bool Sleep(std::chrono::milliseconds period) override
    {
        std::unique_lock lock(m_s->mutex);
        m_s->periods.push_back(period);
        ++m_s->sleeps;
        m_s->cv.wait(lock, [this] { return m_s->interrupted || m_s->granted > m_s->used; });
        if (m_s->interrupted)
            return false;
        ++m_s->used;
        return true;
    }
    void Interrupt() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->interrupted = true;
        m_s->cv.notify_all();
    }

private:
    std::shared_ptr<ClockState> m_s;
};

struct Counts {
    std::atomic<int> toolbar{0};
    std::atomic<int> monitor{0};
};

class CCountingFrame : public CMainFrame {
public:
    static inline Counts* s_counts = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (s_counts && message == CMainFrameThread::WM_HEARTBEAT_TOOLBAR)
            ++s_counts->toolbar;
        if (s_counts && message == CMainFrameThread::WM_HEARTBEAT_MONITOR)
            ++s_counts->monitor;
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
};

class HeartbeatTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        CCountingFrame::s_counts = &counts;
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        CCountingFrame::s_counts = nullptr;
        CMainFrameThread::SetClockFactory({});
    }
    void UseManualClock()
    {
        clock = std::make_shared<ClockState>();
        CMainFrameThread::SetClockFactory([s = clock] { return std::make_unique<CManualClock>(s); });
    }
    Counts counts;
    std::shared_ptr<ClockState> clock;
};

} // namespace

TEST_F(HeartbeatTest, OneMonitorMessagePerPeriodAndToolbarOnlyWithAutoFlag)
{
    UseManualClock();
    ASSERT_TRUE(MakeFrame<CCountingFrame>());
    ASSERT_TRUE(PumpUntil([&] { return counts.monitor == 1 && clock->Sleeps() == 1; }));
    EXPECT_EQ(counts.toolbar, 0);

    clock->Tick();
    ASSERT_TRUE(PumpUntil([&] { return counts.monitor == 2 && clock->Sleeps() == 2; }));
    EXPECT_EQ(counts.toolbar, 0);

    frame->SetSuiteToolbarAuto(1);
    clock->Tick();
    ASSERT_TRUE(PumpUntil([&] { return counts.monitor == 3 && clock->Sleeps() == 3; }));
    EXPECT_EQ(counts.toolbar, 1);
    {
        std::lock_guard lock(clock->mutex);
        for (auto p : clock->periods)
            EXPECT_EQ(p, 100ms);
    }

    // Destroying the window ends the thread at once, without another tick.
    frame->DestroyWindow();
    frame = nullptr;
    std::lock_guard lock(clock->mutex);
    EXPECT_TRUE(clock->destroyed);
    EXPECT_EQ(clock->used, 2);
}

// The thread waits for the frame's answer; a window destroyed before the
// frame got to the message must not wait for it.
TEST_F(HeartbeatTest, DestroyWithAMessageInFlightDoesNotBlock)
{
    UseManualClock();
    ASSERT_TRUE(MakeFrame<CCountingFrame>());
    frame->DestroyWindow(); // no events handled yet: the first message is queued
    frame = nullptr;
    EXPECT_TRUE(clock->destroyed);
    QApplication::processEvents();
    EXPECT_EQ(counts.monitor, 0);
}

TEST_F(HeartbeatTest, RealClockBeatsEveryHundredMilliseconds)
{
    ASSERT_TRUE(MakeFrame<CCountingFrame>());
    QElapsedTimer t;
    ASSERT_TRUE(PumpUntil([&] { return counts.monitor >= 1; }));
    t.start();
    ASSERT_TRUE(PumpUntil([&] { return counts.monitor >= 6; }, 10000));
    // Five periods passed between the first and the sixth message.
    EXPECT_GE(t.elapsed(), 450);
}

namespace {

class CMonitorChild : public CMDIChildWnd, public CMonitorIndicatorTag {};

} // namespace

TEST_F(HeartbeatTest, IndicatorFollowsTheActiveMonitorWindow)
{
    UseManualClock();
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    QWidget* indicator = frame->GetStatusIndicator().GetWidget();
    auto* child = new CMonitorChild;
    child->m_nWantsIndicator = 1;
    ASSERT_TRUE(child->LoadFrame(1213, WS_OVERLAPPEDWINDOW, frame));
    child->ShowWindow(SW_SHOWNORMAL);
    frame->MDIActivate(child);
    ASSERT_EQ(frame->MDIGetActive(), child);

    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    EXPECT_TRUE(indicator->isVisibleTo(frame->GetWidget()));
    EXPECT_TRUE(frame->GetStatusIndicator().IsOn());

    child->m_nWantsIndicator = 0;
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(frame->GetStatusIndicator().IsOn());

    // Without an active child a visible indicator goes too.
    child->m_nWantsIndicator = 1;
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    child->DestroyWindow();
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    EXPECT_TRUE(indicator->isHidden());
}
