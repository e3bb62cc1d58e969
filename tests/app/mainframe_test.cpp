// The main frame: title and user pane, menu 1217, update rules, window and
// bar state across restarts, the close refusals, the clipboard clean-up,
// the dynamic command ranges and the frame's messages.
#include "mainframe_fixture.h"

#include "app/clipboardrecord.h"
#include "app/toolbarmanager.h"
#include "monitor/monitortree.h"
#include "platform/vex/comerror.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QContextMenuEvent>
#include <QTimer>

using namespace frametest;

namespace {

// One line per menu item: nesting by indent, "-" a separator, "id text".
QStringList DescribeMenu(const QList<QAction*>& actions, int depth = 0)
{
    QStringList out;
    // Two spaces a level: "popup &Manage" inside Tools is indented by 2 and its items, from the
    // recursive call at depth 2, by 4. The texts keep their & and tab, so a changed mnemonic or
    // shortcut text shows in a comparison.
    const QString indent(depth * 2, ' ');
    for (QAction* a : actions) {
        if (a->isSeparator())
            out << indent + "-";
        else if (a->menu())
            out << indent + "popup " + a->text() << DescribeMenu(a->menu()->actions(), depth + 1);
        else
            out << indent + QString::number(CMenu::CommandIdOf(a)) + " " + a->text();
    }
    return out;
}

// isVisibleTo asks whether the bar would be visible if main were shown, so the answer does not
// depend on the main window being on screen. A missing bar or widget counts as not shown.
bool IsShown(CWnd* bar, QWidget* main) { return bar && bar->GetWidget() && bar->GetWidget()->isVisibleTo(main); }

} // namespace

TEST_F(FrameTest, AfterLoginShowsProjectTitleAndUser)
{
    ASSERT_TRUE(MakeFrame());
    EXPECT_EQ(frame->GetWindowText(), "Orbit - Veltran Casewright (Perusa Edition)");
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), kUser);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(2), QString());
    UINT id, style;
    int width;
    frame->GetStatusBar().GetPaneInfo(0, id, style, width);
    EXPECT_EQ(width, 300);
    frame->GetStatusBar().GetPaneInfo(1, id, style, width);
    EXPECT_EQ(width, 125);
    frame->GetStatusBar().GetPaneInfo(2, id, style, width);
    // Pane 2 takes the remaining width, so its style is checked and not a number of pixels.
    EXPECT_TRUE(style & SBPS_STRETCH);
    // The indicator sits in pane 2, hidden.
    QWidget* indicator = frame->GetStatusIndicator().GetWidget();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->parentWidget()->objectName(), "pane2");
    EXPECT_TRUE(indicator->isHidden());
}

TEST_F(FrameTest, MenuBarIsMenu1217WithAccelerators)
{
    ASSERT_TRUE(MakeFrame());
    // The whole menu bar in order, so an item added, moved or lost fails the test. Toolbars has
    // just its two fixed items because this profile holds no user toolbar.
    const QStringList expected{
        "popup &File",
        "  35365 Open Test Lo&g...\tCtrl+G",
        "  32806 Sa&ve All...",
        "  -",
        "  57665 E&xit",
        "popup &View",
        "  35192 Test Asset &Workspace",
        "  -",
        "  59393 &Status Bar",
        "  popup &Toolbars",
        "    32775 &Standard",
        "    32777 &Tools",
        "popup &Tools",
        "  popup &Manage",
        "    35211 &Builds...",
        "    35218 &Log Event Property Types...",
        "    35219 Log &Filters...",
        "  -",
        "  popup &Veltran Test",
        "    32793 Veltran &GUI Recorder",
        "    35440 Veltran &Manual Tester",
        "  32796 Veltran &Administrator",
        "  35094 Veltran &Defect Tracker",
        "  35553 Veltran M&odeler",
        "popup &Window",
        "  57650 &Cascade",
        "  57651 Tile &Horizontal",
        "  57652 Tile &Vertical",
        "  -",
        "  32810 Close &All",
        "popup &Help",
        "  57667 &Contents and Index",
        "  35403 E&xtended Help",
        "  -",
        "  33031 Veltran on the &Web",
        "  57664 &About Veltran Casewright...",
    };
    EXPECT_EQ(DescribeMenu(Main()->menuBar()->actions()), expected);

    // Of these commands only 35365 is on menu 1217; the other four keys must work without a menu
    // item.
    const std::pair<const char*, UINT> accelerators[] = {
        {"Ctrl+F", 35319}, {"Ctrl+G", 35365}, {"Ctrl+P", 57607}, {"Ctrl+S", 57603}, {"F3", 35394}};
    for (const auto& [keys, id] : accelerators) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(frame->FindAccelerator(QKeySequence(keys)), id);
    }
}

