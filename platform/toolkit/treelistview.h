// A tree-list view: a tree drawn in a list with extra columns. The view owns
// an item tree (CItemTree) and shows it in a QTreeView through a model of its
// own; column 0 is the tree (label and image), the other columns ask the view
// for their text (CellText), so nothing per cell is stored here.
//
//   class CMyView : public SECTreeView { ... };
//   TreeItem root = GetTree().InsertItem("Groups", 2);
//   SetItemDataPtr(root, record);      // not owned
//   SetColumns({"Suite", "State"}, {0, 100});
//   Expand(root);
//
// Items carry an image and a selected image (indexes into the image source,
// SetImageSource), an owned data record (the tree's) or a data pointer the
// view does not own (SetItemDataPtr, which wins over the owned record).
//
// Expansion: the user's expand and collapse reach OnItemExpanding (action
// kExpand or kCollapse) once the branch has opened or closed; a view that
// builds branches lazily gives an unbuilt branch one placeholder child and
// replaces it there. Programmatic Expand does not notify.
//
// Rows: the rows shown are the items in display order (children of
// collapsed items are not rows). GetFirstShownRow / GetNextRow /
// IsRowShown let a refresh touch only what is on screen.
//
// Selection is the highlight: SelectItem / IsItemSelected; several items may
// be selected at once.
#pragma once

#include "platform/win/itemtree.h"
#include "platform/win/view.h"

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

class QTreeView;
class CTreeListModel;

class SECTreeView : public CView, private CItemTree::Listener
{
public:
    static constexpr int kCollapse = 1;
    static constexpr int kExpand = 2;

    SECTreeView();
    ~SECTreeView() override;

    CItemTree& GetTree() { return m_tree; }
    const CItemTree& GetTree() const { return m_tree; }
    QTreeView* GetTreeWidget() const { return m_pTreeView; }

    // --- Items ---
    // Deletes the item and its subtree (use this, not GetTree().DeleteItem,
    // so that the list follows at once).
    void DeleteItem(TreeItem item);
    void SetItemImages(TreeItem item, int image, int selectedImage);
    int GetItemSelectedImage(TreeItem item) const;
    // A data pointer the view does not own (null clears it).
    void SetItemDataPtr(TreeItem item, CTreeItemData* data);
    // The data pointer, else the tree's own record of the item, else null.
    CTreeItemData* GetItemDataPtr(TreeItem item) const;
    // Icons by image index; none: no icons.
    void SetImageSource(std::function<QIcon(int)> source);

    // --- Columns ---
    // Headings and widths in pixels (0: the column stretches).
    void SetColumns(const QStringList& headings, const std::vector<int>& widths);
    int GetColumnCount() const { return int(m_headings.size()); }
    QString GetColumnHeading(int column) const;

    // --- Expansion ---
    void Expand(TreeItem item, bool expand = true);
    bool IsExpanded(TreeItem item) const;

    // --- Rows ---
    TreeItem GetFirstShownRow() const;
    // The next row in display order (into expanded items only), or null.
    TreeItem GetNextRow(TreeItem item) const;
    bool IsRowShown(TreeItem item) const;
    // Scrolls the item's row into view.
    void EnsureVisible(TreeItem item);

    // --- Selection (highlight) ---
    void SelectItem(TreeItem item, bool select = true);
    bool IsItemSelected(TreeItem item) const;
    std::vector<TreeItem> GetSelectedItems() const;

    // Repaints every cell (the column texts are asked again).
    void InvalidateCells();
    // The item's index in the tree widget's model (invalid without one).
    QModelIndex IndexOfItem(TreeItem item) const;
    // The item of an index of the tree widget's model.
    static TreeItem ItemOfIndex(const QModelIndex& index);

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    // The text of a cell of a column other than 0.
    virtual QString CellText(TreeItem item, int column) const { return {}; }
    // After the user opened or closed the item's branch.
    virtual void OnItemExpanding(TreeItem item, int action) {}

private:
    friend class CTreeListModel;
    void ItemInserted(TreeItem item) override;
    void ItemAboutToBeRemoved(TreeItem item) override;
    void ItemChanged(TreeItem item) override;
    void Forget(TreeItem item);
    // Ends a removal the tree announced once the items are gone.
    void FinishRemoval();
    void OnViewExpanded(TreeItem item, bool expanded);

    CItemTree m_tree;
    CTreeListModel* m_pModel = nullptr;
    QTreeView* m_pTreeView = nullptr;
    QStringList m_headings{QString()};
    std::vector<int> m_widths{0};
    std::unordered_map<TreeItem, int> m_selectedImages;
    std::unordered_map<TreeItem, CTreeItemData*> m_dataPtrs;
    std::function<QIcon(int)> m_imageSource;
    bool m_bExpanding = false;
    bool m_pendingRemoval = false;
};
