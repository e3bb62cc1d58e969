/*
 * Stores a tree in which each node deletes its children, so deleting the root frees the whole
 * subtree. The cursor lives in the node, so only one walk over its children can run at a time,
 * beginning with GetFirstChild.
 */
#include "monitor/monitortree.h"

CMonitorTree::CMonitorTree(TreeItem item) : m_hItem(item) {}

CMonitorTree::~CMonitorTree()
{
    for (CMonitorTree* child : m_children)
        delete child;
    m_children.clear();
    m_userOptions.RemoveAll();
    if (m_bOwnsData)
        delete m_pItemData;
}

CMonitorTree* CMonitorTree::GetFirstChild()
{
    m_cursor = m_children.begin();
    m_cursorValid = true;
    return GetNextChild();
}

CMonitorTree* CMonitorTree::GetNextChild()
{
    if (!m_cursorValid || m_cursor == m_children.end()) {
        m_cursorValid = false;
        return nullptr;
    }
    return *m_cursor++;
}

bool CMonitorTree::HasChildItem(TreeItem item) const
{
    for (const CMonitorTree* child : m_children)
        if (child->m_hItem == item)
            return true;
    return false;
}
