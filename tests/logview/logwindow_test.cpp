// Opening test logs and what their windows show and offer.
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "logview/logsummarytextview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/win/cmdui.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

using namespace logtest;

namespace {

// Looks the field up by its object name, "edit" followed by the control id, among the children of
// the summary pane. A control that is not there gives "<no edit>", so a comparison with an empty
// string passes only when the field exists and holds nothing.
QString EditText(CLogChildWnd* w, int id)
{
    auto* edit = w->GetSummaryTextView()->GetWidget()->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
    return edit ? edit->text() : QStringLiteral("<no edit>");
}

} // namespace

TEST_F(LogViewTest, OpeningALogShowsItsWindowAndOpeningItAgainActivatesIt)
{
    // The fourth argument lists the log's events by type code and name, the last one is the number
    // of test case results; tests that leave it out get a log without results.
    auto l = MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 3);
    CLogDoc* doc = CTestLogOpener::OpenOrActivate(l);
    ASSERT_NE(doc, nullptr);
    CLogChildWnd* w = FrameOf(doc);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowText(), "Test Log - L");
    EXPECT_EQ(doc->GetBuildName(), "Build 1");
    EXPECT_EQ(doc->GetLogFolderName(), "Default");
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_FALSE(app->m_spLogToOpen) << "the hand-off slot is emptied after the open";

    // Minimised and opened again: the same window comes back, no second one.
    w->GetSubWindow()->showMinimized();
    // The second request comes with a log fetched again by its three names, not with l, and must
    // still lead to the document that is already open.
    EXPECT_EQ(CTestLogOpener::OpenOrActivate(server->LogByNames("Build 1", "Default", "L")), doc);
    EXPECT_EQ(OpenDocuments(), 1u);
    EXPECT_FALSE(w->GetSubWindow()->isMinimized());

    // The same log name in another folder, and names that differ only in
    // letter case, are other logs.
    MakeLog("Build 1", "Nightly", "L");
    MakeLog("Build 1", "Default", "l");
    CLogDoc* other = CTestLogOpener::OpenOrActivate(server->LogByNames("Build 1", "Nightly", "L"));
    CLogDoc* lower = CTestLogOpener::OpenOrActivate(server->LogByNames("Build 1", "Default", "l"));
    EXPECT_NE(other, doc);
    EXPECT_NE(lower, doc);
    // One document for L in Default, one for L in Nightly and one for l in Default. A comparison
    // that ignored the folder or the letter case would leave fewer.
    EXPECT_EQ(OpenDocuments(), 3u);
}

TEST_F(LogViewTest, WithoutTheCaseResultRightTheLogIsReadOnlyAndCannotBeSaved)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 4);
    vex::VexAdmin admin(projectPath);
    admin.AddUser("reader", kPassword, false);
    admin.Grant("reader", "*", vex::right::All);
    // Everything is granted first and the one right taken back by granting 0 on its type. The case
    // result grant has to narrow the wider one, or the log would open for writing.
    admin.Grant("reader", vex::type::CaseResult, 0);
    // Both pointers move to the reader's session in one statement. If just the fixture's server
    // changed, the app would still hold the earlier session, and the rights set up above would not
    // be the ones under test.
    app->m_spServer = server = Login("reader");

    CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(FrameOf(doc)->GetWindowText(), "Test Log - L (Read Only)");
    // Even with a change in the grid Save stays disabled.
    CResultsGrid* grid = FrameOf(doc)->GetSummaryView()->GetGrid();
    grid->SelectRow(0);
    grid->PromoteSelected();
    // Without this check a disabled Save could simply mean that there was nothing to save.
    ASSERT_TRUE(grid->IsModified());
    // UpdateState asks the window how it would show a command: first is whether it is enabled,
    // second its check mark, 1 or 0.
    EXPECT_FALSE(UpdateState(FrameOf(doc), CLogDoc::ID_FILE_SAVE).first);
}

