// The structural edits of the suite window: delete, cut, copy, paste, drag
// and drop, move up and down, with the suite's side lists kept in step.
#include "app/suiteclipboard.h"
#include "monitor/monitortree.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/groupresource.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitetreewidget.h"

#include <QRegularExpression>

#include <functional>

namespace
{
constexpr int kCannotDeleteRoot = 5018;
constexpr int kDeleteScenarios = 5041;
constexpr int kOnlyGroupsOnTop = 5046;
constexpr int kOnlyScenariosOnTop = 5047;
constexpr int kScenarioTreesOnTop = 5048;
constexpr int kSyncPointSelector = 5053;
constexpr int kPasteMultiple = 5220;

// A sync point's snapshot holds a copy of the suite's entry of that name:
// a cut may remove the entry itself before the paste.
class SyncPointSnapshotData : public CItemRecord<SyncPointSnapshotData>
{
  public:
    CSyncPoint point;
};

bool IsScriptKind(int kind)
{
    return CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(kind);
}

// A sequential selector accepts a sync point wherever it sits, since it is tested before its
// parent is looked at. Kinds 6, 7 and 8 refuse, and so does any other item directly inside one of
// them. Only the immediate parent counts, not ancestors further up.
bool AcceptsSyncPoint(const CItemTree& tree, TreeItem item)
{
    const int k = tree.GetItemImage(item);
    if (k == KindSelectorSequential)
        return true;
    if (k == 6 || k == 7 || k == 8)
        return false;
    const TreeItem parent = tree.GetParent(item);
    const int pk = tree.GetItemImage(parent);
    return !(parent && (pk == 6 || pk == 7 || pk == 8));
}

// Position decides, not the record's isDefinition field: a scenario directly under the scenarios
// root is the definition, and one of the same kind anywhere else is a use of it.
bool IsDefinition(const CItemTree& tree, TreeItem item)
{
    return IsScenarioKind(tree.GetItemImage(item)) && tree.GetParent(item) == ScenariosRoot(tree);
}

// Options belong to a group by the text before the bracket: "Load[2]" gives "Load", and a name
// without a bracket is returned whole.
QString OptionGroupName(const QString& optionName)
{
    return optionName.section(QLatin1Char('['), 0, 0);
}

bool SnapshotHolds(const CMonitorTree* snap, TreeItem item)
{
    return snap->m_hItem == item || snap->HasChildItem(item);
}
} // namespace

// Snapshots remember the items they were taken from. When a parent and its child are both
// selected, the child is found inside the parent's snapshot and is not added a second time.
bool CScheduleView::IsInClipboard(TreeItem item) const
{
    const CSuiteClipboard& clip = Clipboard();
    for (int i = 0; i < clip.GetSize(); ++i)
        if (SnapshotHolds(clip.GetAt(i), item))
            return true;
    return false;
}

// keepEvent is true for a move, where the original goes away, and false for a copy, where it stays
// and keeps its event. An item without a record gives null. A new record type with an event field
// needs its own branch in the chain below.
std::unique_ptr<CTreeItemData> CScheduleView::CloneItemData(TreeItem item, bool keepEvent) const
{
    const CItemTree& tree = Tree();
    const CTreeItemData* data = tree.GetItemData(item);
    if (!data)
        return nullptr;
    // Every field is kept, weights and stored words included; the event
    // name goes only where the copy must not claim the original's event.
    std::unique_ptr<CTreeItemData> copy = data->Clone();
    if (keepEvent)
        return copy;
    if (auto* s = dynamic_cast<ScenarioItemData*>(copy.get()))
        s->event.clear();
    else if (auto* d = dynamic_cast<DelayItemData*>(copy.get()))
        d->event.clear();
    else if (auto* sel = dynamic_cast<SelectorItemData*>(copy.get()))
        sel->event.clear();
    else if (auto* e = dynamic_cast<ExecutableItemData*>(copy.get()))
        e->event.clear();
    else if (auto* sc = dynamic_cast<ScriptItemData*>(copy.get()))
        sc->event.clear();
    return copy;
}

