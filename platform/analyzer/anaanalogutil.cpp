// The Command Data analyzer: the response messages of the selected commands
// (failures, and successes and error messages when asked), with the chosen
// control characters shown as escape sequences (text output).
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <cstdio>

namespace {
struct Escape {
    char c;
    const char* text;
};
// The order matters: AnaAnalogUtil pairs these entries by index with its own list of definition
// flags, so a change here has to be made there too.
const Escape kEscapes[5] = {{'\r', "\\r"}, {'\n', "\\n"}, {'\b', "\\b"}, {'\f', "\\f"}, {'\t', "\\t"}};
} // namespace

void AnaAnalogUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("cmddata"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter::Uses uses = CAnaRecordFilter::Uses::SelectionsOnly();
    CAnaRecordFilter filter(def, run.log, uses);

    bool convert[5] = {};
    const int flags[5] = {def.bCarriageReturn, def.bNewLine, def.bBackSpace, def.bFormFeed, def.bHorizontalTab};
    // A control character is converted when its own flag is set or when its two-character escape
    // text occurs in szEscapeSequence. A sequence holding \r\n as typed text therefore turns on
    // the first two entries even with both flags off.
    for (int i = 0; i < 5; ++i)
        convert[i] = flags[i] || (def.szEscapeSequence && def.szEscapeSequence->find(kEscapes[i].text) != std::string::npos);

    CAnaRun::TextFile file;
    if (!run.OpenTextOutput(file, "Command Data Report"))
        return;
    uint64_t shown = 0;
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (r.message == kNoString || !filter.Pass(r, ms))
                return;
            const bool error = r.flags & RF_ERROR_MESSAGE;
            // The error flag is tested before the status, so an error message depends on
            // bProcessErrors alone, whatever its status. Of the remaining records, failures get
            // through unasked and passes need bProcessInFull.
            if (error && !def.bProcessErrors)
                return;
            if (!error && r.status == CS_PASS && !def.bProcessInFull)
                return;
            std::string msg;
            for (char c : run.log.String(r.message)) {
                bool done = false;
                for (int i = 0; i < 5; ++i)
                    if (convert[i] && c == kEscapes[i].c) {
                        msg += kEscapes[i].text;
                        done = true;
                    }
                if (!done)
                    msg += c;
            }
            char head[96];
            // Milliseconds become seconds with three decimals, right-aligned in ten columns: 12345
            // prints as 12.345 after four blanks.
            std::snprintf(head, sizeof head, "%10.3f ", r.lastRecv / 1000.0);
            file.Put(head + run.log.TesterName(r.tester) + " " + run.log.String(r.script) + " " +
                     run.log.String(r.command) + (error ? " ERROR: " : r.status == CS_PASS ? " OK: " : " FAIL: ") + msg +
                     "\n");
            ++shown;
        }))
        return;
    // A run in which no record was written is reported as having no output, hence the count.
    run.FinishStreamedText(file, shown > 0);
}
