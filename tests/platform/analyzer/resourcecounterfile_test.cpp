// The computers' resource counter files and the run's computer list.
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/resourcecounterfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a valid file of the given kind, which the tests compare against or damage. Kind 'a' has
// 12 sets and kind 'n' has 2.
ResourceCounterFile Sample(char kind)
{
    ResourceCounterFile f;
    f.kind = kind;
    f.computer = "lab-linux-01";
    f.sets.resize(size_t(ResourceCounterFile::SetsOfKind(kind)));
    // The values are awkward to print on purpose: a multiple of 0.1, a tiny exponent and many
    // nines. They come back equal only if the writer keeps full precision.
    for (size_t s = 0; s < f.sets.size(); ++s)
        f.sets[s] = {{0, 5000, 10000.5}, {0.1 * double(s), 1e-300, 99.999999999999}};
    // The last set takes the form of a counter without measurements: a single point at time 0 with
    // the marker value.
    f.sets.back() = {{0}, {ResourceCounterFile::kNotMeasured}};
    return f;
}

std::string Path(const QTemporaryDir& dir, const char* name) { return dir.filePath(QLatin1String(name)).toStdString(); }

} // namespace

TEST(ResourceCounterFile, WhatIsWrittenReadsBackEqual)
{
    QTemporaryDir dir;
    for (char kind : {'a', 'n'}) {
        SCOPED_TRACE(kind);
        const ResourceCounterFile f = Sample(kind);
        // The file name is the kind letter and the computer's index padded to three digits, so
        // index 7 gives a007 or n007.
        const std::string path = ResourceCounterPath(dir.path().toStdString(), kind, 7);
        EXPECT_EQ(path, dir.path().toStdString() + (kind == 'a' ? "/a007" : "/n007"));
        std::string error;
        ASSERT_TRUE(WriteResourceCounterFile(path, f, &error)) << error;
        ResourceCounterFile back;
        ASSERT_TRUE(ReadResourceCounterFile(path, back, &error)) << error;
        EXPECT_EQ(back, f);
    }
}

