// Both suite progress trees as a user meets them: the shapes they give a
// suite file, branches built when first opened (also for a thousand testers
// under a large group), the users view's highlight and iteration cells, the
// overall view's averages and shares, stale cells after an expansion, the
// position arithmetic against the places the execution engine reports, and
// what the windows show.
#include "tests/monitor/suitetrees/suitetreefixture.h"

#include "platform/vxengine/launchinput.h"
#include "tests/common/screenshot.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>

#include <cstring>

using namespace suitetrees;

namespace {

// Both names are empty subclasses of the one fixture, so the set-up is shared and only the
// reported suite name differs. The users name also covers tests that open both views.
class SuiteUsersTreeTest : public SuiteTreeTest {};
class SuiteOverallTreeTest : public SuiteTreeTest {};

TEST_F(SuiteUsersTreeTest, OpensTheSuiteInTheMonitorsShape)
{
    // Only "Browsers" gets testers, and it gets them before the view opens. That is why the
    // expected lines show a placeholder under "Browsers" and none under "Buyers".
    Testers(QStringLiteral("Browsers"), 2);
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - browse and buy")));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Suite - Users");
    auto* frame = dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetViewKey(), "Sched_Users");
    // The group with testers waits for its first opening; the one without
    // cannot be opened; the scenario root is gone.
    EXPECT_EQ(Lines(*view), QStringList({"User Groups", "  Browsers", "    ug_dummy", "  Buyers"}));
    // "Buyers" is named here although it has no testers: the list follows the suite's groups, not
    // the testers present.
    EXPECT_EQ(view->GetGroupNames(), QStringList({"Browsers", "Buyers"}));
    EXPECT_EQ(view->GetGroupSnapshotCount(), 2u);
    EXPECT_EQ(view->GetScenarioNames(), QStringList({"Checkout"}));
    EXPECT_EQ(view->GetScenarioRoot(), nullptr);
    QHeaderView* header = view->GetTreeWidget()->header();
    const QAbstractItemModel* model = view->GetTreeWidget()->model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Suite");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "State");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Iteration");
    EXPECT_EQ(header->sectionSize(1), 100);
    EXPECT_EQ(header->sectionSize(2), 60);
}

TEST_F(SuiteUsersTreeTest, TitlesAndRootsFollowTheSuitesMode)
{
    // One row per suite and view. The title depends on the suite only in the users view, while the
    // caption and image of the group root follow the suite in both views.
    struct Case {
        const char* suite;
        bool overall;
        const char* title;
        const char* root;
        int rootImage;
    };
    const Case cases[] = {
        {"Load - shop demo", false, "Suite - Users", "User Groups", KindUserGroup},
        {"Nightly regression", false, "Suite - Computers", "Computer Groups", KindComputerGroup},
        {"Load - shop demo", true, "Suite - Overall", "User Groups", KindUserGroup},
        {"Nightly regression", true, "Suite - Overall", "Computer Groups", KindComputerGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suite) + (c.overall ? " overall" : " users"));
        const QString path = DemoSuite(QString::fromLatin1(c.suite));
        // The cast on one arm gives the conditional a common type. Pointers to two different
        // derived views do not convert to each other, but both convert to the base.
        CMonitorSuiteTreeView* view = c.overall ? static_cast<CMonitorSuiteTreeView*>(Open<CMonitorSchedView>(path))
                                                : Open<CMonitorSchedUserView>(path);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetDocument()->GetTitle(), c.title);
        EXPECT_EQ(ItemNameOfCaption(view->GetTree().GetItemText(view->GetGroupRoot())), c.root);
        EXPECT_EQ(view->GetTree().GetItemImage(view->GetGroupRoot()), c.rootImage);
        // The users view always drops the scenario root, the overall view
        // only when the suite defines no scenario.
        if (!c.overall || view->GetScenarioNames().isEmpty())
            EXPECT_EQ(view->GetScenarioRoot(), nullptr);
        else
            EXPECT_NE(view->GetScenarioRoot(), nullptr);
        // Pins down that this suite defines no scenario. Otherwise the overall row could take the
        // other branch above, and the case of a dropped scenario root would go untested without
        // notice.
        if (QByteArray(c.suite) == "Nightly regression")
            EXPECT_TRUE(view->GetScenarioNames().isEmpty());
        // Each row closes its own window and lets the events posted by the closing run before the
        // next row opens another one.
        view->GetParentFrame()->DestroyWindow();
        QApplication::processEvents();
    }
}

