/*
 * Shows an item tree in a QTreeView through a model that reads the tree on demand and stores only
 * a cache of row numbers. Changes to the tree reach the view as listener calls, which pass them to
 * the model as Qt's insert, remove and change notices. A removal is the delicate case: it is begun
 * while the item is still linked and ended later by FinishRemoval, which therefore runs first in
 * the methods that change items, columns or the highlight. Expansion is kept both in the tree and
 * in the widget, and m_bExpanding tells the program's own changes from the user's.
 */
#include "platform/toolkit/treelistview.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>

#include <unordered_map>

// The Qt model over the view's item tree. An index's internal pointer is its
// tree item. Rows within a parent are found by walking siblings; the row of
// an item is cached until the tree's shape changes.
class CTreeListModel : public QAbstractItemModel
{
public:
    explicit CTreeListModel(SECTreeView* view, QObject* parent) : QAbstractItemModel(parent), m_view(view) {}

    // The view goes: nothing of its tree is shown any longer.
    void Detach()
    {
        // With m_view null the model answers zero rows and zero columns, so the widget can go on
        // using it after the view is gone.
        beginResetModel();
        m_view = nullptr;
        m_rows.clear();
        endResetModel();
    }

    // A null item gives the invalid index, which is Qt's name for the root; the parent of a
    // top-level item can thus be passed in directly.
    QModelIndex IndexOf(TreeItem item, int column = 0) const
    {
        if (!item || !m_view)
            return {};
        return createIndex(RowOf(item), column, item);
    }
    static TreeItem ItemOf(const QModelIndex& index) { return static_cast<TreeItem>(index.internalPointer()); }

    void ShapeChanged() { m_rows.clear(); }

