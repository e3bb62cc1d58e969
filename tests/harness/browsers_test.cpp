// The full client's other browser tabs on the demo project: chosen with a
// click, each shows the project's assets as the datastore holds them, drawn
// in the window.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/controls/computerandlistctrl.h"
#include "assets/assetbrowserreportview.h"
#include "assets/assetbrowsersuiteview.h"
#include "assets/assetbrowsertestplanview.h"
#include "assets/tcworkspacewnd.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "assets/testassetdoc.h"
#include "assets/testassetview.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/view.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/reportbrowser.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace {

class BrowserTabs : public HarnessTest {
protected:
    // Clicks the tab and waits until its browser has filled itself.
    QWidget* ChooseTab(int index)
    {
        QTabWidget* tabs = m_frame->GetWorkspace()->GetTabWindow();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        EXPECT_TRUE(PumpUntil([&] { return tabs->currentIndex() == index; }));
        return tabs->widget(index);
    }
    QStringList Stored(const char* type) const
    {
        QStringList out;
        // Suites in suite folders too.
        const auto all = m_server->AllAssets(QLatin1String(type));
        for (long i = 1; i <= all->Count(); ++i)
            out << all->Item(i)->Name();
        out.sort();
        return out;
    }
    // The rows below each top folder are drawn: every name the datastore
    // holds for the folder is on a row with ink where the row lies.
    void ExpectAssetTab(int index, const std::vector<std::pair<QString, const char*>>& folders)
    {
        QWidget* page = ChooseTab(index);
        auto* browser = page->findChild<CAssetBrowser*>();
        ASSERT_NE(browser, nullptr);
        QTreeView* tree = browser->View();
        QAbstractItemModel* model = tree->model();
        ASSERT_TRUE(PumpUntil([&] { return model->rowCount() == int(folders.size()); }));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex folder = model->index(r, 0);
            EXPECT_EQ(folder.data().toString(), folders[size_t(r)].first);
            tree->expand(folder);
            ASSERT_TRUE(PumpUntil([&] { return !model->canFetchMore(folder); }));
            QStringList shown;
            for (int c = 0; c < model->rowCount(folder); ++c)
                shown << model->index(c, 0, folder).data().toString();
            shown.sort();
            EXPECT_EQ(shown, Stored(folders[size_t(r)].second)) << folders[size_t(r)].second;
        }
        QApplication::processEvents();
        const QImage shot = Main()->grab().toImage();
        if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
            shot.save(keep + QStringLiteral("/harness-tab%1.png").arg(index));
        EXPECT_TRUE(ShotShowsChild(shot, Main(), tree->viewport()));
        // The first folder's first asset is drawn on its row.
        const QModelIndex first = model->index(0, 0, model->index(0, 0));
        ASSERT_TRUE(first.isValid());
        const QRect row = tree->visualRect(first).translated(tree->viewport()->mapTo(Main(), QPoint(0, 0)));
        EXPECT_GT(InkPixels(shot.copy(row)), 20) << first.data().toString().toStdString();
    }
};

TEST_F(BrowserTabs, PlanningTabShowsTheTestPlansAndIterations)
{
    ExpectAssetTab(1, {{"Test Plans", "TestPlan"}, {"Iterations", "Iteration"}});
}

TEST_F(BrowserTabs, ExecutionTabShowsTheComputersListsAndSuites)
{
    ExpectAssetTab(2, {{"Computers", "Computer"}, {"Computer Lists", "ComputerList"}, {"Suites", "Suite"}});
}

