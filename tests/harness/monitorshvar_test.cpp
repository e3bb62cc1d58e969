// The shared variables window in the full client during a run of the demo
// load test: it opens from the Monitor menu, lists the suite's variables
// with their values, and a change made in its value dialog (a double-click,
// "=" and 42, OK) reaches the running engine and shows in the grid within
// two refresh intervals.
#include "monitorrunfixture.h"

#include "monitor/monitorshvardlg.h"
#include "monitor/monitorshvarview.h"
#include "platform/vxengine/sharedvariables.h"
#include "tests/monitor/shvar/shvartesting.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class MonitorShVarTest : public monrun::MonitorRunTest
{
protected:
    // In this test's project only, every script run of the load scripts
    // begins after a pause: the run lasts a few seconds longer, long enough
    // for a person's steps while it goes on.
    void PauseBeforeEachScript(int ms)
    {
        vex::IVexAssetPtr source =
            m_app->m_spServer->AssetByName(QStringLiteral("TestScriptSource"), QStringLiteral("Load scripts"));
        source->SetProperty(QStringLiteral("Options"),
                            QVariantMap{{QStringLiteral("StartDelay"), QString::number(ms)}});
        source->Commit();
    }
};

TEST_F(MonitorShVarTest, TheWindowFollowsTheRunAndItsDialogChangesTheRunningEnginesVariable)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    PauseBeforeEachScript(2000);
    CDocTemplate* shvarTemplate = m_app->m_pMonitorSharedVariablesTemplate;
    ASSERT_NE(shvarTemplate, nullptr);

    StartDemoRun(QStringLiteral("Shared variables run"));
    // The Monitor menu's window commands wait until the run's first windows are tiled.
    ASSERT_TRUE(PumpUntil([&] { return !Documents(m_app->m_pMonitorUserTemplate).empty(); }, 90000));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetWindowsToTile() == 0 && m_frame->IsMonitoring(); }, 30000));
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Shared &Variables")});
    ASSERT_TRUE(PumpUntil([&] { return Documents(shvarTemplate).size() == 1; }));
    auto* view = FirstView<CMonitorShVarView>(shvarTemplate);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Shared Variables"));

    // The suite's two variables at their initial values.
    ASSERT_EQ(view->GetRowCount(), 2);
    EXPECT_EQ(view->GetValueRowCol(1, CMonitorShVarView::ColName), QStringLiteral("orders"));
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorShVarView::ColName), QStringLiteral("price_level"));
    EXPECT_EQ(view->GetValueRowCol(1, CMonitorShVarView::ColValue), QStringLiteral("0"));
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorShVarView::ColValue), QStringLiteral("100"));
    EXPECT_EQ(view->GetValueRowCol(1, CMonitorShVarView::ColWaiting), QStringLiteral("0"));

    const std::shared_ptr<vxengine::ExecutionEngine> engine = vxengine::CurrentRun();
    ASSERT_NE(engine, nullptr);
    const std::shared_ptr<vxengine::SharedVariables> table = engine->Info().sharedVariableTable;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->IndexOf(QStringLiteral("orders")), 0);

    QString label;
    shvartest::ShVarDialogAnswer answer([&](CMonitorShVarDlg& dlg) {
        label = dlg.GetDlgItemText(CMonitorShVarDlg::kLabel);
        QTest::mouseClick(dlg.GetDlgItemWidget(CMonitorShVarDlg::kAssign), Qt::LeftButton);
        auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CMonitorShVarDlg::kValueEdit));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("42"));
        auto* ok = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK));
        ASSERT_TRUE(PumpUntil([&] { return ok->isEnabled(); }));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    shvartest::DoubleClickCell(view, 1, CMonitorShVarView::ColName);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(label, QStringLiteral("Value of orders:"));
    // The running engine holds the new value.
    EXPECT_TRUE(engine->Running()) << "the run ended before the change: it did not reach a running engine";
    EXPECT_EQ(table->Value(0), 42);
    EXPECT_EQ(table->Value(1), 100);

    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(PumpUntil([&] { return view->GetValueRowCol(1, CMonitorShVarView::ColValue) == QStringLiteral("42"); },
                          2 * intervalMs + 2000))
        << "the new value did not show within two refreshes";
    EXPECT_LE(shown.elapsed(), 2 * intervalMs + 2000);
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorShVarView::ColValue), QStringLiteral("100"));

    // What the window shows in the main frame.
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), view->GetTable()->viewport()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), view->GetHeaderWidget()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-shared-variables.png")));

    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    EXPECT_EQ(view->GetValueRowCol(1, CMonitorShVarView::ColValue), QStringLiteral("42"));
}

} // namespace
