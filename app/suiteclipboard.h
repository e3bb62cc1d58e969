// The main frame's suite clipboard: snapshots of copied suite items, filled
// and read by the suite editor's Copy, Cut, Paste and drag-and-drop. The
// clipboard owns its snapshots and deletes them when emptied.
#pragma once

#include "platform/win/itemtree.h"

#include <memory>
#include <vector>

class CMonitorTree;

class CSuiteClipboard {
public:
    CSuiteClipboard();
    ~CSuiteClipboard();
    CSuiteClipboard(const CSuiteClipboard&) = delete;
    CSuiteClipboard& operator=(const CSuiteClipboard&) = delete;

    // Takes ownership of the snapshot.
    void Add(CMonitorTree* pTree);
    int GetSize() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The snapshot at nIndex (still owned here), or null.
    CMonitorTree* GetAt(int nIndex) const;
    // Deletes every snapshot.
    void RemoveAll();

    // The drag in progress: the dragged tree item and the suite view it
    // started in (both null when no drag runs).
    TreeItem m_hDragItem = nullptr;
    class CView* m_pDragSourceView = nullptr;

private:
    std::vector<std::unique_ptr<CMonitorTree>> m_items;
};
