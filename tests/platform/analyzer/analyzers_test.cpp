/*
 * Checks the analyzer from end to end: demo logs are generated, analyzed, and the graph, text and
 * control files read back. The fixture keeps one log path, one work directory and the true figures
 * of the last generated log. A test normally calls Generate() first, then Run(), then Graph() on
 * the same output object. The expected figures are worked out here from the generated records, so
 * an error in the analyzer's arithmetic shows up as a difference. The plain tests near the end
 * cover percentiles, run map text and damaged logs without the fixture.
 */
#include "platform/analyzer/analyzerparams.h"
#include "platform/analyzer/anapercentiles.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/runmapfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

// Reference figures computed the plain way: a full sort and the textbook formulas.
double RefPercentile(std::vector<double> v, int p, bool interpolate)
{
    // The vector is taken by value, so sorting leaves the caller's sample order alone. It must
    // hold at least one value, as both branches index into it.
    std::sort(v.begin(), v.end());
    const double n = double(v.size());
    if (interpolate) {
        // Linear interpolation between neighbours. For the values 1 to 10 and p = 70, h is 9 * 0.7
        // = 6.3, so lo is 6, frac is 0.3 and the result is 7 + 0.3 * (8 - 7) = 7.3.
        const double h = (n - 1) * p / 100.0;
        // The 1e-9 keeps a product that rounding left just under a whole number from falling to
        // the index below.
        const size_t lo = size_t(std::floor(h + 1e-9));
        const double frac = h - double(lo);
        return lo + 1 < v.size() ? v[lo] + frac * (v[lo + 1] - v[lo]) : v[lo];
    }
    // Nearest rank: ten values and p = 70 give k = 7, the seventh smallest. Here the 1e-9 is
    // subtracted, so rounding just above a whole number does not move to the next rank. For p = 0,
    // k is 0 and is raised to 1, which picks the smallest value.
    size_t k = size_t(std::ceil(p / 100.0 * n - 1e-9));
    return v[std::max<size_t>(k, 1) - 1];
}

// Both maps are keyed by command ID. In status, first counts the records with CS_PASS and second
// counts the records with any other status.
struct Truth {
    std::map<std::string, std::vector<double>> samples; // seconds
    std::map<std::string, std::pair<long long, long long>> status;
};

// Shared state of the analyzer tests. GoogleTest builds a fresh fixture for each test, so logs,
// work files and truth do not carry over from one test to the next.
class AnalyzerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The log lies beside the work directory, not in it, so the cancel test can demand that
        // the work directory is empty.
        logPath = dir.filePath("master.log").toStdString();
        work = dir.filePath("work").toStdString();
        QDir().mkpath(QString::fromStdString(work));
    }

    // A generated log; the true figures come from the records as they are written.
    void Generate(uint64_t records, uint32_t seed = 7)
    {
        DemoMasterLogOptions o;
        o.records = records;
        o.seed = seed;
        o.runMapPath = dir.filePath("run_mapfile").toStdString();
        truth = Truth();
        // Records name their command by a reference that only an opened log can turn into text.
        // They are therefore collected while the log is written and resolved once the reader has
        // it open.
        std::vector<MasterLogRecord> recs;
        o.onRecord = [&](const MasterLogRecord& r) { recs.push_back(r); };
        ASSERT_TRUE(WriteDemoMasterLog(logPath, o));
        MasterLogReader log;
        ASSERT_TRUE(log.Open(logPath)) << log.error();
        for (const auto& r : recs) {
            const std::string& cmd = log.String(r.command);
            // Times are in milliseconds and the truth is in seconds: sent at 1000 and received at
            // 1250 gives 0.25. Converting before subtracting keeps the difference signed whatever
            // the field type.
            truth.samples[cmd].push_back((double(r.lastRecv) - double(r.lastSent)) / 1000.0);
            auto& s = truth.status[cmd];
            (r.status == CS_PASS ? s.first : s.second)++;
        }
    }

    // Runs the analyzer in the calling thread and succeeds only if it is both done and without an
    // error code. The message is kept in the fixture so that a failing assertion can print it.
    bool Run(const CLoadTestReportDef& def, CAnaReportOutput& out)
    {
        AnalyzerParams p;
        p.pDefinition = &def;
        p.pOutput = &out;
        out.szWorkDir = work;
        // A preset input path is kept: the Compare runs read a graph file instead of the generated
        // log.
        if (!out.szInputPath)
            out.szInputPath = logPath;
        RunAnalyzer(&p);
        message = p.szMessage;
        return p.bDone == 1 && p.nResult == 0;
    }

    CAnaReportOutputData Graph(const CAnaReportOutput& out)
    {
        // A function that returns a value cannot use the ASSERT macros, so failures are recorded
        // with EXPECT and an empty or partly read object is returned.
        CAnaReportOutputData d;
        EXPECT_TRUE(out.szGrpFile);
        if (out.szGrpFile) {
            EXPECT_TRUE(d.ReadFile(*out.szGrpFile)) << d.error();
        }
        return d;
    }

    QTemporaryDir dir;
    std::string logPath, work, message;
    Truth truth;
};

