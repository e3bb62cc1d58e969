// The Command Status analyzer: passed and failed responses per command ID,
// per failing command ID, per virtual tester or per script, with a summary row.
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Tallies the filtered records in a flat array indexed by the chosen key, turns the used slots
// into named rows, sorts them and puts each one into both the graph data and the text table.
void AnaStatusUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("status"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter filter(def, run.log, {});
    const int by = def.nSummaryChecked; // 0 command, 1 failing command, 2 tester, 3 script

    struct Counts {
        long long passed = 0, failed = 0;
    };
    // Keyed by string index (commands, scripts) or tester index.
    std::vector<Counts> counts(std::max(run.log.Strings().size(), run.log.Testers().size()) + 1);
    std::vector<char> seen(counts.size(), 0);
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (!filter.Pass(r, ms))
                return;
            const uint32_t key = by == 2 ? r.tester : by == 3 ? r.script : r.command;
            // The array covers the larger of the string and tester tables; a record whose index
            // lies beyond it is left out of the counts.
            if (key >= counts.size())
                return;
            seen[key] = 1;
            (r.status == CS_PASS ? counts[key].passed : counts[key].failed)++;
        }))
        return;

    std::vector<std::pair<std::string, Counts>> rows;
    for (size_t k = 0; k < counts.size(); ++k) {
        // For failing commands a row needs at least one failure, but it keeps its passes, so its
        // percentages still refer to all its counted responses.
        if (!seen[k] || (by == 1 && counts[k].failed == 0))
            continue;
        rows.push_back({by == 2 ? run.log.TesterName(uint32_t(k)) : run.log.String(uint32_t(k)), counts[k]});
    }
    const bool numeric = def.bMagnitudeSort;
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b) { return CAnaRun::CommandLess(a.first, b.first, numeric); });

    CAnaReportOutputData data;
    data.nDataKind = GDK_STATUS;
    data.nScaleFactor = 100;
    run.ApplyGraphSettings(data, by == 2 ? "Virtual Tester" : by == 3 ? "Script" : "Command ID", "Responses",
                           "Command Status Report");
    data.nPoints = 4;
    data.pXValues = {1, 2, 3, 4};
    std::string table = "CmdID NUM Passed Failed % Passed % Failed\n";
    Counts sum;
    auto add = [&](const std::string& name, const Counts& c) {
        CAnaGraphRow row;
        row.name = name;
        row.nPassed = c.passed;
        row.nFailed = c.failed;
        row.nNum = c.passed + c.failed;
        // With 3 passed and 1 failed, nNum is 4 and the shares are 75 and 25.
        row.dPctPassed = row.nNum ? 100.0 * double(c.passed) / double(row.nNum) : 0.0;
        row.dPctFailed = row.nNum ? 100.0 * double(c.failed) / double(row.nNum) : 0.0;
        char buf[128];
        // The buffer takes only the numbers, whose length is bounded; the name can be of any
        // length and is joined as a string.
        std::snprintf(buf, sizeof buf, " %lld %lld %lld %3.2f %3.2f\n", row.nNum, row.nPassed, row.nFailed,
                      row.dPctPassed, row.dPctFailed);
        table += name + buf;
        data.ppRows.push_back(std::move(row));
    };
    for (const auto& [name, c] : rows) {
        add(name, c);
        // Sums the listed rows only, so for failing commands the total leaves out commands that
        // never failed.
        sum.passed += c.passed;
        sum.failed += c.failed;
    }
    // Added after the sort so that it stays last. It counts as a row: five commands give nRows 6.
    if (!rows.empty())
        add(CAnaRun::kSummaryRow, sum);
    data.nRows = (long long)data.ppRows.size();
    // Without rows the graph file is written empty, while the table keeps its heading line.
    run.FinishGraph(rows.empty() ? std::string() : data.WriteText(), table);
}
