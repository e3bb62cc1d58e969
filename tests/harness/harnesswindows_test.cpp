// Every kind of window the test harness opens, opened as a user opens it
// (real mouse events on its menus and dialogs) and checked on a screenshot
// for what it shows.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "assets/assetbrowserbuildview.h"
#include "assets/tcworkspacewnd.h"
#include "app/somedoc.h"
#include "app/testlogopener.h"
#include "logview/logchildwnd.h"
#include "logview/logdetailview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/win/mdichildwnd.h"
#include "tpreports/openreport.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/reporttcanalview.h"

#include <QAbstractItemModel>
#include "platform/win/cmdui.h"

#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTableView>
#include <QTreeView>

namespace {

CReportTCAnalMDIChildWnd* OpenChartWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* chart = qobject_cast<CReportTCAnalMDIChildWnd*>(w); chart && chart->isVisible())
            return chart;
    return nullptr;
}

QStringList ProjectNames(const vex::IVexServerPtr& server, const char* type)
{
    QStringList names;
    const auto assets = server->Assets(QString::fromLatin1(type));
    for (long i = 1; i <= assets->Count(); ++i)
        names << assets->Item(i)->Name();
    return names;
}

// The test cases below a test plan or folder, counted in the datastore.
int CasesUnder(const vex::IVexServerPtr& server, const QString& key)
{
    int n = server->ChildrenOf(key, QStringLiteral("Case"))->Count();
    const auto folders = server->ChildrenOf(key, QStringLiteral("CaseF"));
    for (long i = 1; i <= folders->Count(); ++i)
        n += CasesUnder(server, folders->Item(i)->Key());
    return n;
}

TEST_F(HarnessTest, MainWindowShowsTheFullClientMenusAndTheBuildsOnTheResultsTab)
{
    ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont('A')) << "no font: the picture would show boxes";
    EXPECT_EQ(Main()->windowTitle(), "Shop - Veltran Casewright (Perusa Edition)");
    QStringList menus;
    for (QAction* a : Main()->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Tools", "&Reports", "&Suite", "&Planning", "&Window", "&Help"}));

    auto* tabs = Main()->findChild<QTabWidget*>(QString::number(TCWorkspaceWnd::IDC_TABS));
    ASSERT_NE(tabs, nullptr);
    // The edition's Results tab first, then the full client's browsers.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Results");
    EXPECT_EQ((QStringList{tabs->tabText(1), tabs->tabText(2), tabs->tabText(3)}),
              (QStringList{"Planning", "Execution", "Analysis"}));
    auto* browser = tabs->widget(0)->findChild<CAssetBrowser*>();
    if (!browser)
        browser = qobject_cast<CAssetBrowser*>(tabs->widget(0));
    ASSERT_NE(browser, nullptr);
    // The builds folder opens with a click on it and the Right key.
    QTreeView* tree = browser->View();
    QAbstractItemModel* model = tree->model();
    ASSERT_TRUE(PumpUntil([&] { return model->rowCount() > 0; }));
    QModelIndex folder;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "Builds")
            folder = model->index(r, 0);
    ASSERT_TRUE(folder.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(folder).center());
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(PumpUntil([&] { return model->rowCount(folder) >= 3; }));
    QStringList rows;
    for (int r = 0; r < model->rowCount(folder); ++r)
        rows << model->index(r, 0, folder).data().toString();
    EXPECT_TRUE(rows.contains("Build 1")) << rows.join(", ").toStdString();
    QApplication::processEvents();

    const QImage shot = Main()->grab().toImage();
    // CW_HARNESS_SHOTS names a folder to keep the pictures in, for a look.
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/harness-main.png");
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tabs->tabBar()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), browser->View()->viewport()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), Main()->menuBar()));
}