TEST_F(AnalyzerTest, PerformanceFiguresEqualAnIndependentComputation)
{
    // One reading thread, and several (a log large enough to be split).
    for (auto [records, interpolate] : {std::pair{20000, true}, {20000, false}, {400000, true}}) {
        SCOPED_TRACE(testing::Message() << records << " records, interpolate " << interpolate);
        Generate(uint64_t(records));
        CLoadTestReportDef def(ANA_PERFORMANCE);
        def.bPercentileInterpolation = interpolate;
        def.bWideFormat = 1;
        // The range 70-72 stands for three percentiles, so this list asks for ten columns. They
        // must match ps below in number and order.
        def.szPercentiles = "1,25,50,70-72,90,95,99,100";
        CAnaReportOutput out;
        ASSERT_TRUE(Run(def, out)) << message;
        CAnaReportOutputData d = Graph(out);
        const std::vector<int> ps{1, 25, 50, 70, 71, 72, 90, 95, 99, 100};
        ASSERT_EQ(d.ppPointLabels.size(), ps.size());
        // One row for each command in the truth, plus the TOTAL row.
        ASSERT_EQ(d.ppRows.size(), truth.samples.size() + 1);
        EXPECT_EQ(d.ppRows.back().name, "TOTAL");
        // Gathers the samples of the command rows as they are visited. The TOTAL row is compared
        // with this sum of parts, so it has to come last.
        std::vector<double> all;
        const double tol = 0.5 / 1000 + 1e-12; // rounded to the scale factor
        for (const auto& row : d.ppRows) {
            SCOPED_TRACE(row.name);
            std::vector<double> v;
            if (row.name == "TOTAL") {
                v = all;
            } else {
                ASSERT_TRUE(truth.samples.count(row.name));
                v = truth.samples[row.name];
                all.insert(all.end(), v.begin(), v.end());
            }
            double sum = 0;
            for (double x : v)
                sum += x;
            const double mean = sum / double(v.size());
            // Sample standard deviation, dividing by n - 1: for 1, 2, 3, 4 the squares add up to
            // 5, and the result is the root of 5 / 3, about 1.29. A command needs two samples or
            // more for this to be defined.
            double ss = 0;
            for (double x : v)
                ss += (x - mean) * (x - mean);
            EXPECT_EQ(row.nNum, (long long)v.size());
            EXPECT_NEAR(row.dMean, mean, tol);
            EXPECT_NEAR(row.dStdDev, std::sqrt(ss / double(v.size() - 1)), tol);
            for (size_t i = 0; i < ps.size(); ++i)
                EXPECT_NEAR(row.values[i], RefPercentile(v, ps[i], interpolate), tol) << ps[i];
        }
        // Rows in alphabetic order of their command IDs, all shown.
        for (size_t i = 1; i + 1 < d.ppRows.size(); ++i)
            EXPECT_LT(d.ppRows[i - 1].name, d.ppRows[i].name);
        EXPECT_EQ(d.nShownRows, d.nRows);
        ASSERT_TRUE(out.szControlFile);
        // A second output object that knows nothing but the control file path must recover the
        // type and the graph file from it.
        CAnaReportOutput ctl;
        ctl.szControlFile = out.szControlFile;
        ASSERT_TRUE(ctl.ReadControlFile());
        EXPECT_EQ(ctl.nType, 0);
        EXPECT_EQ(ctl.szGrpFile, out.szGrpFile);
    }
}

