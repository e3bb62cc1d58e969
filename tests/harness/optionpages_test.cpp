// The Monitor options page in the full client: "Configure..." edits the
// custom state groupings and, on OK, closes the custom testers window and
// the custom histogram and shows the custom histogram again with the new
// groupings; windows of the other classes stay as they are.
#include "monitorrunfixture.h"

#include "monitor/monitorproppage.h"
#include "monitor/monitorstatewizdlg.h"
#include "platform/win/framewnd.h"
#include "platform/win/propertysheet.h"
#include "platform/win/view.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Windows are looked up by document title, because each case closes and opens windows again and no
// pointer outlives a case.
struct OptionPagesTest : monrun::MonitorRunTest {
    // The frame widget of the first document of the template titled so.
    QWidget* WindowTitled(CDocTemplate* t, const QString& title) const
    {
        // The title must match exactly, and a document that has no view yet is passed over, so a
        // caller polling this sees the window only once it has a frame.
        for (CDocument* doc : Documents(t))
            if (doc->GetTitle() == title && doc->GetFirstView())
                return doc->GetFirstView()->GetParentFrame()->GetWidget();
        return nullptr;
    }
    QStringList Titles(CDocTemplate* t) const
    {
        QStringList titles;
        for (CDocument* doc : Documents(t))
            titles << doc->GetTitle();
        return titles;
    }

    // Tools > Options, the Monitor tab, "Configure...", OK in the State
    // Groupings dialog, then Cancel in the sheet.
    void ConfigureFromToolsOptions()
    {
        bool seenSheet = false;
        bool seenGroupings = false;
        // The answer is set up before the menu command at the end, since the sheet is modal and
        // has to be driven from inside its own event loop.
        AnswerModal<QDialog>(
            [&](QDialog*) {
                auto* sheet = dynamic_cast<CPropertySheet*>(CDialog::ActiveModal());
                ASSERT_NE(sheet, nullptr);
                QTabBar* tabs = sheet->GetTabControl()->tabBar();
                // Stays -1 when no tab has that label. The tab's index doubles as the page's index
                // in the sheet further down.
                int monitor = -1;
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->tabText(i) == QStringLiteral("Monitor"))
                        monitor = i;
                ASSERT_GE(monitor, 0);
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(monitor).center());
                auto* page = dynamic_cast<CMonitorPropPage*>(sheet->GetPage(monitor));
                ASSERT_NE(page, nullptr);
                QWidget* configure = page->GetDlgItemWidget(CMonitorPropPage::IDC_CONFIGURE);
                ASSERT_NE(configure, nullptr);
                // The click on "Configure..." does not return until the groupings dialog has
                // closed, so something already running must press its OK. This timer looks every
                // 20 ms for that dialog to become the active modal one; until then the sheet is
                // active, the cast gives null and the timer tries again.
                auto* poll = new QTimer(QCoreApplication::instance());
                QObject::connect(poll, &QTimer::timeout, poll, [poll, &seenGroupings] {
                    auto* dlg = dynamic_cast<CMonitorStateWizDlg*>(CDialog::ActiveModal());
                    if (!dlg)
                        return;
                    // Stopped before the click on OK, so that no further tick can press the button
                    // a second time while the dialog closes.
                    poll->stop();
                    poll->deleteLater();
                    seenGroupings = true;
                    QTest::mouseClick(dlg->GetDlgItemWidget(IDOK), Qt::LeftButton);
                });
                poll->start(20);
                QTest::mouseClick(configure, Qt::LeftButton);
                // The closed dialog's window goes on the next turn of the
                // event loop; until then its buttons would answer to the ids.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(seenGroupings);
                // The sheet ends with Cancel, so whatever changes in the windows comes from OK in
                // the groupings dialog and not from applying the sheet.
                QTest::mouseClick(sheet->GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
            },
            &seenSheet, 60000);
        ChooseFromMenu({QStringLiteral("&Tools"), QStringLiteral("&Options...")});
        // Both conditions are needed: the sheet was answered, and no modal dialog is left that
        // would block the checks on the windows.
        ASSERT_TRUE(PumpUntil([&] { return seenSheet && !CDialog::ActiveModal(); }, 60000));
        EXPECT_TRUE(seenGroupings);
    }
};

