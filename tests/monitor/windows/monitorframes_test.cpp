// The monitor child frame: its views go before it (plain, split and tabbed
// frames), activation reaches it, and its tester flag is what the main
// frame's notice follows.
#include "tests/monitor/monitorwindowfixture.h"

#include "app/mainframethread.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorsplitframe.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include <algorithm>

using namespace montest;

namespace {

class MonitorFrames : public MonitorWindowTest {
protected:
    // Every view logged its end before the frame's own began.
    static ::testing::AssertionResult ViewsBeforeFrame(size_t views)
    {
        const std::vector<QString>& log = DestroyLog();
        if (log.size() != views + 1 || log.back() != "frame") {
            QStringList all(log.begin(), log.end());
            return ::testing::AssertionFailure() << all.join(", ").toStdString();
        }
        return ::testing::AssertionSuccess();
    }
};

// Records how the MDI frame told it of activation.
class CActivationFrame : public CMonitorChildFrame {
public:
    std::vector<std::pair<BOOL, CWnd*>> m_calls;

protected:
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override
    {
        m_calls.emplace_back(bActivate, bActivate ? pDeactivateWnd : pActivateWnd);
        CMonitorChildFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    }
};

} // namespace

TEST_F(MonitorFrames, PlainFrameDestroysItsViewFirst)
{
    auto* t = AddTemplate<CMonitorDoc, CLoggingFrame<CMonitorChildFrame>, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Suite");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(CloseByUser(f));
    EXPECT_TRUE(ViewsBeforeFrame(1));
    EXPECT_TRUE(t->GetDocuments().empty());
}

TEST_F(MonitorFrames, SplitFrameDestroysBothPanesFirst)
{
    auto* t = AddTemplate<CMonitorDoc, CLoggingFrame<CMonitorSplitFrame>, CStandInView>("State Histogram");
    app->SetNextViewKey("Custom");
    auto* f = OpenWindow(t, "Waits*grp");
    ASSERT_NE(f, nullptr);
    f->SetViewKey("Custom");
    ASSERT_TRUE(CloseByUser(f));
    EXPECT_TRUE(ViewsBeforeFrame(2));
    // The two panes went top first, each with the key it was made with.
    EXPECT_EQ(DestroyLog()[0], "view Custom");
    EXPECT_EQ(DestroyLog()[1], "view Waits*grp");
    EXPECT_TRUE(t->GetDocuments().empty());
}

TEST_F(MonitorFrames, TabbedFrameDestroysItsViewAndTabsFirst)
{
    for (int i = 0; i < 100; ++i)
        run->AddTester(7);
    auto* t = AddTemplate<CMonitorUserDoc, CLoggingFrame<CMonitorUserFrame>, CStandInView>("Virtual Testers");
    auto* f = OpenWindow<CMonitorUserFrame>(t, "Full");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetTabs(), nullptr);
    ASSERT_TRUE(CloseByUser(f));
    EXPECT_TRUE(ViewsBeforeFrame(1));
    EXPECT_TRUE(t->GetDocuments().empty());
}

TEST_F(MonitorFrames, FramesGoWithTheirDocuments)
{
    for (int i = 0; i < 50; ++i)
        run->AddTester(7);
    auto* users = AddTemplate<CMonitorUserDoc, CLoggingFrame<CMonitorUserFrame>, CStandInView>("Virtual Testers");
    auto* split = AddTemplate<CMonitorDoc, CLoggingFrame<CMonitorSplitComputerFrame>, CStandInView>("Computers");
    ASSERT_NE(OpenWindow<CMonitorUserFrame>(users, "Full"), nullptr);
    ASSERT_NE(OpenWindow<CMonitorUserFrame>(users, "Compact"), nullptr);
    ASSERT_NE(OpenWindow(split, "Computer"), nullptr);
    // As the monitor closes its windows at the end of a run.
    split->CloseAllDocuments(FALSE);
    users->CloseAllDocuments(FALSE);
    EXPECT_TRUE(users->GetDocuments().empty());
    EXPECT_TRUE(split->GetDocuments().empty());
    const QList<QMdiSubWindow*> left = MdiArea()->subWindowList();
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](QMdiSubWindow* s) { return !CWnd::FromWidget(s); }));
    // Each frame's views went before it. They log the key pending as they
    // were made: the testers frames took theirs before their views, and the
    // computers frame's lower pane is a plain view that logs nothing.
    const QStringList log(DestroyLog().begin(), DestroyLog().end());
    EXPECT_EQ(log.join(",").toStdString(), "view Computer,frame,view ,frame,view All Users,frame");
}

