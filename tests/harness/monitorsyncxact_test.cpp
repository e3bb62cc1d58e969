// The sync points and transactors windows in the full client: opened from
// the Monitor menu with the mouse, and by the view mask during a run of the
// demo load test, where they list the run's sync points (pay_gate among
// them) and its transactor and follow the run within two refresh
// intervals.
#include "monitorrunfixture.h"

#include "monitor/monitorsyncptdata.h"
#include "monitor/monitorsyncptview.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitortransactorview.h"

#include <QElapsedTimer>

namespace {

using MonitorSyncXactTest = monrun::MonitorRunTest;

// The row of a name in a grid (0 when none).
ROWCOL RowNamed(CGXGridView* view, const QString& name)
{
    for (ROWCOL r = CMonitorRecordGridView::kFirstDataRow; r <= view->GetRowCount(); ++r)
        if (view->GetValueRowCol(r, 0) == name)
            return r;
    return 0;
}

TEST_F(MonitorSyncXactTest, MonitorMenuOpensTheSyncPointsAndTransactorsWindows)
{
    CDocTemplate* syncTemplate = m_app->m_pMonitorSyncPointsTemplate;
    CDocTemplate* transactorTemplate = m_app->m_pMonitorTransactorTemplate;
    ASSERT_NE(syncTemplate, nullptr);
    ASSERT_NE(transactorTemplate, nullptr);
    // As a run's records make them.
    {
        auto* gate = new CMonitorSyncPtData(QStringLiteral("pay_gate"));
        gate->GetStatus()->Write([](CMonitorSyncPtStatusFields& f) { f.state = CMonitorSyncPtStatusFields::Waiting; });
        auto lock = m_app->m_syncPoints.Lock();
        m_app->m_syncPoints.AddTail(gate);
    }
    {
        auto* searches = new CMonitorTransactorData(QStringLiteral("Searches"));
        auto lock = m_app->m_transactors.Lock();
        m_app->m_transactors.AddTail(searches);
    }
    m_frame->SetMonitoring(TRUE);

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Sync &Points")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(syncTemplate).size() == 1; }));
    auto* sync = FirstView<CMonitorSyncPtView>(syncTemplate);
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->GetDocument()->GetTitle(), QStringLiteral("Sync Points"));
    EXPECT_NE(RowNamed(sync, QStringLiteral("pay_gate")), 0u);

    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("T&ransactors")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(transactorTemplate).size() == 1; }));
    auto* transactors = FirstView<CMonitorTransactorView>(transactorTemplate);
    ASSERT_NE(transactors, nullptr);
    EXPECT_EQ(transactors->GetDocument()->GetTitle(), QStringLiteral("Transactor"));
    const ROWCOL row = RowNamed(transactors, QStringLiteral("Searches"));
    ASSERT_NE(row, 0u);
    EXPECT_EQ(transactors->GetValueRowCol(row, CMonitorTransactorView::ColState), QStringLiteral("Not started"));

    // The sync points entry again brings its window to the top.
    CWnd* syncWindow = sync->GetParentFrame();
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() != syncWindow; }));
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Sync &Points")});
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == syncWindow; }));
    EXPECT_EQ(Documents(syncTemplate).size(), 1u);
    m_frame->SetMonitoring(FALSE);
}

