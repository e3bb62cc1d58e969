/*
 * Runs worker threads that each drain a message queue guarded by the object's own mutex.
 * CreateThread starts ThreadMain and returns only once the new thread is listed in a registry by
 * id, through which PostToThread finds it. Messages go in at the back of the queue and come out at
 * the front in Run, until WM_QUIT ends the loop. Self-deleting threads hand their std::thread to a
 * shared list as their last act, and others join them from there.
 */
#include "platform/win/winthread.h"

#include "platform/win/winapi.h"

#include <map>
#include <vector>

namespace {
// Guards the map from Threads(). PostToThread takes a thread's m_mutex while holding this one, so
// never take this one while holding an m_mutex.
std::mutex g_threadsMutex;
std::map<DWORD, CWinThread*>& Threads()
{
    static std::map<DWORD, CWinThread*> m;
    return m;
}

// The self-deleting threads: how many still run, and the ended ones
// waiting to be joined. At program exit it waits a while for those that
// still run and joins every ended one.
struct AutoDeleteThreads {
    std::mutex mutex;
    std::condition_variable cv;
    int running = 0;
    std::vector<std::thread> ended;

    ~AutoDeleteThreads()
    {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(5), [this] { return running == 0; });
        // The list is moved out so that the joins run without the lock.
        std::vector<std::thread> done = std::move(ended);
        lock.unlock();
        for (std::thread& t : done)
            t.join();
    }
};

AutoDeleteThreads& AutoDeleted()
{
    // The thread registry is used by every ending thread: made first, it
    // is destroyed after this list has waited for the last of them.
    Threads();
    static AutoDeleteThreads a;
    return a;
}
} // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread()
{
    // The quit message has to come before the join, which would otherwise wait on a loop sleeping
    // in GetMessage. A self-deleting object arrives here with m_thread already moved out, so it
    // does not try to join itself.
    if (m_thread.joinable()) {
        PostQuit();
        m_thread.join();
    }
}

BOOL CWinThread::CreateThread(DWORD* pnThreadID)
{
    if (m_thread.joinable())
        return FALSE;
    JoinEndedThreads();
    if (m_bAutoDelete) {
        AutoDeleteThreads& a = AutoDeleted();
        std::lock_guard lock(a.mutex);
        // Counted before the thread starts, since a short one could reach the matching decrement
        // in ThreadMain before this function goes on.
        ++a.running;
    }
    // A self-deleting thread takes m_thread out of its object at its end:
    // the assignment below is done under m_mutex, which that step takes.
    std::unique_lock assign(m_mutex);
    std::mutex started;
    std::condition_variable cv;
    bool ready = false;
    DWORD id = 0;
    m_thread = std::thread([&, this] {
        {
            std::lock_guard lock(started);
            m_nThreadID = GetCurrentThreadId();
            id = m_nThreadID;
            std::lock_guard reg(g_threadsMutex);
            Threads()[m_nThreadID] = this;
            ready = true;
            // Notify under the lock: the creator's cv lives on its stack.
            cv.notify_one();
        }
        ThreadMain();
    });
    assign.unlock();
    std::unique_lock lock(started);
    cv.wait(lock, [&] { return ready; });
    // Answered from the local copy, because a self-deleting object may no longer exist here.
    if (pnThreadID)
        *pnThreadID = id;
    return TRUE;
}

void CWinThread::ThreadMain()
{
    int code = 0;
    // When InitInstance refuses, Run is skipped and the exit code stays 0, but ExitInstance is
    // still called.
    if (InitInstance())
        code = Run();
    m_nExitCode = code;
    ExitInstance();
    {
        // Leaving the registry comes before the deletion: PostToThread posts under the same lock,
        // so it cannot reach an object that is being deleted.
        std::lock_guard reg(g_threadsMutex);
        Threads().erase(m_nThreadID);
    }
    if (!m_bAutoDelete)
        return;
    std::thread self;
    {
        std::lock_guard lock(m_mutex);
        self = std::move(m_thread);
    }
    // From here on only locals and the shared list may be used.
    delete this;
    AutoDeleteThreads& a = AutoDeleted();
    std::lock_guard lock(a.mutex);
    a.ended.push_back(std::move(self));
    --a.running;
    a.cv.notify_all();
}

int CWinThread::RunningAutoDeleteThreads()
{
    AutoDeleteThreads& a = AutoDeleted();
    std::lock_guard lock(a.mutex);
    return a.running;
}

bool CWinThread::WaitForAutoDeleteThreads(std::chrono::milliseconds timeout)
{
    AutoDeleteThreads& a = AutoDeleted();
    bool none = false;
    {
        std::unique_lock lock(a.mutex);
        none = a.cv.wait_for(lock, timeout, [&a] { return a.running == 0; });
    }
    JoinEndedThreads();
    return none;
}

void CWinThread::JoinEndedThreads()
{
    AutoDeleteThreads& a = AutoDeleted();
    std::vector<std::thread> done;
    {
        std::lock_guard lock(a.mutex);
        done.swap(a.ended);
    }
    for (std::thread& t : done)
        t.join();
}

void CWinThread::Join()
{
    // A thread that joined itself would deadlock, so a call from the worker does nothing; so does
    // a second Join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(MSG{nullptr, message, wParam, lParam});
    }
    m_cv.notify_one();
    return TRUE;
}

BOOL CWinThread::PostToThread(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard reg(g_threadsMutex);
    auto it = Threads().find(idThread);
    if (it == Threads().end())
        return FALSE;
    return it->second->PostThreadMessage(message, wParam, lParam);
}

BOOL CWinThread::GetMessage(MSG* pMsg)
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_queue.empty(); });
    *pMsg = m_queue.front();
    m_queue.pop_front();
    // WM_QUIT is copied out and removed like other messages, which lets Run return its wParam as
    // the exit code.
    return pMsg->message != WM_QUIT;
}

BOOL CWinThread::PeekMessage(MSG* pMsg)
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return FALSE;
    *pMsg = m_queue.front();
    m_queue.pop_front();
    // Unlike GetMessage this answers TRUE for WM_QUIT too, so a polling loop must look for it
    // itself.
    return TRUE;
}

BOOL CWinThread::WaitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The message stays queued; fetch it with GetMessage or PeekMessage.
    return m_cv.wait_for(lock, timeout, [this] { return !m_queue.empty(); });
}

int CWinThread::Run()
{
    MSG msg;
    while (GetMessage(&msg)) {
        if (!PreTranslateMessage(&msg))
            DispatchMapMessage(msg.message, msg.wParam, msg.lParam, nullptr);
    }
    return int(msg.wParam);
}
