// What a monitor refresh waits for with 10,000 testers while the run's feed
// updates every tester ten times a second: a look-up by view key with the
// copy of what the view shows, and the copy of every tester's status a grid
// refresh makes. The baseline walks the same testers in a plain array with
// no locks and no feed. Each figure also reports the feed's longest wait
// for a lock while the benchmark ran.
#include "monitor/monitorstate.h"
#include "monitor/monitoruserstatus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kTesters = 10000;
constexpr int kGroups = 20;

struct Run {
    CMonitorState state;
    std::vector<std::unique_ptr<CMonitorUserStatus>> statuses;
    std::vector<CMonitorUserStatusFields> plain; // the baseline's testers

    Run()
    {
        std::vector<CMonitorGroupData*> groups;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new CMonitorGroupData;
            group->m_name = QStringLiteral("Group%1").arg(g);
            group->m_recordType = QStringLiteral("Suite");
            group->m_testerCount = kTesters / kGroups;
            state.m_groupRecords.AddTail(group);
            groups.push_back(group);
        }
        for (int id = 0; id < kTesters; ++id) {
            statuses.push_back(std::make_unique<CMonitorUserStatus>());
            statuses.back()->Write([&](CMonitorUserStatusFields& f) { f.state = quint32(id % 47); });
            auto* tester = new CMonitorUserData;
            tester->m_id = quint16(id);
            tester->m_pStatus = statuses.back().get();
            tester->m_pSuiteGroup = groups[size_t(id % kGroups)];
            groups[size_t(id % kGroups)]->GetTesters().Add(tester);
            state.AddTester(tester);
            plain.push_back(statuses.back()->Read());
        }
        state.LoadStateGroupings(CMonitorState::Standard);
    }
    ~Run() { state.FreeMonitorRecords(); }
};

Run& TheRun()
{
    static Run run;
    return run;
}

// Updates every tester's status ten times a second and measures how long
// the longest single update waited.
class Feed
{
public:
    explicit Feed(Run& run) : m_run(run), m_thread([this] { Loop(); }) {}
    ~Feed()
    {
        m_stop = true;
        m_thread.join();
    }
    double MaxBlockedMicroseconds() const { return m_maxBlockedNs / 1000.0; }

private:
    void Loop()
    {
        using clock = std::chrono::steady_clock;
        quint32 round = 0;
        while (!m_stop) {
            const auto sweepStart = clock::now();
            for (auto& status : m_run.statuses) {
                const auto t0 = clock::now();
                status->Write([&](CMonitorUserStatusFields& f) {
                    f.state = (f.state + 1) % 47;
                    f.commandCount = quint16(round);
                });
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - t0).count();
                if (ns > m_maxBlockedNs)
                    m_maxBlockedNs = ns;
            }
            ++round;
            std::this_thread::sleep_until(sweepStart + std::chrono::milliseconds(100));
        }
    }

    Run& m_run;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_maxBlockedNs = 0;
    std::thread m_thread;
};

// The baseline: copy every tester's fields out of a plain array, no locks.
void WalkPlainTesters()
{
    const auto& plain = TheRun().plain;
    std::vector<CMonitorUserStatusFields> copy;
    copy.reserve(plain.size());
    int think = 0;
    for (const auto& f : plain) {
        copy.push_back(f);
        think += f.StateCode() == 6;
    }
    benchmark::DoNotOptimize(think);
    benchmark::DoNotOptimize(copy.data());
}

// The baseline's time in milliseconds, the median of a few runs, measured
// in the same run as the figure beside it.
double BaselineMs()
{
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        WalkPlainTesters();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(runs.begin(), runs.begin() + 10, runs.end());
    return runs[10];
}

// Times the loop and reports the baseline and the ratio beside it.
template <class Body> void Measure(benchmark::State& s, Feed& feed, Body body)
{
    const double baseline = BaselineMs();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : s)
        body();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double perIteration = s.iterations() ? ms / double(s.iterations()) : 0;
    s.counters["baseline_ms"] = baseline;
    s.counters["ratio"] = baseline > 0 ? perIteration / baseline : 0;
    s.counters["feed_max_blocked_us"] = feed.MaxBlockedMicroseconds();
}

void BM_Baseline_WalkPlainTesters(benchmark::State& s)
{
    for (auto _ : s)
        WalkPlainTesters();
}
BENCHMARK(BM_Baseline_WalkPlainTesters)->Unit(benchmark::kMillisecond);

// A grid refresh: the testers under the array's lock, then every status.
void BM_RefreshCopyWhileFeeding(benchmark::State& s)
{
    Run& run = TheRun();
    Feed feed(run);
    Measure(s, feed, [&] {
        std::vector<CMonitorUserStatusFields> copy;
        copy.reserve(kTesters);
        for (CMonitorUserData* tester : CMonitorState::Snapshot(run.state.m_allTesters))
            copy.push_back(tester->ReadStatus());
        benchmark::DoNotOptimize(copy.data());
    });
}
BENCHMARK(BM_RefreshCopyWhileFeeding)->Unit(benchmark::kMillisecond);

// Look-ups by view key: a suite group (the group's own array), a state
// grouping (copies of its testers) and a short state name.
void BM_LookupByViewKeyWhileFeeding(benchmark::State& s)
{
    static const char* const kKeys[] = {"Group7*s_grp", "Quiet*grp", "Think", "All Users"};
    const QString key = QLatin1String(kKeys[s.range(0)]);
    s.SetLabel(kKeys[s.range(0)]);
    Run& run = TheRun();
    Feed feed(run);
    Measure(s, feed, [&] {
        CMonitorState::Testers* testers = run.state.GetMonitorUsers(key, -1, CMonitorState::Standard);
        int shown = 0;
        for (CMonitorUserData* tester : CMonitorState::Snapshot(*testers))
            shown += tester->GetStateCode() >= 0;
        benchmark::DoNotOptimize(shown);
    });
}
BENCHMARK(BM_LookupByViewKeyWhileFeeding)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Counting the testers of every Standard grouping, as a histogram does.
void BM_CountGroupingsWhileFeeding(benchmark::State& s)
{
    Run& run = TheRun();
    Feed feed(run);
    const int groupings = run.state.m_stateGroupLists[CMonitorState::Standard].GetCount();
    Measure(s, feed, [&] {
        int total = 0;
        for (int i = 0; i < groupings; ++i)
            total += run.state.CountMonitorUsers(QStringLiteral("All Users"), i, CMonitorState::Standard);
        benchmark::DoNotOptimize(total);
    });
}
BENCHMARK(BM_CountGroupingsWhileFeeding)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
