// A run's feed thread writes 1,200 testers' status and their groups' counts
// without pause while the interface thread opens testers and groups grids,
// refreshes them as the monitor's tick does, sorts and filters them and
// closes them. Plain, under AddressSanitizer and under ThreadSanitizer this
// must end with no race, no lock taken out of order, nothing leaked or used
// after it was freed, and grids that show what the feed wrote.
#include "tests/monitor/monitorwindowfixture.h"

#include "launch/runfeed/monitorrunfeed.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorlockorder.h"
#include "monitor/monitoruserframe.h"
#include "monitor/monitoruserview.h"
#include "monitorfeeduigroups.h"

#include "platform/win/mdichildwnd.h"

#include <QMdiSubWindow>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using runfeed::CMonitorRunFeed;
using vxengine::TesterState;

// 1,200 divides evenly by 12, so each group gets 100 testers; the last check of the groups grid
// relies on that.
constexpr uint32_t kTesters = 1200;
constexpr uint32_t kGroups = 12;
constexpr UINT kRefresh = WM_USER + 19;

// Atomic because a lock can be taken out of order on the feed thread as well as on the interface
// thread. SetUp sets it to zero and both tests expect zero at their end.
std::atomic<int> g_violations = 0;
void CountViolation(int, int)
{
    ++g_violations;
}

// Makes a run whose testers are dealt to the groups in turn. The group count is a divisor, so it
// must not be zero when there are testers.
vxengine::RunInfo LoadRun(uint32_t testers = kTesters, uint32_t groups = kGroups,
                          const QString& prefix = QStringLiteral("Group"))
{
    vxengine::RunInfo info;
    for (uint32_t g = 0; g < groups; ++g)
        info.groups.append(prefix + QString::number(g));
    info.scripts = {QStringLiteral("Login"), QStringLiteral("Browse")};
    for (uint32_t t = 0; t < testers; ++t) {
        // With 12 groups, tester 25 goes to group 25 % 12 = 1 and is its number 25 / 12 + 1 = 3.
        info.testerGroup.push_back(t % groups);
        info.testerNumber.push_back(t / groups + 1);
    }
    return info;
}

// Sweeps every tester through running, executing a command and thinking,
// with a resource sample now and then, until told to stop; a sweep ends
// with every tester thinking.
class FeedThread
{
public:
    // The thread starts inside the constructor and uses the feed by reference, so the feed must
    // outlive this object.
    explicit FeedThread(CMonitorRunFeed& feed) : m_feed(feed), m_thread([this] { Loop(); }) {}
    // Joins here too, so a test that returns early from a failed assertion still ends the loop
    // before the feed is destroyed.
    ~FeedThread() { Stop(); }
    // May be called twice: after the first join the thread is no longer joinable. The loop looks
    // at the flag only between sweeps, so this waits for the current sweep to finish.
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The number of the last completed sweep, and 0 until the first one is done.
    int Sweeps() const { return m_sweeps; }

private:
    void Loop()
    {
        // Lives outside the loops because each event carries only a pointer to it.
        const QString name = QStringLiteral("GET /page");
        for (uint32_t sweep = 1; !m_stop; ++sweep) {
            for (uint32_t t = 0; t < kTesters; ++t) {
                // Each sweep is 100 ms later than the one before: tester 345 in sweep 2 gets 2 *
                // 100 + 45 = 245, and its command ends at 248.
                const uint32_t at = sweep * 100 + t % 100;
                // Every third sweep uses Syncing instead of Executing, so the state changes vary
                // from sweep to sweep.
                m_feed.TesterStateChanged(t, sweep % 3 ? TesterState::Executing : TesterState::Syncing, at);
                if (sweep % 4 == 1)
                    m_feed.ScriptStarted(t, sweep % 2, sweep, at);
                vxengine::CommandEvent e;
                e.tester = t;
                e.name = &name;
                e.sourceLine = sweep % 90;
                e.commandCount = sweep;
                e.startMs = at;
                e.endMs = at + 3;
                // One tester in five fails, and which one moves with the sweep: 4, 9, 14 and so on
                // in sweep 1, then 3, 8, 13 in sweep 2.
                e.passed = (t + sweep) % 5 != 0;
                m_feed.CommandStarted(e);
                m_feed.CommandEnded(e);
                // The last state written for a tester in a sweep. Since a sweep is not broken off,
                // all testers are left in it once Stop returns.
                m_feed.TesterStateChanged(t, TesterState::Thinking, at + 3);
            }
            std::array<double, 14> sample;
            sample.fill(double(sweep % 100));
            m_feed.AddResourceSample(int64_t(sweep) * 100, sample);
            m_feed.TransactionRates({sweep % 7}, kTesters, sweep * 100);
            // Set only after all testers were written, so a reader that sees 1 knows each tester
            // has had its events.
            m_sweeps = int(sweep);
        }
    }

