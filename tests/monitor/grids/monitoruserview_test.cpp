// The virtual testers window as a user meets it: layouts, titles, the
// initial fill and the refresh, context menus, filters, sorts, commands,
// zoom and column fitting.
#include "tests/monitor/grids/monitorgridfixture.h"

#include "monitor/monitorstatenames.h"
#include "monitor/monitoruserstatus.h"

#include <QImage>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace monitorgrid {
namespace {

// Starts at column 1, so the row number column 0 does not appear in the lists below.
std::vector<int> VisibleColumns(const QString& key)
{
    std::vector<int> cols;
    for (int c = 1; c <= CMonitorUserView::ColLast; ++c)
        if (CMonitorUserView::IsColumnVisibleInLayout(key, c))
            cols.push_back(c);
    return cols;
}

// A key that is not a layout name, such as a group or variable key, falls back to the compact
// columns. Columns 1 and 4 are in none of these layouts.
TEST(MonitorUserViewLayout, EachKeyShowsItsLayoutsColumns)
{
    const std::vector<int> compact = {2, 3, 5, 7, 8};
    struct Case {
        const char* key;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {"Full", {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"Compact", compact},
        {"Source", {2, 3, 5, 6, 7, 8, 9, 10, 11}},
        {"Results", {2, 3, 5, 6, 7, 8, 12, 13, 14, 15}},
        {"Message", {2, 3, 5, 7, 8, 16}},
        {"Agents*s_grp", compact},
        {"Total*var", compact},
        {"full", compact}, // layout names compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VisibleColumns(c.key), c.visible);
    }
}

// The part after the asterisk selects the wording of the title, and a key without one is shown as
// it is. The computer flag replaces only the leading words.
TEST(MonitorUserViewLayout, TitlesNameTheKeysTesters)
{
    struct Case {
        const char* key;
        bool computer;
        const char* title;
    };
    const Case cases[] = {
        {"Agents*s_grp", false, "User View - Agents Group"},
        {"Compact", false, "User View - Compact"},
        {"Full", true, "Computer View - Full"},
        {"Total*var", false, "User View - Shared Variable: Total"},
        {"Gate*syc", false, "User View - Sync Point: Gate"},
        {"Busy*grp", false, "User View - Busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CMonitorUserView::MakeTitle(c.key, c.computer), c.title);
    }
    // A key with a suffix names its own set of testers, while a layout name only chooses columns
    // and so stands for all users.
    EXPECT_EQ(CMonitorUserView::DataKeyOf("Agents*s_grp"), "Agents*s_grp");
    EXPECT_EQ(CMonitorUserView::DataKeyOf("Results"), "All Users");
}

// Checks the first and last named codes together with their neighbours, 0 and 87, and a negative
// code.
TEST(MonitorUserViewLayout, CommandCodesOutsideTheTableShowNothing)
{
    EXPECT_EQ(MonitorCommandName(0), "");
    EXPECT_EQ(MonitorCommandName(1), "send");
    EXPECT_EQ(MonitorCommandName(86), "sqlsessioncontrol");
    EXPECT_EQ(MonitorCommandName(87), "");
    EXPECT_EQ(MonitorCommandName(-1), "");
}

// Each tester belongs to a suite group and to a computer group. SetUp creates the groups only, so
// a test can open a window before or after it adds testers.
struct UserView : UserGridFixture {
    CMonitorGroupData* agents = nullptr;
    CMonitorGroupData* browsers = nullptr;
    CMonitorGroupData* box = nullptr;
    std::vector<CMonitorUserData*> testers;

    void SetUp() override
    {
        UserGridFixture::SetUp();
        agents = run.AddGroup("Agents", "Suite", 3);
        browsers = run.AddGroup("Browsers", "Suite", 2);
        box = run.AddGroup("box1", "Computer", 5);
        // A status stores an index into this table: index 0 is shown as login.s.
        CMonitorUserData::SetScriptTable({"login.s", "browse.s"});
    }
    // Five testers: Browsers, Agents, Browsers, Agents, Agents (ids 0-4).
    void AddFive()
    {
        // The groups are mixed so that execution order differs from group order, which makes the
        // effect of a sort visible.
        for (CMonitorGroupData* g : {browsers, agents, browsers, agents, agents})
            testers.push_back(run.AddTester(monitorstates::Exited + 1, g, box));
        // The values follow the index, so a cell tells whose status it shows: tester 1, on row 3,
        // has command 2, count 10 and the text msg 1.
        for (size_t i = 0; i < testers.size(); ++i)
            SetStatus(testers[i], [&](CMonitorUserStatusFields& f) {
                f.state = 5;
                f.command = quint16(i + 1);
                f.scriptIndex = 0;
                f.commandCount = quint16(10 * i);
                CMonitorUserStatusFields::SetText(f.message, QString("msg %1").arg(i));
            });
    }
    // Looks the tester up by the id in column 1, because sorting and filtering move rows. Gives -1
    // when no row has the id.
    ROWCOL RowOfId(CMonitorUserView* view, int id)
    {
        for (ROWCOL r = 2; r <= view->GetRowCount(); ++r)
            if (view->GetValueRowCol(r, 1) == QString::number(id))
                return r;
        return -1;
    }
};

TEST_F(UserView, InitialUpdateFillsOneRowPerTesterWithHeadersAndTitle)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "User View - Full");
    // Row numbers start at 0 and the count is the number of the last row: the headers are rows 0
    // and 1, the five testers rows 2 to 6.
    EXPECT_EQ(view->GetRowCount(), 6);
    EXPECT_EQ(view->GetColCount(), 17);
    EXPECT_EQ(view->GetHeaderRowCount(), 2);
    EXPECT_EQ(view->GetValueRowCol(0, 2), "Groups");
    EXPECT_EQ(view->GetValueRowCol(1, 2), "Suite");
    EXPECT_EQ(view->GetValueRowCol(0, 13), "Failure Rate");
    // One heading spans columns 13 to 15 of the upper header row, so asking at column 15 yields
    // the whole range.
    EXPECT_EQ(view->Model().CoveringRange(0, 15), CGXRange(0, 13, 0, 15));
    // A column without a group heading spans both header rows.
    EXPECT_EQ(view->Model().CoveringRange(1, 7), CGXRange(0, 7, 1, 7));
    for (int c = 1; c <= 17; ++c)
        EXPECT_EQ(bool(view->IsColHidden(c)), !CMonitorUserView::IsColumnVisibleInLayout("Full", c)) << c;
    EXPECT_EQ(view->GetColWidth(2), 120);
    EXPECT_EQ(view->GetColWidth(16) >= 200, true);
    // Row 2 is the first tester.
    EXPECT_EQ(view->GetValueRowCol(2, 0), "1");
    // The id is filled in although the layout hides its column; a refresh needs it to find the
    // record of a row.
    EXPECT_EQ(view->GetValueRowCol(2, 1), "0");
    EXPECT_EQ(view->GetValueRowCol(2, 2), "Browsers[1]");
    EXPECT_EQ(view->GetValueRowCol(2, 5), "login.s");
    EXPECT_EQ(view->GetValueRowCol(2, 6), "send");
    // Row 3 is tester 1, whose command count is 10 * 1.
    EXPECT_EQ(view->GetValueRowCol(3, 11), "10");
    EXPECT_EQ(view->GetValueRowCol(6, 16), "msg 4");
    EXPECT_EQ(view->GetValueRowCol(2, 4), ""); // hidden columns are never written
    EXPECT_EQ(view->GetStyleRowCol(2, 2).horzAlign, Qt::AlignLeft);
    EXPECT_EQ(view->GetStyleRowCol(2, 7).horzAlign, Qt::AlignHCenter);
    EXPECT_EQ(view->GetStyleRowCol(2, 7).fontSize, 10);
    EXPECT_TRUE(view->IsReadOnly());
    EXPECT_EQ(view->GetSortMode(), CMonitorUserView::SortExecutionOrder);
    EXPECT_FALSE(view->IsDocModified());
    // No saved placement: the frame joins the unplaced windows; the main
    // window counts the view down.
    ASSERT_EQ(host.unplaced.size(), 1u);
    EXPECT_EQ(host.unplaced[0], view->GetParentFrame());
    // The message reaches the main frame through the event queue, so the test has to pump before
    // it can count it.
    EXPECT_TRUE(PumpUntil([&] { return main->tileCountdowns == 1; }));
}

TEST_F(UserView, SavedPlacementKeepsItsTopAndAtMostTheHeightTheRowsNeed)
{
    AddFive();
    // Set before the window opens, because the saved placement is used while it is being created.
    host.placement = QRect(40, 30, 700, 600);
    CTestUserView* view = Open("Compact");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(host.unplaced.empty());
    const QRect placed = view->GetParentFrame()->GetWidget()->geometry();
    EXPECT_EQ(placed.topLeft(), QPoint(40, 30));
    EXPECT_EQ(placed.width(), 700);
    // Seven rows need far less than 600 pixels.
    const int needed =
        view->GetFullHeight() + 7 * CMonitorGridView::EdgeWidth() + CMonitorGridView::CaptionHeight();
    // The height may exceed what the rows need by one horizontal scroll bar, but no more.
    EXPECT_LE(placed.height(), std::max(needed, 0) + CMonitorGridView::HScrollHeight());
    EXPECT_LT(placed.height(), 600);
}

// Three of the five testers are Agents, so they fill rows 2 to 4. The key is no layout name, hence
// column 6 is hidden and column 8 is shown.
TEST_F(UserView, GroupKeyShowsOnlyThatGroupsTestersCompact)
{
    AddFive();
    CTestUserView* view = Open("Agents*s_grp");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "User View - Agents Group");
    EXPECT_EQ(view->GetRowCount(), 4);
    for (ROWCOL r = 2; r <= 4; ++r)
        EXPECT_TRUE(view->GetValueRowCol(r, 2).startsWith("Agents[")) << r;
    EXPECT_TRUE(view->IsColHidden(6));
    EXPECT_FALSE(view->IsColHidden(8));
}

