// The test plan window in the full client: opened from Planning > Open
// Test Plan, driven through its menus, context menus and keys as a user
// drives it, checked in the datastore and on a screenshot.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/controls/progressdialog.h"
#include "assets/testassetclipboard.h"
#include "assets/testassetdoc.h"
#include "assets/testassetview.h"
#include "app/mainframe.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "logview/associatelogdialog.h"
#include "logview/logdoc.h"
#include "platform/controls/testartifacttree.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>

#include <set>

namespace {

const QString kViewerPassword = QStringLiteral("Viewer-pass-1");

// Turns the _com_error a call throws into its number, so a test can compare it with a vex::err
// code. A call that throws nothing gives -1, so a lookup that unexpectedly succeeds does not match
// the expected code. Exceptions of other types pass through.
template <typename F>
int ErrorOf(F&& f)
{
    try {
        f();
    } catch (const _com_error& e) {
        return e.Number();
    }
    return -1;
}

// Shows each context menu for real and clicks the chosen item in it.
class MenuChooser {
public:
    // The tracker is installed here and captures this, so a MenuChooser must be built before the
    // right click it is to answer and must live until that menu is closed. The text to choose has
    // to match the action's text exactly, with its ampersand and any trailing blanks.
    explicit MenuChooser(QString item) : m_item(std::move(item))
    {
        m_old = CTestAssetView::SetMenuTracker([this](CTestAssetView&, UINT id, CMenu& popup, QPoint at) {
            menuId = id;
            QMenu* menu = popup.GetQMenu();
            // The states are recorded before anything is chosen, so they can be read even when no
            // item is clicked. The keys are the full action texts, such as "&Delete".
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    enabled[a->text()] = a->isEnabled();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == m_item)
                    chosen = a;
            // Without an item to click, exec would wait for a choice that nobody makes. Returning
            // here leaves the menu unshown, which also lets a test pass a text that matches
            // nothing when it only wants the states in enabled.
            if (!chosen || !chosen->isEnabled())
                return;
            // exec blocks in its own event loop, so the click is queued first and runs inside that
            // loop, when the menu is up and its actions have a geometry. With the menu as the
            // timer's context, the click is dropped if the menu goes away.
            QTimer::singleShot(0, menu, [menu, chosen] {
                QTest::mouseMove(menu, menu->actionGeometry(chosen).center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            });
            menu->exec(at);
        });
    }
    // Puts back the tracker that was there before, so choosers in inner scopes or loop rounds
    // leave nothing behind for the next menu.
    ~MenuChooser() { CTestAssetView::SetMenuTracker(m_old); }
    // Resource id of the last menu asked for; it stays 0 as long as no context menu has come up,
    // so comparing it also proves that one did.
    UINT menuId = 0;
    std::map<QString, bool> enabled;

private:
    QString m_item;
    CTestAssetView::MenuTracker m_old;
};

// Tests act through Open, Click and RightClick on the real window, then check through two routes:
// Find reads what the tree shows, while ChildNames and LinkNames read what the datastore holds.
class TestPlanView : public HarnessTest {
protected:
    void TearDown() override
    {
        // The system clipboard outlives a single test. A record left on it would satisfy the next
        // test's wait for CTestAssetClipboard::Read() before that test had copied anything.
        QGuiApplication::clipboard()->clear();
        HarnessTest::TearDown();
    }

    // Gives the plan of that name, making it only when the lookup throws, so a test need not know
    // whether the fixture's project already has one.
    vex::IVexAssetPtr Plan(const QString& name)
    {
        try {
            return m_server->AssetByName("TestPlan", name);
        } catch (const _com_error&) {
            return m_server->CreateAsset("TestPlan", name);
        }
    }

    // Walks from the test plan template to its documents and on to their views, keeping only those
    // that are a CTestAssetView. Without a template the list is empty. The list is built afresh on
    // each call, so it follows windows that open and close.
    static std::vector<CTestAssetView*> Views()
    {
        std::vector<CTestAssetView*> out;
        if (CDocTemplate* t = TestPlanTemplate())
            for (CDocument* d : t->GetDocuments())
                for (CView* v : d->GetViews())
                    if (auto* view = dynamic_cast<CTestAssetView*>(v))
                        out.push_back(view);
        return out;
    }

    // Views without a plan are passed over. A null result is an answer in itself: tests poll this
    // until it is non-null to see a window open, and until it is null to see one close. The
    // pointer must not be used after its window has closed.
    static CTestAssetView* ViewOf(const QString& planName)
    {
        for (CTestAssetView* v : Views())
            if (v->GetTestPlan() && v->GetTestPlan()->Name() == planName)
                return v;
        return nullptr;
    }