// Reports > Open of a test-planning report: the chooser, captioned for
// Open, hands the chosen definition to the kind's window; New clears that
// hand-off again and follows the user's right on the report type.
TEST_F(HarnessTest, ReportsOpenHandsTheChosenDistributionOverAndNewClearsIt)
{
    bool seen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Open Test Case Distribution Report");
            QListWidget* list = dlg->ReportList();
            const QList<QListWidgetItem*> found = list->findItems("Test cases per plan", Qt::MatchExactly);
            if (found.isEmpty()) {
                dlg->reject();
                return;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &seen);
    m_frame->SendMessage(WM_COMMAND, 35209, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(m_app->m_bOpenReportMode, 1);
    EXPECT_EQ(m_app->m_bOpenDistReport, 1);
    EXPECT_EQ(m_app->m_strOpenReportName, "Test cases per plan");
    EXPECT_FALSE(m_app->m_strDistReportKey.isEmpty());
    EXPECT_EQ(m_app->m_bOpenTrendReport, 0) << "only the chosen kind's slot";

    CCmdUI ui;
    ui.m_nID = 35194;
    ui.DoUpdate(m_frame, FALSE);
    EXPECT_TRUE(ui.m_bEnabled) << "the administrator may make reports";
    m_frame->SendMessage(WM_COMMAND, 35194, 0);
    EXPECT_EQ(m_app->m_bOpenDistReport, 0);
}

// Reports > Run > Test Case Distribution: the chooser lists the stored
// definitions of that kind; OK runs the chosen one into a chart window.
TEST_F(HarnessTest, ReportsRunOpensTheChartOfAStoredDistributionFromTheMenu)
{
    bool seen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Run Test Case Distribution Report");
            QListWidget* list = dlg->ReportList();
            const QList<QListWidgetItem*> found = list->findItems("Test cases per plan", Qt::MatchExactly);
            // The distribution and the tree over test inputs.
            EXPECT_EQ(list->count(), 2);
            EXPECT_FALSE(dlg->OkButton()->isEnabled()) << "nothing chosen yet";
            if (found.isEmpty()) {
                dlg->reject();
                return;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            EXPECT_TRUE(dlg->OkButton()->isEnabled());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&Reports", "&Run", "Test Case &Distribution..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    CReportTCAnalMDIChildWnd* chart = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (chart = OpenChartWindow()) != nullptr; }, 20000)) << "no chart window";
    EXPECT_EQ(chart->windowTitle(), "Test cases per plan");

    CReportTCAnalView* view = chart->View();
    ASSERT_NE(view, nullptr);
    chart->resize(900, 600);
    QApplication::processEvents();
    // One bar per test plan of the project.
    QStringList labels = view->Drawn().pointLabels;
    QStringList plans = ProjectNames(m_server, "TestPlan");
    labels.sort();
    plans.sort();
    EXPECT_EQ(labels, plans);
    ASSERT_FALSE(view->Drawn().sets.empty());
    // Each bar counts the plan's test cases.
    const auto planAssets = m_server->Assets(QStringLiteral("TestPlan"));
    for (long i = 1; i <= planAssets->Count(); ++i) {
        const int at = int(view->Drawn().pointLabels.indexOf(planAssets->Item(i)->Name()));
        ASSERT_GE(at, 0);
        EXPECT_EQ(view->Drawn().sets[0][size_t(at)], CasesUnder(m_server, planAssets->Item(i)->Key()))
            << planAssets->Item(i)->Name().toStdString();
    }

    // The first bar of the first set: drawn in its set's colour, and the
    // count under the mouse names its plan and count.
    CChart2D& c = *view->Chart();
    const QImage shot = c.grab().toImage();
    QChart* qc = c.Chart();
    const auto& sets = view->Drawn().sets;
    int point = 0;
    while (point < int(sets[0].size()) && sets[0][point] <= 0)
        ++point;
    ASSERT_LT(point, int(sets[0].size())) << "every count is zero";
    const double n = double(sets.size());
    const QPointF value(point - 0.25 + 0.5 * 0.5 / n, sets[0][point] / 2);
    const QPointF inChart = qc->mapToPosition(value, qc->series().value(0));
    const QPoint at = c.View()->viewport()->mapTo(&c, c.View()->mapFromScene(qc->mapToScene(inChart)));
    const QColor drawn = shot.pixelColor(at);
    const QColor want = c.GetDataStyle(0).color;
    EXPECT_LT(std::abs(drawn.red() - want.red()) + std::abs(drawn.green() - want.green()) +
                  std::abs(drawn.blue() - want.blue()),
              40)
        << drawn.name().toStdString() << " instead of " << want.name().toStdString();
    EXPECT_EQ(view->StatusTextAt(at), view->Drawn().pointLabels[point] + " - count = " +
                                          QString::number(int(sets[0][point])));
    const QImage window = chart->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        window.save(keep + "/harness-chart.png");
    EXPECT_TRUE(ShotShowsChild(window, chart, &c));
    chart->close();
    QApplication::processEvents();
}