// The demo's load test with the sync points and transactors bits of the
// view mask: both windows open, list pay_gate and the buyers' transactor,
// and show what the run's records hold within two refresh intervals, up to
// the run's last state.
TEST_F(MonitorSyncXactTest, ADemoLoadTestRunShowsItsSyncPointsAndTransactorLive)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    m_app->SetMonitorViewMask(CMonitorState::ViewSyncPoints | CMonitorState::ViewTransactors);
    CDocTemplate* syncTemplate = m_app->m_pMonitorSyncPointsTemplate;
    CDocTemplate* transactorTemplate = m_app->m_pMonitorTransactorTemplate;

    StartDemoRun(QStringLiteral("Sync points and transactors"));
    ASSERT_TRUE(PumpUntil(
        [&] { return !Documents(syncTemplate).empty() && !Documents(transactorTemplate).empty(); }, 90000));
    auto* sync = FirstView<CMonitorSyncPtView>(syncTemplate);
    auto* transactors = FirstView<CMonitorTransactorView>(transactorTemplate);
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(transactors, nullptr);

    CMonitorSyncPtData* gate = nullptr;
    {
        auto lock = m_app->m_syncPoints.Lock();
        for (CMonitorSyncPtData* s : m_app->m_syncPoints.Items())
            if (s->GetName() == QStringLiteral("pay_gate"))
                gate = s;
    }
    CMonitorTransactorData* searches = nullptr;
    {
        auto lock = m_app->m_transactors.Lock();
        ASSERT_EQ(m_app->m_transactors.GetCount(), 1) << "the suite's transactor item, not the scripts' transactions";
        searches = m_app->m_transactors.Items().front();
    }
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(searches->GetName(), QStringLiteral("Searches"));
    const ROWCOL gateRow = RowNamed(sync, QStringLiteral("pay_gate"));
    const ROWCOL readyRow = RowNamed(sync, QStringLiteral("Buyers ready"));
    const ROWCOL searchesRow = RowNamed(transactors, QStringLiteral("Searches"));
    ASSERT_NE(gateRow, 0u);
    ASSERT_NE(readyRow, 0u);
    ASSERT_NE(searchesRow, 0u);

    // What a record holds shows in its row within two refreshes.
    auto gateShows = [&](const CMonitorSyncPtStatusFields& f) {
        return sync->GetValueRowCol(gateRow, CMonitorSyncPtView::ColState) == CMonitorSyncPtData::StateText(f.state) &&
               sync->GetValueRowCol(gateRow, CMonitorSyncPtView::ColArrived).toInt() == f.arrived;
    };
    auto searchesShow = [&](const CMonitorTransactorStatusFields& f) {
        return transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColState) ==
                   CMonitorTransactorData::StateText(f.state) &&
               (!CMonitorTransactorData::ShowsTimes(f.state) ||
                transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColTransactions).toUInt() >=
                    f.transactions);
    };
    // A change of the transactor's record while the run goes on (or the
    // run's end), then its row within two refreshes.
    const CMonitorTransactorStatusFields before = searches->Read();
    ASSERT_TRUE(PumpUntil(
        [&] {
            const CMonitorTransactorStatusFields now = searches->Read();
            return now.state != before.state || now.transactions != before.transactions || !m_frame->IsMonitoring();
        },
        60000));
    const CMonitorTransactorStatusFields changed = searches->Read();
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(PumpUntil([&] { return searchesShow(changed) || searches->Read().state != changed.state; },
                          2 * intervalMs + 2000))
        << "the transactor's state did not show within two refreshes";
    EXPECT_LE(shown.elapsed(), 2 * intervalMs + 2000);
    EXPECT_TRUE(PumpUntil([&] { return gateShows(gate->Read()); }, 2 * intervalMs + 2000))
        << "pay_gate's state did not show within two refreshes";

    // Both windows show their rows.
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), sync->GetWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), transactors->GetWidget()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-syncxact.png")));

    // The run's end: both buyers went through pay_gate and played the
    // transactor's two passes each; the rows show it.
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    const CMonitorSyncPtStatusFields gateEnd = gate->Read();
    EXPECT_EQ(gateEnd.state, quint32(CMonitorSyncPtStatusFields::Released));
    EXPECT_EQ(gateEnd.arrived, 2);
    const CMonitorTransactorStatusFields searchesEnd = searches->Read();
    EXPECT_EQ(searchesEnd.state, CMonitorTransactorStatusFields::Inactive);
    EXPECT_EQ(searchesEnd.transactions, 4u);
    EXPECT_TRUE(PumpUntil([&] { return gateShows(gateEnd) && searchesShow(searchesEnd); }, 2 * intervalMs + 5000));
    EXPECT_EQ(sync->GetValueRowCol(readyRow, CMonitorSyncPtView::ColState), QStringLiteral("Released (Normal)"));
    EXPECT_EQ(sync->GetValueRowCol(readyRow, CMonitorSyncPtView::ColTimeout), QStringLiteral("00:00:30"));
    EXPECT_EQ(transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColType), QStringLiteral("Not Coordinated"));
    EXPECT_EQ(transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColTesters), QStringLiteral("2"));
    EXPECT_EQ(transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColTargetRate),
              QStringLiteral("480 per min"));
    EXPECT_EQ(transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColTransactions), QStringLiteral("4"));
    EXPECT_EQ(transactors->GetValueRowCol(searchesRow, CMonitorTransactorView::ColLate), QStringLiteral("100.0%"));
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }, 30000));
}

} // namespace
