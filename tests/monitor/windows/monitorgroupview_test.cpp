// The groups grid, opened as the monitor opens it and driven with the
// mouse: rows of its key, refresh by name, the group menu and its rules,
// See Virtual Testers, run control, filter by value and Reset.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordialogs.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupview.h"
#include "monitor/monitoruserframe.h"
#include "platform/win/menu.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace montest;

namespace {

// The groups view with what it hands to others recorded: the menus it
// would post to the main window, the windows it asks to open, and a
// scripted answer of the filter dialog (the real dialog when none).
class CRecordingGroupView : public CMonitorGroupView {
public:
    // Owns a menu the view handed over, so a test can still read its entries after the click that
    // built it has returned. The flag is kept as passed: the group menu arrives with true, the
    // header's filter menu with false.
    struct Menu {
        std::unique_ptr<CMenu> menu;
        bool loaded = false;
    };
    // Stands in for the user's choice: confirmed becomes the return value of AskFilterValue, while
    // value and include are written to its output arguments even when confirmed is false.
    struct FilterAnswer {
        bool confirmed = false;
        QString value;
        bool include = true;
    };

    std::vector<Menu> menus;
    std::vector<QString> openedTesters;
    std::vector<QString> openedGroups;
    // While this is empty the real modal dialog runs, so a test that leaves it empty has to
    // arrange beforehand for something to close that dialog.
    std::optional<FilterAnswer> filterAnswer;
    QStringList filterOffered;

protected:
    // Takes ownership and does not call the base class, so a right click in a test ends with one
    // more entry in menus and no popup waiting for input.
    void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint, bool bLoaded) override
    {
        menus.push_back(Menu{std::move(pMenu), bLoaded});
    }
    // Records the key first and then forwards, so a test can check both the request and the window
    // that really opens from it.
    BOOL OpenUserWindow(const QString& key, BOOL bActivate) override
    {
        openedTesters.push_back(key);
        return CMonitorGroupView::OpenUserWindow(key, bActivate);
    }
    BOOL OpenGroupWindow(const QString& key, BOOL bActivate) override
    {
        openedGroups.push_back(key);
        return CMonitorGroupView::OpenGroupWindow(key, bActivate);
    }
    // The offered values are recorded before the choice between script and dialog, so
    // filterOffered is filled on both paths.
    BOOL AskFilterValue(const QStringList& values, QString& value, bool& include) override
    {
        filterOffered = values;
        if (!filterAnswer)
            return CMonitorGroupView::AskFilterValue(values, value, include);
        value = filterAnswer->value;
        include = filterAnswer->include;
        return filterAnswer->confirmed;
    }
};

// The enabled state of each entry of a posted group menu, by command id.
struct MenuState {
    // Tests read this with at(), which throws for a command the menu lacks, so a missing entry
    // fails the test instead of passing as disabled.
    std::map<UINT, bool> enabled;
    std::vector<UINT> order; // the popup's entries, Break Out's own included
};

// Reads the first submenu of the menu, which is the popup itself. A menu without one gives an
// empty state, which is why the caller checks that order is not empty before using back().
MenuState StateOf(const CMenu& menu)
{
    MenuState s;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return s;
    // The walk calls itself by name, which needs a std::function rather than an auto lambda.
    // Capturing by reference is enough because it runs only before this function returns.
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            // An entry with a submenu is just a container: its children are recorded at its place
            // in the order and it gets no record of its own.
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            const UINT id = CMenu::CommandIdOf(a);
            // Actions without a command id cannot be looked up by id and are passed over.
            if (!id)
                continue;
            s.enabled[id] = a->isEnabled();
            s.order.push_back(id);
        }
    };
    walk(popup->GetQMenu());
    return s;
}