TEST_F(BrowserTabs, AnalysisTabShowsTheReportsByFamily)
{
    QWidget* page = ChooseTab(3);
    auto* ctrl = page->findChild<CReportBrowserCtrl*>();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ctrl->Tree()->topLevelItemCount() == 3; }));
    QTreeWidget* tree = ctrl->Tree();
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Listing Reports");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Test Planning Reports");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Load Test Reports");
    // Every family folder holds its stored reports; open the ones that have any.
    for (const ReportFamily& f : reportkind::Families()) {
        QStringList expected;
        const auto all = m_server->Assets(QLatin1String(f.type));
        for (long i = 1; i <= all->Count(); ++i)
            if (reportkind::FamilyOfAsset(all->Item(i)) == &f)
                expected << all->Item(i)->Name();
        expected.sort();
        QTreeWidgetItem* folder = ctrl->ItemOf(f.folder);
        ASSERT_NE(folder, nullptr) << f.title;
        QStringList shown;
        for (int i = 0; i < folder->childCount(); ++i)
            shown << folder->child(i)->text(0);
        shown.sort();
        EXPECT_EQ(shown, expected) << f.title;
        if (!expected.isEmpty())
            folder->setExpanded(true);
    }
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_HARNESS_SHOTS"); !keep.isEmpty())
        shot.save(keep + QStringLiteral("/harness-tab3.png"));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tree->viewport()));
    // The trend report of the demo is drawn on its row.
    QTreeWidgetItem* trend = ctrl->ItemOf(34, m_server->AssetByName("TCTrendReport", "Pass trend")->Key());
    ASSERT_NE(trend, nullptr);
    tree->scrollToItem(trend);
    QApplication::processEvents();
    const QImage again = Main()->grab().toImage();
    const QRect row = tree->visualItemRect(trend).translated(tree->viewport()->mapTo(Main(), QPoint(0, 0)));
    EXPECT_GT(InkPixels(again.copy(row)), 20);
}

// A double click on a test plan opens it in its window; a second one brings
// that window back instead of opening another.
TEST_F(BrowserTabs, DoubleClickOnATestPlanOpensItsWindowOnce)
{
    QWidget* page = ChooseTab(1);
    auto* browser = page->findChild<CAssetBrowser*>();
    ASSERT_NE(browser, nullptr);
    QTreeView* tree = browser->View();
    QAbstractItemModel* model = tree->model();
    ASSERT_TRUE(PumpUntil([&] { return model->rowCount() == 2; }));
    const QModelIndex plans = model->index(0, 0);
    tree->expand(plans);
    ASSERT_TRUE(PumpUntil([&] { return !model->canFetchMore(plans) && model->rowCount(plans) > 0; }));
    QModelIndex shop;
    for (int r = 0; r < model->rowCount(plans); ++r)
        if (model->index(r, 0, plans).data().toString() == "Web shop")
            shop = model->index(r, 0, plans);
    ASSERT_TRUE(shop.isValid());
    const auto views = [] {
        std::vector<CTestAssetView*> out;
        if (CDocTemplate* t = TestPlanTemplate())
            for (CDocument* d : t->GetDocuments())
                for (CView* v : d->GetViews())
                    if (auto* view = dynamic_cast<CTestAssetView*>(v))
                        out.push_back(view);
        return out;
    };
    for (int round = 0; round < 2; ++round) {
        tree->scrollTo(shop);
        const QPoint at = tree->visualRect(shop).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(PumpUntil([&] { return views().size() == 1; }));
        ASSERT_TRUE(views()[0]->GetTestPlan());
        EXPECT_EQ(views()[0]->GetTestPlan()->Name(), "Web shop");
    }
}