// A suite file the monitor cannot read (a version it does not know) says so
// and the window closes itself, in both views.
TEST_F(SuiteUsersTreeTest, ASuiteFileThatCannotBeReadClosesTheWindow)
{
    const QString path = DemoSuite(QStringLiteral("Load - shop demo"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The version written below covers bytes 4 to 7, so the buffer must hold at least eight bytes
    // for the copy to stay inside it.
    ASSERT_GT(bytes.size(), 8);
    const qint32 version = 14;
    // Only these four bytes change, in the byte order of the machine running the test. The rest of
    // the suite stays as it was, so the version alone is what makes the file unreadable.
    std::memcpy(bytes.data() + 4, &version, sizeof version);
    // Reading the whole file left the position at its end. Without going back, the changed bytes
    // would be appended after the old ones and the old version would still be read first.
    file.seek(0);
    file.write(bytes);
    file.close();
    CRecordedSuiteMessages messages;
    CSuiteEnvironment::SetMessages(&messages);
    for (bool overall : {false, true}) {
        SCOPED_TRACE(overall ? "overall" : "users");
        // Emptied for each view, so that a size of one below means one message per window and not
        // one for both.
        messages.messages.clear();
        if (overall)
            Open<CMonitorSchedView>(path);
        else
            Open<CMonitorSchedUserView>(path);
        // The document may go only after Open has returned, so events are pumped until the list of
        // the last template is empty, instead of checking it at once.
        EXPECT_TRUE(PumpUntil([&] { return templates.back()->GetDocuments().empty(); }));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages.front().contains(QStringLiteral("14"))) << messages.messages.front().toStdString();
    }
    CSuiteEnvironment::SetMessages(nullptr);
}

TEST_F(SuiteUsersTreeTest, AGroupOpensIntoItsTestersAndATesterIntoItsCopyOfTheGroup)
{
    auto browsers = Testers(QStringLiteral("Browsers"), 3);
    // An empty slot in the group's testers gets no item.
    CMonitorGroupData* group = app->FindMonitorGroup(QStringLiteral("Browsers"));
    ASSERT_TRUE(group);
    {
        // The list is changed under its own lock, and the inner block gives the lock back before
        // the view is opened.
        auto lock = group->GetTesters().Lock();
        // The null becomes a fourth entry behind the three testers. The opened group must still
        // list Browsers[1] to Browsers[3] and nothing after them.
        group->GetTesters().Add(nullptr);
    }
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(view);
    // Opening the group swaps its single placeholder for one item per tester, and each of these
    // brings a placeholder of its own. The copy of the group's items is thus put off by one more
    // level.
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    EXPECT_EQ(Lines(*view), QStringList({"User Groups", "  Browsers", "    Browsers[1]", "      ug_dummy",
                                         "    Browsers[2]", "      ug_dummy", "    Browsers[3]", "      ug_dummy",
                                         "  Buyers"}));
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[2]"), true);
    const QStringList lines = Lines(*view);
    EXPECT_EQ(lines.mid(4, 5), QStringList({"    Browsers[2]", "      shop_browse", "      Random with replacement",
                                            "        shop_search", "        shop_browse"}))
        << lines.join('\n').toStdString();
    // The copies share the group's records.
    const TreeItem copy = Find(*view, "User Groups/Browsers/Browsers[2]/shop_browse");
    ASSERT_TRUE(copy);
    EXPECT_NE(dynamic_cast<const ScriptItemData*>(view->GetItemDataPtr(copy)), nullptr);
    // Closing and opening again builds nothing twice.
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), false);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    EXPECT_EQ(Lines(*view), lines);
    (void)browsers;
}

TEST_F(SuiteUsersTreeTest, AThousandTestersUnderALargeGroupAreBuiltOnlyWhereOpened)
{
    SuiteBuilder b;
    const TreeItem group = b.Group(QStringLiteral("Crowd"), 1000);
    // Two hundred scripts, step000 to step199, are what each tester's branch would hold. Built at
    // once for 1,000 testers they would come to 200,000 items.
    for (int i = 0; i < 200; ++i)
        b.Script(group, QStringLiteral("step%1").arg(i, 3, 10, QLatin1Char('0')));
    Testers(QStringLiteral("Crowd"), 1000);
    auto* view = Open<CMonitorSchedUserView>(Written(b, QStringLiteral("Crowd")));
    ASSERT_TRUE(view);
    const int before = view->GetTree().GetCount();
    EXPECT_EQ(before, 3); // the root, the group and its placeholder
    ToggleByUser(*view, Find(*view, "User Groups/Crowd"), true);
    // One item and one placeholder per tester, not 200,000 copies.
    EXPECT_EQ(view->GetTree().GetCount(), 2 + 2 * 1000);
    // The number in the caption is padded to the width of the largest one: with 1,000 testers the
    // 500th is [0500], while a group of three has plain [1] to [3].
    ToggleByUser(*view, Find(*view, "User Groups/Crowd/Crowd[0500]"), true);
    // One tester loses its placeholder and gains the 200 scripts: 2,002 - 1 + 200 = 2,201 items.
    EXPECT_EQ(view->GetTree().GetCount(), 2 + 2 * 1000 - 1 + 200);
    // A refresh reads the rows on screen and those above, not the rest.
    RefreshNow(*view);
    // The bounds are loose because the number of rows on screen depends on the size of the window
    // and its font. The upper one is still far below the 2,201 items in the tree.
    EXPECT_LT(view->GetColumn1Texts().size(), 1000);
    EXPECT_GT(view->GetColumn1Texts().size(), 400); // the rows above tester 500 and those shown
}