// Adds to the window fixture what the grid tests share: opening the view through its template,
// clicking cells, reading a column and filling groups. Groups are added to the run before Open, so
// that the first fill of the grid finds them.
class MonitorGroupViewTest : public MonitorWindowTest {
protected:
    // Returns null when no frame opens or its view is of another class, so each caller asserts the
    // result before using it.
    CRecordingGroupView* Open(const QString& key)
    {
        // The templates are registered on the first call only; a later Open in the same test would
        // reuse them and the application's pointers to them.
        if (!groupsTemplate) {
            groupsTemplate =
                AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingGroupView>("Groups", CZandorApp::IDR_MONITOR_GROUPS);
            // The application's openers use these templates.
            app->m_pMonitorGroupTemplate = groupsTemplate;
            app->m_pMonitorUserTemplate = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CStandInView>(
                "Virtual Testers", CZandorApp::IDR_MONITOR_USERS);
        }
        CMonitorChildFrame* f = OpenWindow(groupsTemplate, key);
        if (!f)
            return nullptr;
        // The active view is tried first; if it is not the recording view, the document's first
        // view is taken instead.
        auto* view = dynamic_cast<CRecordingGroupView*>(f->GetActiveView());
        if (!view && f->GetActiveDocument())
            view = dynamic_cast<CRecordingGroupView*>(f->GetActiveDocument()->GetFirstView());
        return view;
    }

    // A click on a grid cell with a real mouse event, on the header part
    // for header rows and on the table otherwise.
    static void ClickCell(CMonitorGroupView* view, ROWCOL row, ROWCOL col, Qt::MouseButton button,
                         Qt::KeyboardModifiers mods = {})
    {
        // CellRect gives the cell in the view widget's coordinates, while the click goes to the
        // header widget or the table's viewport, so the centre is mapped to that target first. An
        // ASSERT in this void helper leaves only the helper: the test is marked failed but carries
        // on.
        const QRect cell = view->CellRect(row, col);
        ASSERT_TRUE(cell.isValid()) << row << "," << col;
        QWidget* target = row < view->GetHeaderRowCount() ? view->GetHeaderWidget() : view->GetTable()->viewport();
        const QPoint at = target->mapFrom(view->GetWidget(), cell.center());
        QTest::mouseClick(target, button, mods, at);
    }

    // Rows count from 0 with the header rows included, and GetRowCount is the index of the last
    // row, hence the <=. With two groups shown the data rows are 2 and 3 and GetRowCount is 3.
    static QStringList Column(CMonitorGroupView* view, ROWCOL col)
    {
        QStringList texts;
        for (ROWCOL row = CMonitorGroupView::kFirstDataRow; row <= view->GetRowCount(); ++row)
            texts << view->GetValueRowCol(row, col);
        return texts;
    }

    // Writes straight to the group, as a change in the run would. A view that is already open is
    // asked to show the new numbers with kMsgRefresh.
    static void SetCounts(CMonitorGroupData* g, quint16 active, quint16 suspended)
    {
        g->m_activeCount = active;
        g->m_suspendedCount = suspended;
    }

    // A suite group of four testers, three active and one suspended.
    CMonitorGroupData* AddRunningGroup(const QString& name)
    {
        CMonitorGroupData* g = run->AddGroup(name, "Suite", 4);
        for (int i = 0; i < 4; ++i)
            run->AddTester(3, g);
        // Set after the testers are added, so the counts are 3 and 1 whatever AddTester does to
        // them; together they make up the group's total of 4.
        SetCounts(g, 3, 1);
        return g;
    }

    // Null until the first Open. GoogleTest builds a new fixture object for each test, so no
    // template pointer is carried from one test to the next.
    CMultiDocTemplate* groupsTemplate = nullptr;
};

} // namespace

