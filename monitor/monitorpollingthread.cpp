/*
 * Worker threads that keep a dialog's button enabled only while the control they watch holds
 * usable input. Each round handles the thread's own messages, sends the dialog a read request,
 * judges the answer with the derived class's IsUsable and sends the verdict back. SetDialog has to
 * come before Start, because the loop runs only while the stored window handle names an existing
 * window.
 */
#include "monitor/monitorpollingthread.h"

#include "monitor/monitordialogs.h"
#include "platform/win/winapi.h"
#include "platform/win/wnd.h"

#include <chrono>

namespace {
std::atomic<int> g_livePollingThreads{0};

// A text buffer of 512 bytes, as the window system's text query fills it.
constexpr int kTextLimit = 511;
} // namespace

int MonitorDecimalValue(const QString& text)
{
    // As atoi reads: leading blanks, a sign, then digits up to the first
    // other character; anything else reads 0. Large values stop growing
    // instead of overflowing.
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Clamping at each digit keeps the next multiplication far inside long long. "4294967296"
        // ends as 2147483647; with a minus sign the limit is one higher, so the result is
        // -2147483648, which still fits an int.
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL + (negative ? 1 : 0);
    }
    return int(negative ? -value : value);
}

BEGIN_MESSAGE_MAP(CMonitorPollingThread, CWinThread)
ON_THREAD_MESSAGE(kMonitorEndThread, EndMonitorThread)
END_MESSAGE_MAP()

CMonitorPollingThread::CMonitorPollingThread()
{
    // The object deletes itself when its thread ends, so nobody else may delete it once it is
    // running.
    m_bAutoDelete = TRUE;
    ++g_livePollingThreads;
}

CMonitorPollingThread::~CMonitorPollingThread()
{
    --g_livePollingThreads;
}

int CMonitorPollingThread::LiveThreads()
{
    return g_livePollingThreads.load();
}

void CMonitorPollingThread::SetDialog(CWnd* pDialog)
{
    m_pDialog = pDialog;
    m_pMainWnd = pDialog;
    // The handle is kept so that the loop can test for the window without touching the dialog
    // object. A null dialog makes Run return at once.
    m_hDialog = pDialog ? pDialog->GetSafeHwnd() : nullptr;
}

DWORD CMonitorPollingThread::Start()
{
    DWORD id = 0;
    // No thread means no automatic deletion, so the object is deleted here. After a return of 0
    // the caller's pointer is dangling.
    if (!CreateThread(&id)) {
        delete this;
        return 0;
    }
    return id;
}

int CMonitorPollingThread::Run()
{
    m_pMainWnd = m_pDialog;
    while (!m_bEnd && ::IsWindow(m_hDialog)) {
        // Messages first: WM_USER+13 from OK or Cancel ends the thread
        // without another look at the controls.
        MSG msg;
        while (!m_bEnd && PeekMessage(&msg)) {
            if (msg.message == WM_QUIT)
                m_bEnd = true;
            else
                DispatchMapMessage(msg.message, msg.wParam, msg.lParam, nullptr);
        }
        if (m_bEnd)
            break;
        Poll();
        // Sleeps 100 ms, or less when a message arrives.
        WaitForMessage(std::chrono::milliseconds(100));
    }
    return 0;
}

void CMonitorPollingThread::Poll()
{
    // The reading can live on this stack because SendMessage returns only after the dialog has
    // handled the request. This thread therefore blocks while the dialog's thread is busy.
    CMonitorPollReading reading;
    reading.kind = GetReadingKind();
    // A control that is missing reads as empty, and so disables the button.
    ::SendMessage(m_hDialog, kMonitorPollRead, WPARAM(GetWatchedControl()), LPARAM(&reading));
    if (reading.text.size() > kTextLimit)
        reading.text.truncate(kTextLimit);
    ::SendMessage(m_hDialog, kMonitorPollEnable, WPARAM(GetButton()), IsUsable(reading) ? TRUE : FALSE);
}

LRESULT CMonitorPollingThread::EndMonitorThread(WPARAM, LPARAM)
{
    m_bEnd = true;
    return 0;
}

// ---- the family's rules

int CMonitorFilterThread::GetWatchedControl() const { return monitordlg::kFilterCombo; }

bool CMonitorFilterThread::IsUsable(const CMonitorPollReading& reading) const
{
    return reading.selection >= 0 && !reading.text.isEmpty();
}

bool CMonitorZoomThread::IsValidZoomText(const QString& text)
{
    // Trailing characters are ignored: "150%" reads 150 and passes, while "9", "1001" and "abc"
    // (read as 0) fail.
    const int zoom = MonitorDecimalValue(text);
    return zoom >= 10 && zoom <= 1000;
}

int CMonitorZoomThread::GetWatchedControl() const { return monitordlg::kZoomEdit; }

bool CMonitorZoomThread::IsUsable(const CMonitorPollReading& reading) const
{
    return IsValidZoomText(reading.text);
}

int CMonitorMultiStepThread::GetWatchedControl() const { return monitordlg::kMultiStepEdit; }

bool CMonitorMultiStepThread::IsUsable(const CMonitorPollReading& reading) const { return !reading.text.isEmpty(); }

int CMonitorShVarThread::GetWatchedControl() const { return monitordlg::kShVarEdit; }

bool CMonitorShVarThread::IsUsable(const CMonitorPollReading& reading) const { return !reading.text.isEmpty(); }

int CMonitorNewStateThread::GetWatchedControl() const { return monitordlg::kNewStateEdit; }

bool CMonitorNewStateThread::IsUsable(const CMonitorPollReading& reading) const { return !reading.text.isEmpty(); }

int CMonitorScriptThread::GetWatchedControl() const { return monitordlg::kScriptList; }

// Entries in the list are enough; the selection is not looked at.
bool CMonitorScriptThread::IsUsable(const CMonitorPollReading& reading) const { return reading.count > 0; }

bool CMonitorRunStopThread::IsUsable(const CMonitorPollReading& reading) const { return !reading.text.isEmpty(); }
