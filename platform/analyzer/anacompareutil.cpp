// The Compare Performance analyzer: reads the graph data files of a base
// Performance output and up to six others and puts, per command ID, the
// mean, standard deviation or one percentile of each side by side, relative
// to the base or absolute, ending with the weighted geometric mean row.
#include "platform/analyzer/anarun.h"

#include <cmath>
#include <map>

namespace {
// The value of a row by the compare field, or nothing.
bool FieldOf(const CAnaReportOutputData& d, const CAnaGraphRow& r, int field, int percentile, double& v)
{
    // Fields 0 and 1 are read from the row directly; other values mean a percentile, found by its
    // label because inputs may hold different percentile lists. With labels 50, 70, 80, 90, 95 and
    // percentile 90, the value at index 3 is taken. An input without that label gives false, and
    // the caller leaves a hole.
    if (field == 0)
        v = r.dMean;
    else if (field == 1)
        v = r.dStdDev;
    else {
        const std::string want = std::to_string(percentile);
        for (size_t i = 0; i < d.ppPointLabels.size() && i < r.values.size(); ++i)
            if (d.ppPointLabels[i] == want) {
                v = r.values[i];
                return true;
            }
        return false;
    }
    return true;
}
} // namespace

void AnaCompareUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("compare", false))
        return;
    const CLoadTestReportDef& def = *run.def;
    if (!run.out->szInputPath)
        return void(run.Fail("No base Performance output was given."));
    // The base must stay at index 0: the weights, the division and the "Base" label below rely on
    // that position.
    std::vector<std::string> files{*run.out->szInputPath};
    for (const auto& f : run.out->szCompareFiles)
        files.push_back(f);
    // Names past the seventh are dropped without a message.
    if (files.size() > 7)
        files.resize(7);

    std::vector<CAnaReportOutputData> inputs(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!run.CheckCancel())
            return;
        if (!inputs[i].ReadFile(files[i]) || inputs[i].nDataKind != GDK_PERFORMANCE)
            return void(run.Fail("The Performance output " + files[i] + " cannot be compared: " +
                                 (inputs[i].error().empty() ? std::string("not a Performance output.") : inputs[i].error())));
        // Reading the inputs accounts for the first half of the progress: after two of four files
        // it stands at 25.
        params->nProgress = int(50 * (i + 1) / files.size());
    }
    // Command IDs in the base's order, then those only the others have; the
    // summary row of each input is not a command.
    std::vector<std::string> names;
    // Maps a command name to its position in names, which is also its row in raw and weight.
    std::map<std::string, size_t> index;
    for (const auto& in : inputs)
        for (size_t r = 0; r + 1 < in.ppRows.size() || (r < in.ppRows.size() && in.ppRows[r].name != CAnaRun::kSummaryRow); ++r)
            if (index.emplace(in.ppRows[r].name, names.size()).second)
                names.push_back(in.ppRows[r].name);

    const size_t m = inputs.size();
    const double hole = CAnaReportOutputData::kDefaultHole;
    // Indexed by command, then input. Cells start as holes, so a command that an input lacks stays
    // marked as missing instead of counting as zero.
    std::vector<std::vector<double>> raw(names.size(), std::vector<double>(m, hole));
    std::vector<double> weight(names.size(), 1.0);
    for (size_t c = 0; c < m; ++c)
        for (const auto& row : inputs[c].ppRows) {
            auto it = index.find(row.name);
            double v = 0;
            // A summary row at the end of an input was not put in the index, so it normally falls
            // out here.
            if (it == index.end() || !FieldOf(inputs[c], row, def.nCompareField, def.nPercentile, v))
                continue;
            raw[it->second][c] = v;
            // Weights are the base's response counts. A command the base lacks keeps weight 1,
            // which matters only in absolute mode, since in relative mode its values turn into
            // holes.
            if (c == 0 && def.bWeighted)
                weight[it->second] = double(row.nNum);
        }

    CAnaReportOutputData data;
    data.nDataKind = GDK_COMPARE;
    data.nScaleFactor = 1000;
    data.dHole = hole;
    run.ApplyGraphSettings(data, "Report Output", def.bAbsolute ? "Response Time (sec)" : "Relative to base",
                           "Compare Performance Report");
    // Labels from the selection ("B:C1:C2"); parts name the base's test log.
    std::vector<std::string> labelNames;
    std::string label = run.out->szCompareLabel.value_or("");
    if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
        label = label.substr(1, label.size() - 2);
    // The bound includes label.size(), so a trailing colon yields an empty last name: "B:" gives
    // "B" and "". An empty label gives no names, and the defaults "Base", "Output 1" and so on
    // apply.
    for (size_t b = 0; b <= label.size() && !label.empty();) {
        size_t e = label.find(':', b);
        if (e == std::string::npos)
            e = label.size();
        labelNames.push_back(label.substr(b, e - b));
        b = e + 1;
    }
    std::vector<std::string> labels;
    const std::string parts = run.out->szBuildName.value_or("-") + "/" + run.out->szLogFolder.value_or("-") + "/" +
                              run.out->szLogName.value_or("-") + "/";
    for (size_t c = 0; c < m; ++c) {
        labels.push_back(parts + (c < labelNames.size() ? labelNames[c] : (c ? "Output " + std::to_string(c) : "Base")));
        data.pXValues.push_back((long long)c + 1);
    }
    data.SetPointLabels(labels);
    data.nPoints = (long long)m;

    std::vector<double> logSum(m, 0.0), wSum(m, 0.0);
    for (size_t r = 0; r < names.size(); ++r) {
        CAnaGraphRow row;
        row.name = names[r];
        for (size_t c = 0; c < m; ++c) {
            double v = raw[r][c];
            // Base 2.0 against 3.0 gives 1.5, and the base column itself becomes 1. Where the base
            // is missing or zero there is nothing to divide by, so the cell becomes a hole.
            if (v != hole && !def.bAbsolute) {
                const double base = raw[r][0];
                v = base != hole && base != 0 ? v / base : hole;
            }
            row.values.push_back(v);
            // The logarithm needs a positive value, so zeros and holes add neither to the sum nor
            // to the weight. Each column is thus averaged over the commands it has values for.
            if (v != hole && v > 0) {
                logSum[c] += weight[r] * std::log(v);
                wSum[c] += weight[r];
            }
        }
        data.ppRows.push_back(std::move(row));
    }
    if (!names.empty()) {
        CAnaGraphRow g;
        g.name = "WGHT GMEAN";
        // Weights 3 and 1 with values 2 and 4 give exp((3 ln 2 + ln 4) / 4), about 2.378. A column
        // with no usable value shows a hole.
        for (size_t c = 0; c < m; ++c)
            g.values.push_back(wSum[c] > 0 ? std::exp(logSum[c] / wSum[c]) : hole);
        data.ppRows.push_back(std::move(g));
    }
    data.nRows = (long long)data.ppRows.size();
    if (!run.WriteText(run.grpPath, names.empty() ? std::string() : data.WriteText()))
        run.Fail("The report output could not be written to " + run.grpPath);
    else
        run.Finish(true, false);
}
