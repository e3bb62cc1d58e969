/*
 * Queries and edits a suite tree by position and by record: groups hang under the first root,
 * scenario definitions under the second. An item's image number serves as its kind, and its
 * attached record holds the name and user counts, so most functions read one or both. Insertions
 * that follow the selection pass through InsertItemRelative, where the target's kind, depth and
 * expansion state decide the place. Names are matched either against records or against the
 * caption up to its colon, so a rename has to change both.
 */
#include "suite/suitetree.h"

#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suiteitemkind.h"
#include "suite/suiterecords.h"
#include "suite/suiteenvironment.h"
#include "suite/suitestrings.h"

#include <QAbstractItemModel>

namespace
{
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The image index is the only place the kind is read from, so changing an item's image also
// changes how every rule here treats it.
int KindOf(const CItemTree& tree, TreeItem item)
{
    return tree.GetItemImage(item);
}

// Null when the item has no record or one of another type; callers test for that and skip such
// items.
template <class T> T* RecordOf(const CItemTree& tree, TreeItem item)
{
    return dynamic_cast<T*>(tree.GetItemData(item));
}

// Climbs from the item until some level has a next sibling, and returns that sibling. Each level
// passed is counted first, the starting item included. If a script is the last child of a selector
// that has a next sibling, counting selectors gives 1 and returns that sibling. Reaching the stop
// item or the top gives null, and the stop item itself is not counted.
TreeItem NextCounting(const CItemTree& tree, TreeItem item, TreeItem stop, int* count, bool (*counts)(int))
{
    int n = 0;
    TreeItem result = nullptr;
    for (TreeItem i = item; i && i != stop; i = tree.GetParent(i)) {
        if (counts && counts(KindOf(tree, i)))
            ++n;
        if (TreeItem next = tree.GetNextSibling(i)) {
            result = next;
            break;
        }
    }
    if (count)
        *count = n;
    return result;
}
} // namespace

TreeItem FirstRoot(const CItemTree& tree)
{
    return tree.GetRootItem();
}
// Found purely by position as the sibling after the first root, so the group root must be inserted
// before it.
TreeItem ScenariosRoot(const CItemTree& tree)
{
    return tree.GetNextSibling(tree.GetRootItem());
}
bool IsRoot(const CItemTree& tree, TreeItem item)
{
    return item && tree.GetParent(item) == nullptr;
}

// A null parent makes the item a root. The order of these calls matters, because the two roots are
// told apart by position.
TreeItem InsertSuiteTreeItemLast(CItemTree& tree, const QString& text, int kind)
{
    return tree.InsertItem(text, kind, nullptr, CItemTree::Last);
}

TreeItem InsertSuiteTreeItem(CItemTree& tree, TreeItem parent, const QString& text, int kind)
{
    return tree.InsertItem(text, kind, parent, CItemTree::Last);
}

TreeItem InsertSuiteTreeItemAfter(CItemTree& tree, TreeItem parent, TreeItem after, const QString& text,
                                  int kind)
{
    return tree.InsertItem(text, kind, parent, after);
}

// Opening the parent is more than display: InsertItemRelative and GetInsertionContainer read the
// expansion state to choose where later items go.
TreeItem InsertSuiteTreeItemUnder(CItemTree& tree, TreeItem parent, const QString& text, int kind)
{
    TreeItem item = tree.InsertItem(text, kind, parent, CItemTree::Last);
    tree.Expand(parent);
    return item;
}

