#pragma once
// A tree of items with a text, an image index and an owned data object,
// in the manner of a tree control but with no widget behind it. Suites are
// built on it by the editor, the run monitor and run preparation (which works
// on a worker thread); a Qt view is put over it through CItemTree::Listener.
// Not thread-safe: one thread at a time.

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// Data hung on a tree item; the tree owns it and deletes it with the item.
class CTreeItemData
{
  public:
    virtual ~CTreeItemData() = default;
    virtual std::unique_ptr<CTreeItemData> Clone() const = 0;
};

struct CTreeNode;
using TreeItem = CTreeNode*;

class CItemTree
{
  public:
    // Placement of a new item among its siblings.
    static inline TreeItem const First = reinterpret_cast<TreeItem>(-1);
    static inline TreeItem const Last = nullptr;

    // Told about changes, so that a view can follow the model.
    class Listener
    {
      public:
        virtual ~Listener() = default;
        virtual void ItemInserted(TreeItem item) = 0;
        virtual void ItemAboutToBeRemoved(TreeItem item) = 0;
        virtual void ItemChanged(TreeItem item) = 0;
    };

    CItemTree();
    ~CItemTree();
    CItemTree(const CItemTree&) = delete;
    CItemTree& operator=(const CItemTree&) = delete;

    void SetListener(Listener* listener) { m_listener = listener; }

    // Inserts under parent (null: top level), after the sibling `after`
    // (First, Last or an existing child of parent).
    TreeItem InsertItem(const QString& text, int image, TreeItem parent = nullptr, TreeItem after = Last);
    void DeleteItem(TreeItem item);
    void DeleteAllItems();

    TreeItem GetRootItem() const { return m_firstTop; }
    TreeItem GetNextSibling(TreeItem item) const;
    TreeItem GetPrevSibling(TreeItem item) const;
    TreeItem GetParent(TreeItem item) const;
    TreeItem GetChild(TreeItem item) const;
    TreeItem GetLastChild(TreeItem item) const;
    bool ItemHasChildren(TreeItem item) const { return GetChild(item) != nullptr; }
    int CountChildren(TreeItem item) const;
    int GetCount() const { return m_count; }
    // Depth-first: an item, then its children, then its following siblings.
    TreeItem GetNextItemPreOrder(TreeItem item) const;

    QString GetItemText(TreeItem item) const;
    void SetItemText(TreeItem item, const QString& text);
    int GetItemImage(TreeItem item) const;
    void SetItemImage(TreeItem item, int image);
    CTreeItemData* GetItemData(TreeItem item) const;
    // Takes ownership; the previous data is deleted.
    void SetItemData(TreeItem item, std::unique_ptr<CTreeItemData> data);
    std::unique_ptr<CTreeItemData> TakeItemData(TreeItem item);

    void Expand(TreeItem item, bool expand = true);
    bool IsExpanded(TreeItem item) const;

    // Selection: a focused item and a set of selected items in selection order.
    void SelectItem(TreeItem item);
    void AddToSelection(TreeItem item);
    void ClearSelection();
    TreeItem GetSelectedItem() const { return m_focus; }
    const std::vector<TreeItem>& GetSelectedItems() const { return m_selection; }

  private:
    void Unlink(TreeItem item);
    void FreeSubtree(TreeItem item);
    void Forget(TreeItem item);

    TreeItem m_firstTop = nullptr;
    TreeItem m_lastTop = nullptr;
    TreeItem m_focus = nullptr;
    std::vector<TreeItem> m_selection;
    Listener* m_listener = nullptr;
    int m_count = 0;
};

// Header-only, so that libraries that only need the model link nothing else.

struct CTreeNode {
    QString text;
    int image = 0;
    std::unique_ptr<CTreeItemData> data;
    bool expanded = false;
    CTreeNode* parent = nullptr;
    CTreeNode* firstChild = nullptr;
    CTreeNode* lastChild = nullptr;
    CTreeNode* prev = nullptr;
    CTreeNode* next = nullptr;
};

inline CItemTree::CItemTree() = default;

inline CItemTree::~CItemTree()
{
    m_listener = nullptr;
    DeleteAllItems();
}

inline TreeItem CItemTree::InsertItem(const QString& text, int image, TreeItem parent, TreeItem after)
{
    auto* node = new CTreeNode;
    node->text = text;
    node->image = image;
    node->parent = parent;
    TreeItem& first = parent ? parent->firstChild : m_firstTop;
    TreeItem& last = parent ? parent->lastChild : m_lastTop;
    // An `after` that is not a child of parent counts as Last.
    if (after != First && after != Last && after->parent != parent)
        after = Last;
    if (after == First) {
        node->next = first;
        if (first)
            first->prev = node;
        first = node;
        if (!last)
            last = node;
    } else {
        TreeItem prev = after == Last ? last : after;
        node->prev = prev;
        node->next = prev ? prev->next : nullptr;
        if (prev)
            prev->next = node;
        else
            first = node;
        if (node->next)
            node->next->prev = node;
        else
            last = node;
    }
    ++m_count;
    if (m_listener)
        m_listener->ItemInserted(node);
    return node;
}

