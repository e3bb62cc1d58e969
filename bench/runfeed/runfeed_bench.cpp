// What the run feed costs a run: 10,000 virtual testers each run a script of
// 20 zero-time requests, so the run is the engine's own work per command
// plus its observers'. BM_RunFeedOverhead plays the run watched by the whole
// run feed (a fresh monitor state's records and status blocks, this
// machine's resource sampler, the run map written at the end; no datastore)
// and, in the same iteration, the same run watched only by a counter, the
// least an observer can be. Counters: nanoseconds per command of each and
// their ratio; the feed's figure includes publishing the 10,000 tester
// records and writing the run map.
#include "launch/runfeed/runfeed.h"
#include "monitor/monitorstate.h"
#include "platform/vxengine/executionengine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

vxengine::Plan MakePlan(uint32_t testers)
{
    QByteArray script;
    for (int i = 0; i < 20; ++i)
        script += "request R" + QByteArray::number(i) + " duration 0 outcome pass\n";
    vxengine::Plan plan;
    plan.suiteName = QStringLiteral("Bench");
    plan.scripts.insert(QStringLiteral("S"), vuscript::Parse(script, QStringLiteral("S")));
    vxengine::Group g;
    g.name = QStringLiteral("Users");
    g.testers = testers;
    vxengine::Node n;
    n.kind = vxengine::NodeKind::Script;
    n.name = QStringLiteral("S");
    g.root.children.push_back(n);
    plan.groups.push_back(g);
    return plan;
}

struct CountingObserver : vxengine::IRunObserver {
    std::atomic<uint64_t> ended{0};
    void CommandEnded(const vxengine::CommandEvent&) override { ended.fetch_add(1, std::memory_order_relaxed); }
};

// Seconds from Start to the end of the observers' RunEnded; 0 on failure.
double Play(const vxengine::Plan& plan, const QString& masterLog, vxengine::IRunObserver& observer, uint64_t* commands)
{
    vxengine::ExecutionEngine engine;
    engine.AddObserver(&observer);
    QString error;
    const auto t0 = Clock::now();
    if (!engine.Start(plan, masterLog, &error) || !engine.Wait())
        return 0;
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    *commands = engine.Summary().commands;
    return s;
}

void BM_RunFeedOverhead(benchmark::State& state)
{
    const auto testers = uint32_t(state.range(0));
    const vxengine::Plan plan = MakePlan(testers);
    const uint64_t want = uint64_t(testers) * 20;
    QTemporaryDir dir;
    double feedSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        {
            CMonitorState monitor;
            runfeed::RunFeedOptions o;
            o.monitor = &monitor;
            o.agentFolder = dir.filePath(QStringLiteral("agents"));
            o.computer = QStringLiteral("bench");
            runfeed::CRunFeed feed(o);
            uint64_t commands = 0;
            feedSeconds += Play(plan, dir.filePath(QStringLiteral("feed.log")), feed, &commands);
            if (commands != want || !feed.Problems().isEmpty())
                state.SkipWithError("the watched run did not log every command");
            monitor.FreeMonitorRecords();
        }
        CountingObserver counter;
        uint64_t commands = 0;
        baselineSeconds += Play(plan, dir.filePath(QStringLiteral("baseline.log")), counter, &commands);
        if (commands != want)
            state.SkipWithError("the baseline run did not log every command");
    }
    const double commands = double(want) * double(state.iterations());
    state.counters["feed_ns_per_cmd"] = feedSeconds * 1e9 / commands;
    state.counters["baseline_ns_per_cmd"] = baselineSeconds * 1e9 / commands;
    state.counters["ratio"] = baselineSeconds > 0 ? feedSeconds / baselineSeconds : 0;
}
BENCHMARK(BM_RunFeedOverhead)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
