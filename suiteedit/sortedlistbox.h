#pragma once
// A list box that keeps its lines sorted as they are added, letter case
// aside, while a line changed in place keeps its position; and the
// selection rules the settings dialogs share.

#include <QString>

class QListWidget;

namespace sortedlist
{
// Inserts text where the sorted order places it; its row.
int Insert(QListWidget* list, const QString& text);
// The first row that begins with prefix (letter case aside), or -1.
int FindPrefix(const QListWidget* list, const QString& prefix);
// The selected row, or -1 when no line is selected.
int SelectedRow(const QListWidget* list);
// Removes the selection (and the current row).
void ClearSelection(QListWidget* list);
} // namespace sortedlist
