// The test-planning windows of the full client on both datastores: the
// test-script window opened from View > Test Scripts, its menus, its
// source-control commands checked against the datastore and the store of
// versions, and its picture; the test-case check tree and the test-case
// list dialog on the demo's assets, driven with keys and the mouse.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/testlogopener.h"
#include "assets/testcasechecktree.h"
#include "assets/testcaseslistdlg.h"
#include "assets/testscriptctrl.h"
#include "assets/testscriptdoc.h"
#include "assets/testscriptview.h"
#include "logview/logdoc.h"
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/srcctl/sourcecontrol.h"
#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/toolbar.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// StartAsViewer uses this both to create the user and to log in, so the two steps can't drift
// apart.
const QString kViewerPassword = QStringLiteral("Viewer-pass-1");

// Looks only at the bar's top-level entries and compares the raw text, ampersand included: "&View"
// is found, "View" is not. Returns null when no entry with a menu has that text, so callers check
// the result before they use it.
QMenu* PopupOf(QMenuBar* bar, const QString& text)
{
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == text)
            return a->menu();
    return nullptr;
}

// Fixture for the test-script window. It keeps no pointer to the window: the views are looked up
// through the document template each time, and the scripts through the datastore, so a test sees
// the present state after a command has closed, reopened or changed something.
class TestScriptWindow : public BackendHarnessTest {
protected:
    // Walks from the template to its documents and from each document to its views, keeping those
    // of the right class. Without a template the result is empty, which callers read as "no window
    // open". The pointers are of use only while their window is open, so ask again after closing
    // or reopening it.
    static std::vector<CTestScriptView*> Views()
    {
        std::vector<CTestScriptView*> out;
        if (CDocTemplate* t = TestScriptTemplate())
            for (CDocument* d : t->GetDocuments())
                for (CView* v : d->GetViews())
                    if (auto* view = dynamic_cast<CTestScriptView*>(v))
                        out.push_back(view);
        return out;
    }

    // The menu entry is a toggle that also closes an open window, so call this only while no
    // test-script window is open. Returns null when no view appears in time; tests must assert on
    // the result before going on.
    CTestScriptView* Open()
    {
        ChooseFromMenu({"&View", "Test Scr&ipts"});
        if (!PumpUntil([] { return !Views().empty(); }))
            return nullptr;
        // Lets the events still queued by the opening run, so that the tree has its layout before
        // a test takes item rectangles from it.
        QApplication::processEvents();
        return Views().front();
    }