TEST_F(SuiteUsersTreeTest, TheItemATesterIsAtIsHighlightedWithItsIteration)
{
    auto browsers = Testers(QStringLiteral("Browsers"), 3);
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(view);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[1]"), true);
    // The selector is opened too, so that "shop_search" is a row of its own when a refresh fills
    // the cells.
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[1]/Random with replacement"), true);
    const QString t = QStringLiteral("User Groups/Browsers/Browsers[1]/");
    const TreeItem tester = Find(*view, "User Groups/Browsers/Browsers[1]");
    const TreeItem first = Find(*view, t + "shop_browse");
    const TreeItem selector = Find(*view, t + "Random with replacement");
    const TreeItem search = Find(*view, t + "Random with replacement/shop_search");
    ASSERT_TRUE(tester && first && selector && search);

    // The positions and iterations run in step, from the outer item to the inner one. A selector's
    // children go on with the group's numbering: "shop_browse" is 1, the selector 2 and
    // "shop_search" 3, so {2, 3} is a tester at "shop_search" inside the selector.
    struct Case {
        const char* what;
        std::vector<quint16> positions;
        std::vector<qint32> iterations;
        std::vector<TreeItem> lit;
        std::vector<const char*> texts; // the iteration cells of first, selector, search
    };
    const Case cases[] = {
        {"the first script, run 2 of 2", {1}, {2}, {first}, {"2/2", "", ""}},
        {"its first run not yet counted", {1}, {0}, {first}, {"", "", ""}},
        {"the selector's first pick", {2}, {1}, {selector}, {"", "1/1", ""}},
        {"a script the selector picked", {2, 3}, {1, 1}, {selector, search}, {"", "1/1", "1/1"}},
    };
    // The rows run one after another on the same view. Each one therefore also checks that the
    // highlight and the iteration texts of the row before it are taken away: the third needs
    // "shop_browse" to go out again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(browsers[0], c.positions, {}, c.iterations);
        RefreshNow(*view);
        EXPECT_EQ(view->GetCellText(tester, 1), "Script Code");
        const TreeItem items[] = {first, selector, search};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(view->GetTree().GetItemText(items[i]).toStdString());
            const bool lit = std::find(c.lit.begin(), c.lit.end(), items[i]) != c.lit.end();
            EXPECT_EQ(view->IsItemSelected(items[i]), lit);
            EXPECT_EQ(view->GetCellText(items[i], 2), c.texts[i]);
        }
    }
    // The other testers' branches are not lit by this tester.
    EXPECT_EQ(view->GetCellText(Find(*view, "User Groups/Browsers/Browsers[2]"), 1), "Script Code");
}