// The view is opened with the key "Suite", so the "Computer" group host-1 must not get a row, and
// the two suite groups must keep the order in which they were added.
TEST_F(MonitorGroupViewTest, OpensWithTheGroupsOfItsKeyTitledAndKeyed)
{
    CMonitorGroupData* agents = run->AddGroup("Agents", "Suite", 4);
    run->AddGroup("host-1", "Computer", 2);
    CMonitorGroupData* admins = run->AddGroup("Admins", "Suite", 2);
    // Only three testers are added to a group created with 4. The total column is still expected
    // to read 4, so it comes from the group and not from counting testers.
    for (int i = 0; i < 3; ++i)
        run->AddTester(3, agents);
    SetCounts(agents, 3, 1);
    agents->m_abnormalEndCount = 2;
    agents->m_normalEndCount = 5;
    admins->m_testerType = "GUI";

    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewKey(), "Suite");
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Group View - Suite");
    // The frame's key carries the suffix "*grp" while the view's key is the bare "Suite"; code
    // that compares keys has to know which of the two it holds.
    EXPECT_EQ(dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame())->GetViewKey(), "Suite*grp");
    EXPECT_EQ(Column(view, CMonitorGroupView::ColName), (QStringList{"Agents", "Admins"}));
    // Name, type, total, active, suspended, abnormal and normal ends.
    QStringList agentsRow;
    // Row 2 is the first data row, as rows 0 and 1 hold the header texts checked below.
    for (ROWCOL col = 0; col <= CMonitorGroupView::ColLast; ++col)
        agentsRow << view->GetValueRowCol(2, col);
    EXPECT_EQ(agentsRow, (QStringList{"Agents", "", "4", "3", "1", "2", "5"}));
    // The type column is hidden but still filled, so its value can be read from the grid although
    // the user does not see it.
    EXPECT_EQ(view->GetValueRowCol(3, CMonitorGroupView::ColType), "GUI");
    EXPECT_TRUE(view->IsColHidden(CMonitorGroupView::ColType));
    EXPECT_EQ(view->GetValueRowCol(0, 0), "Group");
    EXPECT_EQ(view->GetValueRowCol(1, 5), "Abnormal\nTermination");
    EXPECT_TRUE(view->IsReadOnly());
    // The part after the asterisk decides the wording: "Agents*s_grp" becomes "Agents Group",
    // whereas the plain key "Suite" appears unchanged in the title above.
    EXPECT_EQ(CMonitorGroupView::MakeTitle("Agents*s_grp"), "Group View - Agents Group");
}