    // Clicks the script's line in the window.
    static void ClickScript(CTestScriptCtrl* ctrl, const QString& name)
    {
        // The search is recursive because scripts lie below their source, not at the top level. It
        // must give a single line: with two of the same name the click could land on the wrong
        // one. A failing ASSERT here leaves only this helper, not the test that called it.
        QTreeWidget* tree = ctrl->Tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Scrolling comes before the rectangle is taken: visualItemRect is in viewport coordinates
        // and changes with the scroll position, and a line out of sight can't be hit by a click.
        tree->scrollToItem(found.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
        // The commands act on the current item, so the helper returns only once the click has made
        // this line current.
        ASSERT_TRUE(PumpUntil([&] { return tree->currentItem() == found.front(); }));
    }

    // Fetches the asset anew on each call, so a test that calls it after a command reads what the
    // datastore holds now. A name that no longer exists is reported by a thrown vex::_com_error,
    // not by a null pointer; the deletion test relies on that.
    vex::IVexAssetPtr Script(const QString& name) const
    {
        return m_server->AssetByName(QLatin1String(vex::type::Script), name);
    }

    QAction* MenuItem(const QString& popup, const QString& text) const
    {
        QMenu* menu = PopupOf(Main()->menuBar(), popup);
        return menu ? ActionNamed(menu->actions(), text) : nullptr;
    }

    // Counts exact matches, each comparison adding 0 or 1, so an entry that was built in twice
    // shows up as 2 where a search by name would just find one of them.
    static int CountOf(QMenu* menu, const QString& text)
    {
        int n = 0;
        for (QAction* a : menu->actions())
            n += a->text() == text;
        return n;
    }

    // Creates a user with all rights on everything except scripts, for which the second grant
    // gives scriptRights instead. With 0 the user can open the window and see the scripts but not
    // change them.
    void StartAsViewer(int scriptRights)
    {
        {
            // The inner block ends the administration object before the client starts, so the user
            // and both grants are in place by the time StartAs logs in.
            vex::VexAdmin admin(m_project);
            admin.AddUser("viewer", kViewerPassword, false);
            admin.Grant("viewer", "*", vex::right::All);
            admin.Grant("viewer", "Script", scriptRights);
        }
        StartAs("viewer", kViewerPassword);
    }
};

// The window lists every script source with its scripts below it, as the
// datastore holds them, drawn in its picture; View > Test Scripts is
// checked while it is open, showed the "Source Control" toolbar first, and
// closes it again.
TEST_P(TestScriptWindow, ListsTheSourcesAndScriptsOfTheDatastoreAndClosesFromTheMenu)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Test Scripts"));
    CToolBar* bar = m_frame->GetToolBar(CMainFrame::ID_BAR_SOURCECONTROL);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetWidget()->isVisible()) << "the source control toolbar is shown with the window";

    CTestScriptCtrl* ctrl = view->m_pTree;
    QTreeWidget* tree = ctrl->Tree();
    const auto sources = m_server->Assets(QLatin1String(vex::type::TestScriptSource));
    // Each source is one root line. Checking the count first means a missing or doubled source is
    // found before the scripts below are looked at.
    ASSERT_EQ(tree->topLevelItemCount(), sources->Count());
    const auto scripts = m_server->AllAssets(QLatin1String(vex::type::Script));
    int listed = 0;
    // The datastore's lists are counted from 1 up to and including Count(), unlike the tree's
    // items, which start at 0.
    for (long i = 1; i <= scripts->Count(); ++i) {
        const auto script = scripts->Item(i);
        const auto found = tree->findItems(script->Name(), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << script->Name().toStdString();
        ASSERT_NE(found.front()->parent(), nullptr);
        // The columns are 0 for the name, 1 for the type, 2 for the source-control state and 3 for
        // the number of versions. A script's source is read from its property and must be the text
        // of the line above it.
        EXPECT_EQ(found.front()->parent()->text(0), script->Property(QStringLiteral("Source")).toString());
        EXPECT_EQ(found.front()->text(1), script->Property(QStringLiteral("Type")).toString());
        ++listed;
    }
    // With an empty script list the loop would pass without having checked anything; this makes
    // sure that it ran.
    EXPECT_GT(listed, 0);
    // The demo keeps one script with two versions and one checked out.
    const auto kept = tree->findItems(QStringLiteral("Search catalogue"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front()->text(2), QStringLiteral("Checked in"));
    EXPECT_EQ(kept.front()->text(3), QStringLiteral("2"));
    const auto out = tree->findItems(QStringLiteral("Nightly smoke"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.front()->text(2), QStringLiteral("Checked out by admin"));

    auto* sub = qobject_cast<QMdiSubWindow*>(view->GetParentFrame()->GetWidget());
    ASSERT_NE(sub, nullptr);
    const QImage shot = sub->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, sub, tree));
    const QTreeWidgetItem* login = tree->findItems(QStringLiteral("Login"), Qt::MatchExactly | Qt::MatchRecursive).front();
    // The item's rectangle is relative to the tree's viewport, but the picture was taken of the
    // whole sub-window. The corner is therefore mapped to the sub-window first; otherwise the copy
    // would be shifted by the frame, the title and the header.
    const QRect line(tree->viewport()->mapTo(sub, tree->visualItemRect(login).topLeft()), tree->visualItemRect(login).size());
    EXPECT_GT(InkPixels(shot.copy(line)), 20) << "the script's line is drawn";
    // The first time the window opens at 0, 0, 400 by 300.
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 400, 300));
    // Moves the window away from its default place, so that the saved settings and the reopened
    // window below can be told from a window that simply took the default again.
    sub->setGeometry(QRect(20, 30, 500, 350));

    // View > Test Scripts of the window's own menu: checked, and closes it.
    QMenu* viewMenu = PopupOf(Main()->menuBar(), QStringLiteral("&View"));
    ASSERT_NE(viewMenu, nullptr);
    // The popup isn't opened here, so its check marks are brought up to date by this call before
    // they are read.
    CMenu::UpdateMenu(viewMenu, m_frame, TRUE);
    QAction* toggle = ActionNamed(viewMenu->actions(), QStringLiteral("Test Scr&ipts"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    ChooseFromMenu({"&View", "Test Scr&ipts"});
    EXPECT_TRUE(PumpUntil([] { return Views().empty(); }));
    // The last four numbers are left, top, right and bottom, not a size: x 20 plus width 500 gives
    // 520, and y 30 plus height 350 gives 380.
    EXPECT_EQ(m_app->GetProfileString("Window Settings", "TestScript View"), "0,1,20,30,520,380");
    // Looks the popup up again instead of using viewMenu, which came from the menu shown while the
    // window was open.
    QMenu* mainView = PopupOf(Main()->menuBar(), QStringLiteral("&View"));
    ASSERT_NE(mainView, nullptr);
    CMenu::UpdateMenu(mainView, m_frame, TRUE);
    toggle = ActionNamed(mainView->actions(), QStringLiteral("Test Scr&ipts"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    // It opens again where it was left.
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParentFrame()->GetWidget()->geometry(), QRect(20, 30, 500, 350));
}

// State 0 disables every source-control command, 0xFF enables all eight.
TEST(TestScriptCommands, StateBitsEnableTheEightSourceControlCommands)
{
    // The loop needs the command ids to be consecutive from ID_SC_PROPERTIES to ID_SC_HISTORY,
    // because a command's bit is its distance from the first id.
    for (UINT id = CTestScriptView::ID_SC_PROPERTIES; id <= CTestScriptView::ID_SC_HISTORY; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CTestScriptView::SourceControlEnabled(0, id));
        EXPECT_TRUE(CTestScriptView::SourceControlEnabled(0xFF, id));
        // Each command depends on its own bit alone. For the command two after ID_SC_PROPERTIES
        // the mask is 1 << 2 = 4: with state 4 it is on, and with 0xFF & ~4 = 0xFB it is off
        // although the other seven bits are set.
        EXPECT_TRUE(CTestScriptView::SourceControlEnabled(1L << (id - CTestScriptView::ID_SC_PROPERTIES), id));
        EXPECT_FALSE(CTestScriptView::SourceControlEnabled(0xFF & ~(1L << (id - CTestScriptView::ID_SC_PROPERTIES)), id));
    }
    // An id outside the range stays off even with every bit set, so the bit position must not be
    // worked out for an id before its range is checked.
    EXPECT_FALSE(CTestScriptView::SourceControlEnabled(0xFF, 35709));
}

// The control's entries replace the placeholders when a popup first opens;
// building again (the control asks after Show Versions) leaves one set.
TEST_P(TestScriptWindow, BuildingTheMenusTwiceLeavesOneSetOfEntries)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    QMenu* edit = PopupOf(Main()->menuBar(), QStringLiteral("&Edit"));
    QMenu* viewMenu = PopupOf(Main()->menuBar(), QStringLiteral("&View"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(viewMenu, nullptr);
    // A fresh menu holds the placeholder once. This has to be checked before a popup is opened,
    // since opening one replaces it.
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("*** POPUP GOES HERE ***")), 1);

    // Opening Edit with the mouse builds both.
    QMenuBar* bar = Main()->menuBar();
    // The click goes to the place of the Edit entry on the bar, so the popup opens as it does for
    // a user and the building that hangs on its opening is run. One opening has to build the
    // entries of Edit and of View alike.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(PumpUntil([&] { return edit->isVisible(); }));
    EXPECT_TRUE(view->m_bMenusBuilt);
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(PumpUntil([&] { return !edit->isVisible(); }));
    // Delivers pending deferred deletions. Entries handed to deleteLater would otherwise still be
    // in the menu and be counted below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CountOf(edit, QStringLiteral("*** POPUP GOES HERE ***")), 0);
    EXPECT_EQ(CountOf(edit, QStringLiteral("P&roperties...")), 1);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("*** POPUP GOES HERE ***")), 0);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("&Refresh")), 1);
    // The number of entries in View is a static member, so it belongs to the class and outlasts a
    // single window. It has to agree with what the menu really holds at its top.
    EXPECT_EQ(CTestScriptView::s_nViewEntries, 2);
    // The total is kept besides the counts by name, because it also shows a separator or another
    // entry left over by the second building.
    const int viewItems = viewMenu->actions().size();

    // View > Show Versions: the control changes its entries and asks again.
    ChooseFromMenu({"&View", "Show &Versions"});
    // Versions are shown when the window opens, so choosing the entry once turns them off. That is
    // also why the versions column, 3, is expected to be hidden at the end.
    ASSERT_TRUE(PumpUntil([&] { return !view->m_pTree->ShowsVersions(); }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks for the second building directly. It has to take out the entries of the first before it
    // puts in new ones, and put them back at the top of the menu.
    view->BuildMenus();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("&Refresh")), 1);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("Show &Versions")), 1);
    EXPECT_EQ(viewMenu->actions().size(), viewItems);
    EXPECT_EQ(CountOf(edit, QStringLiteral("P&roperties...")), 1);
    EXPECT_EQ(viewMenu->actions().front()->text(), QStringLiteral("&Refresh"));
    EXPECT_TRUE(view->m_pTree->Tree()->isColumnHidden(3));
}

