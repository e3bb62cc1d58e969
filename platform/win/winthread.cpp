#include "platform/win/winthread.h"

#include "platform/win/winapi.h"

#include <map>

namespace {
std::mutex g_threadsMutex;
std::map<DWORD, CWinThread*>& Threads()
{
    static std::map<DWORD, CWinThread*> m;
    return m;
}
} // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread()
{
    if (m_thread.joinable()) {
        PostQuit();
        m_thread.join();
    }
}

BOOL CWinThread::CreateThread()
{
    if (m_thread.joinable())
        return FALSE;
    std::mutex started;
    std::condition_variable cv;
    bool ready = false;
    m_thread = std::thread([&, this] {
        {
            std::lock_guard lock(started);
            m_nThreadID = GetCurrentThreadId();
            std::lock_guard reg(g_threadsMutex);
            Threads()[m_nThreadID] = this;
            ready = true;
            // Notify under the lock: the creator's cv lives on its stack.
            cv.notify_one();
        }
        ThreadMain();
    });
    std::unique_lock lock(started);
    cv.wait(lock, [&] { return ready; });
    return TRUE;
}

void CWinThread::ThreadMain()
{
    int code = 0;
    if (InitInstance())
        code = Run();
    m_nExitCode = code;
    ExitInstance();
    std::lock_guard reg(g_threadsMutex);
    Threads().erase(m_nThreadID);
}

void CWinThread::Join()
{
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
    return pMsg->message != WM_QUIT;
}

BOOL CWinThread::PeekMessage(MSG* pMsg)
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return FALSE;
    *pMsg = m_queue.front();
    m_queue.pop_front();
    return TRUE;
}

BOOL CWinThread::WaitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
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