TEST_F(MonitorGroupViewTest, RefreshRewritesEveryGroupFoundByNameAfterAFilteredOutOne)
{
    // The rows are matched by name, not in step: the groups after one whose
    // row was filtered away are still brought up to date.
    CMonitorGroupData* a = run->AddGroup("A", "Suite", 5);
    CMonitorGroupData* b = run->AddGroup("B", "Suite", 5);
    CMonitorGroupData* c = run->AddGroup("C", "Suite", 5);
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);

    // The filter works on the selected column, so a column has to be selected through its header
    // before OnFilterByValue is called.
    ClickCell(view, 0, 0, Qt::LeftButton);
    ROWCOL col = -1;
    ASSERT_TRUE(view->IsExactlyOneColSelected(&col));
    EXPECT_EQ(col, 0);
    // Confirmed, value "B", include false: the rows equal to B are dropped and the others stay.
    view->filterAnswer = CRecordingGroupView::FilterAnswer{true, "B", false};
    view->OnFilterByValue();
    EXPECT_EQ(view->filterOffered, (QStringList{"A", "B", "C"}));
    ASSERT_EQ(Column(view, CMonitorGroupView::ColName), (QStringList{"A", "C"}));

    // Each group gets a different active count so that a mix-up shows. Matching by position would
    // put B's 3 in row 3, where C's 2 belongs.
    SetCounts(a, 4, 1);
    SetCounts(b, 3, 0);
    SetCounts(c, 2, 2);
    view->SendMessage(CMonitorGridView::kMsgRefresh);
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorGroupView::ColActive), "4");
    EXPECT_EQ(view->GetValueRowCol(3, CMonitorGroupView::ColActive), "2");
    EXPECT_EQ(view->GetValueRowCol(3, CMonitorGroupView::ColSuspended), "2");
    // B is not brought back by the refresh: the last row is still 3, which means data rows 2 and 3
    // only.
    EXPECT_EQ(view->GetRowCount(), 3);
    // The filter customised the window; the refresh leaves that as it was.
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(MonitorGroupViewTest, RightClickOnTheNameShowsTheGroupMenuAndElsewhereNothing)
{
    AddRunningGroup("A");
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);

    // The same row is clicked first outside the name column, so the missing menu is due to the
    // column and not to the group.
    ClickCell(view, 2, CMonitorGroupView::ColActive, Qt::RightButton);
    EXPECT_TRUE(view->menus.empty());

    ClickCell(view, 2, CMonitorGroupView::ColName, Qt::RightButton);
    ASSERT_EQ(view->menus.size(), 1u);
    EXPECT_TRUE(view->menus[0].loaded);
    EXPECT_EQ(view->menus[0].menu->GetResourceId(), CMonitorGroupView::IDR_GROUP_MENU);
    const MenuState s = StateOf(*view->menus[0].menu);
    ASSERT_FALSE(s.order.empty());
    EXPECT_EQ(s.order.back(), CMonitorGroupView::ID_SEE_VIRTUAL_TESTERS);
    EXPECT_EQ(view->menus[0].menu->GetSubMenu(0)->GetMenuString(CMonitorGroupView::ID_SEE_VIRTUAL_TESTERS,
                                                              MF_BYCOMMAND),
              "See Virtual Testers");
    // With three testers active and one suspended, Suspend and Resume both have something to act
    // on, so both are enabled in the same menu.
    EXPECT_TRUE(s.enabled.at(CMonitorGroupView::ID_SUSPEND));
    EXPECT_TRUE(s.enabled.at(CMonitorGroupView::ID_RESUME));
    EXPECT_TRUE(s.enabled.at(CMonitorGroupView::ID_TERMINATE));
    // The right click also selects its row, because the menu's commands act on the selected rows.
    EXPECT_TRUE(view->IsRowSelected(2));
}

TEST_F(MonitorGroupViewTest, TerminateDisablesSuspendAndTerminateInLaterMenus)
{
    CMonitorGroupData* a = AddRunningGroup("A");
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);

    // WM_COMMAND carries no row, so the group to terminate has to be selected beforehand.
    ClickCell(view, 2, 0, Qt::LeftButton);
    view->SendMessage(WM_COMMAND, CMonitorGroupView::ID_TERMINATE);
    EXPECT_NE(a->m_terminateRequested.load(), 0u);
    // The counts are still 3 and 1 here, so the entries that are now disabled can only follow from
    // the recorded terminate request.
    ClickCell(view, 2, 0, Qt::RightButton);
    ASSERT_EQ(view->menus.size(), 1u);
    const MenuState s = StateOf(*view->menus[0].menu);
    EXPECT_FALSE(s.enabled.at(CMonitorGroupView::ID_SUSPEND));
    EXPECT_FALSE(s.enabled.at(CMonitorGroupView::ID_TERMINATE));
    // The counts alone would allow both.
    EXPECT_TRUE(s.enabled.at(CMonitorGroupView::ID_RESUME));
}