// Groups stay directly under the first root whatever the target is, while other kinds may land
// under either root. The branches run from the special targets (none, the roots) to ordinary
// items, so the later ones can rely on having a target that is not a root.
TreeItem InsertItemRelative(CItemTree& tree, TreeItem target, const QString& text, int kind)
{
    const TreeItem first = FirstRoot(tree);
    const TreeItem scenarios = ScenariosRoot(tree);
    TreeItem item = nullptr;
    if (IsGroupKind(kind)) {
        // With the root as target the group becomes its first child; with a group directly below
        // the root it follows that group; otherwise it goes last.
        if (target && IsGroupKind(KindOf(tree, target)))
            item = target == first ? tree.InsertItem(text, kind, first, CItemTree::First)
                                   : (tree.GetParent(target) == first
                                          ? tree.InsertItem(text, kind, first, target)
                                          : tree.InsertItem(text, kind, first, CItemTree::Last));
        else
            item = tree.InsertItem(text, kind, first, CItemTree::Last);
        tree.Expand(first);
        return item;
    }
    // Without a target, new scenarios go to the top of the list; with the group root as target
    // they go to the bottom.
    if (!target || target == scenarios) {
        item = tree.InsertItem(text, kind, scenarios, CItemTree::First);
        tree.Expand(scenarios);
        return item;
    }
    if (target == first) {
        item = tree.InsertItem(text, kind, scenarios, CItemTree::Last);
        tree.Expand(scenarios);
        return item;
    }
    const int targetKind = KindOf(tree, target);
    const bool isDefinition = tree.GetParent(target) == scenarios;
    // Two cases depend on expansion: a scenario aimed at a definition, and anything aimed at a
    // selector placed elsewhere. An open or childless target takes the item as its first child. A
    // closed one with children gets it as next sibling, so a scenario aimed at a closed, filled
    // definition lands beside it under the scenarios root.
    if ((isDefinition && IsScenarioKind(kind)) || (!isDefinition && IsSelectorKind(targetKind))) {
        if (tree.IsExpanded(target) || !tree.ItemHasChildren(target))
            item = tree.InsertItem(text, kind, target, CItemTree::First);
        else
            item = tree.InsertItem(text, kind, tree.GetParent(target), target);
    } else if (isDefinition || IsGroupKind(targetKind)) {
        // Here the target can only be a container, so its expansion state is not asked.
        item = tree.InsertItem(text, kind, target, CItemTree::First);
    } else {
        item = tree.InsertItem(text, kind, tree.GetParent(target), target);
    }
    tree.Expand(target);
    return item;
}

// With nothing selected the target is null, which puts a group last under its root and any other
// kind first under the scenarios root.
TreeItem InsertSuiteItem(CItemTree& tree, const QString& text, int kind)
{
    return InsertItemRelative(tree, tree.GetSelectedItem(), text, kind);
}

TreeItem NextItemAfterSubtree(const CItemTree& tree, TreeItem item, TreeItem stop)
{
    return NextCounting(tree, item, stop, nullptr, nullptr);
}

TreeItem NextItemAfterSubtreeCountingSelectors(const CItemTree& tree, TreeItem item, TreeItem stop,
                                               int* count)
{
    return NextCounting(tree, item, stop, count, IsSelectorKind);
}

TreeItem NextItemAfterSubtreeCountingTestCases(const CItemTree& tree, TreeItem item, TreeItem stop,
                                               int* count)
{
    return NextCounting(tree, item, stop, count, IsTestCaseKind);
}

// Climbs to the ancestor directly below a root and returns its kind. Roots and null have no such
// ancestor and give -1, which also keeps the loop from climbing past the top.
int GetTopLevelItemKind(const CItemTree& tree, TreeItem item)
{
    if (!item || IsRoot(tree, item))
        return -1;
    while (!IsRoot(tree, tree.GetParent(item)))
        item = tree.GetParent(item);
    return KindOf(tree, item);
}

// The scenarios root counts as being under itself; null gives false.
bool IsUnderScenariosRoot(const CItemTree& tree, TreeItem item)
{
    const TreeItem scenarios = ScenariosRoot(tree);
    for (TreeItem i = item; i; i = tree.GetParent(i))
        if (i == scenarios)
            return true;
    return false;
}

// A definition sits directly below the scenarios root, and every deeper or group-side item counts
// as reused. The test is by place only, so the kind must be checked separately, as
// CanInsertTransactor does.
bool IsReusedItem(const CItemTree& tree, TreeItem item)
{
    const TreeItem scenarios = ScenariosRoot(tree);
    return !(item == scenarios || tree.GetParent(item) == scenarios);
}

