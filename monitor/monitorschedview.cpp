/*
 * Works out the "Iteration" and "Users Inside" cells of the suite tree for the rows on screen.
 * Both cell methods find the place of a row with ComputePlace and pass its level, position and
 * scenario to the monitor state, together with a group name or, for percentages in the scenario
 * definitions, kAllUsers. Scenario and transactor contents in the groups are filled in on
 * expansion, from placeholders set by ReworkTree. Row selection serves as the highlight, and only
 * UsersInsideText changes it.
 */
#include "monitor/monitorschedview.h"

#include "monitor/monitorstate.h"
#include "suite/itemrecords.h"
#include "suite/suiterecords.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

BEGIN_MESSAGE_MAP(CMonitorSchedView, CMonitorSuiteTreeView)
END_MESSAGE_MAP()

CMonitorSchedView::CMonitorSchedView() = default;
CMonitorSchedView::~CMonitorSchedView() = default;

// Items with children are searched instead of marked, so an item that already holds a placeholder
// doesn't get a second one.
void CMonitorSchedView::AddScenarioPlaceholders(TreeItem item)
{
    CItemTree& tree = GetTree();
    for (TreeItem c = tree.GetChild(item); c; c = tree.GetNextSibling(c)) {
        const int kind = tree.GetItemImage(c);
        if (tree.GetChild(c))
            AddScenarioPlaceholders(c);
        else if (kind == 1 || kind == 11 || kind == 12 || kind == KindTransactor)
            tree.InsertItem(kScenarioPlaceholder, -1, c, CItemTree::First);
    }
}

void CMonitorSchedView::ReworkTree()
{
    CItemTree& tree = GetTree();
    m_scenarioNames.clear();
    m_scenarioSnapshots.clear();
    Expand(m_hGroupRoot);
    for (TreeItem g = tree.GetChild(m_hGroupRoot); g; g = tree.GetNextSibling(g))
        AddScenarioPlaceholders(g);
    Expand(m_hScenarioRoot);
    // Names and snapshots are appended in pairs and share an index. The definitions themselves get
    // no placeholders, which fits the early return for their branch in OnItemExpanding.
    for (TreeItem s = tree.GetChild(m_hScenarioRoot); s; s = tree.GetNextSibling(s)) {
        m_scenarioNames.append(ItemName(s));
        m_scenarioSnapshots.emplace_back(SnapshotItem(s));
    }
}

// Relies on ReworkTree having filled m_scenarioNames: a suite without scenario definitions loses
// the empty root, and the handle is nulled with it.
void CMonitorSchedView::AfterOpened()
{
    if (m_hScenarioRoot && m_scenarioNames.isEmpty()) {
        DeleteItem(m_hScenarioRoot);
        m_hScenarioRoot = nullptr;
    }
}

void CMonitorSchedView::OnItemExpanding(TreeItem item, int action)
{
    if (IsInScenarioBranch(item))
        return;
    const int kind = GetTree().GetItemImage(item);
    // These are the kinds AddScenarioPlaceholders marks. Keep the two lists in step, or a
    // placeholder is left standing when its item is opened.
    if ((kind == 1 || kind == 11 || kind == 12 || kind == KindTransactor) && action == kExpand)
        ExpandScenarioContents(item);
    SetRowsStale();
}

// A missing record and a record of another type both fail the cast and give an empty name, which
// callers treat as "no group".
QString CMonitorSchedView::GroupNameOf(TreeItem groupItem) const
{
    const auto* g = dynamic_cast<const GroupItemData*>(GetItemDataPtr(groupItem));
    return g ? g->name : QString();
}

void CMonitorSchedView::Refresh()
{
    TreeItem z = BeginRefresh();
    while (z && IsRowShown(z)) {
        const QString iteration = IterationText(z);
        const QString inside = UsersInsideText(z);
        AppendRow(z, iteration, inside);
        z = GetNextRow(z);
    }
    EndRefresh();
}

namespace {
bool IsGroupItemKind(int kind)
{
    return IsGroupKind(kind);
}
} // namespace

QString CMonitorSchedView::IterationText(TreeItem z) const
{
    const CItemTree& tree = GetTree();
    const int kind = tree.GetItemImage(z);
    const bool script = IsScriptKind(kind);
    const bool scenario = IsScenarioKind(kind);
    const bool selector = IsSelectorKind(kind);
    const bool waits = kind == KindSyncPoint || kind == KindDelay;
    const bool nestedOrCase = kind == KindNestedSuite || IsTestCaseKind(kind);
    if (!script && !scenario && !selector && !waits && !nestedOrCase && kind != KindTransactor)
        return {};
    const Place place = ComputePlace(z, CountAll, [&](TreeItem p) { return IsGroupItemKind(tree.GetItemImage(p)); });
    // Scenario, selector and transactor rows ask the tree whether they lie in the definitions
    // branch; the other kinds take the answer from their computed place. Rows in that branch show
    // no numbers, since the queries below need a group.
    const bool branchByKind = scenario || selector || kind == KindTransactor;
    const bool inBranch = branchByKind ? IsInScenarioBranch(z) : place.atScenarioRoot;
    if (inBranch)
        return nestedOrCase ? QString() : QStringLiteral("N/A");
    if (waits)
        return QStringLiteral("N/A");
    if (!place.valid || place.atScenarioRoot)
        return {};
    const CTreeItemData* data = GetItemDataPtr(z);
    int total = 0;
    const QString group = GroupNameOf(place.anchor);
    CMonitorState* state = MonitorState();
    if (!data || !TotalOf(data, total) || group.isEmpty() || !state)
        return {};
    // Wrapped in lambdas so that only the query the row's kind needs is run.
    auto average = [&] { return state->AverageIterationAt(place.position, place.level, place.scenario, group); };
    auto count = [&] { return state->CountUsersAt(place.position, place.level, place.scenario, group); };
    int value = 0;
    if (kind == KindTransactor) {
        const auto* record = dynamic_cast<const TransactorItemData*>(data);
        const CTransactor* def = FindTransactorDefinition(ItemName(z));
        // A coordinated transactor shows how many testers are at it, any other the average
        // iteration. A transactor whose definition isn't found is treated as not coordinated.
        value = def && def->coordinated ? count() : average();
        if (value == 0 || !record)
            return {};
        // The stop mode decides how the pair reads: mode 2 gives plain numbers such as "3/10",
        // mode 1 formats both as seconds, and other modes leave the cell empty.
        if (record->stopMode == 2)
            return QStringLiteral("%1/%2").arg(value).arg(total);
        if (record->stopMode == 1)
            return FormatSeconds(value) + QLatin1Char('/') + FormatSeconds(total);
        return {};
    }
    // Parallel and balancing selectors show the number of testers at them instead of an average
    // iteration.
    value = (kind == KindSelectorParallel || kind == KindSelectorBalancing) ? count() : average();
    if (value == 0)
        return {};
    return QStringLiteral("%1/%2").arg(value).arg(total);
}

