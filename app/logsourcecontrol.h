// Test logs under source control: the log window's File > Add Test Log to
// Source Control (35413), carried out by the main frame, and the log's
// source-control query that enables it. The program's source control store
// (the project's) keeps the log's versions; the log asset keeps its state
// ("SourceControlState" 1), so that the datastore checks the right on logs.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/wintypes.h"

class CMainFrame;

class CLogSourceControl {
public:
    static constexpr UINT IDP_ADD_LOG = 6508, IDP_ADD_LOG_FAILED = 6509;

    // Whether the log may be added: it is not under source control yet and
    // the user may change logs. A failing query answers false.
    static bool CanAdd(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log);
    // Adds the log: its record as the first version, then its state in the
    // datastore. Throws _com_error when either is refused.
    static void Add(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log);
    // The command on the active test log window: asks, saves and closes
    // the window, adds the log and opens it again.
    static void OnAddLogToSourceControl(CMainFrame* pFrame);
};
