#include "logview/columnfit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

int CColumnFit::ContentWidth(QAbstractItemView* view, QHeaderView* header, int column)
{
    if (!view || !header || !view->model())
        return 0;
    view->ensurePolished();
    header->ensurePolished();
    int width = header->sectionSizeHint(column);
    const QAbstractItemModel* model = view->model();
    const int rows = std::min(model->rowCount(view->rootIndex()), kMeasuredRows);
    for (int row = 0; row < rows; ++row)
        width = std::max(width, view->sizeHintForIndex(model->index(row, column, view->rootIndex())).width());
    // A tree indents its nested rows and draws their branches in the first
    // column; it measures the rows it shows itself.
    // Left to itself the tree measures a thousand rows, each read from the
    // log; the rows of one screen show the indents that matter.
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        QHeaderView* treeHeader = tree->header();
        const int precision = treeHeader->resizeContentsPrecision();
        treeHeader->setResizeContentsPrecision(0);
        width = std::max(width, view->sizeHintForColumn(column));
        treeHeader->setResizeContentsPrecision(precision);
    }
    // A table draws its grid line inside the column, beside the text.
    if (const auto* table = qobject_cast<const QTableView*>(view); table && table->showGrid())
        ++width;
    return width;
}

int CColumnFit::Widen(QAbstractItemView* view, QHeaderView* header, int column)
{
    if (!header)
        return 0;
    const int needed = ContentWidth(view, header, column);
    if (needed > header->sectionSize(column))
        header->resizeSection(column, needed);
    return header->sectionSize(column);
}