TEST_F(AnalyzerTest, StatusCountsEqualTheGeneratedOnes)
{
    Generate(5000);
    CLoadTestReportDef def(ANA_STATUS);
    CAnaReportOutput out;
    ASSERT_TRUE(Run(def, out)) << message;
    CAnaReportOutputData d = Graph(out);
    ASSERT_EQ(d.ppRows.size(), truth.status.size() + 1);
    long long passed = 0, failed = 0;
    // Stops before the last row, which holds the totals and has no entry in truth.status; at()
    // would throw for it.
    for (size_t i = 0; i + 1 < d.ppRows.size(); ++i) {
        const auto& row = d.ppRows[i];
        const auto& want = truth.status.at(row.name);
        EXPECT_EQ(row.nPassed, want.first) << row.name;
        EXPECT_EQ(row.nFailed, want.second) << row.name;
        EXPECT_EQ(row.nNum, want.first + want.second);
        // Percentages carry two decimals, so they may be off by half of the last one: 2 of 3 is
        // 66.6667, shown as 66.67.
        EXPECT_NEAR(row.dPctPassed, 100.0 * want.first / double(row.nNum), 0.005 + 1e-9);
        passed += want.first;
        failed += want.second;
    }
    EXPECT_EQ(d.ppRows.back().nPassed, passed);
    EXPECT_EQ(d.ppRows.back().nFailed, failed);
    // Makes sure the demo log has failures at all. Without any, the check of the failing rows
    // below would prove nothing.
    EXPECT_GT(failed, 0);

    // Failing command IDs only.
    def.nSummaryChecked = 1;
    CAnaReportOutput out2;
    ASSERT_TRUE(Run(def, out2));
    // The loop binds to a member of the temporary returned by Graph(), which keeps that whole
    // temporary alive until the loop ends.
    for (const auto& row : Graph(out2).ppRows)
        EXPECT_GT(row.nFailed, 0) << row.name;
}