TEST_F(FrameTest, UpdateRules)
{
    ASSERT_TRUE(MakeFrame());
    struct Case {
        UINT id;
        bool enabled;
    } cases[] = {
        {57634, false}, {57635, false}, {57637, false}, // Copy, Cut, Paste
        {35440, false},                                 // manual-testing tool
        {32807, false},                                 // Delete
        {32806, true},                                  // Save All: the application saves the open logs
        {57603, false},                                 // Save: not on menu 1217
        {35037, false},                                 // no compare-report right
        {35441, true},                                  // workspace bar visible
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh object for each command, so that no state is carried from one case to the next.
        CCmdUI ui;
        ui.m_nID = c.id;
        // As in MFC, FALSE means that a missing handler alone does not disable the command. This
        // loop therefore tests the update rules, and the menu check further down covers items
        // without a handler.
        ui.DoUpdate(frame, FALSE);
        EXPECT_EQ(bool(ui.m_bEnabled), c.enabled);
    }

    // The menu item itself: the manual-testing tool is gray when its
    // pop-up opens, and so is its neighbour that nothing handles yet; an
    // item with a handler and no update rule stays enabled.
    auto popupOf = [](QAction* a) {
        // Finds the pop-up that holds an action: the first object the action was added to, or null
        // if there is none or it is not a menu.
        return a->associatedObjects().isEmpty() ? nullptr : qobject_cast<QMenu*>(a->associatedObjects().first());
    };
    QAction* tool = frame->GetMenuBar()->FindAction(35440);
    ASSERT_TRUE(tool);
    // Refreshes the pop-up as opening it would. 32793 sits in the same pop-up as 35440, so this
    // one call also settles the neighbour checked below.
    CMenu::UpdateMenu(popupOf(tool), frame, frame->m_bAutoMenuEnable);
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_FALSE(frame->GetMenuBar()->FindAction(32793)->isEnabled());
    QAction* open = frame->GetMenuBar()->FindAction(35365);
    ASSERT_TRUE(open);
    // 35365 is in the File pop-up, which the call above did not touch.
    CMenu::UpdateMenu(popupOf(open), frame, frame->m_bAutoMenuEnable);
    EXPECT_TRUE(open->isEnabled());
}

