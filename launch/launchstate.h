#pragma once
// The run launcher's process-wide state: 0 while no run is being checked or
// launched. Written by the launch worker, read by the user-interface thread.

#include <QtGlobal>

enum : qint32 { LaunchIdle = 0, LaunchCheckingSuite = 1, LaunchCheckingAgents = 2, LaunchRunning = 12 };

qint32 GetLaunchState();
void SetLaunchState(qint32 state);