    CMonitorRunFeed& m_feed;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_sweeps = 0;
    // Declared last so that the stop flag and the sweep counter are initialised before Loop can
    // read them.
    std::thread m_thread;
};

// Puts a counting lock-order handler around the whole life of the window fixture.
class MonitorFeedAndWindows : public montest::MonitorWindowTest
{
protected:
    void SetUp() override
    {
        // Installed before the base fixture sets up, so locks taken while it builds the
        // application are checked as well.
        previous = monitorlockorder::SetViolationHandler(&CountViolation);
        g_violations = 0;
        MonitorWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, with the counting handler still in place; then the handler found at
        // the start returns.
        MonitorWindowTest::TearDown();
        monitorlockorder::SetViolationHandler(previous);
    }

    // Closes the window the way its close button does, and waits until the
    // frame is gone.
    void Close(CFrameWnd* frame)
    {
        auto* mdiChild = dynamic_cast<CMDIChildWnd*>(frame);
        ASSERT_TRUE(mdiChild);
        // A QPointer turns null when the sub window is deleted, so the wait below can test it
        // without touching freed memory.
        QPointer<QMdiSubWindow> sub = mdiChild->GetSubWindow();
        ASSERT_TRUE(sub);
        // Read before closing, because the frame cannot be asked for its handle once it is gone.
        const HWND hwnd = frame->GetSafeHwnd();
        sub->close();
        ASSERT_TRUE(PumpUntil([&] { return !sub && !::IsWindow(hwnd); }, 10000));
    }

    // SendMessage returns when the view has handled the refresh; processing events then lets
    // queued work such as repainting run before the next step.
    static void Refresh(CView* view)
    {
        view->SendMessage(kRefresh);
        QApplication::processEvents();
    }

    monitorlockorder::ViolationHandler previous = nullptr;
};

} // namespace

