#pragma once
// What the run monitor's update items need of the application object. The
// application implements it and attaches itself to the two schedulers
// (CMonitorUpdate::Attach, CResourceUpdate::Attach); until then their items
// do nothing and the schedulers keep their interval.

#include <QtGlobal>

class CMonitorHost
{
public:
    virtual ~CMonitorHost() = default;

    // Seconds; the schedulers clamp them to 2 or more and 5 to 15.
    virtual quint32 GetMonitorUpdateRate() const = 0;
    virtual quint32 GetResourceUpdateRate() const = 0;
    virtual quint32 GetMonitorViewMask() const = 0;

    // Called on a scheduler's worker thread. Sends WM_USER+32 to the main
    // window and waits for it to be handled; false when there is no main
    // window. It must not block once the program is shutting down.
    virtual bool SendResourceTickToMainWindow() = 0;
    // Posts WM_USER+32 to every open computers view and resource graph.
    virtual void PostResourceTickToComputerViews() = 0;
    // Called on the monitor scheduler's worker at each tick: has the
    // monitor windows refreshed (posted, never waited for). Nothing by
    // default.
    virtual void RefreshMonitorViews() {}
};
