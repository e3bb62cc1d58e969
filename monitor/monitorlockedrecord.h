#pragma once
// A run's status record behind a small lock of its own: the run's feed
// changes the fields, the monitor's windows copy them out. The lock comes
// last in the monitor's lock order (with the testers' status blocks): it is
// held only while the fields are copied in or out, never while another lock
// is taken, so a refresh never reads a half-written record and the feed
// never waits longer than one copy.

#include <mutex>

template <class Fields> class CMonitorLockedRecord
{
public:
    CMonitorLockedRecord() = default;
    CMonitorLockedRecord(const CMonitorLockedRecord&) = delete;
    CMonitorLockedRecord& operator=(const CMonitorLockedRecord&) = delete;

    // A copy of every field.
    Fields Read() const
    {
        std::lock_guard lock(m_lock);
        return m_fields;
    }
    // Changes fields in place.
    template <class F> void Write(F&& change)
    {
        std::lock_guard lock(m_lock);
        change(m_fields);
    }

private:
    mutable std::mutex m_lock;
    Fields m_fields;
};