    // Planning > Open Test Plan, the plan picked by a click in the list.
    CTestAssetView* Open(const QString& planName)
    {
        bool seen = false;
        // The answer is set up before the menu command, because the command brings up a modal
        // dialog and the lines after it cannot run until that dialog is answered.
        AnswerModal<CAssetSelectDlg>(
            [planName](CAssetSelectDlg* dlg) {
                QListWidget* list = dlg->List();
                const auto found = list->findItems(planName, Qt::MatchExactly);
                // The dialog is rejected rather than left standing, so the test goes on: no window
                // for the plan appears, the wait below runs out, and the caller gets null along
                // with this message.
                if (found.isEmpty()) {
                    ADD_FAILURE() << "no plan " << planName.toStdString();
                    dlg->reject();
                    return;
                }
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &seen);
        // The main window's Planning menu, or File in a test plan window's menus.
        if (ActionNamed(Main()->menuBar()->actions(), "&Planning"))
            ChooseFromMenu({"&Planning", "&Open Test Plan..."});
        else
            ChooseFromMenu({"&File", "Open Test &Plan..."});
        // The window is awaited, not assumed, and a wait that runs out gives null; callers
        // therefore assert on the result before using it.
        if (!PumpUntil([&] { return ViewOf(planName) != nullptr; }))
            return nullptr;
        CTestAssetView* view = ViewOf(planName);
        // Lets pending layout and paint events run, so that the row positions callers click on
        // next are current.
        QApplication::processEvents();
        return view;
    }

    // Searches depth first and returns the first node whose EditRole text equals the name. It goes
    // only into expanded branches, so a node under a closed folder counts as not found. That makes
    // it a test of what the user could see, not of what exists. An invalid index for under means
    // the top level.
    static QModelIndex Find(CTestArtifactTree* tree, const QString& name, QModelIndex under = {})
    {
        QAbstractItemModel* m = tree->View()->model();
        for (int r = 0; r < m->rowCount(under); ++r) {
            const QModelIndex i = m->index(r, 0, under);
            if (m->data(i, Qt::EditRole).toString() == name)
                return i;
            if (tree->View()->isExpanded(i))
                if (QModelIndex deeper = Find(tree, name, i); deeper.isValid())
                    return deeper;
        }
        return {};
    }

    // Opens the branches to the node and clicks it (Ctrl adds to the selection).
    static QModelIndex Click(CTestArtifactTree* tree, const QStringList& path, Qt::KeyboardModifiers mods = {})
    {
        QTreeView* v = tree->View();
        QModelIndex at;
        for (const QString& name : path) {
            // Each parent is opened before its children are looked up, and the events are run so
            // the view takes in the new rows. The last node of the path is not expanded, so a test
            // that needs its children must open it itself.
            if (at.isValid() && !v->isExpanded(at)) {
                v->expand(at);
                QApplication::processEvents();
            }
            QModelIndex next;
            // The whole level is read, so with equal names the last row wins, unlike in Find,
            // which takes the first.
            for (int r = 0; r < v->model()->rowCount(at); ++r)
                if (v->model()->data(v->model()->index(r, 0, at), Qt::EditRole).toString() == name)
                    next = v->model()->index(r, 0, at);
            // A missing step fails the test by name and returns an invalid index; nothing is
            // clicked.
            if (!next.isValid()) {
                ADD_FAILURE() << "no node " << name.toStdString();
                return {};
            }
            at = next;
        }
        // visualRect is relative to the viewport, so a row scrolled out of sight would have its
        // centre outside and the click would miss it. Scrolling comes first, and the rectangle is
        // taken after it.
        v->scrollTo(at);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(at).center());
        return at;
    }

    // A right click on the node: the context menu event a mouse sends.
    static void RightClick(CTestArtifactTree* tree, const QModelIndex& at)
    {
        // Only the context menu event is sent, with no mouse press before it, so this helper does
        // not itself change a selection built up with Click. sendEvent delivers at once: the
        // handler has run by the time this returns.
        QTreeView* v = tree->View();
        const QPoint p = v->visualRect(at).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, v->viewport()->mapToGlobal(p));
        QApplication::sendEvent(v->viewport(), &e);
    }

    // Fetches the asset again by its key instead of reading the caller's object, and sorts the
    // names, so expectations do not depend on the order in which links were added.
    QStringList LinkNames(const vex::IVexAssetPtr& asset, const QString& role)
    {
        QStringList names;
        const auto links = m_server->AssetByKey(asset->Key())->Links(role);
        // These collections count from 1 to Count() inclusive, not from 0.
        for (long i = 1; i <= links->Count(); ++i)
            names << links->Item(i)->Name();
        names.sort();
        return names;
    }

    // Joins the names in the order the collection gives them, unsorted, so the expected strings in
    // the tests also fix that order. No children gives an empty string.
    static QString ChildNames(const vex::IVexAssetPtr& parent, const QString& type)
    {
        QStringList names;
        const auto c = parent->Children(type);
        for (long i = 1; i <= c->Count(); ++i)
            names << c->Item(i)->Name();
        return names.join(", ");
    }
};

TEST_F(TestPlanView, OpensTitledAtItsSavedPlaceAndShowsThePlanWithItsIcons)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "Checkout");
    auto tc = folder->CreateChild("Case", "Pay by card");
    // One node of each of the four kinds: plan, folder, test case and configured test case. The
    // icon check below needs all four.
    tc->CreateChild("CCase", "Pay by card [Linux]");

    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Test Plan - P");
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // The first time, the window opens at 0, 0, 400 by 300.
    EXPECT_EQ(child->GetSubWindow()->geometry(), QRect(0, 0, 400, 300));

    CTestArtifactTree* tree = view->GetTree();
    Click(tree, {"P", "Checkout", "Pay by card"});
    // Click opens only the branches above the test case, so the Right key is what expands it and
    // brings its configured test case into view, where Find can reach it.
    QTest::keyClick(tree->View(), Qt::Key_Right);
    ASSERT_TRUE(PumpUntil([&] { return Find(tree, "Pay by card [Linux]").isValid(); }));
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    // The screenshot is kept only when the environment variable names a folder; otherwise nothing
    // is written.
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/harness-testplan.png");
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tree->View()->viewport()));
    // Every kind of node draws its own icon beside its name.
    std::set<size_t> icons;
    for (const QString name : {"P", "Checkout", "Pay by card", "Pay by card [Linux]"}) {
        const QModelIndex i = Find(tree, name);
        ASSERT_TRUE(i.isValid()) << name.toStdString();
        const QIcon icon = i.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.pixmap(16, 16).isNull()) << name.toStdString();
        const QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // The icon is drawn at 16 by 16 and brought to one pixel format before its bytes are
        // hashed, so equal pictures give equal hashes. Four entries in the set then mean four
        // different icons.
        icons.insert(qHashBits(picture.constBits(), size_t(picture.sizeInBytes())));
        const QRect row = tree->View()->visualRect(i);
        // The screenshot is of the main window, so the row's corner is mapped from the tree's
        // viewport into that window first. The strip copied there is 20 pixels wide and as high as
        // the row, and more than 10 inked pixels count as an icon drawn. copy works in image
        // pixels, so this fits a device pixel ratio of 1.
        const QPoint inShot = tree->View()->viewport()->mapTo(Main(), row.topLeft());
        const QImage iconArea = shot.copy(QRect(inShot, QSize(20, row.height())));
        EXPECT_GT(InkPixels(iconArea.convertToFormat(QImage::Format_RGB32)), 10) << name.toStdString();
    }
    EXPECT_EQ(icons.size(), 4u) << "the four kinds share an icon";

    // Closed from its own File menu, it reopens where it was left.
    child->GetSubWindow()->setGeometry(QRect(20, 30, 500, 350));
    ChooseFromMenu({"&File", "&Close"});
    // The view must be gone before the profile is read and before Open is called again; otherwise
    // Open would find the old window and return at once.
    ASSERT_TRUE(PumpUntil([&] { return ViewOf("P") == nullptr; }));
    // The last four numbers are edges, not a size: left 20, top 30, right 20 + 500 = 520, bottom
    // 30 + 350 = 380.
    EXPECT_EQ(m_app->GetProfileString("Window Settings", "TestPlan View"), "0,1,20,30,520,380");
    // The earlier view and child pointers died with the closed window, so the view is fetched anew
    // and the frame is asked of it again.
    view = Open("P");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())->GetSubWindow()->geometry(), QRect(20, 30, 500, 350));
}

