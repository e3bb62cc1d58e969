#include "suiteedit/sortedlistbox.h"

#include <QListWidget>

namespace sortedlist
{
int Insert(QListWidget* list, const QString& text)
{
    int row = 0;
    while (row < list->count() && list->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0)
        ++row;
    list->insertItem(row, text);
    return row;
}

int FindPrefix(const QListWidget* list, const QString& prefix)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().startsWith(prefix, Qt::CaseInsensitive))
            return row;
    return -1;
}

int SelectedRow(const QListWidget* list)
{
    const int row = list->currentRow();
    return row >= 0 && row < list->count() && list->item(row)->isSelected() ? row : -1;
}

void ClearSelection(QListWidget* list)
{
    list->clearSelection();
    list->setCurrentRow(-1);
}
} // namespace sortedlist