TEST_F(SuiteUsersTreeTest, ScriptsInAScenarioStayLitWhenTheTesterLeavesItAndSyncPointsDoNot)
{
    // "Paid" and "Pay" are items 1 and 2 of the scenario. In the group "Log in" is 1, the placed
    // scenario 2 and the delay 3, because a scenario's items are not counted in the group's
    // numbering.
    SuiteBuilder b;
    const TreeItem def = b.Definition(QStringLiteral("Checkout"));
    b.Sync(def, QStringLiteral("Paid"));
    b.Script(def, QStringLiteral("Pay"), 4);
    const TreeItem group = b.Group(QStringLiteral("Buyers"), 1);
    b.Script(group, QStringLiteral("Log in"));
    b.Scenario(group, QStringLiteral("Checkout"));
    b.Delay(group, 5);
    auto buyers = Testers(QStringLiteral("Buyers"), 1);
    auto* view = Open<CMonitorSchedUserView>(Written(b, QStringLiteral("Checkout")));
    ASSERT_TRUE(view);
    ToggleByUser(*view, Find(*view, "User Groups/Buyers"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Buyers/Buyers[1]"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Buyers/Buyers[1]/Checkout"), true);
    const QString t = QStringLiteral("User Groups/Buyers/Buyers[1]/");
    const TreeItem sync = Find(*view, t + "Checkout/Paid");
    const TreeItem pay = Find(*view, t + "Checkout/Pay");
    // "#4" finds the delay although it is the third item of its group, so the number is not a
    // place among the siblings.
    const TreeItem delay = Find(*view, t + "#4");
    ASSERT_TRUE(sync && pay && delay);

    // Level 1 inside the first scenario: "Paid" is its item 1, "Pay" item 2.
    Place(buyers[0], {2, 1}, {0, 1}, {1, 7});
    RefreshNow(*view);
    EXPECT_TRUE(view->IsItemSelected(sync));
    // The tester reports iteration 7 here, but a sync point has no run to count and shows N/A
    // whatever the number.
    EXPECT_EQ(view->GetCellText(sync, 2), "N/A");
    // The outer pair (position 2, scenario 0) is the placed scenario in the group, and the inner
    // pair (position 2, scenario 1) is "Pay" in the first scenario. The third list then gives
    // "Pay" its run, 3 of 4.
    Place(buyers[0], {2, 2}, {0, 1}, {1, 3});
    RefreshNow(*view);
    // Moving on within the same level is enough to put out the item that was left. Only the return
    // to level 0, tried next, treats scripts and sync points differently.
    EXPECT_FALSE(view->IsItemSelected(sync));
    EXPECT_TRUE(view->IsItemSelected(pay));
    EXPECT_EQ(view->GetCellText(pay, 2), "3/4");
    // Back at level 0 (the delay, the group's item 3): the script keeps its
    // highlight, the delay gets one and says N/A.
    Place(buyers[0], {3}, {0}, {1});
    RefreshNow(*view);
    EXPECT_TRUE(view->IsItemSelected(pay));
    EXPECT_TRUE(view->IsItemSelected(delay));
    EXPECT_EQ(view->GetCellText(delay, 2), "N/A");
    // The highlight that stays does not keep its count: the iteration belongs to the tester's
    // present place, and that is now the delay.
    EXPECT_EQ(view->GetCellText(pay, 2), "");
    // A sync point lit at level 1 goes out once the tester is back at 0.
    Place(buyers[0], {2, 1}, {0, 1}, {1, 1});
    RefreshNow(*view);
    // The sync point has to be lit here, or the check after the next refresh would pass without
    // showing that anything went out.
    ASSERT_TRUE(view->IsItemSelected(sync));
    Place(buyers[0], {3}, {0}, {1});
    RefreshNow(*view);
    EXPECT_FALSE(view->IsItemSelected(sync));
}

TEST_F(SuiteUsersTreeTest, OpeningABranchBlanksTheCellsUntilTheNextRefresh)
{
    auto browsers = Testers(QStringLiteral("Browsers"), 2);
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(view);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    const TreeItem tester = Find(*view, "User Groups/Browsers/Browsers[2]");
    RefreshNow(*view);
    EXPECT_EQ(view->GetCellText(tester, 1), "Script Code");
    // This branch opens above Browsers[2] and pushes its row down. It is the case in which texts
    // from the last refresh could end up beside the wrong items.
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[1]"), true);
    EXPECT_TRUE(view->AreRowsStale());
    EXPECT_EQ(view->GetCellText(tester, 1), "");
    RefreshNow(*view);
    EXPECT_FALSE(view->AreRowsStale());
    EXPECT_EQ(view->GetCellText(tester, 1), "Script Code");
    (void)browsers;
}