// The window's menu lives with its template: a second window opened after
// the first closed finds the control's entries, not the placeholder, at
// the top of View, and still ends with one set.
TEST_P(TestScriptWindow, ASecondWindowKeepsOneSetOfEntries)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    // Builds by a direct call instead of opening a popup, then sets the flag by hand so the view
    // is left as it would be after a popup had been opened with the mouse.
    view->BuildMenus();
    view->m_bMenusBuilt = true;
    ChooseFromMenu({"&View", "Test Scr&ipts"});
    ASSERT_TRUE(PumpUntil([] { return Views().empty(); }));
    view = Open();
    ASSERT_NE(view, nullptr);
    // The flag belongs to the view, but the entries stay in the template's menu. The new view
    // therefore starts with the flag unset over a menu that is already filled, and its first
    // building must replace entries, not only placeholders.
    EXPECT_FALSE(view->m_bMenusBuilt);
    view->BuildMenus();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu* viewMenu = PopupOf(Main()->menuBar(), QStringLiteral("&View"));
    ASSERT_NE(viewMenu, nullptr);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("&Refresh")), 1);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("Show &Versions")), 1);
    EXPECT_EQ(CountOf(viewMenu, QStringLiteral("Test Scr&ipts")), 1) << "the window's own entries stay";
}

// Add, check out, check in and undo really change the script's state in the
// datastore and the versions in the store; the enable rules follow.
TEST_P(TestScriptWindow, SourceControlCommandsChangeTheScriptsStateAndVersions)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    CTestScriptCtrl* ctrl = view->m_pTree;
    // Finds the popup and updates it on each call, so the answer follows the present selection and
    // state of the script. An entry that isn't in the menu counts as not enabled.
    auto enabled = [&](const QString& text) {
        QMenu* menu = PopupOf(Main()->menuBar(), QStringLiteral("&Source Control"));
        CMenu::UpdateMenu(menu, m_frame, TRUE);
        QAction* a = ActionNamed(menu->actions(), text);
        return a && a->isEnabled();
    };
    // Without a selected script every command is off.
    ctrl->Tree()->setCurrentItem(nullptr);
    EXPECT_EQ(ctrl->GetSourceControlState(), 0);
    EXPECT_FALSE(enabled(QStringLiteral("Get Element &Properties")));

    ClickScript(ctrl, QStringLiteral("Login"));
    // Login isn't under source control yet: its properties can be shown and it can be added, and
    // nothing else is offered. The comparison is on the whole state, so an extra bit fails it as
    // well as a missing one.
    EXPECT_EQ(ctrl->GetSourceControlState(), CTestScriptCtrl::CanProperties | CTestScriptCtrl::CanAdd);
    EXPECT_TRUE(enabled(QStringLiteral("&Add file to source control")));
    EXPECT_FALSE(enabled(QStringLiteral("Check &out element")));

    const vex::IVexAssetPtr script = Script(QStringLiteral("Login"));
    // FilePath names the working file on disk. The test edits that file itself, as a script editor
    // would, and keeps the first content to work out what version 2 must hold.
    const QString file = script->Property(QStringLiteral("FilePath")).toString();
    QByteArray original;
    // The read is bounded at 1 << 20 bytes, that is 1 MiB, and must report Ok before the content
    // is used.
    ASSERT_EQ(durable::ReadBoundedFile(file, 1 << 20, original), durable::ReadResult::Ok);
    srcctl::CSourceControl store = ctrl->Store();

    ChooseFromMenu({"&Source Control", "&Add file to source control"});
    // Each command below is checked in up to three places: the store of versions, the script's
    // properties in the datastore and the line in the window. The wait is on the store, as the
    // menu call alone doesn't show that the command did its work.
    ASSERT_TRUE(PumpUntil([&] { return store.State(script->Key()).controlled; }));
    EXPECT_EQ(Script(QStringLiteral("Login"))->Property(QStringLiteral("SourceControlState")).toInt(),
              CTestScriptCtrl::Controlled);
    // Adding the script takes away the right to add it again and opens check-out, version tree and
    // history. Check-in and undo need a check-out first, and comparing needs an earlier version,
    // so it isn't on while there is just version 1.
    EXPECT_EQ(ctrl->GetSourceControlState(), CTestScriptCtrl::CanProperties | CTestScriptCtrl::CanCheckOut |
                                                 CTestScriptCtrl::CanVersionTree | CTestScriptCtrl::CanHistory);
    EXPECT_EQ(ctrl->Tree()->currentItem()->text(2), QStringLiteral("Checked in"));

    // Check out from the toolbar.
    QToolBar* bar = qobject_cast<QToolBar*>(m_frame->GetToolBar(CMainFrame::ID_BAR_SOURCECONTROL)->GetWidget());
    ASSERT_NE(bar, nullptr);
    // The toolbar's buttons are enabled and disabled during idle processing, so one idle step is
    // run by hand before the button is tested and clicked.
    m_app->OnIdle(0);
    QAction* checkOut = nullptr;
    // Picks the button by its command id, which is held as a property of the action, so the test
    // doesn't depend on the button's text or picture.
    for (QAction* a : bar->actions())
        if (a->property("cwCommandId").toUInt() == CTestScriptView::ID_SC_CHECKOUT)
            checkOut = a;
    ASSERT_NE(checkOut, nullptr);
    ASSERT_TRUE(checkOut->isEnabled());
    QTest::mouseClick(bar->widgetForAction(checkOut), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return store.State(script->Key()).IsCheckedOut(); }));
    const auto stored = Script(QStringLiteral("Login"));
    // The state is a set of bits: checking out adds CheckedOut and keeps Controlled. Checking in
    // and undoing take away CheckedOut alone.
    EXPECT_EQ(stored->Property(QStringLiteral("SourceControlState")).toInt(),
              CTestScriptCtrl::Controlled | CTestScriptCtrl::CheckedOut);
    EXPECT_EQ(stored->Property(QStringLiteral("CheckedOutBy")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(ctrl->Tree()->currentItem()->text(2), QStringLiteral("Checked out by admin"));
    EXPECT_FALSE(enabled(QStringLiteral("Check &out element")));
    EXPECT_TRUE(enabled(QStringLiteral("Check&in element")));

    // Check in an edited file: version 2 holds it.
    ASSERT_TRUE(durable::WriteFile(file, original + "// edited\n"));
    ChooseFromMenu({"&Source Control", "Check&in element"});
    ASSERT_TRUE(PumpUntil([&] { return store.State(script->Key()).versions.size() == 2; }));
    QByteArray v2;
    ASSERT_TRUE(store.Content(script->Key(), 2, &v2, nullptr));
    EXPECT_EQ(v2, original + "// edited\n");
    EXPECT_FALSE(store.State(script->Key()).IsCheckedOut());
    // The second version gives Compare something to compare with, so the command comes on now.
    EXPECT_TRUE(enabled(QStringLiteral("&Compare with previous version")));

    // Undo a check-out: the file is as checked in.
    ChooseFromMenu({"&Source Control", "Check &out element"});
    ASSERT_TRUE(PumpUntil([&] { return store.State(script->Key()).IsCheckedOut(); }));
    // Replaces the whole working file, so undo can pass only by writing the content of version 2
    // back. It must not make a version of the discarded text either: the count stays at 2.
    ASSERT_TRUE(durable::WriteFile(file, "scratch"));
    ChooseFromMenu({"&Source Control", "&Undo checkout"});
    ASSERT_TRUE(PumpUntil([&] { return !store.State(script->Key()).IsCheckedOut(); }));
    QByteArray now;
    ASSERT_EQ(durable::ReadBoundedFile(file, 1 << 20, now), durable::ReadResult::Ok);
    EXPECT_EQ(now, v2);
    EXPECT_EQ(store.State(script->Key()).versions.size(), 2);
    EXPECT_EQ(Script(QStringLiteral("Login"))->Property(QStringLiteral("SourceControlState")).toInt(),
              CTestScriptCtrl::Controlled);

    // History lists both versions.
    bool seen = false;
    int rows = 0;
    // The answer is set up before the menu entry is chosen, because the history dialog is modal
    // and the call that opens it may not return until it is closed. The lines are counted while
    // the dialog still exists, and seen tells that it really came up.
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            if (auto* list = dlg->findChild<QTreeWidget*>())
                rows = list->topLevelItemCount();
            dlg->reject();
        },
        &seen);
    ChooseFromMenu({"&Source Control", "View element &history"});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    EXPECT_EQ(rows, 2);
}

