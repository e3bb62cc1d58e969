// Run Test Case in the full client: the Run Test Cases dialog answered with
// real clicks, then the run of the temporary suite, whose test log opens in
// the log viewer when the run is over.
#include "monitorrunfixture.h"

#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "logview/logdoc.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/win/view.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using RunTestCasesTest = monrun::MonitorRunTest;

TEST_F(RunTestCasesTest, RunTestCaseRunsTheChosenTestCaseAndOpensItsLog)
{
    qputenv("VELT_VXHOME", QByteArray(CW_BINARY_DIR "/app"));
    m_frame->m_reportOptions.m_nPerusaState = 1;
    // A build of its own, so that the log name is not taken yet.
    const auto build = m_app->m_spServer->CreateAsset(QStringLiteral("Build"), QStringLiteral("Case runs"));
    const auto folder = build->CreateChild(QStringLiteral("LogFolder"), QStringLiteral("Default"));
    m_app->WriteProfileString("Run Info", "Last Build  UID", build->Key());
    m_app->WriteProfileString("Run Info", "Last Log Folder UID", folder->Key());
    // The demo's test case whose automated implementation is a virtual-user
    // script, which the execution engine plays.
    const QString testCase = QStringLiteral("Browse the shop");
    const auto plan = m_app->m_spServer->AssetByName(QStringLiteral("TestPlan"), QStringLiteral("Web shop"));
    const auto browse = plan->ChildByName(QStringLiteral("CaseF"), QStringLiteral("Load"))
                            ->ChildByName(QStringLiteral("Case"), testCase);
    ASSERT_NE(browse, nullptr);
    ASSERT_EQ(browse->Property(QStringLiteral("AutoImplementation")).toString(), QStringLiteral("shop_browse"));

    bool picked = false, answered = false;
    QString logName;
    AnswerModal<CAssetSelectDlg>(
        [&](CAssetSelectDlg* dlg) {
            const auto rows = dlg->List()->findItems(testCase, Qt::MatchStartsWith);
            if (rows.isEmpty()) {
                ADD_FAILURE() << "the test case is not offered";
                dlg->reject();
                return;
            }
            dlg->List()->setCurrentItem(rows.first());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            AnswerModal<QDialog>(
                [&](QDialog* widget) {
                    auto* run = dynamic_cast<CExecuteTestCasesDialog*>(CWnd::FromWidget(widget));
                    auto* ok = run ? qobject_cast<QPushButton*>(run->GetDlgItemWidget(IDOK)) : nullptr;
                    if (!ok || !ok->isEnabled()) {
                        ADD_FAILURE() << "no Run Test Cases dialog with OK on";
                        widget->reject();
                        return;
                    }
                    logName = run->GetDlgItemText(CRunTargetDialog::IDC_LOG);
                    QTest::mouseClick(ok, Qt::LeftButton);
                },
                &answered);
        },
        &picked);
    m_frame->PostMessage(WM_COMMAND, CMainFrame::ID_RUN_TEST_CASE);
    ASSERT_TRUE(PumpUntil([&] { return picked && answered && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_EQ(logName, testCase);

    auto opened = [&] { return CTestLogOpener::FindOpenLog(QStringLiteral("Case runs"), QStringLiteral("Default"), testCase); };
    ASSERT_TRUE(PumpUntil([&] { return opened() != nullptr; }, 120000)) << "the run's log did not open";
    EXPECT_TRUE(RunOver());
    const vex::IVexLogPtr log =
        m_app->m_spServer->LogByNames(QStringLiteral("Case runs"), QStringLiteral("Default"), testCase);
    ASSERT_NE(log, nullptr);
    EXPECT_GT(log->EventCount(), 0) << "the run wrote into the log the dialog made";
    CLogDoc* doc = opened();
    ASSERT_NE(doc->GetFirstView(), nullptr);
    QWidget* view = doc->GetFirstView()->GetWidget();
    EXPECT_TRUE(PumpUntil([&] { return view->isVisible(); }, 10000));
    QApplication::processEvents();
    EXPECT_TRUE(ShotShowsChild(Main()->grab().toImage(), Main(), view));
    // The run went into a temporary suite of the test case.
    EXPECT_NE(SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Temporary Suite 1")), nullptr);
}

} // namespace
