/*
 * Supplies the steady system clock and a manually advanced one whose subscribers are woken under
 * its lock.
 */
#include "monitor/schedulerclock.h"

#include <chrono>

namespace {

class CSystemSchedulerClock : public CSchedulerClock
{
public:
    quint32 TickCount() const override
    {
        using namespace std::chrono;
        // Wraps after 2^32 ms, about 49.7 days.
        return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    bool IsReal() const override { return true; }
    void Subscribe(const void*, std::function<void()>) override {}
    void Unsubscribe(const void*) override {}
};

} // namespace

CSchedulerClock& CSchedulerClock::System()
{
    static CSystemSchedulerClock clock;
    return clock;
}

void CFakeSchedulerClock::Subscribe(const void* key, std::function<void()> wake)
{
    std::lock_guard lock(m_lock);
    m_subscribers[key] = std::move(wake);
}

void CFakeSchedulerClock::Unsubscribe(const void* key)
{
    std::lock_guard lock(m_lock);
    m_subscribers.erase(key);
}

void CFakeSchedulerClock::Advance(quint32 ms)
{
    // Held during the wakes, so a wake must not subscribe or unsubscribe: the mutex isn't
    // recursive.
    std::lock_guard lock(m_lock);
    m_now.fetch_add(ms);
    for (auto& [key, wake] : m_subscribers)
        wake();
}