// Captions carry details after a colon: "Login: 5" gives "Login". The cut is at the first colon,
// so a name that contains one would be shortened.
QString ItemNameOfCaption(const QString& caption)
{
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    return colon < 0 ? caption : caption.left(colon);
}

QString GetSuiteItemName(const CItemTree& tree, TreeItem item)
{
    return ItemNameOfCaption(tree.GetItemText(item));
}

int CountTreeRootChildren(const CItemTree& tree)
{
    return FirstRoot(tree) ? tree.CountChildren(FirstRoot(tree)) : 0;
}

// A percentage of -1 marks a group with a fixed number of users; any other value counts as scaled.
// Either output may be null.
void CountFixedAndScaledGroups(const CItemTree& tree, int* fixed, int* scaled)
{
    int f = 0, s = 0;
    if (FirstRoot(tree))
        for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g))
            if (auto* r = RecordOf<GroupItemData>(tree, g))
                (r->percentage == -1 ? f : s)++;
    if (fixed)
        *fixed = f;
    if (scaled)
        *scaled = s;
}

// Gives 0 for a scaled group, for a count still at its -1 marker, and for an item without a group
// record, so callers can use the result as a plain number.
int GetFixedGroupUserCount(const CItemTree& tree, TreeItem item)
{
    auto* r = RecordOf<GroupItemData>(tree, item);
    return (r && r->percentage == -1 && r->fixedUsers != -1) ? r->fixedUsers : 0;
}

// If names repeat, the last match decides, whereas FindGroupByName returns the first. No match
// gives 0.
int GetGroupFixedUserCountByName(const CItemTree& tree, const QString& name)
{
    int count = 0;
    if (FirstRoot(tree))
        for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g))
            if (auto* r = RecordOf<GroupItemData>(tree, g); r && SameText(r->name, name))
                count = GetFixedGroupUserCount(tree, g);
    return count;
}

int SumGroupUserCounts(const CItemTree& tree)
{
    int sum = 1;
    if (FirstRoot(tree))
        for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g))
            if (auto* r = RecordOf<GroupItemData>(tree, g))
                sum += r->fixedUsers;
    return sum;
}

TreeItem FindGroupByName(const CItemTree& tree, const QString& name)
{
    if (!FirstRoot(tree))
        return nullptr;
    for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g))
        if (auto* r = RecordOf<GroupItemData>(tree, g); r && SameText(r->name, name))
            return g;
    return nullptr;
}

// Searches definitions only, by record name and ignoring case; placed copies elsewhere in the tree
// are not looked at.
TreeItem FindScenarioByName(const CItemTree& tree, const QString& name)
{
    if (!ScenariosRoot(tree))
        return nullptr;
    for (TreeItem s = tree.GetChild(ScenariosRoot(tree)); s; s = tree.GetNextSibling(s))
        if (auto* r = RecordOf<ScenarioItemData>(tree, s); r && SameText(r->name, name))
            return s;
    return nullptr;
}

namespace
{
// Zero-based walk along the siblings; a negative index or one past the end gives null, which the
// name lookups turn into an empty string.
TreeItem ChildAt(const CItemTree& tree, TreeItem parent, int index)
{
    if (!parent || index < 0)
        return nullptr;
    TreeItem c = tree.GetChild(parent);
    for (int i = 0; c && i < index; ++i)
        c = tree.GetNextSibling(c);
    return c;
}
} // namespace

QString GetScenarioNameByIndex(const CItemTree& tree, int index)
{
    TreeItem s = ChildAt(tree, ScenariosRoot(tree), index);
    return s ? GetSuiteItemName(tree, s) : QString();
}

QString GetGroupNameByIndex(const CItemTree& tree, int index)
{
    if (index == -1)
        return SuiteString(suitestr::AllGroups);
    TreeItem g = ChildAt(tree, FirstRoot(tree), index);
    return g ? GetSuiteItemName(tree, g) : QString();
}

