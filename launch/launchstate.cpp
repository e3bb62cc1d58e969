#include "launch/launchstate.h"

#include <atomic>

namespace {
std::atomic<qint32> g_launchState = LaunchIdle;
}

qint32 GetLaunchState()
{
    return g_launchState.load();
}

void SetLaunchState(qint32 state)
{
    g_launchState.store(state);
}
