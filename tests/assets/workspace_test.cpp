// The workspace bar: one "Results" tab, the saved last active tab, the
// first fill and View > Refresh Workspace.
#include "workspacefixture.h"

#include "assets/tcworkspacedoc.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace wstest {
namespace {

class Workspace : public WorkspaceTest {};

TEST_P(Workspace, OneResultsTabAndTheLastActiveTabIsSavedAsZero)
{
    // A stored value changes nothing at start, and is written over at exit.
    app->WriteProfileInt("Asset Browser", "Last Active Asset Browser Tab", 3);
    StartUi();
    QTabWidget* tabs = ws()->GetTabWindow();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Results");
    EXPECT_EQ(tabs->tabBar()->tabData(0).toInt(), 1199);
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(ws()->GetActiveTab(), 0);
    EXPECT_EQ(ws()->GetBrowserAt(0), view());
    EXPECT_EQ(ws()->GetBrowser(TCWorkspaceWnd::Builds), view());
    EXPECT_EQ(ws()->GetBrowser(TCWorkspaceWnd::TestPlans), nullptr);
    EXPECT_EQ(ctrl()->objectName(), "35536");
    EXPECT_TRUE(ctrl()->BuildBrowserFlag());
    EXPECT_EQ(model()->Mask(), 0x7F300000u);

    DestroyFrame();
    EXPECT_EQ(app->GetProfileInt("Asset Browser", "Last Active Asset Browser Tab", -1), 0);
}

TEST_P(Workspace, NewBuildOnTheBuildsFolderAppearsInTheTree)
{
    StartUi();
    ASSERT_TRUE(Select(BuildsFolder()));
    AnswerModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText("Build 7");
        qobject_cast<QDialog*>(w)->accept();
    });
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_NEW_BUILD);
    EXPECT_TRUE(Child(BuildsFolder(), "Build 7").isValid());
    EXPECT_NO_THROW(server->AssetByName("Build", "Build 7"));
}

TEST_P(Workspace, RefreshWorkspaceRereadsTheBrowserOnTheActiveTab)
{
    StartUi();
    ASSERT_EQ(model()->rowCount(BuildsFolder()), 0);
    Child(BuildsFolder(), "x"); // opened and read
    other = project->Login();
    other->CreateAsset("Build", "Elsewhere");
    // No event runs in between: only the refresh can show it.
    ws()->RefreshActiveBrowser();
    EXPECT_EQ(model()->rowCount(BuildsFolder()), 1);
}

TEST(WorkspaceDoc, ANewOneIsTitledTestInputs)
{
    TCWorkspaceDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "Test Inputs");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Workspace, ::testing::Values(Kind::Sqlite), vextest::kindName);

} // namespace
} // namespace wstest