TEST_F(UserView, ExitedAbnormallyShowsRedStateAndBlankDetailsAfterRefresh)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Shows that the row had details before, so that the blanks found later are the work of the
    // refresh.
    ASSERT_EQ(view->GetValueRowCol(3, 6), "msend");
    SetStatus(testers[1], [](CMonitorUserStatusFields& f) {
        f.state = monitorstates::Exited;
        f.flags = 0x5000;
    });
    view->SendMessage(WM_USER + 19);
    EXPECT_EQ(view->GetValueRowCol(3, 7), monitorstates::LongStateName(monitorstates::Exited));
    // These are the detail columns around state column 7; a blank in each means that old text was
    // cleared and not merely left unwritten.
    for (int c : {5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        EXPECT_EQ(view->GetValueRowCol(3, c), "") << c;
    const CGXCellStyle style = view->GetStyleRowCol(3, 7);
    // A style lists the attributes it really sets, so the colour means something only when this
    // bit is present.
    EXPECT_TRUE(style.set & CGXCellStyle::TextColor);
    EXPECT_EQ(style.textColor, QColor(255, 0, 0));
    // The others are untouched.
    EXPECT_EQ(view->GetValueRowCol(2, 6), "send");
    EXPECT_FALSE(view->GetStyleRowCol(2, 7).set & CGXCellStyle::TextColor);
}

// Rows are made when a window opens; a refresh only rewrites those that exist.
TEST_F(UserView, RefreshNeverAddsRowsAndKeepsRowsWithoutRecord)
{
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // A grid without testers still counts header row 1.
    EXPECT_EQ(view->GetRowCount(), 1);
    AddFive();
    view->SendMessage(WM_USER + 19);
    EXPECT_EQ(view->GetRowCount(), 1);

    // A window opened after the testers were added lists all five, at rows 2 to 6.
    CTestUserView* second = Open("Compact");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRowCount(), 6);
    // A row whose id finds no record keeps its text.
    second->SetReadOnly(FALSE);
    // Row 4 belongs to tester 2. With id 999 the refresh can no longer connect the row to its
    // record.
    second->SetValueRowCol(4, 1, "999");
    second->SetReadOnly(TRUE);
    const QString before = second->GetValueRowCol(4, 7);
    // Changes the record the row used to show, so a refresh that went by row position instead of
    // id would alter the text.
    SetStatus(testers[2], [](CMonitorUserStatusFields& f) { f.state = 8; });
    second->SendMessage(WM_USER + 19);
    EXPECT_EQ(second->GetRowCount(), 6);
    EXPECT_EQ(second->GetValueRowCol(4, 7), before);
    // The refresh writes cells itself and must leave the grid read-only afterwards.
    EXPECT_TRUE(second->IsReadOnly());
}

