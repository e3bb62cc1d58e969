#pragma once
// A pointer array guarded by its own mutex; see CMonitorMutexList for the
// locking rule. Slots may be null (testers are kept at the index of their id).

#include <mutex>
#include <vector>

template <class T> class CMonitorMutexArray
{
public:
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const
    {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    std::recursive_mutex& GetMutex() const { return m_mutex; }

    // Callers hold the lock.
    int GetSize() const { return int(m_records.size()); }
    void SetSize(int size) { m_records.resize(size_t(size), nullptr); }
    T* GetAt(int index) const { return m_records.at(size_t(index)); }
    void SetAt(int index, T* record) { m_records.at(size_t(index)) = record; }
    int Add(T* record)
    {
        m_records.push_back(record);
        return int(m_records.size()) - 1;
    }
    void RemoveAll() { m_records.clear(); }

    // Deletes every record and sets the size to 0, without the mutex: for
    // the owner at shut-down.
    void DeleteAll()
    {
        for (T* record : m_records)
            delete record;
        m_records.clear();
    }

private:
    mutable std::recursive_mutex m_mutex;
    std::vector<T*> m_records;
};