TEST_F(LogViewTest, SaveIsEnabledByUnsavedChangesAndStoresThem)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 4);
    CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    ASSERT_NE(doc, nullptr);
    CLogChildWnd* w = FrameOf(doc);
    EXPECT_FALSE(UpdateState(w, CLogDoc::ID_FILE_SAVE).first);
    CResultsGrid* grid = w->GetSummaryView()->GetGrid();
    grid->SelectRow(0);
    grid->PromoteSelected();
    EXPECT_TRUE(UpdateState(w, CLogDoc::ID_FILE_SAVE).first);
    // The save goes through the window's command routing, as it would from the menu, so the
    // handler is tested together with its wiring.
    w->SendMessage(WM_COMMAND, CLogDoc::ID_FILE_SAVE);
    EXPECT_FALSE(grid->IsModified());
    // A second session reads the log back, so the check sees what was stored and not what the
    // window's own objects still remember.
    auto session = Login("admin");
    auto again = session->LogByNames("Build 1", "Default", "L");
    vex::CaseResultQuery promoted;
    // Sorted by promotion, highest first, the one promoted result of the four comes to the front,
    // so fetching a single row from position 0 is enough to find it.
    promoted.sort = vex::CaseResultQuery::Sort::Promotion;
    promoted.descending = true;
    EXPECT_TRUE(again->CaseResultRange(promoted, 0, 1).front()->IsPromoted());
}

TEST_F(LogViewTest, ALogThatCannotBeBoundShowsMessage122AndNoWindow)
{
    // A log deleted between the choice and the open.
    auto l = MakeLog("Build 1", "Default", "Gone");
    l->Delete();
    CScriptedMessageBoxes boxes;
    boxes.Expect("Unable to open the test log.");
    // The hand-off slot is filled by hand and the template called directly with an empty path,
    // because the log to open travels in the slot and not as a file name. The variable l still
    // holds the deleted log, which is what a user's stale choice amounts to.
    app->m_spLogToOpen = l;
    EXPECT_EQ(tmpl->OpenDocumentFile(QString(), TRUE), nullptr);
    EXPECT_EQ(OpenDocuments(), 0u);
    // Counting documents alone would miss a child window left behind after its document failed to
    // open, so the frame's own list is checked as well.
    EXPECT_TRUE(dynamic_cast<CMDIFrameWnd*>(frame)->GetChildFrames().empty());
}

TEST_F(LogViewTest, ARequestByNameReopensAnOpenLogAndAnUnknownOneShowsTheDatastoreError)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogDoc* first = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    ASSERT_NE(first, nullptr);
    // Unlike OpenOrActivate, which hands back the open document, a request by name closes the open
    // copy and opens another. The pointer in first may be stale from here on and is not used
    // again.
    CLogDoc* second = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OpenDocuments(), 1u) << "the open copy closed";

    // The heading and the reason on lines of their own, as casewright-send
    // with an unknown name shows them.
    CScriptedMessageBoxes boxes;
    boxes.Expect("General Datastore Error\nThere is no Log named \"Nope\".");
    boxes.Expect("General Datastore Error\nThere is no Build named \"Build 9\".");
    // The boxes must come in the order in which they were announced: first a known build with an
    // unknown log, then an unknown build. The second names the build although the log name exists
    // elsewhere, so the build is what the message blames.
    EXPECT_EQ(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Nope"), nullptr);
    EXPECT_EQ(CTestLogOpener::OpenTestLogByName("Build 9", "Default", "L"), nullptr);
    // The requests that failed leave the log that was already open alone.
    EXPECT_EQ(OpenDocuments(), 1u);
}

