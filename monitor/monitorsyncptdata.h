#pragma once
// The record of a sync point of a run. The run sets the name before the
// record is published and the counts (single words) as testers arrive and
// are released.

#include <QString>

#include <atomic>

class CMonitorSyncPtData
{
public:
    QString m_name;
    std::atomic<quint32> m_arrived = 0;  // testers waiting there now
    std::atomic<quint32> m_expected = 0; // testers it waits for
    std::atomic<quint32> m_released = 0; // testers released so far
    std::atomic<quint32> m_timeouts = 0; // releases by its time-out
};
