/*
 * Checks the text formats of graph files and control files by writing objects, reading them back
 * and comparing. Sample() supplies a filled object for each data kind, and hand-written texts
 * cover scaling, holes, bad input and size limits. Reading a graph also prepares its rows, which
 * sets their shown flags and labels from the filters in the file. The last tests read a large
 * Response graph, which must keep its row order, and check how integers are parsed.
 */
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/anareportoutputdata.h"

#include <QFile>
#include <climits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a small graph of the given kind. The row figures have at most two decimals, so at scales
// 100 and 1000 they become whole numbers, and a round trip can be compared for exact equality.
CAnaReportOutputData Sample(int kind, int scale)
{
    CAnaReportOutputData d;
    d.nDataKind = kind;
    d.nScaleFactor = scale;
    d.strXTitle = "Percentile";
    d.strYTitle = "Response Time (sec)";
    d.strHeader = "Nightly";
    d.strFooter = "Run 1";
    d.nGraphStyle = 1;
    d.SetGraphType(3);
    d.bLogScale = d.bLegend = true;
    d.bCmdIdFilter = true;
    d.strCmdIdFilterString = "Login*";
    // The second value of the Compare rows below is the same number, so those rows carry a hole
    // through the round trip.
    d.dHole = -1.5;
    switch (kind) {
    case GDK_PERFORMANCE:
        d.bResponseFilter = true;
        // Both limits have a fraction, so storing either one as an integer would show up as a
        // difference.
        d.dResponseLower = 0.125;
        d.dResponseUpper = 2.5; // was cut to 2 on saving
        d.SetPointLabels({"50", "90", "95"});
        d.pXValues = {50, 90, 95};
        d.nPoints = 3;
        for (int i = 0; i < 3; ++i) {
            CAnaGraphRow r;
            r.name = "cmd_" + std::to_string(i);
            r.nNum = 100 + i;
            r.dMean = 0.25 + i;
            r.dStdDev = 0.03;
            // Only the middle row is flagged as hidden; the filter test relies on this.
            r.nShownFile = i != 1;
            r.values = {0.2, 0.4 + i, 0.8 + i};
            d.ppRows.push_back(r);
        }
        break;
    case GDK_COMPARE:
        // The first three parts of a label, split at slashes, are kept apart from the title, which
        // is the remainder.
        d.SetPointLabels({"b/f/l/Base run", "b/f/l2/Run 2"});
        d.pXValues = {1, 2};
        d.nPoints = 2;
        for (const char* n : {"a", "WGHT GMEAN"}) {
            CAnaGraphRow r;
            r.name = n;
            r.values = {1.0, -1.5};
            d.ppRows.push_back(r);
        }
        break;
    case GDK_STATUS:
        d.nPoints = 4;
        d.pXValues = {1, 2, 3, 4};
        for (int i = 0; i < 2; ++i) {
            CAnaGraphRow r;
            r.name = "s" + std::to_string(i);
            r.nNum = 3;
            r.nPassed = 2;
            r.nFailed = 1;
            r.dPctPassed = 66.67;
            r.dPctFailed = 33.33;
            d.ppRows.push_back(r);
        }
        break;
    case GDK_RESPONSE:
        d.nPoints = 2;
        for (int i = 0; i < 3; ++i) {
            CAnaGraphRow r;
            // The names run a, b, a, so sorting by name has to move a row. The last one is the
            // only failed row, which tells the two "a" rows apart.
            r.name = i == 1 ? "b" : "a";
            // The blank in the name shows that quoted fields are read as one.
            r.strScript = "Login script";
            r.strTester = "G[0" + std::to_string(i + 1) + "]";
            r.bPassed = i != 2;
            r.dStart = 1000 * i;
            r.dEnd = 1000 * i + 250;
            r.nFirst = i + 1;
            r.nSecond = 7;
            d.ppRows.push_back(r);
        }
        break;
    }
    // The row count goes into the count line of the text, and the reader drops rows beyond it, so
    // it must match the rows added above.
    d.nRows = (long long)d.ppRows.size();
    return d;
}