// Fills snap with the item and, by recursion, everything beneath it. moveOptions marks a cut:
// event names are then kept and a group's options leave the suite, whereas a copy changes nothing
// in the suite.
void CScheduleView::FillSnapshot(TreeItem item, CMonitorTree* snap, bool moveOptions)
{
    CItemTree& tree = Tree();
    CSuite& suite = Suite();
    const int kind = tree.GetItemImage(item);
    snap->m_strText = GetSuiteItemName(tree, item);
    snap->SetImages(kind, kind);
    // The snapshot owns its record copies, so nothing leaks when the
    // clipboard is emptied.
    snap->m_bOwnsData = true;
    if (kind == KindSyncPoint) {
        auto copy = std::make_unique<SyncPointSnapshotData>();
        if (const CSyncPoint* p = suite.FindSyncPoint(snap->m_strText))
            copy->point = *p;
        else
            copy->point.name = snap->m_strText;
        snap->m_pItemData = copy.release();
    } else {
        snap->m_pItemData = CloneItemData(item, moveOptions).release();
    }
    if (IsGroupKind(kind)) {
        // Options A, B, C are gathered as C, B, A here and turned round again below.
        for (int i = suite.userOptions.GetCount() - 1; i >= 0; --i) {
            const CUserOption* o = suite.userOptions.At(i);
            if (OptionGroupName(o->name).compare(snap->m_strText, Qt::CaseInsensitive) != 0)
                continue;
            snap->m_userOptions.Add(*o);
        }
        // Added back to front above; keep the suite's order.
        CUserOptionList ordered;
        for (int i = snap->m_userOptions.GetCount() - 1; i >= 0; --i)
            ordered.Add(*snap->m_userOptions.At(i));
        snap->m_userOptions = ordered;
        // The options are removed only now that the snapshot has its own copies of them.
        if (moveOptions)
            suite.RemoveGroupUserOptions(snap->m_strText, -1);
    }
    if (kind == KindTransactor) {
        const auto* record = dynamic_cast<const TransactorItemData*>(tree.GetItemData(item));
        // The record's name finds the definition, with the item's name as fallback. If the suite
        // has no such transactor, the snapshot carries just the name.
        const QString defName = record ? record->name : snap->m_strText;
        if (const CTransactor* t = suite.FindTransactor(defName))
            snap->m_transactor = *t;
        else
            snap->m_transactor.name = defName;
    }
    for (TreeItem c = tree.GetChild(item); c; c = tree.GetNextSibling(c)) {
        auto* child = new CMonitorTree(c);
        FillSnapshot(c, child, moveOptions);
        snap->m_children.push_back(child);
    }
}

// Leaves the tree and the suite as they are. The copy has no event names, because the original
// still owns its events.
CMonitorTree* CScheduleView::CopyItemTree(TreeItem item)
{
    auto* snap = new CMonitorTree(item);
    FillSnapshot(item, snap, false);
    return snap;
}

// The snapshot has to come first, since DeleteItem destroys the records it is cloned from.
// Afterwards snap still holds the handle of the deleted item, which is fit for comparing but must
// not be used to reach into the tree.
CMonitorTree* CScheduleView::DetachItemTree(TreeItem item)
{
    auto* snap = new CMonitorTree(item);
    FillSnapshot(item, snap, true);
    DeleteItem(item, true);
    return snap;
}

void CScheduleView::RegisterItemEvent(TreeItem item)
{
    Suite().AddItemEvent(item);
}

void CScheduleView::UpdateEventList(const QString& oldName, const QString& newName)
{
    Suite().RenameEvent(oldName, newName);
}