TEST_F(MonitorGroupViewTest, BreakOutEntriesFollowTheLastSelectedGroup)
{
    // Two groups selected, one of GUI testers: the Break Out entries are
    // those of the group that comes last in the selection.
    CMonitorGroupData* n1 = run->AddGroup("N1", "Suite", 2);
    CMonitorGroupData* gui = run->AddGroup("G", "Suite", 2);
    CMonitorGroupData* n2 = run->AddGroup("N2", "Suite", 2);
    gui->m_testerType = "GUI";
    // All three groups are given the same counts, so the tester type is the only thing that can
    // make the two cases differ. Just two of the break-out counts are filled, and Break Delay is
    // expected to stay disabled in both cases.
    for (CMonitorGroupData* g : {n1, gui, n2}) {
        run->AddTester(3, g);
        SetCounts(g, 1, 0);
        g->m_breakOutCounts[0] = 1;
        g->m_breakOutCounts[1] = 1;
    }
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);

    // Rows 2, 3 and 4 are N1, G and N2. Selecting 2 and 3 ends on the GUI group and turns the
    // Break Out entries off; selecting 3 and 4 ends on N2 and turns them on.
    const struct {
        const char* name;
        ROWCOL first, second;
        bool breakOuts;
    } cases[] = {{"GUI last", 2, 3, false}, {"non-GUI last", 3, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->menus.clear();
        // A plain click starts a new selection and so drops the rows of the previous case; the
        // Ctrl click then adds the second row.
        ClickCell(view, c.first, 0, Qt::LeftButton);
        ClickCell(view, c.second, 0, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(view->GetSelectedRows().size(), 2u);
        // This click lands on a row that is already selected, and the expectations below need both
        // rows to stay selected.
        ClickCell(view, c.second, 0, Qt::RightButton);
        ASSERT_EQ(view->menus.size(), 1u);
        const MenuState s = StateOf(*view->menus[0].menu);
        EXPECT_EQ(s.enabled.at(CMonitorGroupView::ID_BREAK_SHARED_VARIABLES), c.breakOuts);
        EXPECT_EQ(s.enabled.at(CMonitorGroupView::ID_BREAK_RESPONSE), c.breakOuts);
        EXPECT_FALSE(s.enabled.at(CMonitorGroupView::ID_BREAK_DELAY));
        EXPECT_EQ(s.enabled.at(CMonitorGroupView::ID_BREAK_ALL), c.breakOuts);
        // Suspend is off for any GUI group of the selection.
        EXPECT_FALSE(s.enabled.at(CMonitorGroupView::ID_SUSPEND));
    }
}

TEST_F(MonitorGroupViewTest, CancellingTheFilterDialogKeepsTheRowsButEnablesReset)
{
    run->AddGroup("A", "Suite", 1);
    run->AddGroup("B", "Suite", 1);
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);
    // The baseline for the end of the test: opening alone does not mark the document, so the flag
    // found later comes from the filter command.
    EXPECT_FALSE(view->GetDocument()->IsModified());

    ClickCell(view, 0, 0, Qt::RightButton);
    ASSERT_EQ(view->menus.size(), 1u);
    EXPECT_FALSE(view->menus[0].loaded);
    ASSERT_EQ(view->menus[0].menu->GetMenuItemCount(), 1);
    EXPECT_EQ(view->menus[0].menu->GetMenuItemID(0), CMonitorGroupView::ID_FILTER_BY_VALUE);
    EXPECT_EQ(view->menus[0].menu->GetMenuString(0, MF_BYPOSITION), "Filter by value...");

    // The real dialog, cancelled with a click.
    bool shown = false;
    // Looks for the modal dialog every 10 ms and tries again until it is up. It has to be
    // scheduled before the command is sent, because SendMessage does not return while the dialog
    // is open.
    std::function<void()> answer = [&] {
        auto* dlg = dynamic_cast<CMonitorFilterDlg*>(CDialog::ActiveModal());
        if (!dlg) {
            QTimer::singleShot(10, answer);
            return;
        }
        shown = true;
        EXPECT_EQ(dlg->GetValues(), (QStringList{"A", "B"}));
        QTest::mouseClick(dlg->GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
    };
    QTimer::singleShot(10, answer);
    view->SendMessage(WM_COMMAND, CMonitorGroupView::ID_FILTER_BY_VALUE);
    // Without this check the test could pass with no dialog shown at all, since the rows are
    // expected to be unchanged anyway.
    EXPECT_TRUE(shown);
    EXPECT_EQ(Column(view, 0), (QStringList{"A", "B"}));
    EXPECT_TRUE(view->GetDocument()->IsModified());
    // Threads end in their own time, so the count of live polling threads is waited for rather
    // than read once.
    EXPECT_TRUE(PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 0; }, 2000));
}

