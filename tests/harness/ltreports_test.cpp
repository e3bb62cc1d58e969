// Through the full client: the load-test report bar and the Reports >
// Open, Run and File > Report Output commands, with the mouse and keys.
#include "tests/harness/harnessfixture.h"

#include "app/reportbar.h"
#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/pageanaoptions.h"
#include "platform/win/propertysheet.h"
#include "ltanalysis/dlgopenreportoutput.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/win/doctemplate.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/screenshot.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QCheckBox>

namespace {

// Runs inside on the next modal dialog of type D once it is up.
template <class D>
void OnNextDialog(std::shared_ptr<std::function<void(D&)>> inside, int tries = 1000)
{
    // Each check takes 20 ms or more and the count runs from 1000 down to 0, so the wait lasts
    // about 20 seconds. An active modal of another type uses up a try just as no dialog does. When
    // the tries run out nothing is reported, so a caller needs a flag set inside the callback to
    // notice.
    QTimer::singleShot(20, [inside, tries] {
        if (auto* d = dynamic_cast<D*>(CDialog::ActiveModal()))
            (*inside)(*d);
        else if (tries > 0)
            OnNextDialog<D>(inside, tries - 1);
    });
}
// Arm this before the action that opens the dialog: a modal dialog can hold that call until it
// closes. The callable is shared rather than copied from one retry to the next.
template <class D>
void OnNextDialog(std::function<void(D&)> inside)
{
    OnNextDialog<D>(std::make_shared<std::function<void(D&)>>(std::move(inside)));
}

// ASSERT_NE leaves only this helper. If the control is missing the test is marked failed, but the
// caller carries on and nothing has been clicked.
void ClickId(CDialog& d, int id)
{
    QWidget* w = d.GetDlgItemWidget(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A generous wait: a loaded machine under the sanitizers is slow.
constexpr int kLimitMs = 30000;

// What the run says of a log without a master log file.
const QString kNoMasterLog = QStringLiteral("This test log belongs to a failed/aborted run.");

// Waits until a box saying that a log has no master log was shown.
bool SaidNoMasterLog(const CScriptedMessageBoxes& boxes)
{
    // Each poll searches the boxes from the first one, so a box shown before this call counts too.
    // The scripted boxes must therefore be in place before the run is started. On a timeout the
    // result is false, which the caller has to assert.
    return PumpUntil([&] {
        for (const auto& r : boxes.Shown())
            if (r.text.contains(kNoMasterLog))
                return true;
        return false;
    }, kLimitMs);
}

class LoadTestReports : public HarnessTest {
protected:
    // The names made here are what the tests look for later: build "Load tests", folder
    // "Performance" and log "Run 1" for the bar and the dialogs, report "Nightly" for the open
    // dialog.
    void SetUp() override
    {
        HarnessTest::SetUp();
        auto build = m_server->CreateAsset("Build", "Load tests");
        auto folder = build->CreateChild("LogFolder", "Performance");
        folder->CreateChild("Log", "Run 1");
        m_server->CreateAsset("LTPerformanceReport", "Nightly");
    }
    CReportBar& Bar() { return m_frame->m_wndReportBar; }
    // Gives null while the bar has no content, and the tests use the result unchecked, so look
    // items up only once the bar is shown.
    QWidget* BarItem(int id) { return Bar().GetContent() ? Bar().GetContent()->GetDlgItemWidget(id) : nullptr; }
};

TEST_F(LoadTestReports, ReportBarTakesAChosenLogAndItsButtonsRunOnIt)
{
    ASSERT_NE(Bar().GetWidget(), nullptr) << "the full client has the bar";
    EXPECT_FALSE(Bar().IsShown()) << "hidden until asked for";
    ChooseFromMenu({"&View", "Re&port Bar"});
    ASSERT_TRUE(PumpUntil([&] { return Bar().IsShown(); }, kLimitMs));
    // The default of -1 tells a value that was never stored from a stored 0.
    EXPECT_EQ(m_app->GetProfileInt("ReportBar", "Visibility", -1), 1);
    for (int id : {1159, 4019, 4020, 4021, 4022, 4023, 4024})
        EXPECT_FALSE(BarItem(id)->isEnabled()) << id << " without a log";
    // This button opens the log chooser, so it has to work while there is no log yet.
    EXPECT_TRUE(BarItem(4018)->isEnabled());

    bool chosen = false;
    OnNextDialog<CDlgChooseLog>([&](CDlgChooseLog& d) {
        auto* build = qobject_cast<QComboBox*>(d.GetDlgItemWidget(CDlgChooseLog::IDC_BUILD));
        build->setFocus();
        // The index bound ends the loop on the last entry, where another Down would change
        // nothing. If the build is not in the list, the checks that follow fail instead of the
        // test hanging.
        while (build->currentText() != "Load tests" && build->currentIndex() + 1 < build->count())
            QTest::keyClick(build, Qt::Key_Down);
        // The test never touches the log list: picking the build alone must bring "Run 1" up in
        // it.
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(CDlgChooseLog::IDC_LOG))->currentText(), "Run 1");
        chosen = true;
        ClickId(d, IDOK);
    });
    QTest::mouseClick(BarItem(4018), Qt::LeftButton, {}, BarItem(4018)->rect().center());
    // The flag is set before OK is clicked, so it alone could be true with the dialog still up.
    // The second condition waits for the dialog to close.
    ASSERT_TRUE(PumpUntil([&] { return chosen && !CDialog::ActiveModal(); }, kLimitMs));
    EXPECT_EQ(qobject_cast<QLineEdit*>(BarItem(CReportBar::IDC_BUILD))->text(), "Load tests");
    EXPECT_EQ(qobject_cast<QLineEdit*>(BarItem(CReportBar::IDC_FOLDER))->text(), "Performance");
    EXPECT_EQ(qobject_cast<QLineEdit*>(BarItem(CReportBar::IDC_LOG))->text(), "Run 1");
    for (int id : {1159, 4019, 4020, 4021, 4022, 4023, 4024})
        EXPECT_TRUE(BarItem(id)->isEnabled()) << id;
    EXPECT_EQ(m_app->GetProfileString("ReportBarLog", "RptBarBuild", "<none>"), "<none>")
        << "a chosen log is not stored";

    QWidget* bar = Bar().GetDockWidget();
    const QImage shot = bar->grab().toImage();
    // Saved before the checks, so the picture is there to look at when one of them fails.
    shot.save(QString(CW_BINARY_DIR) + "/tests/harness/report-bar.png");
    for (int id : {CReportBar::IDC_BUILD, CReportBar::IDC_LOG, 4018, 4021, 4020})
        EXPECT_TRUE(ShotShowsChild(shot, bar, BarItem(id))) << id;

    // "Perf" runs the slot's default report on the bar's log, which has no
    // master log here.
    {
        // The block keeps the scripted answers to this one run, and they are set up before the
        // click that makes the box appear.
        CScriptedMessageBoxes boxes;
        boxes.AnswerAll(IDOK);
        QTest::mouseClick(BarItem(4021), Qt::LeftButton, {}, BarItem(4021)->rect().center());
        ASSERT_TRUE(SaidNoMasterLog(boxes)) << "the run reached the bar's log";
    }

    // The same command works as a toggle: it showed the bar at the start and hides it here, and
    // the stored visibility goes from 1 to 0.
    ChooseFromMenu({"&View", "Re&port Bar"});
    ASSERT_TRUE(PumpUntil([&] { return !Bar().IsShown(); }, kLimitMs));
    EXPECT_EQ(m_app->GetProfileInt("ReportBar", "Visibility", -1), 0);
}

TEST_F(LoadTestReports, OpenRunAndReportOutputCommandsShowTheirDialogs)
{
    bool seen = false;
    OnNextDialog<CReportOpenDlg>([&](CReportOpenDlg& d) {
        seen = true;
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Open Performance Report");
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItemWidget(CReportOpenDlg::IDC_REPORTS));
        // If "Nightly" is not found exactly once, the assertion leaves only this callback and the
        // dialog stays open. The wait below then fails on its ActiveModal condition, as seen is
        // already true.
        const auto found = list->findItems("Nightly", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    {
        // The definition's window opens; "Nightly" has no file yet, so it
        // starts from the defaults and says so.
        CScriptedMessageBoxes noFile;
        // Registered before the menu choice, since the box can come up while that command is still
        // running. The wait includes AllShown because a closed dialog does not yet prove that the
        // message came.
        noFile.Expect("The selected report does not exist.\nUsing default settings.");
        ChooseFromMenu({"&Reports", "Open &Load Test", "&Performance..."});
        ASSERT_TRUE(PumpUntil([&] { return seen && !CDialog::ActiveModal() && noFile.AllShown(); }, kLimitMs));
        ASSERT_NE(m_app->m_pLoadTestReportTemplate, nullptr);
        EXPECT_EQ(m_app->m_pLoadTestReportTemplate->GetDocuments().size(), 1u);
    }
    // The pick is kept both as the display name and as the asset's key, which is compared with the
    // key the server gives for that name.
    EXPECT_EQ(m_app->m_nPendingReportKind, 2);
    EXPECT_EQ(m_app->m_strPendingReportName, "Nightly");
    EXPECT_EQ(m_app->m_strPendingReportStoredName, m_server->AssetByName("LTPerformanceReport", "Nightly")->Key());

    // Still true from the dialog before; without the reset the next wait could pass before its own
    // dialog had come up.
    seen = false;
    OnNextDialog<CDlgOpenReportOutput>([&](CDlgOpenReportOutput& d) {
        seen = true;
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Open Report Output");
        // Nothing is selected in the dialog, so OK is disabled and Cancel is the way out.
        EXPECT_FALSE(d.GetDlgItemWidget(IDOK)->isEnabled());
        ClickId(d, IDCANCEL);
    });
    ChooseFromMenu({"&File", "Report &Output..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && !CDialog::ActiveModal(); }, kLimitMs));

    // Run: the chosen report on the chosen log (no master log here).
    CScriptedMessageBoxes boxes;
    // Declared at test level, so the answers stay in force until the test ends, including for
    // boxes that come after the dialog has closed.
    boxes.AnswerAll(IDOK);
    seen = false;
    OnNextDialog<CReportRunDlg>([&](CReportRunDlg& d) {
        seen = true;
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Run Performance Report");
        auto* build = qobject_cast<QComboBox*>(d.GetDlgItemWidget(CReportRunDlg::IDC_BUILD));
        build->setFocus();
        while (build->currentText() != "Load tests" && build->currentIndex() + 1 < build->count())
            QTest::keyClick(build, Qt::Key_Down);
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(CReportRunDlg::IDC_LOG))->currentText(), "Run 1");
        ClickId(d, IDOK);
    });
    ChooseFromMenu({"&Reports", "Run Load &Test", "&Performance..."});
    ASSERT_TRUE(SaidNoMasterLog(boxes)) << "the run reached the chosen log";
    EXPECT_TRUE(seen);
}

TEST_F(LoadTestReports, AnOpenedOutputShowsTheHiddenBarWhenTheOptionSaysSo)
{
    ASSERT_FALSE(Bar().IsShown());
    // Set directly on the frame's options, so this test covers only the reaction to the option;
    // the options page has its own test.
    m_frame->m_reportOptions.m_nAutoReportBarDisplay = 0;
    ShowReportBarAfterOpen();
    EXPECT_FALSE(Bar().IsShown());
    m_frame->m_reportOptions.m_nAutoReportBarDisplay = 1;
    ShowReportBarAfterOpen();
    EXPECT_TRUE(Bar().IsShown());
    EXPECT_EQ(m_app->GetProfileInt("ReportBar", "Visibility", -1), 1);
    // A second call with the option on tells "show" from "toggle": a toggle would hide the bar
    // here.
    ShowReportBarAfterOpen();
    EXPECT_TRUE(Bar().IsShown()) << "a shown bar stays";
}

// Tools > Options in the full client: the Reports page keeps what OK stored.
TEST_F(LoadTestReports, ReportsOptionsPageKeepsItsValues)
{
    // Opens the sheet, goes to the tab at index 2 and hands that page to the callback, which must
    // close the sheet itself or the wait times out. The flag is set only after the page was found,
    // so a missing page fails the wait as well.
    auto withReportsPage = [&](const std::function<void(CPropertySheet&, CPropertyPage&)>& inside) {
        bool seen = false;
        OnNextDialog<CPropertySheet>([&](CPropertySheet& sheet) {
            QTabBar* tabs = sheet.GetTabControl()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            CPropertyPage* page = sheet.GetPage(2);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetCaption(), "Reports");
            seen = true;
            inside(sheet, *page);
        });
        ChooseFromMenu({QStringLiteral("&Tools"), QStringLiteral("&Options...")});
        ASSERT_TRUE(PumpUntil([&] { return seen && !CDialog::ActiveModal(); }, kLimitMs));
    };
    withReportsPage([](CPropertySheet& sheet, CPropertyPage& page) {
        auto* autoBar = qobject_cast<QCheckBox*>(page.GetDlgItemWidget(CPageAnaOptions::IDC_AUTO_BAR));
        ASSERT_NE(autoBar, nullptr);
        EXPECT_TRUE(autoBar->isChecked());
        // Clicked near the left edge, on the box itself: the middle of a wide check box can lie
        // beyond its text, where a click does nothing.
        QTest::mouseClick(autoBar, Qt::LeftButton, {}, QPoint(6, autoBar->height() / 2));
        ClickId(sheet, IDOK);
    });
    // OK has to reach two places, the stored profile and the options the running frame already
    // holds.
    EXPECT_EQ(m_app->GetProfileInt("ZeroClickReports", "AutoReportBarDisplay", -1), 0);
    EXPECT_EQ(m_frame->m_reportOptions.m_nAutoReportBarDisplay, 0);
    // The sheet is opened afresh, so an unchecked box shows that the page loads the stored value.
    // Cancel then leaves without storing.
    withReportsPage([](CPropertySheet& sheet, CPropertyPage& page) {
        EXPECT_FALSE(qobject_cast<QCheckBox*>(page.GetDlgItemWidget(CPageAnaOptions::IDC_AUTO_BAR))->isChecked());
        ClickId(sheet, IDCANCEL);
    });
}

} // namespace