TEST(GraphData, EveryKindWrittenAndReadBackIsEqual)
{
    for (int kind : {GDK_COMPARE, GDK_PERFORMANCE, GDK_RESPONSE, GDK_STATUS}) {
        for (int scale : {1, 100, 1000}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " scale " << scale);
            const CAnaReportOutputData d = Sample(kind, scale);
            CAnaReportOutputData back;
            ASSERT_TRUE(back.ReadText(d.WriteText())) << back.error();
            EXPECT_EQ(back.nDataKind, kind);
            EXPECT_EQ(back.nScaleFactor, scale);
            EXPECT_EQ(back.dHole, d.dHole);
            EXPECT_EQ(back.strHeader, "Nightly");
            EXPECT_EQ(back.strFooter, "Run 1");
            EXPECT_EQ(back.nGraphStyle, 1);
            EXPECT_EQ(back.nGraphType, 3);
            // Sample() leaves the grid lines unset, so this also shows that an option that is off
            // stays off.
            EXPECT_TRUE(back.bLogScale && back.bLegend && !back.bGridLines);
            EXPECT_EQ(back.nRows, d.nRows);
            EXPECT_EQ(back.nPoints, d.nPoints);
            if (kind != GDK_RESPONSE) {
                EXPECT_EQ(back.pXValues, d.pXValues);
            } else {
                EXPECT_TRUE(back.bCmdIdFilter);
                EXPECT_EQ(back.strCmdIdFilterString, "Login*");
            }
            if (kind == GDK_PERFORMANCE) {
                EXPECT_EQ(back.dResponseUpper, 2.5);
                EXPECT_EQ(back.dResponseLower, 0.125);
                EXPECT_EQ(back.ppPointLabels, (std::vector<std::string>{"50", "90", "95"}));
            }
            ASSERT_EQ(back.ppRows.size(), d.ppRows.size());
            for (size_t i = 0; i < d.ppRows.size(); ++i) {
                CAnaGraphRow want = d.ppRows[i];
                CAnaGraphRow got = back.ppRows[i];
                // Whether a row is shown is worked out on reading from the flag and the filters.
                // Sample() does not prepare its rows, so the field is copied to keep it out of the
                // comparison.
                want.bShown = got.bShown;
                EXPECT_EQ(got, want) << "row " << i;
            }
            // And a second save writes the very same text.
            EXPECT_EQ(back.WriteText(), d.WriteText());
        }
    }
}

TEST(GraphData, ScaleFactorHoleAndLabels)
{
    // The two pieces enclose the scale factor, so each case reads the same raw numbers 250 and 500
    // under another scale.
    const std::string head = "# GRAPH_TYPE COMPARE\n# SCALE_FACTOR ";
    const std::string body = "\n# POINT_LABELS \"a/b/c/Run 1\" \"x/y/z/Run/2\"\nARRAY 1 2\nHOLE 500\n"
                             "# XAXIS Values\n1 2\n# SET_LABEL \"cmd\" 1\n250 500\n";
    const struct {
        const char* scale;
        double first, hole;
    } cases[] = {{"25", 250, 500}, {"0", 250, 500}, {"100", 2.5, 5}, {"-10", 250, 500}};
    // Only 100 takes effect here: 250 / 100 = 2.5 and the hole 500 / 100 = 5. With 25, 0 and -10
    // the numbers stay as written. The hole is scaled like the values, or it would no longer match
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CAnaReportOutputData d;
        ASSERT_TRUE(d.ReadText(head + c.scale + body));
        EXPECT_EQ(d.ppRows.at(0).values.at(0), c.first);
        EXPECT_EQ(d.dHole, c.hole);
        // Splitting stops after three slashes, so "x/y/z/Run/2" keeps the title "Run/2" with its
        // own slash.
        EXPECT_EQ(d.ppPointLabelParts.at(0), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(d.ppPointLabels, (std::vector<std::string>{"Run 1", "Run/2"}));
        // The value starts after the key's separating blank.
        EXPECT_EQ(d.szPointLabels, "\"a/b/c/Run 1\" \"x/y/z/Run/2\"");
        // The last row is an ordinary command and not the geometric mean, so one summary row is
        // counted.
        EXPECT_EQ(d.nSummaryRows, 1);
    }
    CAnaReportOutputData noHole;
    // A HOLE line without a number is accepted and leaves the default in place.
    ASSERT_TRUE(noHole.ReadText("# GRAPH_TYPE COMPARE\nHOLE\n"));
    EXPECT_EQ(noHole.dHole, -4321040.0);
}