// A user without the change right on test scripts gets no state-changing
// command, and the datastore refuses the change when it is asked anyway.
TEST_P(TestScriptWindow, WithoutTheRightOnScriptsNothingChanges)
{
    StartAsViewer(0);
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    CTestScriptCtrl* ctrl = view->m_pTree;
    ClickScript(ctrl, QStringLiteral("Logout"));
    // For an administrator a script that isn't under source control also has CanAdd, as Login
    // shows in the test above. Here only CanProperties is left.
    EXPECT_EQ(ctrl->GetSourceControlState(), CTestScriptCtrl::CanProperties);
    // The scripted boxes must be in place before the call below, so that the refusal is answered
    // and recorded instead of waiting for a user.
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDOK);
    // Calls the control directly, past the menu entry that would be disabled, so the refusal has
    // to come from further down. A result other than 0 means that the script wasn't added.
    EXPECT_NE(ctrl->AddToSourceControl(), 0);
    EXPECT_FALSE(boxes.Shown().empty()) << "the refusal is told";
    // Neither side may hold half of a refused change: the store has no entry for the script, and
    // the state kept in the datastore is still 0.
    EXPECT_FALSE(ctrl->Store().State(Script(QStringLiteral("Logout"))->Key()).controlled);
    EXPECT_EQ(Script(QStringLiteral("Logout"))->Property(QStringLiteral("SourceControlState")).toInt(), 0);
}

// Find selects the next script whose name holds the text, from the top
// again after the last; a text no script holds is told. The context menu
// on a script deletes it after the question, in the datastore too.
TEST_P(TestScriptWindow, FindAndTheContextMenu)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    CTestScriptCtrl* ctrl = view->m_pTree;
    bool seen = false;
    AnswerModal<QDialog>(
        [](QDialog* dlg) {
            // The field is cleared first, as typing would add to any text already in it. The text
            // is typed in capitals while the names hold "out" in small letters, so the search has
            // to ignore case.
            if (auto* edit = dlg->findChild<QLineEdit*>()) {
                edit->clear();
                QTest::keyClicks(edit, QStringLiteral("OUT"));
            }
            dlg->accept();
        },
        &seen);
    ChooseFromMenu({"&Edit", "&Find...\tCtrl+F"});
    ASSERT_TRUE(PumpUntil([&] { return seen && ctrl->SelectedScript() != nullptr; }));
    const QString first = ctrl->SelectedScript()->Name();
    EXPECT_TRUE(first.contains(QStringLiteral("out"))) << first.toStdString();
    ChooseFromMenu({"&Edit", "Find &Next\tF3"});
    // The next hit must have another name, and the one after that must be the first again. So
    // exactly two names hold the text, Logout and Checkout; a third such script in the demo
    // project would break the last step.
    ASSERT_TRUE(PumpUntil([&] { return ctrl->SelectedScript() && ctrl->SelectedScript()->Name() != first; }));
    EXPECT_TRUE(ctrl->SelectedScript()->Name().contains(QStringLiteral("out")));
    ChooseFromMenu({"&Edit", "Find &Next\tF3"});
    ASSERT_TRUE(PumpUntil([&] { return ctrl->SelectedScript() && ctrl->SelectedScript()->Name() == first; }))
        << "the search goes round";

    // Delete from the context menu, opened with the right button.
    QTreeWidget* tree = ctrl->Tree();
    const auto item = tree->findItems(QStringLiteral("Logout"), Qt::MatchExactly | Qt::MatchRecursive).front();
    const QPoint at = tree->visualItemRect(item).center();
    CScriptedMessageBoxes boxes;
    // The box must ask exactly this question, script name included, and gets Yes. Deleting the
    // wrong script would show here as another text.
    boxes.Expect(QStringLiteral("Are you sure you want to delete the test script Logout?"), IDYES);
    // The context menu can keep sendEvent below from returning until it is closed. The click is
    // therefore queued beforehand and runs inside the menu's own event loop, where it first waits
    // for the popup to appear.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* del = ActionNamed(menu->actions(), QStringLiteral("&Delete"));
        ASSERT_NE(del, nullptr);
        ASSERT_TRUE(del->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(del).center());
    });
    // The event carries the same point twice, in the viewport's coordinates and on the screen: the
    // first picks the script's line, the second is the usual place for the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    EXPECT_TRUE(PumpUntil([&] {
        return tree->findItems(QStringLiteral("Logout"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }));
    // The line's absence shows only that the window has dropped the script. The lookup must fail
    // too, which proves that it was deleted in the datastore.
    EXPECT_THROW(Script(QStringLiteral("Logout")), vex::_com_error);
}

