#pragma once
// A scheduler whose ticks come from a worker thread of its own
// (CBackgroundUpdateSchedulerThread), created by the first Start.

#include "monitor/updatescheduler.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

class CBackgroundUpdateSchedulerThread;
class CSchedulerClock;

class CBackgroundUpdateScheduler : public CUpdateScheduler
{
public:
    CBackgroundUpdateScheduler();
    // Stops and joins the worker, so that no tick outlives the scheduler. A
    // derived scheduler whose DoUpdate or item is its own calls Stop in its
    // own destructor first.
    ~CBackgroundUpdateScheduler() override;

    void Start() override;
    void Pause() override;
    bool IsActive() const override;
    bool IsRunning() const override;
    void UpdateNow();
    // Ends the worker for good (shut-down); later commands do nothing.
    void Stop();

    // Milliseconds between ticks; 5000 at construction.
    quint32 GetInterval() const { return m_interval; }
    void SetInterval(quint32 ms) { m_interval = ms; }

    // The time source of the worker (tests give a fake one); set before the
    // first Start, and it must outlive the scheduler. Null: the system's.
    void SetClock(CSchedulerClock* clock) { m_clock = clock; }

    // The worker, or null before the first Start.
    CBackgroundUpdateSchedulerThread* GetWorker() const { return m_worker.get(); }

private:
    void StartWorker();

    std::unique_ptr<CBackgroundUpdateSchedulerThread> m_worker;
    std::atomic<quint32> m_interval = 5000;
    CSchedulerClock* m_clock = nullptr;
    bool m_stopped = false;
};
