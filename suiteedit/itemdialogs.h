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
//   CDlgInsExe         (dlginsexe.h)         executable item:
//       CDlgInsExe::Edit(parent, view, ExecutableItemData&, showWeight)
//   CDlgInsertComputerGroup (dlginsertcomputergroup.h) computer group:
//       CDlgInsertComputerGroup::Edit(parent, view, GroupItemData&, insert,
//       promptAllowed, int& prompt); with prompt set on OK the record's
//       resources are emptied (the suite's prompt flag is the caller's)
//   CDlgInsertTestCase (dlginserttestcase.h) test case: for Run Properties
//       CDlgInsertTestCase::Edit(parent, view, TestCaseItemData&, itemName,
//       showWeight, showPrecondition); for Insert, DoModal and then
//       GetRecord(record, i) for each i of m_testCaseNames, naming the item
//       m_testCaseLabels[i]
//   CDlgInsUser        (dlginsuser.h)        user group:
//       CDlgInsUser::Edit(parent, view, GroupItemData&, insert); the
//       "Multiple Computers" dialog is plugged in with
//       CDlgInsUser::SetMultipleComputersDialog (its button is disabled
//       until one is)
//   CDlgInsSuite       (dlginssuite.h)       nested suite: for Run Properties
//       CDlgInsSuite::Edit(parent, view, SuiteItemData&, showWeight,
//       showPrecondition); for Insert, DoModal and then GetRecord(record, i)
//       for each i of m_suiteNames. A name no suite has is offered to be
//       made only once CDlgInsSuite::SetSuiteCreator has been given a way.
//   CDlgInsSyncNew     (dlginssyncnew.h)     sync point; edits the suite's
//       CSyncPoint values (name, release type, times), not its use count:
//       CDlgInsSyncNew::Edit(parent, view, CSyncPoint&)
//   CDlgMultDepend     (dlgmultdepend.h)     "Multiple Dependencies"; opened
//       by the block's button.
//   CDlgPoller         (dlgpoller.h)         keeps a dialog's buttons in
//       step with its fields, on the dialog's own thread.
//
// Shared helpers below: the suite's event list and read-only state as the
// dialogs see them through the suite view.

#include <QString>
#include <QStringList>

#include <vector>

class CCustomSpin;
class CDialog;
class CScheduleView;
class CVexAssetNameEditCtrl;
class QBoxLayout;
class QGridLayout;
class QComboBox;
class QLineEdit;
class QWidget;

// Whether the logged-in user may edit suites.
bool HasSuiteRight();
// A null view has no events and is not read-only.
QStringList SuiteEventList(const CScheduleView* view);
bool IsSuiteReadOnly(const CScheduleView* view);
// Adds text to a combo box whose entries stay sorted (letter case aside),
// as a sorted box keeps them; the index it took.
int AddSortedEntry(QComboBox* box, const QString& text);
// A stored filter "Programs (*.exe)|*.exe|All Files (*.*)|*.*||" as a file
// dialog's filter.
QString FileDialogFilter(const QString& stored);
// A digits-only edit with its spin (numbered editId and spinId in dialog),
// added to row; the spin's range is the caller's.
QLineEdit* AddNumberEdit(CDialog* dialog, QWidget* parent, QBoxLayout* row, int editId, int spinId,
                         CCustomSpin** spin);
// OK, Cancel and Help (helpId) at the right of row.
void AddDialogButtons(CDialog* dialog, QWidget* parent, QBoxLayout* row, int helpId);
// The "&Name: " row of a group's dialog (an asset-name edit of at most
// maxLength characters, numbered id) at the top of grid, spanning columns.
CVexAssetNameEditCtrl* AddGroupNameRow(CDialog* dialog, QWidget* parent, QGridLayout* grid, int id, int maxLength,
                                       int columns);

// "Select Computers" (the asset selector's computer selection) with the
// computers and computer lists preselected by name; on OK (true) chosen
// holds one resource per chosen computer, then one per chosen list, by key.
// A server error is thrown.
class CGroupResource;
bool SelectComputerResources(QWidget* parent, const QStringList& computers, const QStringList& computerLists,
                             std::vector<CGroupResource>& chosen);