TEST_F(TestPlanView, TheTreeShowsAPlansFoldersAsSoonAsItHasAProject)
{
    auto plan = Plan("P");
    plan->CreateChild("CaseF", "A");
    plan->CreateChild("CaseF", "B");
    // The plan is given before the project, as the window does; its folders
    // are there without waiting for the tree's next layout.
    CTestArtifactTree tree;
    tree.resize(300, 300);
    tree.show();
    tree.SetRootAsset(m_server->AssetByKey("TestPlan", plan->Key()));
    tree.SetServer(m_server);
    // No events are run between SetServer and these checks. Pumping here would let a later layout
    // fill the tree and hide a late update.
    const QModelIndex root = tree.Model()->index(0, 0);
    EXPECT_TRUE(tree.View()->isExpanded(root));
    EXPECT_EQ(tree.Model()->rowCount(root), 2);
}

TEST_F(TestPlanView, AUserWhoMayNotChangeTestPlansSeesItReadOnly)
{
    Plan("P");
    {
        // The admin object lives in its own block, so it is gone before the client starts again as
        // the other user.
        vex::VexAdmin admin(m_project);
        admin.AddUser("viewer", kViewerPassword, false);
        admin.Grant("viewer", "*", vex::right::All);
        // The grant for TestPlan is narrower than the one for "*". The read-only title expected
        // below means that the grant by type decides for test plans, not the wider one.
        admin.Grant("viewer", "TestPlan", vex::right::Delete);
    }
    StartAs("viewer", kViewerPassword);
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Test Plan - P (Read Only)");
}

TEST_F(TestPlanView, ANewFolderTakesThePlansIterationsAndConfiguration)
{
    auto plan = Plan("P");
    auto i1 = m_server->CreateAsset("Iteration", "Sprint 1");
    auto i2 = m_server->CreateAsset("Iteration", "Sprint 2");
    auto c1 = m_server->CreateAsset("Configuration", "Tablet");
    // Two iterations and one configuration are linked, so a folder that took over only the first
    // link of a role would be noticed.
    plan->AddLink("Iterations", i1);
    plan->AddLink("Iterations", i2);
    plan->AddLink("Configurations", c1);
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);

    // The index of the plan's row is kept for the right click further down.
    const QModelIndex root = Click(view->GetTree(), {"P"});
    bool named = false;
    AnswerModal<CAssetNameDlg>(
        [](CAssetNameDlg* dlg) {
            QTest::keyClicks(dlg->NameEdit(), "Returns");
            QTest::keyClick(dlg->NameEdit(), Qt::Key_Return);
        },
        &named);
    MenuChooser menu("Insert Test Case Fo&lder...");
    RightClick(view->GetTree(), root);
    // The flag tells that the name dialog was answered, the count that the folder reached the
    // datastore. Both are awaited, since the links are read right after.
    ASSERT_TRUE(PumpUntil([&] { return named && plan->Children("CaseF")->Count() == 1; }));
    // Shows that the plan's own menu came up, not that of a folder or a mixed selection.
    EXPECT_EQ(menu.menuId, CTestAssetView::IDM_TESTPLAN);
    const auto folder = plan->ChildByName("CaseF", "Returns");
    EXPECT_EQ(LinkNames(folder, "Iterations"), (QStringList{"Sprint 1", "Sprint 2"}));
    EXPECT_EQ(LinkNames(folder, "Configurations"), (QStringList{"Tablet"}));
    // The datastore having the folder does not mean the tree shows it yet, so the tree is awaited
    // separately.
    ASSERT_TRUE(PumpUntil([&] { return Find(view->GetTree(), "Returns").isValid(); }));
}