// Works in two phases: windows go through their whole life while the feed writes, then the feed is
// stopped so that grid cells can be compared exactly with the records.
TEST_F(MonitorFeedAndWindows, FeedWritesWhileGridsOpenRefreshSortFilterAndClose)
{
    auto feed = std::make_unique<CMonitorRunFeed>(*app, QStringLiteral("feed-host"));
    feed->RunStarted(LoadRun());
    auto* testersTemplate = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CMonitorUserView>("Virtual Testers");
    auto* groupsTemplate =
        AddTemplate<CMonitorDoc, CMonitorChildFrame, monfeedtest::CAnsweringGroupView>("Groups", 2056);

    // Declared after the feed, so an early return destroys the thread first and joins it while the
    // feed still exists.
    auto thread = std::make_unique<FeedThread>(*feed);
    ASSERT_TRUE(PumpUntil([&] { return thread->Sweeps() >= 1; }, 30000));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int cycles = 0;
    const char* const keys[] = {"Full", "Group3*s_grp", "Compact", "Results"};
    // At least four cycles, so that each of the four keys is opened once on a slow build, and at
    // least three seconds on a fast one.
    while (cycles < 4 || std::chrono::steady_clock::now() < until) {
        const char* key = keys[cycles % 4];
        auto* frame = OpenWindow<CMonitorUserFrame>(testersTemplate, QLatin1String(key));
        ASSERT_TRUE(frame) << key;
        auto* view = dynamic_cast<CMonitorUserView*>(frame->GetActiveView());
        ASSERT_TRUE(view);
        auto* groupsFrame = OpenWindow<CMonitorChildFrame>(groupsTemplate, QStringLiteral("Suite"));
        ASSERT_TRUE(groupsFrame);
        auto* groupsView = dynamic_cast<CMonitorGroupView*>(groupsFrame->GetActiveView());
        ASSERT_TRUE(groupsView);
        // The count includes one header row besides the groups: 12 + 1 = 13.
        EXPECT_EQ(groupsView->GetRowCount(), ROWCOL(kGroups + 1));
        for (int i = 0; i < 3; ++i) {
            Refresh(view);
            Refresh(groupsView);
        }
        // Sorted by group, then the first rows filtered out, then by id.
        view->SendMessage(WM_COMMAND, CMonitorUserView::ID_SORT_SUITE_GROUPS);
        const ROWCOL rows = view->GetRowCount();
        // The range includes both ends, so five rows are selected and the count must fall by five.
        // Even the window of Group3 has 100 testers to take them from.
        view->SelectRows(CMonitorUserView::kFirstDataRow, CMonitorUserView::kFirstDataRow + 4);
        view->SendMessage(WM_COMMAND, CMonitorUserView::ID_FILTER_EXCLUDE);
        EXPECT_EQ(view->GetRowCount(), rows - 5) << key;
        view->SendMessage(WM_COMMAND, CMonitorUserView::ID_SORT_EXECUTION_ORDER);
        Refresh(view);
        monfeedtest::FilterGroups(*groupsView);
        // The group names differ, so excluding the first one removes one row: 13 - 1 = 12.
        EXPECT_EQ(groupsView->GetRowCount(), ROWCOL(kGroups));
        Refresh(groupsView);
        Close(groupsFrame);
        Close(frame);
        ++cycles;
    }
    // Read before Stop, which lets the current sweep finish and would count it too. More than 1
    // proves that the feed advanced beyond the sweep awaited before the first window.
    const int sweepsWhileWindows = thread->Sweeps();
    thread->Stop();
    EXPECT_GT(sweepsWhileWindows, 1);

    // With the feed still, a Full window shows what the feed wrote last.
    auto* frame = OpenWindow<CMonitorUserFrame>(testersTemplate, QStringLiteral("Full"));
    ASSERT_TRUE(frame);
    auto* view = dynamic_cast<CMonitorUserView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    Refresh(view);
    const ROWCOL row = CMonitorUserView::kFirstDataRow;
    // The id comes from the row itself, so the comparison does not depend on which tester the grid
    // lists first.
    const int id = view->GetValueRowCol(row, CMonitorUserView::ColId).toInt();
    CMonitorUserData* tester = app->GetTesterById(id);
    ASSERT_TRUE(tester);
    EXPECT_EQ(view->GetValueRowCol(row, CMonitorUserView::ColState), tester->GetStateText());
    EXPECT_EQ(view->GetViewKey(), "Full");
    EXPECT_EQ(view->GetValueRowCol(row, CMonitorUserView::ColCmdCount), QString::number(tester->GetCommandCount()));
    Close(frame);
    // The groups grid shows the counts the feed left: every tester thinking.
    auto* groupsFrame = OpenWindow<CMonitorChildFrame>(groupsTemplate, QStringLiteral("Suite"));
    ASSERT_TRUE(groupsFrame);
    auto* groupsView = dynamic_cast<CMonitorGroupView*>(groupsFrame->GetActiveView());
    ASSERT_TRUE(groupsView);
    Refresh(groupsView);
    // With all testers thinking, each group counts 1200 / 12 = 100 as active.
    for (ROWCOL r = CMonitorGroupView::kFirstDataRow; r <= groupsView->GetRowCount(); ++r)
        EXPECT_EQ(groupsView->GetValueRowCol(r, CMonitorGroupView::ColActive), QString::number(kTesters / kGroups)) << r;
    Close(groupsFrame);
    // Checked after the windows have closed, so locks taken while closing count as well.
    EXPECT_EQ(g_violations.load(), 0);
    // The thread object still refers to the feed here, which is allowed because Stop has already
    // joined its thread.
    feed.reset();
}

