/*
 * Keeps the process-wide launcher pointer and implements a recorder that stores windows and
 * requests in memory instead of checking anything. The recorder receives requests only once it has
 * been installed through SetSuiteCheckLauncher.
 */
#include "launch/suitecheckrequest.h"

namespace
{
CSuiteCheckLauncher* g_launcher = nullptr;
} // namespace

CSuiteCheckLauncher* GetSuiteCheckLauncher()
{
    return g_launcher;
}

CSuiteCheckLauncher* SetSuiteCheckLauncher(CSuiteCheckLauncher* launcher)
{
    CSuiteCheckLauncher* before = g_launcher;
    g_launcher = launcher;
    return before;
}

HWND CSuiteCheckRecorder::OpenLaunchWindow(const QString& title, bool reuse)
{
    if (reuse && !m_windows.empty() && m_windows.back().open) {
        Window& last = m_windows.back();
        last.title = title;
        ++last.emptied;
        return last.handle;
    }
    Window w;
    // Handles are made-up numbers, not real windows: the first is 0x4250, the next 0x4260. Clear
    // leaves the counter alone, so old handles are not given out again.
    m_nNextHandle += 0x10;
    w.handle = reinterpret_cast<HWND>(m_nNextHandle);
    w.title = title;
    m_windows.push_back(w);
    return w.handle;
}

void CSuiteCheckRecorder::Post(std::unique_ptr<SuiteCheckRequest> request)
{
    if (request)
        m_requests.push_back(*request);
}

void CSuiteCheckRecorder::CloseLastWindow()
{
    if (!m_windows.empty())
        m_windows.back().open = false;
}

void CSuiteCheckRecorder::Clear()
{
    m_windows.clear();
    m_requests.clear();
    m_nAgentUsers = 0;
    m_hAgentReply = nullptr;
    m_bSurveyLoads = true;
}

CSuiteCheckRecorder& SuiteCheckRecorder()
{
    static CSuiteCheckRecorder recorder;
    return recorder;
}