TEST_F(TestPlanView, DeleteAsksAboutOneTestCaseOrHowManyNodesAndDeletesOnYes)
{
    // Four test cases let the second round pick three that are not adjacent, T1, T2 and T4, and
    // leave T3 to show that only the selection was deleted.
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    folder->CreateChild("Case", "T1");
    folder->CreateChild("Case", "T2");
    folder->CreateChild("Case", "T3");
    folder->CreateChild("Case", "T4");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();
    {
        CScriptedMessageBoxes boxes;
        // A single node is asked about by name. Answering No must leave all four test cases in
        // place, which the second round then relies on.
        boxes.Expect("Do you want to delete the Test Planning object T1 and all of its children?", IDNO);
        Click(tree, {"P", "F", "T1"});
        QTest::keyClick(tree->View(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(ChildNames(folder, "Case"), "T1, T2, T3, T4");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to delete the 3 selected items?", IDYES);
        // The plain click starts a new selection; the two Ctrl clicks add to it, giving the 3 the
        // question names.
        Click(tree, {"P", "F", "T1"});
        Click(tree, {"P", "F", "T2"}, Qt::ControlModifier);
        Click(tree, {"P", "F", "T4"}, Qt::ControlModifier);
        ChooseFromMenu({"&Edit", "&Delete"});
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    // Checked in both places: the datastore has lost the three, and the tree no longer shows them.
    EXPECT_EQ(ChildNames(folder, "Case"), "T3");
    EXPECT_FALSE(Find(tree, "T1").isValid());
    EXPECT_TRUE(Find(tree, "T3").isValid());
}

TEST_F(TestPlanView, AMixedSelectionIsNotDeletedUnderTheTestPlanRightAlone)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    folder->CreateChild("Case", "T1");
    plan->CreateChild("CaseF", "G");
    {
        vex::VexAdmin admin(m_project);
        admin.AddUser("viewer", kViewerPassword, false);
        // The viewer has every right on TestPlan but only Change through "*". The selection made
        // below joins a test case and a folder, so the right on TestPlan alone must not be enough
        // to delete it.
        admin.Grant("viewer", "*", vex::right::Change);
        admin.Grant("viewer", "TestPlan", vex::right::All);
    }
    StartAs("viewer", kViewerPassword);
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();
    Click(tree, {"P", "F", "T1"});
    Click(tree, {"P", "G"}, Qt::ControlModifier);
    MenuChooser menu("&Delete");
    // The node is looked up with Find instead of Click, because a plain click would cut the
    // selection down to G and the mixed menu would not appear.
    RightClick(tree, Find(tree, "G"));
    EXPECT_EQ(menu.menuId, CTestAssetView::IDM_MIXED);
    // The chooser was asked for this very item; as it is disabled, the tracker returns without
    // showing the menu and nothing is clicked.
    EXPECT_FALSE(menu.enabled["&Delete"]);
    // The Delete key asks nothing and deletes nothing either.
    QTest::keyClick(tree->View(), Qt::Key_Delete);
    QApplication::processEvents();
    // Neither half may go: the folder G and the test case T1 are both looked for.
    EXPECT_EQ(ChildNames(plan, "CaseF"), "F, G");
    EXPECT_EQ(ChildNames(folder, "Case"), "T1");
}

TEST_F(TestPlanView, PastingACopyNamesItAfterTheCopiesAlreadyThere)
{
    auto plan = Plan("P");
    auto a = plan->CreateChild("CaseF", "A");
    auto tc = a->CreateChild("Case", "Inside");
    auto iteration = m_server->CreateAsset("Iteration", "Sprint 9");
    // The link sits on the test case inside the copied folder, so the check after the paste covers
    // the links of nested assets as well.
    tc->AddLink("Iterations", iteration);
    auto target = plan->CreateChild("CaseF", "Target");
    // Both "A" and "Copy of A" are taken in the target, so the pasted folder has to move on to
    // "Copy (1) of A".
    target->CreateChild("CaseF", "Copy of A");
    target->CreateChild("CaseF", "A");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();

    Click(tree, {"P", "A"});
    ChooseFromMenu({"&Edit", "&Copy"});
    ASSERT_TRUE(PumpUntil([] { return CTestAssetClipboard::Read().has_value(); }));
    // What other programs see is the plain record line; its parcel lies in
    // a folder of this process's own.
    const QString text = QGuiApplication::clipboard()->text();
    // The line ends with the asset type and the kind: 1 here for a copy, where a cut gives 2.
    EXPECT_TRUE(text.endsWith(",CaseF,1")) << text.toStdString();
    EXPECT_FALSE(text.startsWith(QDir::tempPath() + "/vex.xpt"));
    // Takes the folder that holds the parcel and masks three permission bits: read for the group,
    // read for others and write for others. The result must be empty, so none of the three may be
    // set.
    EXPECT_EQ(QFileInfo(QFileInfo(CTestAssetClipboard::Read()->first).path()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    Click(tree, {"P", "Target"});
    ChooseFromMenu({"&Edit", "&Paste"});
    // Two folders were there already; the third is the pasted one.
    ASSERT_TRUE(PumpUntil([&] { return target->Children("CaseF")->Count() == 3; }));
    EXPECT_EQ(ChildNames(target, "CaseF"), "A, Copy (1) of A, Copy of A");
    const auto copy = target->ChildByName("CaseF", "Copy (1) of A");
    EXPECT_EQ(ChildNames(copy, "Case"), "Inside");
    EXPECT_EQ(LinkNames(copy->ChildByName("Case", "Inside"), "Iterations"), (QStringList{"Sprint 9"}));
    // The copy stays on the clipboard for another paste.
    EXPECT_TRUE(CTestAssetClipboard::Read().has_value());
}

TEST_F(TestPlanView, PasteRefusesAPathOf256CharactersAndTakesOneOf255)
{
    // A plan name of 126 characters and a folder of 128: the folder's path
    // is 255 characters long.
    auto plan = Plan(QString(126, 'p'));
    auto longFolder = plan->CreateChild("CaseF", QString(128, 'f'));
    // One character shorter than the other folder: 126 + 1 + 127 = 254. With the copied name X, of
    // length 1, the total is 255 and the paste goes through, while the longer folder comes to 255
    // + 1 = 256 and is refused.
    auto shorter = plan->CreateChild("CaseF", QString(127, 'g'));
    auto source = plan->CreateChild("CaseF", "S");
    source->CreateChild("Case", "X");
    CTestAssetView* view = Open(plan->Name());
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();
    Click(tree, {plan->Name(), "S", "X"});
    ChooseFromMenu({"&Edit", "&Copy"});
    ASSERT_TRUE(PumpUntil([] { return CTestAssetClipboard::Read().has_value(); }));
    // The length of what was copied counts toward the limit. For the single node X it is 1, which
    // is the step between the two cases.
    EXPECT_EQ(view->CopiedPathLength(), 1);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("The Paste operation will produce a name with excessive path length. Please rename the element to "
                     "a shorter name, and try the operation again.");
        Click(tree, {plan->Name(), longFolder->Name()});
        ChooseFromMenu({"&Edit", "&Paste"});
        // The refusal is awaited before the count below is read, so an unchanged folder means a
        // refused paste and not one still pending.
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(longFolder->Children("Case")->Count(), 0);
    Click(tree, {plan->Name(), shorter->Name()});
    ChooseFromMenu({"&Edit", "&Paste"});
    ASSERT_TRUE(PumpUntil([&] { return shorter->Children("Case")->Count() == 1; }));
}

TEST_F(TestPlanView, ACutThatCannotMoveKeepsTheClipboardAndAMoveEmptiesIt)
{
    auto plan = Plan("P");
    auto from = plan->CreateChild("CaseF", "From");
    auto to = plan->CreateChild("CaseF", "To");
    from->CreateChild("Case", "Mover");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();
    Click(tree, {"P", "From", "Mover"});
    ChooseFromMenu({"&Edit", "C&ut"});
    ASSERT_TRUE(PumpUntil([] { return CTestAssetClipboard::Read().has_value(); }));
    // A cut removes nothing yet. The node stays in the tree and is only marked through CutRole
    // until it is pasted.
    EXPECT_TRUE(Find(tree, "Mover").data(CTestPlanTreeModel::CutRole).toBool());
    // A test case cannot go directly under a plan: nothing moves, the cut stays.
    Click(tree, {"P"});
    // The command is sent straight to the view, so its handler has to refuse the paste itself,
    // whatever state the menu item is in.
    view->SendMessage(WM_COMMAND, CTestAssetView::ID_EDIT_PASTE);
    EXPECT_EQ(ChildNames(from, "Case"), "Mover");
    ASSERT_TRUE(CTestAssetClipboard::Read().has_value());
    // Still recorded as a cut, so the paste into To that follows is a move.
    EXPECT_EQ(CTestAssetClipboard::Read()->kind, "2");
    Click(tree, {"P", "To"});
    ChooseFromMenu({"&Edit", "&Paste"});
    ASSERT_TRUE(PumpUntil([&] { return to->Children("Case")->Count() == 1; }));
    // A move empties the source as well as filling the target, and the record is then used up,
    // unlike after a copy.
    EXPECT_EQ(ChildNames(from, "Case"), "");
    EXPECT_FALSE(CTestAssetClipboard::Read().has_value());
}

TEST_F(TestPlanView, ARecordThisProcessDidNotWriteIsNeverPasted)
{
    auto plan = Plan("P");
    auto from = plan->CreateChild("CaseF", "From");
    auto tc = from->CreateChild("Case", "Victim");
    auto to = plan->CreateChild("CaseF", "To");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    // Another program's text in the record's form, with the marker of our
    // records and even our private format without this process's token.
    auto* data = new QMimeData;
    // Built to the same pattern as a real record, key, type and kind. Kind 2 is a cut, so taking
    // it at its word would move Victim out of From.
    const QString line = tc->Key() + ",Case,2";
    data->setText(line);
    data->setData("application/x-casewright-record", line.toUtf8());
    data->setData(CTestAssetClipboard::kPrivateFormat,
                  QString(R"({"token":"0000","first":"%1","type":"Case","kind":"2"})").arg(tc->Key()).toUtf8());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    Click(view->GetTree(), {"P", "To"});
    view->SendMessage(WM_COMMAND, CTestAssetView::ID_EDIT_PASTE);
    QApplication::processEvents();
    // Both ends are checked: Victim must not leave From, and nothing may appear in To.
    EXPECT_EQ(ChildNames(from, "Case"), "Victim");
    EXPECT_EQ(ChildNames(to, "Case"), "");
}

TEST_F(TestPlanView, AnIterationGivenToThePlanReachesEverythingBelowAndSavesOnlyWhatChanged)
{
    auto plan = Plan("P");
    auto f1 = plan->CreateChild("CaseF", "F1");
    auto t1 = f1->CreateChild("Case", "T1");
    auto cc1 = t1->CreateChild("CCase", "T1 [Tablet]");
    auto t2 = f1->CreateChild("Case", "T2");
    auto f2 = f1->CreateChild("CaseF", "F2");
    auto t3 = f2->CreateChild("Case", "T3");
    auto iteration = m_server->CreateAsset("Iteration", "Sprint 7");
    t2->AddLink("Iterations", iteration);   // has it already
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);

    // The changes saved, as the datastore tells every client of them.
    std::vector<QString> changed;
    bool markerSeen = false;
    auto notifier = m_server->ChangeNotifier();
    // Any value serves as the handle, as long as Unregister below is given the same one.
    const vex::NoticeHandle handle = 0x7e57;
    // The callback writes into local variables of this test by reference, so it has to be
    // unregistered while they still exist. Only notices of kind 3 are collected, and the marker
    // asset is told apart by its name first.
    notifier->Register(handle, [&](vex::NoticeHandle, unsigned id) {
        const auto n = notifier->GetNotice(id);
        if (n->Name() == "marker")
            markerSeen = true;
        else if (n->Kind() == 3)
            changed.push_back(n->Key());
    });

    bool picked = false;
    AnswerModal<CAssetSelectDlg>(
        [](CAssetSelectDlg* dlg) {
            QListWidget* list = dlg->List();
            const auto found = list->findItems("Sprint 7", Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &picked);
    CScriptedMessageBoxes boxes;
    boxes.Expect("Do you want to apply the associated iteration(s) to all of the object's existing children?  The "
                 "iteration(s) will automatically be applied to any new children of the object.",
                 IDYES);
    MenuChooser menu("Associate &Iteration...");
    // The inner Click runs first, as an argument, and selects the plan; the index it returns is
    // where the menu is then opened.
    RightClick(view->GetTree(), Click(view->GetTree(), {"P"}));
    // Applying the link to the children goes on after the dialogs have closed, so the end of the
    // association is awaited along with both answers.
    ASSERT_TRUE(PumpUntil([&] { return picked && boxes.AllShown() && !view->IsAssociationInProgress(); }));
    for (const auto& a : {plan, f1, t1, cc1, t2, f2, t3})
        EXPECT_EQ(LinkNames(a, "Iterations"), (QStringList{"Sprint 7"})) << a->Name().toStdString();
    EXPECT_FALSE(view->IsAssociationInProgress());

    // An asset made after all the changes serves as an end mark: once its notice has arrived,
    // those sent earlier are taken to have arrived too. Without it, a save reported late would be
    // missed.
    m_server->CreateAsset("Build", "marker");
    ASSERT_TRUE(PumpUntil([&] { return markerSeen; }, 10000));
    notifier->Unregister(handle);
    // The set shows which assets were saved, six of the seven; T2 is absent because it had the
    // link from the start. Comparing its size with the vector's shows that none was saved twice.
    std::set<QString> keys(changed.begin(), changed.end());
    EXPECT_EQ(keys, (std::set<QString>{plan->Key(), f1->Key(), t1->Key(), cc1->Key(), f2->Key(), t3->Key()}));
    EXPECT_EQ(changed.size(), keys.size()) << "an asset was saved twice";
}

TEST_F(TestPlanView, CreateLogProposesBuild1DefaultAndTheFirst40CharactersAndMakesThemOnlyOnOk)
{
    // No "Build 1" yet: the dialog names it and makes it only on OK.
    m_server->AssetByName("Build", "Build 1")->Rename("Build one");
    auto plan = Plan("P");
    // Longer than 40 characters. Its first 40 are "Checkout with a saved card and a voucher",
    // which is the log name the dialog should propose.
    const QString name = "Checkout with a saved card and a voucher for returning customers";
    auto tc = plan->CreateChild("CaseF", "F")->CreateChild("Case", name);
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    const QModelIndex node = Click(view->GetTree(), {"P", "F", name});

    // Cancel has to come first. The OK round makes the build, after which its absence could no
    // longer be checked.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        bool seen = false;
        AnswerModal<QDialog>(
            [confirm, name](QDialog*) {
                // The dialog is reached through CDialog::ActiveModal, because the QDialog passed
                // in is only the widget behind it. A failed assertion here leaves just this
                // callback, not the test.
                auto* dlg = dynamic_cast<CAssociateLogDialog*>(CDialog::ActiveModal());
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->GetDlgItemText(CAssociateLogDialog::IDC_BUILD), "Build 1");
                EXPECT_EQ(dlg->GetDlgItemText(CAssociateLogDialog::IDC_LOG_FOLDER), "Default");
                EXPECT_EQ(dlg->GetDlgItemText(CAssociateLogDialog::IDC_LOG), name.left(40));
                QWidget* ok = dlg->GetDlgItemWidget(IDOK);
                EXPECT_FALSE(ok->isEnabled()) << "OK before a result was chosen";
                if (!confirm) {
                    QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
                    return;
                }
                auto* result = qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(CAssociateLogDialog::IDC_RESULT));
                // The Down key on the focused combo box chooses a result as a user would, and with
                // that OK becomes available.
                result->setFocus();
                QTest::keyClick(result, Qt::Key_Down);
                EXPECT_TRUE(ok->isEnabled());
                QTest::keyClicks(dlg->GetDlgItemWidget(CAssociateLogDialog::IDC_ATTEMPTED), "3");
                QTest::keyClicks(dlg->GetDlgItemWidget(CAssociateLogDialog::IDC_PASS), "2");
                QTest::mouseClick(qobject_cast<QPushButton*>(ok), Qt::LeftButton);
            },
            &seen);
        MenuChooser menu("Create &Log");
        RightClick(view->GetTree(), node);
        // The callback having run is not enough: the dialog may still be closing. With no modal
        // widget left, the command has finished with it.
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
        if (!confirm) {
            // NotFound is the expected outcome here; ErrorOf would give -1 if the build existed.
            EXPECT_EQ(ErrorOf([&] { m_server->AssetByName("Build", "Build 1"); }), vex::err::NotFound)
                << "Cancel left a build behind";
        }
    }
    const auto log = m_server->LogByNames("Build 1", "Default", name.left(40));
    EXPECT_EQ(log->CaseResults()->Count(), 1);
    // The name of the profile entry has two blanks before UID; it must be written exactly so to be
    // found.
    EXPECT_EQ(m_app->GetProfileString("Run Info", "Last Build  UID"), m_server->AssetByName("Build", "Build 1")->Key());
    // Opened in the log viewer, as "Automatically Open Test Log" says.
    ASSERT_TRUE(PumpUntil([&] {
        // Looks through the MDI children of every top-level window for a title containing the
        // shortened log name, so it does not matter which window holds the log.
        for (QWidget* w : QApplication::topLevelWidgets())
            for (auto* sub : w->findChildren<QMdiSubWindow*>())
                if (sub->windowTitle().contains(name.left(40)))
                    return true;
        return false;
    }));
}

// Overwriting a log: the new log is made before the old one goes, so an old
// log that cannot go (another session has it open) is kept, and no half-made
// log is left beside it.
TEST_F(TestPlanView, OverwritingALogKeepsTheOldOneWhenItCannotGo)
{
    // Keeps the log made in the second round from being opened in the viewer.
    m_frame->m_reportOptions.m_nPerusaState = CMainFrame::kAutoOpenNever;
    auto plan = Plan("P");
    plan->CreateChild("CaseF", "F")->CreateChild("Case", "Smoke");
    auto folder = m_server->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Default");
    // The key is what tells the old log from a new one of the same name, and it has no case
    // results yet. Both facts are used in the checks at the end of each round.
    const QString oldKey = folder->CreateChild("Log", "Smoke")->Key();
    // A second object for the same log. Opening it puts the log in use for the first round, and
    // closing it at the start of the second sets it free.
    auto held = m_server->LogByNames("Build 1", "Default", "Smoke");
    held->Open();
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    const QModelIndex node = Click(view->GetTree(), {"P", "F", "Smoke"});

    // The round with the log in use comes first, because the free round replaces the old log.
    for (bool inUse : {true, false}) {
        SCOPED_TRACE(inUse ? "in use" : "free");
        if (!inUse)
            held->Close();
        CScriptedMessageBoxes boxes;
        boxes.Expect("Test Log already exists.\nDo you want to overwrite the test log?", IDYES);
        if (inUse) {
            boxes.Expect("The log is currently in use and cannot be overwritten at this time.");
            boxes.ExpectContaining("");   // the datastore's own error
        }
        bool seen = false;
        AnswerModal<QDialog>(
            [inUse](QDialog*) {
                // OK is clicked in both rounds. In the first the overwrite is refused and the
                // dialog is still up when the click returns, so it has to be ended with Cancel; in
                // the second OK closes it.
                auto* dlg = dynamic_cast<CAssociateLogDialog*>(CDialog::ActiveModal());
                ASSERT_NE(dlg, nullptr);
                auto* result = qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(CAssociateLogDialog::IDC_RESULT));
                result->setFocus();
                QTest::keyClick(result, Qt::Key_Down);
                QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK)), Qt::LeftButton);
                if (inUse) {
                    // The dialog stays open with what was typed.
                    EXPECT_TRUE(dlg->GetDialog()->isVisible());
                    QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
                }
            },
            &seen);
        MenuChooser menu("Create &Log");
        RightClick(view->GetTree(), node);
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(boxes.AllShown());
        // count looks for the text anywhere in the joined names, so a half-made log whose name
        // merely contains "Smoke" would also raise it above 1.
        EXPECT_EQ(ChildNames(folder, "Log").count("Smoke"), 1) << ChildNames(folder, "Log").toStdString();
        const auto log = m_server->LogByNames("Build 1", "Default", "Smoke");
        if (inUse) {
            // Same key and still no results: the old log itself, untouched.
            EXPECT_EQ(log->Key(), oldKey);
            EXPECT_EQ(log->CaseResults()->Count(), 0);
        } else {
            // A different key with one result: the new log has taken the old one's place under the
            // same name.
            EXPECT_NE(log->Key(), oldKey);
            EXPECT_EQ(log->CaseResults()->Count(), 1);
        }
    }
}