    void NotifyInserted(TreeItem item)
    {
        // An item put in ahead of others shifts their rows: inserted at row 2, it makes the old
        // row 2 into row 3. The cache is emptied before the new row is counted.
        m_rows.clear();
        const int row = RowOf(item);
        beginInsertRows(IndexOf(m_view->GetTree().GetParent(item)), row, row);
        endInsertRows();
    }
    // The row and parent are read here, while the item is still linked. The matching endRemoveRows
    // comes from NotifyRemoved, after the tree has dropped the item.
    void NotifyRemoving(TreeItem item)
    {
        const int row = RowOf(item);
        beginRemoveRows(IndexOf(m_view->GetTree().GetParent(item)), row, row);
        m_removing = true;
    }
    void NotifyRemoved()
    {
        // Without a removal begun, endRemoveRows would have no matching begin, so repeated calls
        // do nothing.
        if (!m_removing)
            return;
        m_removing = false;
        m_rows.clear();
        endRemoveRows();
    }
    void NotifyChanged(TreeItem item)
    {
        const QModelIndex index = IndexOf(item);
        emit dataChanged(index, index);
    }
    void Reset()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (!m_view || row < 0 || column < 0 || column >= columnCount())
            return {};
        const CItemTree& tree = m_view->GetTree();
        TreeItem c = tree.GetChild(parent.isValid() ? ItemOf(parent) : nullptr);
        // Walks from the first child, so the cost grows with the row number. A row past the last
        // child ends with a null item and gives an invalid index.
        for (int i = 0; c && i < row; ++i)
            c = tree.GetNextSibling(c);
        if (!c)
            return {};
        // The row is known at this point; caching it spares RowOf the walk back over the siblings.
        m_rows[c] = row;
        return createIndex(row, column, c);
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!m_view || !child.isValid())
            return {};
        TreeItem p = m_view->GetTree().GetParent(ItemOf(child));
        // Parents are given in column 0, the only column whose indexes have children here.
        return p ? createIndex(RowOf(p), 0, p) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!m_view || (parent.isValid() && parent.column() != 0))
            return 0;
        return m_view->GetTree().CountChildren(parent.isValid() ? ItemOf(parent) : nullptr);
    }
    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        if (!m_view || (parent.isValid() && parent.column() != 0))
            return false;
        // Looking for a first child is enough and avoids counting all the siblings.
        return m_view->GetTree().GetChild(parent.isValid() ? ItemOf(parent) : nullptr) != nullptr;
    }
    int columnCount(const QModelIndex& = {}) const override { return m_view ? m_view->GetColumnCount() : 0; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_view || !index.isValid())
            return {};
        TreeItem item = ItemOf(index);
        if (role == Qt::DisplayRole) {
            if (index.column() == 0)
                return m_view->GetTree().GetItemText(item);
            return m_view->CellText(item, index.column());
        }
        if (role == Qt::DecorationRole && index.column() == 0 && m_view->m_imageSource) {
            // The icon follows the highlight in the widget's selection model, so the same item can
            // give different images as it is selected and deselected.
            const bool selected = m_view->IsItemSelected(item);
            const int image = selected ? m_view->GetItemSelectedImage(item) : m_view->GetTree().GetItemImage(item);
            const QIcon icon = m_view->m_imageSource(image);
            if (!icon.isNull())
                return icon;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_view || orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return m_view->GetColumnHeading(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // The row is the number of siblings before the item: with two ahead of it, it is row 2. The
    // item must still be linked in the tree, and m_view must be set.
    int RowOf(TreeItem item) const
    {
        if (auto it = m_rows.find(item); it != m_rows.end())
            return it->second;
        const CItemTree& tree = m_view->GetTree();
        int row = 0;
        for (TreeItem p = tree.GetPrevSibling(item); p; p = tree.GetPrevSibling(p))
            ++row;
        m_rows[item] = row;
        return row;
    }

    SECTreeView* m_view;
    // Keyed by item address and filled from const lookups, hence mutable. It must be emptied
    // whenever siblings come or go, or indexes would carry old rows.
    mutable std::unordered_map<TreeItem, int> m_rows;
    bool m_removing = false;
};

SECTreeView::SECTreeView()
{
    m_tree.SetListener(this);
}

SECTreeView::~SECTreeView()
{
    // m_tree is a member and is destroyed after this body, so the listener is taken off first to
    // keep it from calling into a view that is going away.
    m_tree.SetListener(nullptr);
    if (m_pTreeView)
        QObject::disconnect(m_pTreeView, nullptr, m_pModel, nullptr);
    // A removal still open is ended before the reset, so that the model's begin and end calls stay
    // paired.
    if (m_pModel) {
        m_pModel->NotifyRemoved();
        m_pModel->Detach();
    }
    m_pModel = nullptr;
    m_pTreeView = nullptr;
}

QWidget* SECTreeView::CreateViewWidget(QWidget* pParent)
{
    m_pTreeView = new QTreeView(pParent);
    // The model is a child of the widget and is deleted with it. It is also the context of the two
    // connections below, which end when it goes.
    m_pModel = new CTreeListModel(this, m_pTreeView);
    m_pTreeView->setModel(m_pModel);
    // Lets Qt take the height of one row for all, which holds only while every row is equally
    // high.
    m_pTreeView->setUniformRowHeights(true);
    m_pTreeView->setRootIsDecorated(true);
    // The highlight is the view's to set (SelectItem): a click only makes
    // a row current.
    m_pTreeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeView->setExpandsOnDoubleClick(true);
    // SetColumns decides which columns stretch; otherwise Qt would also stretch a last column that
    // has a fixed width.
    m_pTreeView->header()->setStretchLastSection(false);
    m_pTreeView->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(m_pTreeView, &QTreeView::expanded, m_pModel,
                     [this](const QModelIndex& index) { OnViewExpanded(CTreeListModel::ItemOf(index), true); });
    QObject::connect(m_pTreeView, &QTreeView::collapsed, m_pModel,
                     [this](const QModelIndex& index) { OnViewExpanded(CTreeListModel::ItemOf(index), false); });
    return m_pTreeView;
}

void SECTreeView::OnViewExpanded(TreeItem item, bool expanded)
{
    if (!item)
        return;
    // The tree's record follows the widget in either case; only the OnItemExpanding call is left
    // out for changes the program made itself.
    m_tree.Expand(item, expanded);
    if (m_bExpanding)
        return;
    OnItemExpanding(item, expanded ? kExpand : kCollapse);
}

void SECTreeView::ItemInserted(TreeItem item)
{
    // An earlier removal must be ended first, or Qt would see an insertion inside an unfinished
    // removal.
    FinishRemoval();
    if (m_pModel)
        m_pModel->NotifyInserted(item);
}

void SECTreeView::ItemAboutToBeRemoved(TreeItem item)
{
    FinishRemoval();
    // The whole subtree goes with the item.
    std::vector<TreeItem> stack{item};
    // Visits the item and all its descendants with a stack of its own and drops their side
    // entries. The maps are keyed by address, so an entry left behind could be taken for that of a
    // later item at the same address.
    while (!stack.empty()) {
        TreeItem n = stack.back();
        stack.pop_back();
        for (TreeItem c = m_tree.GetChild(n); c; c = m_tree.GetNextSibling(c))
            stack.push_back(c);
        Forget(n);
    }
    if (m_pModel) {
        m_pModel->NotifyRemoving(item);
        // Unlinked and freed by the tree right after this call: the model
        // ends the removal at the next model request or change.
        m_pendingRemoval = true;
    }
}

void SECTreeView::ItemChanged(TreeItem item)
{
    FinishRemoval();
    if (m_pModel)
        m_pModel->NotifyChanged(item);
}

void SECTreeView::Forget(TreeItem item)
{
    m_selectedImages.erase(item);
    m_dataPtrs.erase(item);
}

void SECTreeView::FinishRemoval()
{
    if (!m_pendingRemoval)
        return;
    // Cleared before the model is told, so a call that comes back here meanwhile finds nothing to
    // end.
    m_pendingRemoval = false;
    if (m_pModel)
        m_pModel->NotifyRemoved();
}

void SECTreeView::DeleteItem(TreeItem item)
{
    // The first call ends a removal left open by a deletion made directly on the tree; the second
    // ends this one, so the list is up to date on return.
    FinishRemoval();
    m_tree.DeleteItem(item);
    FinishRemoval();
}

void SECTreeView::SetItemImages(TreeItem item, int image, int selectedImage)
{
    if (!item)
        return;
    // Stored before the tree is changed, so that a redraw caused by that change already finds the
    // new selected image.
    m_selectedImages[item] = selectedImage;
    m_tree.SetItemImage(item, image);
}

int SECTreeView::GetItemSelectedImage(TreeItem item) const
{
    if (auto it = m_selectedImages.find(item); it != m_selectedImages.end())
        return it->second;
    return m_tree.GetItemImage(item);
}

void SECTreeView::SetItemDataPtr(TreeItem item, CTreeItemData* data)
{
    if (!item)
        return;
    // Null removes the entry instead of storing it, so GetItemDataPtr falls back to the tree's own
    // record.
    if (data)
        m_dataPtrs[item] = data;
    else
        m_dataPtrs.erase(item);
}

CTreeItemData* SECTreeView::GetItemDataPtr(TreeItem item) const
{
    if (!item)
        return nullptr;
    if (auto it = m_dataPtrs.find(item); it != m_dataPtrs.end())
        return it->second;
    return m_tree.GetItemData(item);
}

void SECTreeView::SetImageSource(std::function<QIcon(int)> source)
{
    m_imageSource = std::move(source);
}

void SECTreeView::SetColumns(const QStringList& headings, const std::vector<int>& widths)
{
    FinishRemoval();
    // At least one column is kept, with a blank heading, because column 0 carries the tree itself.
    m_headings = headings.isEmpty() ? QStringList{QString()} : headings;
    m_widths = widths;
    // Widths are cut or filled with 0 to match the headings: three headings with widths {0, 100}
    // become {0, 100, 0}, so columns 0 and 2 stretch and column 1 is 100 pixels wide.
    m_widths.resize(size_t(m_headings.size()), 0);
    // Columns came or went: the view reads the whole model again.
    if (m_pModel)
        m_pModel->Reset();
    if (m_pTreeView) {
        // The header has sections only for the columns the model reports, so they are sized after
        // the reset.
        QHeaderView* header = m_pTreeView->header();
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int c = 0; c < int(m_widths.size()); ++c) {
            if (m_widths[size_t(c)] > 0) {
                header->setSectionResizeMode(c, QHeaderView::Interactive);
                header->resizeSection(c, m_widths[size_t(c)]);
            } else {
                header->setSectionResizeMode(c, QHeaderView::Stretch);
            }
        }
        // Restores the expansion the reset dropped.
        for (TreeItem i = m_tree.GetRootItem(); i; i = m_tree.GetNextItemPreOrder(i))
            if (m_tree.IsExpanded(i)) {
                // setExpanded emits the same signal as a user's click; the flag keeps
                // OnItemExpanding from running for branches that are merely being restored.
                m_bExpanding = true;
                m_pTreeView->setExpanded(m_pModel->IndexOf(i), true);
                m_bExpanding = false;
            }
    }
}

