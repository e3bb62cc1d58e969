// Window handles, numbered messages across threads, timers and thread
// messages.
#include "platform/win/winapi.h"
#include "platform/win/winthread.h"
#include "platform/win/wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class CCountingWnd : public CWnd {
public:
    LRESULT OnPing(WPARAM w, LPARAM l)
    {
        // Recorded here so that a test can tell on which thread a message sent from a worker was
        // handled.
        onUiThread = IsUiThread();
        ++pings;
        // The sum shows that both parameters arrived and that the result travels back: 40 and 2
        // give 42.
        return LRESULT(w + WPARAM(l));
    }
    void OnTimer(UINT_PTR id) override
    {
        ++ticks;
        lastTimer = id;
        // Kills the timer from inside its own handler, which must hold even for ticks already due.
        if (ticks == 3)
            KillTimer(id);
    }
    int pings = 0;
    int ticks = 0;
    UINT_PTR lastTimer = 0;
    bool onUiThread = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
    ON_MESSAGE(WM_USER + 41, OnPing)
END_MESSAGE_MAP()

// Spins the UI event loop until pred holds or the limit passes.
template <class Pred>
bool WaitFor(Pred pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so that a condition met during the last slice of events still counts.
    return pred();
}

TEST(Messages, SendFromWorkerWaitsForTheUiThreadAndReturnsItsResult)
{
    CCountingWnd wnd;
    wnd.Attach(new QWidget);
    HWND h = wnd.GetSafeHwnd();
    // Starts at -1, a value the handler does not return here, so a send that never delivered
    // cannot pass.
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = ::SendMessage(h, WM_USER + 41, 40, 2);
        done = true;
    });
    // The worker is blocked in SendMessage until this thread handles the message. Joining before
    // pumping events would leave each waiting for the other.
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(wnd.pings, 1);
    EXPECT_TRUE(wnd.onUiThread);
}

TEST(Messages, HandleOfADestroyedWindowIsDeadForEveryThreadAndNeverReused)
{
    auto* wnd = new CCountingWnd;
    wnd->Attach(new QWidget);
    HWND h = wnd->GetSafeHwnd();
    EXPECT_TRUE(IsWindow(h));
    wnd->DestroyWindow();
    delete wnd;
    EXPECT_FALSE(IsWindow(h));
    std::atomic<LRESULT> fromWorker{-1};
    // Joined without running any events, so a send that waited for the UI thread would hang here.
    // It has to see the dead handle and return 0.
    std::thread([&] { fromWorker = ::SendMessage(h, WM_USER + 41, 1, 1); }).join(); // must not block
    EXPECT_EQ(fromWorker.load(), 0);

    CCountingWnd other;
    other.Attach(new QWidget);
    // A new window may land at the old one's address, yet a stale handle must not reach it.
    EXPECT_NE(other.GetSafeHwnd(), h);
}

TEST(Messages, WindowDeletedByItsParentLosesItsHandle)
{
    auto* parent = new QWidget;
    CCountingWnd child;
    child.Attach(new QWidget(parent), FALSE);
    HWND h = child.GetSafeHwnd();
    // Qt deletes the child widget along with its parent, without a call on the CWnd. The CWnd must
    // notice, or it would keep a pointer to freed memory.
    delete parent;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(child.GetWidget(), nullptr);
}

TEST(Messages, PostIsDeliveredLaterOnTheUiThread)
{
    CCountingWnd wnd;
    wnd.Attach(new QWidget);
    EXPECT_TRUE(wnd.PostMessage(WM_USER + 41, 1, 2));
    // No events have run since the post, so the handler cannot have been called yet.
    EXPECT_EQ(wnd.pings, 0);
    EXPECT_TRUE(WaitFor([&] { return wnd.pings == 1; }));
    // A post to a window that went away is refused.
    CCountingWnd gone;
    gone.Attach(new QWidget);
    HWND h = gone.GetSafeHwnd();
    gone.DestroyWindow();
    EXPECT_FALSE(::PostMessage(h, WM_USER + 41, 0, 0));
}

TEST(Messages, RegisteredMessagesAreStablePerNameAboveTheUserRange)
{
    const UINT a = RegisterWindowMessage("Casewright.InterTool");
    EXPECT_GE(a, WM_REGISTERED_FIRST);
    // Names are compared without regard to case, and an empty name gives 0 instead of a number.
    EXPECT_EQ(RegisterWindowMessage("casewright.intertool"), a);
    EXPECT_NE(RegisterWindowMessage("Casewright.Info"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(Messages, TimerTicksUntilKilled)
{
    CCountingWnd wnd;
    wnd.Attach(new QWidget);
    EXPECT_EQ(wnd.SetTimer(7, 5), 7u);
    EXPECT_TRUE(WaitFor([&] { return wnd.ticks >= 3; }));
    EXPECT_EQ(wnd.lastTimer, 7u);
    // Killed at the third tick: no more arrive.
    QElapsedTimer t;
    t.start();
    // 60 ms is twelve periods of the 5 ms timer, long enough for a surviving timer to show itself.
    while (t.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(wnd.ticks, 3);
}

class CEchoThread : public CWinThread {
public:
    LRESULT OnRequest(WPARAM w, LPARAM)
    {
        // Added before the reply is posted, so once both replies have arrived the total is
        // complete: 5 + 6 = 11.
        received += int(w);
        if (replyTo)
            ::PostMessage(replyTo, WM_USER + 41, w, 0);
        return 0;
    }
    // Atomic because the worker writes it while the test's thread reads it.
    std::atomic<int> received{0};
    HWND replyTo = nullptr;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEchoThread, CWinThread)
    ON_THREAD_MESSAGE(0x424, OnRequest)
END_MESSAGE_MAP()

TEST(Messages, WorkerThreadTakesThreadMessagesAndEndsOnQuit)
{
    CCountingWnd wnd;
    wnd.Attach(new QWidget);
    CEchoThread thread;
    // Set before the thread starts, as the worker reads this plain field without a lock.
    thread.replyTo = wnd.GetSafeHwnd();
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_NE(thread.m_nThreadID, GetCurrentThreadId());
    // Posted right after CreateThread, so the new thread must already be able to take messages
    // when that call returns.
    EXPECT_TRUE(PostThreadMessage(thread.m_nThreadID, 0x424, 5, 0));
    EXPECT_TRUE(PostThreadMessage(thread.m_nThreadID, 0x424, 6, 0));
    EXPECT_TRUE(WaitFor([&] { return wnd.pings == 2; }));
    EXPECT_EQ(thread.received.load(), 11);
    thread.PostQuit();
    thread.Join();
    // After the join the id no longer leads to a running thread, and the post must say so rather
    // than lose the message silently.
    EXPECT_FALSE(PostThreadMessage(thread.m_nThreadID, 0x424, 1, 0));
}

} // namespace
