// A worker thread with its own message queue. Derive, put ON_THREAD_MESSAGE
// entries in the message map (or override Run), then CreateThread(). Other
// threads talk to it with PostThreadMessage(m_nThreadID, ...). The owner
// posts WM_QUIT (or calls PostQuit) and then Join()s before it goes away.
//
// A thread with m_bAutoDelete set (before CreateThread) owns itself
// instead: its object is deleted on the thread once ExitInstance has
// returned, and nobody joins it by hand. The ended thread is joined later
// (JoinEndedThreads, also at the next CreateThread and at program exit), so
// that no thread outlives the program.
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

    // The new thread's id goes to *pnThreadID too: a self-deleting thread's
    // object may be gone once CreateThread has returned.
    BOOL CreateThread(DWORD* pnThreadID = nullptr);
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

    // Deletes the object when the thread ends (see the file comment).
    BOOL m_bAutoDelete = FALSE;
    // Self-deleting threads still running (their objects not yet deleted).
    static int RunningAutoDeleteThreads();
    // Waits (at most timeout) until no self-deleting thread runs; true when
    // none does. Then joins every ended one. Not from a self-deleting thread.
    static bool WaitForAutoDeleteThreads(std::chrono::milliseconds timeout);
    // Joins the self-deleting threads that have ended.
    static void JoinEndedThreads();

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