TEST_F(AnalyzerTest, FiltersNarrowTheSamples)
{
    Generate(4000);
    MasterLogReader log;
    ASSERT_TRUE(log.Open(logPath));
    // The map is ordered, so this is the alphabetically first command.
    const std::string cmd = truth.samples.begin()->first;

    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bSelectedCommands = 1;
    def.szzSelectedCommands = {cmd};
    def.bLowerResponseLimit = 1;
    def.szLowerResponseLimit = "0.1";
    CAnaReportOutput out;
    ASSERT_TRUE(Run(def, out)) << message;
    CAnaReportOutputData d = Graph(out);
    // The selected command and the TOTAL row.
    ASSERT_EQ(d.ppRows.size(), 2u);
    EXPECT_EQ(d.ppRows[0].name, cmd);
    long long want = 0;
    // The limit is inclusive: a response of exactly 100 ms counts. The small slack stops rounding
    // in 0.1 from excluding it.
    for (double s : truth.samples[cmd])
        want += s >= 0.1 - 1e-12;
    EXPECT_EQ(d.ppRows[0].nNum, want);

    // A time window that ends before anything ran leaves nothing: an empty graph file.
    CLoadTestReportDef none(ANA_PERFORMANCE);
    // Selection by response type is switched on while the four types are switched off, so no
    // sample can qualify. The run still succeeds and still names a graph file.
    none.bResponseTypes = 1;
    none.bHttpConnectionChecked = none.bBlockTimersChecked = none.bOthersChecked = none.bTestcaseChecked = 0;
    CAnaReportOutput out2;
    ASSERT_TRUE(Run(none, out2));
    // Opened at its end, so tellg() is the file size. A file that cannot be opened gives -1 and
    // fails the check as well.
    std::ifstream g(*out2.szGrpFile, std::ios::ate);
    EXPECT_EQ(g.tellg(), 0);

    // Virtual testers by their indexed names.
    CLoadTestReportDef users(ANA_STATUS);
    users.nSummaryChecked = 2;
    users.bSelectedUsers = 1;
    // The names use the form that FormatIndexedName() builds, with the tester number padded by
    // zeros.
    users.szzSelectedUsers = {"Group1[02]", "Group2[10]"};
    CAnaReportOutput out3;
    ASSERT_TRUE(Run(users, out3));
    CAnaReportOutputData u = Graph(out3);
    // One row for each selected tester, in the order they were named, and one closing row.
    ASSERT_EQ(u.ppRows.size(), 3u);
    EXPECT_EQ(u.ppRows[0].name, "Group1[02]");
    EXPECT_EQ(u.ppRows[1].name, "Group2[10]");
}

