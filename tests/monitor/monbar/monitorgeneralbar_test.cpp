// The monitor bar: its buttons by the run's phase, the groups it takes from
// the running suite, the counters it takes from the run, the layout that
// keeps its proportions, the buttons' commands reaching the main frame, and
// what the bar shows on screen.
#include "monitorbarfixture.h"

#include "monitor/monitordoc.h"
#include "platform/win/stringtable.h"
#include "tests/common/screenshot.h"

#include <QPushButton>
#include <QToolBar>

namespace {

using namespace monbar;
using MonitorGeneralBarTest = MonitorBarTest;

TEST_F(MonitorGeneralBarTest, TheBarIsBuiltFromItsTemplateAndCreatedHidden)
{
    CMonitorGeneralBar& bar = Bar();
    ASSERT_NE(bar.GetToolBar(), nullptr);
    EXPECT_FALSE(bar.GetWidget()->isVisible());
    EXPECT_EQ(frame->GetControlBar(CMainFrame::ID_BAR_MONITOR), &bar);
    // 499 x 38 dialog units, the panel on the left, the buttons right of it.
    const QFontMetrics fm(bar.GetPaneWidget()->font());
    EXPECT_EQ(bar.GetTemplateSize(), QSize(499 * fm.averageCharWidth() / 4, 38 * fm.height() / 8));
    QWidget* panel = Button(CMonitorGeneralBar::IDC_PANEL);
    ASSERT_NE(panel, nullptr);
    for (const auto& b : CMonitorGeneralBar::kButtons) {
        SCOPED_TRACE(b.command);
        QWidget* button = Button(b.command);
        ASSERT_NE(qobject_cast<QPushButton*>(button), nullptr);
        EXPECT_GT(button->x(), panel->geometry().right());
    }
    EXPECT_FALSE(bar.AreButtonsAttached());
    EXPECT_EQ(bar.m_strRunTime, QStringLiteral("00:00:00"));
}

// The first preparation shows the view buttons only in the running phases
// and "Abort" only in the others; a later one in the other phase hides the
// rest, and no button shows again.
TEST_F(MonitorGeneralBarTest, ThePhaseDecidesWhichButtonsShow)
{
    const struct {
        std::vector<qint16> phases;
        bool views, abort;
    } cases[] = {
        {{1}, true, false}, {{5}, true, false}, {{0}, false, true}, {{3}, false, true},
        {{1, 2}, false, false}, {{2, 1}, false, false}, {{1, 5, 1}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.phases));
        // A bar of its own per case: buttons hidden stay hidden.
        CMonitorGeneralBar bar;
        ASSERT_TRUE(bar.Create(frame, CMonitorGeneralBar::IDD, 3900));
        for (qint16 phase : c.phases) {
            app->m_nRunPhase = phase;
            bar.PrepareForRun();
        }
        EXPECT_TRUE(bar.AreButtonsAttached());
        QWidget* pane = bar.GetPaneWidget();
        for (size_t i = 0; i < CMonitorGeneralBar::kViewButtons; ++i) {
            QWidget* button = pane->findChild<QWidget*>(QString::number(CMonitorGeneralBar::kButtons[i].command));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(!button->isHidden(), c.views) << CMonitorGeneralBar::kButtons[i].command;
        }
        EXPECT_EQ(!pane->findChild<QWidget*>(QStringLiteral("32791"))->isHidden(), c.abort);
        // The panel took the place of its control.
        EXPECT_EQ(bar.GetPanel().GetBar(), &bar);
        EXPECT_EQ(pane->findChild<QWidget*>(QStringLiteral("2089")), bar.GetPanel().GetWidget());
        bar.DestroyWindow();
    }
}

