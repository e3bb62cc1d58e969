/*
 * Drives a CAssetBrowser against an in-memory project and checks what the tree shows, what it
 * signals and what it changes in the project. The shared fixture builds a small tree of builds,
 * log folders and logs; a test adds its own assets, calls Fill() to load the browser, walks down
 * with Child() and picks nodes with Select(). Results are then read from the browser, its model
 * and the project, so a change in the tree can be told from one in the data. Assets added or
 * deleted after Fill() behind the browser's back need a RefreshAssetKind() before the tree
 * follows. Message boxes are answered by a script that must be in place before the call that
 * raises them.
 */
#include "platform/controls/assetbrowser.h"

#include "fakevex.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Default mask for Fill(). It yields a single top folder, Builds, which is what Builds() relies
// on.
constexpr quint32 kBuildsMask = 0x7F300000;

// GoogleTest makes a new fixture for each test, so assets changed in one test never reach the
// next. The project is declared before the browser and therefore outlives it on destruction.
struct BrowserFixture : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();
    CAssetBrowser browser;

    // Leaves Build 1 with two logs in Default and Build 2 with one in Nightly; the counts in the
    // delete questions build on this. The browser is shown here because the mouse tests need real
    // row rectangles, but it is not filled, so a test can still add assets that the first load
    // picks up.
    void SetUp() override
    {
        fakevex::MakeLog(project, "Build 1", "Default", "Log 1");
        fakevex::MakeLog(project, "Build 1", "Default", "Log 2");
        fakevex::MakeLog(project, "Build 2", "Nightly", "Log 1");
        browser.resize(300, 400);
        browser.show();
    }
    // The project and the mask must be set before the browser's own Fill() reads them. Events are
    // processed last, so that work the view has queued is done before a test looks at the tree.
    void Fill(quint32 mask = kBuildsMask)
    {
        browser.SetProject(project);
        browser.ShowAssetTypes(mask, true);
        browser.Fill();
        browser.SetLoaded(true);
        QApplication::processEvents();
    }
    CAssetTreeModel* M() { return browser.Model(); }
    // First top row, whatever it is: the Builds folder with the default mask, but Test Plans with
    // 0x00012000.
    QModelIndex Builds() { return M()->index(0, 0); }
    // Finds a direct child by name and, as a side effect, leaves the parent expanded in the view.
    // A miss records a failure without stopping the test and returns an invalid index, which as a
    // parent means the top level.
    QModelIndex Child(const QModelIndex& parent, const QString& name)
    {
        browser.View()->expand(parent);
        // rowCount() covers just the rows fetched so far, so all batches are read first; otherwise
        // a name in a later batch would not be found.
        while (M()->canFetchMore(parent))
            M()->fetchMore(parent);
        for (int r = 0; r < M()->rowCount(parent); ++r)
            if (M()->NameAt(M()->index(r, 0, parent)) == name)
                return M()->index(r, 0, parent);
        ADD_FAILURE() << "no node " << name.toStdString();
        return {};
    }
    // Replaces the whole selection and moves the current row too. Tests that need several nodes
    // add the others afterwards with QItemSelectionModel::Select.
    void Select(const QModelIndex& index)
    {
        browser.View()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Reads all remaining batches of the parent but, unlike Child(), does not expand it. An
    // invalid index gives the top folders. Since it fetches everything, checks on partly read
    // folders must come before it.
    QStringList Names(const QModelIndex& parent)
    {
        while (M()->canFetchMore(parent))
            M()->fetchMore(parent);
        QStringList out;
        for (int r = 0; r < M()->rowCount(parent); ++r)
            out << M()->NameAt(M()->index(r, 0, parent));
        return out;
    }
};

