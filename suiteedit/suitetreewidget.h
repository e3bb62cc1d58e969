#pragma once
// The multi-column tree of a suite window: one row per suite item, its
// caption in the first column and its event and dependencies, asked of the
// view when painted, in the other two. It hands label edits, the Delete
// key, the context menu and drag and drop to its view.

#include "platform/win/itemtree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

class CScheduleView;

class CSuiteWidgetItem : public QTreeWidgetItem
{
  public:
    static constexpr int kType = QTreeWidgetItem::UserType + 20;
    explicit CSuiteWidgetItem(TreeItem item) : QTreeWidgetItem(kType), m_item(item) {}
    TreeItem Item() const { return m_item; }
    // The columns after the first are asked of the tree's view, while it
    // has one.
    QVariant data(int column, int role) const override;

  private:
    TreeItem m_item;
};

class CSuiteTreeWidget : public QTreeWidget
{
    Q_OBJECT
  public:
    explicit CSuiteTreeWidget(CScheduleView* view, QWidget* parent);
    void SetView(CScheduleView* view) { m_view = view; }
    CScheduleView* View() const { return m_view; }
    // Whether an in-place edit runs at the moment.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // The drop highlight (null: none).
    QTreeWidgetItem* DropHighlight() const { return m_dropHighlight; }

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void SetDropHighlight(QTreeWidgetItem* item);
    CScheduleView* m_view;
    QTreeWidgetItem* m_dropHighlight = nullptr;
};
