#pragma once
// The run-property dialogs of the suite items, and what they share.
//
// Entry points (each dialog is also a plain CDialog: fill its members, call
// DoModal, read them back on IDOK). The Edit functions copy an item record
// into the dialog, show it, and on OK copy the dialog back into the record;
// they return true on OK. On Cancel, or when a field is refused and the
// user then cancels, the record is left exactly as it was. Registering the
// item's event (CScheduleView::UpdateEventList), the uses of side-list
// entries and the caption stay with the command that called them.
//
//   CSchedulingDialog  (schedulingdialog.h)  the scheduling block that the
//       test case, nested suite, executable and test script dialogs share:
//       derive from it; see its header for the calls a dialog makes.
//   CDlgMultDepend     (dlgmultdepend.h)     "Multiple Dependencies"; opened
//       by the block's button.
//   CDlgPoller         (dlgpoller.h)         keeps a dialog's buttons in
//       step with its fields, on the dialog's own thread.
//
// Shared helpers below: the suite's event list and read-only state as the
// dialogs see them through the suite view.

#include <QString>
#include <QStringList>

class CScheduleView;
class QComboBox;

// A null view has no events and is not read-only.
QStringList SuiteEventList(const CScheduleView* view);
bool IsSuiteReadOnly(const CScheduleView* view);
// Adds text to a combo box whose entries stay sorted (letter case aside),
// as a sorted box keeps them; the index it took.
int AddSortedEntry(QComboBox* box, const QString& text);
// A stored filter "Programs (*.exe)|*.exe|All Files (*.*)|*.*||" as a file
// dialog's filter.
QString FileDialogFilter(const QString& stored);