// Touches the selection only when it has to change, so a refresh with the same outcome leaves the
// row alone.
void CMonitorSchedView::Highlight(TreeItem z, int value)
{
    if (value > 0 && !IsItemSelected(z))
        SelectItem(z, true);
    else if (value <= 0 && IsItemSelected(z))
        SelectItem(z, false);
}

QString CMonitorSchedView::UsersInsideText(TreeItem z)
{
    const CItemTree& tree = GetTree();
    const int kind = tree.GetItemImage(z);
    CMonitorState* state = MonitorState();
    if (!state)
        return {};
    auto isGroup = [&](TreeItem p) { return IsGroupItemKind(tree.GetItemImage(p)); };
    if (IsGroupItemKind(kind)) {
        const QString name = GroupNameOf(z);
        if (name.isEmpty())
            return {};
        CMonitorState::Testers* testers = state->GetMonitorUsers(name + QStringLiteral("*s_grp"), -1, 0);
        const int mine = testers ? int(CMonitorState::Snapshot(*testers).size()) : 0;
        // The share is cut to a whole number: 25 testers of 200 give 2500 / 200 = "12 %". The
        // product is widened to 64 bits so that a large count can't overflow before the division.
        const int all = state->CountMonitorUsers(kAllUsers, -1, 0);
        // A run without testers: no group holds any.
        const int value = all > 0 ? int(qint64(mine) * 100 / all) : 0;
        Highlight(z, value);
        return QStringLiteral("%1 %").arg(value);
    }
    const bool scenario = IsScenarioKind(kind);
    if (scenario || kind == KindTransactor) {
        const CTreeItemData* data = GetItemDataPtr(z);
        QString name;
        // The record's name wins and the item text stands in when it is empty. A transactor's name
        // first goes through TransactorScenario, because the number looked up below is that of a
        // scenario.
        if (auto* s = dynamic_cast<const ScenarioItemData*>(data))
            name = s->name.isEmpty() ? ItemName(z) : s->name;
        else if (auto* t = dynamic_cast<const TransactorItemData*>(data))
            name = TransactorScenario(t->name.isEmpty() ? ItemName(z) : t->name);
        else if (kind == KindScenario || kind == 11 || kind == 12)
            name = ItemName(z); // a definition's own record may be absent
        if (!data && !IsInScenarioBranch(z))
            return {};
        const quint16 n = ScenarioNumberOf(name);
        // A definition belongs to no group, so its figure covers all testers and is shown as a
        // bare number, without a percent sign or highlight.
        if (IsInScenarioBranch(z))
            return QString::number(state->PercentUsersUsingScenario(n, kAllUsers));
        const Place place = ComputePlace(z, CountScenario | CountSelector, isGroup);
        const QString group = place.anchor && !place.atScenarioRoot ? GroupNameOf(place.anchor) : QString();
        if (group.isEmpty())
            return {};
        // The query asks one level below the item's own: a scenario placed at level 1 is looked up
        // at level 2.
        const int value = state->PercentUsersInScenario(1 + place.level, n, 0, group);
        Highlight(z, value);
        return QStringLiteral("%1 %").arg(value);
    }
    const bool block = IsSelectorKind(kind) || kind == KindNestedSuite || IsTestCaseKind(kind);
    const bool atItem = IsScriptKind(kind) || kind == KindSyncPoint || kind == KindDelay || kind == KindExecutable;
    if (!block && !atItem)
        return {};
    // Blocks and single items count different kinds on the way to their position, so each set
    // belongs with its own query below. Pairing them the other way would ask about another row's
    // position.
    const Place place = ComputePlace(z, block ? unsigned(CountScenario | CountSelector | CountTestCase | CountNestedSuite)
                                              : unsigned(CountAll),
                                     isGroup);
    if (!place.valid)
        return {};
    // In the definitions branch only rows with place.block set have a figure, again over all
    // testers and without a highlight.
    if (place.atScenarioRoot) {
        if (!place.block)
            return {};
        const int value = block ? state->PercentUsersInBlock(place.level, place.scenario, place.position, kAllUsers)
                                : state->PercentUsersAtItem(place.level, place.scenario, place.position, kAllUsers);
        return QString::number(value);
    }
    const QString group = GroupNameOf(place.anchor);
    if (group.isEmpty())
        return {};
    const int value = block ? state->PercentUsersInBlock(place.level, place.scenario, place.position, group)
                            : state->PercentUsersAtItem(place.level, place.scenario, place.position, group);
    Highlight(z, value);
    return QStringLiteral("%1 %").arg(value);
}
