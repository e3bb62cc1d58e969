/*
 * Swaps the plain widgets of a dialog template for richer controls and moves text entries between
 * two list widgets. MakeMarkedControls walks the template's control definitions in order and hands
 * each new widget to Replace, which registers it with the page under the old id. Later lookups by
 * id therefore find the new control, so pointers to the old widgets must not be kept across the
 * call. The list helpers accept null lists and carry over nothing but an entry's text.
 */
#include "ltanalysis/anapagecontrols.h"

#include "app/controls/customspin.h"
#include "app/controls/decimaleditbox.h"
#include "app/controls/vexassetnameeditctrl.h"
#include "resources/resourcestore.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

// Puts the new control where the marked one was: same place, same state,
// the same place in the focus chain and the same label pointing at it.
void Replace(CDialog* page, QDialog* dlg, int id, QWidget* old, QWidget* made)
{
    // Place, state, buddy label and focus neighbour are all read from the old widget, so this has
    // to happen before it is deleted.
    made->setGeometry(old->geometry());
    made->setEnabled(old->isEnabled());
    for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->buddy() == old)
            label->setBuddy(made);
    QWidget* before = old->previousInFocusChain();
    delete old;
    if (before && before != made)
        QWidget::setTabOrder(before, made);
    page->AddControl(id, made);
}

} // namespace

// Needs the page's widgets to exist already, as it replaces them. An unknown template leaves the
// page as it is.
void MakeMarkedControls(CDialog* page, UINT idd, QDialog* dlg)
{
    const CDialogDef* def = CResourceStore::Instance().FindDialog(idd);
    if (!def)
        return;
    // The last edit seen in template order. An up-down control attaches to it, so the order of the
    // definitions decides which edit it steers; without an edit before it, it is not replaced.
    QLineEdit* lastEdit = nullptr;
    for (const CDialogControlDef& c : def->controls) {
        QWidget* w = c.id > 0 ? page->GetDlgItemWidget(c.id) : nullptr;
        if (!w)
            continue;
        if (c.kind == "EDITTEXT") {
            if (c.styles.contains("DECIMAL")) {
                auto* edit = new CDecimalEditBox(dlg);
                edit->SetLimitDecimals(1);
                edit->AllowNegative();
                Replace(page, dlg, c.id, w, edit);
                lastEdit = edit;
            } else if (c.styles.contains("ASSETNAME")) {
                auto* edit = new CVexAssetNameEditCtrl(dlg);
                Replace(page, dlg, c.id, w, edit);
                lastEdit = edit;
            } else {
                lastEdit = qobject_cast<QLineEdit*>(w);
            }
        } else if (c.kind == "LISTBOX") {
            auto* list = qobject_cast<QListWidget*>(w);
            if (!list)
                continue;
            if (c.styles.contains("LBS_SORT"))
                list->setSortingEnabled(true);
            if (c.styles.contains("LBS_EXTENDEDSEL")) {
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
                const int id = c.id;
                QObject::connect(list, &QListWidget::itemSelectionChanged, list, [page, id] {
                    // Packs the id into the low word and the code into the high word. The LPARAM
                    // of 1 matters only as non-zero: the pages' OnCommand handlers ignore
                    // notifications with a zero lParam.
                    page->SendMessage(WM_COMMAND, WPARAM(MAKELONG(WORD(id), WORD(LBN_SELCHANGE))), LPARAM(1));
                });
            }
        } else if (c.kind == "CONTROL" && c.styles.contains("DATETIME")) {
            auto* edit = new QTimeEdit(dlg);
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            Replace(page, dlg, c.id, w, edit);
        } else if (c.kind == "CONTROL" && c.styles.contains("UPDOWN") && lastEdit) {
            auto* spin = new CCustomSpin(dlg);
            spin->SetBuddy(lastEdit);
            Replace(page, dlg, c.id, w, spin);
        } else if (c.kind == "CONTROL" && c.styles.contains("TREE")) {
            auto* tree = new QTreeWidget(dlg);
            tree->setHeaderHidden(true);
            tree->setSortingEnabled(true);
            tree->sortByColumn(0, Qt::AscendingOrder);
            tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
            Replace(page, dlg, c.id, w, tree);
        }
    }
}

// Null when the id has no spin control, as before MakeMarkedControls has replaced it.
CCustomSpin* SetSpinRange(const CDialog* page, int id, int lo, int hi)
{
    auto* spin = qobject_cast<CCustomSpin*>(page->GetDlgItemWidget(id));
    if (spin)
        spin->SetRange(lo, hi);
    return spin;
}

// Goes from the last row up, since taking a row shifts those below it. The target thus receives
// the entries in reverse, A, B, C arriving as C, B, A, unless it sorts itself.
int MoveListEntries(QListWidget* from, QListWidget* to, bool all)
{
    if (!from || !to)
        return 0;
    int moved = 0;
    for (int row = from->count() - 1; row >= 0; --row) {
        if (!all && !from->item(row)->isSelected())
            continue;
        QListWidgetItem* item = from->takeItem(row);
        to->addItem(item->text());
        delete item;
        ++moved;
    }
    return moved;
}

void MoveListEntry(QListWidget* from, QListWidget* to, int row)
{
    if (!from || !to || row < 0 || row >= from->count())
        return;
    // takeItem hands over ownership, so the old item must be deleted here.
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item->text());
    delete item;
}

QStringList ListEntries(const QListWidget* list)
{
    QStringList entries;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
    return entries;
}

bool HasSelectedEntries(const QListWidget* list) { return list && !list->selectedItems().isEmpty(); }