TEST_F(MonitorGeneralBarTest, ButtonsCarryTheirPicturesAndTooltips)
{
    app->m_nRunPhase = 1;
    Bar().PrepareForRun();
    for (size_t i = 0; i < CMonitorGeneralBar::kButtons.size(); ++i) {
        const auto& def = CMonitorGeneralBar::kButtons[i];
        SCOPED_TRACE(def.command);
        auto* button = qobject_cast<QPushButton*>(Button(def.command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Bar().GetButton(i).GetWidget(), button);
        EXPECT_FALSE(button->icon().isNull());
        const QString tip = AfxLoadString(def.command).section(QLatin1Char('\n'), 1);
        EXPECT_FALSE(tip.isEmpty());
        EXPECT_EQ(button->toolTip(), tip);
        // The view buttons show their picture alone, "Abort" its text too.
        EXPECT_EQ(button->text().isEmpty(), def.command != CMonitorGeneralBar::ID_ABORT);
    }
    // Every picture is a drawing of its own.
    for (size_t i = 0; i < CMonitorGeneralBar::kButtons.size(); ++i)
        for (size_t j = i + 1; j < CMonitorGeneralBar::kButtons.size(); ++j)
            EXPECT_NE(Bar().GetButton(i).GetBitmap().toImage(), Bar().GetButton(j).GetBitmap().toImage())
                << CMonitorGeneralBar::kButtons[i].bitmap << " " << CMonitorGeneralBar::kButtons[j].bitmap;
}

// The groups of the running suite with testers are taken in order, with
// their progress at that moment; an earlier preparation's stay.
TEST_F(MonitorGeneralBarTest, PreparingTakesTheRunningSuitesGroups)
{
    CSuiteProgressNode root;
    auto group = [&](const QString& text, bool entry, qint32 users, double progress) {
        auto node = std::make_unique<CSuiteProgressNode>();
        node->text = text;
        if (entry) {
            node->entry = std::make_unique<CSuiteProgressEntry>();
            node->entry->users = users;
            node->entry->progress = progress;
        }
        root.children.push_back(std::move(node));
    };
    group(QStringLiteral("Browsers"), true, 3, 0.25);
    group(QStringLiteral("Idle"), true, 0, 0.5);
    group(QStringLiteral("No entry"), false, 0, 0);
    group(QStringLiteral("Buyers"), true, 2, 0.75);
    frame->m_pRunSuiteProgress = &root;
    app->m_nRunPhase = 1;
    Bar().PrepareForRun();
    root.children[0]->entry->progress = 0.9; // copied, not followed
    Bar().PrepareForRun();
    std::vector<std::pair<QString, double>> seen;
    for (const auto& e : Bar().GetGroupProgress())
        seen.emplace_back(e->name, e->progress);
    const std::vector<std::pair<QString, double>> expected = {
        {QStringLiteral("Browsers"), 0.25}, {QStringLiteral("Buyers"), 0.75},
        {QStringLiteral("Browsers"), 0.9}, {QStringLiteral("Buyers"), 0.75}};
    EXPECT_EQ(seen, expected);
    // In the cleanup phase no groups are taken.
    app->m_nRunPhase = 2;
    Bar().PrepareForRun();
    EXPECT_EQ(Bar().GetGroupProgress().size(), 4u);
    frame->m_pRunSuiteProgress = nullptr;
}

TEST_F(MonitorGeneralBarTest, TheTimeInRunIsFormattedAsHoursMinutesSeconds)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {45, "00:00:45"}, {3725, "01:02:05"}, {86400 + 61, "00:01:01"}, {-5, "00:00:00"}};
    for (const auto& c : cases) {
        Bar().SetElapsed(c.seconds);
        EXPECT_EQ(Bar().m_strRunTime, QString::fromLatin1(c.text)) << c.seconds;
        EXPECT_EQ(Bar().m_nRunTime, qint32(std::max<qint64>(c.seconds, 0))) << c.seconds;
    }
}

// Preparing clears the counters; each refresh takes them from the run, and
// the suite groups' share of ended testers when no suite tree is kept.
TEST_F(MonitorGeneralBarTest, RefreshesTakeTheRunsCounters)
{
    CMonitorGroupData* browsers = run->AddGroup(QStringLiteral("Browsers"), QStringLiteral("Suite"), 4);
    run->AddGroup(QStringLiteral("Buyers"), QStringLiteral("Suite"), 1);
    run->AddGroup(QStringLiteral("host"), QStringLiteral("Computer"), 5);
    for (int i = 0; i < 5; ++i)
        run->AddTester(5, browsers);
    app->m_nRunPhase = 1;
    Bar().m_nActive = 9;
    Bar().PrepareForRun();
    EXPECT_EQ(Bar().m_nActive, 0);
    EXPECT_TRUE(Bar().GetGroupProgress().empty());

    app->SetRunCounters(3, 1, 1, 0);
    app->SetSuiteProgressPercent(40);
    app->SetRunClock(65);
    browsers->m_normalEndCount = 1;
    browsers->m_abnormalEndCount = 1;
    Bar().UpdateFromRun();
    EXPECT_EQ(Bar().m_nTesters, 5);
    EXPECT_EQ(Bar().m_nActive, 3);
    EXPECT_EQ(Bar().m_nNormal, 1);
    EXPECT_EQ(Bar().m_nAbnormal, 1);
    EXPECT_EQ(Bar().m_nSuspended, 0);
    EXPECT_EQ(Bar().m_nPercentComplete, 40);
    EXPECT_EQ(Bar().m_strRunTime, QStringLiteral("00:01:05"));
    ASSERT_EQ(Bar().GetGroupProgress().size(), 2u);
    EXPECT_EQ(Bar().GetGroupProgress()[0]->name, QStringLiteral("Browsers"));
    EXPECT_DOUBLE_EQ(Bar().GetGroupProgress()[0]->progress, 0.5);
    EXPECT_DOUBLE_EQ(Bar().GetGroupProgress()[1]->progress, 0.0);
    // A later refresh moves the same entries on.
    browsers->m_normalEndCount = 4;
    browsers->m_abnormalEndCount = 0;
    Bar().UpdateFromRun();
    ASSERT_EQ(Bar().GetGroupProgress().size(), 2u);
    EXPECT_DOUBLE_EQ(Bar().GetGroupProgress()[0]->progress, 1.0);
}

