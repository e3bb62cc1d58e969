#pragma once
// A list of record pointers guarded by its own mutex (see
// CMonitorLockedContainer for the locking rule).

#include "monitor/monitorlockedcontainer.h"

#include <list>

template <class T> class CMonitorMutexList : public CMonitorLockedContainer<std::list<T*>>
{
    using Base = CMonitorLockedContainer<std::list<T*>>;

public:
    using Records = std::list<T*>;

    // Callers hold the lock.
    Records& Items() { return Base::m_records; }
    const Records& Items() const { return Base::m_records; }
    void AddTail(T* record) { Base::m_records.push_back(record); }
    bool IsEmpty() const { return Base::m_records.empty(); }
    int GetCount() const { return int(Base::m_records.size()); }
};
