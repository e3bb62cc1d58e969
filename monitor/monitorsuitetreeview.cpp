/*
 * Backs both run-monitor trees: on opening it loads the suite file under two roots, lets the
 * derived view reshape the tree, then sets columns and window placement. Snapshots take over the
 * records of tree items, so a scenario's contents can be put back under many items that share the
 * same records; those items must be deleted before the snapshots are freed. A refresh runs
 * BeginRefresh, AppendRow for the shown rows, then EndRefresh, and CellText answers from the lists
 * this fills. DestroyWindow undoes it in a fixed order: items, snapshots, image list.
 */
#include "monitor/monitorsuitetreeview.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "platform/win/windowplacement.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitetree.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/suitekindicon.h"

#include <QTreeView>

// The refresh message is written out as WM_USER + 19, the same value as kMsgRefresh, so the two
// must be changed together. Ranges include both ends: 32828 to 32831 covers four commands.
BEGIN_MESSAGE_MAP(CMonitorSuiteTreeView, SECTreeView)
ON_MESSAGE(WM_USER + 19, OnRefresh)
ON_UPDATE_COMMAND_UI(35442, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI_RANGE(32828, 32831, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI_RANGE(32835, 32838, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI(32842, OnUpdateAlwaysDisabled)
END_MESSAGE_MAP()

CMonitorSuiteTreeView::CMonitorSuiteTreeView() = default;

CMonitorSuiteTreeView::~CMonitorSuiteTreeView()
{
    // Covers a view deleted without DestroyWindow having run. The list must be unregistered while
    // it still exists, and the unique_ptr frees it only after this body.
    if (!m_bTornDown && m_pImageList)
        CSuiteServices::Instance().GetScriptTypeManager().RemoveImageList(m_pImageList.get());
}

QWidget* CMonitorSuiteTreeView::CreateViewWidget(QWidget* pParent)
{
    QWidget* widget = SECTreeView::CreateViewWidget(pParent);
    // Item images double as item kinds, so the icon is looked up by kind. A negative image, such
    // as the -1 of a placeholder item, gets an empty icon.
    SetImageSource([](int image) { return image >= 0 ? SuiteKindIcon(image) : QIcon(); });
    return widget;
}

CMonitorState* CMonitorSuiteTreeView::MonitorState() const
{
    return CMonitorWindowHost::Get().GetMonitorState();
}

CSchedDoc* CMonitorSuiteTreeView::GetSchedDoc() const
{
    // Null when there is no document or it is of another type; callers test for that.
    return dynamic_cast<CSchedDoc*>(GetDocument());
}

void CMonitorSuiteTreeView::OnUpdateAlwaysDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

QString CMonitorSuiteTreeView::ItemName(TreeItem item) const
{
    return GetMonitorItemName(GetTree(), item);
}

bool CMonitorSuiteTreeView::IsScriptKind(int kind)
{
    return CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(kind);
}

// --- Opening ---

void CMonitorSuiteTreeView::OnInitialUpdate()
{
    SECTreeView::OnInitialUpdate();
    // 1. The item images: a copy of the script types' list, registered so
    // that a script type met later adds its icon to it as well.
    m_pImageList = CSuiteServices::Instance().GetScriptTypeManager().CreateSuiteImageList();

    // 2. The roots.
    CItemTree& tree = GetTree();
    // Both roots must be in the tree before the file is loaded, because the loaded items are
    // looked for beneath them further down.
    m_hGroupRoot = InsertMonitorTreeItemLast(tree, QStringLiteral("User Groups"), KindUserGroup);
    SetItemImages(m_hGroupRoot, KindUserGroup, KindUserGroup);
    m_hScenarioRoot = InsertMonitorTreeItemLast(tree, QStringLiteral("Scenarios"), KindScenario);
    SetItemImages(m_hScenarioRoot, KindScenario, KindScenario);

    CSchedDoc* doc = GetSchedDoc();
    // 3. The overall view's title.
    if (doc && IsOverallView())
        doc->SetTitle(QStringLiteral("Suite - Overall"));

    // 4. The suite file into this view's tree.
    bool ok = true;
    bool computerGroups = false;
    if (doc) {
        CSuite& suite = doc->GetSuite();
        // Without a file path nothing is loaded and ok stays true, so the window opens with just
        // the roots instead of closing.
        if (!suite.filePath.isEmpty()) {
            // The tree is lent to the suite for the load alone. Resetting it afterwards keeps the
            // document from holding a pointer to a tree that dies with this view.
            suite.SetTree(&tree);
            ok = suite.FileState().LoadForMonitor() != 0;
            suite.SetTree(nullptr);
        }
        computerGroups = suite.GetMode() == CSuite::ModeComputerGroups;
    }
    // A file in computer-group mode holds computer groups under the first
    // root (the mode of a monitor's reading is the file's).
    for (TreeItem g = tree.GetChild(m_hGroupRoot); g && !computerGroups; g = tree.GetNextSibling(g))
        computerGroups = tree.GetItemImage(g) == KindComputerGroup;

    // 5. Computer-group mode relabels the first root.
    if (computerGroups) {
        FormatMonitorItemLabel(tree, m_hGroupRoot, QStringLiteral("Computer Groups"), false);
        SetItemImages(m_hGroupRoot, KindComputerGroup, KindComputerGroup);
    }
    // 6. The users view's title.
    if (doc && !IsOverallView())
        doc->SetTitle(computerGroups ? QStringLiteral("Suite - Computers") : QStringLiteral("Suite - Users"));

    // 7. A suite that cannot be loaded closes the window.
    if (!ok) {
        // The close is posted, not carried out here, since the view is still inside its own
        // opening. The return leaves out reworking, columns and placement for a window about to
        // go.
        if (CFrameWnd* frame = GetParentFrame())
            ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }

    // 8. The monitor's shape; 9. nothing stale yet.
    ReworkTree();
    // Cells may now be looked up, but they stay blank until a refresh has given their rows an
    // entry.
    m_bRowsStale = false;

    // 10. Columns.
    if (IsOverallView())
        SetColumns({QStringLiteral("Suite"), QStringLiteral("Iteration"), QStringLiteral("Users Inside")}, {0, 60, 80});
    else
        SetColumns({QStringLiteral("Suite"), QStringLiteral("State"), QStringLiteral("Iteration")}, {0, 100, 60});

    // 11. Placement; 12. the view's last steps; 13. the countdown.
    PlaceWindow();
    AfterOpened();
    CFrameWnd* frame = GetParentFrame();
    ::PostMessage(CMonitorWindowHost::Get().GetMainWindow(), kMsgTileCountdown,
                  WPARAM(frame ? frame->GetSafeHwnd() : nullptr), 0);
}

void CMonitorSuiteTreeView::PlaceWindow()
{
    auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame());
    // The saved position is used only if the frame is a monitor child frame, a rectangle was
    // stored under this view's key, and reading and setting the placement both succeed. Otherwise
    // the view is handed to the host as unplaced.
    if (frame)
        frame->SetViewKey(ViewKey());
    CMonitorWindowHost& host = CMonitorWindowHost::Get();
    const std::optional<QRect> saved = host.LoadMonitorWindowPlacement(ViewKey());
    WINDOWPLACEMENT placement;
    // The current placement is read first so that just the normal rectangle is replaced and the
    // other fields keep the frame's own values.
    if (saved && frame && GetWindowPlacement(frame, &placement)) {
        placement.SetNormalRect(*saved);
        if (SetWindowPlacement(frame, &placement))
            return;
    }
    host.AddUnplacedMonitorWindow(this);
}

// --- Snapshots ---

void CMonitorSuiteTreeView::FillSnapshot(TreeItem item, CMonitorTree* snapshot)
{
    CItemTree& tree = GetTree();
    // The snapshot owns the record from now on; the item keeps pointing at it.
    CTreeItemData* record = GetItemDataPtr(item);
    // A null result means the item did not own its record. The snapshot then merely points at it,
    // and m_bOwnsData records the difference so that no record gets two owners.
    std::unique_ptr<CTreeItemData> owned = tree.TakeItemData(item);
    snapshot->m_bOwnsData = owned != nullptr;
    if (owned)
        record = owned.release();
    snapshot->m_pItemData = record;
    // Taking the record detached it from the item, so the item gets a plain pointer back. That
    // pointer is valid only as long as the record's owner lives.
    SetItemDataPtr(item, record);
    snapshot->m_strText = ItemName(item);
    snapshot->SetImages(tree.GetItemImage(item), GetItemSelectedImage(item));
}

CMonitorTree* CMonitorSuiteTreeView::SnapshotItem(TreeItem item)
{
    CItemTree& tree = GetTree();
    // The caller owns the returned snapshot, a raw pointer. Item and record are captured before
    // the children, which are then copied and deleted one by one: an item with children A and B
    // ends up childless, its snapshot holding A and B in that order.
    auto* snapshot = new CMonitorTree(item);
    FillSnapshot(item, snapshot);
    TreeItem child = tree.GetChild(item);
    while (child) {
        CMonitorTree* childSnapshot = nullptr;
        // Recursion is needed only for a child with children of its own; a leaf gets the same
        // snapshot directly.
        if (tree.GetChild(child)) {
            childSnapshot = SnapshotItem(child);
        } else {
            childSnapshot = new CMonitorTree(child);
            FillSnapshot(child, childSnapshot);
        }
        snapshot->m_children.push_back(childSnapshot);
        // The next sibling is fetched before the deletion, as a deleted item can't be stepped
        // from. By then the child's snapshot already holds its record, name and images.
        TreeItem next = tree.GetNextSibling(child);
        DeleteItem(child);
        child = next;
    }
    return snapshot;
}

void CMonitorSuiteTreeView::InsertSnapshot(TreeItem target, CMonitorTree* snapshot)
{
    if (!target || !snapshot)
        return;
    CItemTree& tree = GetTree();
    // Only the children are inserted, since target already stands for the snapshot's own item.
    for (CMonitorTree* child : snapshot->m_children) {
        const TreeItem item = InsertMonitorTreeItem(tree, target, child->m_strText, child->m_nImage);
        SetItemImages(item, child->m_nImage, child->m_nSelectedImage);
        // Items of these four kinds start with a placeholder as first child. It makes them
        // expandable and tells ExpandScenarioContents that their contents have not been filled in
        // yet.
        const int image = child->m_nImage;
        if (image == 1 || image == 11 || image == 12 || image == 17)
            tree.InsertItem(kScenarioPlaceholder, -1, item, CItemTree::First);
        // The record is shared, not copied, so one snapshot can be inserted under several items,
        // and a change to the record shows in all of them.
        SetItemDataPtr(item, child->m_pItemData);
        InsertSnapshot(item, child);
    }
}

void CMonitorSuiteTreeView::ExpandScenarioContents(TreeItem item)
{
    const CItemTree& tree = GetTree();
    QString name = ItemName(item);
    // A transactor's item carries the transactor's name, so the scenario it runs is looked up in
    // its definition. Without a definition the name becomes empty.
    if (tree.GetItemImage(item) == KindTransactor)
        name = TransactorScenario(name);
    // Names and snapshots are parallel lists: the snapshot at index i belongs to the name at index
    // i. An unknown name, a shorter snapshot list or an empty slot leaves the item as it is.
    const qsizetype i = m_scenarioNames.indexOf(name);
    if (i < 0 || size_t(i) >= m_scenarioSnapshots.size() || !m_scenarioSnapshots[size_t(i)])
        return;
    // The placeholder marks an item not yet expanded. Once it is gone a second expansion stops
    // here, which keeps the contents from being inserted twice.
    const TreeItem first = tree.GetChild(item);
    if (!first || ItemName(first) != kScenarioPlaceholder)
        return;
    DeleteItem(first);
    InsertSnapshot(item, m_scenarioSnapshots[size_t(i)].get());
}

// --- Helpers ---

QString CMonitorSuiteTreeView::FormatSeconds(int seconds, bool clock)
{
    // For example, 3725 seconds give "3725" as a plain number and "01:02:05" as a clock.
    if (!clock)
        return QString::number(seconds);
    int h = 0, m = 0, s = 0;
    SplitSeconds(seconds, &h, &m, &s);
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString CMonitorSuiteTreeView::FormatSeconds(int seconds)
{
    // Without an application object, or with the setting absent, the plain number is used.
    CWinApp* app = AfxGetApp();
    const bool clock =
        app && app->GetProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 0) == 1;
    return FormatSeconds(seconds, clock);
}

TreeItem CMonitorSuiteTreeView::NextAfterSubtree(TreeItem item) const
{
    const CItemTree& tree = GetTree();
    // Climbs until some ancestor has a next sibling. For the last child of a group this is the
    // item after that group; at the end of the tree, or for a null item, it is null.
    for (TreeItem n = item; n; n = tree.GetParent(n))
        if (TreeItem next = tree.GetNextSibling(n))
            return next;
    return nullptr;
}

bool CMonitorSuiteTreeView::IsInScenarioBranch(TreeItem item) const
{
    if (!m_hScenarioRoot)
        return false;
    // The walk starts at the item itself, so the scenario root counts as inside its own branch.
    for (TreeItem n = item; n; n = GetTree().GetParent(n))
        if (n == m_hScenarioRoot)
            return true;
    return false;
}

quint16 CMonitorSuiteTreeView::ScenarioNumberOf(const QString& key) const
{
    // With names A, B and C, B gives 2 and C gives 3. An unknown key also gives 3, so the result
    // alone does not show whether the key was found.
    const qsizetype i = m_scenarioNames.indexOf(key);
    return quint16(i < 0 ? m_scenarioNames.size() : i + 1);
}

const CTransactor* CMonitorSuiteTreeView::FindTransactorDefinition(const QString& transactorName) const
{
    CSchedDoc* doc = GetSchedDoc();
    return doc ? doc->GetSuite().FindTransactor(transactorName) : nullptr;
}

QString CMonitorSuiteTreeView::TransactorScenario(const QString& transactorName) const
{
    const CTransactor* t = FindTransactorDefinition(transactorName);
    return t ? t->scenarioName : QString();
}

QString CMonitorSuiteTreeView::NestedSuiteKey(TreeItem item) const
{
    const auto* s = dynamic_cast<const SuiteItemData*>(GetItemDataPtr(item));
    // The index in the record counts from zero, unlike the scenario number: index 2 names the
    // third scenario. A missing record of this type or an index out of range gives an empty key.
    if (!s || s->word9 < 0 || s->word9 >= m_scenarioNames.size())
        return {};
    return m_scenarioNames[s->word9];
}

bool CMonitorSuiteTreeView::ParseTesterLabel(const QString& label, QString& group, int& number)
{
    // The group name ends at the first bracket while the number comes from the last one:
    // "a[1][002]" gives group "a" and number 2. A missing bracket leaves both outputs untouched; a
    // number that does not parse returns false after they were written.
    const qsizetype open = label.indexOf(QLatin1Char('['));
    const qsizetype last = label.lastIndexOf(QLatin1Char('['));
    if (open < 0)
        return false;
    const qsizetype close = label.indexOf(QLatin1Char(']'), last);
    if (close < 0)
        return false;
    bool ok = false;
    number = label.mid(last + 1, close - last - 1).toInt(&ok);
    group = label.left(open);
    return ok;
}

CMonitorUserData* CMonitorSuiteTreeView::FindTesterOfItem(TreeItem testerItem) const
{
    QString group;
    int number = 0;
    CMonitorState* state = MonitorState();
    // The full item text is parsed, not ItemName, and whatever follows the closing bracket is
    // ignored.
    if (!state || !ParseTesterLabel(GetTree().GetItemText(testerItem), group, number))
        return nullptr;
    // Labels count testers from 1, the look-up from 0: "Clerks[007]" asks for index 6 of
    // "Clerks*s_grp".
    return state->FindMonitorUser(group + QStringLiteral("*s_grp"), number - 1);
}

bool CMonitorSuiteTreeView::TotalOf(const CTreeItemData* data, int& total)
{
    // The record's real type decides which field is the total; a selector uses its count. A null
    // record or another type matches no cast and leaves total unchanged.
    if (auto* s = dynamic_cast<const ScriptItemData*>(data))
        total = s->iterations;
    else if (auto* t = dynamic_cast<const TestCaseItemData*>(data))
        total = t->iterations;
    else if (auto* n = dynamic_cast<const SuiteItemData*>(data))
        total = n->iterations;
    else if (auto* c = dynamic_cast<const ScenarioItemData*>(data))
        total = c->iterations;
    else if (auto* sel = dynamic_cast<const SelectorItemData*>(data))
        total = sel->count;
    else if (auto* tr = dynamic_cast<const TransactorItemData*>(data))
        total = tr->iterations;
    else
        return false;
    return true;
}

// --- Rows and cells ---

TreeItem CMonitorSuiteTreeView::BeginRefresh()
{
    // The lists and the row map are emptied together, because the map holds indexes into the
    // lists.
    m_column1Texts.clear();
    m_column2Texts.clear();
    m_rowOf.clear();
    // The rows above the first shown one get empty entries so that list indexes match row
    // positions: if the fifth row is the first shown, four blanks precede it and its texts land at
    // index 4.
    const TreeItem first = GetFirstShownRow();
    for (TreeItem i = GetTree().GetRootItem(); i && i != first; i = GetNextRow(i))
        AppendRow(i, QString(), QString());
    return first;
}

void CMonitorSuiteTreeView::AppendRow(TreeItem item, const QString& column1, const QString& column2)
{
    // The size before the append is the index of the new entry. Both lists must grow together, as
    // one index serves both.
    m_rowOf[item] = int(m_column1Texts.size());
    m_column1Texts.append(column1);
    m_column2Texts.append(column2);
}

void CMonitorSuiteTreeView::EndRefresh()
{
    InvalidateCells();
    m_bRowsStale = false;
}

QString CMonitorSuiteTreeView::CellText(TreeItem item, int column) const
{
    if (m_bRowsStale)
        return {};
    const auto it = m_rowOf.find(item);
    // Rows the last refresh did not reach have no entry and show blank.
    if (it == m_rowOf.end() || it->second >= m_column1Texts.size())
        return {};
    if (column == 1)
        return m_column1Texts[it->second];
    if (column == 2)
        return m_column2Texts[it->second];
    return {};
}

LRESULT CMonitorSuiteTreeView::OnRefresh(WPARAM, LPARAM)
{
    // A posted refresh can still arrive after teardown has begun or when there is no tree widget;
    // it is then dropped.
    if (!m_bTornDown && GetTreeWidget())
        Refresh();
    return 0;
}

// --- Teardown ---

BOOL CMonitorSuiteTreeView::DestroyWindow()
{
    if (!m_bTornDown) {
        // Set before anything is released, so that a late refresh message, a second call or the
        // destructor does not repeat or disturb the teardown.
        m_bTornDown = true;
        // The tree goes first: its items point at records the snapshots own.
        while (TreeItem top = GetTree().GetRootItem())
            DeleteItem(top);
        // The root handles are cleared because their items are gone; FreeSnapshots, which derived
        // views may override, must not find stale ones.
        m_hGroupRoot = m_hScenarioRoot = nullptr;
        FreeSnapshots();
        if (m_pImageList) {
            // The script type manager has to forget the list before it is freed, or it would keep
            // a pointer to a deleted one.
            CSuiteServices::Instance().GetScriptTypeManager().RemoveImageList(m_pImageList.get());
            m_pImageList.reset();
        }
    }
    // Deletes this view (PostNcDestroy): nothing may follow.
    return SECTreeView::DestroyWindow();
}
