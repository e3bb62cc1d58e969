#pragma once
// The polling threads of the monitor's small dialogs. While its dialog's
// window exists, a polling thread looks at one input control every 100 ms
// and enables or disables one button by its rule; it ends by itself (and
// deletes its object) once the window is gone, or at once on the thread
// message WM_USER+13 that the dialog posts when OK or Cancel ends it.
//
// The thread never touches a widget: it asks the dialog, by the blocking
// cross-thread SendMessage of platform/win, to read the control
// (kMonitorPollRead) and to enable the button (kMonitorPollEnable); the
// user-interface thread answers both. A dialog that is watched derives from
// CMonitorPolledDialog (monitordialogs.h), which answers them.
//
// Each member of the family gives only its rule: which control it reads,
// how, which button it enables, and when.

#include "platform/win/winthread.h"

#include <QString>

#include <atomic>

class CWnd;

// Ends any monitor polling thread (and the launch worker) at once.
inline constexpr UINT kMonitorEndThread = WM_USER + 13; // 0x40D

// Messages of a polling thread to its dialog. wParam: the control id.
// kMonitorPollRead: lParam is a CMonitorPollReading* the dialog fills in;
// the answer is TRUE when the control exists. kMonitorPollEnable: lParam is
// TRUE to enable the control, FALSE to disable it; TRUE when it exists.
inline constexpr UINT kMonitorPollRead = WM_APP + 0x0D40;
inline constexpr UINT kMonitorPollEnable = WM_APP + 0x0D41;

// What the dialog reports of a watched control.
struct CMonitorPollReading {
    enum Kind : int {
        Text = 0,           // the control's text (an edit)
        ComboSelection = 1, // a combo box: its current selection and that item's text
        ListSelectionCount = 2, // a list box: how many items are selected
    };
    Kind kind = Text;
    QString text;       // Text, ComboSelection (the selected item's text)
    int selection = -1; // ComboSelection: the current selection, -1 for none
    int count = 0;      // ListSelectionCount
    int items = 0;      // ListSelectionCount: how many items the list holds
};

// The decimal reading of a text, as atoi reads it: leading blanks, a sign,
// the digits up to the first other character; 0 when there are none.
int MonitorDecimalValue(const QString& text);

class CMonitorPollingThread : public CWinThread {
public:
    CMonitorPollingThread();
    ~CMonitorPollingThread() override;

    // Starts a polling thread of class T watching pDialog (on the
    // user-interface thread, from the dialog's OnInitDialog, once its
    // controls exist): the thread is made, handed the dialog and then run.
    // Answers the new thread's id (0 when it could not start), to which the
    // dialog posts kMonitorEndThread; the object itself may be gone by then.
    template <class T> static DWORD Begin(CWnd* pDialog)
    {
        auto* thread = new T;
        thread->SetDialog(pDialog);
        return thread->Start();
    }

    // Stores the watched dialog (and its handle, taken here on the
    // user-interface thread) and makes it the thread's main window.
    void SetDialog(CWnd* pDialog);
    CWnd* GetMainWnd() const { return m_pMainWnd; }

    // Polling threads whose objects exist (for shut-down and tests).
    static int LiveThreads();

    // The watched dialog (not owned) and the two words of the family, both 0
    // at construction.
    CWnd* m_pDialog = nullptr;
    DWORD m_dwReserved1 = 0;
    DWORD m_dwReserved2 = 0;

protected:
    BOOL InitInstance() override { return TRUE; }
    // The polling loop; the thread's messages are taken between polls.
    int Run() override;

    // The rule of the family member.
    virtual int GetWatchedControl() const = 0;
    virtual CMonitorPollReading::Kind GetReadingKind() const { return CMonitorPollReading::Text; }
    virtual int GetButton() const { return IDOK; }
    virtual bool IsUsable(const CMonitorPollReading& reading) const = 0;

    // One look at the control and the button, through the dialog.
    virtual void Poll();

    // WM_USER+13: the thread ends at once (exit code 0, object deleted).
    LRESULT EndMonitorThread(WPARAM, LPARAM);

    HWND m_hDialog = nullptr;
    CWnd* m_pMainWnd = nullptr;
    std::atomic<bool> m_bEnd = false;

private:
    DWORD Start();

    DECLARE_MESSAGE_MAP()
};

// Filter dialog: OK while the combo box has a current selection whose text
// is not empty.
class CMonitorFilterThread : public CMonitorPollingThread {
protected:
    int GetWatchedControl() const override;
    CMonitorPollReading::Kind GetReadingKind() const override { return CMonitorPollReading::ComboSelection; }
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// Custom zoom: OK while the edit reads as a decimal number from 10 to 1000.
class CMonitorZoomThread : public CMonitorPollingThread {
public:
    static bool IsValidZoomText(const QString& text);

protected:
    int GetWatchedControl() const override;
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// Multi-step: OK while the edit is not empty.
class CMonitorMultiStepThread : public CMonitorPollingThread {
protected:
    int GetWatchedControl() const override;
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// Shared variable value: OK while the edit is not empty.
class CMonitorShVarThread : public CMonitorPollingThread {
protected:
    int GetWatchedControl() const override;
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// New state grouping: OK while the name edit is not empty.
class CMonitorNewStateThread : public CMonitorPollingThread {
protected:
    int GetWatchedControl() const override;
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// Select Virtual Tester: OK while at least one list item is selected.
class CMonitorScriptThread : public CMonitorPollingThread {
protected:
    int GetWatchedControl() const override;
    CMonitorPollReading::Kind GetReadingKind() const override { return CMonitorPollReading::ListSelectionCount; }
    bool IsUsable(const CMonitorPollReading& reading) const override;
};

// Run stop: a control whose text is read and a button, both given by the
// dialog it serves (no dialog of this program starts it yet); the button
// is enabled while the text is not empty.
class CMonitorRunStopThread : public CMonitorPollingThread {
public:
    void SetControls(int nInput, int nButton)
    {
        m_nInput = nInput;
        m_nButton = nButton;
    }

protected:
    int GetWatchedControl() const override { return m_nInput; }
    int GetButton() const override { return m_nButton; }
    bool IsUsable(const CMonitorPollReading& reading) const override;

private:
    int m_nInput = 0;
    int m_nButton = 0;
};

// The computers view's thread: the family's shape and message map, but no
// polling loop (Run returns at once).
class CMonitorCompViewThread : public CMonitorPollingThread {
protected:
    int Run() override { return 0; }
    int GetWatchedControl() const override { return 0; }
    bool IsUsable(const CMonitorPollReading&) const override { return false; }
};
