// The run monitor in the full client: the templates of the monitor windows
// whose views exist, and what starts and ends monitoring while a run of
// the execution engine goes on.
#pragma once

class CZandorApp;

// The monitor templates and View > Progress Bar (RegisterFullClient).
void RegisterMonitorWindows();

// Monitoring during runs: from InitInstance, once the main frame exists.
// A run's published records set the frame's monitoring flag and open the
// windows of the view mask (WM_USER+20, posted); its end pauses the
// schedulers, refreshes the windows once and clears the flag; the next
// run closes the previous run's windows before its records are published.
void InstallMonitoring(CZandorApp& app);
// Undoes InstallMonitoring (before the main frame goes).
void UninstallMonitoring(CZandorApp& app);

// The view mask a run opens with when the application holds none: the
// profile's "View" "default", else the Full testers and the suite groups.
unsigned RunViewMask(CZandorApp& app);
