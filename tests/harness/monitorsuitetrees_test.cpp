// The suite progress trees in the full client during a run of the demo load
// test: both open from the view mask, show the suite's groups and testers,
// and follow the testers through the schedule within two refresh intervals.
#include "monitorrunfixture.h"

#include "monitor/monitorschedusersview.h"
#include "monitor/monitorschedview.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTreeView>

namespace {

using MonitorSuiteTreesTest = monrun::MonitorRunTest;

TreeItem Child(const SECTreeView& view, TreeItem parent, const QString& name)
{
    const CItemTree& t = view.GetTree();
    for (TreeItem c = t.GetChild(parent); c; c = t.GetNextSibling(c))
        if (ItemNameOfCaption(t.GetItemText(c)) == name)
            return c;
    return nullptr;
}

// Opens a branch as the user does: a click on its row, then Right.
void OpenByUser(SECTreeView& view, TreeItem item)
{
    QTreeView* tree = view.GetTreeWidget();
    ASSERT_TRUE(tree && item);
    view.EnsureVisible(item);
    QApplication::processEvents();
    const QRect rect = tree->visualRect(view.IndexOfItem(item));
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::keyClick(tree, Qt::Key_Right);
    QApplication::processEvents();
}

struct Where {
    int depth = -1;
    quint16 position = 0;
    quint16 scenario = 0;
    qint32 iteration = 0;
    bool operator==(const Where&) const = default;
};

Where WhereIs(const CMonitorUserData& tester)
{
    const CMonitorUserStatusFields f = tester.ReadStatus();
    const size_t d = size_t(f.Depth());
    return {f.Depth(), f.levelPositions[d], f.levelScenarios[d], f.levelIterations[d]};
}

// The item of the tester's branch a tester at w is at (scripts and sync
// points), or null.
TreeItem ItemAt(const CMonitorSchedUserView& view, TreeItem testerItem, const Where& w)
{
    const CItemTree& t = view.GetTree();
    const TreeItem end = view.NextAfterSubtree(testerItem);
    for (TreeItem i = t.GetChild(testerItem); i && i != end; i = t.GetNextItemPreOrder(i)) {
        const int kind = t.GetItemImage(i);
        if (!CMonitorSuiteTreeView::IsScriptKind(kind) && kind != KindSyncPoint)
            continue;
        const auto p = view.ComputePlace(i, CMonitorSuiteTreeView::CountAll, [&](TreeItem a) { return a == testerItem; });
        if (p.valid && p.level == w.depth && p.position == w.position && p.scenario == w.scenario)
            return i;
    }
    return nullptr;
}

TEST_F(MonitorSuiteTreesTest, BothTreesFollowTheDemoLoadTestsTesters)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewSuiteOverallTree | CMonitorState::ViewSuiteUsersTree);
    CDocTemplate* overallTemplate = m_app->m_pMonitorSuiteOverallTemplate;
    CDocTemplate* usersTemplate = m_app->m_pMonitorSuiteUsersTemplate;
    ASSERT_NE(overallTemplate, nullptr);
    ASSERT_NE(usersTemplate, nullptr);

    StartDemoRun(QStringLiteral("Suite trees run"));
    ASSERT_TRUE(PumpUntil([&] { return !Documents(overallTemplate).empty() && !Documents(usersTemplate).empty(); },
                          90000));
    auto* users = FirstView<CMonitorSchedUserView>(usersTemplate);
    auto* overall = FirstView<CMonitorSchedView>(overallTemplate);
    ASSERT_NE(users, nullptr);
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(users->GetDocument()->GetTitle(), QStringLiteral("Suite - Users"));
    EXPECT_EQ(overall->GetDocument()->GetTitle(), QStringLiteral("Suite - Overall"));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetWindowsToTile() == 0; }, 30000));

    // The suite's groups in both trees.
    const TreeItem usersRoot = users->GetGroupRoot();
    const TreeItem browsers = Child(*users, usersRoot, QStringLiteral("Browsers"));
    ASSERT_NE(browsers, nullptr);
    EXPECT_NE(Child(*users, usersRoot, QStringLiteral("Buyers")), nullptr);
    const TreeItem overallBrowsers = Child(*overall, overall->GetGroupRoot(), QStringLiteral("Browsers"));
    ASSERT_NE(overallBrowsers, nullptr);
    EXPECT_NE(Child(*overall, overall->GetGroupRoot(), QStringLiteral("Buyers")), nullptr);

    // The group's testers, and the first tester's copy of its items.
    OpenByUser(*users, browsers);
    const TreeItem testerItem = Child(*users, browsers, QStringLiteral("Browsers[1]"));
    ASSERT_NE(testerItem, nullptr);
    EXPECT_NE(Child(*users, browsers, QStringLiteral("Browsers[3]")), nullptr);
    OpenByUser(*users, testerItem);
    OpenByUser(*users, Child(*users, testerItem, QStringLiteral("Random with replacement")));
    CMonitorUserData* tester = m_app->FindMonitorUser(QStringLiteral("Browsers*s_grp"), 0);
    ASSERT_NE(tester, nullptr);
    const CMonitorUserData* watched = m_app->GetTesterById(tester->GetId());
    ASSERT_NE(watched, nullptr);

    // "Users Inside" of the group: 3 of the run's 5 testers.
    EXPECT_TRUE(PumpUntil([&] { return overall->GetCellText(overallBrowsers, 2) == QStringLiteral("60 %"); },
                          2 * intervalMs + 5000));
    EXPECT_TRUE(overall->IsItemSelected(overallBrowsers));

    // The tester's highlighted item and its iteration follow it within two
    // refreshes of a move.
    auto shown = [&](const Where& w) {
        const TreeItem at = ItemAt(*users, testerItem, w);
        if (!at || users->AreRowsStale() || !users->IsItemSelected(at))
            return false;
        int total = 0;
        const bool counts = CMonitorSuiteTreeView::TotalOf(users->GetItemDataPtr(at), total);
        return !counts || w.iteration == 0 ||
               users->GetCellText(at, 2) == QStringLiteral("%1/%2").arg(w.iteration).arg(total);
    };
    ASSERT_TRUE(PumpUntil([&] { return WhereIs(*watched).depth >= 0 && WhereIs(*watched).position > 0; }, 30000));
    int moves = 0;
    for (Where last = WhereIs(*watched); moves < 2 && !watched->IsExited();) {
        if (!PumpUntil([&] { return !(WhereIs(*watched) == last) || watched->IsExited(); }, 30000))
            break;
        if (watched->IsExited())
            break;
        QElapsedTimer timer;
        timer.start();
        const bool followed = PumpUntil(
            [&] {
                last = WhereIs(*watched);
                return shown(last) || watched->IsExited();
            },
            2 * intervalMs + 2000);
        EXPECT_TRUE(followed) << "level " << last.depth << " position " << last.position << " did not show";
        EXPECT_LE(timer.elapsed(), 2 * intervalMs + 2000);
        ++moves;
    }
    EXPECT_GE(moves, 1) << "the tester never moved while it was watched";

    // Both windows as they are drawn in the main frame.
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), users->GetTreeWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), overall->GetTreeWidget()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-suite-trees.png")));

    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    // At the end every tester has exited: no script holds one.
    const TreeItem script = Child(*overall, overallBrowsers, QStringLiteral("shop_browse"));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return overall->GetCellText(script, 2) == QStringLiteral("0 %"); }, 2 * intervalMs + 5000));
}

} // namespace