TEST_F(OptionPagesTest, ConfigureReopensTheCustomHistogramAndLeavesOtherWindows)
{
    CDocTemplate* histograms = m_app->m_pMonitorHistogramTemplate;
    CDocTemplate* testers = m_app->m_pMonitorUserTemplate;
    ASSERT_NE(histograms, nullptr);
    ASSERT_NE(testers, nullptr);
    const QString custom = QStringLiteral("State Histogram - Custom");
    const QString standard = QStringLiteral("State Histogram - Standard");
    m_frame->SetMonitoring(TRUE);

    // The histogram is expected back when either custom window was open. In the second row only
    // the testers window is open beforehand, yet a custom histogram must appear.
    const struct {
        const char* what;
        bool customHistogram;
        bool customTesters;
        bool reopened;
    } cases[] = {
        {"custom histogram open", true, false, true},
        {"custom testers window open", false, true, true},
        {"both open", true, true, true},
        {"no custom window", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one client, so each starts by closing what the one before left and waits
        // until both templates are empty.
        m_app->CloseMonitorWindows(0);
        ASSERT_TRUE(PumpUntil([&] { return Documents(histograms).empty() && Documents(testers).empty(); }));
        ASSERT_TRUE(m_app->OpenHistogramWindow(QStringLiteral("Standard")));
        ASSERT_TRUE(m_app->OpenUserWindow(QStringLiteral("Full"), TRUE));
        if (c.customHistogram)
            ASSERT_TRUE(m_app->OpenHistogramWindow(QStringLiteral("Custom")));
        if (c.customTesters)
            ASSERT_TRUE(m_app->OpenUserWindow(QStringLiteral("Custom"), TRUE));
        // A QPointer turns null when its widget is destroyed, which tells the old custom histogram
        // from a new one with the same title. It is null from the start when the case opens none,
        // and the wait below then ends at once.
        QPointer<QWidget> oldHistogram = WindowTitled(histograms, custom);
        QPointer<QWidget> standardWindow = WindowTitled(histograms, standard);
        ASSERT_FALSE(standardWindow.isNull());
        QStringList testerTitles = Titles(testers);
        // The Full window was opened before the Custom one, so its title is taken from the front
        // of the list.
        QPointer<QWidget> fullTesters = WindowTitled(testers, testerTitles.first());
        EXPECT_EQ(testerTitles.filter(QStringLiteral("Custom")).size(), c.customTesters ? 1 : 0);

        ConfigureFromToolsOptions();

        EXPECT_TRUE(PumpUntil([&] { return oldHistogram.isNull(); })) << "the old custom histogram went";
        if (c.reopened) {
            ASSERT_TRUE(PumpUntil([&] { return WindowTitled(histograms, custom) != nullptr; }));
            // Exactly one, so a reopened histogram neither doubles nor sits beside the old one.
            EXPECT_EQ(Titles(histograms).filter(custom).size(), 1);
        } else {
            EXPECT_EQ(WindowTitled(histograms, custom), nullptr) << "no custom histogram appears";
        }
        // Unlike the histogram, the custom testers window is not shown again: where a case opened
        // one, the count goes from 1 to 0.
        EXPECT_EQ(Titles(testers).filter(QStringLiteral("Custom")).size(), 0) << "no custom testers window is left";
        EXPECT_FALSE(standardWindow.isNull()) << "the Standard histogram stays";
        EXPECT_FALSE(fullTesters.isNull()) << "the Full testers window stays";
        EXPECT_EQ(Titles(histograms).filter(standard).size(), 1);
    }
    m_frame->SetMonitoring(FALSE);
}

} // namespace