// A trend over builds: one point per build of the definition, counted over
// the logs of each build.
TEST_F(HarnessTest, ReportsRunOfATrendOverBuildsDrawsAPointPerBuild)
{
    bool chosen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            QListWidget* list = dlg->ReportList();
            const QList<QListWidgetItem*> found = list->findItems("Pass trend", Qt::MatchExactly);
            if (found.isEmpty()) {
                ADD_FAILURE() << "the demo's trend is not listed";
                dlg->reject();
                return;
            }
            // A double click chooses and confirms.
            const QPoint at = list->visualItemRect(found.first()).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        },
        &chosen);
    ChooseFromMenu({"&Reports", "&Run", "Test Case &Trend..."});
    ASSERT_TRUE(PumpUntil([&] { return chosen; }));
    CReportTCAnalMDIChildWnd* chart = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (chart = OpenChartWindow()) != nullptr; }, 20000)) << "no chart window";
    EXPECT_EQ(chart->windowTitle(), "Pass trend");
    chart->resize(900, 600);
    QApplication::processEvents();
    QStringList builds = ProjectNames(m_server, "Build");
    EXPECT_EQ(chart->View()->Drawn().pointLabels, builds);
    const QImage window = chart->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        window.save(keep + "/harness-trend.png");
    EXPECT_TRUE(ShotShowsChild(window, chart, chart->View()->Chart()));
    chart->close();
    QApplication::processEvents();
}

// Cancel in the chooser runs nothing and opens no window.
TEST_F(HarnessTest, ReportsRunCancelledOpensNothing)
{
    bool seen = false;
    AnswerModal<COpenReport>(
        [](COpenReport* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Run Test Case Results Trend  Report");
            EXPECT_EQ(dlg->ReportList()->count(), 1);
            QTest::mouseClick(dlg->findChild<QPushButton*>("2"), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&Reports", "&Run", "Test Case &Trend..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    QApplication::processEvents();
    EXPECT_EQ(OpenChartWindow(), nullptr);
}

// File > Open Test Log: the log chosen in the selector opens in a log
// window whose results grid shows the log's test cases.
TEST_F(HarnessTest, FileOpenTestLogShowsTheLogsResultsInItsWindow)
{
    bool seen = false;
    QString picked;
    QStringList path;
    AnswerModal<CAssetSelectDlg>(
        [&picked, &path](CAssetSelectDlg* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Open Test Log");
            QTreeView* tree = dlg->Tree()->View();
            QAbstractItemModel* model = tree->model();
            // Builds > first build > first folder > first log, each opened
            // with a click and the Right key.
            QModelIndex node = model->index(0, 0);
            for (int depth = 0; depth < 3 && node.isValid(); ++depth) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
                QTest::keyClick(tree, Qt::Key_Right);
                PumpUntil([&] { return model->rowCount(node) > 0; });
                node = model->index(0, 0, node);
                path << node.data().toString();
            }
            ASSERT_TRUE(node.isValid());
            picked = node.data().toString();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
            ASSERT_TRUE(dlg->OkButton()->isEnabled());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&File", "Open Test Lo&g..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->GetChildFrames().empty(); }));
    CMDIChildWnd* child = m_frame->GetChildFrames().front();
    EXPECT_EQ(child->GetWindowText(), "Test Log - " + picked);
    // The log window brings its own menu.
    EXPECT_NE(ActionNamed(Main()->menuBar()->actions(), "&Edit"), nullptr);

    QWidget* window = child->GetWidget();
    auto* grid = window->findChild<CResultsGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() > 0; }));
    // One row per test-case result of the log in the datastore.
    ASSERT_EQ(path.size(), 3);
    const auto log = m_server->AsLog(m_server->AssetByName(QStringLiteral("Build"), path[0])
                                         ->ChildByName(QStringLiteral("LogFolder"), path[1])
                                         ->ChildByName(QStringLiteral("Log"), path[2]));
    ASSERT_TRUE(log);
    EXPECT_EQ(grid->GetRowCount(), log->CaseResults()->Count());
    QTableView* table = grid->View();
    const QString firstCase = table->model()->index(0, 0).data().toString();
    EXPECT_FALSE(firstCase.isEmpty());
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/harness-log.png");
    EXPECT_TRUE(ShotShowsChild(shot, Main(), table->viewport()));
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "Test Case Results");
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tabs->tabBar()));
}

} // namespace

