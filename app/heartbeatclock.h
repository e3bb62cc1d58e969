// The pause between two heartbeat cycles of the main frame's worker thread.
// The default waits on the steady clock; tests install a clock they step by
// hand, so that nothing in a test races a sleep.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class CHeartbeatClock {
public:
    virtual ~CHeartbeatClock() = default;
    // Waits one period; answers false at once (and from then on) after
    // Interrupt, so that the waiting thread can end.
    virtual bool Sleep(std::chrono::milliseconds period);
    // Ends the current and every later Sleep. Any thread may call it.
    virtual void Interrupt();

protected:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bInterrupted = false;
};
