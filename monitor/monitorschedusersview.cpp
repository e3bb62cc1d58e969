/*
 * Fills the tree of groups and testers and refreshes the rows on screen. ReworkTree keeps a
 * snapshot of every group's items; OnItemExpanding later lists the testers in a group and copies
 * that group's snapshot under the tester being opened. The group names and group snapshots are
 * parallel lists, so they must be filled and cleared together. RefreshRow then compares the place
 * of a row inside a tester's copy with the status of that tester to choose its texts and
 * highlight.
 */
#include "monitor/monitorschedusersview.h"

#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

BEGIN_MESSAGE_MAP(CMonitorSchedUserView, CMonitorSuiteTreeView)
END_MESSAGE_MAP()

CMonitorSchedUserView::CMonitorSchedUserView() = default;
CMonitorSchedUserView::~CMonitorSchedUserView() = default;

// The group lists go together, because GroupIndexOf takes an index found in the names and uses it
// on the snapshots.
void CMonitorSchedUserView::FreeSnapshots()
{
    CMonitorSuiteTreeView::FreeSnapshots();
    m_groupSnapshots.clear();
    m_groupNames.clear();
}

void CMonitorSchedUserView::ReworkTree()
{
    CItemTree& tree = GetTree();
    CMonitorState* state = MonitorState();
    m_groupSnapshots.clear();
    m_groupNames.clear();
    m_scenarioSnapshots.clear();
    m_scenarioNames.clear();
    Expand(m_hGroupRoot);
    for (TreeItem g = tree.GetChild(m_hGroupRoot); g; g = tree.GetNextSibling(g)) {
        const QString name = ItemName(g);
        m_groupNames.append(name);
        m_groupSnapshots.emplace_back(SnapshotItem(g));
        // Only a group that has testers gets the placeholder child. For a group "Web" the key
        // asked for is "Web*s_grp".
        if (state && state->CountMonitorUsers(name + QStringLiteral("*s_grp"), -1, 0) != 0)
            tree.InsertItem(kGroupPlaceholder, -1, g, CItemTree::First);
        // Left collapsed, so that opening the group goes through OnItemExpanding, which replaces
        // the placeholder.
        Expand(g, false);
    }
    if (m_hScenarioRoot) {
        Expand(m_hScenarioRoot);
        for (TreeItem s = tree.GetChild(m_hScenarioRoot); s; s = tree.GetNextSibling(s)) {
            m_scenarioNames.append(ItemName(s));
            m_scenarioSnapshots.emplace_back(SnapshotItem(s));
        }
        // The branch may go only now that the names and snapshots of its children are taken; the
        // handle is nulled so that nothing uses the deleted item.
        DeleteItem(m_hScenarioRoot);
        m_hScenarioRoot = nullptr;
    }
}

// Looks the group up by its item text. The answer is -1 for an unknown name or an empty snapshot
// slot, so callers may index m_groupSnapshots after testing for i >= 0.
int CMonitorSchedUserView::GroupIndexOf(TreeItem groupItem) const
{
    const qsizetype i = m_groupNames.indexOf(ItemName(groupItem));
    return i >= 0 && size_t(i) < m_groupSnapshots.size() && m_groupSnapshots[size_t(i)] ? int(i) : -1;
}

void CMonitorSchedUserView::OnItemExpanding(TreeItem item, int action)
{
    CItemTree& tree = GetTree();
    const TreeItem first = tree.GetChild(item);
    const bool placeholder = first && ItemName(first) == kGroupPlaceholder;
    if (tree.GetParent(item) == m_hGroupRoot && action == kExpand) {
        const int i = GroupIndexOf(item);
        CMonitorState* state = MonitorState();
        // The placeholder marks a branch not built yet, so opening the group again adds no second
        // set of testers. Without a state it stays, and a later opening tries again.
        if (i >= 0 && placeholder && state) {
            DeleteItem(first);
            const QString group = ItemName(item);
            CMonitorState::Testers* testers = state->GetMonitorUsers(group + QStringLiteral("*s_grp"), -1, 0);
            const std::vector<CMonitorUserData*> records =
                testers ? CMonitorState::Snapshot(*testers) : std::vector<CMonitorUserData*>();
            // Each tester is inserted after the one before it, which keeps the order of the
            // records.
            TreeItem after = CItemTree::First;
            for (CMonitorUserData* tester : records) {
                if (!tester)
                    continue;
                // Each tester's copy of the group's items is made when the
                // tester's branch is first opened.
                const TreeItem t = InsertMonitorTreeItemAfter(tree, item, after, tester->FormatName(), kImageTester);
                SetItemImages(t, kImageTester, kImageTester);
                tree.InsertItem(kGroupPlaceholder, -1, t, CItemTree::First);
                Expand(t, false);
                after = t;
            }
        }
    } else if (tree.GetItemImage(item) == kImageTester) {
        const int i = GroupIndexOf(tree.GetParent(item));
        if (action == kExpand && i >= 0 && placeholder) {
            DeleteItem(first);
            // The snapshot stays owned by m_groupSnapshots, since every tester of the group is
            // filled from the same one.
            InsertSnapshot(item, m_groupSnapshots[size_t(i)].get());
        }
    } else {
        ExpandScenarioContents(item);
    }
    SetRowsStale();
}

