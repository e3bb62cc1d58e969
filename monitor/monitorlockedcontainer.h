#pragma once
// What the monitor's locked containers share: a collection of record
// pointers and its own mutex. Whoever reads or changes the collection holds
// Lock() (an infinite wait; the holder may lock again). The container does
// not own its records: its owner deletes them (DeleteAll).

#include <mutex>

template <class Records> class CMonitorLockedContainer
{
public:
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const
    {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    std::recursive_mutex& GetMutex() const { return m_mutex; }

    // Callers hold the lock.
    void RemoveAll() { m_records.clear(); }

    // Deletes every record and empties the container, without the mutex:
    // for the owner at shut-down, when no other thread can reach it.
    void DeleteAll()
    {
        for (auto* record : m_records)
            delete record;
        m_records.clear();
    }

protected:
    mutable std::recursive_mutex m_mutex;
    Records m_records;
};
