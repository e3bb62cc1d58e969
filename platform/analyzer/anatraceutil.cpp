// The Command Trace analyzer: every selected command in log order with its
// virtual tester, script, source line, command count, response class, status
// and, unless excluded, its time stamps; environment-variable classes that
// changed at a command are listed under it (text output).
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <cstdio>

// Writes each line straight from the record callback, so the output keeps the order in which
// ForEachRecord delivers the records and no record is held in memory.
void AnaTraceUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("trace"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter::Uses uses = CAnaRecordFilter::Uses::SelectionsOnly();
    uses.status = uses.traceTypes = uses.traceLines = true;
    CAnaRecordFilter filter(def, run.log, uses);
    static const char* const kClass[RC_COUNT] = {"HTTP connect", "HTTP", "Timer", "Testcase", "Socket",
                                                  "SQL", "IIOP", "TUXEDO", "Harlin"};
    // Bit i stands for kTraceEnvVars[i]. Without a setting all eight classes are listed, and the
    // setting n alone lists none; otherwise each letter found sets its bit, so entries 0 and 2
    // give mask 5.
    uint8_t envMask = 0xFF;
    if (def.szEnvVars) {
        envMask = 0;
        if (*def.szEnvVars != "n")
            for (int i = 0; i < 8; ++i)
                if (def.szEnvVars->find(kTraceEnvVars[i].letter) != std::string::npos)
                    envMask |= uint8_t(1u << i);
    }
    CAnaRun::TextFile file;
    if (!run.OpenTextOutput(file, "Command Trace Report"))
        return;
    uint64_t shown = 0;
    char buf[160];
    auto ts = [](uint32_t t) {
        char b[24];
        // An unset time prints as a dash; others are divided by 1000, so 1234 prints as 1.234.
        if (t == kNoTime)
            return std::string("-");
        std::snprintf(b, sizeof b, "%.3f", t / 1000.0);
        return std::string(b);
    };
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (!filter.Pass(r, ms))
                return;
            // The class is checked before it indexes kClass, and an unknown one prints as a
            // question mark. Names stay out of buf because their length is not bounded.
            std::snprintf(buf, sizeof buf, " line %u #%u %s %s", r.sourceLine, r.commandCount,
                          r.responseClass < RC_COUNT ? kClass[r.responseClass] : "?",
                          r.status == CS_PASS ? "Pass" : "Fail");
            file.Put(run.log.TesterName(r.tester) + " " + run.log.String(r.script) + " " + run.log.String(r.command) +
                     buf);
            if (def.bTimestamps)
                file.Put(" connect " + ts(r.firstConnect) + "-" + ts(r.lastConnect) + " sent " + ts(r.firstSent) +
                         "-" + ts(r.lastSent) + " received " + ts(r.firstRecv) + "-" + ts(r.lastRecv));
            file.Put("\n");
            // Keeps the classes that are both flagged in the record and asked for: 6 with mask 5
            // leaves 4, entry 2 alone.
            const uint8_t env = r.envClasses & envMask;
            for (int i = 0; i < 8; ++i)
                if (env & (1u << i))
                    file.Put(std::string("    environment: ") + kTraceEnvVars[i].name + "\n");
            ++shown;
        }))
        return;
    // If no record passed the filter, the title lines are dropped as well and the file is left
    // empty.
    run.FinishStreamedText(file, shown > 0);
}
