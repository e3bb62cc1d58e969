#pragma once
// What the monitor's locked containers share: a collection of record
// pointers and its own mutex. Whoever reads or changes the collection holds
// Lock() (an infinite wait; the holder may lock again), taking container
// locks only in the order of their ranks (monitorlockorder.h, and the lock
// order in monitorstate.h). The container does not own its records: its
// owner deletes them (DeleteAll).

#include "monitor/monitorlockorder.h"

#include <mutex>
#include <utility>

// A held container lock; it checks the lock order as it is taken.
class CMonitorLock
{
public:
    CMonitorLock(std::recursive_mutex& mutex, int rank) : m_mutex(&mutex), m_rank(rank) { lock(); }
    CMonitorLock(CMonitorLock&& other) noexcept
        : m_mutex(other.m_mutex), m_rank(other.m_rank), m_owns(std::exchange(other.m_owns, false))
    {
    }
    CMonitorLock(const CMonitorLock&) = delete;
    CMonitorLock& operator=(const CMonitorLock&) = delete;
    CMonitorLock& operator=(CMonitorLock&&) = delete;
    ~CMonitorLock()
    {
        if (m_owns)
            unlock();
    }

    void lock()
    {
        m_mutex->lock();
        m_owns = true;
        monitorlockorder::Acquired(m_mutex, m_rank);
    }
    void unlock()
    {
        monitorlockorder::Released(m_mutex);
        m_owns = false;
        m_mutex->unlock();
    }
    bool owns_lock() const { return m_owns; }

private:
    std::recursive_mutex* m_mutex;
    int m_rank;
    bool m_owns = false;
};

template <class Records> class CMonitorLockedContainer
{
public:
    [[nodiscard]] CMonitorLock Lock() const { return CMonitorLock(m_mutex, m_rank); }
    // The same lock taken under another rank than the container's own (a
    // reader that takes it last of all, see monitorlockorder.h).
    [[nodiscard]] CMonitorLock LockAs(int rank) const { return CMonitorLock(m_mutex, rank); }
    std::recursive_mutex& GetMutex() const { return m_mutex; }
    void SetLockRank(int rank) { m_rank = rank; }
    int GetLockRank() const { return m_rank; }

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
    int m_rank = monitorlockorder::Unranked;
    Records m_records;
};