TEST_F(TestPlanView, TestInputsOfASpreadsheetSourceWithBadCharactersAreRefused)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    auto t1 = folder->CreateChild("Case", "T1");
    auto sheets = m_server->CreateAsset("TestInputSource", "Sheets");
    // Written in lower case here and as "Microsoft Excel" in the next test; the source must be
    // recognised either way.
    sheets->SetProperty("Type", "microsoft excel");
    sheets->Commit();
    auto docs = m_server->CreateAsset("TestInputSource", "Docs");
    docs->SetProperty("Type", "Requirements");
    docs->Commit();
    // Both sources get an input with the same name and the same ID, so the type of the source is
    // the only thing that can make the difference between refusal and link.
    for (const auto& source : {sheets, docs}) {
        auto input = source->CreateChild("TestInput", "Row 7");
        input->SetProperty("ID", "A<B");
        input->Commit();
    }
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    const QModelIndex node = Click(view->GetTree(), {"P", "F", "T1"});
    // The list shows an input as its name followed by its source in brackets, which is what keeps
    // the two inputs called Row 7 apart.
    for (const QString pick : {"Row 7 (Sheets)", "Row 7 (Docs)"}) {
        SCOPED_TRACE(pick.toStdString());
        CScriptedMessageBoxes boxes;
        // Only the spreadsheet round expects a message; for Docs none is scripted.
        if (pick.contains("Sheets"))
            boxes.Expect("Cannot associate the Test Input  to a Test Case because the ID  \" A<B \" contains invalid "
                         "characters.");
        bool picked = false;
        AnswerModal<CAssetSelectDlg>(
            [pick](CAssetSelectDlg* dlg) {
                const auto found = dlg->List()->findItems(pick, Qt::MatchExactly);
                ASSERT_FALSE(found.isEmpty());
                QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {},
                                  dlg->List()->visualItemRect(found.first()).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &picked);
        MenuChooser menu("Associate &Test Input...");
        RightClick(view->GetTree(), node);
        ASSERT_TRUE(PumpUntil([&] { return picked && boxes.AllShown() && !view->IsAssociationInProgress(); }));
    }
    const auto links = t1->Links("TestInputs");
    // Two attempts, one link. The parent's name shows that it is the one from Docs.
    ASSERT_EQ(links->Count(), 1);
    EXPECT_EQ(links->Item(1)->Parent()->Name(), "Docs");
}