// The context menu's Run hands the script and its source to the main
// frame's run; Edit > Properties edits the script in the datastore.
TEST_P(TestScriptWindow, RunGoesToTheMainFrameAndPropertiesEditTheScript)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    CTestScriptCtrl* ctrl = view->m_pTree;
    ClickScript(ctrl, QStringLiteral("Checkout"));
    QString asked;
    QStringList sources;
    // Puts a function in place of the run dialog that notes what it was asked and returns false,
    // so nothing is run. It writes to local variables by reference and must not stay installed
    // after this test.
    CMainFrame::RunDialog old = CMainFrame::SetRunDialog([&](const QString&, const QString& what, CMainFrame::RunRequest& r) {
        asked = what;
        sources = r.sourceNames;
        return false;
    });
    QTreeWidget* tree = ctrl->Tree();
    const QPoint at = tree->visualItemRect(tree->currentItem()).center();
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* run = ActionNamed(menu->actions(), QStringLiteral("R&un Test Script..."));
        ASSERT_NE(run, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(run).center());
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_TRUE(PumpUntil([&] { return !asked.isEmpty(); }));
    // Puts the former dialog back before the results are checked, so that it is restored whatever
    // the checks say.
    CMainFrame::SetRunDialog(std::move(old));
    EXPECT_EQ(asked, QStringLiteral("Checkout"));
    // The request already names the script's source when the dialog is asked: Checkout belongs to
    // the source Default.
    EXPECT_EQ(sources, QStringList{QStringLiteral("Default")});

    bool seen = false;
    AnswerModal<QDialog>(
        [](QDialog* dlg) {
            // Takes the first text field that can be edited and replaces its content, since the
            // typed keys overwrite the selection. That this is the description is proved at the
            // end, by reading the Description property from the datastore.
            for (QPlainTextEdit* e : dlg->findChildren<QPlainTextEdit*>())
                if (e->isEnabled() && !e->isReadOnly()) {
                    e->setFocus();
                    e->selectAll();
                    QTest::keyClicks(e, QStringLiteral("Pays and leaves"));
                    break;
                }
            // Presses the real OK button where the dialog has one, so the dialog's own handling of
            // OK is run. Accepting it directly is only the way out when there is no such button.
            for (QDialogButtonBox* b : dlg->findChildren<QDialogButtonBox*>())
                if (QPushButton* ok = b->button(QDialogButtonBox::Ok)) {
                    QTest::mouseClick(ok, Qt::LeftButton);
                    return;
                }
            dlg->accept();
        },
        &seen);
    ChooseFromMenu({"&Edit", "P&roperties..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    EXPECT_TRUE(PumpUntil([&] {
        return Script(QStringLiteral("Checkout"))->Property(QStringLiteral("Description")).toString() ==
               QStringLiteral("Pays and leaves");
    }));
}

