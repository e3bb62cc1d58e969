// The Performance analyzer: per command ID the number of responses, the mean,
// the standard deviation and exact percentiles of the response time, ending
// with the summary row over every selected response.
#include "platform/analyzer/anapercentiles.h"
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <thread>

void AnaPerformanceUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("performance"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter filter(def, run.log, {});
    const std::vector<int> percentiles =
        ParsePercentileList(def.szPercentiles.value_or("50,70,80,90,95"), def.bWideFormat ? 12 : 5);

    // Memory grows with the distinct commands, plus the samples themselves
    // (exact percentiles need every one of them). Each reading thread keeps
    // its own arrays; a command's samples are the union of its arrays.
    struct State {
        CAnaRecordFilter filter;
        std::vector<int32_t> slotOf;
        std::vector<std::vector<int32_t>> samples;
    };
    const size_t nStrings = run.log.Strings().size();
    std::vector<State> states;
    for (size_t t = 0; t < run.ReadThreads(); ++t)
        states.push_back({CAnaRecordFilter(def, run.log, {}), std::vector<int32_t>(nStrings, -1), {}});
    if (!run.ForEachRecordParallel(states, [](State& st, const MasterLogRecord& r) {
            int64_t ms = 0;
            if (r.command >= st.slotOf.size() || !st.filter.Pass(r, ms))
                return;
            int32_t& slot = st.slotOf[r.command];
            if (slot < 0) {
                slot = int32_t(st.samples.size());
                st.samples.emplace_back();
            }
            st.samples[size_t(slot)].push_back(int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)));
        }))
        return;

    std::vector<uint32_t> commandOfSlot;
    std::vector<std::vector<std::vector<int32_t>*>> samples; // per command, its arrays
    std::vector<int32_t> slotOf(nStrings, -1);
    uint64_t total = 0;
    for (State& st : states)
        for (uint32_t c = 0; c < nStrings; ++c) {
            if (st.slotOf[c] < 0)
                continue;
            if (slotOf[c] < 0) {
                slotOf[c] = int32_t(samples.size());
                samples.emplace_back();
                commandOfSlot.push_back(c);
            }
            auto* v = &st.samples[size_t(st.slotOf[c])];
            total += v->size();
            samples[size_t(slotOf[c])].push_back(v);
        }

    std::vector<size_t> order(samples.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool numeric = def.bMagnitudeSort;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return CAnaRun::CommandLess(run.log.String(commandOfSlot[a]), run.log.String(commandOfSlot[b]), numeric);
    });

    CAnaReportOutputData data;
    data.nDataKind = GDK_PERFORMANCE;
    data.nScaleFactor = 1000;
    run.ApplyGraphSettings(data, "Percentile", "Response Time (sec)", "Performance Report");
    std::vector<std::string> labels;
    for (int p : percentiles) {
        labels.push_back(std::to_string(p));
        data.pXValues.push_back(p);
    }
    data.SetPointLabels(labels);
    data.nPoints = (long long)percentiles.size();
    const bool interpolate = def.bPercentileInterpolation;

    std::string table = "CmdID NUM MEAN STD DEV";
    for (const auto& l : labels)
        table += " " + l;
    table += "\n";
    double lowest = 0, highest = 0;
    auto addStats = [&](const std::string& name, const SampleStats& s) {
        CAnaGraphRow row;
        row.name = name;
        row.nNum = (long long)s.n;
        row.dMean = s.mean / 1000.0;
        row.dStdDev = s.stdDev / 1000.0;
        char buf[64];
        table += name + " " + std::to_string(s.n);
        std::snprintf(buf, sizeof buf, " %.3f %.3f", row.dMean, row.dStdDev);
        table += buf;
        for (double x : s.percentiles) {
            row.values.push_back(x / 1000.0);
            std::snprintf(buf, sizeof buf, " %.3f", x / 1000.0);
            table += buf;
        }
        table += "\n";
        if (!row.values.empty()) {
            lowest = std::min(lowest, row.values.front());
            highest = std::max(highest, row.values.back());
        }
        data.ppRows.push_back(std::move(row));
    };
    // The figures of each command, and of the summary, on the reading threads.
    std::vector<SampleStats> stats(order.size());
    SampleStats summary;
    {
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        const size_t threads = std::max<size_t>(states.size(), 1);
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t i; (i = next.fetch_add(1)) <= samples.size() && !params->Cancelled();) {
                    if (i == samples.size()) {
                        if (total == 0)
                            continue;
                        std::vector<std::vector<int32_t>*> parts;
                        for (auto& st : states)
                            for (auto& v : st.samples)
                                parts.push_back(&v);
                        // Reads the arrays without changing them, so this
                        // runs beside the per-command figures.
                        summary = ComputeStatsOfParts(parts, percentiles, interpolate, false);
                    } else {
                        stats[i] = ComputeStatsOfParts(samples[i], percentiles, interpolate);
                    }
                }
            });
        for (auto& th : pool)
            th.join();
    }
    if (!run.CheckCancel())
        return;
    for (size_t i : order)
        addStats(run.log.String(commandOfSlot[i]), stats[i]);
    if (total > 0)
        addStats(CAnaRun::kSummaryRow, summary);
    data.nRows = (long long)data.ppRows.size();
    // The range filter of the output starts wide open: every row is shown.
    data.dResponseLower = lowest;
    data.dResponseUpper = std::ceil(highest * 1000.0) / 1000.0;
    data.bFilterOr = percentiles.empty();

    // No response passed the filters: an empty graph file says "no output".
    run.FinishGraph(total ? data.WriteText() : std::string(), table);
}