// Bits and folders do not pair one to one: 0x0000D000 has three bits set (12, 14 and 15) and gives
// three folders, while the builds mask has nine and gives one.
TEST_F(BrowserFixture, MasksChooseTheTopFolders)
{
    struct Case
    {
        const char* name;
        quint32 mask;
        QStringList folders;
        // Expected kind of each top row, in the same order as the folders.
        QList<short> kinds;
    };
    const Case cases[] = {
        {"builds", kBuildsMask, {"Builds"}, {25}},
        {"suites", 0x0000D000, {"Computers", "Computer Lists", "Suites"}, {61, 64, 68}},
        {"test plans", 0x00012000, {"Test Plans", "Iterations"}, {59, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One browser serves all the cases, so the types of the previous case are switched off
        // first; else Builds would still be there in the second case.
        browser.ShowAssetTypes(0xFFFFFFFF, false);
        Fill(c.mask);
        EXPECT_EQ(Names({}), c.folders);
        for (int r = 0; r < c.kinds.size(); ++r)
            EXPECT_EQ(M()->KindAt(M()->index(r, 0)), c.kinds[r]);
    }
}

TEST_F(BrowserFixture, SelectionAnswersKindNameKeyAndAsset)
{
    Fill();
    EXPECT_EQ(Names(Builds()), QStringList({"Build 1", "Build 2"}));
    const QModelIndex log = Child(Child(Child(Builds(), "Build 1"), "Default"), "Log 2");
    // Attached after the walk down and before Select(), so the count of one below belongs to this
    // selection alone.
    QSignalSpy changed(&browser, &CAssetBrowser::selectionChanged);
    Select(log);
    EXPECT_EQ(browser.GetSelectedKind(), assetkind::Log);
    EXPECT_EQ(browser.GetSelectedName(), "Log 2");
    ASSERT_TRUE(browser.GetSelectedAsset());
    // The path starts at the build; the Builds folder is not part of it.
    EXPECT_EQ(browser.GetSelectedAsset()->FullPath(), "Build 1\\Default\\Log 2");
    EXPECT_EQ(browser.GetSelectedUid(), browser.GetSelectedAsset()->Key());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), assetkind::Log);

    Select(Builds());
    EXPECT_EQ(browser.GetSelectedKind(), assetkind::BuildsFolder);
    EXPECT_EQ(browser.GetSelectedAsset(), nullptr);
    QStringList keys;
    EXPECT_EQ(browser.GetSelectedAssets(keys), 0);   // a folder is no asset
}

// A click sets the current row before it selects it; the signal must come
// once the row is selected, or listeners asking for the selection see none.
TEST_F(BrowserFixture, ClickingALogSignalsItAsSelected)
{
    Fill();
    const QModelIndex build = Child(Builds(), "Build 1");
    const QModelIndex folder = Child(build, "Default");
    browser.View()->expand(Builds());
    browser.View()->expand(build);
    browser.View()->expand(folder);
    // Makes another row current first, so that the click really changes both the current row and
    // the selection.
    Select(build);
    // Lets the view lay out the opened rows, as the click position comes from the log's
    // visualRect().
    QApplication::processEvents();
    const QModelIndex log = Child(folder, "Log 2");
    std::vector<short> kindsSeen;   // what a listener finds when it asks
    // Asks the browser from inside the signal, because reading the selection after the click would
    // not show whether it was already in place when listeners were called.
    QObject::connect(&browser, &CAssetBrowser::selectionChanged, &browser,
                     [&] { kindsSeen.push_back(browser.GetSelectedKind()); });
    QSignalSpy changed(&browser, &CAssetBrowser::selectionChanged);
    QTest::mouseClick(browser.View()->viewport(), Qt::LeftButton, {}, browser.View()->visualRect(log).center());
    EXPECT_EQ(browser.GetSelectedKind(), assetkind::Log);
    // The click may signal more than once; what counts is that the last signal, and what a
    // listener sees at that moment, is the log.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last()[0].toInt(), assetkind::Log);
    ASSERT_FALSE(kindsSeen.empty());
    EXPECT_EQ(kindsSeen.back(), assetkind::Log);
}

TEST_F(BrowserFixture, ALargeFolderOpensABatchAtATime)
{
    auto folder = project->AssetByName("Build", "Build 2")->ChildByName("LogFolder", "Nightly");
    // Adds 1,999 logs to the one already there, 2,000 in all. Zero padding to four digits makes
    // name order equal number order, so Run 0002 comes right after Log 1 and Run 2000 last.
    for (int i = 2; i <= 2000; ++i)
        folder->CreateChild("Log", QStringLiteral("Run %1").arg(i, 4, 10, QLatin1Char('0')));
    Fill();
    // Child() expands Build 2 to find this folder but leaves the folder itself closed, which the
    // zero count below depends on.
    const QModelIndex nightly = Child(Child(Builds(), "Build 2"), "Nightly").sibling(0, 0);
    EXPECT_EQ(M()->FetchedChildren(nightly), 0);   // not opened yet
    browser.View()->expand(nightly);
    QApplication::processEvents();
    // Only bounds are checked, since the view may ask for more than one batch by itself to fill
    // its height.
    EXPECT_GE(M()->FetchedChildren(nightly), CAssetTreeModel::kBatch);
    EXPECT_LT(M()->FetchedChildren(nightly), 2000);
    // Reading on, batch after batch, gives every log once and in order.
    const QStringList names = Names(nightly);
    ASSERT_EQ(names.size(), 2000);
    EXPECT_EQ(names.first(), "Log 1");
    EXPECT_EQ(names[1], "Run 0002");
    EXPECT_EQ(names.last(), "Run 2000");
}