TEST_F(TestPlanView, AFolderGivesTestInputsToItsOwnTestCasesAndARefusalIsToldOncePerFolder)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    auto t1 = folder->CreateChild("Case", "T1");
    auto t2 = folder->CreateChild("Case", "T2");
    // T3 lies one folder deeper, to show where the association stops.
    auto t3 = folder->CreateChild("CaseF", "Sub")->CreateChild("Case", "T3");
    auto sheets = m_server->CreateAsset("TestInputSource", "Sheets");
    sheets->SetProperty("Type", "Microsoft Excel");
    sheets->Commit();
    auto bad = sheets->CreateChild("TestInput", "Row 1");
    // Here quotation marks are the invalid characters; the expected message repeats the ID with
    // its quotes.
    bad->SetProperty("ID", "say \"hi\"");
    bad->Commit();
    auto docs = m_server->CreateAsset("TestInputSource", "Docs");
    docs->SetProperty("Type", "Requirements");
    docs->Commit();
    docs->CreateChild("TestInput", "Login works")->Commit();
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    Click(view->GetTree(), {"P", "F"});
    // The refused input is told once for the folder, not once per test case.
    CScriptedMessageBoxes boxes;
    boxes.Expect("Cannot associate the Test Input  to a Test Case because the ID  \" say \"hi\" \" contains invalid "
                 "characters.");
    bool picked = false;
    AnswerModal<CAssetSelectDlg>(
        [](CAssetSelectDlg* dlg) {
            QListWidget* list = dlg->List();
            // Both inputs are picked with Ctrl held, so they go into one association, and the
            // refusal of the first must not keep the second from being linked.
            for (const QString pick : {"Row 1 (Sheets)", "Login works (Docs)"}) {
                const auto found = list->findItems(pick, Qt::MatchExactly);
                ASSERT_FALSE(found.isEmpty()) << pick.toStdString();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(found.first()).center());
            }
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &picked);
    // A folder's context menu has no test input item: the Edit menu's.
    ChooseFromMenu({"&Edit", "Associate &Test Input..."});
    ASSERT_TRUE(PumpUntil([&] { return picked && boxes.AllShown() && !view->IsAssociationInProgress(); }));
    EXPECT_EQ(LinkNames(t1, "TestInputs"), QStringList{"Login works"});
    EXPECT_EQ(LinkNames(t2, "TestInputs"), QStringList{"Login works"});
    EXPECT_EQ(LinkNames(t3, "TestInputs"), QStringList{}) << "a subfolder's test cases are not visited";
}