// A change made by another client reaches the window through its notice.
TEST_P(TestScriptWindow, AScriptRenamedElsewhereIsShownByItsNewName)
{
    CTestScriptView* view = Open();
    ASSERT_NE(view, nullptr);
    // The rename goes through the test's own server object, and nothing in the window is called or
    // clicked afterwards, so the tree can change only by what it is told.
    Script(QStringLiteral("Checkout"))->Rename(QStringLiteral("Checkout by card"));
    QTreeWidget* tree = view->m_pTree->Tree();
    EXPECT_TRUE(PumpUntil([&] {
        return !tree->findItems(QStringLiteral("Checkout by card"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }));
    // The match is exact, so "Checkout by card" doesn't count as "Checkout": the old line has to
    // be gone, not merely joined by a new one.
    EXPECT_TRUE(tree->findItems(QStringLiteral("Checkout"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

// Runs each TEST_P of the suite twice, once on SQLite and once on PostgreSQL. The plain TEST of
// the state bits above needs no datastore and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, TestScriptWindow, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

// ---- the test-case check tree

class CheckTree : public BackendHarnessTest {
protected:
    // Makes a tree with one root for each test plan; an empty iteration means no filter. The
    // fields are set before FillTree, which fills the tree from them. The tree is then expanded
    // and shown, because the tests click on lines and take pictures, and both need items that are
    // laid out on the screen.
    std::unique_ptr<CTestCaseCheckTree> Make(const QString& iteration = QString())
    {
        auto tree = std::make_unique<CTestCaseCheckTree>();
        tree->m_strIterationUID = iteration;
        tree->m_bAllTestPlans = 1;
        tree->m_pProject = m_app->m_spServer;
        tree->SetStateImageList(CTestCaseCheckTree::StateImageStrip());
        tree->FillTree();
        tree->resize(520, 640);
        tree->expandAll();
        tree->show();
        // An EXPECT, since googletest's ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
        return tree;
    }

    // Returns null when the name is missing and also when it occurs more than once, so a test
    // stops at its check instead of working on the wrong one of two lines.
    static QTreeWidgetItem* Item(CTestCaseCheckTree* tree, const QString& name)
    {
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    }

    static void ClickBox(CTestCaseCheckTree* tree, QTreeWidgetItem* item)
    {
        // Scrolls first, as the rectangle of the box depends on the scroll position. The click
        // goes to the box and not to the text, because the two act differently: the box changes
        // the tick and leaves the selection alone.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->StateImageRect(item).center());
    }
};

// Every test plan is a root, with its folders, test cases and configured
// test cases as the datastore holds them: cases ticked (3), their
// configured cases ticked through them (7); the picture shows each line.
TEST_P(CheckTree, ShowsThePlansAsTheDatastoreHoldsThemAllTicked)
{
    auto tree = Make();
    const auto plans = m_server->Assets(QLatin1String(vex::type::TestPlan));
    ASSERT_EQ(tree->topLevelItemCount(), plans->Count());
    // The roots keep the order of the datastore's list. Plans count from 1 and roots from 0, so
    // plan 1 is compared with root 0.
    for (long i = 1; i <= plans->Count(); ++i) {
        QString uid, type;
        tree->GetItemAsset(tree->topLevelItem(int(i - 1)), uid, type);
        EXPECT_EQ(uid, plans->Item(i)->Key());
        EXPECT_EQ(type, QStringLiteral("TestPlan"));
        // In these tests a plan has state 0 and a folder 1; a case is 2 cleared, 3 ticked or 4
        // partly ticked; a configured case is 5 cleared, 6 ticked by itself or 7 ticked through
        // its case.
        EXPECT_EQ(CTestCaseCheckTree::GetState(tree->topLevelItem(int(i - 1))), 0);
    }
    QTreeWidgetItem* card = Item(tree.get(), QStringLiteral("Pay by card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card), 3);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card->parent()), 1);
    QString cardKey, cardType;
    tree->GetItemAsset(card, cardKey, cardType);
    EXPECT_EQ(cardType, QStringLiteral("Case"));
    const auto configured = m_server->ChildrenOf(cardKey, QLatin1String(vex::type::ConfiguredCase));
    ASSERT_EQ(card->childCount(), configured->Count());
    // The check of the sort order below compares the first two children, so the case must have at
    // least two.
    ASSERT_GT(card->childCount(), 1);
    for (int c = 0; c < card->childCount(); ++c)
        EXPECT_EQ(CTestCaseCheckTree::GetState(card->child(c)), 7);
    EXPECT_LT(card->child(0)->text(0), card->child(1)->text(0)) << "children are sorted by name";

    const QImage shot = tree->grab().toImage();
    const QRect line(tree->viewport()->mapTo(tree.get(), tree->visualItemRect(card).topLeft()), tree->visualItemRect(card).size());
    EXPECT_GT(InkPixels(shot.copy(line)), 20);
    // The box of a ticked case differs from that of a cleared one.
    const QImage tickedBox = shot.copy(QRect(tree->viewport()->mapTo(tree.get(), tree->StateImageRect(card).topLeft()), QSize(16, 16)));
    // Clears the case and takes a second picture of the same 16 by 16 box, so a change of state
    // that isn't drawn is found as well.
    tree->ToggleCheck(card);
    const QImage after = tree->grab().toImage();
    const QImage clearBox = after.copy(QRect(tree->viewport()->mapTo(tree.get(), tree->StateImageRect(card).topLeft()), QSize(16, 16)));
    EXPECT_NE(tickedBox, clearBox);
}

// Clicking a state-7 configured case ticks it alone (6), its case becomes
// partly ticked (4) and its other configured cases cleared (5); clearing
// the last ticked one clears the case. The count holds a ticked case once.
TEST_P(CheckTree, ClicksAndSpacePropagateTheTickStates)
{
    auto tree = Make();
    QTreeWidgetItem* card = Item(tree.get(), QStringLiteral("Pay by card"));
    ASSERT_NE(card, nullptr);
    ASSERT_GE(card->childCount(), 2);
    const int before = tree->GetCheckedCount();
    int ticked = 0;
    // Adds up the lines with state 3 over the whole tree. In a fresh tree without a filter no
    // configured case is ticked by itself, so this sum is the checked count.
    for (QTreeWidgetItemIterator it(tree.get()); *it; ++it)
        ticked += CTestCaseCheckTree::GetState(*it) == 3;
    EXPECT_EQ(before, ticked) << "a ticked case counts once, its configured cases not at all";

    QTreeWidgetItem* first = card->child(0);
    ClickBox(tree.get(), first);
    EXPECT_EQ(CTestCaseCheckTree::GetState(first), 6);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card), 4);
    for (int c = 1; c < card->childCount(); ++c)
        EXPECT_EQ(CTestCaseCheckTree::GetState(card->child(c)), 5);
    // The case leaves the count when it goes from 3 to 4 and the clicked configuration enters it
    // when it goes from 7 to 6: minus one, plus one.
    EXPECT_EQ(tree->GetCheckedCount(), before) << "the case (3) gave way to one configuration (6)";
    EXPECT_NE(tree->currentItem(), first) << "a click on the box does not select";

    // The second click takes the only ticked configuration from 6 to 5. Nothing below the case is
    // ticked any more, so the case goes from 4 to 2 and the count drops by one.
    ClickBox(tree.get(), first);
    EXPECT_EQ(CTestCaseCheckTree::GetState(first), 5);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card), 2);
    EXPECT_EQ(tree->GetCheckedCount(), before - 1);

    // Space on the selected case ticks it with all its configurations.
    tree->setCurrentItem(card);
    // Keys go to the widget with the focus, and Space acts on the current item, so both are set
    // before the key is pressed.
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Space);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card), 3);
    for (int c = 0; c < card->childCount(); ++c)
        EXPECT_EQ(CTestCaseCheckTree::GetState(card->child(c)), 7);
    // Space on a folder changes nothing; a click on its picture neither.
    tree->setCurrentItem(card->parent());
    QTest::keyClick(tree.get(), Qt::Key_Space);
    EXPECT_EQ(CTestCaseCheckTree::GetState(card->parent()), 1);
    ClickBox(tree.get(), card->parent());
    EXPECT_EQ(CTestCaseCheckTree::GetState(card->parent()), 1);

    // The walk visits exactly the counted items, in pre-order.
    int walked = 0;
    // Each step continues from the item just visited, and the walk ends with null. The tree isn't
    // changed on the way, so the number of steps can be compared with the count.
    for (QTreeWidgetItem* i = tree->GetFirstChecked(); i; i = tree->GetNextChecked(i))
        ++walked;
    EXPECT_EQ(walked, tree->GetCheckedCount());
}

// With an iteration, a case outside it without member configurations is
// dropped; one with a member configuration is partly ticked with it ticked.
TEST_P(CheckTree, TheIterationFilterDropsCasesWithoutMemberConfigurations)
{
    const auto iteration = m_server->AssetByName(QLatin1String(vex::type::Iteration), QStringLiteral("Iteration 1"));
    const auto cases = m_server->AllAssets(QLatin1String(vex::type::Case));
    // One pass over the cases finds an example of each kind: a case in the iteration, one outside
    // it with at least two configured cases, and one outside it that lies directly in a folder.
    // The first of each kind is kept, and a case serves as one example only.
    QString inName, outName, partName;
    for (long i = 1; i <= cases->Count(); ++i) {
        const auto tc = cases->Item(i);
        bool member = false;
        const auto its = tc->Links(QStringLiteral("Iterations"));
        // A case belongs to the iteration when one of its "Iterations" links has the iteration's
        // key; keys are compared, not names.
        for (long k = 1; k <= its->Count(); ++k)
            member = member || its->Item(k)->Key() == iteration->Key();
        const long configured = m_server->ChildrenOf(tc->Key(), QLatin1String(vex::type::ConfiguredCase))->Count();
        if (member && inName.isEmpty())
            inName = tc->Name();
        else if (!member && configured >= 2 && partName.isEmpty())
            partName = tc->Name();
        else if (!member && outName.isEmpty() && tc->Parent()->Type() == QLatin1String(vex::type::CaseFolder))
            outName = tc->Name();
    }
    // Stops here when the demo project has no case of one of the kinds, since the checks below
    // would then say nothing about the filter.
    ASSERT_FALSE(inName.isEmpty());
    ASSERT_FALSE(outName.isEmpty());
    ASSERT_FALSE(partName.isEmpty());
    const auto part = m_server->FindByName(QLatin1String(vex::type::Case), partName)->Item(1);
    const auto member = m_server->ChildrenOf(part->Key(), QLatin1String(vex::type::ConfiguredCase))->Item(1);
    // Links one configured case to the iteration while its case stays outside. This has to come
    // before Make, because the tree is filled there.
    member->AddLink(QStringLiteral("Iterations"), iteration);

    auto tree = Make(iteration->Key());
    EXPECT_EQ(Item(tree.get(), outName), nullptr) << outName.toStdString();
    QTreeWidgetItem* in = Item(tree.get(), inName);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(CTestCaseCheckTree::GetState(in), 3);
    QTreeWidgetItem* partly = Item(tree.get(), partName);
    ASSERT_NE(partly, nullptr);
    EXPECT_EQ(CTestCaseCheckTree::GetState(partly), 4);
    // Of two or more configured cases only the linked one is left. It is ticked by itself (6) and
    // not through its case (7), since the case isn't a member.
    ASSERT_EQ(partly->childCount(), 1);
    EXPECT_EQ(partly->child(0)->text(0), member->Name());
    EXPECT_EQ(CTestCaseCheckTree::GetState(partly->child(0)), 6);
}

// A single root by key; an empty key leaves the tree empty.
TEST_P(CheckTree, ASingleRootAndAnAddedRoot)
{
    // Neither all plans nor a root key is set here, so FillTree has nothing to start from and the
    // walk over the ticked items ends at once.
    CTestCaseCheckTree empty;
    empty.m_pProject = m_app->m_spServer;
    empty.FillTree();
    EXPECT_EQ(empty.topLevelItemCount(), 0);
    EXPECT_EQ(empty.GetFirstChecked(), nullptr);

    const auto tc = m_server->FindByName(QLatin1String(vex::type::Case), QStringLiteral("Pay by invoice"))->Item(1);
    CTestCaseCheckTree one;
    one.m_pProject = m_app->m_spServer;
    one.m_strRootType = QStringLiteral("Case");
    one.m_strRootUID = tc->Key();
    one.m_strRootName = tc->Name();
    one.FillTree();
    ASSERT_EQ(one.topLevelItemCount(), 1);
    EXPECT_EQ(CTestCaseCheckTree::GetState(one.topLevelItem(0)), 3);
    EXPECT_EQ(one.topLevelItem(0)->childCount(),
              m_server->ChildrenOf(tc->Key(), QLatin1String(vex::type::ConfiguredCase))->Count());
    const auto cc = m_server->ChildrenOf(tc->Key(), QLatin1String(vex::type::ConfiguredCase))->Item(1);
    // The same configured case already lies below the first root, where it is ticked through its
    // case. As a root of its own it has no case above it and is therefore ticked by itself (6).
    one.AddRootItem(cc->Name(), QStringLiteral("CCase"), cc->Key());
    ASSERT_EQ(one.topLevelItemCount(), 2);
    EXPECT_EQ(CTestCaseCheckTree::GetState(one.topLevelItem(1)), 6);
    // The case counts once and the added configured case once. The configured cases below the
    // first root are covered by their case and add nothing.
    EXPECT_EQ(one.GetCheckedCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, CheckTree, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

// ---- the test-case list dialog

class ListResult : public IVexListResult {
public:
    std::vector<Member> members;
    std::vector<QStringList> groups;
    long Count() const override { return long(members.size()); }
    // Turns the interface's index, which starts at 1, into the vector's: Item(1) is members[0]. An
    // index out of range, 0 included, throws from at() instead of reading outside the vector.
    Member Item(long i) const override { return members.at(size_t(i - 1)); }
    std::vector<QStringList> ExcludedGroups() const override { return groups; }
};

class ListDialog : public BackendHarnessTest {
protected:
    // Shows the dialog modally; inspect runs on it while it is open, then
    // it is closed with its Close button.
    void Show(CTestCasesListDlg& dlg, const std::function<void(CTestCasesListDlg&, QDialog*)>& inspect)
    {
        // DoModal doesn't return until the dialog is closed, so the inspection is queued first and
        // runs in the dialog's own event loop. The lambda may take the locals by reference because
        // they live until DoModal is back.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(PumpUntil([] { return CDialog::ActiveModal() != nullptr; }));
            seen = true;
            inspect(dlg, dlg.GetDialog());
            // Comes after inspect in any case: a failing ASSERT inside inspect leaves only that
            // function, so the dialog is still closed and the test doesn't hang.
            dlg.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_TRUE(seen);
    }
    // Makes a member as a result holds it for a test case: name and key, with the last two fields
    // empty. A test input is the other way round in the tests below, with an empty key and the
    // last two fields filled.
    IVexListResult::Member CaseMember(const QString& name) const
    {
        const auto tc = m_server->FindByName(QLatin1String(vex::type::Case), name)->Item(1);
        return {tc->Name(), tc->Key(), {}, {}};
    }
};

// The result holds a case, but a limit of 0 lets none through. The list then shows a single line
// of text that isn't a row: Rows() stays empty, and Properties is off because there is nothing to
// open.
TEST_P(ListDialog, ModeSixWithLimitZeroShowsNoData)
{
    auto result = std::make_shared<ListResult>();
    result->members = {CaseMember(QStringLiteral("Pay by card"))};
    CTestCasesListDlg dlg(m_frame);
    dlg.m_pResult = result;
    dlg.m_nMode = CTestCasesListDlg::ModeLimit;
    dlg.m_nLimit = 0;
    Show(dlg, [](CTestCasesListDlg& d, QDialog* w) {
        auto* list = w->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("No Data"));
        EXPECT_TRUE(d.Rows().empty());
        EXPECT_FALSE(d.GetDlgItemWidget(CTestCasesListDlg::IDC_PROPERTIES)->isEnabled());
    });
}

// A first line that is a test input titles the dialog "Test Input List",
// although later lines are test cases; a configured test case shows its own
// name; a double click opens the line's properties on the datastore asset.
TEST_P(ListDialog, TitleFollowsTheFirstLineAndADoubleClickOpensProperties)
{
    const auto cc = m_server->AllAssets(QLatin1String(vex::type::ConfiguredCase))->Item(1);
    auto result = std::make_shared<ListResult>();
    // The order matters: the input without a key comes first and sets the title, a case follows,
    // and last comes a configured case with a made-up name, which the dialog must replace with the
    // name it finds by the key.
    result->members = {{QStringLiteral("REQ-001"), {}, QStringLiteral("REQ-001"), QStringLiteral("Shop requirements")},
                       CaseMember(QStringLiteral("Log out")),
                       {QStringLiteral("shown by its own name"), cc->Key(), {}, {}}};
    CTestCasesListDlg dlg(m_frame);
    dlg.m_pResult = result;
    QString propertiesTitle;
    Show(dlg, [&](CTestCasesListDlg& d, QDialog* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Input List"));
        auto* list = w->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Log out"));
        EXPECT_EQ(list->item(2)->text(), cc->Name());
        EXPECT_EQ(d.Rows()[0].rowType, QStringLiteral("TestInput"));
        // A configured case is listed with the row type Case, not with a type of its own.
        EXPECT_EQ(d.Rows()[2].rowType, QStringLiteral("Case"));
        bool opened = false;
        // The properties dialog comes up over this one.
        auto* poll = new QTimer(w);
        // The properties dialog is modal and can keep the double click from returning, so a timer
        // looks for it from inside its event loop. While this dialog is still the active one, the
        // timer waits for its next turn.
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll, w] {
            auto* props = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!props || props == w)
                return;
            // Stopped before anything else is done, so that the dialog is read and closed only
            // once.
            poll->stop();
            opened = true;
            // Joins the title and the texts of all line fields with bars, so the check at the end
            // finds the name "Log out" wherever the properties dialog shows it.
            propertiesTitle = props->windowTitle();
            for (QLineEdit* e : props->findChildren<QLineEdit*>())
                propertiesTitle += u'|' + e->text();
            props->reject();
        });
        poll->start(20);
        const QRect r = list->visualItemRect(list->item(1));
        // A click, then the second press, as the window system delivers it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(PumpUntil([&] { return opened; }));
    });
    EXPECT_TRUE(propertiesTitle.contains(QStringLiteral("Log out"))) << propertiesTitle.toStdString();
}