TEST_F(MonitorFrames, ActivationReachesTheFramesAndTheirMenus)
{
    auto* t = AddTemplate<CMonitorDoc, CActivationFrame, CStandInView>("Groups");
    auto* a = OpenWindow<CActivationFrame>(t, "Suite");
    auto* b = OpenWindow<CActivationFrame>(t, "Computer");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(frame->MDIGetActive(), b);
    ASSERT_FALSE(b->m_calls.empty());
    EXPECT_EQ(b->m_calls.back(), std::make_pair(TRUE, static_cast<CWnd*>(a)));
    a->m_calls.clear();
    b->m_calls.clear();

    // The user clicks into the first window.
    QMdiSubWindow* subA = a->GetSubWindow();
    QTest::mouseClick(subA->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(PumpUntil([&] { return frame->MDIGetActive() == a; }));
    ASSERT_EQ(a->m_calls.size(), 1u);
    EXPECT_EQ(a->m_calls[0], std::make_pair(TRUE, static_cast<CWnd*>(b)));
    ASSERT_EQ(b->m_calls.size(), 1u);
    EXPECT_EQ(b->m_calls[0], std::make_pair(FALSE, static_cast<CWnd*>(a)));

    // Closing the active one activates the other.
    b->m_calls.clear();
    ASSERT_TRUE(CloseByUser(a));
    ASSERT_FALSE(b->m_calls.empty());
    EXPECT_TRUE(b->m_calls.back().first);
}

TEST_F(MonitorFrames, TesterFlagShowsTheNoticeWhileActive)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Test Script");
    auto* f = OpenWindow(t, "7");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetTester(), nullptr);
    EXPECT_EQ(f->GetTesterFlag(), 0);
    CMonitorUserData* tester = run->AddTester(7);
    f->SetTester(tester);
    f->SetTesterFlag(1);
    EXPECT_EQ(f->m_nWantsIndicator, 1);
    ASSERT_EQ(frame->MDIGetActive(), f);
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    QWidget* notice = frame->GetStatusIndicator().GetWidget();
    EXPECT_TRUE(notice->isVisibleTo(frame->GetWidget()));
    f->SetTesterFlag(0);
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_MONITOR);
    EXPECT_TRUE(notice->isHidden());
}

TEST_F(MonitorFrames, ActivatedFrameShowsTheMonitorMenuWhileMonitoring)
{
    // Windows with a menu of their own (the log window's), so that the menu
    // bar changes with the active window.
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups", CMainFrame::IDR_LOGTYPE);
    const auto hasMonitorMenu = [&] {
        QMenuBar* bar = qobject_cast<QMainWindow*>(frame->GetWidget())->menuBar();
        for (QAction* a : bar->actions())
            if (a->text() == "&Monitor")
                return true;
        return false;
    };
    frame->SetMonitoring(TRUE);
    auto* a = OpenWindow(t, "Suite");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(hasMonitorMenu());
    frame->SetMonitoring(FALSE);
    EXPECT_FALSE(hasMonitorMenu());

    auto* b = OpenWindow(t, "Computer");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(hasMonitorMenu());
    frame->SetMonitoring(TRUE);
    // The user clicks into the first window: the bar it brings has the menu.
    QTest::mouseClick(a->GetSubWindow()->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(PumpUntil([&] { return frame->MDIGetActive() == a; }));
    EXPECT_TRUE(hasMonitorMenu());
    frame->SetMonitoring(FALSE);
}

namespace {
// A view that closes its own frame as it is destroyed.
class CFrameClosingView : public CStandInView {
protected:
    void OnDestroy() override
    {
        if (CFrameWnd* f = GetParentFrame())
            f->DestroyWindow();
        CStandInView::OnDestroy();
    }
};
} // namespace

TEST_F(MonitorFrames, ViewEndingItsFrameWhileDestroyedChangesNothing)
{
    auto* t = AddTemplate<CMonitorDoc, CLoggingFrame<CMonitorSplitFrame>, CFrameClosingView>("State Histogram");
    app->SetNextViewKey("Custom");
    auto* f = OpenWindow(t, "Waits*grp");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(CloseByUser(f));
    EXPECT_TRUE(ViewsBeforeFrame(2));
    EXPECT_TRUE(t->GetDocuments().empty());
}