// A second run in the same session: windows still open from the first run
// keep working through the change (their records stay alive), and windows
// opened afterwards list the second run's testers and groups only.
TEST_F(MonitorFeedAndWindows, SecondRunListsOnlyItsOwnTestersAndGroups)
{
    auto* testersTemplate = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, CMonitorUserView>("Virtual Testers");
    auto* groupsTemplate =
        AddTemplate<CMonitorDoc, CMonitorChildFrame, monfeedtest::CAnsweringGroupView>("Groups", 2056);
    auto first = std::make_unique<CMonitorRunFeed>(*app, QStringLiteral("feed-host"));
    first->RunStarted(LoadRun(600, 6, QStringLiteral("First")));
    // The feed is called from the interface thread here; this test is about the change of runs,
    // not about concurrent writes.
    for (uint32_t t = 0; t < 600; ++t)
        first->TesterStateChanged(t, TesterState::Running, 10);
    auto* oldTesters = OpenWindow<CMonitorUserFrame>(testersTemplate, QStringLiteral("Full"));
    auto* oldGroups = OpenWindow<CMonitorChildFrame>(groupsTemplate, QStringLiteral("Suite"));
    ASSERT_TRUE(oldTesters && oldGroups);
    CView* oldTestersView = oldTesters->GetActiveView();
    CView* oldGroupsView = oldGroups->GetActiveView();
    Refresh(oldTestersView);
    Refresh(oldGroupsView);
    vxengine::RunSummary summary;
    summary.durationMs = 100;
    first->RunEnded(summary);
    // The first feed is destroyed while windows on its run are still open.
    first.reset();

    int hookCalls = 0;
    // Set after the first run has started, so the single expected call belongs to the start of the
    // second run.
    app->SetNewRunHook([&] { ++hookCalls; });
    CMonitorRunFeed second(*app, QStringLiteral("feed-host"));
    second.RunStarted(LoadRun(400, 4, QStringLiteral("Second")));
    second.TesterStateChanged(7, TesterState::Executing, 20);
    // The hook holds a reference to a local counter, so it is removed before that counter goes out
    // of scope.
    app->SetNewRunHook({});
    EXPECT_EQ(hookCalls, 1);

    // The first run's windows refresh without harm.
    Refresh(oldTestersView);
    Refresh(oldGroupsView);
    Close(oldGroups);
    Close(oldTesters);

    auto* testers = OpenWindow<CMonitorUserFrame>(testersTemplate, QStringLiteral("Full"));
    auto* groups = OpenWindow<CMonitorChildFrame>(groupsTemplate, QStringLiteral("Suite"));
    ASSERT_TRUE(testers && groups);
    auto* testersView = dynamic_cast<CMonitorUserView*>(testers->GetActiveView());
    auto* groupsView = dynamic_cast<CMonitorGroupView*>(groups->GetActiveView());
    ASSERT_TRUE(testersView && groupsView);
    Refresh(testersView);
    EXPECT_EQ(testersView->GetRowCount(), ROWCOL(400 + 1));
    QStringList names;
    for (ROWCOL r = CMonitorGroupView::kFirstDataRow; r <= groupsView->GetRowCount(); ++r)
        names << groupsView->GetValueRowCol(r, CMonitorGroupView::ColName);
    // Four names, in the order the run listed them; a group left from the first run would appear
    // as First0 to First5.
    EXPECT_EQ(names, (QStringList{"Second0", "Second1", "Second2", "Second3"}));
    for (ROWCOL r = CMonitorUserView::kFirstDataRow; r <= testersView->GetRowCount(); ++r)
        ASSERT_TRUE(testersView->GetValueRowCol(r, CMonitorUserView::ColSuite).startsWith("Second")) << r;
    Close(groups);
    Close(testers);
    EXPECT_EQ(g_violations.load(), 0);
}