TEST_F(MonitorGroupViewTest, SeeVirtualTestersOpensATestersWindowPerSelectedGroup)
{
    run->AddGroup("Agents", "Suite", 1);
    run->AddGroup("Admins", "Suite", 1);
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);

    ClickCell(view, 2, 0, Qt::LeftButton);
    ClickCell(view, 3, 0, Qt::LeftButton, Qt::ControlModifier);
    view->SendMessage(WM_COMMAND, CMonitorGroupView::ID_SEE_VIRTUAL_TESTERS);
    // The key of a testers window is the group's name followed by "*s_grp", in the order of the
    // rows.
    EXPECT_EQ(view->openedTesters, (std::vector<QString>{"Agents*s_grp", "Admins*s_grp"}));
    // Through the application's opener: a testers window per group.
    std::vector<QString> keys;
    // The second half of the check: the recording override forwards to the real opener, which
    // creates documents in the template that Open registered with the application.
    for (CDocument* doc : app->m_pMonitorUserTemplate->GetDocuments())
        if (auto* v = dynamic_cast<CStandInView*>(doc->GetFirstView()))
            keys.push_back(v->m_strKey);
    EXPECT_EQ(keys, (std::vector<QString>{"Agents*s_grp", "Admins*s_grp"}));

    // A double click on a name does the same for the selection.
    view->openedTesters.clear();
    const QRect cell = view->CellRect(2, 0);
    QWidget* table = view->GetTable()->viewport();
    const QPoint at = table->mapFrom(view->GetWidget(), cell.center());
    // The single click reduces the two-row selection to row 2, so the double click opens Agents
    // alone.
    QTest::mouseClick(table, Qt::LeftButton, {}, at);
    QTest::mouseDClick(table, Qt::LeftButton, {}, at);
    EXPECT_EQ(view->openedTesters, (std::vector<QString>{"Agents*s_grp"}));
}

TEST_F(MonitorGroupViewTest, ResetOpensAFreshWindowOfTheKeyAndClosesThisOne)
{
    run->AddGroup("A", "Suite", 1);
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);
    // Marks the old window as customised, so the cleared flag checked at the end must belong to a
    // new document.
    view->GetDocument()->SetModifiedFlag(TRUE);
    // The frame may be deleted while messages are pumped. A QPointer turns null then, so the wait
    // below can ask about the widget without touching freed memory.
    QPointer<QWidget> frameWidget = view->GetParentFrame()->GetWidget();
    // Used after the close only for comparing addresses and not dereferenced, because the document
    // may be gone by then.
    CDocument* oldDoc = view->GetDocument();
    view->SendMessage(WM_COMMAND, CMonitorGridView::ID_VIEW_RESET);
    EXPECT_EQ(view->openedGroups, std::vector<QString>{"Suite"});
    EXPECT_TRUE(PumpUntil([&] { return !frameWidget || !frameWidget->isVisible(); }));
    // A fresh window of the same key, not customised, replaces it.
    const auto& docs = groupsTemplate->GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs.front(), oldDoc);
    EXPECT_EQ(docs.front()->GetTitle(), "Group View - Suite");
    EXPECT_FALSE(docs.front()->IsModified());
}

TEST_F(MonitorGroupViewTest, ScreenshotShowsTheHeadersAndTheGroupRows)
{
    CMonitorGroupData* agents = run->AddGroup("Agents", "Suite", 4);
    SetCounts(agents, 3, 1);
    run->AddGroup("Admins", "Suite", 2);
    CRecordingGroupView* view = Open("Suite");
    ASSERT_NE(view, nullptr);
    QWidget* frame = view->GetParentFrame()->GetWidget();
    // The events are processed after the resize so that the layout has settled before the frame is
    // grabbed.
    frame->resize(520, 220);
    QApplication::processEvents();
    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frame, view->GetHeaderWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, frame, view->GetTable()->viewport()));
}