TEST_F(BrowserFixture, RefreshKindFollowsOtherClientsAndKeepsOpenNodes)
{
    Fill();
    // Persistent because the refresh puts Build 0 in front and moves this node from row 0 to row
    // 1; a plain index would go stale.
    const QPersistentModelIndex build1 = Child(Builds(), "Build 1");
    browser.View()->expand(build1);
    project->CreateAsset("Build", "Build 0");                     // made by another client
    project->AssetByName("Build", "Build 2")->Delete();
    EXPECT_EQ(Names(Builds()), QStringList({"Build 1", "Build 2"}));   // nothing until asked
    // One refresh has to bring in the new build and drop the deleted one, without rebuilding the
    // nodes that stay.
    browser.RefreshAssetKind(assetkind::Build);
    EXPECT_EQ(Names(Builds()), QStringList({"Build 0", "Build 1"}));
    ASSERT_TRUE(build1.isValid());
    EXPECT_TRUE(browser.View()->isExpanded(build1));

    project->AssetByName("Build", "Build 1")->CreateChild("LogFolder", "Added");
    browser.RefreshAssetKind(assetkind::LogFolder);
    EXPECT_EQ(Names(build1), QStringList({"Added", "Default"}));
}

TEST_F(BrowserFixture, DeleteRemovesTheNodeOrReportsTheRefusal)
{
    Fill();
    const QModelIndex folder = Child(Child(Builds(), "Build 1"), "Default");
    Select(Child(folder, "Log 1"));
    // Applies to one Delete only, so the second attempt further down goes through.
    fakevex::FailNext(project, "Delete", vex::err::InUse);
    CScriptedMessageBoxes boxes;
    boxes.Expect("Delete the log \"Log 1\"?\nThis cannot be undone.", IDYES);
    // The question comes before the attempt, so it is answered Yes even here. The project's
    // refusal then reaches the caller as an exception and the node stays in the tree.
    EXPECT_THROW(browser.DeleteSelected(), _com_error);
    EXPECT_EQ(Names(folder), QStringList({"Log 1", "Log 2"}));

    Select(Child(folder, "Log 1"));
    boxes.ExpectContaining("Log 1", IDYES);
    EXPECT_EQ(browser.DeleteSelected(), 0);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Names(folder), QStringList({"Log 2"}));
    // Looking up a missing child throws, which proves the log is gone from the project and not
    // just from the tree.
    EXPECT_THROW(project->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Default")->ChildByName("Log", "Log 1"),
                 _com_error);
}

// A build goes with its log folders and logs: the question names them all,
// and No keeps every one of them.
TEST_F(BrowserFixture, DeleteAsksFirstNamingWhatGoesWithTheAssets)
{
    // Gives Build 1 a second folder: Default with Log 1 and Log 2 plus Nightly with Log 3 make the
    // 2 log folders and 3 logs of the question.
    fakevex::MakeLog(project, "Build 1", "Nightly", "Log 3");
    Fill();
    const QPersistentModelIndex build = Child(Builds(), "Build 1");
    Select(build);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Delete the build \"Build 1\" with its 2 log folders and 3 logs?\nThis cannot be undone.", IDNO);
        // Answering No returns 1, against 0 for a completed delete; it does not throw.
        EXPECT_EQ(browser.DeleteSelected(), 1);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(boxes.Shown()[0].Buttons(), MB_YESNO);
    }
    EXPECT_TRUE(build.isValid());
    EXPECT_NO_THROW(project->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Nightly")->ChildByName("Log", "Log 3"));

    // Several at once: each on its own line.
    browser.View()->selectionModel()->select(Child(Child(build, "Default"), "Log 2"), QItemSelectionModel::Select);
    // Three rows are now selected, yet the question speaks of 2 assets: Log 2 lies under Build 1,
    // which is selected as well, so it is counted with its build and not listed again.
    browser.View()->selectionModel()->select(Child(Builds(), "Build 2"), QItemSelectionModel::Select);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Delete these 2 assets?\nthe build \"Build 1\" with its 2 log folders and 3 logs\n"
                     "the build \"Build 2\" with its 1 log folder and 1 log\nThis cannot be undone.",
                     IDYES);
        EXPECT_EQ(browser.DeleteSelected(), 0);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(Names(Builds()), QStringList());
}

