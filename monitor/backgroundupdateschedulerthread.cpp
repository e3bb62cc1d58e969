/*
 * Runs a thread that sleeps until a command or the end of the interval, then ticks the scheduler.
 * Callers store a command and raise m_signalled under m_mutex; the worker takes the signal, turns
 * the command into a state and announces it through m_changed, on which Pause and Stop wait.
 */
#include "monitor/backgroundupdateschedulerthread.h"

#include "monitor/backgroundupdatescheduler.h"
#include "monitor/schedulerclock.h"

#include <QCoreApplication>

#include <chrono>

CBackgroundUpdateSchedulerThread::CBackgroundUpdateSchedulerThread(CBackgroundUpdateScheduler* scheduler,
                                                                   CSchedulerClock* clock)
    : m_scheduler(scheduler), m_clock(clock ? clock : &CSchedulerClock::System())
{
    // A test clock wakes the worker after every advance, so that it looks
    // at the time again.
    m_clock->Subscribe(this, [this] {
        // Taking the mutex keeps a clock advance from slipping in between the worker's look at the
        // time and its sleep, where the wake would be lost.
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    });
    m_thread = std::thread([this] { Run(); });
}

CBackgroundUpdateSchedulerThread::~CBackgroundUpdateSchedulerThread()
{
    // The worker reads the clock until it is joined, so the clock is let go only afterwards.
    Stop();
    m_clock->Unsubscribe(this);
}

qint64 CBackgroundUpdateSchedulerThread::ComputeTimeout(quint32 now, quint32 lastTick, quint32 interval,
                                                        bool paused)
{
    if (paused)
        return -1;
    // With lastTick 4294967290 and now 10, the difference wraps to 16, and an interval of 5000
    // leaves 4984.
    const quint32 elapsed = now - lastTick;
    return elapsed < interval ? qint64(interval - elapsed) : 0;
}

void CBackgroundUpdateSchedulerThread::WaitForTick(std::unique_lock<std::mutex>& lock)
{
    const quint32 interval = m_scheduler->GetInterval();
    const quint32 start = m_clock->TickCount();
    const qint64 timeout = ComputeTimeout(start, m_lastTick, interval, m_state == Paused);
    m_waitingTimeout = timeout;
    m_changed.notify_all();
    const auto woken = [this] { return m_signalled; };
    if (m_clock->IsReal()) {
        if (timeout < 0)
            m_wake.wait(lock, woken);
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(timeout), woken);
    } else {
        // A fake clock is polled at each notification: with the last tick at 1000, start 3000 and
        // interval 5000, the wait ends when it shows 6000.
        m_wake.wait(lock, [&] { return woken() || (timeout >= 0 && qint64(quint32(m_clock->TickCount() - start)) >= timeout); });
    }
    // The event resets itself; the interval runs from this wake.
    m_signalled = false;
    m_waitingTimeout = kNotWaiting;
    // Taken before the update, so a tick of 1200 ms leaves 3800 of 5000, and one longer than the
    // interval is followed by the next at once.
    m_lastTick = m_clock->TickCount();
    ++m_wakes;
}

void CBackgroundUpdateSchedulerThread::Run()
{
    std::unique_lock lock(m_mutex);
    while (m_state != Stopped) {
        WaitForTick(lock);
        // The command is not cleared: every later wake applies it again.
        switch (m_command) {
        case StartCommand:
            m_state = Running;
            break;
        case PauseCommand:
            m_state = Paused;
            break;
        case StopCommand:
            m_state = Stopped;
            break;
        default:
            break;
        }
        m_changed.notify_all();
        if (m_state == Running) {
            // The update runs unlocked so that other threads can give commands and query the state
            // meanwhile; a command given now is applied at the next wake.
            lock.unlock();
            m_scheduler->DoUpdate();
            lock.lock();
        }
    }
}

void CBackgroundUpdateSchedulerThread::Give(Command command)
{
    std::lock_guard lock(m_mutex);
    if (m_state == Stopped)
        return;
    // An update-now only wakes the worker: storing it would throw away a
    // start not yet applied and leave a new worker waiting for ever.
    if (command != UpdateNowCommand)
        m_command = command;
    // Commands do not queue: a Pause given before the worker wakes replaces a pending Start.
    m_signalled = true;
    m_wake.notify_one();
}

template <class Done> void CBackgroundUpdateSchedulerThread::WaitServing(Done done)
{
    std::unique_lock lock(m_mutex);
    while (!done()) {
        // Event handlers may call back into this object, and the mutex is not recursive.
        lock.unlock();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        lock.lock();
        m_changed.wait_for(lock, std::chrono::milliseconds(100), done);
    }
}

void CBackgroundUpdateSchedulerThread::Start()
{
    Give(StartCommand);
}

void CBackgroundUpdateSchedulerThread::Pause()
{
    Give(PauseCommand);
    // The state changes only between updates, so no tick is in progress on return. Calling this
    // from DoUpdate would wait for ever.
    WaitServing([this] { return m_state != Running; });
}

void CBackgroundUpdateSchedulerThread::Stop()
{
    // After the first Stop the thread is joined, so the destructor's call returns here.
    if (!m_thread.joinable())
        return;
    Give(StopCommand);
    WaitServing([this] { return m_state == Stopped; });
    m_thread.join();
}

void CBackgroundUpdateSchedulerThread::UpdateNow()
{
    Give(UpdateNowCommand);
}

bool CBackgroundUpdateSchedulerThread::IsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_state == Running;
}

bool CBackgroundUpdateSchedulerThread::IsStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_state == Stopped;
}

quint64 CBackgroundUpdateSchedulerThread::WakeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_wakes;
}

qint64 CBackgroundUpdateSchedulerThread::WaitingTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_waitingTimeout;
}