TEST_F(SuiteUsersTreeTest, TransactorsOpenIntoTheirScenarioAndShowSeconds)
{
    SuiteBuilder b;
    const TreeItem def = b.Definition(QStringLiteral("Order"));
    b.Script(def, QStringLiteral("Buy"));
    const TreeItem group = b.Group(QStringLiteral("Shop"), 1);
    // With stop rule 1 the last number is a time limit in seconds, so the iteration cell shows
    // time gone against 3,600 and not passes.
    b.Transactor(group, QStringLiteral("Orders"), QStringLiteral("Order"), 1, 3600);
    auto shop = Testers(QStringLiteral("Shop"), 1);
    auto* view = Open<CMonitorSchedUserView>(Written(b, QStringLiteral("Orders")));
    ASSERT_TRUE(view);
    ToggleByUser(*view, Find(*view, "User Groups/Shop"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Shop/Shop[1]"), true);
    const TreeItem transactor = Find(*view, "User Groups/Shop/Shop[1]/Orders");
    ASSERT_TRUE(transactor);
    ToggleByUser(*view, transactor, true);
    EXPECT_TRUE(Find(*view, "User Groups/Shop/Shop[1]/Orders/Buy"));
    // For this transactor the tester's iteration value carries seconds: 90 is one and a half
    // minutes into the hour.
    Place(shop[0], {1}, {0}, {90});
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        // The setting is changed while the window is open, and a refresh alone must pick it up.
        // Format 0 gives bare seconds; with format 1, 90 becomes 00:01:30 and 3600 becomes
        // 01:00:00.
        app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), format);
        RefreshNow(*view);
        EXPECT_EQ(view->GetCellText(transactor, 2), format ? "00:01:30/01:00:00" : "90/3600");
    }
}

TEST_F(SuiteUsersTreeTest, ClosingTheWindowFreesTheTreeAndItsSnapshots)
{
    Testers(QStringLiteral("Browsers"), 2);
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - browse and buy")));
    ASSERT_TRUE(view);
    // Branches are opened and a refresh is made first, so that the close meets tester items, a
    // copied group and filled cells, and not just the tree's first shape.
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[1]"), true);
    RefreshNow(*view);
    auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(CloseByUser(frame));
    EXPECT_TRUE(templates.back()->GetDocuments().empty());
}

TEST_F(SuiteUsersTreeTest, ScreenshotShowsTheTestersBranchWithItsLitItem)
{
    auto browsers = Testers(QStringLiteral("Browsers"), 3);
    auto* view = Open<CMonitorSchedUserView>(DemoSuite(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(view);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers"), true);
    ToggleByUser(*view, Find(*view, "User Groups/Browsers/Browsers[1]"), true);
    Place(browsers[0], {1}, {0}, {2});
    RefreshNow(*view);
    QImage rows;
    EXPECT_TRUE(WindowShowsTree(*view, rows));
    // The lit row is drawn in the highlight colour, the others are not.
    const TreeItem lit = Find(*view, "User Groups/Browsers/Browsers[1]/shop_browse");
    const TreeItem plain = Find(*view, "User Groups/Browsers/Browsers[2]");
    // The count for the lit row is only a lower bound, since how much of the highlight shows
    // depends on font and style. For the plain row, zero is exact.
    EXPECT_GT(LitPixels(*view, rows, lit), 20);
    EXPECT_EQ(LitPixels(*view, rows, plain), 0);
    // The rows clicked to open them are not lit by the clicks.
    EXPECT_FALSE(view->IsItemSelected(Find(*view, "User Groups/Browsers")));
    EXPECT_FALSE(view->IsItemSelected(Find(*view, "User Groups/Browsers/Browsers[1]")));
    // The iteration cell of the lit row carries its text.
    EXPECT_EQ(view->GetCellText(lit, 2), "2/2");
    // The text check before this reads what the view holds for the cell. The ink check shows that
    // it was also painted.
    EXPECT_GT(CellInk(*view, rows, lit, 2), 5);
}

// --- Overall view ---

TEST_F(SuiteOverallTreeTest, KeepsTheGroupsItemsAndPlacesScenarioPlaceholders)
{
    // No testers are set up in this test. The overall tree shows the groups' own items and not
    // copies for each tester, so its shape is complete without them.
    auto* view = Open<CMonitorSchedView>(DemoSuite(QStringLiteral("Load - browse and buy")));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Suite - Overall");
    auto* frame = dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetViewKey(), "Sched");
    const QStringList lines = Lines(*view);
    // Placed scenarios and transactors wait for their first opening; the
    // definitions stay, without children.
    EXPECT_TRUE(lines.contains("      Checkout")) << lines.join('\n').toStdString();
    // Lines indents by two spaces a level, so a placeholder has six spaces under an item placed
    // directly in a group and eight under one nested a level deeper. Both depths are added up.
    EXPECT_EQ(lines.count("        scen_dummy") + lines.count("      scen_dummy"), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(lines.indexOf("Scenarios")), QStringList({"Scenarios", "  Checkout"}));
    const QAbstractItemModel* model = view->GetTreeWidget()->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Iteration");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Users Inside");
    // A placed scenario opens into the definition's items, once.
    const TreeItem placed = Find(*view, "User Groups/Buyers/Checkout");
    ASSERT_TRUE(placed);
    ToggleByUser(*view, placed, true);
    EXPECT_TRUE(Find(*view, "User Groups/Buyers/Checkout/Add to cart"));
    EXPECT_TRUE(Find(*view, "User Groups/Buyers/Checkout/Pay"));
    // Opening a placed scenario makes the rows stale, just as opening a tester does in the users
    // view.
    EXPECT_TRUE(view->AreRowsStale());
}