// Wider: the panel stretches and the buttons move in proportion; taller:
// only the panel grows.
TEST_F(MonitorGeneralBarTest, ResizingKeepsTheFirstLayoutsProportions)
{
    app->m_nRunPhase = 1;
    ShowBar();
    QWidget* pane = Bar().GetPaneWidget();
    const QSize first = Bar().GetTemplateSize();
    QWidget* panel = Button(CMonitorGeneralBar::IDC_PANEL);
    QWidget* full = Button(32909);
    const QRect panelFirst = panel->geometry(), fullFirst = full->geometry();

    pane->resize(first.width() * 2, first.height());
    ASSERT_TRUE(PumpUntil([&] { return panel->width() > panelFirst.width() + panelFirst.width() / 2; }));
    EXPECT_NEAR(panel->width(), 2 * panelFirst.width(), 2);
    EXPECT_NEAR(full->x(), 2 * fullFirst.x(), 2);
    EXPECT_NEAR(full->width(), 2 * fullFirst.width(), 2);
    EXPECT_EQ(full->y(), fullFirst.y());
    EXPECT_EQ(full->height(), fullFirst.height());

    pane->resize(first.width(), first.height() * 2);
    ASSERT_TRUE(PumpUntil([&] { return panel->height() > panelFirst.height() + panelFirst.height() / 2; }));
    EXPECT_NEAR(panel->height(), 2 * panelFirst.height(), 2);
    EXPECT_EQ(full->geometry(), fullFirst);
}

// A click on a button reaches the main frame's command: the testers and
// the suite groups windows open; nothing opens before the run is monitored.
TEST_F(MonitorGeneralBarTest, ClickingAButtonOpensItsWindow)
{
    auto* testers = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, montest::CStandInView>("Virtual Testers");
    auto* groups = AddTemplate<CMonitorDoc, CMonitorChildFrame, montest::CStandInView>("Groups", 2054);
    app->m_pMonitorUserTemplate = testers;
    app->m_pMonitorGroupTemplate = groups;
    app->m_nRunPhase = 1;
    ShowBar();
    QWidget* full = Button(32909);
    QWidget* suite = Button(32861);
    ASSERT_TRUE(full->isVisible());
    QTest::mouseClick(full, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(testers->GetDocuments().empty()) << "the command is disabled until the run is monitored";

    frame->SetMonitoring(TRUE);
    QTest::mouseClick(full, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return testers->GetDocuments().size() == 1; }));
    QTest::mouseClick(suite, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return groups->GetDocuments().size() == 1; }));
    // A window whose kind has no template: nothing happens.
    QTest::mouseClick(Button(32914), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(testers->GetDocuments().size() + groups->GetDocuments().size(), 2u);
    frame->SetMonitoring(FALSE);
    app->m_pMonitorUserTemplate = nullptr;
    app->m_pMonitorGroupTemplate = nullptr;
}

// On screen: the panel draws its table and pie, the buttons their
// pictures.
TEST_F(MonitorGeneralBarTest, ScreenshotShowsThePanelAndTheButtons)
{
    frame->m_strRunningSuiteName = QStringLiteral("Load - shop demo");
    app->m_nRunPhase = 1;
    ShowBar();
    Bar().m_nTesters = 5;
    Bar().m_nActive = 3;
    Bar().m_nPercentComplete = 25;
    Bar().AddGroupProgress(0.4, QStringLiteral("Browsers"));
    Bar().GetPanel().Invalidate();
    QWidget* main = frame->GetWidget();
    QApplication::processEvents();
    const QImage shot = main->grab().toImage();
    QWidget* panel = Bar().GetPanel().GetWidget();
    EXPECT_TRUE(ShotShowsChild(shot, main, panel));
    EXPECT_TRUE(ShotShowsChild(shot, main, Button(32909)));
    EXPECT_TRUE(ShotShowsChild(shot, main, Button(32943)));
    const QImage alone = panel->grab().toImage();
    EXPECT_GT(CountColour(alone, kGreen), 50);
    EXPECT_GT(CountColour(alone, kHeading), 50);
}

} // namespace
