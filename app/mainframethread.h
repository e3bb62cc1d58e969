// The main frame's heartbeat: a worker thread that, every 100 ms while the
// frame window exists, has the frame check its Suite toolbar (WM_USER+40,
// only while the frame's suite toolbar auto flag is set) and its status
// indicator (WM_USER+41). The frame does the work on its own thread; each
// cycle waits for the frame's answer before it sleeps.
//
// The thread ends by itself once the window is gone. The frame also stops it
// (Stop) before its window is destroyed; Stop never waits on the user-
// interface thread, so it cannot deadlock with a message in flight.
#pragma once

#include "app/heartbeatclock.h"
#include "platform/win/winthread.h"

#include <chrono>
#include <functional>
#include <memory>

class CMainFrame;

class CMainFrameThread : public CWinThread {
public:
    static constexpr std::chrono::milliseconds kPeriod{100};
    static constexpr UINT WM_HEARTBEAT_TOOLBAR = WM_USER + 40;
    static constexpr UINT WM_HEARTBEAT_MONITOR = WM_USER + 41;

    CMainFrameThread();
    ~CMainFrameThread() override; // stops and joins

    // Set by the frame before Start.
    CMainFrame* m_pFrame = nullptr;

    BOOL Start();
    // Ends the loop at its next step and joins the thread.
    void Stop();

    // Tests install a clock of their own for the threads made after this
    // call (an empty factory restores the steady clock).
    using ClockFactory = std::function<std::unique_ptr<CHeartbeatClock>()>;
    static void SetClockFactory(ClockFactory factory);

protected:
    BOOL InitInstance() override { return TRUE; }
    int Run() override;

private:
    struct Channel;
    // Has the frame handle message on its own thread and waits for the
    // answer; false when the thread was asked to stop meanwhile.
    bool Deliver(HWND hWnd, UINT message);

    std::shared_ptr<Channel> m_channel;
    std::unique_ptr<CHeartbeatClock> m_pClock;
};