// Reverses GetGroupNameByIndex: -1 stands for all groups, 0 and up are positions under the root.
// An unknown name needs its own value, -2, because -1 is taken.
int GetGroupIndexByName(const CItemTree& tree, const QString& name)
{
    if (SameText(name, SuiteString(suitestr::AllGroups)))
        return -1;
    int i = 0;
    if (FirstRoot(tree))
        for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g), ++i)
            if (SameText(GetSuiteItemName(tree, g), name))
                return i;
    return -2;
}

// Unlike FindScenarioByName this compares the caption's name part and is case-sensitive. The index
// is zero-based among the definitions.
int FindTreeItemIndex(const CItemTree& tree, const QString& name)
{
    int i = 0;
    if (ScenariosRoot(tree))
        for (TreeItem s = tree.GetChild(ScenariosRoot(tree)); s; s = tree.GetNextSibling(s), ++i)
            if (GetSuiteItemName(tree, s) == name)
                return i;
    return -1;
}

// The name goes into the record as well as the caption, since FindScenarioByName sees only
// records. The tree takes ownership of the record.
TreeItem InsertScenarioDefinition(CItemTree& tree, const QString& name, int kind)
{
    TreeItem item = InsertSuiteTreeItemUnder(tree, ScenariosRoot(tree), name, kind);
    auto record = std::make_unique<ScenarioItemData>();
    record->isDefinition = 1;
    record->name = name;
    tree.SetItemData(item, std::move(record));
    return item;
}

// Walks the whole tree, so the definition and its placed copies under groups and other scenarios
// change together. References are tied by name alone, and one left behind would no longer find its
// definition.
void RenameScenarioReferences(CItemTree& tree, const QString& oldName, const QString& newName,
                              bool showNumbers)
{
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i)) {
        if (!IsScenarioKind(KindOf(tree, i)))
            continue;
        if (auto* r = RecordOf<ScenarioItemData>(tree, i); r && SameText(r->name, oldName)) {
            r->name = newName;
            FormatScheduleItemLabel(tree, i, newName, showNumbers);
        }
    }
}

int RenameScenarioDefinition(CItemTree& tree, const QString& oldName, const QString& newName)
{
    // Checked before anything is touched, so a refusal leaves the tree as it was. After a merge of
    // two names their references could not be told apart.
    if (FindScenarioByName(tree, newName)) {
        CSuiteEnvironment::Messages().Show(SuiteString(suitestr::ScenarioExists), ISuiteMessages::Exclamation);
        return 0;
    }
    RenameScenarioReferences(tree, oldName, newName, CSuiteEnvironment::ShowNumericValues());
    return 1;
}

bool IsRandomSelectorKind(const CItemTree& tree, TreeItem item)
{
    return IsRandomSelectorKindValue(KindOf(tree, item));
}

// True for every kind except 6, 7 and 8, so items that are not selectors pass as well.
bool IsSequentialSelectorKind(const CItemTree& tree, TreeItem item)
{
    const int k = KindOf(tree, item);
    return !(k == 6 || k == 7 || k == 8);
}

// Names the parent a new item would get: an open item or an empty selector holds it itself,
// anything else passes it to its parent. For a closed root that is not a selector the result is
// null.
TreeItem GetInsertionContainer(const CItemTree& tree, TreeItem item)
{
    if (IsSelectorKind(KindOf(tree, item)) && (!tree.ItemHasChildren(item) || tree.IsExpanded(item)))
        return item;
    if (tree.IsExpanded(item))
        return item;
    return tree.GetParent(item);
}

// Judges the container and not the item: a closed script inside a random selector answers for that
// selector.
bool IsSelectorItem(const CItemTree& tree, TreeItem item)
{
    return IsRandomSelectorKind(tree, GetInsertionContainer(tree, item));
}

bool IsNotRandomSelectorItem(const CItemTree& tree, TreeItem item)
{
    return IsSequentialSelectorKind(tree, GetInsertionContainer(tree, item));
}

