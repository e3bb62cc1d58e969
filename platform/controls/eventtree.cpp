/*
 * Shows a log's events as a tree that reads and opens nodes only as their rows come into view.
 * Scrolling, resizing, expanding and inserted rows all lead to ScheduleFill, which queues one
 * FillViewport pass; that pass fetches further batches and, while m_expandAll is set, opens the
 * visible nodes. Column widths live in m_widths, apart from the header, so they can be applied
 * again for each log. Printing walks the open nodes and, unlike the screen, reads their children
 * in full.
 */
#include "platform/controls/eventtree.h"

#include "platform/controls/tableprinter.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>


CEventTree::CEventTree(QWidget* parent)
    : QWidget(parent), m_model(new CLogEventModel(this)), m_view(new QTreeView(this))
{
    setObjectName(QStringLiteral("Detail Display"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    // Lets the view take one row's height for all rows instead of measuring each, which matters on
    // long logs.
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAllColumnsShowFocus(true);
    m_view->setExpandsOnDoubleClick(false);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsMovable(false);
    m_view->viewport()->installEventFilter(this);
    m_widths.push_back(200);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit selectionChanged(m_model->EventAt(current)); });
    // If reading the type or name throws, the double click is dropped.
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto event = m_model->EventAt(index);
        if (!event)
            return;
        try {
            emit doubleClicked(event->TypeName(), event->Name());
        } catch (const _com_error&) {
        }
    });
    // Remembers a width the user drags, so that GetColumnWidth reports it and LoadLog applies it
    // to the next log.
    connect(m_view->header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < static_cast<int>(m_widths.size()) && !m_view->isColumnHidden(column))
            m_widths[column] = size;
    });
    // Rows come into view: open them (Expand All) and read further into
    // nodes whose last read child is on screen.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CEventTree::ScheduleFill);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CEventTree::ScheduleFill);
    connect(m_view, &QTreeView::expanded, this, &CEventTree::ScheduleFill);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CEventTree::ScheduleFill);
}

CEventTree::~CEventTree()
{
    // The view and the model go after this part of the object: their last
    // signals (rows removed, the scroll range) must not reach it.
    disconnect(m_view->verticalScrollBar(), nullptr, this, nullptr);
    disconnect(m_view, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
}

// Many signals can arrive in one turn of the event loop; the pending flag folds them into a single
// pass. Signals raised by the pass itself are ignored through m_filling, as its own loop already
// goes round again after a change. With this as the timer's context, the call is dropped if the
// tree is destroyed first.
void CEventTree::ScheduleFill()
{
    if (m_fillPending || m_filling)
        return;
    m_fillPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fillPending = false;
        FillViewport();
    });
}

