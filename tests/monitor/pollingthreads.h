// Whether every monitor polling thread has ended and been joined, with a
// wait generous for loaded machines (a thread told to end by OK or Cancel
// ends at once, one whose window went away within its 100 ms poll).
#pragma once

#include "monitor/monitorpollingthread.h"
#include "tests/common/pumpuntil.h"

#include <gtest/gtest.h>

#include <chrono>

inline ::testing::AssertionResult PollingThreadsEnd()
{
    if (!PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 0; }, 2000))
        return ::testing::AssertionFailure() << CMonitorPollingThread::LiveThreads() << " polling threads still run";
    if (!CWinThread::WaitForAutoDeleteThreads(std::chrono::seconds(2)))
        return ::testing::AssertionFailure() << "a self-deleting thread still runs";
    return ::testing::AssertionSuccess();
}
