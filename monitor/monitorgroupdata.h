#pragma once
// One suite user group ("Suite") or one computer ("Computer") of a run. No
// code of this edition creates one.

#include "monitor/monitormutexarray.h"

#include <QString>

#include <mutex>

class CMonitorUserData;

class CMonitorGroupData
{
public:
    std::recursive_mutex m_lock;
    CMonitorMutexArray<CMonitorUserData> m_testers; // not owned
    quint16 m_testerCount = 0;
    QString m_name;
    QString m_recordType; // "Suite" or "Computer"
    QString m_testerType;
    qint32 m_startTime = 0;
    quint32 m_terminateRequested = 0;
    quint16 m_activeCount = 0;
    quint16 m_suspendedCount = 0;
    quint16 m_notStartedCount = 0;
    quint16 m_initializingCount = 0;
    quint16 m_abnormalEndCount = 0;
    quint16 m_normalEndCount = 0;
};