QString SECTreeView::GetColumnHeading(int column) const
{
    return column >= 0 && column < m_headings.size() ? m_headings[column] : QString();
}

void SECTreeView::Expand(TreeItem item, bool expand)
{
    FinishRemoval();
    if (!item)
        return;
    // The tree records the state even without a widget, and SetColumns later reads it back to
    // reopen branches.
    m_tree.Expand(item, expand);
    if (m_pTreeView && m_pModel) {
        m_bExpanding = true;
        m_pTreeView->setExpanded(m_pModel->IndexOf(item), expand);
        m_bExpanding = false;
    }
}

bool SECTreeView::IsExpanded(TreeItem item) const
{
    if (m_pTreeView && m_pModel)
        return m_pTreeView->isExpanded(m_pModel->IndexOf(item));
    return m_tree.IsExpanded(item);
}

TreeItem SECTreeView::GetFirstShownRow() const
{
    if (!m_pTreeView)
        return m_tree.GetRootItem();
    // Takes the row under a point just inside the viewport's top left corner; when no row lies
    // there, the root item is the starting point.
    const QModelIndex top = m_pTreeView->indexAt(QPoint(1, 1));
    return top.isValid() ? CTreeListModel::ItemOf(top) : m_tree.GetRootItem();
}

TreeItem SECTreeView::GetNextRow(TreeItem item) const
{
    if (!item)
        return nullptr;
    if (m_pTreeView && m_pModel) {
        const QModelIndex below = m_pTreeView->indexBelow(m_pModel->IndexOf(item));
        return below.isValid() ? CTreeListModel::ItemOf(below) : nullptr;
    }
    // Without a widget: display order over the tree's expanded items.
    if (m_tree.IsExpanded(item) && m_tree.GetChild(item))
        return m_tree.GetChild(item);
    // Climbs until some level has a next sibling. With A expanded over its only child B, and C
    // after A, the order is A, B, C: from B the climb reaches A and finds C.
    for (TreeItem n = item; n; n = m_tree.GetParent(n))
        if (TreeItem next = m_tree.GetNextSibling(n))
            return next;
    return nullptr;
}