void CEventTree::FillViewport()
{
    if (m_filling || !m_model->Log())
        return;
    m_filling = true;
    // Opening a node pushes the rows below it down: go again until the
    // screen is settled (it holds a bounded number of rows).
    for (int round = 0; round < 64; ++round) {
        bool changed = false;
        const int bottom = m_view->viewport()->height();
        // Walks the visible rows from the top left corner downwards. indexBelow steps into a node
        // opened a moment ago, so its children are handled in the same round.
        for (QModelIndex i = m_view->indexAt(QPoint(0, 0)); i.isValid(); i = m_view->indexBelow(i)) {
            if (m_view->visualRect(i).top() > bottom)
                break;
            if (m_expandAll && !m_view->isExpanded(i) && m_model->hasChildren(i)) {
                // Reads the first batch before opening. A node that already has some children is
                // not read further here; that waits until its last read child is on screen.
                if (m_model->canFetchMore(i) && m_model->FetchedChildren(i) == 0)
                    m_model->fetchMore(i);
                m_view->expand(i);
                changed = true;
            }
            // The last read child of its parent on screen: read the next batch.
            const QModelIndex parent = i.parent();
            // With 100 children read, row 99 on screen asks for the next batch. Top-level rows
            // have no valid parent and are not extended here.
            if (parent.isValid() && i.row() == m_model->rowCount(parent) - 1 && m_model->canFetchMore(parent)) {
                m_model->fetchMore(parent);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    m_filling = false;
}

// Returns false both when the event is not found and when the lookup fails with a datastore error.
// The ancestors are opened before scrollTo so that the row is laid out and can be scrolled to.
bool CEventTree::LocateEvent(const vex::IVexLogEventPtr& event)
{
    QModelIndex index;
    try {
        index = m_model->IndexOfEvent(event);
    } catch (const _com_error&) {
        return false;
    }
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    return true;
}

long CEventTree::SetOptions(long first, long second)
{
    m_options[0] = first;
    m_options[1] = second;
    return 0;
}

void CEventTree::ApplyWidth(int column, int width)
{
    // Columns skipped over get width 0: setting column 3 when only column 0 is known adds columns
    // 1 and 2 as zeros. A width of 0 or less hides the column.
    if (static_cast<int>(m_widths.size()) <= column)
        m_widths.resize(column + 1, 0);
    m_widths[column] = width;
    m_view->setColumnHidden(column, width <= 0);
    if (width > 0)
        m_view->header()->resizeSection(column, width);
}

long CEventTree::SetColumn(short position, short key, short width)
{
    // Positions count from the column after the first: a negative position means column 0,
    // position 0 means column 1 and position 2 means column 3. The width goes to whichever column
    // the model returns.
    const int column = m_model->SetColumnKey(position < 0 ? 0 : position + 1, key);
    ApplyWidth(column, width);
    return 0;
}

long CEventTree::LoadLog(const vex::IVexLogPtr& log, const vex::IVexProjectPtr& project,
                         QObject* application)
{
    m_project = project;
    m_application = application;
    // Expand All applies to one log only, so a new log starts with its nodes closed.
    m_expandAll = false;
    m_model->SetLog(log);
    for (int c = 0; c < static_cast<int>(m_widths.size()); ++c)
        ApplyWidth(c, m_widths[c]);
    // The top rows are read here; FillViewport extends only nodes below them.
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    return 0;
}

// Takes the model's column number, not the position used by SetColumn, whose position 0 is column
// 1 here. A column that is unknown gives 0.
short CEventTree::GetColumnWidth(short columnId) const
{
    if (columnId < 0 || columnId >= static_cast<int>(m_widths.size()) ||
        columnId >= m_model->columnCount())
        return 0;
    return static_cast<short>(m_widths[columnId]);
}

long CEventTree::RefreshEvent(short what)
{
    Q_UNUSED(what);
    m_model->RefreshEvent(m_view->selectionModel()->currentIndex());
    return 0;
}

vex::IVexLogEventPtr CEventTree::GetSelectedEvent() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    // A row can stay current after it has been deselected, so being current is not enough.
    if (!current.isValid() || !m_view->selectionModel()->isRowSelected(current.row(), current.parent()))
        return nullptr;
    return m_model->EventAt(current);
}

bool CEventTree::Clear()
{
    m_expandAll = false;
    m_model->SetLog(nullptr);
    return true;
}

long CEventTree::ExpandAll()
{
    // Every node opens when its row comes into view; nothing is read for
    // rows that are never shown.
    m_expandAll = true;
    // Called directly rather than scheduled, so the rows on screen are handled before this
    // returns; later rows follow as they scroll in.
    FillViewport();
    return 0;
}

long CEventTree::CollapseAll()
{
    // Cleared before collapsing, or the next fill would open the visible nodes again.
    m_expandAll = false;
    m_view->collapseAll();
    return 0;
}

bool CEventTree::eventFilter(QObject* watched, QEvent* event)
{
    // A resize can uncover rows without any scrolling. The event is passed on, since the view
    // needs it too.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        ScheduleFill();
    if (watched == m_view->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex index = m_view->indexAt(menu->pos());
        // The clicked row becomes current before the signal goes out, so a menu handler that asks
        // GetSelectedEvent gets that row. A click on empty space leaves the selection as it was.
        if (index.isValid())
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        emit rightClicked(menu->globalPos().x(), menu->globalPos().y(), m_model->EventAt(index));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int CEventTree::Print(QPrinter& printer) const
{
    QList<PrintColumn> columns;
    QList<int> shown;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The event id column is there for lookups, at width 0.
        if (m_view->isColumnHidden(c) || m_view->columnWidth(c) == 0)
            continue;
        // Printed cells follow this list, so a hidden column shifts the ones after it: with column
        // 1 hidden, the second cell comes from column 2.
        shown << c;
        columns << PrintColumn{m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                               std::max(20, m_view->columnWidth(c))};
    }
    // The rows as the tree shows them, open nodes only, each node's rows
    // read in full: the view has read only as far as it was scrolled.
    std::vector<QModelIndex> rows;
    // A std::function because the lambda calls itself. Each parent is added before its children,
    // which gives the order seen on screen.
    const std::function<void(const QModelIndex&)> add = [&](const QModelIndex& parent) {
        m_model->FetchAll(parent);
        const int count = m_model->rowCount(parent);
        for (int r = 0; r < count; ++r) {
            const QModelIndex i = m_model->index(r, 0, parent);
            rows.push_back(i);
            if (m_view->isExpanded(i))
                add(i);
        }
    };
    add({});
    const QString title = m_model->Log() ? m_model->Log()->Name() : QString();
    CTablePrinter table(title, columns, static_cast<long>(rows.size()), [&](long r) {
        PrintRow out;
        const QModelIndex index = rows[r];
        // The indent is the number of ancestors: 0 for a top row, 2 for a grandchild.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++out.indent;
        for (const int c : shown)
            out.cells << m_model->data(index.siblingAtColumn(c), Qt::DisplayRole).toString();
        return out;
    });
    return table.Print(printer);
}

bool CEventTree::PrintDialog()
{
    return RunPrintDialog(this, [this](QPrinter& p) { Print(p); }, false);
}

bool CEventTree::PrintPreview()
{
    return RunPrintPreview(this, [this](QPrinter& p) { Print(p); });
}

bool CEventTree::PrintToPdf(const QString& path) const
{
    // The leading :: picks the free function, which this member's name would otherwise hide.
    return ::PrintToPdf(path, [this](QPrinter& p) { Print(p); });
}