// A refresh reaches records by id and reads each status block once: it
// takes no container lock, so a feed that holds the testers array (or a
// group's testers) does not hold the window up.
TEST_F(UserView, RefreshAndMenusRunWhileTheFeedHoldsTheTestersArrays)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Written before the feed takes its locks; the refresh below has to bring it to row 5.
    SetStatus(testers[3], [](CMonitorUserStatusFields& f) { f.command = 4; });
    std::mutex m;
    std::condition_variable cv;
    // All three flags are guarded by the mutex.
    bool held = false, uiDone = false, released = false;
    std::thread feed([&] {
        // Both arrays are locked before the flag is raised, so the interface thread goes on only
        // when they are really held.
        auto all = app.m_allTesters.Lock();
        auto group = agents->GetTesters().Lock();
        std::unique_lock lock(m);
        held = true;
        cv.notify_all();
        // The time limit turns a blocked window into a failed test: after ten seconds the feed
        // gives up its locks and the interface thread can continue.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return uiDone; });
        released = true;
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    // The refresh, the selection and the context menu all run here while the two locks are held.
    view->SendMessage(WM_USER + 19);
    view->SelectRows(3, 4);
    view->OnCellRightClick(3, 8, 0, QPoint(2, 2));
    bool releasedEarly;
    {
        std::lock_guard lock(m);
        // Read before uiDone is set under the same lock. The feed sets its flag on normal release
        // too, so only this order shows that it timed out.
        releasedEarly = released;
        uiDone = true;
    }
    cv.notify_all();
    // Joined before the checks, so that the locks are free and the thread no longer uses these
    // locals.
    feed.join();
    EXPECT_FALSE(releasedEarly) << "the window waited for the feed's locks";
    EXPECT_EQ(view->GetValueRowCol(5, 6), "set_line");
    // The right click also got through: its menu is waiting in the queue.
    EXPECT_TRUE(PumpUntil([&] { return main->menus.size() == 1; }));
}

// Filtering renumbers the rows that remain, while their ids stay as they were.
TEST_F(UserView, IncludeOfTwoSelectedRowsLeavesThemNumberedOneAndTwo)
{
    AddFive();
    CTestUserView* view = Open("Compact");
    ASSERT_NE(view, nullptr);
    // A click in column 0 selects the whole row, and Control adds a second one: rows 3 and 5 are
    // testers 1 and 3.
    Click(view, 3, 0);
    Click(view, 5, 0, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({3, 5}));
    // Reset is offered only once the view has been changed, which the filter below does.
    EXPECT_FALSE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_INCLUDE);
    // The two kept rows are 2 and 3, so the count is 3.
    ASSERT_EQ(view->GetRowCount(), 3);
    EXPECT_EQ(view->GetValueRowCol(2, 0), "1");
    EXPECT_EQ(view->GetValueRowCol(3, 0), "2");
    EXPECT_EQ(view->GetValueRowCol(2, 1), "1");
    EXPECT_EQ(view->GetValueRowCol(3, 1), "3");
    // The selection goes with the filter; otherwise it would point at rows that now hold other
    // testers.
    EXPECT_TRUE(view->GetSelectedRows().empty());
    EXPECT_TRUE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));

    // Exclude drops the selected one.
    Click(view, 2, 0);
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_EXCLUDE);
    ASSERT_EQ(view->GetRowCount(), 2);
    // Tester 1 was on row 2. With it gone, tester 3 moves up and becomes number 1.
    EXPECT_EQ(view->GetValueRowCol(2, 1), "3");
    EXPECT_EQ(view->GetValueRowCol(2, 0), "1");
}

