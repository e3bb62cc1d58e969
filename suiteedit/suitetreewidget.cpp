/*
 * Passes the user's actions in the suite tree to a CScheduleView and lets the view decide what
 * they do. A label edit runs from edit() through CLabelDelegate to OnEndLabelEdit, with the typed
 * text, or with null when it was cancelled. A drag runs from startDrag through dragMoveEvent,
 * which keeps the last accepted row in m_dropHighlight, to dropEvent, which takes that row as its
 * target. The view pointer may be null, so each method that calls the view tests it first.
 */
#include "suiteedit/suitetreewidget.h"

#include "suiteedit/scheduleview.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace
{
// Commits an in-place edit through the view, which decides whether the
// typed text stays.
class CLabelDelegate : public QStyledItemDelegate
{
  public:
    // Takes the address of the tree's view pointer, not its value, so a later SetView, also to
    // null, takes effect here at once.
    CLabelDelegate(CSuiteTreeWidget* tree, CScheduleView** view) : QStyledItemDelegate(tree), m_tree(tree), m_view(view)
    {
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        auto* item = static_cast<CSuiteWidgetItem*>(m_tree->itemFromIndex(index));
        if (!line || !item || !*m_view)
            return;
        const QString text = line->text();
        // Nothing is written to the model here; the view gets the text and has to update the
        // caption itself. The flag keeps destroyEditor from reporting the same edit as cancelled.
        m_committed = true;
        (*m_view)->OnEndLabelEdit(item->Item(), &text);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // An edit that ends without a commit (Escape) was cancelled.
        if (!m_committed && *m_view)
            if (auto* item = static_cast<CSuiteWidgetItem*>(m_tree->itemFromIndex(index)))
                (*m_view)->OnEndLabelEdit(item->Item(), nullptr);
        m_committed = false;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_committed = false;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

  private:
    CSuiteTreeWidget* m_tree;
    CScheduleView** m_view;
    // Set between the commit and the closing of one editor. It is mutable because the delegate
    // functions that change it are const.
    mutable bool m_committed = false;
};
} // namespace

QVariant CSuiteWidgetItem::data(int column, int role) const
{
    // Texts after the first column are not stored in the item, so they follow the view's data at
    // each repaint. An item not yet in a tree gives an empty text.
    if (column > 0 && role == Qt::DisplayRole) {
        const auto* tree = static_cast<const CSuiteTreeWidget*>(treeWidget());
        CScheduleView* view = tree ? tree->View() : nullptr;
        return view ? view->ColumnText(m_item, column) : QString();
    }
    return QTreeWidgetItem::data(column, role);
}

CSuiteTreeWidget::CSuiteTreeWidget(CScheduleView* view, QWidget* parent) : QTreeWidget(parent), m_view(view)
{
    setItemDelegateForColumn(0, new CLabelDelegate(this, &m_view));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformRowHeights(true);
    setColumnCount(3);
}

// Asks the view before an editor opens; a true result from OnBeginLabelEdit refuses the edit.
// While an edit is already running the call goes straight to the base class, so the view is not
// asked again.
bool CSuiteTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || index.column() != 0 || !m_view)
        return false;
    // A plain click on an item that was not selected asks with no trigger:
    // that is no edit (only F2, a click on the selected item and editItem are).
    if (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger)) {
        if (state() == QAbstractItemView::EditingState)
            return QTreeWidget::edit(index, trigger, event);
        auto* item = static_cast<CSuiteWidgetItem*>(itemFromIndex(index));
        if (!item || trigger == QAbstractItemView::CurrentChanged)
            return false;
        if (m_view->OnBeginLabelEdit(item->Item()))
            return false;
        // Items are editable only during this call, because the base class opens an editor only on
        // an editable item. Removing the flag afterwards keeps other paths from starting an edit
        // the view was not asked about.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        const bool started = QTreeWidget::edit(index, trigger, event);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // The view has already agreed to the edit, so it must be told that none came of it.
        if (!started)
            m_view->OnEndLabelEdit(item->Item(), nullptr);
        return started;
    }
    return false;
}

void CSuiteTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // During an in-place edit the Delete key belongs to the text and must not delete suite items.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState && m_view) {
        m_view->OnEditDelete();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CSuiteTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_view)
        return;
    // A right click outside the selection moves the selection to that row, while one on a selected
    // row keeps a multiple selection, so the menu acts on what is highlighted.
    if (QTreeWidgetItem* hit = itemAt(event->pos()); hit && !hit->isSelected()) {
        clearSelection();
        setCurrentItem(hit);
        hit->setSelected(true);
    }
    m_view->ShowContextMenu(event->globalPos());
    viewport()->update();
}

void CSuiteTreeWidget::startDrag(Qt::DropActions)
{
    auto* item = static_cast<CSuiteWidgetItem*>(currentItem());
    if (!item || !m_view || !m_view->BeginDrag(item->Item()))
        return;
    auto* drag = new QDrag(this);
    // The MIME data stays empty: the view learned the source in BeginDrag, and the drop passes it
    // only the target.
    drag->setMimeData(new QMimeData);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    // exec() returns only when the drag is over, so this also runs after a cancelled drag.
    CScheduleView::EndDrag();
}

// Keeps at most one row coloured, restoring the old one before marking the new. The pointer is not
// owned, and null just removes the mark.
void CSuiteTreeWidget::SetDropHighlight(QTreeWidgetItem* item)
{
    if (m_dropHighlight == item)
        return;
    if (m_dropHighlight)
        m_dropHighlight->setBackground(0, QBrush());
    m_dropHighlight = item;
    if (item)
        item->setBackground(0, palette().highlight().color().lighter(150));
}

void CSuiteTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is let in here; whether a row takes it is decided for each position in
    // dragMoveEvent.
    event->acceptProposedAction();
}

void CSuiteTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    auto* hit = static_cast<CSuiteWidgetItem*>(itemAt(event->position().toPoint()));
    if (!hit || !m_view || !m_view->CanDropAt(hit->Item())) {
        SetDropHighlight(nullptr);
        event->ignore();
        return;
    }
    SetDropHighlight(hit);
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CSuiteTreeWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDropHighlight(nullptr);
    QTreeWidget::dragLeaveEvent(event);
}

void CSuiteTreeWidget::dropEvent(QDropEvent* event)
{
    // The target is read before the highlight is cleared, and cleared before DropAt, which may
    // move the rows about. It is null when the last position was refused, and then nothing is
    // dropped.
    auto* target = static_cast<CSuiteWidgetItem*>(m_dropHighlight);
    SetDropHighlight(nullptr);
    if (target && m_view) {
        const bool move = !(event->modifiers() & Qt::ControlModifier);
        m_view->DropAt(target->Item(), move);
    }
    // The view moved the items itself: the widget must not remove the source.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