TEST(GraphData, ErrorsOfTheReader)
{
    // One object serves all the reads, so each call has to replace the error and the rows left by
    // the one before.
    CAnaReportOutputData d;
    EXPECT_FALSE(d.ReadText("# GRAPH_TYPE PIE\n"));
    EXPECT_EQ(d.error(), "Type unknown.");
    // The label line ends after two figures, too few for a Status row.
    EXPECT_FALSE(d.ReadText("# GRAPH_TYPE STATUS\nARRAY 1 4\n# SET_LABEL \"a\" 3 1\n"));
    EXPECT_EQ(d.error(), "Invalid data.");
    // The values section comes without an ARRAY line before it, so there are no sizes to read it
    // by.
    EXPECT_FALSE(d.ReadText("# GRAPH_TYPE PERFORMANCE\n# XAXIS Values\n"));
    EXPECT_EQ(d.error(), "Invalid data.");
    EXPECT_FALSE(d.ReadFile("/nonexistent/x.grp"));
    EXPECT_EQ(d.error(), "Does not exist.");
    // More rows and values than the counts line sized are dropped.
    ASSERT_TRUE(d.ReadText("# GRAPH_TYPE COMPARE\nARRAY 1 1\n# SET_LABEL \"a\" 1\n1 2 3\n# SET_LABEL \"b\" 1\n4\n"));
    // ARRAY 1 1 allows one row with one value: 2, 3 and the whole row "b" are dropped, and the
    // read still succeeds.
    ASSERT_EQ(d.ppRows.size(), 1u);
    EXPECT_EQ(d.ppRows[0].values, std::vector<double>{1});
}

TEST(GraphData, PrepareRowsRules)
{
    // Performance: the file flag and the range test, combined by OR or AND.
    for (bool orOp : {true, false}) {
        CAnaReportOutputData d = Sample(GDK_PERFORMANCE, 1000);
        // Each sample row starts at 0.2, so the range test fails for all three and the file flag
        // alone decides. Under OR a flagged row is shown; under AND it is not. The limits are set
        // before writing because the reader applies them.
        d.dResponseLower = 0.3; // row 0 starts below it
        d.dResponseUpper = 10;
        d.bFilterOr = orOp;
        CAnaReportOutputData back;
        ASSERT_TRUE(back.ReadText(d.WriteText()));
        EXPECT_EQ(back.ppRows[0].bShown, orOp); // flag 1, out of range
        EXPECT_FALSE(back.ppRows[1].bShown);    // flag 0, starts below the range too
    }
    // Status labels: names up to five shown rows, numbers beyond unless data labels are on.
    for (int rows : {5, 6}) {
        CAnaReportOutputData d;
        d.nDataKind = GDK_STATUS;
        d.ppRows.resize(size_t(rows));
        for (int i = 0; i < rows; ++i)
            d.ppRows[size_t(i)].name = "c" + std::to_string(i);
        d.PrepareRows();
        // Six rows are one too many for names, so the labels are numbers counted from 1.
        EXPECT_EQ(d.ppLabels.front(), rows == 6 ? "1" : "c0");
        EXPECT_EQ(d.ppLabels.size(), size_t(rows));
    }
    // Response rows sort by the graph type.
    CAnaReportOutputData r = Sample(GDK_RESPONSE, 1);
    r.SetGraphType(1);
    // The sort happens here and follows the graph type, so the type has to be set first. Type 1
    // orders by name, and the two "a" rows keep their start order, the passed one before the
    // failed one.
    r.PrepareRows();
    EXPECT_EQ(r.ppRows[0].name, "a");
    EXPECT_EQ(r.ppRows[1].name, "a");
    EXPECT_EQ(r.ppRows[2].name, "b");
    EXPECT_FALSE(r.ppRows[1].bPassed); // the quoted F
    // An unknown graph type falls back to 2 for Response and for Performance alike, but the chart
    // type that goes with it depends on the data kind: 1 here and 2 for Performance below.
    r.SetGraphType(9);
    EXPECT_EQ(r.nGraphType, 2);
    EXPECT_EQ(r.nChartType, 1);
    CAnaReportOutputData p;
    p.nDataKind = GDK_PERFORMANCE;
    p.SetGraphType(1);
    EXPECT_EQ(p.nChartType, 5);
    p.SetGraphType(7);
    EXPECT_EQ(p.nGraphType, 2);
    EXPECT_EQ(p.nChartType, 2);
    // Two summary rows only when the last Compare row is the geometric mean.
    CAnaReportOutputData c;
    ASSERT_TRUE(c.ReadText(Sample(GDK_COMPARE, 1000).WriteText()));
    EXPECT_EQ(c.nSummaryRows, 2);
}