// A sort moves the row number along with its tester, unlike a filter, which numbers the rows
// afresh.
TEST_F(UserView, SortBySuiteGroupsThenRefreshKeepsNumbersWithTheirTesters)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Remembers the number of each tester before the sort, keyed by id because the rows are about
    // to change.
    std::map<QString, QString> numberOfId;
    for (ROWCOL r = 2; r <= 6; ++r)
        numberOfId[view->GetValueRowCol(r, 1)] = view->GetValueRowCol(r, 0);
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_SORT_SUITE_GROUPS);
    EXPECT_EQ(view->GetSortMode(), CMonitorUserView::SortSuiteGroups);
    QStringList labels;
    for (ROWCOL r = 2; r <= 6; ++r)
        labels << view->GetValueRowCol(r, 2);
    EXPECT_EQ(labels, QStringList({"Agents[1]", "Agents[2]", "Agents[3]", "Browsers[1]", "Browsers[2]"}));
    // Tester 0 is Browsers[1], which the sort moved from row 2 to row 5; a refresh that relied on
    // the old order would write to the wrong row.
    SetStatus(testers[0], [](CMonitorUserStatusFields& f) { f.command = 3; });
    view->SendMessage(WM_USER + 19);
    for (ROWCOL r = 2; r <= 6; ++r)
        EXPECT_EQ(view->GetValueRowCol(r, 0), numberOfId[view->GetValueRowCol(r, 1)]) << r;
    // The refresh wrote the command of tester 0 on its new row.
    EXPECT_EQ(view->GetValueRowCol(RowOfId(view, 0), 6), "send_brk");
    // Execution order brings them back.
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_SORT_EXECUTION_ORDER);
    EXPECT_EQ(view->GetValueRowCol(2, 1), "0");
    EXPECT_EQ(view->GetValueRowCol(6, 1), "4");
}