TEST_F(BrowserFixture, RenameInPlaceAndItsRefusal)
{
    Fill();
    const QModelIndex build = Child(Builds(), "Build 1");
    Select(build);
    // Returns 0 as soon as the inline editor is open; the name changes only when the editor
    // commits.
    EXPECT_EQ(browser.RenameSelected(), 0);
    auto* editor = browser.View()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText("Release 1");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the delegate commits queued
    // Looked up by key, which stays the same while the name changes.
    EXPECT_EQ(project->AssetByKey(M()->KeyAt(build))->Name(), "Release 1");

    // A name that is taken keeps the old one and says why.
    CScriptedMessageBoxes boxes;
    // One box for each refusal, in the order of the calls below: Build 2 is the name of another
    // build, and a/b holds a character that names may not have.
    boxes.ExpectContaining("taken", IDOK).ExpectContaining("may not contain", IDOK);
    EXPECT_FALSE(M()->setData(build, "Build 2", Qt::EditRole));
    EXPECT_FALSE(M()->setData(build, "a/b", Qt::EditRole));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(M()->NameAt(build), "Release 1");
}

TEST_F(BrowserFixture, CopyAndNewLogFolderMakeUniqueNames)
{
    Fill();
    Select(Child(Builds(), "Build 1"));
    EXPECT_EQ(browser.CopySelected(), 0);
    EXPECT_EQ(browser.GetSelectedName(), "Copy of Build 1");
    // After a copy the new build is the selected one, so the original is selected again; otherwise
    // this would copy the copy. With Copy of Build 1 already taken, the next copy gets the suffix
    // (2).
    Select(Child(Builds(), "Build 1"));
    EXPECT_EQ(browser.CopySelected(), 0);
    EXPECT_EQ(browser.GetSelectedName(), "Copy of Build 1 (2)");

    const QModelIndex build = Child(Builds(), "Build 2");
    Select(build);
    EXPECT_EQ(browser.NewLogFolder(), 0);
    EXPECT_EQ(browser.GetSelectedKind(), assetkind::LogFolder);
    EXPECT_EQ(browser.GetSelectedName(), "New Log Folder");
    Select(Builds());
    EXPECT_NE(browser.NewLogFolder(), 0);   // only under a build
}

// Mode 0 lists the builds directly, mode 1 puts them in groups by their State property, and 3 is
// refused with a nonzero result. Build 2 has no state and so lands in the group (No State).
TEST_F(BrowserFixture, ListModesGroupBuilds)
{
    auto build = project->AssetByName("Build", "Build 1");
    build->SetProperty("State", "Released");
    build->Commit();
    Fill();
    EXPECT_EQ(browser.SetBuildListMode(1), 0);
    EXPECT_EQ(Names(Builds()), QStringList({"(No State)", "Released"}));
    EXPECT_EQ(M()->KindAt(M()->index(0, 0, Builds())), assetkind::BuildGroup);
    EXPECT_EQ(Names(Child(Builds(), "Released")), QStringList({"Build 1"}));
    EXPECT_EQ(browser.SetBuildListMode(0), 0);
    EXPECT_EQ(Names(Builds()), QStringList({"Build 1", "Build 2"}));
    EXPECT_NE(browser.SetBuildListMode(3), 0);
}

