// The run map writer: what it writes reads back as it was, and what the
// reader would refuse or misread is refused before anything is written.
#include "platform/analyzer/runmapfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A map at the edges of what may be written: names and a command of exactly 43 bytes, an empty
// command, an empty group name, a user number of 0 and a script listed three times for one user.
// scriptCount agrees with the three scripts listed.
RunMapData SampleMap()
{
    RunMapData m;
    m.userBound = 3;
    m.valueA = 7;
    m.valuea = -2;
    m.scriptCount = 3;
    m.scripts = {{"Login", 0, {"http_request GET /login", "  timer start", std::string(43, 'c')}},
                 {std::string(43, 's'), 1, {}},
                 // Bytes that are tags elsewhere, CRs not before the line end,
                 // blanks and UTF-8 are plain text inside a name or command.
                 {"S u\r c X\xFF", 2, {"g\x0e mid\rdle", "größe", ""}}};
    m.groups = {{"Buyers", 2, {{1, 1, 0, {0, 2}}, {2, 2, 5, {}}}}, {"Idle", 0, {}}, {"", 1, {{0, 3, 0, {1, 1, 1}}}}};
    return m;
}

// Sizes are checked with ASSERT before the loops index both sides, so a short list ends the helper
// instead of causing a read past the end. ASSERT returns only from this helper, and the calling
// test goes on.
void ExpectSame(const RunMapData& a, const RunMapData& b)
{
    EXPECT_EQ(a.userBound, b.userBound);
    EXPECT_EQ(a.valueA, b.valueA);
    EXPECT_EQ(a.valuea, b.valuea);
    EXPECT_EQ(int(a.scripts.size()), b.scriptCount);
    ASSERT_EQ(a.scripts.size(), b.scripts.size());
    for (size_t i = 0; i < a.scripts.size(); ++i) {
        EXPECT_EQ(a.scripts[i].name, b.scripts[i].name) << i;
        EXPECT_EQ(a.scripts[i].value, b.scripts[i].value) << i;
        EXPECT_EQ(a.scripts[i].commands, b.scripts[i].commands) << i;
    }
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (size_t g = 0; g < a.groups.size(); ++g) {
        EXPECT_EQ(a.groups[g].name, b.groups[g].name);
        EXPECT_EQ(a.groups[g].userCount, b.groups[g].userCount);
        ASSERT_EQ(a.groups[g].users.size(), b.groups[g].users.size());
        for (size_t u = 0; u < a.groups[g].users.size(); ++u) {
            const auto &x = a.groups[g].users[u], &y = b.groups[g].users[u];
            EXPECT_EQ(x.number, y.number);
            EXPECT_EQ(x.userId, y.userId);
            EXPECT_EQ(x.third, y.third);
            EXPECT_EQ(x.scripts, y.scripts);
        }
    }
}

} // namespace

TEST(RunMapWriter, FileReadsBackAsWrittenAndTwiceWrittenIsUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("run_mapfile")).toStdString();
    const RunMapData m = SampleMap();
    std::string error;
    ASSERT_TRUE(WriteRunMapFile(path, m, &error)) << error;
    RunMapData back;
    ASSERT_EQ(ReadRunMapFile(path, back), RM_OK);
    ExpectSame(m, back);
    EXPECT_EQ(RunMapText(back), RunMapText(m));

    // An empty map (no scripts, no groups) is a valid file too.
    ASSERT_TRUE(WriteRunMapFile(path, RunMapData(), &error)) << error;
    // The sample map is still in back here, so the comparison also shows that reading replaces old
    // content and does not add to it.
    ASSERT_EQ(ReadRunMapFile(path, back), RM_OK);
    ExpectSame(RunMapData(), back);
}

TEST(RunMapWriter, RefusesWhatTheReaderWouldRefuseOrMisreadAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("run_mapfile")).toStdString();
    ASSERT_TRUE(WriteRunMapFile(path, SampleMap()));
    // The lambda closes the file again before the refused writes are tried, and keeps the old
    // bytes to compare with after each of them.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing. Each one
        // breaks a single rule in an otherwise valid map, so the reason reported must come from
        // that change.
        void (*spoil)(RunMapData&);
        const char* reason;
    };
    // For names the writer is stricter than the reader, which keeps a line feed inside a name. The
    // literal "a\x0e" "b" is split because b is a hex digit and would otherwise become part of the
    // escape.
    const Case cases[] = {
        {"script name too long", [](RunMapData& m) { m.scripts[0].name = std::string(44, 'n'); }, "longer than 43"},
        {"script name holds the end byte", [](RunMapData& m) { m.scripts[0].name = "a\x0e" "b"; }, "line break"},
        {"group name holds a line feed", [](RunMapData& m) { m.groups[0].name = "a\nb"; }, "line break"},
        {"command too long", [](RunMapData& m) { m.scripts[0].commands[0] = std::string(44, 'c'); }, "longer than 43"},
        {"command holds a line feed", [](RunMapData& m) { m.scripts[0].commands[1] = "one\ntwo"; }, "line break"},
        {"command ends with a CR", [](RunMapData& m) { m.scripts[0].commands[1] = "one\r"; }, "carriage return"},
        {"negative user number", [](RunMapData& m) { m.groups[0].users[1].number = -1; }, "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunMapData m = SampleMap();
        c.spoil(m);
        EXPECT_NE(RunMapProblem(m).find(c.reason), std::string::npos) << RunMapProblem(m);
        std::string error;
        // The writer has to refuse by itself and with the same reason, without the caller having
        // to ask RunMapProblem first.
        EXPECT_FALSE(WriteRunMapFile(path, m, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // An empty text means that no problem was found, so the edge values in the sample are all
    // allowed.
    EXPECT_EQ(RunMapProblem(SampleMap()), "");

    // A folder that is not there fails with the path in the message.
    std::string error;
    // The writer does not create the missing folder.
    EXPECT_FALSE(WriteRunMapFile(dir.filePath(QStringLiteral("gone/run_mapfile")).toStdString(), SampleMap(), &error));
    EXPECT_NE(error.find("gone/run_mapfile"), std::string::npos) << error;
}
