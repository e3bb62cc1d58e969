#pragma once
// What monitor views need of the main frame and of the application object
// beyond the monitor state: placements, the computer-view flag, the
// unplaced-window list and the window openers. The default host forwards to
// CMainFrame and CZandorApp (doing nothing when the program has neither);
// tests install their own.

#include "platform/win/wintypes.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class CWnd;
class CFrameWnd;
class CMenu;
class CMonitorState;

class CMonitorWindowHost
{
public:
    virtual ~CMonitorWindowHost() = default;

    // The run's monitor state (the application object's).
    virtual CMonitorState* GetMonitorState();
    // The normal rectangle of the placement saved under a monitor window's
    // key, if one is saved.
    virtual std::optional<QRect> LoadMonitorWindowPlacement(const QString& viewKey);
    virtual void AddUnplacedMonitorWindow(CWnd* pFrame);
    virtual bool IsComputerView();
    virtual BOOL OpenUserWindow(const QString& viewKey, BOOL bActivate);
    virtual BOOL OpenScriptWindow();
    // A groups window of a key ("Suite", "Computer"); with bActivate an
    // open one is brought up instead.
    virtual BOOL OpenGroupWindow(const QString& viewKey, BOOL bActivate);
    // Where the views post WM_USER+17/+28/+29 (the main window).
    virtual HWND GetMainWindow();
    // The computers windows: the application's run phase (5 without an
    // application), its window operations and the cell the next split
    // computers window opens for (row in x, column in y; -1 for none).
    virtual int GetRunPhase();
    virtual BOOL OpenComputerWindow(BOOL bActivate);
    virtual int ToggleComputerGraph(int nRow, int nColumn);
    virtual bool IsComputerGraphOpen();
    virtual QPoint GetGraphCell();

    // The installed host (a default one that does nothing when none is).
    static CMonitorWindowHost& Get();
    // Installs a host (not owned); null goes back to the default.
    static void Install(CMonitorWindowHost* pHost);
    // The shared variables window (when the run has shared variables); with
    // bActivate an open one is brought up instead.
    virtual BOOL OpenSharedVariablesWindow(BOOL bActivate);

    // The sync points window and the transactors window (each opens only
    // while the run has such records).
    virtual BOOL OpenSyncPointsWindow(BOOL bActivate);
    virtual BOOL OpenTransactorView(BOOL bActivate);

    // A grouping's histogram (key: name + "*grp") in the split window of
    // its class: an open one is brought up; its frame, or null.
    virtual void OpenGroupingHistogram(const QString& key, const QString& className, CFrameWnd** ppFrame);
    // Hands a menu to the main window (WM_USER+28 for a loaded menu, whose
    // first popup is shown; WM_USER+29 for one built at run time), which
    // shows and deletes it; the point is in screen coordinates. The menu is
    // deleted here when there is no main window to take it.
    static void PostMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded);
};
