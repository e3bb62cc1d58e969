// Through the harness: the File menu's test script submenus list the demo
// project's script sources, and the demo's parcel opens in the parcel
// browser, which finds every entry in the project it came from.
#include "harnessfixture.h"

#include "assets/packagebrowserdoc.h"
#include "assets/packagebrowserview.h"
#include "platform/vexui/parcelwriter.h"

#include "platform/win/doctemplate.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// Both tests rely on the names in the demo project: the first reads menu texts from the File menu
// opened with a real click, the second writes a parcel from three demo assets and reads it back
// through the browser's tree. A renamed demo asset or script source breaks the expected lists
// here.
TEST_F(HarnessTest, FileMenuListsTheDemoScriptSourcesInTheTestScriptSubmenus)
{
    QMenuBar* bar = Main()->menuBar();
    QAction* file = ActionNamed(bar->actions(), "&File");
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    ASSERT_TRUE(PumpUntil([&] { return file->menu()->isVisible(); }));
    // A missing submenu gives an empty list, so the comparison fails and prints the difference
    // instead of dereferencing null.
    auto entries = [&](const QString& title) {
        QStringList texts;
        if (QAction* sub = ActionNamed(file->menu()->actions(), title); sub && sub->menu())
            for (QAction* a : sub->menu()->actions())
                texts << a->text();
        return texts;
    };
    // Without the recorder only the shared scripts are offered for a new script, and their number
    // becomes 1 instead of 3. The Run list is the same either way.
    const bool recorder = m_app->m_bRecorderAvailable;
    QStringList onNew = {"&1 Shared scripts"};
    if (recorder)
        onNew = QStringList{"&1 GUI - (Veltran Test Datastore)", "&2 VU  - (Veltran Test Datastore)", "&3 Shared scripts"};
    EXPECT_EQ(entries("&New Test Script"), onNew);
    EXPECT_EQ(entries("&Run Test Script"),
              (QStringList{"&1 Command Line", "&2 GUI - (Veltran Test Datastore)", "&3 Functional - Java",
                           "&4 VU  - (Veltran Test Datastore)", "&5 Shared scripts"}));
    QAction* runCase = ActionNamed(file->menu()->actions(), "Run Test &Case...");
    ASSERT_NE(runCase, nullptr);
    EXPECT_TRUE(runCase->isEnabled());
    // The full client's items form a group of their own before Exit.
    const QList<QAction*> items = file->menu()->actions();
    // indexOf gives -1 for an action that is not in the menu, which the two asserts below turn
    // into a failure.
    const int first = items.indexOf(ActionNamed(items, "&New Test Script"));
    const int last = items.indexOf(ActionNamed(items, "Run Test Cases for &Iteration..."));
    ASSERT_GT(first, 0);
    ASSERT_GT(last, first);
    EXPECT_TRUE(items[first - 1]->isSeparator());
    EXPECT_FALSE(items[first - 2]->isSeparator());
    // Keeps both reads below in range: with last at 10, items 11 and 12 must exist, so the menu
    // needs at least 13.
    ASSERT_LT(last + 2, items.size());
    EXPECT_TRUE(items[last + 1]->isSeparator());
    EXPECT_EQ(items[last + 2]->text(), "E&xit");
    file->menu()->close();
}

TEST_F(HarnessTest, TheDemoParcelOpensInTheParcelBrowserWithEveryEntryFound)
{
    // The demo as the admin command writes it, with its parcel.
    const QString path = m_dir.filePath("demo.xpt");
    // One asset of each of three types, so the browser should show three headings, expected in the
    // same order as these keys.
    CParcelWriter(m_server).Write("TestPlan",
                                  {m_server->AssetByName("TestPlan", "Mobile app")->Key(),
                                   m_server->AssetByName("Computer", "lab-linux-01")->Key(),
                                   m_server->AssetByName("Script", "Login")->Key()},
                                  path);
    CPackageBrowserDoc* doc = OpenPackageBrowser(path);
    ASSERT_NE(doc, nullptr);
    CPackageBrowserView* view = nullptr;
    // Keeps the first view of the wanted type; a view of another type casts to null and the search
    // goes on.
    for (CView* v : doc->GetViews())
        view = view ? view : dynamic_cast<CPackageBrowserView*>(v);
    ASSERT_NE(view, nullptr);
    QTreeWidget* tree = view->GetTree();
    QStringList headings;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        headings << tree->topLevelItem(i)->text(0);
    EXPECT_EQ(headings, (QStringList{"Test Plans", "Computers", "Scripts"}));
    // The wildcard with the recursive flag collects the nodes at every depth, not just bold ones.
    // Bold type stands for an entry that was not found, so one bold node fails the test.
    const auto bold = tree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : bold)
        EXPECT_FALSE(item->font(0).bold()) << item->text(0).toStdString();
    EXPECT_EQ(doc->GetTitle(), "Test Asset Parcel Browser - " + path);
    // Close: the window goes.
    QTest::mouseClick(view->GetButton(CPackageBrowserView::IDC_CLOSE), Qt::LeftButton);
    // The document may be gone once this wait ends, so doc, view and tree must not be used after
    // the click.
    EXPECT_TRUE(PumpUntil([&] { return PackageBrowserTemplate()->GetDocuments().empty(); }));
}

} // namespace
