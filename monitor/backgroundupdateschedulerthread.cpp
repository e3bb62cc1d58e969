#include "monitor/backgroundupdateschedulerthread.h"

#include "monitor/backgroundupdatescheduler.h"

#include <QCoreApplication>

#include <chrono>

CBackgroundUpdateSchedulerThread::CBackgroundUpdateSchedulerThread(CBackgroundUpdateScheduler* scheduler)
    : m_scheduler(scheduler), m_thread([this] { Run(); })
{
}

CBackgroundUpdateSchedulerThread::~CBackgroundUpdateSchedulerThread()
{
    Stop();
}

quint32 CBackgroundUpdateSchedulerThread::TickCount()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

qint64 CBackgroundUpdateSchedulerThread::ComputeTimeout(quint32 now, quint32 lastTick, quint32 interval,
                                                        bool paused)
{
    if (paused)
        return -1;
    const quint32 elapsed = now - lastTick;
    return elapsed < interval ? qint64(interval - elapsed) : 0;
}

void CBackgroundUpdateSchedulerThread::Run()
{
    std::unique_lock lock(m_mutex);
    while (m_state != Stopped) {
        // Wait for the tick.
        const qint64 timeout = ComputeTimeout(TickCount(), m_lastTick, m_scheduler->GetInterval(), m_state == Paused);
        if (timeout < 0)
            m_wake.wait(lock, [this] { return m_signalled; });
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(timeout), [this] { return m_signalled; });
        m_signalled = false;
        m_lastTick = TickCount();
        ++m_wakes;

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
    m_command = command;
    m_signalled = true;
    m_wake.notify_one();
}

template <class Done> void CBackgroundUpdateSchedulerThread::WaitServing(Done done)
{
    std::unique_lock lock(m_mutex);
    while (!done()) {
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
    WaitServing([this] { return m_state != Running; });
}

void CBackgroundUpdateSchedulerThread::Stop()
{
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