TEST(ControlFile, RoundTripAndItsRules)
{
    QTemporaryDir dir;
    CAnaReportOutput out;
    out.nType = 5;
    out.szReportOutput = "Command Data 3";
    out.szBuildName = "Build 1";
    out.szLogFolder = "Default";
    out.szLogName = "Run 1";
    // The path contains a blank, which must survive since values are not quoted. The graph file is
    // left unset on purpose: it is written as a placeholder and must read back as unset, not as
    // that text.
    out.szOutFile = "/tmp/x y/cmddata.txt";
    const std::string path = dir.filePath("run.ctl").toStdString();
    ASSERT_TRUE(out.WriteControlFile(path));
    CAnaReportOutput back;
    back.szControlFile = path;
    ASSERT_TRUE(back.ReadControlFile());
    EXPECT_EQ(back.nType, 5);
    EXPECT_EQ(back.szReportOutput, "Command Data 3");
    EXPECT_EQ(back.szOutFile, "/tmp/x y/cmddata.txt");
    EXPECT_FALSE(back.szGrpFile); // "(null)"
    EXPECT_EQ(back.szLogName, "Run 1");

    // A control text needs its seven lines, each with a key, an equals sign and a value that is
    // not empty. Values may have 255 characters but not 256, and a key of 40 is too long.
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"empty value", "ReportOutput =\nReportType =TRACE\nBuildName =b\nLogFolder =f\nLogName =l\nOutFile =o\nGrpFile =g\n", false},
        {"six lines", "ReportOutput =a\nReportType =TRACE\nBuildName =b\nLogFolder =f\nLogName =l\nOutFile =o\n", false},
        {"no equals", "ReportOutput a\n", false},
        {"long key", std::string(40, 'k') + " =v\n", false},
        {"value of 255", "ReportOutput =" + std::string(255, 'v') + "\nReportType =TRACE\nBuildName =b\nLogFolder =f\nLogName =l\nOutFile =o\nGrpFile =g\n", true},
        {"value of 256", "ReportOutput =" + std::string(256, 'v') + "\nReportType =TRACE\nBuildName =b\nLogFolder =f\nLogName =l\nOutFile =o\nGrpFile =g\n", false},
        {"blanks kept", "ReportOutput = a b\nReportType =TRACE\nBuildName =b\nLogFolder =f\nLogName =l\nOutFile =o\nGrpFile =g\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAnaReportOutput r;
        EXPECT_EQ(r.ReadControlText(c.text), c.ok);
    }
    CAnaReportOutput blanks;
    // Takes the "blanks kept" case by its position, so new cases must be added after it or this
    // index changed.
    blanks.ReadControlText(cases[6].text);
    // The value begins right after the equals sign, so its leading blank belongs to it.
    EXPECT_EQ(blanks.szReportOutput, " a b");
    EXPECT_EQ(blanks.nType, 6);
    // Command Data is stored under the name ANALOG; its plain name is unknown to the reader and
    // gives -1.
    EXPECT_EQ(CAnaReportOutput::TypeFromName("COMMAND_DATA"), -1);
    EXPECT_EQ(CAnaReportOutput::TypeFromName("ANALOG"), 5);

    // The writer never leaves a file that its reader refuses.
    CAnaReportOutput longPath = out;
    // One slash and 255 letters make 256 characters, one more than the reader accepts. The writer
    // must refuse and leave no file behind.
    longPath.szOutFile = "/" + std::string(255, 'p');
    EXPECT_FALSE(longPath.WriteControlFile(dir.filePath("long.ctl").toStdString()));
    EXPECT_FALSE(QFile::exists(dir.filePath("long.ctl")));
}

} // namespace