TEST_F(FrameTest, FirstStartLayout)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(CMainFrame::InitialShowCommand());
    QApplication::processEvents();
    const QRect desk = QGuiApplication::primaryScreen()->geometry();
    // The top left is at 10,10 and 20 pixels stay free at the far edges, so 30 come off each
    // dimension: a 1280x1024 screen gives 1250x994, ending at 1260 and 1004.
    EXPECT_EQ(frame->GetWidget()->geometry(), QRect(10, 10, desk.width() - 30, desk.height() - 30));

    QMainWindow* main = Main();
    EXPECT_TRUE(IsShown(frame->GetToolBar(CMainFrame::ID_BAR_STANDARD), main));
    EXPECT_TRUE(IsShown(frame->GetToolBar(CMainFrame::ID_BAR_TOOLS), main));
    // These four are created at start but hidden, so GetToolBar must find them before they are
    // first shown.
    for (UINT id : {CMainFrame::ID_BAR_SUITE, CMainFrame::ID_BAR_RUN, CMainFrame::ID_BAR_TESTLOG,
                    CMainFrame::ID_BAR_SOURCECONTROL}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(frame->GetToolBar(id));
        EXPECT_FALSE(IsShown(frame->GetToolBar(id), main));
    }
    // Tools is docked right after Standard.
    EXPECT_LT(frame->GetToolBar(CMainFrame::ID_BAR_STANDARD)->GetWidget()->x(),
              frame->GetToolBar(CMainFrame::ID_BAR_TOOLS)->GetWidget()->x());
    // The monitor bar, too, exists while hidden and can be reached by its id.
    EXPECT_FALSE(IsShown(&frame->m_wndMonitorBar, main));
    EXPECT_EQ(frame->GetControlBar(CMainFrame::ID_BAR_MONITOR), &frame->m_wndMonitorBar);

    CDockControlBar& ws = frame->GetWorkspaceBar();
    EXPECT_EQ(ws.GetDlgCtrlID(), int(CMainFrame::ID_BAR_WORKSPACE));
    EXPECT_EQ(ws.GetDockWidget()->windowTitle(), "Test Asset Workspace");
    EXPECT_EQ(ws.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(ws.GetWidget()->width(), 220);

    // Buttons of the six toolbars, separators as 0.
    const std::pair<UINT, std::vector<UINT>> buttons[] = {
        {59392, {35365, 57603, 32806, 57607, 35192, 0, 35319, 35360, 35359, 35358, 35341, 35352, 35320}},
        {59397, {35172, 32812, 35177, 32815, 35174, 32818, 32813, 32814, 32819, 35098}},
        {59398, {32793, 32796, 35094, 35440, 35553}},
        {59399, {32782, 32783, 32784}},
        {59401, {35319, 35360, 35359, 35358, 35341, 35352, 35320}},
        {59402, {35701, 35702, 35703, 35704, 35705, 35706, 35707, 35708}},
    };
    for (const auto& [id, ids] : buttons) {
        SCOPED_TRACE(id);
        CToolBar* bar = frame->GetToolBar(id);
        ASSERT_TRUE(bar);
        // Read back by position, so order and separators count as well as the ids. The seven
        // buttons of 59401 also close the row of 59392; a change to those commands concerns both
        // bars.
        std::vector<UINT> got;
        for (int i = 0; i < bar->GetCount(); ++i)
            got.push_back(bar->GetItemID(i));
        EXPECT_EQ(got, ids);
    }
    EXPECT_EQ(frame->GetToolBar(59401)->GetToolBar()->windowTitle(), "Test Log");
    EXPECT_EQ(frame->GetToolBar(59402)->GetToolBar()->windowTitle(), "Source Control");
}

// Normal close stores the rectangle; a maximised close stores only the
// flags and leaves the last rectangle; the restart is maximised again.
TEST_F(FrameTest, WindowStateAcrossRestarts)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->MoveWindow(QRect(40, 50, 600, 400));
    ASSERT_TRUE(CloseFrame());
    EXPECT_EQ(Profile("Maximized"), 0);
    EXPECT_EQ(Profile("Minimized"), 0);
    EXPECT_EQ(Profile("Left"), 40);
    EXPECT_EQ(Profile("Top"), 50);
    // The profile keeps edges, not sizes: left 40 plus width 600 is 640, and top 50 plus height
    // 400 is 450.
    EXPECT_EQ(Profile("Right"), 640);
    EXPECT_EQ(Profile("Bottom"), 450);

    ASSERT_TRUE(MakeFrame());
    // The rectangle is already in place after MakeFrame, before ShowWindow is called.
    EXPECT_EQ(frame->GetWidget()->geometry(), QRect(40, 50, 600, 400));
    EXPECT_EQ(CMainFrame::InitialShowCommand(), SW_SHOWNORMAL);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(frame->IsZoomed());
    ASSERT_TRUE(CloseFrame());
    EXPECT_EQ(Profile("Maximized"), 1);
    EXPECT_EQ(Profile("Left"), 40);
    EXPECT_EQ(Profile("Right"), 640);

    // Asked while no frame exists: the answer comes from what the last close stored.
    EXPECT_EQ(CMainFrame::InitialShowCommand(), SW_SHOWMAXIMIZED);
}

