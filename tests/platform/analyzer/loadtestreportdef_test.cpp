/*
 * Drives a report definition through its text format, its file, its lock and its options summary.
 * A definition is built for a type, changed field by field, written, and read into a second object
 * that is compared with the first. Reading takes three header lines, then keys and lists up to an
 * end line, and a refused read leaves its reason in ReadError. Some failures also go to a user
 * message handler, which two tests swap for one that collects the texts and reset when done. The
 * lock belongs to one object: while it is held, a write through another object is refused.
 */
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/usermessage.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Returns the raw bytes of a file. Binary mode keeps the line ends as they are on disk, which the
// CR LF check relies on. A file that cannot be opened gives an empty string rather than an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A definition of the type with every kind of field moved off its default.
CLoadTestReportDef Busy(int type)
{
    CLoadTestReportDef d(type);
    d.bBeginTime = 1;
    // Differs with the type, 3600 for type 0 up to 3606 for type 6, so definitions of two types
    // also differ in a plain number.
    d.nBeginTime = 3600 + type;
    d.bEndTime = 1;
    d.nEndTime = 7200;
    d.bLowerResponseLimit = 1;
    // The limits are kept as text, so sign and digits have to come back exactly as typed, without
    // a detour through a number.
    d.szLowerResponseLimit = "-0.125";
    d.bUpperResponseLimit = 1;
    d.szUpperResponseLimit = "2.5";
    d.bResponseTypes = 1;
    d.szRespTypes = "cb";
    d.bOthersChecked = 0;
    d.bPercentileInterpolation = 0;
    d.bLoadLevel = 1;
    d.bLoadLevelRange = 1;
    d.nLoadLevel = 5;
    d.nLoadLevelMax = 20;
    d.bWideFormat = 1;
    d.bMagnitudeSort = 1;
    d.nSummaryChecked = 2;
    d.szCalculation = "fcfr";
    d.szPercentiles = "10-20,99";
    d.szXAxisLabel = "Load vs. capacity";
    // Present but empty. This is a different state from the null text, which is written as
    // <(null)>, and the round trip has to keep the two apart.
    d.szYAxisLabel = "";
    d.szHeaderLine = "Nightly <run"; // an opening bracket inside a value
    d.nGraphMethodChecked = 1;
    // A value equal to the default would prove nothing here. The defaults are 5 for type 2 and 3
    // for type 0, so 8 and 4 both stand off them.
    d.nGraphTypeChecked = type == 2 ? 8 : 4;
    d.bTimestamps = 0;
    d.nResponseStatus = 117;
    d.szResponseTypes = "tS";
    d.szEnvVars = "ht";
    d.szSourceLine = "5,10-20";
    d.szCommandCount = "1-3";
    d.bProcessInFull = d.bProcessErrors = 1;
    d.bNewLine = d.bHorizontalTab = 1;
    d.szEscapeSequence = "\\n,\\t";
    d.nCompareField = 2;
    d.nPercentile = 90;
    d.szPercentile = "90";
    d.bAbsolute = d.bWeighted = 1;
    d.nTimers = 3;
    d.nSorting = 2;
    d.bSelectedUsers = d.bSelectedScripts = d.bSelectedCommands = 1;
    d.szzSelectedUsers = {"Group1[01]", "Group 2[10]"};
    d.szzSelectedScripts = {"Login"};
    // The reader strips blanks in front of a list line, but the double blank inside this entry
    // must survive.
    d.szzSelectedCommands = {"Login~auth_002", "cmd with  inner blanks"};
    return d;
}

TEST(LoadTestReportDef, EveryKindRoundTripsThroughItsFile)
{
    QTemporaryDir dir;
    for (int type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        for (bool busy : {false, true}) {
            CLoadTestReportDef d = busy ? Busy(type) : CLoadTestReportDef(type);
            // Raised before the write, yet the object read back must show 0: the modified state
            // does not travel through the file.
            d.bModified = 1;
            const std::string path = dir.filePath(QString("def%1.rpt").arg(type)).toStdString();
            ASSERT_TRUE(d.Write(path));
            EXPECT_EQ(*d.szFilePath, path);
            // Built without a type, so whatever type it ends up with comes from the TYPE line of
            // the file.
            CLoadTestReportDef back;
            ASSERT_TRUE(back.Read(path)) << back.ReadError();
            EXPECT_TRUE(back == d);
            EXPECT_EQ(back.bModified, 0);
            EXPECT_TRUE(back.szzSelectedUserNumbers.empty());
            EXPECT_TRUE(back.SawEndOfFile());
        }
    }
}

