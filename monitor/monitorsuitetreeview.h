#pragma once
// What the run monitor's two suite progress trees ("Suite - Users" and
// "Suite - Overall") share: the suite document's file loaded into the view's
// own tree under the two roots, snapshots of items (CMonitorTree) and their
// re-insertion, the scenario names and snapshots, the per-row text lists of
// columns 1 and 2 with the rows-stale flag, the cell display, the position
// arithmetic that turns a tree item into the level, position and scenario
// number a tester's level stack holds while the tester is at it, the
// placement on first show and the teardown.
//
// The views only read the run's records (the monitor state's locked
// look-ups); everything runs on the user-interface thread.

#include "monitor/monitortree.h"
#include "platform/toolkit/treelistview.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

class CMonitorState;
class CMonitorUserData;
class CSchedDoc;
class CSuite;
class CSuiteImageList;
class CTransactor;

class CMonitorSuiteTreeView : public SECTreeView
{
public:
    static constexpr UINT kMsgTileCountdown = WM_USER + 17;
    static constexpr UINT kMsgRefresh = WM_USER + 19;
    static constexpr UINT ID_VIEW_RESET = 35442;
    static constexpr int kImageTester = 16;
    static inline const QString kGroupPlaceholder = QStringLiteral("ug_dummy");
    static inline const QString kScenarioPlaceholder = QStringLiteral("scen_dummy");

    // Which block kinds the walk to the anchor counts into the level.
    enum Counted : unsigned {
        CountScenario = 0x1,
        CountSelector = 0x2,
        CountTestCase = 0x4,
        CountTransactor = 0x8,
        CountNestedSuite = 0x10,
        CountAll = 0x1F,
    };

    // Where a tester is while it is at an item: its level stack holds
    // `position` and `scenario` at `level`.
    struct Place {
        bool valid = false;
        int level = 0;
        quint16 position = 0;
        quint16 scenario = 0;
        TreeItem anchor = nullptr; // the tester or group item reached
        TreeItem block = nullptr;  // the nearest scenario, transactor or nested suite passed
        bool atScenarioRoot = false; // the walk ended at the "Scenarios" root
    };

    CMonitorSuiteTreeView();
    ~CMonitorSuiteTreeView() override;

    BOOL DestroyWindow() override;

    TreeItem GetGroupRoot() const { return m_hGroupRoot; }
    TreeItem GetScenarioRoot() const { return m_hScenarioRoot; }
    const QStringList& GetScenarioNames() const { return m_scenarioNames; }
    bool AreRowsStale() const { return m_bRowsStale; }
    // The texts of columns 1 and 2 the last refresh made, by row.
    const QStringList& GetColumn1Texts() const { return m_column1Texts; }
    const QStringList& GetColumn2Texts() const { return m_column2Texts; }
    // The text the cell shows (empty while the rows are stale).
    QString GetCellText(TreeItem item, int column) const { return CellText(item, column); }

    // --- Shared helpers ---
    // A snapshot of the item and its subtree (it takes over the records);
    // the item stays, without children.
    CMonitorTree* SnapshotItem(TreeItem item);
    // Copies of the snapshot's children under target (the records shared).
    void InsertSnapshot(TreeItem target, CMonitorTree* snapshot);
    // "%H:%M:%S" when SchedOpts "Delay Format" is 1, else "%d".
    static QString FormatSeconds(int seconds);
    static QString FormatSeconds(int seconds, bool clock);
    TreeItem NextAfterSubtree(TreeItem item) const;
    bool IsInScenarioBranch(TreeItem item) const;
    // The item's name: its text up to the first ":".
    QString ItemName(TreeItem item) const;
    // Position of the key among the scenario names plus 1; the number of
    // names when it is not among them.
    quint16 ScenarioNumberOf(const QString& key) const;
    // The scenario a transactor definition of that name runs (empty when
    // the document has none).
    QString TransactorScenario(const QString& transactorName) const;
    const CTransactor* FindTransactorDefinition(const QString& transactorName) const;
    // A nested suite's key: the scenario name at the index its record holds.
    QString NestedSuiteKey(TreeItem item) const;
    // The level, position and scenario number of item z, walking from its
    // parent up to the first item that isAnchor accepts.
    template <class IsAnchor> Place ComputePlace(TreeItem z, unsigned counted, IsAnchor isAnchor) const;
    // Splits a tester label "group[007]" into the group name and the number.
    static bool ParseTesterLabel(const QString& label, QString& group, int& number);
    // The tester record a tester item names (null when none).
    CMonitorUserData* FindTesterOfItem(TreeItem testerItem) const;
    static bool IsScriptKind(int kind);
    // A data record's total for the iteration cells, and whether it has one.
    static bool TotalOf(const CTreeItemData* data, int& total);

protected:
    void OnInitialUpdate() override;
    QString CellText(TreeItem item, int column) const override;
    QWidget* CreateViewWidget(QWidget* pParent) override;

