/*
 * Checks which log records a report definition lets through and which response time it gives them.
 * The fixture writes a log of eight records with simple arithmetic in their fields, keeps the same
 * records in memory, and opens the log for the filter to consult. A test sets fields of a
 * definition, runs the eight records through a filter built from it, and compares the record
 * numbers that pass. The second test also passes a set of uses, which decides which parts of the
 * definition the filter applies.
 */
#include "platform/analyzer/anarecordfilter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A small log whose every record is known: tester i (of 4) sends command
// "c<k>" at 1000·k ms; testers join at 0, 1000, 2000 and 3000 ms.
class RecordFilterTest : public testing::Test {
protected:
    // The log must be finished before it is opened for reading. Because the fields follow from k,
    // an expected list can be worked out by hand.
    void SetUp() override
    {
        path = dir.filePath("m.log").toStdString();
        MasterLogWriter w;
        ASSERT_TRUE(w.Open(path, 0));
        for (uint32_t t = 0; t < 4; ++t) {
            w.AddTester("G", t + 1, t + 100);
            // One tester at 0 ms, two from 1000, three from 2000 and four from 3000. The stable
            // load cases depend on these steps.
            w.AddLoadPoint(t * 1000, t + 1);
        }
        for (uint32_t k = 0; k < 8; ++k) {
            MasterLogRecord r;
            r.command = w.Intern("c" + std::to_string(k));
            r.script = w.Intern(k % 2 ? "Odd" : "Even");
            r.tester = k % 4;
            r.responseClass = uint8_t(k % 4 == 0 ? RC_HTTP_CONNECTION : k % 4 == 1 ? RC_TIMER : k % 4 == 2 ? RC_TESTCASE : RC_SQL);
            r.status = k % 3 == 0 ? CS_FAIL : CS_PASS;
            r.sourceLine = 10 + k;
            r.commandCount = k + 1;
            r.firstSent = 1000 * k;
            r.lastSent = r.firstSent + 10;
            // Makes the default response time 100·k + 5 ms: last received minus last sent, for
            // example 305 for record 3.
            r.firstRecv = r.lastSent + 100 * k;
            r.lastRecv = r.firstRecv + 5;
            // Only records 0 and 4 get connect times, so a calculation that starts at the connect
            // has nothing to work with for the other six.
            if (k % 4 == 0) {
                r.firstConnect = r.firstSent - 50;
                r.lastConnect = r.firstSent - 20;
            }
            records.push_back(r);
            ASSERT_TRUE(w.Append(r));
        }
        ASSERT_TRUE(w.Finish());
        ASSERT_TRUE(log.Open(path)) << log.error();
    }

    // The command numbers k that pass, and their response times.
    std::vector<std::pair<int, int64_t>> Passing(const CLoadTestReportDef& def, CAnaRecordFilter::Uses uses = {})
    {
        // The filter takes its settings from the definition when it is built, so a test changes
        // the definition first and calls this again after a further change.
        CAnaRecordFilter f(def, log, uses);
        std::vector<std::pair<int, int64_t>> out;
        for (size_t k = 0; k < records.size(); ++k) {
            int64_t ms = 0;
            if (f.Pass(records[k], ms))
                out.push_back({int(k), ms});
        }
        return out;
    }
    static std::vector<int> Ks(const std::vector<std::pair<int, int64_t>>& v)
    {
        std::vector<int> k;
        for (auto& p : v)
            k.push_back(p.first);
        return k;
    }

    // Declared first and so destroyed last: the reader below is gone before the folder with its
    // file is removed.
    QTemporaryDir dir;
    std::string path;
    std::vector<MasterLogRecord> records;
    MasterLogReader log;
};