namespace {

// Monitor > Suite > Overall and Users / Computers open their trees; a second
// choice brings the open one to the top instead of opening another.
TEST_F(MonitorSuiteTreesTest, TheMonitorMenuOpensEachTreeOnce)
{
    m_frame->SetMonitoring(TRUE); // as a run's records make it
    struct Case {
        const char* item;
        CDocTemplate* CZandorApp::*tmpl;
        const char* title;
    };
    const Case cases[] = {
        {"&Overall", &CZandorApp::m_pMonitorSuiteOverallTemplate, "Suite - Overall"},
        {"&Users / Computers", &CZandorApp::m_pMonitorSuiteUsersTemplate, "Suite - Users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CDocTemplate* t = (*m_app).*c.tmpl;
        ASSERT_NE(t, nullptr);
        ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Sui&te"), QString::fromLatin1(c.item)});
        ASSERT_TRUE(PumpUntil([&] { return Documents(t).size() == 1; }));
        CDocument* doc = Documents(t).front();
        EXPECT_EQ(doc->GetTitle(), QString::fromLatin1(c.title));
        CWnd* window = doc->GetFirstView()->GetParentFrame();
        // Another window in front, then the same choice again.
        ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Groups"), QStringLiteral("&Suite")});
        ASSERT_TRUE(PumpUntil([&] { return ActiveChild() != window; }));
        ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Sui&te"), QString::fromLatin1(c.item)});
        EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == window; }));
        EXPECT_EQ(Documents(t).size(), 1u);
    }
}

} // namespace
