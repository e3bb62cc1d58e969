#pragma once
// The test log of a run that the full client launched opens in the log
// viewer once the run is over and its events are in the log, as the main
// window's "Automatically Open Test Log" asks (CMainFrame::GetLogViewerState):
// 1 always, 2 only when the run had errors or failures, 3 never.
//
// The launch names the log (ExpectRunLog); the run monitor's run-ended hook
// starts the wait on the user-interface thread (OpenRunLogWhenOver). The
// run's engine thread writes the log after that hook, and hands the launch
// back (idle) once the log is written: the log opens then.

#include "platform/vex/vexlog.h"

#include <QString>

struct RunLogNames
{
    QString build, logFolder, log;
};

// The launch of a run: the log to open when the run is over (empty names:
// none). The user-interface thread only.
void ExpectRunLog(const RunLogNames& names);
// The monitored run ended: once the launch is over, the expected log opens
// as the log-viewer state asks. The user-interface thread only.
void OpenRunLogWhenOver();
// Whether a finished run's log opens under a log-viewer state. A run had
// errors when its log's suite result is not a pass (a log without events
// holds no pass either).
bool RunLogOpens(int logViewerState, const vex::IVexLogPtr& log);