TEST_F(AnalyzerTest, TextKindsResponseAndCompareProduceOutputs)
{
    Generate(3000);
    for (int type : {ANA_USAGE, ANA_COMMAND_DATA, ANA_COMMAND_TRACE}) {
        SCOPED_TRACE(type);
        CLoadTestReportDef def(type);
        def.nSummaryChecked = 3;
        def.szEnvVars = "h";
        def.szSourceLine = "10-13";
        CAnaReportOutput out;
        ASSERT_TRUE(Run(def, out)) << message;
        ASSERT_TRUE(out.szOutFile);
        std::ifstream f(*out.szOutFile);
        // The extra parentheses around the first argument are needed; without them this would
        // declare a function instead of a string.
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_GT(text.size(), 100u);
        if (type == ANA_COMMAND_TRACE) {
            EXPECT_EQ(text.find(" line 16 "), std::string::npos);
            EXPECT_NE(text.find(" line 13 "), std::string::npos);
            EXPECT_NE(text.find("environment: Connect-related"), std::string::npos);
        }
    }
    CLoadTestReportDef resp(ANA_RESPONSE);
    resp.nResponseStatus = 117;
    CAnaReportOutput rout;
    ASSERT_TRUE(Run(resp, rout)) << message;
    CAnaReportOutputData r = Graph(rout);
    long long failed = 0;
    for (const auto& [c, s] : truth.status)
        failed += s.second;
    // With this status setting the output has one row for each failed record, so its length must
    // equal the failures summed over the commands.
    EXPECT_EQ((long long)r.ppRows.size(), failed);
    for (const auto& row : r.ppRows)
        EXPECT_FALSE(row.bPassed);
    CAnaReportOutput rctl;
    rctl.szControlFile = rout.szControlFile;
    ASSERT_TRUE(rctl.ReadControlFile());
    EXPECT_EQ(rctl.nType, ANA_RESPONSE);
    EXPECT_EQ(rctl.szGrpFile, rout.szGrpFile);

    // Compare a Performance output with itself: every ratio is 1.
    CLoadTestReportDef perf(ANA_PERFORMANCE);
    CAnaReportOutput pout;
    ASSERT_TRUE(Run(perf, pout));
    const std::string base = work + "/base.grp";
    // Gives the Performance output a name of its own, so the later runs in the same work directory
    // can go on using it as their base.
    std::rename(pout.szGrpFile->c_str(), base.c_str());
    CLoadTestReportDef cmp(ANA_COMPARE);
    cmp.nCompareField = 2;
    cmp.nPercentile = 90;
    cmp.bWeighted = 1;
    CAnaReportOutput cout;
    cout.szInputPath = base;
    // The base is both the input and the only file compared with it, which makes two points,
    // labelled B and C1 by the quoted text below.
    cout.szCompareFiles = {base};
    cout.szCompareLabel = "\"B:C1\"";
    ASSERT_TRUE(Run(cmp, cout)) << message;
    CAnaReportOutputData c = Graph(cout);
    EXPECT_EQ(c.nSummaryRows, 2);
    EXPECT_EQ(c.ppPointLabels, (std::vector<std::string>{"B", "C1"}));
    EXPECT_EQ(c.ppRows.size(), truth.samples.size() + 1);
    for (const auto& row : c.ppRows)
        for (double v : row.values)
            EXPECT_NEAR(v, 1.0, 1e-3) << row.name;

    // Absolute means against an output that has one command only: the
    // others are holes ("N/A"), and the summary row skips them.
    const std::string only = truth.samples.begin()->first;
    CLoadTestReportDef one(ANA_PERFORMANCE);
    one.bSelectedCommands = 1;
    one.szzSelectedCommands = {only};
    CAnaReportOutput oout;
    ASSERT_TRUE(Run(one, oout));
    CLoadTestReportDef abs(ANA_COMPARE);
    abs.bAbsolute = 1;
    CAnaReportOutput aout;
    aout.szInputPath = base;
    aout.szCompareFiles = {*oout.szGrpFile};
    ASSERT_TRUE(Run(abs, aout)) << message;
    CAnaReportOutputData a = Graph(aout);
    // The expected mean comes from the generated samples and not from either graph file, so both
    // columns are checked against an outside figure.
    const double mean = [&] {
        double sum = 0;
        for (double x : truth.samples[only])
            sum += x;
        return sum / double(truth.samples[only].size());
    }();
    // Column 0 belongs to the base file and column 1 to the one-command file. Only column 1 can
    // have holes here, since the base holds the figures of each command.
    for (const auto& row : a.ppRows) {
        if (row.name == only) {
            EXPECT_NEAR(row.values[1], mean, 1e-3);
            EXPECT_NEAR(row.values[0], mean, 1e-3);
        } else if (row.name != "WGHT GMEAN") {
            EXPECT_EQ(row.values[1], a.dHole) << row.name;
        }
    }
    // With the holes left out a single mean remains, and the geometric mean of one value is that
    // value. A hole counted as a number would pull it away.
    EXPECT_NEAR(a.ppRows.back().values[1], mean, 1e-3);
}

TEST_F(AnalyzerTest, BadInputsFailWithAMessage)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaReportOutput out;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the analyzer opens it.
    std::ofstream(logPath) << "not a master log at all, just text that is long enough for a header....";
    EXPECT_FALSE(Run(def, out));
    EXPECT_EQ(message, "The file is not a master log file.");
    // Run() would fill in the work directory, so this case calls RunAnalyzer() directly and leaves
    // it unset.
    CAnaReportOutput noDir;
    noDir.szInputPath = logPath;
    AnalyzerParams p;
    p.pDefinition = &def;
    p.pOutput = &noDir;
    RunAnalyzer(&p);
    EXPECT_NE(p.nResult, 0);
    CLoadTestReportDef bad;
    bad.nType = 9;
    p.pDefinition = &bad;
    RunAnalyzer(&p);
    EXPECT_EQ(p.nResult, -1);
    // The done flag is set on failure too. A caller that polls it, as the cancel test does, would
    // otherwise wait forever.
    EXPECT_EQ(p.bDone, 1);
}

