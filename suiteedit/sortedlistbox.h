#pragma once
// A list box that keeps its lines sorted as they are added, letter case
// aside, while a line changed in place keeps its position; and the
// selection rules the settings dialogs share.

#include <QString>

#include <functional>

class CDialog;
class QBoxLayout;
class QListWidget;
class QPushButton;
class QWidget;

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
// Delete: the selected line goes and emptied() runs; without a selection
// the message refusal is shown instead. False when nothing was deleted.
bool DeleteSelected(QListWidget* list, int refusal, const std::function<void()>& emptied);
// Remove All: every line goes; emptied() runs when a line was selected.
void RemoveAll(QListWidget* list, const std::function<void()>& emptied);
// Deletes the current line and makes the line now at its place (or the
// last one) current.
void DeleteCurrentKeepingPlace(QListWidget* list);
// Moves the current line by one place up (-1) or down (+1); it stays
// current. Nothing happens at the top or the bottom.
void MoveCurrent(QListWidget* list, int by);
} // namespace sortedlist

// A push button numbered id in a column of buttons (never a default one
// by accident: Enter goes to the dialog's default button).
QPushButton* AddColumnButton(CDialog* dialog, QWidget* parent, QBoxLayout* column, int id, const char* text);