namespace {

// The full client's registered tabs come after "Results", in the order they
// were registered, and a click on the last one shows its browser.
TEST_F(HarnessTest, RegisteredTabsAreOnTheBarAfterResults)
{
    const QStringList names = TCWorkspaceWnd::TabNames();
    EXPECT_EQ(names, (QStringList{"Results", "Planning", "Execution", "Analysis"}));
    TCWorkspaceWnd* ws = m_frame->GetWorkspace();
    ASSERT_NE(ws, nullptr);
    QTabWidget* tabs = ws->GetTabWindow();
    ASSERT_EQ(tabs->count(), names.size());
    const int last = tabs->count() - 1;
    EXPECT_EQ(tabs->tabText(last), "Analysis");
    ASSERT_NE(ws->GetBrowserWnd(TCWorkspaceWnd::Reports), nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(last).center());
    EXPECT_EQ(ws->GetActiveTab(), last);
    EXPECT_TRUE(ws->IsActiveBrowser(ws->GetBrowserWnd(TCWorkspaceWnd::Reports)));
}

// The text window: a virtual tester's output file of the demo log, opened
// from the event's own menu on the Details tab, shows the file's text.
TEST_F(HarnessTest, ARunFileOfALogEventOpensInATextWindowFromTheEventsMenu)
{
    const auto log = m_server->LogByNames("Build 1", "Default", "Log 1");
    ASSERT_TRUE(log);
    vex::IVexLogEventPtr tester;
    for (qint64 id = 1; !tester && id < 64; ++id)
        if (const auto e = log->EventById(id); e && e->TypeCode() == 12)
            tester = e;
    ASSERT_TRUE(tester);
    CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Log 1");
    ASSERT_NE(doc, nullptr);
    CLogChildWnd* logWnd = nullptr;
    for (CMDIChildWnd* child : m_frame->GetChildFrames())
        if (auto* w = dynamic_cast<CLogChildWnd*>(child))
            logWnd = w;
    ASSERT_NE(logWnd, nullptr);
    logWnd->GetLogWnd()->ActivateTab(CLogWnd::kDetailsTab);
    CEventTree* tree = logWnd->GetDetailView()->GetTree();
    ASSERT_TRUE(tree->LocateEvent(tester));
    QApplication::processEvents();

    // A right click on the event shows its menu; its item is clicked.
    QTreeView* view = tree->View();
    const QPoint at = view->visualRect(view->currentIndex()).center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &right);
    QMenu* popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return popup != nullptr;
    }));
    QAction* item = ActionNamed(popup->actions(), "View Virtual Tester &Output File");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseMove(popup, popup->actionGeometry(item).center());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());

    CMDIChildWnd* textWnd = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (CMDIChildWnd* child : m_frame->GetChildFrames())
            if (child->GetWindowText().startsWith("Virtual Tester Output File"))
                textWnd = child;
        return textWnd != nullptr;
    }));
    EXPECT_EQ(textWnd->GetWindowText(), "Virtual Tester Output File - Build 1, Default, Log 1");
    auto* text = textWnd->GetWidget()->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith("virtual tester output\nall steps run"));
    EXPECT_TRUE(text->isReadOnly());
    // Opened at a size of its own, not folded to its title bar.
    EXPECT_GT(text->viewport()->height(), Main()->height() / 4);
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/harness-text.png");
    EXPECT_TRUE(ShotShowsChild(shot, Main(), text->viewport()));
}

} // namespace
