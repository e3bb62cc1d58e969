// The computers window in the full client: during a run of the demo load
// test with resource monitoring on, it opens by its view-mask bit, lists
// this machine's computer, follows its state and time on the refresh and
// its resource readings on the resource tick; a resource cell's context
// menu puts the resource on the graph.
#include "monitorrunfixture.h"

#include "monitor/monitorcomputerview.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorsplitframe.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>

namespace {

using MonitorComputersTest = monrun::MonitorRunTest;

// The resource texts of a computer record, resources 1 to 14.
QStringList ResourceTexts(const CMonitorGroupData& c)
{
    QStringList texts;
    for (int n = 1; n <= CMonitorComputerView::kResourceCount; ++n)
        texts << CMonitorComputerView::ResourceText(c, n);
    return texts;
}

QStringList ResourceCells(CMonitorComputerView* view, ROWCOL row)
{
    QStringList texts;
    for (ROWCOL col = CMonitorComputerView::ColFirstResource; col <= CMonitorComputerView::ColLastResource; ++col)
        texts << view->GetValueRowCol(row, col);
    return texts;
}

TEST_F(MonitorComputersTest, ADemoLoadTestRunShowsThisComputerAndItsResourcesLive)
{
    m_app->SetMonitorUpdateRate(2);
    m_app->SetResourceUpdateRate(5);
    const int refreshMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    const int resourceMs = int(m_app->GetResourceUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewComputers |
                              CMonitorState::ViewResourceMonitoring);
    CDocTemplate* computersTemplate = m_app->m_pMonitorComputerTemplate;
    ASSERT_NE(computersTemplate, nullptr);

    StartDemoRun(QStringLiteral("Computers run"));
    ASSERT_TRUE(PumpUntil([&] { return !Documents(computersTemplate).empty(); }, 90000));
    auto* view = FirstView<CMonitorComputerView>(computersTemplate);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Computer View"));

    // This machine's computer record, the one the run feed fills.
    CMonitorGroupData* computer = nullptr;
    {
        CMonitorState::Groups* groups = m_app->GetMonitorGroups(QStringLiteral("All Users"));
        auto lock = groups->Lock();
        for (CMonitorGroupData* g : groups->Items())
            if (g->GetRecordType() == QLatin1String("Computer"))
                computer = g;
    }
    ASSERT_NE(computer, nullptr);
    const ROWCOL row = CMonitorComputerView::kFirstDataRow;
    ASSERT_EQ(view->GetRowCount(), row) << "one computer";
    EXPECT_EQ(view->GetValueRowCol(row, CMonitorComputerView::ColName), computer->GetName());
    EXPECT_EQ(view->GetValueRowCol(row, CMonitorComputerView::ColTesters), QStringLiteral("5"));
    // The run phase is neither 0, 2 nor 3: the resource columns show.
    EXPECT_FALSE(view->IsColHidden(CMonitorComputerView::ColFirstResource));
    EXPECT_TRUE(view->IsColHidden(CMonitorComputerView::ColProgress));

    // The schedulers run once the windows said they initialised.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return m_frame->GetWindowsToTile() == 0 &&
                   (m_app->m_resourceUpdate.IsRunning() || !m_frame->IsMonitoring());
        },
        30000));

    // The elapsed time follows the run clock within two refreshes.
    const QString timeBefore = view->GetValueRowCol(row, CMonitorComputerView::ColTime);
    ASSERT_TRUE(PumpUntil([&] { return computer->FormatElapsed(m_app->GetRunClock()) != timeBefore; }, 30000));
    const QString timeNow = computer->FormatElapsed(m_app->GetRunClock());
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(PumpUntil([&] { return view->GetValueRowCol(row, CMonitorComputerView::ColTime) >= timeNow; },
                          2 * refreshMs + 2000))
        << "the time " << timeNow.toStdString() << " did not show within two refreshes";

    // A resource sample of this machine shows within two resource ticks,
    // as the record's texts have it (not "N/A"). The demo's run is shorter
    // than one resource interval: its sample is the one taken as the
    // sampler stops, which reaches the window although the schedulers
    // pause at the run's end.
    ASSERT_TRUE(PumpUntil([&] { return !computer->GetSamples().sampleTimes.empty(); }, 60000))
        << "no resource sample came";
    const QStringList expected = ResourceTexts(*computer);
    EXPECT_NE(expected.front(), QStringLiteral("N/A"));
    EXPECT_TRUE(PumpUntil([&] { return ResourceCells(view, row) == ResourceTexts(*computer); },
                          2 * resourceMs + 2000))
        << ResourceCells(view, row).join(',').toStdString() << " against " << expected.join(',').toStdString();
    EXPECT_NE(view->GetValueRowCol(row, CMonitorComputerView::ColFirstResource + 2), QStringLiteral("N/A"));

    // What the window shows: the headers and the computer's row.
    QWidget* frameWidget = view->GetParentFrame()->GetWidget();
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), view->GetHeaderWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), view->GetTable()->viewport()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-computers.png")));

    // "Add to Graph" from the resource cell's context menu, with the mouse.
    m_frame->MDIActivate(view->GetParentFrame());
    QApplication::processEvents();
    const ROWCOL col = CMonitorComputerView::ColFirstResource + 2; // CPU total
    view->GetTable()->scrollTo(view->GetTable()->model()->index(int(row), int(col)));
    const QRect cell = view->CellRect(row, col);
    ASSERT_TRUE(cell.isValid());
    QWidget* table = view->GetTable()->viewport();
    auto popup = AnswerPopup(QStringLiteral("Add to Graph"));
    QTest::mouseClick(table, Qt::RightButton, {}, table->mapFrom(view->GetWidget(), cell.center()));
    ASSERT_TRUE(PumpUntil([&] { return popup->seen; }));
    EXPECT_EQ(popup->items, QStringList{QStringLiteral("Add to Graph")});
    CDocTemplate* splitTemplate = m_app->m_pMonitorSplitComputerTemplate;
    ASSERT_NE(splitTemplate, nullptr);
    // The split window takes the plain one's place, the grid on top with
    // the cell in red, the resource graph below.
    QPointer<QWidget> plain = frameWidget;
    ASSERT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !plain && !Documents(splitTemplate).empty();
    }));
    EXPECT_TRUE(Documents(computersTemplate).empty());
    auto* top = FirstView<CMonitorComputerView>(splitTemplate);
    ASSERT_NE(top, nullptr);
    auto* split = dynamic_cast<CMonitorSplitComputerFrame*>(top->GetParentFrame());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->m_pComputersView, top);
    ASSERT_NE(split->m_pResourceView, nullptr);
    EXPECT_TRUE(split->IsCellGraphed(int(row), int(col)));
    EXPECT_EQ(top->GetStyleRowCol(row, col).interior, QColor(255, 0, 0));
    EXPECT_EQ(ResourceCells(top, row), ResourceTexts(*computer));

    // The graphed cell's own menu, with the mouse: Toggle Text Color turns
    // its text white.
    m_frame->MDIActivate(split);
    QApplication::processEvents();
    top->GetTable()->scrollTo(top->GetTable()->model()->index(int(row), int(col)));
    const QRect graphed = top->CellRect(row, col);
    ASSERT_TRUE(graphed.isValid());
    QWidget* topTable = top->GetTable()->viewport();
    auto graphedMenu = AnswerPopup(QStringLiteral("Toggle Text Color"));
    QTest::mouseClick(topTable, Qt::RightButton, {}, topTable->mapFrom(top->GetWidget(), graphed.center()));
    ASSERT_TRUE(PumpUntil([&] { return graphedMenu->seen; }));
    EXPECT_EQ(graphedMenu->items, (QStringList{QStringLiteral("Toggle Text Color"), QStringLiteral("Change Cell Color..."),
                                              QStringLiteral("Remove from Graph"), QStringLiteral("Clear Graph")}));
    EXPECT_TRUE(PumpUntil([&] { return top->GetStyleRowCol(row, col).textColor == QColor(Qt::white); }));

    const QImage graphShot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(graphShot, Main(), top->GetTable()->viewport()));
    EXPECT_TRUE(ShotShowsChild(graphShot, Main(), split->m_pResourceView->GetWidget()));
    graphShot.save(m_dir.filePath(QStringLiteral("monitor-computers-graph.png")));

    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
}

// Monitor > Computers with the mouse: a computers window, and the same one
// brought to the top the second time.
TEST_F(MonitorComputersTest, MonitorMenuOpensTheComputersWindowOnce)
{
    CDocTemplate* computers = m_app->m_pMonitorComputerTemplate;
    ASSERT_NE(computers, nullptr);
    // As a run's records make it.
    m_frame->SetMonitoring(TRUE);
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Computers")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(computers).size() == 1; }));
    auto* view = FirstView<CMonitorComputerView>(computers);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Computer View"));
    CWnd* window = view->GetParentFrame();

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&User"), QStringLiteral("&Full")});
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() != window; }));
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("&Computers")});
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == window; })) << "the computers window comes to the top";
    EXPECT_EQ(Documents(computers).size(), 1u);
    m_frame->SetMonitoring(FALSE);
}

} // namespace