TEST_F(RecordFilterTest, EachDefinitionFieldNarrowsAsDocumented)
{
    // The wanted numbers follow from the fixture. For the period 2s..5s, record 5 was last sent at
    // 5010 ms and falls out, while record 2 at 2010 is in. For a stable load of 2-3, record 1
    // (1010 ms) sees two testers and record 2 (2010 ms) three; from record 3 on there are four.
    const struct {
        const char* name;
        void (*set)(CLoadTestReportDef&);
        std::vector<int> want;
    } cases[] = {
        {"defaults", [](CLoadTestReportDef&) {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"time period 2s..5s", [](CLoadTestReportDef& d) { d.bBeginTime = d.bEndTime = 1; d.nBeginTime = 2; d.nEndTime = 5; }, {2, 3, 4}}, // by the start event (last sent)
        {"response range 0.3..0.5 s", [](CLoadTestReportDef& d) {
             d.bLowerResponseLimit = d.bUpperResponseLimit = 1;
             d.szLowerResponseLimit = "0.3";
             d.szUpperResponseLimit = "0.5";
         }, {3, 4}}, // 305 and 405 ms
        {"limits set but switched off", [](CLoadTestReportDef& d) { d.szLowerResponseLimit = "9"; }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"stable load of 3 or more", [](CLoadTestReportDef& d) { d.bLoadLevel = 1; d.nLoadLevel = 3; }, {2, 3, 4, 5, 6, 7}},
        {"stable load 2-3", [](CLoadTestReportDef& d) { d.bLoadLevel = d.bLoadLevelRange = 1; d.nLoadLevel = 2; d.nLoadLevelMax = 3; }, {1, 2}},
        {"stable load of all testers", [](CLoadTestReportDef& d) { d.bLoadLevel = 1; d.nLoadLevel = CLoadTestReportDef::kAll; }, {3, 4, 5, 6, 7}},
        {"timers and test cases only", [](CLoadTestReportDef& d) {
             d.bResponseTypes = 1;
             // With HTTP connections and the others switched off, the timer and test case classes
             // are left, which are k % 4 of 1 and 2. SQL falls under the others.
             d.bHttpConnectionChecked = d.bOthersChecked = 0;
         }, {1, 2, 5, 6}},
        {"calculation from the connect", [](CLoadTestReportDef& d) { d.szCalculation = "fcfr"; }, {0, 4}},
        {"script Odd", [](CLoadTestReportDef& d) { d.bSelectedScripts = 1; d.szzSelectedScripts = {"Odd"}; }, {1, 3, 5, 7}},
        {"commands", [](CLoadTestReportDef& d) { d.bSelectedCommands = 1; d.szzSelectedCommands = {"c2", "c7", "zz"}; }, {2, 7}},
        {"list without its flag", [](CLoadTestReportDef& d) { d.szzSelectedCommands = {"c2"}; }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"testers G[2] and G[4]", [](CLoadTestReportDef& d) { d.bSelectedUsers = 1; d.szzSelectedUsers = {"G[2]", "G[4]"}; }, {1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadTestReportDef def(ANA_PERFORMANCE);
        c.set(def);
        EXPECT_EQ(Ks(Passing(def)), c.want);
    }
    // The response time follows the calculation code.
    CLoadTestReportDef def(ANA_PERFORMANCE);
    EXPECT_EQ(Passing(def)[3].second, 305); // last received - last sent
    def.szCalculation = "fsfr";
    // First received minus first sent: for record 3 that is 3310 - 3000.
    EXPECT_EQ(Passing(def)[3].second, 310);
    def.szCalculation = "fcfr";
    // Index 1 is the second record that passed, not record 1, because just 0 and 4 survive this
    // calculation.
    EXPECT_EQ(Passing(def)[1].second, 460); // record 4: 4010 + 400 - 3950
}

TEST_F(RecordFilterTest, StatusAndTraceFilters)
{
    // Starts from the selections alone and adds the three trace filters. The calculation is not
    // among them, which is why "fcfr" drops no record in the last case, though it leaves two in
    // the test above.
    CAnaRecordFilter::Uses trace = CAnaRecordFilter::Uses::SelectionsOnly();
    trace.status = trace.traceTypes = trace.traceLines = true;
    const struct {
        const char* name;
        void (*set)(CLoadTestReportDef&);
        std::vector<int> want;
    } cases[] = {
        {"fail only", [](CLoadTestReportDef& d) { d.nResponseStatus = 117; }, {0, 3, 6}},
        {"pass only", [](CLoadTestReportDef& d) { d.nResponseStatus = 101; }, {1, 2, 4, 5, 7}},
        {"trace types t and q", [](CLoadTestReportDef& d) { d.szResponseTypes = "tq"; }, {1, 3, 5, 7}},
        {"trace types none", [](CLoadTestReportDef& d) { d.szResponseTypes = "n"; }, {}},
        {"source lines", [](CLoadTestReportDef& d) { d.szSourceLine = "10,15-16"; }, {0, 5, 6}},
        {"command counts", [](CLoadTestReportDef& d) { d.szCommandCount = "2-3,8"; }, {1, 2, 7}},
        {"connect times not needed", [](CLoadTestReportDef& d) { d.szCalculation = "fcfr"; }, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadTestReportDef def(ANA_COMMAND_TRACE);
        c.set(def);
        EXPECT_EQ(Ks(Passing(def, trace)), c.want);
    }
}

} // namespace