TEST_F(FrameTest, BarLayoutSurvivesRestart)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->SendMessage(WM_COMMAND, 32775); // hide Standard
    frame->SendMessage(WM_COMMAND, 32984); // show Run
    // The list holds command ids with 0 as a separator. The first user toolbar gets id 59424.
    CToolBar* mine = frame->GetToolBarManager()->CreateUserToolBar("Mine", {35365, 0, 32810});
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->GetDlgCtrlID(), 59424);
    // Gives a built-in bar a new set of buttons, so the restart has to bring back changes to both
    // kinds of bar.
    frame->GetToolBarManager()->SetButtons(CMainFrame::ID_BAR_TOOLS, {32793, 32796});
    ASSERT_TRUE(CloseFrame());

    // A new frame object, so the layout checked from here on must have been stored at the close.
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    QMainWindow* main = Main();
    EXPECT_FALSE(IsShown(frame->GetToolBar(CMainFrame::ID_BAR_STANDARD), main));
    EXPECT_TRUE(IsShown(frame->GetToolBar(CMainFrame::ID_BAR_RUN), main));
    EXPECT_TRUE(IsShown(frame->GetToolBar(CMainFrame::ID_BAR_TOOLS), main));
    // Looked up again by id, because the pointer mine belongs to the frame that was closed.
    CToolBar* again = frame->GetToolBar(59424);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetToolBar()->windowTitle(), "Mine");
    EXPECT_EQ(frame->GetToolBarManager()->GetButtons(59424), (std::vector<UINT>{35365, 0, 32810}));
    EXPECT_EQ(frame->GetToolBarManager()->GetButtons(CMainFrame::ID_BAR_TOOLS), (std::vector<UINT>{32793, 32796}));
    EXPECT_TRUE(IsShown(again, main));
    EXPECT_EQ(frame->GetWorkspaceBar().GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
}

TEST_F(FrameTest, UserToolbarsInViewMenuAndContextMenu)
{
    ASSERT_TRUE(MakeFrame());
    // Builds the menu anew at each call, so it shows the toolbars of that moment. The lines are
    // copied out before the menu goes.
    auto contextItems = [this] {
        CMenu menu;
        frame->BuildBarContextMenu(menu);
        return DescribeMenu(menu.GetQMenu()->actions());
    };
    EXPECT_EQ(contextItems(), (QStringList{"32775 Standard", "32777 Tools"}));

    ASSERT_TRUE(frame->GetToolBarManager()->CreateUserToolBar("Mine"));
    // The context menu lists it at once ...
    EXPECT_EQ(contextItems(), (QStringList{"32775 Standard", "32777 Tools", "-", "59424 Mine"}));
    // The Toolbars pop-up is reached through its Standard item, since a pop-up has no command id
    // to search for.
    QMenu* toolbars = frame->GetMenuBar()->FindAction(32775)->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu*>(frame->GetMenuBar()->FindAction(32775)->associatedObjects().first());
    ASSERT_TRUE(toolbars);
    // Still the two fixed items: making a toolbar does not by itself change the View menu.
    EXPECT_EQ(toolbars->actions().size(), 2);
    // ... View > Toolbars from the next activation on, once however often.
    frame->SendMessage(WM_ACTIVATE, 1);
    frame->SendMessage(WM_ACTIVATE, 1);
    EXPECT_EQ(DescribeMenu(toolbars->actions()), (QStringList{"32775 &Standard", "32777 &Tools", "-", "59424 Mine"}));

    // Its command toggles it; its update rule checks it while visible.
    frame->ShowWindow(SW_SHOWNORMAL);
    CToolBar* mine = frame->GetToolBar(59424);
    // The toolbar's id is also the command that toggles it, so 59424 hides the bar here and shows
    // it again below.
    frame->SendMessage(WM_COMMAND, 59424);
    EXPECT_FALSE(IsShown(mine, Main()));
    CCmdUI ui;
    ui.m_nID = 59424;
    ui.DoUpdate(frame, FALSE);
    EXPECT_EQ(ui.m_nCheck, 0);
    frame->SendMessage(WM_COMMAND, 59424);
    ui.DoUpdate(frame, FALSE);
    EXPECT_EQ(ui.m_nCheck, 1);

    // All nine ids in use: no tenth toolbar.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(frame->GetToolBarManager()->CreateUserToolBar(QString("Bar %1").arg(i)));
    // "Mine" and the eight bars just made use up the ids; the next call answers with nullptr,
    // which callers must expect.
    EXPECT_EQ(frame->GetToolBarManager()->CreateUserToolBar("Tenth"), nullptr);
}