TEST_F(AnalyzerTest, CancelStopsALargeRunQuicklyAndLeavesNoFiles)
{
    DemoMasterLogOptions o;
    // Large enough that the run should still be busy when the cancel flag is set.
    o.records = 3000000;
    ASSERT_TRUE(WriteDemoMasterLog(logPath, o));
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaReportOutput out;
    out.szInputPath = logPath;
    out.szWorkDir = work;
    AnalyzerParams p;
    p.pDefinition = &def;
    p.pOutput = &out;
    // The thread uses def, out and p by reference, so it must be joined before they go out of
    // scope. No ASSERT may stand between here and join(): its early return would destroy a running
    // thread and end the process.
    std::thread worker([&] { RunAnalyzer(&p); });
    // Waits for real progress so that the cancel lands in the middle of the work. The test of
    // bDone ends the loop if the run stops early.
    while (p.nProgress.load() < 5 && !p.bDone.load())
        std::this_thread::yield();
    const auto t0 = std::chrono::steady_clock::now();
    p.bCancel = 1;
    // The time is taken up to the done flag, because that is what a waiting caller sees; join()
    // comes after the measurement.
    while (!p.bDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    const auto elapsed = std::chrono::steady_clock::now() - t0;
    worker.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 100);
    EXPECT_NE(p.nResult, 0);
    EXPECT_TRUE(QDir(QString::fromStdString(work)).isEmpty());
}

