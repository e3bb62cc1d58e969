// Window and thread messages between threads and windows.
//
// SendMessage from the UI thread calls the window procedure directly; from
// any other thread it waits until the UI thread has handled the message (it
// answers 0 at once when the window no longer exists). PostMessage queues
// the message for the UI thread. Thread messages go to a CWinThread's queue,
// or to the application object for the UI thread.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>

BOOL IsWindow(HWND hWnd);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Same number for the same name (case-insensitive) within the process,
// from WM_REGISTERED_FIRST upwards; 0 for an empty name.
UINT RegisterWindowMessage(const QString& name);

// Our own thread numbering: the UI thread and each CWinThread get a number.
DWORD GetCurrentThreadId();
DWORD GetUiThreadId();
BOOL PostThreadMessage(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the UI thread's message loop with the given exit code.
void AfxPostQuitMessage(int nExitCode);

// True on the thread that runs the Qt event loop.
bool IsUiThread();
