/*
 * Waits on a condition variable with a flag set under the mutex, so an Interrupt before Sleep is
 * not lost.
 */
#include "app/heartbeatclock.h"

bool CHeartbeatClock::Sleep(std::chrono::milliseconds period)
{
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, period, [this] { return m_bInterrupted; });
    return !m_bInterrupted;
}

void CHeartbeatClock::Interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        m_bInterrupted = true;
    }
    m_cv.notify_all();
}
