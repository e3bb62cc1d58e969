#pragma once
// The resources of one group; owns them. Elements keep their addresses while
// the array grows, so a dialog may hold pointers to them.

#include "suite/groupresource.h"

#include <memory>
#include <vector>

class CGroupResourceArray
{
  public:
    CGroupResourceArray() = default;
    CGroupResourceArray(const CGroupResourceArray& other) { Copy(other); }
    CGroupResourceArray& operator=(const CGroupResourceArray& other)
    {
        Copy(other);
        return *this;
    }

    void Copy(const CGroupResourceArray& other);
    void RemoveAll() { m_items.clear(); }
    CGroupResource* Add(const CGroupResource& resource);
    void RemoveAt(int index);
    int GetSize() const { return int(m_items.size()); }
    CGroupResource* ElementAt(int index) const { return m_items.at(size_t(index)).get(); }

    bool operator==(const CGroupResourceArray& other) const;

  private:
    std::vector<std::unique_ptr<CGroupResource>> m_items;
};