TEST_F(SuiteOverallTreeTest, GroupsShowTheirShareOfTheRunAndItemsTheTestersAtThem)
{
    SuiteBuilder b;
    const TreeItem agents = b.Group(QStringLiteral("Agents"), 4);
    b.Script(agents, QStringLiteral("Order"), 10);
    b.Sync(agents, QStringLiteral("Gate"));
    b.Delay(agents, 3);
    // A selector takes a number before its children, and the count then goes on: "Order" 1, "Gate"
    // 2, the delay 3, this selector 4, "Left" 5, "Right" 6, the next selector 7 and "Once" 8.
    const TreeItem parallel = b.Selector(agents, KindSelectorParallel, 2);
    b.Script(parallel, QStringLiteral("Left"));
    b.Script(parallel, QStringLiteral("Right"));
    const TreeItem sequential = b.Selector(agents, KindSelectorSequential, 6);
    b.Script(sequential, QStringLiteral("Once"));
    // "Idle" covers a group with nobody in it, which gets neither share nor highlight. "Rest"
    // brings the run to 12 testers, so that the share of "Agents" differs from 100 %.
    b.Group(QStringLiteral("Idle"), 0);
    b.Group(QStringLiteral("Rest"), 8);
    auto a = Testers(QStringLiteral("Agents"), 4);
    Testers(QStringLiteral("Idle"), 0);
    Testers(QStringLiteral("Rest"), 8);
    // Two agents at "Order" (item 1) in runs 2 and 5; one in the parallel
    // selector (item 4) on "Right" (item 6), pick 1; one in the sequential
    // selector (item 7) at "Once" (item 8), its pass 3.
    Place(a[0], {1}, {0}, {2});
    Place(a[1], {1}, {0}, {5});
    Place(a[2], {4, 6}, {0, 0}, {1, 1});
    Place(a[3], {7, 8}, {0, 0}, {3, 1});
    auto* view = Open<CMonitorSchedView>(Written(b, QStringLiteral("Agents")));
    ASSERT_TRUE(view);
    // Opened so that "Left" and "Right" have rows when the refresh reads them. The sequential
    // selector stays closed, and its own row is still filled.
    view->Expand(Find(*view, "User Groups/Agents/#6"));
    RefreshNow(*view);

    // The "inside" text has two bases: for a group it is the share of all testers in the run, for
    // an item the share of its own group's testers. One tester at "Right" is thus 25 % of four
    // agents, not 8 % of twelve.
    struct Case {
        const char* path;
        const char* iteration;
        const char* inside;
        bool lit;
    };
    // Fractions are cut off, not rounded: 8 of 12 testers show as 66 %, and the average of runs 2
    // and 5 at "Order", 3.5, shows as 3.
    const Case cases[] = {
        {"User Groups/Agents", "", "33 %", true}, // 4 of 12
        {"User Groups/Idle", "", "0 %", false},
        {"User Groups/Rest", "", "66 %", true},
        {"User Groups/Agents/Order", "3/10", "50 %", true},
        {"User Groups/Agents/Gate", "N/A", "0 %", false},
        {"User Groups/Agents/#4", "N/A", "0 %", false},
        {"User Groups/Agents/#6", "1/2", "25 %", true}, // a parallel selector counts its testers
        {"User Groups/Agents/#6/Right", "1/1", "25 %", true},
        {"User Groups/Agents/#6/Left", "", "0 %", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TreeItem item = Find(*view, QString::fromLatin1(c.path));
        ASSERT_TRUE(item);
        EXPECT_EQ(view->GetCellText(item, 1), c.iteration);
        EXPECT_EQ(view->GetCellText(item, 2), c.inside);
        EXPECT_EQ(view->IsItemSelected(item), c.lit);
    }
    // The sequential selector shows the average pass of its testers.
    TreeItem second = Find(*view, "User Groups/Agents/#5");
    ASSERT_TRUE(second);
    // One tester is in this selector, on pass 3 of 6, so the average is its own pass.
    EXPECT_EQ(view->GetCellText(second, 1), "3/6");
    // The share follows the testers: both leave "Order".
    Place(a[0], {2}, {0}, {1});
    // Both testers move to item 2, "Gate". Nobody is left at "Order", so its share falls to 0 %
    // and its highlight goes out with it.
    Place(a[1], {2}, {0}, {1});
    RefreshNow(*view);
    const TreeItem order = Find(*view, "User Groups/Agents/Order");
    EXPECT_EQ(view->GetCellText(order, 2), "0 %");
    EXPECT_FALSE(view->IsItemSelected(order));
    EXPECT_TRUE(view->IsItemSelected(Find(*view, "User Groups/Agents/Gate")));
}

TEST_F(SuiteOverallTreeTest, TransactorIterationsFollowTheirStopRule)
{
    SuiteBuilder b;
    const TreeItem def = b.Definition(QStringLiteral("Order"));
    b.Script(def, QStringLiteral("Buy"));
    const TreeItem group = b.Group(QStringLiteral("Shop"), 2);
    b.Transactor(group, QStringLiteral("Counted"), QStringLiteral("Order"), 2, 10);
    b.Transactor(group, QStringLiteral("Timed"), QStringLiteral("Order"), 1, 3600);
    // Rule 2 counts passes and rule 1 seconds. Rule 3 is neither, so the cell stays blank although
    // a tester is in this transactor with a value of 5.
    b.Transactor(group, QStringLiteral("Odd"), QStringLiteral("Order"), 3, 10);
    // There are three testers although the group is built for two, one for each transactor. The
    // 100 % below is therefore 3 of 3.
    auto shop = Testers(QStringLiteral("Shop"), 3);
    // The first number of each list is the transactor's place in the group, the second is "Buy"
    // inside scenario 1. The transactor's cell takes the outer iteration, here 4. The next
    // transactor is item 2, as the scenario's items do not add to the group's count.
    Place(shop[0], {1, 1}, {0, 1}, {4, 1});
    Place(shop[1], {2, 1}, {0, 1}, {90, 1});
    Place(shop[2], {3, 1}, {0, 1}, {5, 1});
    auto* view = Open<CMonitorSchedView>(Written(b, QStringLiteral("Transactors")));
    ASSERT_TRUE(view);
    RefreshNow(*view);
    EXPECT_EQ(view->GetCellText(Find(*view, "User Groups/Shop/Counted"), 1), "4/10");
    EXPECT_EQ(view->GetCellText(Find(*view, "User Groups/Shop/Timed"), 1), "90/3600");
    EXPECT_EQ(view->GetCellText(Find(*view, "User Groups/Shop/Odd"), 1), "");
    // Every transactor runs scenario 1: all three testers are inside it.
    EXPECT_EQ(view->GetCellText(Find(*view, "User Groups/Shop/Counted"), 2), "100 %");
    // The definition under "Scenarios" counts the run's testers using it.
    const TreeItem definition = Find(*view, "Scenarios/Order");
    ASSERT_TRUE(definition);
    EXPECT_EQ(view->GetCellText(definition, 1), "N/A");
    EXPECT_EQ(view->GetCellText(definition, 2), "3");
    // A definition shows a bare number instead of a percentage, and it stays unlit even with
    // testers inside it.
    EXPECT_FALSE(view->IsItemSelected(definition));
}

TEST_F(SuiteOverallTreeTest, ScreenshotShowsTheSharesAndTheLitRows)
{
    auto browsers = Testers(QStringLiteral("Browsers"), 3);
    Testers(QStringLiteral("Buyers"), 1);
    Place(browsers[0], {1}, {0}, {1});
    auto* view = Open<CMonitorSchedView>(DemoSuite(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(view);
    RefreshNow(*view);
    QImage rows;
    EXPECT_TRUE(WindowShowsTree(*view, rows));
    const TreeItem group = Find(*view, "User Groups/Browsers");
    // Three of the run's four testers belong to this group: 3 / 4 = 75 %.
    EXPECT_EQ(view->GetCellText(group, 2), "75 %");
    EXPECT_TRUE(view->IsItemSelected(group));
    EXPECT_GT(CellInk(*view, rows, group, 2), 5);
    EXPECT_GT(LitPixels(*view, rows, group), 20);
    // The one buyer is never given a place in this test, so the group's script has nobody at it
    // and must be drawn plain.
    EXPECT_EQ(LitPixels(*view, rows, Find(*view, "User Groups/Buyers/shop_buy")), 0);
}

// --- The places the engine reports match the trees' arithmetic ---

// Walks a plan node's children beside a tree item's children (a
// transactor's body stands for the transactor's own children).
void ComparePlaces(const CMonitorSuiteTreeView& view, TreeItem anchor, TreeItem item, const vxengine::Node& node,
                   int& compared)
{
    const CItemTree& tree = view.GetTree();
    const std::vector<vxengine::Node>& kids =
        node.kind == vxengine::NodeKind::Transactor && !node.children.empty() ? node.children[0].children : node.children;
    TreeItem c = tree.GetChild(item);
    for (const vxengine::Node& child : kids) {
        // A failed ASSERT leaves only this call, not the whole walk. The test has failed by then,
        // and the callers go on with the siblings.
        ASSERT_TRUE(c) << node.name.toStdString();
        SCOPED_TRACE(tree.GetItemText(c).toStdString());
        // The place is worked out relative to the anchor: the predicate tells ComputePlace which
        // ancestor stands for the group. With the tester's item as anchor, a tester's copy can be
        // compared with the plan's own root.
        const auto place =
            view.ComputePlace(c, CMonitorSuiteTreeView::CountAll, [&](TreeItem p) { return p == anchor; });
        ASSERT_TRUE(place.valid);
        EXPECT_EQ(place.level, child.placeLevel);
        EXPECT_EQ(place.position, child.placePosition);
        EXPECT_EQ(place.scenario, child.placeScenario);
        ++compared;
        // The anchor stays the same all the way down, while the item just compared becomes the
        // parent. The traces of the outer calls remain in force, so a failure prints the captions
        // on the way to it.
        ComparePlaces(view, anchor, c, child, compared);
        c = tree.GetNextSibling(c);
    }
}

TEST_F(SuiteUsersTreeTest, EveryItemsPlaceIsTheOneTheEnginesPlanGivesIt)
{
    SuiteBuilder b;
    // "Inner" is reached in two ways, through "Outer" and through the transactor "Rate". The same
    // two scripts must get a different place on each path.
    const TreeItem inner = b.Definition(QStringLiteral("Inner"));
    b.Script(inner, QStringLiteral("i1"));
    b.Script(inner, QStringLiteral("i2"));
    const TreeItem outer = b.Definition(QStringLiteral("Outer"));
    b.Script(outer, QStringLiteral("o1"));
    const TreeItem sel = b.Selector(outer, KindSelectorRandom, 1);
    b.Script(sel, QStringLiteral("o2"));
    b.Scenario(outer, QStringLiteral("Inner"));
    b.Script(outer, QStringLiteral("o3"));
    const TreeItem group = b.Group(QStringLiteral("Mix"), 1);
    b.Script(group, QStringLiteral("g1"));
    b.Scenario(group, QStringLiteral("Outer"));
    const TreeItem gsel = b.Selector(group, KindSelectorSequential, 2);
    b.Script(gsel, QStringLiteral("g2"));
    b.Transactor(gsel, QStringLiteral("Rate"), QStringLiteral("Inner"), 2, 3);
    b.Sync(group, QStringLiteral("Gate"));
    b.Script(group, QStringLiteral("g3"));
    vxengine::Plan plan;
    QString error;
    // The plan is built from the suite in memory, while the view below reads the file written from
    // the same suite. The two sides reach their places separately.
    ASSERT_TRUE(vxengine::BuildSchedule(b.suite, plan, &error)) << error.toStdString();
    ASSERT_EQ(plan.groups.size(), 1u);

    Testers(QStringLiteral("Mix"), 1);
    auto* view = Open<CMonitorSchedUserView>(Written(b, QStringLiteral("Mix")));
    ASSERT_TRUE(view);
    // Opens every branch (the tree builds each when first opened).
    ToggleByUser(*view, Find(*view, "User Groups/Mix"), true);
    const TreeItem tester = Find(*view, "User Groups/Mix/Mix[1]");
    ToggleByUser(*view, tester, true);
    // Each pass opens the first placeholder it meets and then starts again from the tester,
    // because opening changes the tree being walked. Opening "Outer" brings in "Inner" with a
    // placeholder of its own, so a single pass would not do. The loop ends when a pass finds none.
    for (bool more = true; more;) {
        more = false;
        for (TreeItem i = tester; i; i = view->GetTree().GetNextItemPreOrder(i)) {
            TreeItem first = view->GetTree().GetChild(i);
            if (first && ItemNameOfCaption(view->GetTree().GetItemText(first)) == "scen_dummy") {
                ToggleByUser(*view, i, true);
                more = true;
                break;
            }
        }
    }
    int compared = 0;
    ComparePlaces(*view, tester, tester, plan.groups[0].root, compared);
    // Five items in the group, four in "Outer", one in its selector, two in "Inner" there, two in
    // the group's selector and two under "Rate" make 16. The total shows that no branch was passed
    // over.
    EXPECT_EQ(compared, 16);
}

} // namespace
