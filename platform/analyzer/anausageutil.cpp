// The Command Usage analyzer: how often each command ran, over the run, per
// virtual tester, per script, or per virtual tester and script (text output).
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Counts the log records that pass the definition's selections and hands the result on as one text
// table. A single pass over the records fills an ordered map keyed by group and command; a second
// walk over that map prints a heading at each new group and one row per command. Nothing is
// formatted if the run cannot begin, the record pass stops early or a cancel is found.
void AnaUsageUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("usage"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter::Uses uses = CAnaRecordFilter::Uses::SelectionsOnly();
    CAnaRecordFilter filter(def, run.log, uses);
    const int by = def.nSummaryChecked; // 0 run, 1 tester, 2 script, 3 tester and script

    // (group key, command) -> count, passed/failed; group key 0 for the run.
    struct Use {
        uint64_t count = 0, failed = 0;
    };
    // Sorting by group key first keeps all commands of a group together, which the heading logic
    // below relies on.
    std::map<std::pair<uint64_t, uint32_t>, Use> uses_;
    uint64_t total = 0;
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (!filter.Pass(r, ms))
                return;
            // Tester and script share one key, tester in the high half: tester 3 with script 7
            // gives 3 * 2^32 + 7 = 12884901895. The headings split it again.
            uint64_t key = 0;
            if (by == 1)
                key = r.tester;
            else if (by == 2)
                key = r.script;
            else if (by == 3)
                key = (uint64_t(r.tester) << 32) | r.script;
            Use& u = uses_[{key, r.command}];
            ++u.count;
            // Any status other than CS_PASS counts as failed.
            if (r.status != CS_PASS)
                ++u.failed;
            ++total;
        }))
        return;
    if (!run.CheckCancel())
        return;

    std::string text;
    // With no counted command the text stays empty, without even a title.
    if (total) {
        static const char* kBy[] = {"Run", "Virtual tester", "Script", "Virtual tester and Script"};
        text = "Command Usage Report\n";
        text += "Test log: " + run.out->szLogName.value_or("") + "\n";
        text += std::string("Summary: ") + (by >= 0 && by <= 3 ? kBy[by] : "Run") + "\n";
        // Differs from the run-wide key 0, so that report gets its heading too.
        uint64_t lastKey = UINT64_MAX;
        char buf[160];
        for (const auto& [k, u] : uses_) {
            if (k.first != lastKey) {
                lastKey = k.first;
                std::string heading;
                if (by == 1)
                    heading = "Virtual tester " + run.log.TesterName(uint32_t(k.first));
                else if (by == 2)
                    heading = "Script " + run.log.String(uint32_t(k.first));
                else if (by == 3)
                    heading = "Virtual tester " + run.log.TesterName(uint32_t(k.first >> 32)) + ", script " +
                              run.log.String(uint32_t(k.first & 0xFFFFFFFFu));
                else
                    heading = "Run";
                text += "\n" + heading + "\n";
                std::snprintf(buf, sizeof buf, "    %-40s %10s %10s\n", "Command ID", "Count", "Failed");
                text += buf;
            }
            std::snprintf(buf, sizeof buf, "    %-40s %10llu %10llu\n", run.log.String(k.second).c_str(),
                          (unsigned long long)u.count, (unsigned long long)u.failed);
            text += buf;
        }
        std::snprintf(buf, sizeof buf, "\nTotal commands: %llu\n", (unsigned long long)total);
        text += buf;
    }
    run.FinishText(text);
}