TreeItem CMonitorSchedUserView::TesterItemAbove(TreeItem item) const
{
    for (TreeItem p = GetTree().GetParent(item); p; p = GetTree().GetParent(p))
        if (GetTree().GetItemImage(p) == kImageTester)
            return p;
    return nullptr;
}

void CMonitorSchedUserView::Refresh()
{
    TreeItem z = BeginRefresh();
    while (z && IsRowShown(z)) {
        QString iteration, state;
        RefreshRow(z, iteration, state);
        // The cells go in column order, State before Iteration, the reverse of RefreshRow's
        // parameters.
        AppendRow(z, state, iteration);
        z = GetNextRow(z);
    }
    EndRefresh();
}

void CMonitorSchedUserView::RefreshRow(TreeItem z, QString& iteration, QString& state)
{
    const int kind = GetTree().GetItemImage(z);
    if (kind == kImageTester) {
        if (CMonitorUserData* tester = FindTesterOfItem(z))
            state = tester->GetStateText();
        return;
    }
    const bool script = IsScriptKind(kind);
    const bool testCase = IsTestCaseKind(kind);
    const bool scenario = IsScenarioKind(kind);
    const bool selector = IsSelectorKind(kind);
    const bool waits = kind == KindSyncPoint || kind == KindDelay;
    if (!script && !testCase && kind != KindNestedSuite && kind != KindTransactor && !scenario && !selector && !waits)
        return;
    const CTreeItemData* data = GetItemDataPtr(z);
    int total = 0;
    if (!waits && (!data || !TotalOf(data, total)))
        return;
    // The kinds counted decide the position ComputePlace gives, and that position is compared with
    // the tester's own below. Changing a set here makes the rows that use it match the wrong item.
    unsigned counted = CountScenario | CountSelector | CountTransactor | CountNestedSuite;
    if (script || testCase || kind == KindNestedSuite)
        counted = CountAll;
    else if (scenario)
        counted = CountScenario | CountSelector | CountTransactor;
    const TreeItem testerItem = TesterItemAbove(z);
    if (!testerItem)
        return;
    const Place place = ComputePlace(z, counted, [&](TreeItem p) { return p == testerItem; });
    if (!place.valid)
        return;
    CMonitorUserData* tester = FindTesterOfItem(testerItem);
    if (!tester || !tester->GetStatus())
        return;
    const CMonitorUserStatusFields f = tester->ReadStatus();
    // The depth test comes before the level is used as an index. With a depth of 3, a row at level
    // 2 is compared with entry 2 of the status arrays.
    if (f.Depth() >= place.level) {
        const size_t l = size_t(place.level);
        if (f.levelPositions[l] == place.position && f.levelScenarios[l] == place.scenario) {
            // An iteration of 0 leaves the cell empty, yet the row is still highlighted. An
            // iteration of 3 with a total of 10 shows "3/10"; a transactor has both numbers
            // formatted as seconds.
            const qint32 n = f.levelIterations[l];
            if (waits)
                iteration = QStringLiteral("N/A");
            else if (n != 0 && kind == KindTransactor)
                iteration = FormatSeconds(n) + QLatin1Char('/') + FormatSeconds(total);
            else if (n != 0)
                iteration = QStringLiteral("%1/%2").arg(n).arg(total);
            if (!IsItemSelected(z))
                SelectItem(z, true);
        } else if (IsItemSelected(z)) {
            SelectItem(z, false);
        }
    } else if ((waits || selector) && IsItemSelected(z)) {
        SelectItem(z, false);
    }
}
