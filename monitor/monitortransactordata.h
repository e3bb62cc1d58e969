#pragma once
// The record of a transactor (a transaction of the run's scripts). The run
// sets the name before the record is published and the counts (single
// words) once a second.

#include <QString>

#include <atomic>

class CMonitorTransactorData
{
public:
    QString m_name;
    std::atomic<quint32> m_lastSecond = 0; // transactions that ended in the last second
    std::atomic<quint64> m_total = 0;      // transactions ended so far
};
