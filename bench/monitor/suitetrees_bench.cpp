// The users suite tree opening a group of 1,000 virtual testers over a
// 200-item group, as the user opens it (the group's row made current, then
// Right), followed by the refresh and the paint it asks for, on a fresh view
// each time. Beside it, in the same run, the same opening with every
// tester's copy of the group's items built at once, as a tree without lazy
// branches would (the baseline: 200,000 items).
#include "bench/common/qtbenchmain.h"
#include "monitor/monitorschedusersview.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/winapi.h"
#include "platform/win/wnd.h"
#include "suite/itemrecords.h"
#include "suite/suiteitemkind.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTesters = 1000;
constexpr int kItems = 200;

// The run's records: one suite group of kTesters testers.
struct Run {
    Run()
    {
        group = new CMonitorGroupData;
        group->m_name = QStringLiteral("Crowd");
        group->m_recordType = QStringLiteral("Suite");
        group->m_testerCount = kTesters;
        {
            auto lock = state.m_groupRecords.Lock();
            state.m_groupRecords.AddTail(group);
        }
        for (int i = 0; i < kTesters; ++i) {
            auto& status = statuses.emplace_back(std::make_unique<CMonitorUserStatus>());
            auto* tester = new CMonitorUserData;
            tester->m_id = quint16(i);
            tester->m_pStatus = status.get();
            tester->m_pSuiteGroup = group;
            {
                auto lock = group->GetTesters().Lock();
                group->GetTesters().Add(tester);
            }
            status->Write([&](CMonitorUserStatusFields& f) {
                f.state = 5;
                f.userNumber = quint16(i);
                f.levelPositions[0] = quint16(1 + i % kItems);
                f.levelIterations[0] = 1;
            });
            state.AddTester(tester);
        }
    }
    ~Run() { state.FreeMonitorRecords(); }
    CMonitorState state;
    CMonitorGroupData* group = nullptr;
    std::vector<std::unique_ptr<CMonitorUserStatus>> statuses;
};

Run& TheRun()
{
    static Run run;
    return run;
}

struct Host : CMonitorWindowHost {
    CMonitorState* GetMonitorState() override { return &TheRun().state; }
    HWND GetMainWindow() override { return nullptr; }
    void AddUnplacedMonitorWindow(CWnd*) override {}
    std::optional<QRect> LoadMonitorWindowPlacement(const QString&) override { return std::nullopt; }
};

// The users view with the suite's group put in by hand (no suite file).
class BenchView : public CMonitorSchedUserView
{
public:
    void Build()
    {
        OnInitialUpdate();
        CItemTree& tree = GetTree();
        auto g = std::make_unique<GroupItemData>();
        g->name = QStringLiteral("Crowd");
        const TreeItem group = tree.InsertItem(QStringLiteral("Crowd"), KindUserGroup, GetGroupRoot());
        tree.SetItemData(group, std::move(g));
        for (int i = 0; i < kItems; ++i) {
            auto s = std::make_unique<ScriptItemData>();
            s->iterations = 3;
            const TreeItem item = tree.InsertItem(QStringLiteral("step%1").arg(i), KindScript, group);
            tree.SetItemData(item, std::move(s));
        }
        ReworkTree();
    }
    TreeItem Group() const { return GetTree().GetChild(GetGroupRoot()); }
};

struct Window {
    Window()
    {
        parentWidget = std::make_unique<QWidget>();
        parentWidget->resize(600, 700);
        parent.Attach(parentWidget.get(), FALSE);
        view = new BenchView;
        view->Create(&parent, 1, nullptr);
        view->GetWidget()->resize(600, 700);
        parentWidget->show();
        view->Build();
        QApplication::processEvents();
    }
    ~Window()
    {
        view->DestroyWindow(); // deletes the view
        parent.Detach();
        QApplication::processEvents();
    }
    void OpenGroup()
    {
        QTreeView* tree = view->GetTreeWidget();
        const QRect row = tree->visualRect(view->IndexOfItem(view->Group()));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTest::keyClick(tree, Qt::Key_Right);
    }
    void RefreshAndPaint()
    {
        ::SendMessage(view->GetSafeHwnd(), WM_USER + 19, 0, 0);
        view->GetTreeWidget()->viewport()->repaint();
    }
    CWnd parent;
    std::unique_ptr<QWidget> parentWidget;
    BenchView* view = nullptr;
};

// Opens the group on a fresh window per iteration; extra runs after the
// opening (timed), before the refresh and paint.
template <class Extra> void TimeOpening(benchmark::State& state, Extra extra)
{
    Host host;
    CMonitorWindowHost::Install(&host);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>();
        state.ResumeTiming();
        w->OpenGroup();
        extra(*w);
        w->RefreshAndPaint();
        state.PauseTiming();
        state.counters["items"] = w->view->GetTree().GetCount();
        w.reset();
        state.ResumeTiming();
    }
    CMonitorWindowHost::Install(nullptr);
}

void BM_OpenLargeGroupLazily(benchmark::State& state)
{
    TimeOpening(state, [](Window&) {});
}
BENCHMARK(BM_OpenLargeGroupLazily)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenLargeGroupEagerly_Baseline(benchmark::State& state)
{
    TimeOpening(state, [](Window& w) {
        // Every tester's copy at once.
        CItemTree& tree = w.view->GetTree();
        for (TreeItem t = tree.GetChild(w.view->Group()); t; t = tree.GetNextSibling(t)) {
            w.view->DeleteItem(tree.GetChild(t));
            w.view->InsertSnapshot(t, w.view->GetGroupSnapshot(0));
        }
    });
}
BENCHMARK(BM_OpenLargeGroupEagerly_Baseline)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