TEST_F(TestPlanView, FindSelectsTheNextMatchAndTellsOfAMiss)
{
    auto plan = Plan("P");
    // The folder is left closed, so a search over only the visible nodes would miss this test
    // case.
    plan->CreateChild("CaseF", "Closed")->CreateChild("Case", "Deep login case");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    Click(view->GetTree(), {"P"});
    ChooseFromMenu({"&Edit", "&Find..."});
    QDialog* find = nullptr;
    // The search dialog does not block the test, so instead of an answer set up beforehand it is
    // awaited here among the top-level widgets, by object name, and then driven directly.
    ASSERT_TRUE(PumpUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FindTestCase" && w->isVisible())
                find = qobject_cast<QDialog*>(w);
        return find != nullptr;
    }));
    // Typed in capitals while the node's name has "login" in lower case, so the search must ignore
    // case.
    QTest::keyClicks(find->findChild<QLineEdit*>("findText"), "LOGIN");
    QTest::mouseClick(find->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    // Found inside a folder that was never opened.
    EXPECT_EQ(view->GetTree()->SelectedName(), "Deep login case");
    CScriptedMessageBoxes boxes;
    boxes.Expect("The string \"nowhere\" was not found.");
    // keyClicks adds to what is in the field, so the first search text is cleared before the new
    // one is typed.
    find->findChild<QLineEdit*>("findText")->clear();
    QTest::keyClicks(find->findChild<QLineEdit*>("findText"), "nowhere");
    QTest::mouseClick(find->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_TRUE(boxes.AllShown());
    // A miss leaves the selection on the earlier match.
    EXPECT_EQ(view->GetTree()->SelectedName(), "Deep login case");
    find->close();
}

TEST_F(TestPlanView, DeletingATestPlanClosesOnlyTheWindowThatShowsIt)
{
    auto doomed = Plan("Doomed");
    Plan("Kept");
    ASSERT_NE(Open("Doomed"), nullptr);
    ASSERT_NE(Open("Kept"), nullptr);
    // The message is scripted before the plan is deleted, since the window puts it up in reply to
    // the deletion.
    CScriptedMessageBoxes boxes;
    boxes.Expect("The Test Plan Doomed has been deleted.  This view will now close.");
    m_server->DeleteAsset(doomed->Key());
    // The window learns of the deletion while events are pumped, not from the call itself, so the
    // wait is given a limit of 10000. Only when this window is gone does looking for the other one
    // say anything.
    ASSERT_TRUE(PumpUntil([&] { return ViewOf("Doomed") == nullptr; }, 10000));
    EXPECT_NE(ViewOf("Kept"), nullptr);
}

} // namespace