TEST_F(LogViewTest, ALogWithoutResultsOpensOnDetailsAndOneWithResultsOnTestCaseResults)
{
    // This log has an event but no results, so it shows that the results, not the events, decide
    // which tab comes up.
    MakeLog("Build 1", "Default", "Empty", {{3, "Script"}});
    MakeLog("Build 1", "Default", "Full", {{3, "Script"}}, 2);
    CLogChildWnd* empty = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Empty"));
    CLogChildWnd* full = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Full"));
    ASSERT_TRUE(empty && full);
    EXPECT_EQ(empty->GetActiveTab(), CLogWnd::kDetailsTab);
    EXPECT_EQ(full->GetActiveTab(), CLogWnd::kResultsTab);
    EXPECT_EQ(full->GetLogWnd()->GetTabWidget()->tabText(0), "Test Case Results");
    EXPECT_EQ(full->GetLogWnd()->GetTabWidget()->tabText(1), "Details");
}

// Commands of the other tab are disabled: filters and sorts belong to the
// results, Find and Set Test Log Filter to the details.
TEST_F(LogViewTest, CommandsAreEnabledOnlyOnTheirTab)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 2);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    // Each of these 13 ids and the 2 below is asked for on both tabs, 30 checks in all. A command
    // moved from one tab to the other has to change lists here.
    const UINT resultsOnly[] = {35276, 35255, 35256, 35257, 35271, 35272, 35273, 35274, 35260, 35344, 35292, 35293, 35294};
    const UINT detailsOnly[] = {35319, 35318};
    // The results tab comes first and the details tab last. The Find Next check after the loop
    // depends on that order.
    for (int tab : {CLogWnd::kResultsTab, CLogWnd::kDetailsTab}) {
        w->ActivateTab(tab);
        for (UINT id : resultsOnly) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " command " << id);
            EXPECT_EQ(UpdateState(w, id).first, tab == CLogWnd::kResultsTab);
        }
        for (UINT id : detailsOnly) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " command " << id);
            EXPECT_EQ(UpdateState(w, id).first, tab == CLogWnd::kDetailsTab);
        }
    }
    // Find Next waits for a successful search.
    EXPECT_FALSE(UpdateState(w, 35360).first);
}

TEST_F(LogViewTest, FilterCommandsToggleTheGridAndTheirCheckMarks)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 6);   // 3 pass, 3 fail
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CResultsGrid* grid = w->GetSummaryView()->GetGrid();
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(UpdateState(w, 35255).second, 1);   // Actual Fail shown
    // The command is a toggle: the check mark goes from 1 to 0 and the 3 failed rows leave the
    // grid, 6 - 3 = 3.
    w->SendMessage(WM_COMMAND, 35255);
    EXPECT_EQ(UpdateState(w, 35255).second, 0);
    EXPECT_EQ(grid->RowCount(), 3);
    // The results view's context menu shows the same flag (35302 Actual Fail).
    auto menu = w->GetSummaryView()->PrepareContextMenu(CLogSummaryView::IDR_GRID_MENU);
    ASSERT_TRUE(menu);
    // The context menu has its own ids for the same filters, so its marks must be set from the
    // grid's state when the menu is prepared. The unchecked 35302 and the checked 35301 together
    // show that the marks are set one by one.
    EXPECT_FALSE(menu->GetSubMenu(0)->FindAction(35302)->isChecked());
    EXPECT_TRUE(menu->GetSubMenu(0)->FindAction(35301)->isChecked());
    // Hide Equivalent hides the passes (actual == interpreted == pass).
    w->SendMessage(WM_COMMAND, 35276);
    w->SendMessage(WM_COMMAND, 35255);
    w->SendMessage(WM_COMMAND, 35260);
    // The same count as before but other rows: now the 3 passes are gone and the 3 fails remain.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(UpdateState(w, 35260).second, 1);
}

