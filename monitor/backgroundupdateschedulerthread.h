#pragma once
// The worker of a background scheduler: waits for the rest of the interval
// or for a command, applies the last command given, and ticks while running.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

class CBackgroundUpdateScheduler;
class CSchedulerClock;

class CBackgroundUpdateSchedulerThread
{
public:
    enum State : int { New = 0, Running = 1, Paused = 3, Stopped = 4 };
    enum Command : int { UpdateNowCommand = 0, StartCommand = 1, PauseCommand = 2, StopCommand = 3 };

    // Starts the worker thread at once; it waits for its first command. The
    // clock (the system's unless a test gives its own) must outlive it.
    explicit CBackgroundUpdateSchedulerThread(CBackgroundUpdateScheduler* scheduler,
                                              CSchedulerClock* clock = nullptr);
    // Stops and joins the worker.
    ~CBackgroundUpdateSchedulerThread();

    void Start();
    // Returns once the worker has left the running state, handling the
    // calling thread's events meanwhile (an update may wait for them).
    void Pause();
    // Ends the worker loop and joins the thread, handling the calling
    // thread's events while it waits. Nothing can restart it.
    void Stop();
    // Wakes the worker for a tick now. It gives no command of its own: a
    // start (or pause) not yet applied stays pending, so that Start followed
    // at once by UpdateNow still starts the worker.
    void UpdateNow();

    bool IsActive() const { return IsRunning(); }
    bool IsRunning() const;
    bool IsStopped() const;

    // How often the worker has woken (by a command or a time-out): for tests
    // that must see a wake without an update.
    quint64 WakeCount() const;
    // The time-out of the wait the worker is in (-1: none, while paused), or
    // kNotWaiting while it is applying a command or updating.
    static constexpr qint64 kNotWaiting = -2;
    qint64 WaitingTimeout() const;

    // The wait before the next tick: infinite (nullopt-like -1) while paused,
    // else what is left of the interval since the last wake, in unsigned
    // 32-bit arithmetic so that a wrap of the tick counter does no harm.
    static qint64 ComputeTimeout(quint32 now, quint32 lastTick, quint32 interval, bool paused);

private:
    void Run();
    void Give(Command command);
    // Waits for the state to satisfy done, handling the calling thread's
    // events every 100 ms.
    template <class Done> void WaitServing(Done done);
    void WaitForTick(std::unique_lock<std::mutex>& lock);

    CBackgroundUpdateScheduler* m_scheduler;
    CSchedulerClock* m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;    // commands to the worker
    std::condition_variable m_changed; // state changes to waiting callers
    bool m_signalled = false;          // an auto-reset event
    int m_state = New;
    int m_command = UpdateNowCommand;
    quint32 m_lastTick = 0;
    quint64 m_wakes = 0;
    qint64 m_waitingTimeout = kNotWaiting;
    std::thread m_thread;
};
