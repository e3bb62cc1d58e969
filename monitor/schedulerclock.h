#pragma once
// The time source of the background schedulers' workers: the system's
// millisecond tick count, or a clock of the test's own that moves only when
// the test says so (and then wakes the workers that wait on it).

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

class CSchedulerClock
{
public:
    virtual ~CSchedulerClock() = default;
    // Milliseconds; wraps around like a 32-bit tick counter.
    virtual quint32 TickCount() const = 0;
    // True: waits last their time-out on the system clock. False: a waiter
    // waits until the clock has been advanced past its time-out, and the
    // clock calls every subscriber's wake after each advance.
    virtual bool IsReal() const = 0;
    virtual void Subscribe(const void* key, std::function<void()> wake) = 0;
    virtual void Unsubscribe(const void* key) = 0;

    // The system clock, shared by every scheduler.
    static CSchedulerClock& System();
};

class CFakeSchedulerClock : public CSchedulerClock
{
public:
    // Starts well past any interval, as a system that has been up for a
    // while does (the first wait of a new worker then ends at once).
    explicit CFakeSchedulerClock(quint32 start = 1000000) : m_now(start) {}

    quint32 TickCount() const override { return m_now.load(); }
    bool IsReal() const override { return false; }
    void Subscribe(const void* key, std::function<void()> wake) override;
    void Unsubscribe(const void* key) override;

    // Moves the clock on and wakes every waiting worker.
    void Advance(quint32 ms);

private:
    std::atomic<quint32> m_now;
    std::mutex m_lock; // taken before a worker's own mutex, never after it
    std::map<const void*, std::function<void()>> m_subscribers;
};