// An expand arrow only where there is something to open: not on a log
// without report outputs nor on a build without log folders.
TEST_F(BrowserFixture, ExpandArrowsOnlyOnNodesWithChildren)
{
    project->CreateAsset("Build", "Empty");
    Fill();
    const QModelIndex folder = Child(Child(Builds(), "Build 1"), "Default");
    EXPECT_TRUE(M()->hasChildren(Child(Builds(), "Build 1")));
    EXPECT_TRUE(M()->hasChildren(folder));
    EXPECT_FALSE(M()->hasChildren(Child(folder, "Log 1")));
    // Builds are in name order, so Empty follows Build 1 and Build 2 at row 2; the assertion
    // guards that assumption.
    const QModelIndex empty = M()->index(2, 0, Builds());
    ASSERT_EQ(M()->NameAt(empty), "Empty");
    EXPECT_FALSE(M()->hasChildren(empty));
    EXPECT_FALSE(M()->canFetchMore(empty));

    // A log folder made under it later brings the arrow with the refresh.
    project->AssetByName("Build", "Empty")->CreateChild("LogFolder", "Later");
    browser.RefreshAssetKind(assetkind::LogFolder);
    EXPECT_TRUE(M()->hasChildren(empty));
    EXPECT_EQ(Names(empty), QStringList({"Later"}));

    // New Log Folder on a build without any opens it to show the new one.
    project->CreateAsset("Build", "Bare");
    // Bare sorts ahead of Build 1 and shifts the other builds down one row, so plain indexes taken
    // earlier, such as the one for Empty, must not be used from here on.
    browser.RefreshAssetKind(assetkind::Build);
    const QPersistentModelIndex bare = Child(Builds(), "Bare");
    ASSERT_FALSE(M()->hasChildren(bare));
    Select(bare);
    EXPECT_EQ(browser.NewLogFolder(), 0);
    EXPECT_EQ(browser.GetSelectedName(), "New Log Folder");
    EXPECT_TRUE(browser.View()->isExpanded(bare));
}

// Builds name their iteration by key; the groups show the iteration's name,
// in name order, and a key that names nothing shows as it stands.
TEST_F(BrowserFixture, IterationGroupsShowIterationNames)
{
    // Beta is created first and given to Build 1, so neither creation order nor build order would
    // produce the expected Alpha before Beta.
    const auto beta = project->CreateAsset("Iteration", "Beta");
    const auto alpha = project->CreateAsset("Iteration", "Alpha");
    const std::pair<const char*, QString> builds[] = {{"Build 1", beta->Key()}, {"Build 2", alpha->Key()}};
    for (const auto& [name, key] : builds) {
        auto build = project->AssetByName("Build", name);
        build->SetProperty("Iteration", key);
        build->Commit();
    }
    auto odd = project->CreateAsset("Build", "Build 3");
    odd->SetProperty("Iteration", "no such key");
    odd->Commit();
    // Has no iteration set, so it supplies the group (No Iteration); four builds thus give four
    // groups.
    project->CreateAsset("Build", "Build 4");
    Fill();
    EXPECT_EQ(browser.SetBuildListMode(2), 0);
    EXPECT_EQ(Names(Builds()), QStringList({"(No Iteration)", "Alpha", "Beta", "no such key"}));
    EXPECT_EQ(Names(Child(Builds(), "Alpha")), QStringList({"Build 2"}));
    EXPECT_EQ(Names(Child(Builds(), "Beta")), QStringList({"Build 1"}));
}

// The browser only reports the Delete and Return keys; acting on them is left to the listener. The
// delete signal carries kind, name and key, in that order.
TEST_F(BrowserFixture, KeysAndMouseRaiseTheEvents)
{
    Fill();
    const QModelIndex build = Child(Builds(), "Build 2");
    Select(build);
    browser.View()->setFocus();
    QSignalSpy del(&browser, &CAssetBrowser::deleteRequested);
    QSignalSpy act(&browser, &CAssetBrowser::activated);
    QTest::keyClick(browser.View(), Qt::Key_Delete);
    QTest::keyClick(browser.View(), Qt::Key_Return);
    ASSERT_EQ(del.size(), 1);
    EXPECT_EQ(del[0][0].toInt(), assetkind::Build);
    EXPECT_EQ(del[0][1].toString(), "Build 2");
    ASSERT_EQ(act.size(), 1);
    EXPECT_EQ(project->AssetByName("Build", "Build 2")->Key(), del[0][2].toString());   // nothing deleted

    QSignalSpy menu(&browser, &CAssetBrowser::contextMenuRequested);
    QWidget* viewport = browser.View()->viewport();
    const QPoint onBuild = browser.View()->visualRect(Child(Builds(), "Build 1")).center();
    // Sent straight to the viewport with both positions: the local one finds the node, the global
    // one is what the signal passes on for placing a menu.
    QContextMenuEvent overNode(QContextMenuEvent::Mouse, onBuild, viewport->mapToGlobal(onBuild));
    QApplication::sendEvent(viewport, &overNode);
    // A point near the lower left corner, below the few rows shown. The signal still comes there,
    // with kind 0 for no node.
    const QPoint empty(5, viewport->height() - 3);
    QContextMenuEvent overNothing(QContextMenuEvent::Mouse, empty, viewport->mapToGlobal(empty));
    QApplication::sendEvent(viewport, &overNothing);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0][0].toInt(), assetkind::Build);
    EXPECT_EQ(menu[0][1].toString(), "Build 1");
    EXPECT_EQ(menu[0][3].toInt(), viewport->mapToGlobal(onBuild).x());
    EXPECT_EQ(browser.GetSelectedName(), "Build 1");   // the node under the mouse is selected
    EXPECT_EQ(menu[1][0].toInt(), 0);
}

