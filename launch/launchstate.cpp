/*
 * Passes both calls through to the shared block, keeping no copy.
 */
#include "launch/launchstate.h"

qint32 GetLaunchState()
{
    return TheLaunchInfoBlock().LaunchState();
}

void SetLaunchState(qint32 state)
{
    TheLaunchInfoBlock().SetLaunchState(state);
}