// Mode 2 leaves out the named entries and lists the rest as test inputs.
TEST_P(ListDialog, ModeTwoLeavesOutTheSecondListsNames)
{
    auto result = std::make_shared<ListResult>();
    result->members = {{QStringLiteral("REQ-001"), {}, QStringLiteral("REQ-001"), QStringLiteral("Shop requirements")},
                       {QStringLiteral("REQ-002"), {}, QStringLiteral("REQ-002"), QStringLiteral("Shop requirements")}};
    // One group with one name: of REQ-001 and REQ-002 only the second is left, so there must be
    // exactly one row.
    result->groups = {{QStringLiteral("REQ-001")}};
    CTestCasesListDlg dlg(m_frame);
    dlg.m_pResult = result;
    dlg.m_nMode = CTestCasesListDlg::ModeExclude;
    dlg.m_strItemType = QStringLiteral("TestInput");
    Show(dlg, [](CTestCasesListDlg& d, QDialog* w) {
        // An ASSERT, because the next line reads row 0 and must not do so on an empty list.
        ASSERT_EQ(d.Rows().size(), 1u);
        EXPECT_EQ(d.Rows()[0].text, QStringLiteral("REQ-002"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Input List"));
        const QImage shot = w->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, w, w->findChild<QListWidget*>()));
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, ListDialog, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

} // namespace

// ---- File > Add Test Log to Source Control

namespace {

// Adds nothing to the common fixture; the name of its own gives these tests a suite that can be
// run on both datastores.
class LogSourceControl : public BackendHarnessTest {};

// Yes saves and closes the log window, adds the log (its record as version
// 1, its state in the datastore) and opens it again, where the command is
// then off; No changes nothing.
TEST_P(LogSourceControl, AddsTheActiveLogAndOpensItAgain)
{
    // Takes the first log of the project and goes up to its folder and build, since a log is
    // opened and found again by these three names together.
    const auto log = m_server->AsLog(m_server->AllAssets(QLatin1String(vex::type::Log))->Item(1));
    const auto folder = log->Parent();
    const auto build = folder->Parent();
    CLogDoc* doc = CTestLogOpener::OpenTestLogByName(build->Name(), folder->Name(), log->Name());
    ASSERT_NE(doc, nullptr);
    // The menu command works on the active window, so the log's window must be active before the
    // command is chosen.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->MDIGetActive() != nullptr; }));
    const srcctl::CSourceControl store = srcctl::CSourceControl::OfProject(m_server->DataFolder());
    const QString question = QStringLiteral(
        "To add the test log to source control,\nCasewright needs to save and close the open test log.\n"
        "Casewright will then reopen the test log file.\nWould you like to proceed with adding the log file to "
        "source control?");
    {
        // Each round has its own set of scripted boxes in a block, so the answer No is gone before
        // the round that answers Yes begins.
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDNO);
        ChooseFromMenu({"&File", "Add Test Log to Source Co&ntrol"});
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
        // Lets anything still queued after the No run, so that the checks below would notice a
        // change that comes late.
        QApplication::processEvents();
    }
    EXPECT_FALSE(store.State(log->Key()).controlled);
    EXPECT_NE(CTestLogOpener::FindOpenLog(build->Name(), folder->Name(), log->Name()), nullptr);

    // Kept only to be compared with the document found later. The command closes this one, so the
    // pointer must not be used to reach it afterwards.
    CLogDoc* before = CTestLogOpener::FindOpenLog(build->Name(), folder->Name(), log->Name());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDYES);
        ChooseFromMenu({"&File", "Add Test Log to Source Co&ntrol"});
        ASSERT_TRUE(PumpUntil([&] { return store.State(log->Key()).controlled; }));
        EXPECT_TRUE(boxes.AllShown());
    }
    CLogDoc* reopened = nullptr;
    // The log is still found under its old document until it closes, and not at all between
    // closing and reopening. The wait therefore asks for a document that exists and is not the
    // former one.
    ASSERT_TRUE(PumpUntil([&] {
        reopened = CTestLogOpener::FindOpenLog(build->Name(), folder->Name(), log->Name());
        return reopened && reopened != before;
    }));
    EXPECT_EQ(store.State(log->Key()).versions.size(), 1);
    QByteArray record;
    ASSERT_TRUE(store.Content(log->Key(), 1, &record, nullptr));
    EXPECT_TRUE(record.contains(log->Name().toUtf8()));
    EXPECT_EQ(m_server->LogByNames(build->Name(), folder->Name(), log->Name())
                  ->Property(QStringLiteral("SourceControlState")).toInt(), 1);
    // Asked of the reopened document, which has to know from the stored state that its log is
    // under source control already.
    EXPECT_FALSE(reopened->CanAddToSourceControl()) << "a log is added once";
}

INSTANTIATE_TEST_SUITE_P(Backends, LogSourceControl, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

} // namespace
