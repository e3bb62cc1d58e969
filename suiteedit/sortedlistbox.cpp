/*
 * Gives plain list widgets sorted insertion, deletion, moving and a strict notion of selection.
 * The functions keep no state of their own, and those that delete or move a line go through
 * SelectedRow first.
 */
#include "suiteedit/sortedlistbox.h"

#include "platform/win/dialog.h"
#include "platform/win/messagebox.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace sortedlist
{
int Insert(QListWidget* list, const QString& text)
{
    int row = 0;
    // Equal lines are passed over, so a new "b" in a, B, c lands at row 2, after B.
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
    // Qt can keep a current row that is no longer selected, so both are required.
    return row >= 0 && row < list->count() && list->item(row)->isSelected() ? row : -1;
}

void ClearSelection(QListWidget* list)
{
    list->clearSelection();
    list->setCurrentRow(-1);
}

bool DeleteSelected(QListWidget* list, int refusal, const std::function<void()>& emptied)
{
    const int row = SelectedRow(list);
    if (row < 0) {
        AfxMessageBox(UINT(refusal), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete list->takeItem(row);
    ClearSelection(list);
    emptied();
    return true;
}

void RemoveAll(QListWidget* list, const std::function<void()>& emptied)
{
    // Must be read before clear(), which removes the selection too.
    const bool selected = SelectedRow(list) >= 0;
    list->clear();
    if (selected)
        emptied();
}

void DeleteCurrentKeepingPlace(QListWidget* list)
{
    const int row = SelectedRow(list);
    if (row < 0)
        return;
    delete list->takeItem(row);
    // Deleting row 2 of three lines leaves two, and min(2, 1) selects row 1.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
}

void MoveCurrent(QListWidget* list, int by)
{
    const int row = SelectedRow(list);
    const int to = row + by;
    if (row < 0 || to < 0 || to >= list->count())
        return;
    list->setUpdatesEnabled(false);
    QListWidgetItem* item = list->takeItem(row);
    // After the removal, index "to" is already the final position in both directions.
    list->insertItem(to, item);
    list->setCurrentRow(to);
    list->setUpdatesEnabled(true);
}
} // namespace sortedlist

QPushButton* AddColumnButton(CDialog* dialog, QWidget* parent, QBoxLayout* column, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAutoDefault(false);
    column->addWidget(dialog->AddControl(id, b));
    return b;
}