TEST_F(FrameTest, SuiteToolbarAutomaticShowing)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    // GetSuiteToolbarAuto tells whether the bar follows the suite windows. AutoShowSuiteToolbar
    // sets it to 1 when the profile option is on, HideSuiteToolbar leaves it alone, and the user's
    // toggle sets it to 0. ShowSuiteToolbar brings the bar back while it is 1.
    CToolBar* suite = frame->GetToolBar(CMainFrame::ID_BAR_SUITE);

    // The option is changed while the frame is open, so AutoShowSuiteToolbar has to read it at the
    // call and not at start-up.
    app->WriteProfileInt("SchedOpts", "Show Insert Toolbar", 0);
    frame->AutoShowSuiteToolbar();
    EXPECT_FALSE(IsShown(suite, Main()));
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 0);

    app->WriteProfileInt("SchedOpts", "Show Insert Toolbar", 1);
    frame->AutoShowSuiteToolbar();
    EXPECT_TRUE(IsShown(suite, Main()));
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 1);
    frame->HideSuiteToolbar();
    EXPECT_FALSE(IsShown(suite, Main()));
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 1); // comes back with the next suite window
    frame->ShowSuiteToolbar();
    EXPECT_TRUE(IsShown(suite, Main()));

    // The user's own toggle ends the automatic behaviour.
    frame->SendMessage(WM_COMMAND, 32776);
    EXPECT_FALSE(IsShown(suite, Main()));
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 0);
    // The automatic state is 0 now, so this call has no effect and the user's choice stands.
    frame->ShowSuiteToolbar();
    EXPECT_FALSE(IsShown(suite, Main()));
}

namespace {

// Supplies open log documents without a frame window or view. It passes no runtime classes from
// which documents could be made, so OpenDocumentFile creates a plain CDocument itself, ignoring
// the path.
class CLogTemplate : public CDocTemplate {
public:
    CLogTemplate() : CDocTemplate(CMainFrame::IDR_LOGTYPE, nullptr, nullptr, nullptr) {}
    CDocument* OpenDocumentFile(const QString&, BOOL) override
    {
        auto* doc = new CDocument;
        // Puts the document on the template's list, the one CloseRefusals reads through
        // GetDocuments.
        AddDocument(doc);
        return doc;
    }
};

} // namespace

