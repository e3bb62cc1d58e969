// The controls over the datastore's own SQLite store, for what a stand-in
// cannot show: the store's ids, paging, sorting and change of results.
#include "platform/controls/assetbrowser.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexadmin.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh project file in a temporary folder, with one log holding both a wide
// event tree and enough results to page through.
struct RealStore : ::testing::Test
{
    QTemporaryDir dir;
    QString path;
    vex::IVexServerPtr server;
    vex::IVexLogPtr log;
    qint64 grandchild = 0;

    // Writes three top-level events, the second with 600 children, and one grandchild below child
    // 450. That event has the highest id but sits deep in the middle of the tree, so a control
    // cannot find it by reading ids in order.
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        path = dir.filePath("Real.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Real"), "admin", "test-password");
        server = Login();
        auto folder = server->CreateAsset(vex::type::Build, "Build 1")->CreateChild(vex::type::LogFolder, "Default");
        log = server->AsLog(folder->CreateChild(vex::type::Log, "Log 1"));
        auto w = log->OpenWriter();
        vex::LogEventRecord e;
        e.typeCode = 3;
        e.typeName = "Script Start";
        e.name = "top";
        w->AddEvent(0, e);
        const qint64 wide = w->AddEvent(0, e);
        qint64 middle = 0;
        for (int i = 0; i < 600; ++i) {
            e.name = QStringLiteral("child %1").arg(i);
            const qint64 id = w->AddEvent(wide, e);
            // Keeps the id of child 450 to serve as the grandchild's parent.
            if (i == 450)
                middle = id;
        }
        w->AddEvent(0, e);
        e.name = "grandchild";
        grandchild = w->AddEvent(middle, e);   // written last, below an earlier event
        for (int r = 0; r < 300; ++r) {
            vex::CaseResultRecord c;
            c.name = QStringLiteral("Case %1").arg(r, 3, 10, QLatin1Char('0'));
            // Even numbers pass and odd ones fail, which makes 150 of each. All are interpreted as
            // Pass, so the failures differ from their interpretation.
            c.actualResult = r % 2 ? vex::result::Fail : vex::result::Pass;
            c.interpretedResult = vex::result::Pass;
            w->AddCaseResult(c);
        }
        w->Commit();
    }
    // Each call opens a session of its own on the same file, so a test can play a second client.
    vex::IVexServerPtr Login()
    {
        auto s = vex::CreateVexServer();
        s->Login(false, path, "admin", "test-password", 1);
        return s;
    }
};

TEST_F(RealStore, GridPagesSortsFiltersAndSaves)
{
    CResultsGrid grid;
    grid.resize(600, 300);
    grid.show();
    ASSERT_EQ(grid.LoadLog(server, log), 0);
    EXPECT_EQ(grid.GetRowCount(), 300);
    grid.SortBy(2);
    // The first and last rows are checked over all 300 results, so the sort has to cover the whole
    // log and not just a loaded page.
    EXPECT_EQ(grid.Model()->index(0, CCaseResultModel::ActualCol).data().toString(), "Pass");
    EXPECT_EQ(grid.Model()->index(299, CCaseResultModel::ActualCol).data().toString(), "Fail");
    grid.SetResultFilter(2, vex::result::Fail);
    EXPECT_EQ(grid.GetRowCount(), 150);
    // The last of the 150 rows left by the filter.
    grid.SelectRow(149);
    grid.PromoteSelected();
    const QString name = grid.GetSelectedResult()->Name();
    EXPECT_EQ(grid.SaveResults(false), 0);

    auto second = Login();   // another session sees what was saved
    auto other = second->LogByNames("Build 1", "Default", "Log 1");
    vex::CaseResultQuery promoted;
    promoted.sort = vex::CaseResultQuery::Sort::Promotion;
    // Puts promoted results first, so a range of one row must return the result promoted above.
    promoted.descending = true;
    const auto first = other->CaseResultRange(promoted, 0, 1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0]->Name(), name);
    EXPECT_TRUE(first[0]->IsPromoted());
}

TEST_F(RealStore, TreeLocatesAnEventWrittenLate)
{
    CEventTree tree;
    tree.resize(600, 300);
    tree.SetColumn(-1, 0, 200);
    tree.LoadLog(log, server);
    tree.show();
    EXPECT_EQ(tree.Model()->rowCount(), 3);
    ASSERT_TRUE(tree.LocateEvent(log->EventById(grandchild)));
    EXPECT_EQ(tree.GetSelectedEvent()->Name(), "grandchild");
    // Row 1 is the event with the 600 children; locating the grandchild has to open it.
    EXPECT_TRUE(tree.View()->isExpanded(tree.Model()->index(1, 0)));
}

TEST_F(RealStore, BrowserSeesAnotherClientsBuildOnRefresh)
{
    CAssetBrowser browser;
    browser.SetProject(server);
    browser.ShowAssetTypes(0x7F300000, true);
    browser.Fill();
    browser.show();
    QApplication::processEvents();
    const QModelIndex builds = browser.Model()->index(0, 0);
    ASSERT_EQ(browser.Model()->rowCount(builds), 1);
    // The new build is made in another session, so the browser can learn of it only from the
    // store.
    auto second = Login();
    second->CreateAsset(vex::type::Build, "Build 0");
    browser.RefreshAssetKind(26);
    ASSERT_EQ(browser.Model()->rowCount(builds), 2);
    // Created later but expected in row 0, so the refresh must place it by name and not append it.
    EXPECT_EQ(browser.Model()->NameAt(browser.Model()->index(0, 0, builds)), "Build 0");
}

} // namespace