TEST_F(LogViewTest, ContextMenusGrayWhatTheSelectionDoesNotAllow)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}}, 2);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CLogSummaryView* view = w->GetSummaryView();
    CResultsGrid* grid = view->GetGrid();
    grid->SelectRow(0);
    // Promoting the row first makes the two commands differ: 35354 has nothing left to do on it,
    // while 35355 becomes available.
    grid->PromoteSelected();
    auto menu = view->PrepareContextMenu(CLogSummaryView::IDR_ROW_MENU);
    ASSERT_TRUE(menu);
    CMenu* popup = menu->GetSubMenu(0);
    EXPECT_FALSE(popup->FindAction(35354)->isEnabled()) << "Promote on a promoted row";
    EXPECT_TRUE(popup->FindAction(35355)->isEnabled());
    EXPECT_FALSE(popup->FindAction(35352)->isEnabled()) << "no defect tracker for this project";

    // A right click beyond column 5 gives the grid menu, even on a selected row.
    view->OnGridRightClick(1, 6, 10, 10);
    ASSERT_TRUE(view->GetContextMenu());
    EXPECT_EQ(view->GetContextMenu()->GetResourceId(), CLogSummaryView::IDR_GRID_MENU);
    // The click handler returns while its popup is still open, so the popup is closed here before
    // the next right click brings up another.
    view->GetContextMenu()->GetSubMenu(0)->GetQMenu()->close();
    // The row argument is unchanged and just the column differs, 2 in place of 6, so the column
    // alone decides between the two menus.
    view->OnGridRightClick(1, 2, 10, 10);
    EXPECT_EQ(view->GetContextMenu()->GetResourceId(), CLogSummaryView::IDR_ROW_MENU);
    view->GetContextMenu()->GetSubMenu(0)->GetQMenu()->close();
}

TEST_F(LogViewTest, DetailsMenusFollowTheEventType)
{
    struct Case {
        const char* name;
        int type;
        QList<vex::LogEventProperty> properties;
        UINT menu;
    };
    const Case cases[] = {
        {"script", 4, {}, 1205},
        {"suite", 5, {}, 1211},
        {"virtual tester", 12, {}, 1212},
        {"verification point", 20, {{"_Vex37", 1}}, 1206},
        {"expected-result point", 20, {{"_Vex37", 15}}, 1243},
        {"verification point without kind", 20, {}, 1206},
        {"tool result", 27, {}, 1209},
        {"unexpected window", 31, {}, 1208},
        {"expected result", 37, {}, 1245},
        {"other", 99, {}, 1204},
    };
    // The events are made in table order and ids count up from 1, so event n belongs to cases[n -
    // 1]. A new case can go anywhere in the table as long as it stays a top-level event.
    QList<LogEvent> events;
    for (const Case& c : cases)
        events << LogEvent{c.type, QString::fromLatin1(c.name), c.properties};
    auto l = MakeLog("Build 1", "Default", "L", events);
    for (qint64 id = 1; id <= qint64(std::size(cases)); ++id) {
        SCOPED_TRACE(cases[id - 1].name);
        // MenuForEvent is static and needs no window. Type 20 is the one code here with two menus:
        // a "_Vex37" of 15 gives 1243, while 1 or no such property gives 1206. A type without a
        // menu of its own, such as 99, falls back to 1204.
        EXPECT_EQ(CLogDetailView::MenuForEvent(l->EventById(id)), cases[id - 1].menu);
    }
}