// Run Test Cases for Iteration from an iteration's menu in the Planning tab
// shows the Run Test Cases dialog for that iteration. Cancel starts nothing;
// OK hands the run to the run entry once and the chosen build and log
// folder are remembered for the next run.
TEST_F(BrowserTabs, RunTestCasesForIterationShowsTheRunDialog)
{
    struct Case {
        const char* label;
        bool ok;
    };
    for (const Case& c : {Case{"cancel", false}, Case{"ok", true}}) {
        SCOPED_TRACE(c.label);
        int runs = 0;
        CMainFrame::RunRequest ran;
        const auto oldEntry = CMainFrame::SetRunEntry([&](const CMainFrame::RunRequest& r) {
            ++runs;
            ran = r;
        });
        AfxGetApp()->WriteProfileString("Run Info", "Last Build  UID", QString());

        QWidget* page = ChooseTab(1);
        auto* browser = page->findChild<CAssetBrowser*>();
        ASSERT_NE(browser, nullptr);
        QTreeView* tree = browser->View();
        QAbstractItemModel* model = tree->model();
        ASSERT_TRUE(PumpUntil([&] { return model->rowCount() == 2; }));
        const QModelIndex folder = model->index(1, 0);
        ASSERT_EQ(folder.data().toString(), "Iterations");
        tree->expand(folder);
        ASSERT_TRUE(PumpUntil([&] { return !model->canFetchMore(folder) && model->rowCount(folder) > 0; }));
        QModelIndex iteration;
        for (int r = 0; r < model->rowCount(folder); ++r)
            if (model->index(r, 0, folder).data().toString() == "Iteration 1")
                iteration = model->index(r, 0, folder);
        ASSERT_TRUE(iteration.isValid());
        tree->scrollTo(iteration);
        const QPoint at = tree->visualRect(iteration).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        bool seen = false;
        QString title, what;
        AnswerModal<QDialog>(
            [&](QDialog* widget) {
                title = widget->windowTitle();
                auto* dlg = dynamic_cast<CExecuteTestCasesDialog*>(CWnd::FromWidget(widget));
                if (!dlg) {
                    widget->reject();
                    return;
                }
                // The log is named after the iteration.
                what = dlg->GetDlgItemText(CRunTargetDialog::IDC_LOG);
                auto* button = qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(c.ok ? IDOK : IDCANCEL));
                if (button && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    widget->reject();
            },
            &seen);
        // The menu runs modally inside the right click: its item is clicked
        // by a timer started before.
        auto enabled = std::make_shared<int>(-1);
        auto* poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, enabled] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            poll->stop();
            poll->deleteLater();
            QAction* item = ActionNamed(popup->actions(), "Run &Test Cases for Iteration...");
            *enabled = item && item->isEnabled() ? 1 : 0;
            if (*enabled == 1) {
                QTest::mouseMove(popup, popup->actionGeometry(item).center());
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
            } else {
                popup->close();
            }
        });
        poll->start(20);
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &right);
        ASSERT_TRUE(PumpUntil([&] { return *enabled != -1; })) << "no menu showed";
        ASSERT_EQ(*enabled, 1) << "Run Test Cases for Iteration is missing or grayed";
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
        QApplication::processEvents();

        EXPECT_EQ(title, "Run Test Cases");
        EXPECT_EQ(what, "Iteration 1");
        EXPECT_EQ(runs, c.ok ? 1 : 0);
        const QString remembered = AfxGetApp()->GetProfileString("Run Info", "Last Build  UID");
        if (c.ok) {
            EXPECT_EQ(ran.build, "Build 1");
            EXPECT_EQ(ran.logFolder, "Default");
            EXPECT_EQ(remembered, m_server->AssetByName("Build", "Build 1")->Key());
        } else {
            EXPECT_TRUE(remembered.isEmpty());
        }
        CMainFrame::SetRunEntry(oldEntry);
    }
}

// The computer list control: the list icon for a computer list, the
// computer icon for a computer, and each row's key and type read back.
TEST(ComputerAndListCtrl, RowsCarryTheirKeyTypeAndIcon)
{
    CComputerAndListCtrl list;
    list.resize(200, 120);
    EXPECT_EQ(list.InitImagesAndColumn(), 0);
    EXPECT_EQ(list.headerItem()->text(0), "Name");
    EXPECT_EQ(list.columnWidth(0), list.viewport()->width() - 1);
    struct Row {
        const char* name;
        const char* type;
        const char* key;
        int image;
    };
    const Row rows[] = {{"Functional lab", "ComputerList", "L1", CComputerAndListCtrl::kListImage},
                        {"Local", "Computer", "Master", CComputerAndListCtrl::kComputerImage}};
    for (const Row& r : rows)
        EXPECT_EQ(list.AddEntry(r.name, r.type, r.key), 0);   // each goes to the top
    // The last one added is row 0.
    for (int i = 0; i < 2; ++i) {
        const Row& r = rows[1 - i];
        QString key, type;
        EXPECT_TRUE(list.GetEntry(i, key, type));
        EXPECT_EQ(key, r.key);
        EXPECT_EQ(type, r.type);
        EXPECT_EQ(list.ImageOf(i), r.image);
        EXPECT_EQ(list.topLevelItem(i)->text(0), r.name);
    }
    // The two pictures differ.
    EXPECT_NE(list.Image(0).pixmap(18).toImage(), list.Image(1).pixmap(18).toImage());
    QString key = "x", type = "y";
    EXPECT_FALSE(list.GetEntry(5, key, type));
    EXPECT_TRUE(key.isEmpty() && type.isEmpty());
    // Without a column no row goes in.
    CComputerAndListCtrl bare;
    EXPECT_EQ(bare.AddEntry("A", "Computer", "k"), -1);
}

} // namespace