TEST_F(UserView, RightClicksPostTheSortMenuOrTheTesterMenuToTheMainWindow)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Row 1, column 2 is the Suite header, and a right click on a header asks for the sort menu.
    Click(view, 1, 2, Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return main->menus.size() == 1; }));
    // Used only until the next menu arrives, since a growing vector may move its elements.
    PostedMenu& sort = main->menus[0];
    EXPECT_EQ(sort.message, UINT(WM_USER + 28));
    EXPECT_EQ(sort.menu->GetResourceId(), CMonitorUserView::IDR_SORT_MENU);
    // The order already in effect cannot be chosen again.
    EXPECT_FALSE(sort.menu->FindAction(CMonitorUserView::ID_SORT_EXECUTION_ORDER)->isEnabled());
    EXPECT_TRUE(sort.menu->FindAction(CMonitorUserView::ID_SORT_SUITE_GROUPS)->isEnabled());
    // The point is where the click was, on the screen.
    const QPoint expected = view->GetWidget()->mapToGlobal(view->CellRect(1, 2).topLeft());
    // The two halves of the parameter hold the screen position, and the signed cast keeps
    // coordinates left of or above the origin negative. The tolerance covers the distance from the
    // cell's corner to the point Click uses.
    EXPECT_NEAR(qint16(LOWORD(sort.point)), expected.x(), 25);
    EXPECT_NEAR(qint16(HIWORD(sort.point)), expected.y(), 25);

    // Selects row 4. The right click that follows lands in a data cell of row 3 and must leave
    // this selection alone.
    Click(view, 4, 0);
    Click(view, 3, 8, Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return main->menus.size() == 2; }));
    PostedMenu& tester = main->menus[1];
    EXPECT_EQ(tester.menu->GetResourceId(), CMonitorUserView::IDR_TESTER_MENU);
    CMenu* popup = tester.menu->GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 7);
    EXPECT_EQ(popup->GetMenuString(6, MF_BYPOSITION), "Filter Virtual Testers");
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({4}));
    // A row is selected and not a column, so there are no values to filter by.
    EXPECT_FALSE(tester.menu->FindAction(CMonitorUserView::ID_FILTER_BY_VALUE)->isEnabled());
    // Running (state 5), none suspended: Resume off, Suspend and Debug on.
    EXPECT_FALSE(tester.menu->FindAction(CMonitorUserView::ID_RESUME)->isEnabled());
    EXPECT_TRUE(tester.menu->FindAction(CMonitorUserView::ID_SUSPEND)->isEnabled());
    EXPECT_TRUE(tester.menu->FindAction(CMonitorUserView::ID_DEBUG)->isEnabled());
    EXPECT_FALSE(tester.menu->FindAction(CMonitorUserView::ID_BREAK_ALL)->isEnabled());

    // A right click on a row number selects that row first.
    Click(view, 6, 0, Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return main->menus.size() == 3; }));
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({6}));
}