TEST(Percentiles, DefinitionOnSmallSets)
{
    // The wide sets follow the same definitions: 0, 1, 2, 5000000 at 50 percent gives rank 2, the
    // value 1, and interpolation gives h = 1.5, halfway between 1 and 2.
    const struct {
        std::vector<int32_t> v;
        int p;
        bool interp;
        double want;
    } cases[] = {
        {{1, 2, 3, 4}, 50, false, 2}, {{1, 2, 3, 4}, 50, true, 2.5}, {{1, 2, 3, 4}, 0, false, 1},
        {{1, 2, 3, 4}, 100, true, 4}, {{10}, 90, true, 10},          {{4, 1, 3, 2, 5, 6, 7, 8, 9, 10}, 70, false, 7},
        {{4, 1, 3, 2, 5, 6, 7, 8, 9, 10}, 70, true, 7.3},
        // Values too far apart to count: the selection path.
        {{0, 5000000, 2, 1}, 50, false, 1}, {{0, 5000000, 2, 1}, 50, true, 1.5}, {{0, 5000000, 2, 1}, 100, false, 5000000},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> v = c.v;
        EXPECT_DOUBLE_EQ(ExactPercentile(v, c.p, c.interp), c.want) << c.p << " " << c.interp;
    }
    // The list names 1 + 11 + 1 = 13 percentiles, and the limit cuts it to 12.
    EXPECT_EQ(ParsePercentileList("50,10-20,99", 12).size(), 12u);
    // Entries past the limit are dropped from the end: 99 is the sixth of five allowed.
    EXPECT_EQ(ParsePercentileList("50,70,80,90,95,99", 5).back(), 95);
    // Text that is no number is skipped, 150 is lowered to 100, and a reversed range is read as
    // 10-20. The order of the input is kept, so 100 stays first.
    EXPECT_EQ(ParsePercentileList("x,150,20-10", 12), (std::vector<int>{100, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(RunMap, WrittenMapReadsBackAndBadFilesAreRefused)
{
    RunMapData m;
    m.userBound = 12;
    m.scriptCount = 2;
    m.scripts = {{"Login", 3, {"  cmd one", "cmd two"}}, {"Browse", 4, {}}};
    // The script lists of the users are indexes into m.scripts counted from 0, so the second user
    // runs only "Browse".
    m.groups = {{"G", 2, {{1, 11, 0, {0, 1}}, {12, 22, 0, {1}}}}};
    const std::string text = RunMapText(m);
    RunMapData back;
    ASSERT_EQ(ReadRunMapText(text, back), RM_OK);
    EXPECT_EQ(back.scripts[0].commands, (std::vector<std::string>{"  cmd one", "cmd two"}));
    EXPECT_EQ(back.groups[0].users[1].number, 12);
    EXPECT_EQ(back.groups[0].users[0].scripts, (std::vector<int>{0, 1}));
    EXPECT_EQ(back.userBound, 12);
    // Junk bytes between records are skipped; 0xFF ends the stream.
    ASSERT_EQ(ReadRunMapText("  \n\n??X3\n\xFFgZ\x0e" "1\n", back), RM_OK);
    // The X3 before the 0xFF byte is taken, and the group after it is not. Groups from the earlier
    // read into the same object must be gone too.
    EXPECT_TRUE(back.groups.empty());
    EXPECT_EQ(back.userBound, 3);
    // The literals are split after \x0e because a hex escape swallows each hex digit that follows;
    // "\x0e1" would be one character.
    const char* refused[] = {"s x\x0e" "1",  "S1s a\x0e" "1s b\x0e" "2", "Cno script\n", "u1 2 3",
                             "gG\x0e" "1c4", "S1sname never ends",  "gG\x0e" "1u-1 2 3", "Sx"};
    for (const char* r : refused) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ReadRunMapText(r, back), RM_BAD_RECORD);
        // A refusal leaves nothing half read, not even a script that was parsed before the bad
        // record.
        EXPECT_TRUE(back.groups.empty() && back.scripts.empty());
    }
    EXPECT_EQ(ReadRunMapText("S1s" + std::string(44, 'n') + "\x0e" "1", back), RM_BAD_RECORD);
    EXPECT_EQ(ReadRunMapFile("/nonexistent/run_mapfile", back), RM_CANT_OPEN);
    // The bound sets the number of digits: 100 needs three, so 5 becomes 005, while 12 needs two.
    EXPECT_EQ(FormatIndexedName("G", 5, 100), "G[005]");
    EXPECT_EQ(FormatIndexedName("G", 10, 12), "G[10]");
    std::string name;
    long long n = 0;
    // Leading zeros are dropped from the number, and text after the closing bracket is ignored.
    EXPECT_TRUE(ParseIndexedName("Group 1[007]x", name, n));
    EXPECT_EQ(name, "Group 1");
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(ParseIndexedName("G[]", name, n));
}

TEST(MasterLog, DemoIsDeterministicAndDamageIsRefused)
{
    QTemporaryDir dir;
    const std::string a = dir.filePath("a.log").toStdString(), b = dir.filePath("b.log").toStdString();
    DemoMasterLogOptions o;
    o.records = 1000;
    ASSERT_TRUE(WriteDemoMasterLog(a, o));
    ASSERT_TRUE(WriteDemoMasterLog(b, o));
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::string sa((std::istreambuf_iterator<char>(fa)), {}), sb((std::istreambuf_iterator<char>(fb)), {});
    // Equal options must give equal bytes, so a failure on a generated log can be repeated.
    EXPECT_EQ(sa, sb);
    MasterLogReader r;
    ASSERT_TRUE(r.Open(a));
    EXPECT_EQ(r.RecordCount(), 1000u);
    EXPECT_EQ(r.TotalTesters(), 20u);
    EXPECT_EQ(r.TesterName(0), "Group1[01]");
    // Truncated by one byte, or its header flipped: refused, never read past the end.
    for (size_t cut : {sa.size() - 1, size_t(100), size_t(10)}) {
        // Cuts of one byte, to 100 bytes and to 10 bytes. The stream is closed at the end of the
        // statement, before Open() looks at the file.
        std::ofstream(b, std::ios::binary | std::ios::trunc) << sa.substr(0, cut);
        EXPECT_FALSE(r.Open(b)) << cut;
    }
    std::string bad = sa;
    // No byte of the count 1000 is 0xFF, so the changed count is larger while the file keeps its
    // length, and the two no longer agree.
    bad[24] = char(0xFF); // record count
    std::ofstream(b, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_FALSE(r.Open(b));
}

} // namespace