namespace {
// Many responses are read in parallel chunks: every row lands in its place,
// and rows past the count line's number are still dropped.
TEST(GraphData, ManyResponsesReadBackEqualAndInOrder)
{
    // The names, scripts and testers repeat in short cycles, while nSecond is the row's own index.
    // A row that lands in the wrong place therefore differs even if its other fields happen to
    // agree.
    CAnaReportOutputData d;
    d.nDataKind = GDK_RESPONSE;
    d.SetGraphType(2);
    for (int i = 0; i < 100000; ++i) {
        CAnaGraphRow r;
        r.name = "Cmd" + std::to_string(i % 37);
        r.strScript = "Script" + std::to_string(i % 5);
        r.strTester = "G[" + std::to_string(i % 11) + "]";
        r.bPassed = i % 13 != 0;
        r.dEnd = 1000.0 + i;
        r.dStart = r.dEnd - (i % 300);
        r.nFirst = i % 11;
        r.nSecond = i;
        r.nShownFile = i % 7 != 0;
        d.ppRows.push_back(r);
    }
    d.nRows = (long long)d.ppRows.size();
    // Not const, because the count line is edited further down and the text is read a second time.
    std::string text = d.WriteText();
    CAnaReportOutputData back;
    // The starting values differ, so the check below also fails if the callback is never called.
    // The last report must have reached the full range.
    long long lastProgress = -1, range = 0;
    ASSERT_TRUE(back.ReadText(text, [&](long long pos, long long r) {
        lastProgress = pos;
        range = r;
    })) << back.error();
    EXPECT_EQ(lastProgress, range);
    ASSERT_EQ(back.ppRows.size(), d.ppRows.size());
    for (size_t i = 0; i < d.ppRows.size(); ++i) {
        CAnaGraphRow want = d.ppRows[i];
        want.bShown = back.ppRows[i].bShown;
        // Stops at the first difference instead of printing up to 100,000 of them.
        ASSERT_EQ(back.ppRows[i], want) << "row " << i;
    }

    // A count line of 70,000: the rest are not kept.
    const std::string from = " 100000 0\n", to = " 70000 0\n";
    // Finds the first match, which is in the count line near the top. The text around the number
    // keeps the search from matching part of another figure.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    CAnaReportOutputData cut;
    ASSERT_TRUE(cut.ReadText(text)) << cut.error();
    ASSERT_EQ(cut.ppRows.size(), 70000u);
    // Rows count from 0, so the last of 70,000 kept rows is number 69999. Another value would mean
    // that the wrong rows were dropped.
    EXPECT_EQ(cut.ppRows.back().nSecond, 69999);
}

// The integers of a response line read the way the C library reads them:
// a sign, digits up to the first other character, saturation on overflow.
TEST(GraphData, ResponseIntegersReadLikeTheCLibrary)
{
    struct Case {
        const char* first;
        long long want;
    } cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-7", -7},
        {"12abc", 12},
        {"\"34\"", 34},
        {"\" 56\"", 56},
        {"abc", 0},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
        {"9223372036854775807", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
        {"9223372036854775808", LLONG_MAX},
    };
    // The number under test is the first field of the line. 9223372036854775807 is the largest
    // value itself, and one more must stay there instead of wrapping to a negative number; the
    // lower end works the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string text = std::string("# GRAPH_TYPE RESPONSE\nARRAY 1 2\n# SET_TINFO ") + c.first +
                                 " \"S\" 3 \"Cmd\" \"P\" 10 20 \"Non-X\" \"G[1]\" 1\n2\n10 20\n1 1\n";
        CAnaReportOutputData d;
        ASSERT_TRUE(d.ReadText(text)) << d.error();
        ASSERT_EQ(d.ppRows.size(), 1u);
        EXPECT_EQ(d.ppRows[0].nFirst, c.want);
        // The fields after the number show that the whole first field was consumed. If "12abc"
        // were left at the letters, or a quoted number at its closing quote, the script name and
        // the rest would shift.
        EXPECT_EQ(d.ppRows[0].strScript, "S");
        EXPECT_EQ(d.ppRows[0].nSecond, 3);
        EXPECT_EQ(d.ppRows[0].dEnd, 20);
        EXPECT_EQ(d.ppRows[0].strTester, "G[1]");
    }
}
} // namespace