inline void CItemTree::Unlink(TreeItem item)
{
    TreeItem& first = item->parent ? item->parent->firstChild : m_firstTop;
    TreeItem& last = item->parent ? item->parent->lastChild : m_lastTop;
    if (item->prev)
        item->prev->next = item->next;
    else
        first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        last = item->prev;
}

inline void CItemTree::Forget(TreeItem item)
{
    if (m_focus == item)
        m_focus = nullptr;
    std::erase(m_selection, item);
}

inline void CItemTree::FreeSubtree(TreeItem item)
{
    // Iterative so that a deep tree cannot exhaust the stack.
    std::vector<TreeItem> stack{item};
    while (!stack.empty()) {
        TreeItem n = stack.back();
        stack.pop_back();
        for (TreeItem c = n->firstChild; c; c = c->next)
            stack.push_back(c);
        Forget(n);
        --m_count;
        delete n;
    }
}

inline void CItemTree::DeleteItem(TreeItem item)
{
    if (!item)
        return;
    if (m_listener)
        m_listener->ItemAboutToBeRemoved(item);
    Unlink(item);
    FreeSubtree(item);
}

inline void CItemTree::DeleteAllItems()
{
    while (m_firstTop)
        DeleteItem(m_firstTop);
    m_selection.clear();
    m_focus = nullptr;
}

inline TreeItem CItemTree::GetNextSibling(TreeItem item) const
{
    return item ? item->next : nullptr;
}
inline TreeItem CItemTree::GetPrevSibling(TreeItem item) const
{
    return item ? item->prev : nullptr;
}
inline TreeItem CItemTree::GetParent(TreeItem item) const
{
    return item ? item->parent : nullptr;
}
inline TreeItem CItemTree::GetChild(TreeItem item) const
{
    return item ? item->firstChild : m_firstTop;
}
inline TreeItem CItemTree::GetLastChild(TreeItem item) const
{
    return item ? item->lastChild : m_lastTop;
}

inline int CItemTree::CountChildren(TreeItem item) const
{
    int n = 0;
    for (TreeItem c = GetChild(item); c; c = c->next)
        ++n;
    return n;
}

inline TreeItem CItemTree::GetNextItemPreOrder(TreeItem item) const
{
    if (!item)
        return m_firstTop;
    if (item->firstChild)
        return item->firstChild;
    for (TreeItem n = item; n; n = n->parent)
        if (n->next)
            return n->next;
    return nullptr;
}

inline QString CItemTree::GetItemText(TreeItem item) const
{
    return item ? item->text : QString();
}

inline void CItemTree::SetItemText(TreeItem item, const QString& text)
{
    if (!item)
        return;
    item->text = text;
    if (m_listener)
        m_listener->ItemChanged(item);
}

inline int CItemTree::GetItemImage(TreeItem item) const
{
    return item ? item->image : -1;
}

inline void CItemTree::SetItemImage(TreeItem item, int image)
{
    if (!item)
        return;
    item->image = image;
    if (m_listener)
        m_listener->ItemChanged(item);
}

inline CTreeItemData* CItemTree::GetItemData(TreeItem item) const
{
    return item ? item->data.get() : nullptr;
}

inline void CItemTree::SetItemData(TreeItem item, std::unique_ptr<CTreeItemData> data)
{
    if (item)
        item->data = std::move(data);
}

inline std::unique_ptr<CTreeItemData> CItemTree::TakeItemData(TreeItem item)
{
    return item ? std::move(item->data) : nullptr;
}

inline void CItemTree::Expand(TreeItem item, bool expand)
{
    if (item && item->expanded != expand) {
        item->expanded = expand;
        if (m_listener)
            m_listener->ItemChanged(item);
    }
}

inline bool CItemTree::IsExpanded(TreeItem item) const
{
    return item && item->expanded;
}

inline void CItemTree::SelectItem(TreeItem item)
{
    m_selection.clear();
    m_focus = item;
    if (item)
        m_selection.push_back(item);
}

inline void CItemTree::AddToSelection(TreeItem item)
{
    if (!item)
        return;
    if (std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end())
        m_selection.push_back(item);
    m_focus = item;
}

inline void CItemTree::ClearSelection()
{
    m_selection.clear();
    m_focus = nullptr;
}
