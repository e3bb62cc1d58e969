// The execution engine at scale: 10,000 virtual testers on this machine.
//
// BM_EngineOverhead: every tester runs a script of zero-time requests, so
// the run is nothing but the engine's own work per command (the tester's
// step, the record, the observer call, the hand-over to the log writer and
// the write). Beside it, in the same run, the baseline: a plain loop over
// the same commands that fills the same records and writes them through the
// same master log writer. Counters: nanoseconds per command of each, their
// ratio, and the log queue's high-water mark against its capacity.
//
// BM_EngineTimedLoad: every tester runs requests of 50 ms with think times
// of 50 ms; the figure is the whole run's wall time and the mean recorded
// request time, beside one tester playing the same script in the same run
// (what the script's times alone take).
#include "platform/analyzer/masterlog.h"
#include "platform/vxengine/executionengine.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

vxengine::Plan MakePlan(uint32_t testers, const QByteArray& script, int iterations)
{
    vxengine::Plan plan;
    plan.suiteName = QStringLiteral("Bench");
    plan.scripts.insert(QStringLiteral("S"), vuscript::Parse(script, QStringLiteral("S")));
    vxengine::Group g;
    g.name = QStringLiteral("Users");
    g.testers = testers;
    vxengine::Node n;
    n.kind = vxengine::NodeKind::Script;
    n.name = QStringLiteral("S");
    n.count = iterations;
    g.root.children.push_back(n);
    plan.groups.push_back(g);
    return plan;
}

// Counts what it sees, as a monitor feed would.
struct CountingObserver : vxengine::IRunObserver {
    std::atomic<uint64_t> ended{0};
    void CommandEnded(const vxengine::CommandEvent&) override { ended.fetch_add(1, std::memory_order_relaxed); }
};

struct Played {
    double seconds = 0;
    vxengine::RunSummary summary;
};

Played Play(const vxengine::Plan& plan, const QString& path)
{
    CountingObserver observer;
    vxengine::ExecutionEngine engine;
    engine.AddObserver(&observer);
    QString error;
    const auto t0 = Clock::now();
    if (!engine.Start(plan, path, &error) || !engine.Wait()) {
        Played p;
        p.summary.end = vxengine::RunSummary::End::Failed;
        return p;
    }
    Played p;
    p.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    p.summary = engine.Summary();
    return p;
}

// The same commands' bookkeeping without the engine: records filled in a
// loop and written through the same writer.
double Baseline(uint32_t testers, uint32_t commandsPerTester, const std::string& path)
{
    const auto t0 = Clock::now();
    MasterLogWriter w;
    if (!w.Open(path, 0))
        return 0;
    const uint32_t script = w.Intern("S");
    std::vector<uint32_t> names;
    for (uint32_t i = 0; i < 20; ++i)
        names.push_back(w.Intern("R" + std::to_string(i)));
    for (uint32_t t = 0; t < testers; ++t)
        w.AddTester("Users", t + 1, t + 1);
    uint64_t volatile sink = 0;
    for (uint32_t t = 0; t < testers; ++t)
        for (uint32_t c = 0; c < commandsPerTester; ++c) {
            const auto now = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
            MasterLogRecord r;
            r.command = names[c % names.size()];
            r.script = script;
            r.tester = t;
            r.sourceLine = c + 1;
            r.commandCount = c + 1;
            r.firstSent = r.lastSent = r.firstRecv = r.lastRecv = now;
            w.Append(r);
            sink = sink + r.commandCount;
        }
    w.AddLoadPoint(0, testers);
    w.Finish();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_EngineOverhead(benchmark::State& state)
{
    const auto testers = uint32_t(state.range(0));
    constexpr uint32_t kCommands = 20;
    QByteArray script;
    for (uint32_t i = 0; i < kCommands; ++i)
        script += "request R" + QByteArray::number(i) + " duration 0 outcome pass\n";
    const vxengine::Plan plan = MakePlan(testers, script, 1);
    QTemporaryDir dir;
    double engineSeconds = 0, baselineSeconds = 0;
    uint64_t highWater = 0, capacity = 0;
    for (auto _ : state) {
        const Played p = Play(plan, dir.filePath(QStringLiteral("engine.log")));
        engineSeconds += p.seconds;
        highWater = std::max(highWater, p.summary.logQueueHighWater);
        capacity = p.summary.logQueueCapacity;
        if (p.summary.commands != uint64_t(testers) * kCommands)
            state.SkipWithError("the run did not log every command");
        baselineSeconds += Baseline(testers, kCommands, dir.filePath(QStringLiteral("baseline.log")).toStdString());
    }
    const double commands = double(testers) * kCommands * double(state.iterations());
    state.counters["engine_ns_per_cmd"] = engineSeconds * 1e9 / commands;
    state.counters["baseline_ns_per_cmd"] = baselineSeconds * 1e9 / commands;
    state.counters["ratio"] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0;
    state.counters["queue_high_water"] = double(highWater);
    state.counters["queue_capacity"] = double(capacity);
}
BENCHMARK(BM_EngineOverhead)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EngineTimedLoad(benchmark::State& state)
{
    const auto testers = uint32_t(state.range(0));
    QByteArray script;
    for (int i = 0; i < 10; ++i)
        script += "request R" + QByteArray::number(i) + " duration 50 outcome pass\nthink 0.05\n";
    const vxengine::Plan many = MakePlan(testers, script, 1);
    const vxengine::Plan one = MakePlan(1, script, 1);
    QTemporaryDir dir;
    double manySeconds = 0, oneSeconds = 0;
    double meanMs = 0;
    uint64_t highWater = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("many.log"));
        const Played p = Play(many, path);
        manySeconds += p.seconds;
        highWater = std::max(highWater, p.summary.logQueueHighWater);
        oneSeconds += Play(one, dir.filePath(QStringLiteral("one.log"))).seconds;
        // The mean request time as a Performance report computes it.
        MasterLogReader reader;
        double sum = 0;
        uint64_t n = 0;
        if (reader.Open(path.toStdString()))
            reader.ReadRecords([&](const MasterLogRecord* r, size_t count) {
                for (size_t i = 0; i < count; ++i, ++n)
                    sum += double(r[i].lastRecv - r[i].lastSent);
                return true;
            });
        meanMs = n ? sum / double(n) : 0;
    }
    state.counters["wall_s"] = manySeconds / double(state.iterations());
    state.counters["one_tester_wall_s"] = oneSeconds / double(state.iterations());
    state.counters["mean_request_ms"] = meanMs;
    state.counters["script_request_ms"] = 50;
    state.counters["queue_high_water"] = double(highWater);
}
BENCHMARK(BM_EngineTimedLoad)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
