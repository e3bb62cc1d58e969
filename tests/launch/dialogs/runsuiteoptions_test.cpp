// The Run Suite dialog's "&Options...": the Options sheet of the Monitor,
// Reports, Run and VU Compilation pages over the dialog; what its pages
// store holds at once, and the Run Suite dialog stays open.
#include "tests/harness/harnessfixture.h"

#include "launch/dialogs/dlgrunsched.h"
#include "launch/launchoptions.h"
#include "monitor/monitorstate.h"
#include "platform/win/propertysheet.h"
#include "suiteedit/scheddoc.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using RunSuiteOptionsTest = HarnessTest;

// DoModal blocks until the dialog closes, so the whole exchange runs inside the callback given to
// AnswerModal. The click on the options button blocks in the same way while the sheet is up, which
// is why a timer has to be running before it: its callback finds the sheet, works it and presses
// OK.
TEST_F(RunSuiteOptionsTest, OptionsButtonShowsTheOptionsSheetOverTheDialog)
{
    // Set before the dialog is built, so that the last expectation can show the mask unchanged
    // after the sheet's OK.
    m_app->SetMonitorViewMask(CMonitorState::ViewResourceMonitoring);
    CDlgRunSched dlg(m_frame);
    dlg.m_spSuite = SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Load - shop demo"));
    ASSERT_TRUE(dlg.m_spSuite);
    QStringList tabs;
    bool seenDialog = false, seenSheet = false, dialogOpenAfter = false;
    AnswerModal<QDialog>(
        [&](QDialog* runSuite) {
            auto* poll = new QTimer(QCoreApplication::instance());
            QObject::connect(poll, &QTimer::timeout, poll, [&, poll, runSuite] {
                auto* sheet = dynamic_cast<CPropertySheet*>(CDialog::ActiveModal());
                // Until the sheet is the active modal dialog, each tick leaves the timer running
                // for another try.
                if (!sheet)
                    return;
                poll->stop();
                poll->deleteLater();
                seenSheet = true;
                EXPECT_EQ(sheet->GetDialog()->parentWidget(), runSuite) << "the sheet is the dialog's";
                QTabBar* bar = sheet->GetTabControl()->tabBar();
                for (int i = 0; i < bar->count(); ++i)
                    tabs << bar->tabText(i);
                // The tab is clicked first because the page must be created before its radio
                // button can be looked up.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
                CPropertyPage* run = sheet->GetPage(2);
                ASSERT_TRUE(run && run->IsCreated());
                auto* never = qobject_cast<QRadioButton*>(run->GetDlgItemWidget(CLaunchOptions::IDC_OPEN_NEVER));
                ASSERT_NE(never, nullptr);
                // Six pixels from the left edge aims at the button's indicator, not at the middle
                // of a widget that may be wider than its text.
                QTest::mouseClick(never, Qt::LeftButton, {}, QPoint(6, never->height() / 2));
                // OK is pressed from the first page, so the Run page's choice must be stored
                // although another page is showing.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
                QTest::mouseClick(sheet->GetDlgItemWidget(IDOK), Qt::LeftButton);
            });
            poll->start(20);
            auto* options = runSuite->findChild<QPushButton*>(QString::number(CDlgRunSched::IDC_OPTIONS));
            ASSERT_NE(options, nullptr);
            QTest::mouseClick(options, Qt::LeftButton);
            // Reached only once the click has returned, thus after the sheet has ended.
            dialogOpenAfter = runSuite->isVisible() && QApplication::activeModalWidget() == runSuite;
            // Cancelling shows that the values checked below do not depend on the Run Suite dialog
            // being accepted.
            QTest::mouseClick(runSuite->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
        },
        &seenDialog, 60000);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(seenDialog);
    EXPECT_TRUE(seenSheet);
    EXPECT_TRUE(dialogOpenAfter) << "the Run Suite dialog stays open";
    EXPECT_EQ(tabs, QStringList({"Monitor", "Reports", "Run", "VU Compilation"}));
    EXPECT_EQ(m_frame->GetLogViewerState(), CMainFrame::kAutoOpenNever) << "stored at once";
    // With a default of 0, a key that was not written cannot pass for the expected 3.
    EXPECT_EQ(m_app->GetProfileInt("ZeroClickReports", "PerusaState", 0), 3);
    EXPECT_EQ(m_app->GetMonitorViewMask(), quint32(CMonitorState::ViewResourceMonitoring))
        << "the Monitor page keeps the dialog's resource monitoring";
}

} // namespace
