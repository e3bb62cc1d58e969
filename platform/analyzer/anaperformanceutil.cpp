// The Performance analyzer: per command ID the number of responses, the mean,
// the standard deviation and exact percentiles of the response time, ending
// with the summary row over every selected response.
#include "platform/analyzer/anapercentiles.h"
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    // (exact percentiles need every one of them).
    std::vector<int32_t> slotOf(run.log.Strings().size(), -1);
    std::vector<uint32_t> commandOfSlot;
    std::vector<std::vector<int32_t>> samples;
    uint64_t total = 0;
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (r.command >= slotOf.size() || !filter.Pass(r, ms))
                return;
            int32_t& slot = slotOf[r.command];
            if (slot < 0) {
                slot = int32_t(samples.size());
                samples.emplace_back();
                commandOfSlot.push_back(r.command);
            }
            samples[size_t(slot)].push_back(int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)));
            ++total;
        }))
        return;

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
    auto addRow = [&](const std::string& name, std::vector<int32_t>& v) {
        const SampleStats s = ComputeStats(v, percentiles, interpolate);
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
    for (size_t i : order) {
        if (!run.CheckCancel())
            return;
        addRow(run.log.String(commandOfSlot[i]), samples[i]);
        params->nProgress.store(90 + int(9 * data.ppRows.size() / std::max<size_t>(order.size(), 1)));
    }
    if (total > 0) {
        std::vector<int32_t> all;
        all.reserve(size_t(total));
        for (auto& v : samples) {
            all.insert(all.end(), v.begin(), v.end());
            std::vector<int32_t>().swap(v);
        }
        if (!run.CheckCancel())
            return;
        addRow(CAnaRun::kSummaryRow, all);
    }
    data.nRows = (long long)data.ppRows.size();
    // The range filter of the output starts wide open: every row is shown.
    data.dResponseLower = lowest;
    data.dResponseUpper = std::ceil(highest * 1000.0) / 1000.0;
    data.bFilterOr = percentiles.empty();

    // No response passed the filters: an empty graph file says "no output".
    if (!run.WriteText(run.grpPath, total ? data.WriteText() : std::string()) || !run.WriteText(run.txtPath, table))
        run.Fail("The report output could not be written to " + run.grpPath);
    else
        run.Finish(true, true);
}