    // The view's own steps of the opening.
    virtual bool IsOverallView() const = 0;
    virtual QString ViewKey() const = 0;
    virtual void ReworkTree() = 0;
    virtual void AfterOpened() {}
    // Teardown, once the tree's items are gone: the snapshots and the
    // records they own.
    virtual void FreeSnapshots() { m_scenarioSnapshots.clear(); }
    // Lazy expansion of scenarios and transactors (first expansion only).
    void ExpandScenarioContents(TreeItem item);
    // Starts a refresh: both lists emptied, an empty entry for each row
    // above the first row shown; returns that row.
    TreeItem BeginRefresh();
    void AppendRow(TreeItem item, const QString& column1, const QString& column2);
    void EndRefresh();
    void SetRowsStale() { m_bRowsStale = true; }

    CMonitorState* MonitorState() const;
    CSchedDoc* GetSchedDoc() const;

    LRESULT OnRefresh(WPARAM, LPARAM);
    virtual void Refresh() = 0;
    void OnUpdateAlwaysDisabled(CCmdUI* pCmdUI);

    TreeItem m_hGroupRoot = nullptr;
    TreeItem m_hScenarioRoot = nullptr;
    bool m_bRowsStale = false;
    QStringList m_scenarioNames;
    std::vector<std::unique_ptr<CMonitorTree>> m_scenarioSnapshots;

private:
    void PlaceWindow();
    // Hands the item's record, name and images to the snapshot.
    void FillSnapshot(TreeItem item, CMonitorTree* snapshot);

    QStringList m_column1Texts;
    QStringList m_column2Texts;
    std::unordered_map<TreeItem, int> m_rowOf;
    std::unique_ptr<CSuiteImageList> m_pImageList;
    bool m_bTornDown = false;

    DECLARE_MESSAGE_MAP()
};

template <class IsAnchor>
CMonitorSuiteTreeView::Place CMonitorSuiteTreeView::ComputePlace(TreeItem z, unsigned counted, IsAnchor isAnchor) const
{
    Place place;
    const CItemTree& tree = GetTree();
    if (!z)
        return place;
    for (TreeItem p = tree.GetParent(z); p; p = tree.GetParent(p)) {
        if (p == m_hScenarioRoot) {
            place.atScenarioRoot = true;
            place.anchor = p;
            break;
        }
        if (isAnchor(p)) {
            place.anchor = p;
            break;
        }
        const int kind = tree.GetItemImage(p);
        const bool scenario = kind == 1 || kind == 11 || kind == 12;
        const bool selector = kind >= 5 && kind <= 8;
        const bool testCase = kind >= 21 && kind <= 28;
        if ((scenario && (counted & CountScenario)) || (selector && (counted & CountSelector)) ||
            (testCase && (counted & CountTestCase)) || (kind == 17 && (counted & CountTransactor)) ||
            (kind == 20 && (counted & CountNestedSuite)))
            ++place.level;
        if (!place.block && (scenario || kind == 17 || kind == 20))
            place.block = p;
    }
    if (!place.anchor)
        return place;
    const int limit = tree.GetCount() + 1;
    int steps = 0;
    if (place.block) {
        TreeItem i = place.block;
        while (i && i != z && steps <= limit) {
            i = tree.GetNextItemPreOrder(i);
            ++steps;
        }
        if (i != z)
            return place;
        const int kind = tree.GetItemImage(place.block);
        QString key;
        if (kind == 17)
            key = TransactorScenario(ItemName(place.block));
        else if (kind == 20)
            key = NestedSuiteKey(place.block);
        else
            key = ItemName(place.block);
        place.scenario = ScenarioNumberOf(key);
    } else {
        TreeItem i = place.anchor;
        while (i && i != z && steps <= limit) {
            const int kind = tree.GetItemImage(i);
            const bool skips = i != place.anchor && (kind == 1 || kind == 11 || kind == 12 || kind == 17 || kind == 20);
            i = skips ? NextAfterSubtree(i) : tree.GetNextItemPreOrder(i);
            ++steps;
        }
        if (i != z)
            return place;
        place.scenario = 0;
    }
    place.position = quint16(std::min(steps, 0xFFFF));
    place.valid = true;
    return place;
}
