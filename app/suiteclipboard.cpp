/*
 * Keeps copied trees in a vector that deletes them, ignores a null Add, and defines its destructor
 * where CMonitorTree is complete.
 */
#include "app/suiteclipboard.h"

#include "monitor/monitortree.h"

CSuiteClipboard::CSuiteClipboard() = default;
CSuiteClipboard::~CSuiteClipboard() = default;

void CSuiteClipboard::Add(CMonitorTree* pTree)
{
    if (pTree)
        m_items.emplace_back(pTree);
}

CMonitorTree* CSuiteClipboard::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetSize() ? m_items[size_t(nIndex)].get() : nullptr;
}

void CSuiteClipboard::RemoveAll() { m_items.clear(); }