// The log windows close first; then a running suite or report generation
// keeps the frame open with its message.
TEST_F(FrameTest, CloseRefusals)
{
    auto* logs = new CLogTemplate;
    app->GetDocManager()->AddDocTemplate(logs, TRUE);
    struct Case {
        const char* name;
        // A pointer to member, so that one loop can set either flag on the frame of its round.
        int CMainFrame::*flag;
        const char* text;
        UINT icon;
    } cases[] = {
        {"suite running", &CMainFrame::m_nSuiteRunning,
         "A suite is running, select Monitor->Stop Test Run from the main menu before exiting Casewright.", 0},
        {"reports", &CMainFrame::m_nReportsFlag,
         "Generating reports. Please retry after the report generation is complete.", MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with a successful close, which stored the window state. Without
        // this deletion the check for -1 below would find that round's value.
        app->GetProfile().Delete(CMainFrame::kWindowSection, QString());
        ASSERT_TRUE(MakeFrame());
        logs->OpenDocumentFile(QString(), TRUE);
        ASSERT_EQ(logs->GetDocuments().size(), 1u);
        // Set after the log is open, so that the close has both a document to close and a reason
        // to refuse.
        frame->*c.flag = 1;
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.text, IDOK);
        EXPECT_FALSE(CloseFrame());
        EXPECT_TRUE(boxes.AllShown());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Icon(), c.icon);
        // The log is gone although the frame stayed: a refused close does not bring closed
        // documents back.
        EXPECT_TRUE(logs->GetDocuments().empty());
        EXPECT_EQ(Profile("Maximized"), -1); // nothing saved
        // The refusal lasts as long as the flag: with it cleared, the same frame closes normally.
        frame->*c.flag = 0;
        ASSERT_TRUE(CloseFrame());
    }
}

TEST_F(FrameTest, CloseDuringPrintPreviewOnlyEndsThePreview)
{
    ASSERT_TRUE(MakeFrame());
    // With preview mode on, WM_CLOSE leaves the frame open, and the profile shows that no window
    // state was stored. Once the mode is off, the next close goes through.
    frame->OnSetPreviewMode(TRUE);
    EXPECT_FALSE(CloseFrame());
    EXPECT_EQ(Profile("Maximized"), -1);
    frame->OnSetPreviewMode(FALSE);
    EXPECT_TRUE(CloseFrame());
}

