/*
 * Copies, edits and compares an owned list of group resources; a copy makes new elements, so
 * pointers into the old content become invalid.
 */
#include "suite/groupresourcearray.h"

#include <algorithm>

void CGroupResourceArray::Copy(const CGroupResourceArray& other)
{
    // Without this test the clear below would destroy the source.
    if (&other == this)
        return;
    m_items.clear();
    for (const auto& r : other.m_items)
        m_items.push_back(std::make_unique<CGroupResource>(*r));
}

CGroupResource* CGroupResourceArray::Add(const CGroupResource& resource)
{
    m_items.push_back(std::make_unique<CGroupResource>(resource));
    return m_items.back().get();
}

void CGroupResourceArray::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_items.erase(m_items.begin() + index);
}

bool CGroupResourceArray::operator==(const CGroupResourceArray& other) const
{
    // Compares values, not pointers; lists of different length are unequal.
    return std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}
