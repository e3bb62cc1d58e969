// A worker thread with its own message queue. Derive, put ON_THREAD_MESSAGE
// entries in the message map (or override Run), then CreateThread(). Other
// threads talk to it with PostThreadMessage(m_nThreadID, ...). The owner
// posts WM_QUIT (or calls PostQuit) and then Join()s before it goes away.
#pragma once

#include "platform/win/cmdtarget.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override; // joins a thread still running (after posting WM_QUIT)

    BOOL CreateThread();
    void Join();
    BOOL PostThreadMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostQuit() { PostThreadMessage(WM_QUIT); }
    bool IsRunning() const { return m_thread.joinable(); }

    DWORD m_nThreadID = 0;

    // Worker side. GetMessage waits for the next message and answers FALSE
    // for WM_QUIT; PeekMessage takes one without waiting; WaitMessage waits
    // at most the given time for one to arrive.
    BOOL GetMessage(MSG* pMsg);
    BOOL PeekMessage(MSG* pMsg);
    BOOL WaitForMessage(std::chrono::milliseconds timeout);

    static BOOL PostToThread(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL InitInstance() { return TRUE; }
    // Default: a message loop that hands each message to the message map.
    virtual int Run();
    virtual int ExitInstance() { return m_nExitCode; }
    virtual BOOL PreTranslateMessage(MSG* pMsg) { return FALSE; }

    int m_nExitCode = 0;

private:
    void ThreadMain();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<MSG> m_queue;
};