TEST_F(LogViewTest, FirstStartShowsDefaultColumnWidthsAndClosingStoresThem)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    ASSERT_NE(doc, nullptr);
    CEventTree* tree = FrameOf(doc)->GetDetailView()->GetTree();
    // Tree order: event type, result, date and time, failure reason,
    // computer, defects. Each column starts at its default width and widens
    // to its header and the events it shows (see datewidths_test.cpp).
    const short expected[] = {200, 75, 125, 75, 100, 100};
    QHeaderView* header = tree->View()->header();
    short shown[6];
    for (short id = 0; id < 6; ++id) {
        // The real widths depend on the font and the date format of the machine, so they are noted
        // here and later compared with what closing writes, rather than with fixed numbers.
        shown[id] = tree->GetColumnWidth(id);
        EXPECT_GE(shown[id], expected[id]) << "column " << id;
        EXPECT_GE(shown[id], header->sectionSizeHint(id)) << "column " << id;
    }
    // One column is changed as a user would drag it. A value unlike the default of 200 tells a
    // stored width from one that was merely set up again.
    tree->View()->setColumnWidth(0, 260);

    FrameOf(doc)->SendMessage(WM_CLOSE);
    EXPECT_EQ(OpenDocuments(), 0u);
    // The names are not in column order: the date is column 2 and the result column 1. The last
    // two names have no column among the six of this tree and are expected at 75. The names must
    // match the profile entries to the letter.
    const std::pair<const char*, int> stored[] = {
        {"EventTypeCol", 260},         {"DateTimeCol", shown[2]},     {"ResultCol", shown[1]},
        {"FailureReasonCol", shown[3]}, {"ComputerNameCol", shown[4]}, {"DefectCol", shown[5]},
        {"ScriptNameCol", 75},          {"ScriptLineNumberNol", 75},
    };
    // The fallback of -1 can never be a column width, so an entry that was not written fails
    // instead of passing by chance.
    for (const auto& [name, width] : stored)
        EXPECT_EQ(app->GetProfileInt("LogTreeColumns", name, -1), width) << name;

    // The next window reads them back.
    CLogDoc* again = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L");
    EXPECT_EQ(FrameOf(again)->GetDetailView()->GetTree()->GetColumnWidth(0), 260);
}

TEST_F(LogViewTest, WindowStateIsRestoredSizeOnlyAndSummaryTextStaysHidden)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSubWindow()->size(), QSize(750, 400)) << "first start";
    EXPECT_EQ(w->GetSubWindow()->pos(), QPoint(0, 0));
    // 156, or wider when the summary's dates need it.
    EXPECT_GE(w->GetSplitter()->sizes().value(0), 156);
    // The pane may grow for its dates but must leave at least half of the splitter to the log.
    EXPECT_LE(w->GetSplitter()->sizes().value(0), w->GetSplitter()->width() / 2);
    EXPECT_EQ(UpdateState(w, 35320).first, true);
    w->SendMessage(WM_COMMAND, 35320);
    EXPECT_FALSE(w->IsSummaryTextShown());
    w->GetSubWindow()->setGeometry(40, 30, 600, 350);
    w->SendMessage(WM_CLOSE);
    // The last four numbers are left, top, right and bottom, not a size: 40 + 600 = 640 and 30 +
    // 350 = 380.
    EXPECT_EQ(app->GetProfileString("WindowStates", "LogWindowPosition"), "0,1,40,30,640,380");
    EXPECT_EQ(app->GetProfileInt("WindowStates", "LogSummaryTextOpen", -1), 0);

    CLogChildWnd* next = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(next, nullptr);
    // Of the stored rectangle just the size comes back, 640 - 40 = 600 by 380 - 30 = 350; the
    // window starts at the corner again.
    EXPECT_EQ(next->GetSubWindow()->geometry(), QRect(0, 0, 600, 350));
    EXPECT_FALSE(next->IsSummaryTextShown());
    // isHidden asks whether the pane itself was hidden; a test for not being visible would also
    // pass when a parent is not shown.
    EXPECT_TRUE(next->GetSummaryTextView()->GetWidget()->isHidden());

    // Wider than the frame leaves: flush with its right edge.
    next->SendMessage(WM_CLOSE);
    // The open window must be closed before this, since closing writes its own position and would
    // overwrite the entry made here.
    app->WriteProfileString("WindowStates", "LogWindowPosition", "0,1,0,0,5000,300");
    CLogChildWnd* wide = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(wide, nullptr);
    // The room is measured on the live window because it depends on the frame. The stored width of
    // 5000 is cut down to it, while the height of 300 fits and stays.
    const int room = wide->GetSubWindow()->mdiArea()->viewport()->width();
    EXPECT_EQ(wide->GetSubWindow()->geometry(), QRect(0, 0, room, 300));
}

