#pragma once
// One virtual tester of a run. No code of this edition creates one.

#include <QString>

#include <list>
#include <mutex>

class CMonitorGroupData;
struct CMonitorUserStatus; // the tester's live status block, filled by the run
class QObject;

class CMonitorUserData
{
public:
    CMonitorUserData() = default;
    // A copy gets its own mutex, an empty grouping name, sort number 0 and
    // no computer; it shares the status block and the script window.
    CMonitorUserData(const CMonitorUserData& other);
    CMonitorUserData& operator=(const CMonitorUserData&) = delete;

    // Guards the state-grouping name and the script window.
    mutable std::recursive_mutex m_lock;
    quint16 m_id = 0;
    qint16 m_sortNumber = 0;
    qint32 m_startTime = 0;
    quint32 m_extraValue = 0;
    QString m_stateGroupingName = QStringLiteral("<none>");
    CMonitorGroupData* m_pSuiteGroup = nullptr; // not owned
    CMonitorGroupData* m_pComputer = nullptr;   // not owned
    QString m_testerType;
    QString m_extraText;
    std::list<void*> m_extraList; // not owned
    CMonitorUserStatus* m_pStatus = nullptr; // not owned; copies share it
    std::list<QObject*> m_viewers;           // not owned
    QObject* m_pScriptWindow = nullptr;
};