TEST_F(BrowserFixture, ExtractFollowsTheOverwriteChoice)
{
    Fill();
    const QModelIndex folder = Child(Child(Builds(), "Build 1"), "Default");
    const QModelIndex log1 = Child(folder, "Log 1");
    const QModelIndex log2 = Child(folder, "Log 2");
    // Reads the property from the asset behind the node, so it shows the effect on the project and
    // not a state of the view.
    auto cached = [&](const QModelIndex& i) { return M()->AssetAt(i)->Property("Cached").toBool(); };
    auto selectBoth = [&] {
        Select(log1);
        browser.View()->selectionModel()->select(log2, QItemSelectionModel::Select);
    };
    selectBoth();
    EXPECT_TRUE(browser.IsMultipleSelection());
    EXPECT_EQ(browser.ExtractLogData(1), 0);
    EXPECT_TRUE(cached(log1) && cached(log2));

    // Cached logs: 1 skips, 2 overwrites, 0 asks for each.
    {
        CScriptedMessageBoxes boxes;
        // The questions come in tree order, one for each cached log. No for Log 2 merely skips it,
        // so the call as a whole still returns 0.
        boxes.ExpectContaining("Log 1 is already in the log cache", IDYES)
            .ExpectContaining("Log 2 is already in the log cache", IDNO);
        selectBoth();
        EXPECT_EQ(browser.ExtractLogData(0), 0);
        EXPECT_TRUE(boxes.AllShown());
    }
    selectBoth();
    EXPECT_EQ(browser.ClearLogCache(), 0);
    EXPECT_FALSE(cached(log1) || cached(log2));
    QStringList keys;
    // The result is 1 although two keys are filled in: it is not the number of keys.
    EXPECT_EQ(browser.GetSelectedAssets(keys), 1);
    EXPECT_EQ(keys.size(), 2);
}

TEST_F(BrowserFixture, ExportGoesToTheHandlerForPlansAndIterations)
{
    project->CreateAsset("TestPlan", "Plan A");
    Fill(0x00012000);
    QString type;
    QStringList exported;
    // The handler gets the type name and the keys of the selected assets, not the assets
    // themselves; copies are kept for the checks after the call.
    browser.SetExportHandler([&](QWidget*, const vex::IVexProjectPtr&, const QString& t, const QStringList& k) {
        type = t;
        exported = k;
    });
    Select(Child(M()->index(0, 0), "Plan A"));
    EXPECT_EQ(browser.ExportSelected(), 0);
    EXPECT_EQ(type, "TestPlan");
    EXPECT_EQ(exported, QStringList({project->AssetByName("TestPlan", "Plan A")->Key()}));
    // The folder itself is no asset, so there is nothing to export and the call reports that with
    // a nonzero result.
    Select(M()->index(0, 0));
    EXPECT_NE(browser.ExportSelected(), 0);
}

TEST_F(BrowserFixture, ReportOutputsShowBelowTheirLog)
{
    auto log = project->AssetByName("Build", "Build 2")->ChildByName("LogFolder", "Nightly")->ChildByName("Log", "Log 1");
    // Trace is created before Perf, yet Perf must come first below, since outputs are listed by
    // name.
    log->CreateChild("LTTraceRO", "Trace");
    log->CreateChild("LTPerformanceRO", "Perf");
    Fill();
    const QModelIndex node = Child(Child(Child(Builds(), "Build 2"), "Nightly"), "Log 1");
    EXPECT_EQ(Names(node), QStringList({"Perf", "Trace"}));
    EXPECT_EQ(M()->KindAt(M()->index(0, 0, node)), assetkind::PerformanceRO);
    EXPECT_EQ(M()->KindAt(M()->index(1, 0, node)), assetkind::TraceRO);
    // Added after the node's children were read, so the third row can appear only through a
    // refresh.
    log->CreateChild("LTStatusRO", "Status");
    browser.RefreshAssetKind(assetkind::Log);   // a notice of any output type refreshes logs
    browser.RefreshAssetKind(assetkind::StatusRO);
    EXPECT_EQ(Names(node).size(), 3);
}

} // namespace