// Takes out of the suite's side lists what this one item put there; children are not visited, as
// DeleteItem calls this for each of them. It must run while the item is still in the tree, because
// the names are read from its record.
void CScheduleView::ReleaseUsesOfOne(TreeItem item)
{
    CItemTree& tree = Tree();
    CSuite& suite = Suite();
    const int kind = tree.GetItemImage(item);
    const CTreeItemData* data = tree.GetItemData(item);
    if (auto* g = dynamic_cast<const GroupItemData*>(data)) {
        for (int i = 0; i < g->resources.GetSize(); ++i) {
            const CGroupResource* r = g->resources.ElementAt(i);
            if (!r || r->IsMaster())
                continue;
            if (const CComputer* c = suite.FindComputerByAssetName(r->name))
                suite.RemoveComputer(c->displayName);
        }
        const QString name = g->name;
        // The custom order names group members, so for a group "Load" entries such as "Load[1]"
        // and "Load[2]" go, whatever their case.
        suite.customOrder.erase(std::remove_if(suite.customOrder.begin(), suite.customOrder.end(),
                                               [&](const QString& e) {
                                                   return OptionGroupName(e).compare(name, Qt::CaseInsensitive) == 0;
                                               }),
                                suite.customOrder.end());
        // Execution order 2 does not outlive its list: once the last custom entry is gone, the
        // order falls back to 0.
        if (suite.customOrder.isEmpty() && suite.runOptions.executionOrder == 2)
            suite.runOptions.executionOrder = 0;
        suite.RemoveGroupUserOptions(name, -1);
    } else if (kind == KindSyncPoint) {
        suite.RemoveSyncPoint(GetSuiteItemName(tree, item));
    } else if (auto* t = dynamic_cast<const TransactorItemData*>(data)) {
        suite.RemoveTransactor(t->name);
    }
    // The event goes with the item.
    if (const QString event = ItemEventName(data); !event.isEmpty())
        suite.eventNames.removeOne(event);
}

void CScheduleView::ReleaseItemUses(TreeItem item)
{
    ReleaseUsesOfOne(item);
}

// Removes an item with its whole subtree. Pass release as false when the item is put back straight
// away, as the move commands do, so that its event and other uses stay registered.
void CScheduleView::DeleteItem(TreeItem item, bool release)
{
    if (!item)
        return;
    CItemTree& tree = Tree();
    // Deepest first, then the item itself.
    std::vector<TreeItem> order;
    std::function<void(TreeItem)> collect = [&](TreeItem n) {
        for (TreeItem c = tree.GetChild(n); c; c = tree.GetNextSibling(c))
            collect(c);
        order.push_back(n);
    };
    collect(item);
    for (TreeItem n : order) {
        // Taking each handle off the work list keeps the loops in OnEditDelete and CutSelection
        // from coming back to an item deleted along with its parent.
        std::erase(m_workList, n);
        if (release)
            ReleaseUsesOfOne(n);
    }
    tree.DeleteItem(item);
    SetModified(TRUE);
}

// Call this after the definition itself has been deleted or detached, because a definition has the
// same kind and name and would be found as well. Names are compared with case.
void CScheduleView::RemoveScenarioReferences(const QString& name, int kind)
{
    CItemTree& tree = Tree();
    // Each deletion can take a whole subtree along, so the search starts again from the root until
    // nothing is found.
    for (;;) {
        TreeItem found = nullptr;
        for (TreeItem i = tree.GetRootItem(); i && !found; i = tree.GetNextItemPreOrder(i))
            if (!IsRoot(tree, i) && tree.GetItemImage(i) == kind && GetSuiteItemName(tree, i) == name)
                found = i;
        if (!found)
            return;
        DeleteItem(found, true);
    }
}