// Run from the context menu: offered on a test case only when it has an
// implementation; it shows the Run Test Cases dialog for the node, and on
// OK the run goes on and the build and log folder are remembered.
TEST_F(TestPlanView, RunShowsTheRunTestCasesDialogForTheNodeAndRemembersTheBuild)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    auto scripted = folder->CreateChild("Case", "Scripted");
    scripted->SetProperty("AutoImplementation", "shop_browse");
    scripted->Commit();
    folder->CreateChild("Case", "Unwritten");
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    CTestArtifactTree* tree = view->GetTree();
    {
        // "none" is the text of no item, so the menu is not shown and only its states are
        // recorded.
        MenuChooser menu("none");
        RightClick(tree, Click(tree, {"P", "F", "Unwritten"}));
        EXPECT_FALSE(menu.enabled["&Run..."]) << "a test case without an implementation";
    }
    std::vector<CMainFrame::RunRequest> runs;
    // The replacement entry keeps the requests instead of starting a run. It refers to the local
    // runs, so the old entry is put back at the end, before that vector is gone.
    const auto oldEntry = CMainFrame::SetRunEntry([&](const CMainFrame::RunRequest& r) { runs.push_back(r); });
    // The remembered build is cleared, so the key found later must have been written by a run of
    // this test.
    m_app->WriteProfileString("Run Info", "Last Build  UID", QString());
    struct Case {
        QStringList path;
        const char* log;
        QStringList cases;
    };
    // On a test case the run is that case alone and the log takes its name. On the plan it gathers
    // the test cases below, and the log takes the plan's name. Unwritten is among them although it
    // has no implementation, since only its own menu item is disabled.
    const Case cases[] = {{{"P", "F", "Scripted"}, "Scripted", {"Scripted"}},
                          {{"P"}, "P", {"Scripted", "Unwritten"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        bool seen = false;
        QString log;
        AnswerModal<QDialog>(
            [&](QDialog* widget) {
                // CWnd::FromWidget leads from the Qt widget back to the dialog object, whose type
                // shows that the right dialog came up.
                auto* dlg = dynamic_cast<CExecuteTestCasesDialog*>(CWnd::FromWidget(widget));
                ASSERT_NE(dlg, nullptr);
                log = dlg->GetDlgItemText(CRunTargetDialog::IDC_LOG);
                QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK)), Qt::LeftButton);
            },
            &seen);
        MenuChooser menu("&Run...");
        RightClick(tree, Click(tree, c.path));
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(menu.enabled["&Run..."]);
        EXPECT_EQ(log, c.log);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.back().caseNames, c.cases);
        // Both assets must be there before their keys are compared with the remembered ones below.
        ASSERT_TRUE(runs.back().buildAsset && runs.back().logAsset);
        EXPECT_EQ(m_app->GetProfileString("Run Info", "Last Build  UID"), runs.back().buildAsset->Key());
        EXPECT_EQ(m_app->GetProfileString("Run Info", "Last Log Folder UID"), runs.back().logFolderAsset->Key());
    }
    // One request for each round, so no dialog started a run twice.
    EXPECT_EQ(runs.size(), 2u);
    CMainFrame::SetRunEntry(oldEntry);
}

// Run Test Cases for Iteration on the plan: the iteration picked first, then
// the Run Test Cases dialog offers only what belongs to it.
TEST_F(TestPlanView, RunTestCasesForIterationOffersOnlyTheIterationsTestCases)
{
    auto plan = Plan("P");
    auto folder = plan->CreateChild("CaseF", "F");
    auto inSprint = folder->CreateChild("Case", "In sprint");
    folder->CreateChild("Case", "Later");
    const auto sprint = m_server->CreateAsset("Iteration", "Sprint 9");
    // Only this test case is linked to the iteration. Later, in the same folder, is the one that
    // must be left out.
    inSprint->AddLink("Iterations", sprint);
    inSprint->Commit();
    CTestAssetView* view = Open("P");
    ASSERT_NE(view, nullptr);
    std::vector<CMainFrame::RunRequest> runs;
    const auto oldEntry = CMainFrame::SetRunEntry([&](const CMainFrame::RunRequest& r) { runs.push_back(r); });
    bool picked = false, answered = false;
    QString log;
    AnswerModal<CAssetSelectDlg>(
        [&](CAssetSelectDlg* dlg) {
            const auto found = dlg->List()->findItems("Sprint 9", Qt::MatchExactly);
            if (found.isEmpty()) {
                ADD_FAILURE() << "no iteration offered";
                dlg->reject();
                return;
            }
            QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {},
                              dlg->List()->visualItemRect(found.first()).center());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            // The second answer is set up only after OK was clicked in the first dialog. It asks
            // for any QDialog, so setting it up earlier could have it meet the iteration list
            // instead of the run dialog.
            AnswerModal<QDialog>(
                [&](QDialog* widget) {
                    auto* run = dynamic_cast<CExecuteTestCasesDialog*>(CWnd::FromWidget(widget));
                    ASSERT_NE(run, nullptr);
                    log = run->GetDlgItemText(CRunTargetDialog::IDC_LOG);
                    QTest::mouseClick(qobject_cast<QPushButton*>(run->GetDlgItemWidget(IDOK)), Qt::LeftButton);
                },
                &answered);
        },
        &picked);
    // The four trailing blanks belong to the item's text; the chooser compares whole texts and
    // would not find the item without them.
    MenuChooser menu("Run Test Cases for &Iteration...    ");
    RightClick(view->GetTree(), Click(view->GetTree(), {"P"}));
    ASSERT_TRUE(PumpUntil([&] { return picked && answered && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(log, "P");
    ASSERT_EQ(runs.size(), 1u);
    // The run was started on the plan, yet it holds only the linked test case, and the request
    // carries the iteration's key as well.
    EXPECT_EQ(runs[0].caseNames, QStringList{"In sprint"});
    EXPECT_EQ(runs[0].iterationKey, sprint->Key());
    CMainFrame::SetRunEntry(oldEntry);
}
