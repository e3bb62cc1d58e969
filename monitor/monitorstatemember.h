#pragma once
// One member state of a state grouping, with the number of testers last
// counted in it.

#include <QString>

#include <atomic>

class CMonitorStateMember
{
public:
    CMonitorStateMember() = default;
    explicit CMonitorStateMember(qint32 stateCode) : m_stateCode(stateCode) {}
    CMonitorStateMember(const CMonitorStateMember& other)
        : m_name(other.m_name), m_count(other.GetCount()), m_stateCode(other.m_stateCode)
    {
    }
    CMonitorStateMember& operator=(const CMonitorStateMember&) = delete;

    // The short state name, filled on first use.
    const QString& GetName();
    qint32 GetStateCode() const { return m_stateCode; }
    qint32 GetCount() const { return m_count.load(std::memory_order_relaxed); }
    void SetCount(qint32 count) { m_count.store(count, std::memory_order_relaxed); }

    QString m_name; // empty until first asked for
    std::atomic<qint32> m_count = 0;
    qint32 m_stateCode = 0;
};
