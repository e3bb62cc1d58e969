#pragma once
// The run launcher's process-wide state: 0 while no run is being checked or
// launched. Written by the launch worker, read by the user-interface thread.
// It is the launch state field of the application's launch-info block.

#include "launch/launchinfoblock.h"

#include <QtGlobal>

qint32 GetLaunchState();
void SetLaunchState(qint32 state);