bool SECTreeView::IsRowShown(TreeItem item) const
{
    if (!item)
        return false;
    // Without a widget every row counts as shown, so a refresh leaves none out.
    if (!m_pTreeView || !m_pModel)
        return true;
    // Qt gives an invalid rectangle for an item under a collapsed parent, and a valid one outside
    // the viewport for a row scrolled away; both tests are needed.
    const QRect rect = m_pTreeView->visualRect(m_pModel->IndexOf(item));
    return rect.isValid() && rect.intersects(m_pTreeView->viewport()->rect());
}

void SECTreeView::EnsureVisible(TreeItem item)
{
    if (m_pTreeView && m_pModel && item)
        m_pTreeView->scrollTo(m_pModel->IndexOf(item));
}

void SECTreeView::SelectItem(TreeItem item, bool select)
{
    FinishRemoval();
    if (!item || !m_pTreeView || !m_pModel)
        return;
    const QModelIndex index = m_pModel->IndexOf(item);
    // NoSelection stops the user's clicks from selecting but not direct calls to the selection
    // model. The Rows flag covers all columns, which selectedRows in GetSelectedItems depends on.
    m_pTreeView->selectionModel()->select(
        index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

bool SECTreeView::IsItemSelected(TreeItem item) const
{
    if (!item || !m_pTreeView || !m_pModel)
        return false;
    return m_pTreeView->selectionModel()->isSelected(m_pModel->IndexOf(item));
}

std::vector<TreeItem> SECTreeView::GetSelectedItems() const
{
    std::vector<TreeItem> items;
    if (!m_pTreeView)
        return items;
    for (const QModelIndex& index : m_pTreeView->selectionModel()->selectedRows())
        items.push_back(CTreeListModel::ItemOf(index));
    return items;
}

void SECTreeView::InvalidateCells()
{
    FinishRemoval();
    // Painting asks the model for its data again, and so CellText, without any change notice or
    // loss of expansion.
    if (m_pTreeView)
        m_pTreeView->viewport()->update();
}

QModelIndex SECTreeView::IndexOfItem(TreeItem item) const
{
    return m_pModel ? m_pModel->IndexOf(item) : QModelIndex();
}

TreeItem SECTreeView::ItemOfIndex(const QModelIndex& index)
{
    return CTreeListModel::ItemOf(index);
}
