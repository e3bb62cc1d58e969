#pragma once
// What monitor views need of the main frame and of the application object
// beyond the monitor state: placements, the computer-view flag, the
// unplaced-window list and the window openers. The program installs a host
// that forwards to CMainFrame and CZandorApp (harness); tests install their
// own. Without one the calls do nothing and report nothing found.

#include "platform/win/wintypes.h"

#include <QRect>
#include <QString>

#include <optional>

class CWnd;
class CMonitorState;

class CMonitorWindowHost
{
public:
    virtual ~CMonitorWindowHost() = default;

    // The run's monitor state (the application object's).
    virtual CMonitorState* GetMonitorState();
    // The saved placement of a monitor window: its normal rectangle.
    virtual std::optional<QRect> LoadMonitorWindowPlacement(const QString& viewKey) { return std::nullopt; }
    virtual void AddUnplacedMonitorWindow(CWnd* pFrame) {}
    virtual bool IsComputerView() { return false; }
    virtual BOOL OpenUserWindow(const QString& viewKey, BOOL bActivate) { return FALSE; }
    virtual BOOL OpenScriptWindow() { return FALSE; }
    // Where the views post WM_USER+17/+28/+29 (the main window).
    virtual HWND GetMainWindow();

    // The installed host (a default one that does nothing when none is).
    static CMonitorWindowHost& Get();
    // Installs a host (not owned); null goes back to the default.
    static void Install(CMonitorWindowHost* pHost);
};