TEST(ClipboardRecord, ClearsOnlyOurOwnRecords)
{
    QClipboard* cb = QGuiApplication::clipboard();
    // Clearing takes two things: the record was written by this program, and its last field is 1
    // or 2. "key,Suite,3" fails on the field, "Budget,Q3,1" on the origin. A text without commas
    // counts as its own last field, so "1" is cleared when it is ours.
    struct Case {
        const char* text;
        bool ours;
        bool cleared;
    } cases[] = {
        {"Plans\\Release 2,TestPlan,1", true, true},
        {"{9F2C-11},Suite,2", true, true},
        {"1", true, true},
        {"key,Suite,3", true, false},
        {"key,Suite,copy", true, false},
        {"Budget,Q3,1", false, false}, // another program's text that looks alike
        {"2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The two ways of writing matter more than the text: a record written through
        // CClipboardRecord is known as ours, while setText leaves plain text as another program
        // would.
        if (c.ours) {
            CClipboardRecord::Write(c.text);
        } else {
            cb->setText(c.text);
        }
        EXPECT_EQ(CClipboardRecord::ClearIfOwnRecord(), c.cleared);
        // None of the texts is empty, so an empty clipboard afterwards can only mean that it was
        // cleared.
        EXPECT_EQ(cb->text().isEmpty(), c.cleared);
    }
    // An empty clipboard is not an own record, so the answer is false and not an error.
    cb->clear();
    EXPECT_FALSE(CClipboardRecord::ClearIfOwnRecord());
}

TEST_F(FrameTest, CloseEmptiesOurClipboardRecord)
{
    ASSERT_TRUE(MakeFrame());
    CClipboardRecord::Write("Build 7,Build,1");
    ASSERT_TRUE(CloseFrame());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    ASSERT_TRUE(MakeFrame());
    // The text has the form of a record but was not written as one, so the close must leave it to
    // its owner.
    QGuiApplication::clipboard()->setText("x,y,1");
    ASSERT_TRUE(CloseFrame());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x,y,1");
}

namespace {

// Notes which script handler was called and with which index, in place of the handlers' own work.
// The command routing itself is still that of CMainFrame.
class CRoutingFrame : public CMainFrame {
public:
    QStringList calls;

protected:
    void OnNewTestScript(int n) override { calls << QString("new %1").arg(n); }
    void OnOpenTestScript(int n) override { calls << QString("open %1").arg(n); }
    void OnRunTestScript(int n) override { calls << QString("run %1").arg(n); }
};

} // namespace

TEST_F(FrameTest, DynamicScriptRangesNeverReachAnotherRange)
{
    auto* f = MakeFrame<CRoutingFrame>();
    ASSERT_TRUE(f);
    QStringList names;
    // 70 names are more than the 64 ids of a range, so a handler that went by the length of the
    // list would reach into the next range.
    for (int i = 0; i < 70; ++i)
        names << QString("Source %1").arg(i);
    f->m_newSourceNames = f->m_openSourceNames = f->m_runSourceNames = names;
    // The index is the id less the first id of its range: 2048 for new, 2113 for open, 2178 for
    // run, so 2176 is open 63. The cases sit on both edges of each range; 2112 and 2177 lie
    // between ranges and must reach none of them.
    struct Case {
        UINT id;
        const char* call; // "" = no handler
    } cases[] = {
        {2047, ""},        {2048, "new 0"},  {2111, "new 63"}, {2112, ""},       {2113, "open 0"},
        {2176, "open 63"}, {2177, ""},       {2178, "run 0"},  {2241, "run 63"}, {2242, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        f->calls.clear();
        f->OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr);
        // An empty call string stands for an empty list, not for a list with one empty entry.
        EXPECT_EQ(f->calls, c.call[0] ? QStringList{c.call} : QStringList{});
    }
    // Entries past the 64th get no id, so a long list cannot spill over.
    EXPECT_EQ(CMainFrame::ScriptCommandId(CMainFrame::ScriptRange::New, 63), 2111u);
    EXPECT_EQ(CMainFrame::ScriptCommandId(CMainFrame::ScriptRange::New, 64), 0u);
    EXPECT_EQ(CMainFrame::ScriptCommandId(CMainFrame::ScriptRange::Open, 64), 0u);
    // The first id of the run range, the reverse of the 2178 case in the table.
    EXPECT_EQ(CMainFrame::ScriptCommandId(CMainFrame::ScriptRange::Run, 0), 2178u);
    // An id past a short list is taken and ignored.
    f->m_openSourceNames = QStringList{"only"};
    f->calls.clear();
    // 2114 is open index 1, and the list has just index 0. TRUE says the command was taken, so it
    // is not passed on to another handler.
    EXPECT_TRUE(f->OnCmdMsg(2114, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(f->calls.isEmpty());
    // Update notifications are answered and change nothing.
    CCmdUI ui;
    ui.m_nID = 2050;
    EXPECT_TRUE(f->OnCmdMsg(2050, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_TRUE(f->calls.isEmpty());
}

TEST_F(FrameTest, MessagesTakenAndIgnored)
{
    ASSERT_TRUE(MakeFrame());
    // QPointer turns null when its object is deleted. The frame thus takes over the object sent
    // with WM_REPORT_PROGRESS_DONE and deletes it before SendMessage returns; the sender must not
    // use or delete it afterwards. A message without an object is accepted too.
    QPointer<QObject> dialog = new QObject;
    EXPECT_EQ(frame->SendMessage(CMainFrame::WM_REPORT_PROGRESS_DONE, WPARAM(dialog.data())), 0);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(frame->SendMessage(CMainFrame::WM_REPORT_PROGRESS_DONE, 0), 0);
    // The arguments 1 and 2 are not addresses, so a handler that used them as pointers would crash
    // here.
    for (UINT m : {12u, 15u, 19u, 31u, 32u, 17u, 20u, 30u})
        EXPECT_EQ(frame->SendMessage(WM_USER + m, 1, 2), 0);
    for (UINT id : {32773u, 32784u, 32791u, 4393u, 4018u, 1159u, 32988u}) {
        SCOPED_TRACE(id);
        // TRUE shows that the frame has a handler for the command, even where nothing visible
        // follows.
        EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    }
}

TEST_F(FrameTest, DatastoreErrorBox)
{
    // No frame is made in this test: ShowDatastoreError is static and works without a main window.
    CScriptedMessageBoxes boxes;
    // The heading stands apart from the description, never run into it.
    boxes.Expect("General Datastore Error\nThe asset is in use.", IDOK);
    boxes.Expect("General Datastore Error", IDOK);
    CMainFrame::ShowDatastoreError(vex::_com_error(vex::MakeHResult(157), "The asset is in use."));
    // An empty description leaves the heading alone, without a trailing line break.
    CMainFrame::ShowDatastoreError(QString());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].Icon(), MB_ICONINFORMATION);
    EXPECT_EQ(boxes.Shown()[0].Buttons(), MB_OK);
}

// A right click on a toolbar opens the bar menu; one on the window's client
// area opens nothing.
TEST_F(FrameTest, RightClickOnToolbarOpensBarMenu)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    QApplication::processEvents();
    QStringList shown;
    // Must be called before the click is sent. The pop-up holds sendEvent until it closes, so the
    // timer reads its items and closes it from inside; without that the test would hang.
    auto watch = [&] {
        QTimer::singleShot(50, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = DescribeMenu(popup->actions());
                popup->close();
            }
        });
    };
    QToolBar* standard = frame->GetToolBar(CMainFrame::ID_BAR_STANDARD)->GetToolBar();
    // The toolbar's geometry is in the main window's coordinates, which suits an event sent to the
    // main window.
    const QPoint onBar = standard->geometry().center();
    watch();
    QContextMenuEvent barClick(QContextMenuEvent::Mouse, onBar, Main()->mapToGlobal(onBar));
    QApplication::sendEvent(Main(), &barClick);
    EXPECT_EQ(shown, (QStringList{"32775 Standard", "32777 Tools"}));

    // Emptied so that the list from the first click cannot be taken for a menu opened by the
    // second.
    shown.clear();
    const QPoint inClient = Main()->centralWidget()->geometry().center();
    watch();
    QContextMenuEvent clientClick(QContextMenuEvent::Mouse, inClient, Main()->mapToGlobal(inClient));
    QApplication::sendEvent(Main(), &clientClick);
    // Without a pop-up sendEvent returns at once, before the 50 ms timer has fired. The condition
    // stays false, so the wait runs its full 200 ms; the timer also has to fire before shown,
    // which it writes to, goes out of scope.
    PumpUntil([] { return false; }, 200); // let the watcher run
    EXPECT_TRUE(shown.isEmpty());
}