// The testers on rows 2, 3 and 4 get different states, and each case selects some of them to see
// which commands the menu allows.
TEST_F(UserView, TesterMenuEnablesBreakOutsForTheWaitsOfTheSelection)
{
    AddFive();
    SetStatus(testers[0], [](CMonitorUserStatusFields& f) { f.state = 13; });
    SetStatus(testers[1], [](CMonitorUserStatusFields& f) { f.state = 8; });
    SetStatus(testers[2], [](CMonitorUserStatusFields& f) {
        f.state = 16;
        f.exitKind = 2;
    });
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        std::vector<ROWCOL> rows;
        std::vector<UINT> enabled;
        std::vector<UINT> disabled;
    };
    // The state on row 2 enables the shared variable break-out and the one on row 3 the response
    // break-out. Break All comes on with both selected and stays off with only one.
    const Case cases[] = {
        {"two waits", {2, 3}, {CMonitorUserView::ID_BREAK_SHARED_VARIABLES, CMonitorUserView::ID_BREAK_RESPONSE,
                               CMonitorUserView::ID_BREAK_ALL, CMonitorUserView::ID_DEBUG},
         {CMonitorUserView::ID_BREAK_DELAY, CMonitorUserView::ID_RESUME}},
        {"one wait", {2}, {CMonitorUserView::ID_BREAK_SHARED_VARIABLES},
         {CMonitorUserView::ID_BREAK_ALL, CMonitorUserView::ID_BREAK_RESPONSE}},
        {"exited", {4}, {}, {CMonitorUserView::ID_SUSPEND, CMonitorUserView::ID_TERMINATE, CMonitorUserView::ID_DEBUG}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ClearSelection();
        // Each call adds to the selection, which is why it is cleared at the start of a case.
        for (ROWCOL r : c.rows)
            view->SelectRows(r, r);
        // The recorded menus pile up over the cases, so each case waits for one more than it
        // found.
        const size_t before = main->menus.size();
        // Calls the handler directly with a point inside the cell, with the selection already
        // made.
        view->OnCellRightClick(c.rows.front(), 8, 0, QPoint(5, 5));
        ASSERT_TRUE(PumpUntil([&] { return main->menus.size() == before + 1; }));
        CMenu* menu = main->menus.back().menu.get();
        for (UINT id : c.enabled)
            EXPECT_TRUE(menu->FindAction(id)->isEnabled()) << id;
        for (UINT id : c.disabled)
            EXPECT_FALSE(menu->FindAction(id)->isEnabled()) << id;
    }
}

// The dialog's values come from the column's texts, and a cancelled dialog removes nothing.
TEST_F(UserView, ByValueOffersCutValuesAndCancellingStillMarksCustomised)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Without a single selected column nothing is offered.
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_BY_VALUE);
    EXPECT_TRUE(view->offered.isEmpty());
    // A click on a column header selects the column, which gives the filter its source of values.
    Click(view, 1, 2);
    ASSERT_TRUE(view->IsExactlyOneColSelected());
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_BY_VALUE);
    // The number in brackets is cut off, so Browsers[1] and Browsers[2] are offered once. The
    // order is that of first appearance, not alphabetical.
    EXPECT_EQ(view->offered, QStringList({"Browsers", "Agents"}));
    // The fixture gives no answer here, so the dialog counts as cancelled and all rows stay.
    EXPECT_EQ(view->GetRowCount(), 6);
    EXPECT_TRUE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));

    // The corner cell drops every selection; the Suite header selects again.
    Click(view, 0, 0);
    EXPECT_FALSE(view->HasSelection());
    Click(view, 1, 2);

    CTestUserView::s_answer = QStringLiteral("Agents");
    CTestUserView::s_include = true;
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_BY_VALUE);
    // Including Agents keeps three testers, at rows 2 to 4.
    ASSERT_EQ(view->GetRowCount(), 4);
    for (ROWCOL r = 2; r <= 4; ++r)
        EXPECT_TRUE(view->GetValueRowCol(r, 2).startsWith("Agents[")) << r;
}

TEST_F(UserView, DebugWatchesTheSelectedTestersThatRunAScript)
{
    AddFive();
    SetStatus(testers[1], [](CMonitorUserStatusFields& f) { f.flags = 0x1000; });
    SetStatus(testers[2], [](CMonitorUserStatusFields& f) { f.state = 16; });
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Rows 2 to 5 are testers 0 to 3. Tester 1 drops out because of its flags and tester 2 because
    // of its state.
    view->SelectRows(2, 5);
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_DEBUG);
    EXPECT_EQ(app.GetWatchedTesters(), std::vector<quint32>({0, 3}));
    // The script window is requested once for each watched tester.
    EXPECT_EQ(host.scriptWindows, 2);
}

TEST_F(UserView, DoubleClickOnARowNumberWatchesTheSelectedTestersStrictly)
{
    AddFive();
    // 0x1001 has the no-script bit without being exactly 0x1000: Debug
    // takes it, the double-click leaves it out.
    SetStatus(testers[2], [](CMonitorUserStatusFields& f) { f.flags = 0x1001; });
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    view->SelectRows(2, 4);
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_DEBUG);
    EXPECT_EQ(app.GetWatchedTesters(), std::vector<quint32>({0, 1, 2}));
    // Debug has already raised the count, so it starts again before the double-click.
    host.scriptWindows = 0;
    // Makes the selection with real clicks, so that the Shift double-click extends from row 2.
    Click(view, 2, 0);
    Click(view, 4, 0, Qt::LeftButton, Qt::ShiftModifier);
    const QRect r = view->CellRect(4, 0); // Shift keeps the range 2..4
    QWidget* viewport = view->GetTable()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::ShiftModifier,
                       viewport->mapFrom(view->GetWidget(), QPoint(r.left() + 5, r.center().y())));
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({2, 3, 4}));
    // The new list replaces the earlier one, and tester 2 with flags 0x1001 is left out.
    EXPECT_EQ(app.GetWatchedTesters(), std::vector<quint32>({0, 1}));
    EXPECT_EQ(host.scriptWindows, 2);
}

