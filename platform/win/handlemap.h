// The registry of window handles. A handle is a process-unique number handed
// out when a CWnd gets its widget and withdrawn when the window is destroyed;
// numbers are never reused, so a stale handle never names another window.
// Exists() may be asked from any thread; Lookup() only on the UI thread.
#pragma once

#include "platform/win/wintypes.h"

class CWnd;

class CHandleMap {
public:
    static HWND Add(CWnd* pWnd);
    static void Remove(HWND hWnd);
    static bool Exists(HWND hWnd);
    static CWnd* Lookup(HWND hWnd);
};