namespace {

// Adds one to the caller's counter when destroyed. The counter is reached through a pointer and so
// must outlive the object; the same goes for CCountedObject.
class CCountedTree : public CMonitorTree {
public:
    explicit CCountedTree(int* deleted) : CMonitorTree(nullptr), m_deleted(deleted) {}
    ~CCountedTree() override { ++*m_deleted; }

private:
    int* m_deleted;
};

class CCountedObject : public CObject {
public:
    explicit CCountedObject(int* deleted) : m_deleted(deleted) {}
    ~CCountedObject() override { ++*m_deleted; }

private:
    int* m_deleted;
};

} // namespace

// The window frees what it owns: the suite clipboard's snapshots and the
// run monitor's pending object; View > Status Bar toggles the status bar.
TEST_F(FrameTest, DestroyFreesOwnedObjects)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    // Sent twice, so the test leaves the status bar as it found it and sees both directions of the
    // toggle.
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(Main()->statusBar()->isVisibleTo(Main()));
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(Main()->statusBar()->isVisibleTo(Main()));

    // Two trees and one pending object make 3. A smaller number would mean a leak, a larger one a
    // second deletion.
    int deleted = 0;
    frame->m_suiteClipboard.Add(new CCountedTree(&deleted));
    frame->m_suiteClipboard.Add(new CCountedTree(&deleted));
    frame->m_pPendingMonitorObject = new CCountedObject(&deleted);
    frame->DestroyWindow();
    // Cleared by hand because the window was destroyed without CloseFrame; otherwise TearDown
    // would call into a frame that is gone.
    frame = nullptr;
    EXPECT_EQ(deleted, 3);
}