// The command needs a selection of one tester, and that tester must have ended abnormally.
TEST_F(UserView, TerminationMessageOnlyForOneAbnormallyEndedTester)
{
    AddFive();
    SetStatus(testers[1], [](CMonitorUserStatusFields& f) {
        f.state = monitorstates::Exited;
        f.flags = 0x5000;
    });
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    const UINT id = CMonitorUserView::ID_VIEW_TERMINATION_MESSAGE;
    EXPECT_FALSE(IsEnabled(view, id));
    view->SelectRows(3, 3);
    EXPECT_TRUE(IsEnabled(view, id));
    // Adds row 2 to the selection, and two testers are already too many.
    view->SelectRows(2, 2);
    EXPECT_FALSE(IsEnabled(view, id));
    view->ClearSelection();
    // A single tester again, but one that is still running.
    view->SelectRows(2, 2);
    EXPECT_FALSE(IsEnabled(view, id));
}

// A zoom command sets the zoom, fits the frame and marks the view as changed; at 100 percent the
// frame is fitted a second time.
TEST_F(UserView, ZoomFitsTheFrameTwiceAtOneHundredAndMarksCustomised)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    struct Case {
        UINT id;
        int zoom;
        int fits;
    };
    for (const Case& c : {Case{CMonitorGridView::ID_ZOOM_25, 25, 1}, Case{CMonitorGridView::ID_ZOOM_100, 100, 2},
                          Case{CMonitorGridView::ID_ZOOM_200, 200, 1}}) {
        SCOPED_TRACE(c.zoom);
        EXPECT_TRUE(IsEnabled(view, c.id));
        // Opening the window and the previous case have fitted the frame too, so the count
        // restarts here.
        view->fits = 0;
        // Cleared so that each zoom has to set the mark itself.
        view->MarkModifiedForTest(FALSE);
        view->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(view->GetZoom(), c.zoom);
        EXPECT_EQ(view->fits, c.fits);
        EXPECT_TRUE(view->IsDocModified());
    }
    // The grid shows live status and has no editing, so these commands stay off.
    for (UINT id : {CMonitorGridView::ID_EDIT_COPY, CMonitorGridView::ID_EDIT_CUT, CMonitorGridView::ID_EDIT_PASTE,
                    CMonitorGridView::ID_EDIT_DELETE})
        EXPECT_FALSE(IsEnabled(view, id)) << id;
}

TEST_F(UserView, ResetOpensAFreshWindowOfTheKeyAndClosesThisOne)
{
    AddFive();
    CTestUserView* view = Open("Results");
    ASSERT_NE(view, nullptr);
    // Kept as a plain handle because view and frame are gone by the time it is tested.
    const HWND frame = view->GetParentFrame()->GetSafeHwnd();
    view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_EXCLUDE); // nothing selected: nothing removed
    view->ZoomTo(50);
    ASSERT_TRUE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));
    view->SendMessage(WM_COMMAND, CMonitorGridView::ID_VIEW_RESET);
    // The host only records the request, so no second window opens; what counts is that the key is
    // passed on.
    EXPECT_EQ(host.openedUserWindows, std::vector<QString>({"Results"}));
    // The frame goes away through the event loop, not during the command, hence the wait.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));
}