// The search starts at the item itself and returns the nearest selector's kind, not its handle; -1
// means none up to the root.
int FindSelectorParent(const CItemTree& tree, TreeItem item)
{
    for (TreeItem i = item; i; i = tree.GetParent(i))
        if (IsSelectorKind(KindOf(tree, i)))
            return KindOf(tree, i);
    return -1;
}

// Only the item and its direct parent are examined; a kind 6, 7 or 8 further up does not forbid
// the sync point.
bool AllowsSyncPoint(const CItemTree& tree, TreeItem item)
{
    auto parallel = [](int k) { return k == 6 || k == 7 || k == 8; };
    return !(parallel(KindOf(tree, item)) ||
             (tree.GetParent(item) && parallel(KindOf(tree, tree.GetParent(item)))));
}

namespace
{
bool HasChildOfKind(const CItemTree& tree, TreeItem item, int kind)
{
    for (TreeItem c = tree.GetChild(item); item && c; c = tree.GetNextSibling(c))
        if (KindOf(tree, c) == kind)
            return true;
    return false;
}
} // namespace

bool HasSyncPointChild(const CItemTree& tree, TreeItem item)
{
    return HasChildOfKind(tree, item, KindSyncPoint);
}
bool HasTransactorChild(const CItemTree& tree, TreeItem item)
{
    return HasChildOfKind(tree, item, KindTransactor);
}

// The tree item holds only a name, so the coordinated flag is looked up in the transactor list by
// that name, ignoring case.
bool HasCoordinatedTransactorChild(const CItemTree& tree, TreeItem item,
                                   const std::vector<std::unique_ptr<CTransactor>>& transactors)
{
    for (TreeItem c = tree.GetChild(item); item && c; c = tree.GetNextSibling(c)) {
        if (KindOf(tree, c) != KindTransactor)
            continue;
        for (const auto& t : transactors)
            if (t->coordinated && SameText(t->name, GetSuiteItemName(tree, c)))
                return true;
    }
    return false;
}

// Items that cannot hold a transactor, reused scenarios among them, hand the question to their
// parent. For example, a script directly in a group is judged by the group and gives true, while
// anything in the scenarios section gives false.
bool CanInsertTransactor(const CItemTree& tree, TreeItem item)
{
    if (!item)
        return false;
    const int k = KindOf(tree, item);
    const bool leafLike = k == KindSyncPoint || k == KindDelay || k == KindScript || k == KindScript2 ||
                          k == KindScript3 || k >= KindFirstScriptType || k == KindExecutable ||
                          k == KindTransactor || (IsScenarioKind(k) && IsReusedItem(tree, item));
    const TreeItem container = leafLike ? tree.GetParent(item) : item;
    if (!container)
        return false;
    if (IsUnderScenariosRoot(tree, container))
        return false;
    const int ck = KindOf(tree, container);
    if (IsGroupKind(ck) && tree.GetParent(container) == FirstRoot(tree))
        return true;
    return ck == KindSelectorSequential || ck == KindSelectorRandom;
}

// Empty text is blank. Only space, tab and newline are ignored, so a carriage return counts as
// content.
bool IsBlankText(const QString& text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            return false;
    return true;
}

// Accepts 0 to 86399, one day. 3725 gives 1, 2 and 5 and returns 1. Anything outside, negatives
// too, is set to 23:59:59 and returns 0. All three pointers must be valid.
int SplitSeconds(int seconds, int* hours, int* minutes, int* secs)
{
    if (seconds < 0 || seconds >= 86400) {
        *hours = 23;
        *minutes = 59;
        *secs = 59;
        return 0;
    }
    *hours = seconds / 3600;
    *minutes = seconds % 3600 / 60;
    *secs = seconds % 60;
    return 1;
}

int FindListItemByText(const QAbstractItemModel& list, const QString& text)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.index(row, 0).data(Qt::DisplayRole).toString().compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}
