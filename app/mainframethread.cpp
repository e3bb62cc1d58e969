/*
 * Runs a worker loop that has messages handled on the Qt application object's thread and blocks
 * until each one is answered. Deliver queues a lambda there and waits on the shared Channel, whose
 * mutex guards both the stop flag and the answer count. Stop sets the flag, wakes that wait,
 * interrupts the clock and then joins, so the loop ends whether it is waiting or sleeping. The
 * flag is never cleared, so a stopped object delivers nothing more.
 */
#include "app/mainframethread.h"

#include "app/mainframe.h"
#include "platform/win/winapi.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>

namespace {
std::mutex g_factoryMutex;
CMainFrameThread::ClockFactory g_factory;
} // namespace

// Shared with the messages in flight, which may run after the thread ended.
struct CMainFrameThread::Channel {
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    unsigned long long answered = 0;
};

void CMainFrameThread::SetClockFactory(ClockFactory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

CMainFrameThread::CMainFrameThread() : m_channel(std::make_shared<Channel>())
{
    std::lock_guard lock(g_factoryMutex);
    m_pClock = g_factory ? g_factory() : nullptr;
    if (!m_pClock)
        m_pClock = std::make_unique<CHeartbeatClock>();
}

CMainFrameThread::~CMainFrameThread() { Stop(); }

BOOL CMainFrameThread::Start() { return CreateThread(); }

void CMainFrameThread::Stop()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_channel->mutex);
        m_channel->stop = true;
    }
    m_channel->cv.notify_all();
    m_pClock->Interrupt();
    Join();
}

bool CMainFrameThread::Deliver(HWND hWnd, UINT message)
{
    std::shared_ptr<Channel> channel = m_channel;
    unsigned long long ticket = 0;
    {
        std::lock_guard lock(channel->mutex);
        if (channel->stop)
            return false;
        // With 4 answers so far the ticket is 5, and the wait ends once the lambda raises the
        // count to 5. This relies on one delivery at a time, as Run makes them.
        ticket = channel->answered + 1;
    }
    QObject* target = QCoreApplication::instance();
    if (!target)
        return false;
    QMetaObject::invokeMethod(
        target,
        [channel, hWnd, message] {
            bool stopped = false;
            {
                // Read again because Stop may have run while the call was queued. The lock is
                // released before SendMessage, so a handler can itself call Stop.
                std::lock_guard lock(channel->mutex);
                stopped = channel->stop;
            }
            // On the user-interface thread SendMessage calls the frame
            // directly; a window that is gone answers 0.
            if (!stopped)
                ::SendMessage(hWnd, message, 0, 0);
            {
                std::lock_guard lock(channel->mutex);
                ++channel->answered;
            }
            channel->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(channel->mutex);
    channel->cv.wait(lock, [&] { return channel->stop || channel->answered >= ticket; });
    return !channel->stop;
}

int CMainFrameThread::Run()
{
    if (!m_pFrame)
        return 0;
    const HWND hWnd = m_pFrame->GetSafeHwnd();
    while (!IsWindow(hWnd))
        if (!m_pClock->Sleep(kPeriod))
            return 0;
    while (IsWindow(hWnd)) {
        if (m_pFrame->GetSuiteToolbarAuto() && !Deliver(hWnd, WM_HEARTBEAT_TOOLBAR))
            break;
        if (!Deliver(hWnd, WM_HEARTBEAT_MONITOR))
            break;
        if (!m_pClock->Sleep(kPeriod))
            break;
    }
    return 0;
}