TEST(ResourceCounterFile, DamagedFilesAreRefusedAndLeaveTheOutputAlone)
{
    const std::string good = WriteResourceCounterText(Sample('n'));
    // Damages the first place where the text occurs. If the format changes and the text is no
    // longer found, replace throws, so a case cannot quietly go on testing an undamaged file.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // One fault per case. The counts deserve care: 30 points are plausible but more than the text
    // holds, and 99999999999 must be refused for its size before it can be used to reserve memory.
    // "5e3x" begins like a number, so the reader has to check that the whole token was used.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"other magic", replace("CWRESOURCE 1", "CWRESOURCE 2")},
        {"no computer name", replace("COMPUTER lab-linux-01", "COMPUTER ")},
        {"control character in the name", replace("lab-linux-01", std::string("lab\x01", 4))},
        {"unknown kind", replace("KIND n", "KIND x")},
        {"set count of the other kind", replace("SETS 2", "SETS 12")},
        {"sets out of order", replace("SET 1 1", "SET 2 1")},
        {"more points than the file holds", replace("SET 0 3", "SET 0 30")},
        {"a count past the bound", replace("SET 0 3", "SET 0 99999999999")},
        {"a negative count", replace("SET 0 3", "SET 0 -3")},
        {"not a number", replace("5000 ", "5e3x ")},
        {"not finite", replace("5000 ", "nan ")},
        {"time going back", replace("10000.5 ", "1 ")},
        {"negative time", replace("SET 0 3\n0 ", "SET 0 3\n-1 ")},
        {"value missing", replace("5000 1e-300", "5000")},
        {"truncated", good.substr(0, good.size() - 8)},
        {"no END", replace("END\n", "")},
        {"text after END", good + "SET 3 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with the other kind beforehand, so even a partly stored result would differ from
        // the copy taken here.
        ResourceCounterFile out = Sample('a');
        const ResourceCounterFile before = out;
        std::string error;
        EXPECT_FALSE(ReadResourceCounterText(c.text, out, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out, before);
    }
    // CR LF line ends and blank lines after END are accepted.
    std::string crlf;
    for (char ch : good)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ResourceCounterFile out;
    EXPECT_TRUE(ReadResourceCounterText(crlf + "\n\n", out));
    EXPECT_EQ(out, Sample('n'));
}

TEST(ResourceCounterFile, MissingFoldersAndInvalidRecordsAreTold)
{
    QTemporaryDir dir;
    ResourceCounterFile out;
    // Starts non-empty, so finding it empty afterwards proves that the reader cleared it. That is
    // how a caller tells a missing file from a damaged one, as both return false.
    std::string error = "x";
    EXPECT_FALSE(ReadResourceCounterFile(Path(dir, "a000"), out, &error));
    EXPECT_TRUE(error.empty()) << "a missing file is no damage";
    // A folder exists but cannot be read as a file, so this time there is an error text.
    EXPECT_FALSE(ReadResourceCounterFile(dir.path().toStdString(), out, &error));
    EXPECT_FALSE(error.empty());

    ResourceCounterFile wrong = Sample('a');
    // Leaves 11 sets where the kind needs 12. The writer refuses this before it creates a file.
    wrong.sets.pop_back();
    EXPECT_FALSE(WriteResourceCounterFile(Path(dir, "a000"), wrong, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("a000")));
}

TEST(RunComputerList, CountsNamesAndLimits)
{
    // The wanted names follow from the "computers" line: its second number is added to the first,
    // so "2 1" takes three names. A name of 120 characters is cut to 97. The two huge counts each
    // fit a signed 64-bit integer, but their sum, about 1.23e19, does not, and the reader must
    // still stop at the names present.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> computers;
    } cases[] = {
        {"count and names", "computers 2\nperf-agent-01\nlab-linux-01\n", {"perf-agent-01", "lab-linux-01"}},
        {"a third token adds", "computers 2 1\na\nb\nc\nd\n", {"a", "b", "c"}},
        {"a third token of 0 adds nothing", "computers 2 0\na\nb\nc\n", {"a", "b"}},
        {"lines before are skipped", "run 5\nusers 20\ncomputers 1\nhost\n", {"host"}},
        {"a count of 0 is none", "computers 0\na\n", {}},
        {"no computers line", "a\nb\n", {}},
        {"a list shorter than its count", "computers 3\na\n", {"a"}},
        {"a bad count", "computers x\na\n", {}},
        {"CR LF", "computers 1\r\nhost\r\n", {"host"}},
        {"long lines are cut", "computers 1\n" + std::string(120, 'h') + "\n", {std::string(97, 'h')}},
        {"two huge counts do not overflow", "computers 5633223496394350736 6679213917366666666\na\nb\n", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRunComputerList(c.text), c.computers);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(WriteRunComputerList(dir.path().toStdString(), {"perf-agent-01", "lab-linux-01"}));
    EXPECT_EQ(ReadRunComputerList(dir.path().toStdString()), (std::vector<std::string>{"perf-agent-01", "lab-linux-01"}));
    EXPECT_TRUE(ReadRunComputerList(Path(dir, "nowhere")).empty());
    // The list has one name per line, so a name with a line break would read back as two computers
    // and shift the indexes after it.
    EXPECT_FALSE(WriteRunComputerList(dir.path().toStdString(), {"two\nlines"}));
}

TEST(ResourceCounterFile, TheDemoRunHasCountersForEveryComputer)
{
    QTemporaryDir dir;
    const std::string log = Path(dir, "master.log");
    DemoMasterLogOptions o;
    o.records = 2000;
    ASSERT_TRUE(WriteDemoMasterLog(log, o));
    const std::string agents = dir.path().toStdString();
    std::string error;
    // Takes the log as input, so the log has to be written first. The order of the names sets the
    // index in the file names: perf-agent-01 is 0 and lab-linux-01 is 1.
    ASSERT_TRUE(WriteDemoResourceCounters(agents, log, {"perf-agent-01", "lab-linux-01"}, &error)) << error;
    EXPECT_EQ(ReadRunComputerList(agents), (std::vector<std::string>{"perf-agent-01", "lab-linux-01"}));
    ResourceCounterFile a0, a1, n1, n0;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(agents, 'a', 0), a0, &error)) << error;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(agents, 'a', 1), a1, &error)) << error;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(agents, 'n', 1), n1, &error)) << error;
    // The first computer drives the run and measures no network counters.
    EXPECT_FALSE(ReadResourceCounterFile(ResourceCounterPath(agents, 'n', 0), n0, &error));
    EXPECT_EQ(a0.computer, "perf-agent-01");
    EXPECT_EQ(a1.computer, "lab-linux-01");
    ASSERT_GT(a1.sets[0].x.size(), 2u);
    // A counter that was not measured still has its set, holding the single marker value, so the
    // positions of the others do not move.
    EXPECT_EQ(a1.sets[9].y, (std::vector<double>{ResourceCounterFile::kNotMeasured}));
    for (size_t i = 0; i < a1.sets[2].y.size(); ++i) {
        // Total CPU is system plus user, within 0..100.
        EXPECT_DOUBLE_EQ(a1.sets[2].y[i], a1.sets[0].y[i] + a1.sets[1].y[i]);
        EXPECT_LE(a1.sets[2].y[i], 100.0);
    }
    // The same run gives the same files.
    const QByteArray first = [&] { QFile f(QString::fromStdString(ResourceCounterPath(agents, 'a', 1))); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Writes over the files of the first call, which were read into memory just before, and
    // compares them byte for byte. Anything taken from the clock or from an unseeded random source
    // would show here.
    ASSERT_TRUE(WriteDemoResourceCounters(agents, log, {"perf-agent-01", "lab-linux-01"}, &error));
    QFile again(QString::fromStdString(ResourceCounterPath(agents, 'a', 1)));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), first);
}