TEST_F(UserView, ColumnFittingGrowsMessageFirstAndNeverShrinksBelowTheFloors)
{
    AddFive();
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    // Known starting widths, so that the results below can be worked out exactly.
    view->SetColWidth(16, 16, 200);
    for (int c : {5, 6, 7})
        view->SetColWidth(c, c, 100);
    const int h = 10000; // tall: no vertical scroll bar
    // The width at which the columns fit with nothing to spare: their sum plus seven edges.
    const int g = view->CalcSumOfColWidths(0, 17) + 7 * CMonitorGridView::EdgeWidth();
    // Grow by 80: all of it to Message (200 -> 250 takes 50), 30 shared.
    view->FitColumns(g + 80, h);
    EXPECT_EQ(view->GetColWidth(16), 250);
    // Of the 80 spare pixels Message took 50, and 30 / 3 = 10 go to each of these: 100 + 10 = 110.
    for (int c : {5, 6, 7})
        EXPECT_EQ(view->GetColWidth(c), 110) << c;
    // Shrink by 40 (Message, the last shown column, reaches past the
    // width): a share of 10 each, but Message stops at 200, the others at 70.
    view->SetColWidth(16, 16, 205);
    for (int c : {5, 6, 7})
        view->SetColWidth(c, c, 75);
    // Measured again because the widths were changed after the first fit.
    const int full = view->CalcSumOfColWidths(0, 17) + 7 * CMonitorGridView::EdgeWidth();
    view->FitColumns(full - 40, h);
    // A share of 40 / 4 = 10 would give 195 here and 65 in the other three, so both floors take
    // effect.
    EXPECT_EQ(view->GetColWidth(16), 200);
    for (int c : {5, 6, 7})
        EXPECT_EQ(view->GetColWidth(c), 70) << c;
    const int other = view->GetColWidth(8);
    // All four columns are at their floors now, so asking again must not take the missing width
    // from another column.
    view->FitColumns(full - 40, h);
    EXPECT_EQ(view->GetColWidth(8), other);

    // The common rule spreads the spare width over every visible column.
    const int before = view->GetColWidth(8);
    const int gNow = view->CalcSumOfColWidths(0, 17) + 7 * CMonitorGridView::EdgeWidth();
    // Calls the base class rule by name. The Full layout shows 14 columns, so 14 * 5 spare pixels
    // widen each by 5.
    view->CMonitorGridView::FitColumns(gNow + 14 * 5, h);
    EXPECT_EQ(view->GetColWidth(8), before + 5);

    // With no visible column nothing changes.
    const int message = view->GetColWidth(16);
    // Leaves no column to share the spare width among; both rules must cope with a count of zero
    // and leave even the row number column alone.
    view->HideCols(1, 17);
    const int zero = view->GetColWidth(0);
    view->FitColumns(5000, h);
    view->CMonitorGridView::FitColumns(5000, h);
    EXPECT_EQ(view->GetColWidth(0), zero);
    // Message is shown again before its width is compared with the one it had.
    view->HideCols(16, 16, FALSE);
    EXPECT_EQ(view->GetColWidth(16), message);
}

// Checks the drawn pixels and not the model, so it also covers the step from a cell's style to the
// screen.
TEST_F(UserView, ScreenshotOfFullLayoutShowsHeaderAndRedExitedState)
{
    AddFive();
    SetStatus(testers[1], [](CMonitorUserStatusFields& f) {
        f.state = monitorstates::Exited;
        f.flags = 0x5000;
    });
    CTestUserView* view = Open("Full");
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->GetWidget()->resize(1100, 400);
    // Resizing the frame reaches the view through layout events, so the picture has to wait for
    // the new height.
    ASSERT_TRUE(PumpUntil([&] { return view->GetWidget()->height() > 200; }));
    const QImage image = view->GetWidget()->grab().toImage();
    // The header cell "Suite" is drawn in the header colour near its edge.
    const QRect suite = view->CellRect(1, 2);
    EXPECT_EQ(QColor(image.pixel(suite.left() + 3, suite.top() + 3)), view->Model().HeaderInterior());
    // The state cell of the exited tester carries red text on white.
    const QRect state = view->CellRect(3, 7);
    // Smoothed text has many shades, so red is counted within limits, while the background must be
    // pure white.
    int red = 0, white = 0;
    for (int y = state.top() + 1; y < state.bottom(); ++y)
        for (int x = state.left() + 1; x < state.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++red;
            if (c == QColor(Qt::white))
                ++white;
        }
    EXPECT_GT(red, 5);
    // More white than red means that the text is coloured and not the whole cell.
    EXPECT_GT(white, red);
    // A running tester's state cell has no red.
    const QRect other = view->CellRect(2, 7);
    int otherRed = 0;
    for (int y = other.top() + 1; y < other.bottom(); ++y)
        for (int x = other.left() + 1; x < other.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // The comparison adds 1 for a red pixel and 0 for any other.
            otherRed += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_EQ(otherRed, 0);
}

} // namespace
} // namespace monitorgrid
