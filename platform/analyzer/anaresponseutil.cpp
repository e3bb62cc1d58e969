// The Response vs Time analyzer: one row per selected response with its
// script, command ID, status, start and end (milliseconds after the run
// start) and virtual tester.
#include "platform/analyzer/anarecordfilter.h"
#include "platform/analyzer/anarun.h"

#include <algorithm>

void AnaResponseUtil(AnalyzerParams* params)
{
    CAnaRun run(params);
    if (!run.Begin("response"))
        return;
    const CLoadTestReportDef& def = *run.def;
    CAnaRecordFilter::Uses uses;
    uses.status = true;
    CAnaRecordFilter filter(def, run.log, uses);

    struct Resp {
        uint32_t command, script, tester, count;
        uint32_t start, end;
        bool passed;
    };
    std::vector<Resp> resps;
    if (!run.ForEachRecord([&](const MasterLogRecord& r) {
            int64_t ms = 0;
            if (!filter.Pass(r, ms))
                return;
            resps.push_back({r.command, r.script, r.tester, r.commandCount, filter.StartOf(r), filter.EndOf(r),
                             r.status == CS_PASS});
        }))
        return;

    // nSorting: 0 alphabetic and 1 numeric by command ID, 2 by run time.
    const int sorting = def.nSorting;
    std::stable_sort(resps.begin(), resps.end(), [&](const Resp& a, const Resp& b) {
        if (sorting == 2 || a.command == b.command)
            return a.end < b.end;
        return CAnaRun::CommandLess(run.log.String(a.command), run.log.String(b.command), sorting == 1);
    });
    if (!run.CheckCancel())
        return;

    // The header, then the rows streamed out one by one: an output of
    // millions of responses is never held as text.
    CAnaReportOutputData data;
    data.nDataKind = GDK_RESPONSE;
    data.nScaleFactor = 1;
    run.ApplyGraphSettings(data, "Time (ms)", "Response", "Response vs Time Report");
    data.nPoints = 2;
    data.nRows = (long long)resps.size();
    CAnaRun::TextFile grp, table;
    if (!grp.Open(run.grpPath) || !table.Open(run.txtPath))
        return void(run.Fail("The report output could not be written to " + run.grpPath));
    grp.Put(data.WriteText());
    table.Put("VT Script CmdID Status Start End\n");
    CAnaGraphRow row;
    for (size_t i = 0; i < resps.size(); ++i) {
        const Resp& x = resps[i];
        row.nFirst = (long long)x.tester + 1; // the virtual tester's number in the run
        row.nSecond = x.count;
        row.strScript = run.log.String(x.script);
        row.name = run.log.String(x.command);
        row.bPassed = x.passed;
        row.dStart = x.start;
        row.dEnd = x.end;
        row.strTester = run.log.TesterName(x.tester);
        grp.Put(CAnaReportOutputData::ResponseRowText(row));
        table.Put(row.strTester + " " + row.strScript + " " + row.name + (x.passed ? " Pass " : " Fail ") +
                  std::to_string(x.start) + " " + std::to_string(x.end) + "\n");
        if (i % 4096 == 0 && !run.CheckCancel())
            return;
    }
    if (!grp.Close(!resps.empty()))
        return void(run.Fail("The report output could not be written to " + run.grpPath));
    run.FinishStreamedText(table, true, true);
}