TEST(LoadTestReportDef, NewPerformanceFileHasTheDocumentedLines)
{
    const std::string t = CLoadTestReportDef(0).WriteToText();
    // Searches for single lines instead of comparing the whole text, so new keys do not break the
    // test. The line ends here are a plain \n; CR LF appears in the file that Write makes. An
    // unset text shows as <(null)>, and the default end time is the largest 32-bit signed integer.
    for (const char* line : {"LOADTEST REPORT\n", "TYPE: PERFORMANCE\n", "VERSION: 1\n", "bModified = 0\n",
                             "bBeginTime = 0\n", "nEndTime = 2147483647\n", "szRespTypes = <(null)>\n",
                             "szCalculation = <lslr>\n", "szPercentiles = <50,70,80,90,95>\n",
                             "nGraphMethodChecked = 2\n", "nGraphTypeChecked = 3\n", "nResponseStatus = 97\n",
                             "szzSelectedUsers\nEndUsers\n", "EndOfReportFile\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    // The same field is 3 for type 0, so the constructor picks this default by type.
    EXPECT_EQ(CLoadTestReportDef(2).nGraphTypeChecked, 5);
}

TEST(LoadTestReportDef, RefusedHeadersGiveTheirReasons)
{
    // The header is matched strictly: two blanks in the first line are enough to refuse it.
    // "VERSION: 10" is listed beside "VERSION: 2" because it begins with the accepted "VERSION:
    // 1", so comparing only a prefix would let it through.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"two blanks", "LOADTEST  REPORT\nTYPE: STATUS\nVERSION: 1\nEndOfReportFile\n", "Not Casewright REPORT"},
        {"other product", "SOMETHING ELSE\n", "Not Casewright REPORT"},
        {"empty", "", "Not Casewright REPORT"},
        {"unknown type", "LOADTEST REPORT\nTYPE: TRACE\nVERSION: 1\n", "Not valid report type"},
        {"version 2", "LOADTEST REPORT\nTYPE: STATUS\nVERSION: 2\n", "Not Current Version"},
        {"version 10", "LOADTEST REPORT\nTYPE: STATUS\nVERSION: 10\n", "Not Current Version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadTestReportDef d;
        EXPECT_FALSE(d.ReadFromText(c.text));
        EXPECT_EQ(d.ReadError(), c.reason);
        // The reason is never taken for a filter.
        EXPECT_FALSE(d.szSourceLine.has_value());
        EXPECT_FALSE(d.szCommandCount.has_value());
    }
    CLoadTestReportDef d;
    d.ReadFromText("LOADTEST  REPORT\n");
    // The offending line is kept word for word, with both blanks, so a caller can show what was
    // found.
    EXPECT_EQ(d.RejectedLine(), "LOADTEST  REPORT");
}

TEST(LoadTestReportDef, ReaderToleratesOrderUnknownLinesAndMissingKeys)
{
    CLoadTestReportDef d;
    // Mixes the irregularities a reader must live with: CR LF ends, keys out of order, an unknown
    // line, an empty list, indented and blank list lines, a number too large for its field and a
    // key after the end line. None of them makes the read fail.
    ASSERT_TRUE(d.ReadFromText("LOADTEST REPORT\r\nTYPE: RESPONSE\r\nVERSION: 1\r\n"
                               "nSorting = 2\r\n"
                               "some other line\r\n"
                               "szLowerResponseLimit = <(null)>\r\n"
                               "szUpperResponseLimit = <2.5>\r\n"
                               "bModified = 1\r\n"
                               "szzSelectedScripts\r\n"
                               "   Login script\r\n"
                               "\r\n"
                               "  Browse\r\n"
                               "EndScripts\r\n"
                               "szzSelectedUsers\r\nEndUsers\r\n"
                               "nBeginTime = 99999999999\r\n"
                               "EndOfReportFile\r\n"
                               "nTimers = 5\r\n"));
    EXPECT_EQ(d.nType, 2);
    EXPECT_EQ(d.nGraphTypeChecked, 3); // only SetType changes it
    EXPECT_EQ(d.nSorting, 2);
    // The marker <(null)> reads back as no value, not as a text of those characters.
    EXPECT_FALSE(d.szLowerResponseLimit);
    EXPECT_EQ(d.szUpperResponseLimit, "2.5");
    // The file says 1, but a definition that has just been read counts as unmodified.
    EXPECT_EQ(d.bModified, 0);
    // Leading blanks are removed and the empty line between the two names does not become an
    // entry.
    EXPECT_EQ(d.szzSelectedScripts, (StringList{"Login script", "Browse"}));
    EXPECT_TRUE(d.szzSelectedUsers.empty());
    // 99999999999 does not fit a 32-bit int, so it is held at the maximum instead of wrapping
    // round.
    EXPECT_EQ(d.nBeginTime, 2147483647);
    EXPECT_EQ(d.nTimers, 0); // after the end line
    // This key is missing from the text, so the default stays.
    EXPECT_EQ(d.szCalculation, "lslr");

    // Cut short of its end line: what was there is read.
    CLoadTestReportDef cut;
    // The list is still open when the text stops, and its last entry has no line end. The entry
    // counts all the same and the read succeeds, so a caller who cares about a cut file has to ask
    // SawEndOfFile.
    EXPECT_TRUE(cut.ReadFromText("LOADTEST REPORT\nTYPE: USAGE\nVERSION: 1\nnSummaryChecked = 3\nszzSelectedUsers\nG[1]"));
    EXPECT_EQ(cut.nSummaryChecked, 3);
    EXPECT_EQ(cut.szzSelectedUsers, StringList{"G[1]"});
    EXPECT_FALSE(cut.SawEndOfFile());
}

TEST(LoadTestReportDef, LinesOfAnyLengthAreSafe)
{
    QTemporaryDir dir;
    CLoadTestReportDef d(0);
    // Lengths far above a usual line buffer, for a value and for a list entry, so a fixed size in
    // the reader would show as a shortened text.
    d.szHeaderLine = std::string(100000, 'x');
    d.szzSelectedCommands = {std::string(5000, 'c')};
    // The format is line based, so a raw line break would split the value over two lines. The
    // writer puts a blank in its place: "two\nlines" comes back as "two lines".
    d.szFooterLine = "two\nlines"; // written on one line
    const std::string path = dir.filePath("long.rpt").toStdString();
    ASSERT_TRUE(d.Write(path));
    CLoadTestReportDef back;
    ASSERT_TRUE(back.Read(path));
    // Fields are compared one by one because the footer changes on the way, so the two objects are
    // not equal as a whole.
    EXPECT_EQ(back.szHeaderLine, d.szHeaderLine);
    EXPECT_EQ(back.szzSelectedCommands, d.szzSelectedCommands);
    EXPECT_EQ(back.szFooterLine, "two lines");
    EXPECT_NE(Slurp(path).find("\r\n"), std::string::npos);
}

TEST(LoadTestReportDef, NullPathMissingFileAndLockedFileFail)
{
    std::vector<std::string> shown;
    // The handler holds a reference to the local list, so it has to be reset before this function
    // returns; a later message would otherwise write to a dead object.
    SetUserMessageHandler([&](const std::string& t, const std::string&, UserMessageIcon) { shown.push_back(t); });
    QTemporaryDir dir;
    CLoadTestReportDef d(1);
    EXPECT_FALSE(d.Read(std::nullopt));
    EXPECT_EQ(d.ReadError(), "Null file name");
    EXPECT_FALSE(d.Read(dir.filePath("missing").toStdString()));
    EXPECT_EQ(d.ReadError(), "Cant open file");
    EXPECT_FALSE(d.Write(std::nullopt));

    const std::string path = dir.filePath("locked.rpt").toStdString();
    ASSERT_TRUE(d.Write(path));
    CLoadTestReportDef holder;
    ASSERT_TRUE(holder.Read(path));
    // The lock is taken on the file that this object has just read; Lock itself is given no path.
    ASSERT_TRUE(holder.Lock(true));
    EXPECT_FALSE(CLoadTestReportDef::CanWrite(path));
    CLoadTestReportDef other(1);
    // Refused because a different object holds the lock, even though both live in the same
    // process.
    EXPECT_FALSE(other.Write(path));
    // The holder itself may write its own file, and keeps its lock.
    holder.nSummaryChecked = 3;
    EXPECT_TRUE(holder.Write(path));
    EXPECT_TRUE(holder.IsLocked());
    EXPECT_FALSE(CLoadTestReportDef::CanWrite(path));
    holder.Lock(false);
    EXPECT_TRUE(CLoadTestReportDef::CanWrite(path));
    // A folder that does not exist: the file cannot be made (not "in use").
    EXPECT_FALSE(other.Write(dir.filePath("no/such/folder/x.rpt").toStdString()));
    EXPECT_FALSE(CLoadTestReportDef::FileCanBeLocked(dir.filePath("missing").toStdString()));
    EXPECT_TRUE(CLoadTestReportDef::FileCanBeLocked(path));
    SetUserMessageHandler({});
    // One message for each of the five failed reads and writes, in call order. The CanWrite and
    // FileCanBeLocked calls add none, so they can be used as silent probes.
    EXPECT_EQ(shown, (std::vector<std::string>{"Null file name passed", "Can't open report input file",
                                               "Null file name passed",
                                               "This report is in use by another user. Failed to save report.",
                                               "Can't open report output file"}));
}

// The format has no escape for ">": a value ends at the first one, and the
// writer refuses a text that holds one instead of writing a file that
// would read back cut short.
TEST(LoadTestReportDef, ClosingBracketEndsAValueAndIsRefusedOnWrite)
{
    CLoadTestReportDef read(1);
    ASSERT_TRUE(read.ReadFromText("LOADTEST REPORT\nTYPE: STATUS\nVERSION: 1\n"
                                  "szXAxisLabel = <a>b>\nszFooterLine = <x<y>\nEndOfReportFile\n"));
    // "<a>b>" ends at the first closing bracket and gives "a", while the opening bracket in
    // "<x<y>" is ordinary text and stays.
    EXPECT_EQ(read.szXAxisLabel, "a");
    EXPECT_EQ(read.szFooterLine, "x<y");

    std::vector<std::pair<std::string, std::string>> shown;
    SetUserMessageHandler([&](const std::string& t, const std::string& c, UserMessageIcon) { shown.emplace_back(t, c); });
    QTemporaryDir dir;
    const std::string path = dir.filePath("labels.rpt").toStdString();
    CLoadTestReportDef kept(1);
    kept.szFooterLine = "before";
    ASSERT_TRUE(kept.Write(path));
    const std::string before = Slurp(path);

    struct Case {
        const char* name;
        // A pointer to the member lets one loop put the same bad text into different fields. Two
        // of them have a wording of their own in the message; the third is reported by its key
        // name.
        OptString CLoadTestReportDef::*field;
        const char* message;
    };
    const Case cases[] = {
        {"x axis", &CLoadTestReportDef::szXAxisLabel, "The X Axis label cannot hold the character \">\". Failed to save report."},
        {"footer", &CLoadTestReportDef::szFooterLine, "The footer cannot hold the character \">\". Failed to save report."},
        {"other text", &CLoadTestReportDef::szPercentiles, "The report option szPercentiles cannot hold the character \">\". Failed to save report."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        CLoadTestReportDef d(1);
        d.*c.field = "a>b";
        EXPECT_FALSE(d.Write(path));
        // Stops the test here if the count is off, since the next lines index the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, c.message);
        EXPECT_EQ(shown[0].second, "Report write error");
        EXPECT_EQ(Slurp(path), before) << "a refused save leaves the file as it was";
        // A successful write records its path in the object; a refused one must leave it unset.
        EXPECT_FALSE(d.szFilePath);
    }
    SetUserMessageHandler({});
}

TEST(LoadTestReportDef, CopyKeepsFieldsButNotTheLock)
{
    QTemporaryDir dir;
    CLoadTestReportDef d = Busy(0);
    ASSERT_TRUE(d.Write(dir.filePath("c.rpt").toStdString()));
    ASSERT_TRUE(d.Lock(true));
    // The copy is made while the original holds the lock. Were the lock copied too, two objects
    // would each believe they own the file.
    CLoadTestReportDef copy(d);
    EXPECT_TRUE(copy == d);
    EXPECT_FALSE(copy.IsLocked());
}

TEST(LoadTestReportDef, OptionsSummaries)
{
    // Compared as a whole for this type, so the indentation, the order and the missing line break
    // at the end are all fixed.
    const std::string compare = CLoadTestReportDef(4).FormatOptionsSummary();
    EXPECT_EQ(compare, "Response Range:\r\n    Minimum limit: No Minimum\r\n    Maximum limit: No Maximum\r\n"
                       "Graph:\r\n    Method: Both\r\n    Type: Bar\r\n    Labels:\r\n        X Axis: None\r\n"
                       "        Y Axis: None\r\n        Header: None\r\n        Footer: None");

    CLoadTestReportDef trace(6);
    trace.szEnvVars = "n";
    EXPECT_NE(trace.FormatOptionsSummary().find("Harlin Environment Variables: None"), std::string::npos);
    // Two code letters give one indented line each, where the single letter "n" gave None on the
    // same line as the title.
    trace.szEnvVars = "th";
    EXPECT_NE(trace.FormatOptionsSummary().find("Harlin Environment Variables: \r\n    Connect-related\r\n    Timeouts"),
              std::string::npos);
    EXPECT_NE(trace.FormatOptionsSummary().find("Source Lines: All\r\nCommand Count: All\r\nExclude Timestamps: No"),
              std::string::npos);

    CLoadTestReportDef perf(0);
    perf.bLoadLevel = perf.bLoadLevelRange = 1;
    perf.nLoadLevel = 5;
    perf.nLoadLevelMax = 20;
    perf.bBeginTime = 1;
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, shown as 01:02:05.
    perf.nBeginTime = 3725;
    const std::string s = perf.FormatOptionsSummary();
    // rfind with position 0 can match only at the very start, so this checks that the summary
    // opens with the time period.
    EXPECT_EQ(s.rfind("Time Period:\r\n    Begin Time:  01:02:05\r\n    End Time: End of Run", 0), 0u);
    EXPECT_NE(s.find("Stable Load: 5-20"), std::string::npos);
    EXPECT_NE(s.find("Calculation: last received - last sent"), std::string::npos);
    EXPECT_NE(s.find("    Layout: Up to 5 Percentiles (Portrait)\r\n    Distribution: 50,70,80,90,95\r\n"
                     "    Interpolate percentiles: Yes"),
              std::string::npos);
    // The "all" value wins over the range: bLoadLevelRange is still 1 and the upper bound still
    // 20, yet no range is printed.
    perf.nLoadLevel = CLoadTestReportDef::kAll;
    EXPECT_NE(perf.FormatOptionsSummary().find("Stable Load: All Virtual testers"), std::string::npos);
}

TEST(LoadTestReportDef, TypeAndCalculationTables)
{
    EXPECT_EQ(CLoadTestReportDef::TypeFromName(std::string("COMMAND_TRACE")), 6);
    EXPECT_EQ(CLoadTestReportDef::TypeFromName(std::nullopt), -1);
    // Names are matched with their case, and an unknown or null name gives -1.
    EXPECT_EQ(CLoadTestReportDef::TypeFromName(std::string("performance")), -1);
    EXPECT_FALSE(CLoadTestReportDef::TypeName(7));
    EXPECT_EQ(CLoadTestReportDef::CalculationName(std::string("fcfr")), "first received - first connect");
    // An unknown code or name falls back to the default calculation instead of failing, in both
    // directions.
    EXPECT_EQ(CLoadTestReportDef::CalculationName(std::string("zzzz")), "last received - last sent");
    EXPECT_EQ(CLoadTestReportDef::CalculationCode("last sent - first sent"), "fsls");
    EXPECT_EQ(CLoadTestReportDef::CalculationCode("nonsense"), "lslr");
    EXPECT_EQ(MultiStringToLines({"a", "b"}), "a\nb");
    // Counts a terminator after each string and one more for the list: "ab" takes 3, "c" takes 2,
    // and the closing one makes 6.
    EXPECT_EQ(MultiStringSize({"ab", "c"}), 6u);
    // The first entry holds a comma to show that a comma does not separate packed entries.
    const std::string packed = PackMultiString({"x,1", "y"});
    EXPECT_EQ(UnpackMultiString(packed.data(), packed.size()), (StringList{"x,1", "y"}));
}

} // namespace
