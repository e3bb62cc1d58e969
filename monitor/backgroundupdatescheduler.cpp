/*
 * Passes the scheduler's commands on to a worker object that the first Start makes. Before that,
 * Pause and UpdateNow do nothing and both state queries answer false.
 */
#include "monitor/backgroundupdatescheduler.h"

#include "monitor/backgroundupdateschedulerthread.h"

CBackgroundUpdateScheduler::CBackgroundUpdateScheduler() = default;

CBackgroundUpdateScheduler::~CBackgroundUpdateScheduler()
{
    Stop();
}

void CBackgroundUpdateScheduler::StartWorker()
{
    m_worker = std::make_unique<CBackgroundUpdateSchedulerThread>(this, m_clock);
}

void CBackgroundUpdateScheduler::Start()
{
    if (m_stopped)
        return;
    if (!m_worker)
        StartWorker();
    m_worker->Start();
}

void CBackgroundUpdateScheduler::Pause()
{
    if (m_worker)
        m_worker->Pause();
}

bool CBackgroundUpdateScheduler::IsActive() const
{
    return m_worker && m_worker->IsActive();
}

bool CBackgroundUpdateScheduler::IsRunning() const
{
    return m_worker && m_worker->IsRunning();
}

void CBackgroundUpdateScheduler::UpdateNow()
{
    if (m_worker)
        m_worker->UpdateNow();
}

void CBackgroundUpdateScheduler::Stop()
{
    // Set even without a worker, so that a later Start makes none. The stopped worker object is
    // kept until destruction.
    m_stopped = true;
    if (m_worker)
        m_worker->Stop();
}
