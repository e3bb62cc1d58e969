/*
 * Carries messages to the UI thread by running their delivery through one dispatcher object in
 * Qt's event queue. Window messages are matched to their CWnd by handle, while thread messages go
 * by thread number, either to the application object or to CWinThread. The QCoreApplication should
 * exist before the first use, because the dispatcher picks its thread once, when it is created.
 */
#include "platform/win/winapi.h"

#include "platform/win/wnd.h"
#include "platform/win/handlemap.h"
#include "platform/win/winapp.h"
#include "platform/win/winthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// Lives on the UI thread; queued and blocking calls run through it.
QObject* Dispatcher()
{
    static QObject* d = [] {
        auto* o = new QObject;
        // The first caller may be a worker; without the move, queued calls would run on that
        // worker's thread.
        if (QCoreApplication::instance())
            o->moveToThread(QCoreApplication::instance()->thread());
        return o;
    }();
    return d;
}

LRESULT DeliverOnUiThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up at delivery, since the window may have gone while the message was queued; the
    // answer is then 0.
    CWnd* pWnd = CHandleMap::Lookup(hWnd);
    return pWnd ? pWnd->WindowProc(message, wParam, lParam) : 0;
}

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

} // namespace

bool IsUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

BOOL IsWindow(HWND hWnd) { return CHandleMap::Exists(hWnd) ? TRUE : FALSE; }

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!CHandleMap::Exists(hWnd))
        return 0;
    if (IsUiThread())
        return DeliverOnUiThread(hWnd, message, wParam, lParam);
    // Filled by reference from the UI thread, which works because the call blocks until delivery
    // ends. The UI thread must not be waiting for this worker meanwhile, or both hang.
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        Dispatcher(), [&] { result = DeliverOnUiThread(hWnd, message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd)
        return PostThreadMessage(GetUiThreadId(), message, wParam, lParam);
    if (!CHandleMap::Exists(hWnd))
        return FALSE;
    // Captured by value because the caller returns first; whatever wParam or lParam points to must
    // live until delivery.
    QMetaObject::invokeMethod(
        Dispatcher(), [=] { DeliverOnUiThread(hWnd, message, wParam, lParam); }, Qt::QueuedConnection);
    return TRUE;
}

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    static std::mutex m;
    static std::map<QString, UINT> names;
    static UINT next = WM_REGISTERED_FIRST;
    std::lock_guard lock(m);
    // emplace keeps an existing entry: "Foo" and then "FOO" both get WM_REGISTERED_FIRST, and a
    // following "Bar" gets the next number.
    auto [it, added] = names.emplace(name.toLower(), next);
    if (added)
        ++next;
    return it->second;
}

DWORD GetCurrentThreadId()
{
    // Numbers start at 1 and are given on first request, so 0 means not yet numbered.
    if (t_threadId == 0)
        t_threadId = g_nextThreadId++;
    return t_threadId;
}

DWORD GetUiThreadId()
{
    static std::atomic<DWORD> ui{0};
    if (ui == 0 && IsUiThread())
        ui = GetCurrentThreadId();
    if (ui == 0) {
        // Asked first from a worker: let the UI thread number itself.
        DWORD id = 0;
        QMetaObject::invokeMethod(Dispatcher(), [&] { id = GetCurrentThreadId(); }, Qt::BlockingQueuedConnection);
        DWORD expected = 0;
        // Several workers may get here together; only the first stores the id, and the others
        // carry the same one.
        ui.compare_exchange_strong(expected, id);
    }
    return ui;
}

BOOL PostThreadMessage(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (idThread != 0 && idThread == GetUiThreadId()) {
        QMetaObject::invokeMethod(
            Dispatcher(),
            [=] {
                if (CWinApp* app = AfxGetApp())
                    app->DispatchThreadMessage(message, wParam, lParam);
            },
            Qt::QueuedConnection);
        return TRUE;
    }
    return CWinThread::PostToThread(idThread, message, wParam, lParam);
}

void AfxPostQuitMessage(int nExitCode)
{
    // Ends the application's message loop (CWinApp::Run) only: an event
    // loop of a test or of a dialog without a running application stays.
    QMetaObject::invokeMethod(
        Dispatcher(),
        [=] {
            // Checked when the queued call runs, not when quitting was requested.
            if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
                QCoreApplication::exit(nExitCode);
        },
        Qt::QueuedConnection);
}
