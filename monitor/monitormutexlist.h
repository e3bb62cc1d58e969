#pragma once
// A list of record pointers guarded by its own mutex. Whoever reads or
// changes it holds Lock() (an infinite wait; the holder may lock again).
// The list does not own its records: its owner deletes them (DeleteAll).

#include <list>
#include <mutex>

template <class T> class CMonitorMutexList
{
public:
    using Records = std::list<T*>;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const
    {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    std::recursive_mutex& GetMutex() const { return m_mutex; }

    // Callers hold the lock.
    Records& Items() { return m_records; }
    const Records& Items() const { return m_records; }
    void AddTail(T* record) { m_records.push_back(record); }
    void RemoveAll() { m_records.clear(); }
    bool IsEmpty() const { return m_records.empty(); }
    int GetCount() const { return int(m_records.size()); }

    // Deletes every record and empties the list, without the mutex: for the
    // owner at shut-down, when no other thread can reach the list.
    void DeleteAll()
    {
        for (T* record : m_records)
            delete record;
        m_records.clear();
    }

private:
    mutable std::recursive_mutex m_mutex;
    Records m_records;
};
