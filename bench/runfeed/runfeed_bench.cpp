// What the run feed costs a run: 10,000 virtual testers each run a script of
// 20 zero-time requests, so the run is the engine's own work per command
// plus its observers'. BM_RunFeedOverhead plays the run watched by the whole
// run feed (a fresh monitor state's records and status blocks, this
// machine's resource sampler, the run map written at the end; no datastore)
// and, in the same iteration, the same run watched only by a counter, the
// least an observer can be. Counters: nanoseconds per command of each and
// their ratio; the feed's figure includes publishing the 10,000 tester
// records and writing the run map.
//
// BM_RunTestLogWrite: what the end of such a run waits for, the test log of
// 10,000 testers with two script runs each (60,002 events with their
// properties) written through the feed's session: a fresh login with a
// token, the log made, the events written in one transaction. Beside it, in
// the same iteration, the same number of bare events in the same tree
// written by one log writer on a connection already open. SQLite.
#include "launch/runfeed/runfeed.h"
#include "monitor/monitorstate.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexlogwriter.h"
#include "platform/vex/vexserver.h"
#include "platform/vxengine/executionengine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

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

runfeed::RunLogRecord LargeRun(uint32_t testers)
{
    runfeed::RunLogRecord run;
    run.info.startUtcMs = 1767225600000;
    run.info.suiteName = QStringLiteral("Bench");
    run.info.groups = {QStringLiteral("Users")};
    run.info.scripts = {QStringLiteral("Login"), QStringLiteral("Shop")};
    run.computer = QStringLiteral("bench");
    run.testers.resize(testers);
    for (uint32_t t = 0; t < testers; ++t) {
        run.info.testerGroup.push_back(0);
        run.info.testerNumber.push_back(t + 1);
        auto& tr = run.testers[t];
        tr.started = tr.ended = tr.completed = true;
        tr.startMs = t;
        tr.endMs = 60000 + t;
        for (uint32_t s = 0; s < 2; ++s) {
            runfeed::ScriptRunRecord r;
            r.script = s;
            r.startMs = t + 1000 * s;
            r.endMs = r.startMs + 900;
            r.ended = true;
            r.commands = 10;
            r.failures = (t + s) % 5 == 0 ? 1 : 0;
            r.firstFailure = QStringLiteral("POST /cart");
            r.firstFailureLine = 7;
            tr.scripts.push_back(r);
        }
    }
    run.summary.durationMs = 70000;
    run.summary.testers = run.summary.testersDone = testers;
    return run;
}

void BM_RunTestLogWrite(benchmark::State& state)
{
    const auto testers = uint32_t(state.range(0));
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Bench.cwp");
    vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, QStringLiteral("Bench")), QStringLiteral("admin"),
                                 QStringLiteral("bench"));
    auto server = vex::CreateVexServer();
    server->Login(false, path, QStringLiteral("admin"), QStringLiteral("bench"), 1);
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("Scale"))->CreateChild(vex::type::LogFolder, QStringLiteral("Load"));
    const runfeed::RunLogRecord run = LargeRun(testers);
    double sessionSeconds = 0, baselineSeconds = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const auto t0 = Clock::now();
        {
            runfeed::CRunTestLogSession session;
            session.Begin({path, server->IssueLoginToken(), QStringLiteral("Scale"), QStringLiteral("Load"),
                           QStringLiteral("Run %1").arg(n)});
            QString error;
            if (!session.WaitReady(60000, nullptr, &error)) {
                state.SkipWithError(error.toStdString().c_str());
                break;
            }
            session.Finish(run);
            if (!session.WaitWritten(600000, &error)) {
                state.SkipWithError(error.toStdString().c_str());
                break;
            }
        }
        sessionSeconds += std::chrono::duration<double>(Clock::now() - t0).count();

        auto log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Bare %1").arg(n)));
        const auto t1 = Clock::now();
        auto w = log->OpenWriter();
        vex::LogEventRecord e;
        e.typeCode = 5;
        e.name = QStringLiteral("Bench");
        const qint64 suite = w->AddEvent(0, e);
        for (uint32_t t = 0; t < testers; ++t) {
            e.typeCode = 12;
            const qint64 tester = w->AddEvent(suite, e);
            for (int k = 0; k < 4; ++k) {
                e.typeCode = 3 + k % 2;
                w->AddEvent(tester, e);
            }
            e.typeCode = 14;
            w->AddEvent(suite, e);
        }
        e.typeCode = 6;
        w->AddEvent(0, e);
        w->Commit();
        baselineSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    state.counters["session_s"] = sessionSeconds / std::max(n, 1);
    state.counters["bare_writer_s"] = baselineSeconds / std::max(n, 1);
    state.counters["ratio"] = baselineSeconds > 0 ? sessionSeconds / baselineSeconds : 0;
}
BENCHMARK(BM_RunTestLogWrite)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
