#pragma once
// A pointer array guarded by its own mutex (see CMonitorLockedContainer for
// the locking rule). Slots may be null: testers are kept at the index of
// their id.

#include "monitor/monitorlockedcontainer.h"

#include <vector>

template <class T> class CMonitorMutexArray : public CMonitorLockedContainer<std::vector<T*>>
{
    using Base = CMonitorLockedContainer<std::vector<T*>>;

public:
    // Callers hold the lock.
    int GetSize() const { return int(Base::m_records.size()); }
    void SetSize(int size) { Base::m_records.resize(size_t(size), nullptr); }
    T* GetAt(int index) const { return Base::m_records.at(size_t(index)); }
    void SetAt(int index, T* record) { Base::m_records.at(size_t(index)) = record; }
    int Add(T* record)
    {
        Base::m_records.push_back(record);
        return int(Base::m_records.size()) - 1;
    }
};