TEST_F(LogViewTest, SummaryTextShowsTheLogsFacts)
{
    auto iteration = server->CreateAsset(vex::type::Iteration, "Release 2");
    // The build is made before the log so that it can carry the iteration. MakeLog then names the
    // same build, and the pane has to get from the log through its build to "Release 2".
    auto build = server->CreateAsset(vex::type::Build, "Build 7");
    build->SetProperty("Iteration", iteration->Key());
    build->Commit();
    // The event is named "Suite" but its "_Vex7" says "Checkout suite", so the suite field below
    // shows that the property is read and not the name. The unrelated property and event in front
    // of it must be passed over.
    MakeLog("Build 7", "Nightly", "Run", {{3, "Setup"}, {5, "Suite", {{"_Vex13", "x"}, {"_Vex7", "Checkout suite"}}}});
    MakeLog("Build 8", "Plain", "Bare", {{3, "Setup"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 7", "Nightly", "Run"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_SUITE), "Checkout suite");
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_BUILD), "Build 7");
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_LOG_FOLDER), "Nightly");
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_ITERATION), "Release 2");
    // The expected text comes from the pane's own formatter, so the test does not depend on the
    // locale of the machine.
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_START),
              CLogSummaryTextView::FormatDateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 0))));
    EXPECT_EQ(EditText(w, CLogSummaryTextView::IDC_END),
              CLogSummaryTextView::FormatDateTime(QDateTime(QDate(2026, 3, 4), QTime(11, 30))));
    // Both sides above use the same formatter, so a year cut to two digits would go unnoticed
    // there; this line demands all four.
    EXPECT_TRUE(EditText(w, CLogSummaryTextView::IDC_START).contains("2026"));

    // No suite start and a build without an iteration: those stay empty.
    CLogChildWnd* bare = FrameOf(CTestLogOpener::OpenTestLogByName("Build 8", "Plain", "Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(EditText(bare, CLogSummaryTextView::IDC_SUITE), "");
    EXPECT_EQ(EditText(bare, CLogSummaryTextView::IDC_ITERATION), "");
    EXPECT_EQ(EditText(bare, CLogSummaryTextView::IDC_BUILD), "Build 8");
}

TEST_F(LogViewTest, OnlyAChangeOfTheAppliedFilterReloadsTheDetails)
{
    auto filter = server->CreateAsset(vex::type::LogFilter, "Failures");
    auto other = server->CreateAsset(vex::type::LogFilter, "Others");
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CLogDetailView* details = w->GetDetailView();
    details->ApplyLogFilter("Failures", filter->Key());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "Currently Selected Filter: Failures");

    // Three notices that must change nothing, each off in one point from the one that counts:
    // another filter's key, then code 4 in place of 3, then another asset type with the right key.
    w->OnAssetNotice(3, "LogFilter", "Renamed other", other->Key());
    w->OnAssetNotice(4, "LogFilter", "Renamed", filter->Key());
    w->OnAssetNotice(3, "Build", "Renamed", filter->Key());
    EXPECT_EQ(details->GetFilterName(), "Failures");
    // Code 3, the filter type and the key of the applied filter together make the view take the
    // new name, which must reach the status bar too.
    w->OnAssetNotice(3, "LogFilter", "Only failures", filter->Key());
    EXPECT_EQ(details->GetFilterName(), "Only failures");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "Currently Selected Filter: Only failures");
}

// Without a log filter the status pane is empty, not a label with nothing
// after it.
TEST_F(LogViewTest, TheFilterPaneNamesTheAppliedFilterAndIsEmptyWithoutOne)
{
    auto filter = server->CreateAsset(vex::type::LogFilter, "Failures");
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    w->ActivateTab(1);
    CLogDetailView* details = w->GetDetailView();
    details->ShowFilterInStatusBar();
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "") << "no filter yet";

    details->ApplyLogFilter("Failures", filter->Key());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "Currently Selected Filter: Failures");
    // An empty name and key take the filter off again; the pane must then lose its label as well
    // as the name.
    details->ApplyLogFilter("", "");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "") << "filter taken off";

    // The filter is put back so that closing the window has something to clear from the pane,
    // which belongs to the frame and outlives the window.
    details->ApplyLogFilter("Failures", filter->Key());
    w->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "") << "closed";
}