void CScheduleView::OnEditDelete()
{
    if (m_bLabelEdit || IsReadOnly())
        return;
    CItemTree& tree = Tree();
    m_workList = tree.GetSelectedItems();
    // Every branch has to take the front item off the list, or the loop would not end. DeleteItem
    // does so for the item and its descendants: with a group and its child both selected, deleting
    // the group empties the list.
    while (!m_workList.empty()) {
        TreeItem item = m_workList.front();
        if (IsRoot(tree, item)) {
            AfxMessageBox(kCannotDeleteRoot, MB_OK | MB_ICONEXCLAMATION);
            std::erase(m_workList, item);
        } else if (IsDefinition(tree, item)) {
            if (AfxMessageBox(kDeleteScenarios, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                std::erase(m_workList, item);
                continue;
            }
            // Name and kind are read before the deletion, since the item is needed to get them.
            const QString name = GetSuiteItemName(tree, item);
            const int kind = tree.GetItemImage(item);
            DeleteItem(item, true);
            RemoveScenarioReferences(name, kind);
        } else {
            DeleteItem(item, true);
        }
    }
    // The widget may have moved its selection to a neighbour.
    SyncSelectionFromWidget();
    Repaint();
}

// Works on the given item, as a drag does, or on the selection when item is null. The clipboard is
// emptied first, so selecting nothing but roots leaves it empty.
void CScheduleView::CopySelection(TreeItem item)
{
    CSuiteClipboard& clip = Clipboard();
    clip.RemoveAll();
    CItemTree& tree = Tree();
    const std::vector<TreeItem> items = item ? std::vector<TreeItem>{item} : tree.GetSelectedItems();
    for (TreeItem i : items) {
        if (IsRoot(tree, i)) {
            AfxMessageBox(kCannotDeleteRoot, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (IsInClipboard(i))
            continue;
        clip.Add(CopyItemTree(i));
    }
}

// Moves items from the tree to the clipboard, either the given one or the selection. Refusing to
// cut a scenario definition keeps that one in the tree while the rest of the list is still
// handled.
void CScheduleView::CutSelection(TreeItem item)
{
    if (IsReadOnly())
        return;
    CSuiteClipboard& clip = Clipboard();
    clip.RemoveAll();
    CItemTree& tree = Tree();
    m_workList = item ? std::vector<TreeItem>{item} : tree.GetSelectedItems();
    while (!m_workList.empty()) {
        TreeItem i = m_workList.front();
        if (IsRoot(tree, i)) {
            AfxMessageBox(kCannotDeleteRoot, MB_OK | MB_ICONEXCLAMATION);
            std::erase(m_workList, i);
        } else if (IsInClipboard(i)) {
            std::erase(m_workList, i);
        } else if (IsDefinition(tree, i)) {
            if (AfxMessageBox(kDeleteScenarios, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                std::erase(m_workList, i);
                continue;
            }
            const QString name = GetSuiteItemName(tree, i);
            const int kind = tree.GetItemImage(i);
            // The definition is detached before its uses are removed, otherwise
            // RemoveScenarioReferences would delete it too. The uses are deleted for good and do
            // not go to the clipboard.
            clip.Add(DetachItemTree(i));
            RemoveScenarioReferences(name, kind);
        } else {
            clip.Add(DetachItemTree(i));
        }
    }
    // The widget may have moved its selection to a neighbour.
    SyncSelectionFromWidget();
    Repaint();
}

void CScheduleView::OnEditCut()
{
    CutSelection(nullptr);
}

void CScheduleView::OnEditCopy()
{
    CopySelection(nullptr);
}

void CScheduleView::OnEditPaste()
{
    if (IsReadOnly())
        return;
    PasteItems(nullptr);
}

// Turns the target into an insertion point. A leaf gets the new item as its next sibling; any
// other target gets it as its first child, which a null after stands for.
void CScheduleView::PastePosition(TreeItem target, TreeItem* container, TreeItem* after) const
{
    const CItemTree& tree = Tree();
    const int k = tree.GetItemImage(target);
    // A placed scenario takes pasted items behind it, while a definition takes them inside.
    const bool placedScenario = IsScenarioKind(k) && !IsRoot(tree, target) && !IsDefinition(tree, target);
    // With three children hidden in a collapsed selector, a paste lands behind the selector.
    // Expanded or empty, the same selector takes the item inside.
    const bool collapsedSelector = IsSelectorKind(k) && tree.ItemHasChildren(target) && !tree.IsExpanded(target);
    const bool leaf = IsRoot(tree, target) ? false : (placedScenario || k == KindSyncPoint || k == KindDelay ||
                                                      k == KindExecutable || k == KindTransactor ||
                                                      k == KindNestedSuite || IsTestCaseKind(k) ||
                                                      IsScriptKind(k) || collapsedSelector);
    if (leaf) {
        *container = tree.GetParent(target);
        *after = target;
    } else {
        *container = target;
        *after = nullptr;
    }
}

// Returns how many snapshots on the clipboard fit the target, starting from all of them and taking
// one off for each misfit. Zero also stands for no target, several selected items or an empty
// clipboard.
int CScheduleView::CanPaste(TreeItem target) const
{
    const CItemTree& tree = Tree();
    const auto& sel = tree.GetSelectedItems();
    if (!target)
        target = sel.empty() ? nullptr : sel.front();
    const CSuiteClipboard& clip = Clipboard();
    if (!target || sel.size() > 1 || clip.IsEmpty())
        return 0;
    TreeItem container = nullptr;
    TreeItem after = nullptr;
    PastePosition(target, &container, &after);
    const TreeItem groupRoot = FirstRoot(tree);
    const TreeItem scenarioRoot = ScenariosRoot(tree);
    int count = clip.GetSize();
    for (int i = 0; i < clip.GetSize(); ++i) {
        const CMonitorTree* snap = clip.GetAt(i);
        const int kind = snap->m_nImage;
        bool fits = true;
        if (container == groupRoot) {
            fits = IsGroupKind(kind);
        } else if (container == scenarioRoot) {
            fits = IsScenarioKind(kind);
        } else if (IsGroupKind(kind)) {
            fits = tree.GetParent(container) == groupRoot && !after;
            if (fits) {
                // Groups pasted onto a group go behind it, under the root. The change lasts for
                // the rest of the loop: of two groups, the first is redirected here and the second
                // is then tested against groupRoot directly.
                after = container;
                container = groupRoot;
            }
        } else if (IsScenarioKind(kind) && !snap->m_children.empty()) {
            fits = IsDefinition(tree, container) && !after;
            if (fits) {
                after = container;
                container = scenarioRoot;
            }
        } else if (kind == KindTransactor && tree.GetItemImage(container) == KindScenario) {
            fits = false;
        } else if (IsSelectorKind(tree.GetItemImage(container))) {
            if (kind == KindSyncPoint)
                fits = AcceptsSyncPoint(tree, container);
            else if (kind == KindTransactor)
                fits = CanInsertTransactor(tree, container);
        }
        if (!fits)
            --count;
    }
    return count;
}

// A free name comes back unchanged. A taken name that contains the default prefix gets the next
// default name; any other is cut at its first digit and numbered from 1, so a taken "Load7"
// becomes "Load1", or "Load2" if that is taken too.
QString CScheduleView::UniqueGroupName(const QString& name, int kind)
{
    CItemTree& tree = Tree();
    if (!FindGroupByName(tree, name))
        return name;
    const int formatId = kind == KindComputerGroup ? 5324 : 850;
    const QString format = SuiteString(formatId);
    const QString prefix = format.left(format.indexOf(QLatin1Char('%')));
    QString candidate;
    if (name.contains(prefix)) {
        do
            candidate = QString(format).replace(QStringLiteral("%d"), QString::number(++m_nDefaultNameCounter));
        while (FindGroupByName(tree, candidate));
        return candidate;
    }
    const qsizetype digit = name.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    const QString stem = digit < 0 ? name : name.left(digit);
    for (int n = 1;; ++n) {
        candidate = stem + QString::number(n);
        if (!FindGroupByName(tree, candidate))
            return candidate;
    }
}

// Follows the scheme of UniqueGroupName, but with the scenario name format and a search among
// scenarios.
QString CScheduleView::UniqueDefinitionName(const QString& name)
{
    CItemTree& tree = Tree();
    if (!FindScenarioByName(tree, name))
        return name;
    const QString format = SuiteString(849);
    const QString prefix = format.left(format.indexOf(QLatin1Char('%')));
    QString candidate;
    if (name.contains(prefix)) {
        do
            candidate = QString(format).replace(QStringLiteral("%d"), QString::number(++m_nDefaultNameCounter));
        while (FindScenarioByName(tree, candidate));
        return candidate;
    }
    const qsizetype digit = name.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    const QString stem = digit < 0 ? name : name.left(digit);
    for (int n = 1;; ++n) {
        candidate = stem + QString::number(n);
        if (!FindScenarioByName(tree, candidate))
            return candidate;
    }
}

void CScheduleView::AddGroupOptions(const CMonitorTree* snap, const QString& oldName, const QString& newName)
{
    CSuite& suite = Suite();
    for (int i = 0; i < snap->m_userOptions.GetCount(); ++i) {
        CUserOption o = *snap->m_userOptions.At(i);
        if (OptionGroupName(o.name).compare(oldName, Qt::CaseInsensitive) == 0)
            o.name = newName + o.name.mid(OptionGroupName(o.name).size());
        suite.userOptions.Add(o);
    }
}

// Enters the computers and computer lists of a pasted group into the suite. Master resources are
// skipped, as they are in ReleaseUsesOfOne. A null record or one of another type does nothing.
void CScheduleView::AddResourceUses(const CTreeItemData* record)
{
    const auto* g = dynamic_cast<const GroupItemData*>(record);
    if (!g)
        return;
    CSuite& suite = Suite();
    for (int i = 0; i < g->resources.GetSize(); ++i) {
        const CGroupResource* r = g->resources.ElementAt(i);
        if (!r || r->IsMaster())
            continue;
        if (r->IsComputer())
            suite.AddComputer(r->name);
        else
            suite.AddComputerList(r->name);
    }
}

// Builds one top-level clipboard entry in the tree and returns the new item, which the caller uses
// as the position for the next one. Records are cloned and the snapshot keeps its own, so the same
// clipboard can be pasted again.
TreeItem CScheduleView::PlaceSnapshot(CMonitorTree* snap, TreeItem container, TreeItem after, bool asDefinition,
                                      bool showNumbers)
{
    CItemTree& tree = Tree();
    CSuite& suite = Suite();
    const int kind = snap->m_nImage;
    QString name = snap->m_strText;
    std::unique_ptr<CTreeItemData> record;
    if (IsScenarioKind(kind)) {
        const auto* s = dynamic_cast<const ScenarioItemData*>(snap->m_pItemData);
        auto r = std::make_unique<ScenarioItemData>();
        if (asDefinition) {
            // Definitions need unique names because their uses are found by name.
            name = UniqueDefinitionName(name);
            r->isDefinition = 1;
            r->name = name;
            r->iterations = -1;
            if (s) {
                r->weight = s->weight;
                r->flagWord = s->flagWord;
            }
        } else {
            r->isDefinition = 0;
            r->name = name;
            if (s) {
                // Empty after a copy, and filled after a cut, so a moved scenario keeps its event.
                r->event = s->event;
                r->flagWord = s->flagWord;
                // -1 iterations mark a definition, which has no count of its own. Placed as a use
                // it starts with 1 iteration and weight 1; a use with 5 iterations and weight 3
                // keeps both.
                if (s->iterations == -1) {
                    r->iterations = 1;
                    r->weight = 1;
                } else {
                    r->iterations = s->iterations;
                    r->weight = s->weight;
                }
            }
        }
        record = std::move(r);
    } else if (IsGroupKind(kind)) {
        const QString oldName = name;
        // The final name has to be settled before the record, the options and the resources are
        // added, since the options are renamed to match it.
        name = UniqueGroupName(name, kind);
        if (snap->m_pItemData)
            record = snap->m_pItemData->Clone();
        if (auto* g = dynamic_cast<GroupItemData*>(record.get()))
            g->name = name;
        AddGroupOptions(snap, oldName, name);
        AddResourceUses(record.get());
    } else if (kind == KindSyncPoint) {
        const auto* sp = dynamic_cast<const SyncPointSnapshotData*>(snap->m_pItemData);
        // Without a stored point a default one is added under the item's name, so the tree item
        // still has an entry in the suite.
        CSyncPoint point = sp ? sp->point : CSyncPoint{};
        point.name = name;
        suite.AddSyncPoint(point);
    } else if (kind == KindTransactor) {
        suite.AddTransactor(snap->m_transactor);
        if (snap->m_pItemData)
            record = snap->m_pItemData->Clone();
    } else if (snap->m_pItemData) {
        record = snap->m_pItemData->Clone();
    }
    const TreeItem item = tree.InsertItem(name, kind, container, after ? after : CItemTree::First);
    tree.SetItemData(item, std::move(record));
    // The record is attached first so that the label can be formatted from it.
    FormatScheduleItemLabel(tree, item, name, showNumbers);
    // The pasted item's own event is registered like those of its children.
    RegisterItemEvent(item);
    InsertItemTree(item, snap, showNumbers);
    return item;
}

// Rebuilds the children of snap under parent. Names are kept as they are, unlike the top-level
// entry, which may be renamed. The walk keeps its place inside snap, so a second walk over the
// same snapshot must not start before this one ends; the recursion uses the child's own.
void CScheduleView::InsertItemTree(TreeItem parent, CMonitorTree* snap, bool showNumbers)
{
    for (CMonitorTree* child = snap->GetFirstChild(); child; child = snap->GetNextChild()) {
        CItemTree& tree = Tree();
        CSuite& suite = Suite();
        const int kind = child->m_nImage;
        std::unique_ptr<CTreeItemData> record;
        if (kind == KindSyncPoint) {
            const auto* sp = dynamic_cast<const SyncPointSnapshotData*>(child->m_pItemData);
            CSyncPoint point = sp ? sp->point : CSyncPoint{};
            point.name = child->m_strText;
            suite.AddSyncPoint(point);
        } else if (kind == KindTransactor) {
            suite.AddTransactor(child->m_transactor);
            if (child->m_pItemData)
                record = child->m_pItemData->Clone();
        } else if (child->m_pItemData) {
            record = child->m_pItemData->Clone();
            if (auto* s = dynamic_cast<ScenarioItemData*>(record.get()))
                s->name = child->m_strText;
        }
        const TreeItem item = tree.InsertItem(child->m_strText, kind, parent, CItemTree::Last);
        tree.SetItemData(item, std::move(record));
        FormatScheduleItemLabel(tree, item, child->m_strText, showNumbers);
        RegisterItemEvent(item);
        InsertItemTree(item, child, showNumbers);
    }
    SetModified(TRUE);
}

// Pastes every clipboard entry that fits. One that does not brings a message and is skipped, and
// the rest still go in. The target falls back to the single selected item.
void CScheduleView::PasteItems(TreeItem target)
{
    CItemTree& tree = Tree();
    const bool showNumbers = CSuiteEnvironment::ShowNumericValues();
    const auto sel = tree.GetSelectedItems();
    if (sel.size() > 1) {
        AfxMessageBox(kPasteMultiple, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CSuiteClipboard& clip = Clipboard();
    if (!target)
        target = sel.empty() ? nullptr : sel.front();
    if (clip.IsEmpty() || !target)
        return;
    TreeItem container = nullptr;
    TreeItem after = nullptr;
    PastePosition(target, &container, &after);
    const TreeItem groupRoot = FirstRoot(tree);
    const TreeItem scenarioRoot = ScenariosRoot(tree);
    std::vector<TreeItem> placed;
    for (int i = 0; i < clip.GetSize(); ++i) {
        CMonitorTree* snap = clip.GetAt(i);
        const int kind = snap->m_nImage;
        const auto* scen = dynamic_cast<const ScenarioItemData*>(snap->m_pItemData);
        bool asDefinition = false;
        if (container == groupRoot) {
            if (!IsGroupKind(kind)) {
                AfxMessageBox(kOnlyGroupsOnTop, MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
        } else if (container == scenarioRoot) {
            if (!IsScenarioKind(kind)) {
                AfxMessageBox(kOnlyScenariosOnTop, MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            asDefinition = true;
        } else if (IsScenarioKind(kind) && scen && scen->isDefinition) {
            if (!(IsDefinition(tree, container) && !after)) {
                AfxMessageBox(kScenarioTreesOnTop, MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            // A scenario definition pasted onto another definition goes behind it, under the
            // scenarios root, and not inside it.
            after = container;
            container = scenarioRoot;
            asDefinition = true;
        } else if (IsGroupKind(kind)) {
            if (!(tree.GetParent(container) == groupRoot && !after)) {
                AfxMessageBox(kOnlyGroupsOnTop, MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            after = container;
            container = groupRoot;
        } else if (kind == KindSyncPoint && IsSelectorKind(tree.GetItemImage(container)) &&
                   !AcceptsSyncPoint(tree, container)) {
            AfxMessageBox(kSyncPointSelector, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // Each placed item becomes the position for the next, which keeps the clipboard's order.
        // Entries A, B, C pasted into a group stay A, B, C; inserting each one first would give C,
        // B, A.
        after = PlaceSnapshot(snap, container, after, asDefinition, showNumbers);
        placed.push_back(after);
    }
    if (showNumbers)
        ShowNumericValues();
    if (!placed.empty()) {
        if (QTreeWidgetItem* w = WidgetItem(container))
            w->setExpanded(true);
        SelectItems(placed);
    }
    Repaint();
}

// Moves the neighbour and not the selection: with P before the selected A and B, taking P out and
// inserting it after B turns P, A, B into A, B, P. The handles of the selected items stay valid
// and can be selected again. IsCommandEnabled has to rule out an empty selection and a missing
// neighbour, as neither is checked below.
void CScheduleView::OnEditMoveUp()
{
    if (!IsCommandEnabled(ID_EDIT_MOVE_UP))
        return;
    CItemTree& tree = Tree();
    const auto sel = tree.GetSelectedItems();
    const TreeItem prev = tree.GetPrevSibling(sel.front());
    const TreeItem parent = tree.GetParent(prev);
    const QString text = tree.GetItemText(prev);
    const int kind = tree.GetItemImage(prev);
    // The record is taken out before the item is deleted, since it would be destroyed with it.
    // Passing false to DeleteItem leaves the suite's side lists alone.
    std::unique_ptr<CTreeItemData> record = tree.TakeItemData(prev);
    DeleteItem(prev, false);
    const TreeItem again = tree.InsertItem(text, kind, parent, sel.back());
    tree.SetItemData(again, std::move(record));
    SelectItems(sel);
    Repaint();
}

// Mirror of OnEditMoveUp: the item after the selection goes in front of it, so A, B, N becomes N,
// A, B.
void CScheduleView::OnEditMoveDown()
{
    if (!IsCommandEnabled(ID_EDIT_MOVE_DOWN))
        return;
    CItemTree& tree = Tree();
    const auto sel = tree.GetSelectedItems();
    const TreeItem next = tree.GetNextSibling(sel.back());
    const TreeItem parent = tree.GetParent(next);
    const QString text = tree.GetItemText(next);
    const int kind = tree.GetItemImage(next);
    std::unique_ptr<CTreeItemData> record = tree.TakeItemData(next);
    DeleteItem(next, false);
    // Null when the selection starts at the first sibling; the item is then inserted as the first
    // child.
    const TreeItem before = tree.GetPrevSibling(sel.front());
    const TreeItem again = tree.InsertItem(text, kind, parent, before ? before : CItemTree::First);
    tree.SetItemData(again, std::move(record));
    SelectItems(sel);
    Repaint();
}

// ---------------------------------------------------------------- drag and drop

bool CScheduleView::BeginDrag(TreeItem item)
{
    CItemTree& tree = Tree();
    if (!item || IsRoot(tree, item))
        return false;
    CSuiteClipboard& clip = Clipboard();
    clip.m_hDragItem = item;
    CopySelection(item);
    clip.m_pDragSourceView = this;
    return true;
}

// Empties the clipboard along with the drag state, so nothing from the drag can be pasted later.
void CScheduleView::EndDrag()
{
    CSuiteClipboard& clip = Clipboard();
    clip.RemoveAll();
    clip.m_hDragItem = nullptr;
    clip.m_pDragSourceView = nullptr;
}

bool CScheduleView::CanDropAt(TreeItem target) const
{
    if (!target || IsReadOnly())
        return false;
    const CSuiteClipboard& clip = Clipboard();
    if (clip.m_pDragSourceView == this) {
        // A drop on the dragged item or inside it would cut the target away.
        const CItemTree& tree = Tree();
        for (TreeItem t = target; t; t = tree.GetParent(t))
            if (t == clip.m_hDragItem)
                return false;
    }
    // The count is asked for the target alone, as if it were selected.
    CItemTree& tree = const_cast<CItemTree&>(Tree());
    // CanPaste refuses when more than one item is selected, so the selection is swapped for the
    // target during the call and put back afterwards. The const_cast serves only this temporary
    // change.
    const auto saved = tree.GetSelectedItems();
    tree.ClearSelection();
    tree.AddToSelection(target);
    const int count = CanPaste(target);
    tree.ClearSelection();
    for (TreeItem i : saved)
        tree.AddToSelection(i);
    return count > 0;
}

// Copies or moves the dragged item to the target. The target is checked before the cut, so a
// refused drop leaves the source untouched.
bool CScheduleView::DropAt(TreeItem target, bool move)
{
    CSuiteClipboard& clip = Clipboard();
    if (!CanDropAt(target) || target == clip.m_hDragItem)
        return false;
    if (move) {
        auto* source = dynamic_cast<CScheduleView*>(clip.m_pDragSourceView);
        if (!source || !clip.m_hDragItem)
            return false;
        // The cut replaces the snapshot made by BeginDrag with one that keeps event names, so the
        // moved item arrives with its events.
        source->CutSelection(clip.m_hDragItem);
        // The item no longer exists after the cut, so its handle is dropped.
        clip.m_hDragItem = nullptr;
    }
    CItemTree& tree = Tree();
    // PasteItems refuses a multiple selection even when given a target, so the target is made the
    // only selected item first.
    tree.ClearSelection();
    tree.AddToSelection(target);
    PasteItems(target);
    return true;
}
