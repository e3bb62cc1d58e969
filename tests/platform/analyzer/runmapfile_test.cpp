// The run map file: what each tag fills, text-mode line ends, and refusal of
// truncated, inconsistent and oversize files with a non-zero result.
#include "platform/analyzer/runmapfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The byte that ends a name. It is joined on with + because a hex escape in a literal takes in all
// the hex digits after it, so "\x0e3" would be read as one number and not as this byte followed by
// a 3.
const std::string kSO = "\x0e";

// The number after a name differs in meaning: Login's 3 is only a value, next to two commands,
// while the 2 of Shoppers agrees with its two u records. A c line belongs to the u record before
// it, so user 1 gets scripts 0 and 1 and user 12 gets only 1.
std::string Sample()
{
    return "X12\nA7\na8\nS2\n"
           "sLogin" + kSO + "3\nC  first cmd\nCsecond\n"
           "sBrowse" + kSO + "4\nCthird\n"
           "gShoppers" + kSO + "2\nu1 101 9\nc0\nc1\nu12 112 0\nc1\n"
           "gIdle" + kSO + "0\n";
}

} // namespace

TEST(RunMapFile, EveryTagFillsItsField)
{
    RunMapData m;
    ASSERT_EQ(ReadRunMapText(Sample(), m), RM_OK);
    EXPECT_EQ(m.userBound, 12);
    EXPECT_EQ(m.valueA, 7);
    EXPECT_EQ(m.valuea, 8);
    EXPECT_EQ(m.scriptCount, 2);
    ASSERT_EQ(m.scripts.size(), 2u);
    EXPECT_EQ(m.scripts[0].name, "Login");
    EXPECT_EQ(m.scripts[0].value, 3);
    EXPECT_EQ(m.scripts[0].commands, (std::vector<std::string>{"  first cmd", "second"})) << "leading blanks kept";
    EXPECT_EQ(m.scripts[1].commands, (std::vector<std::string>{"third"}));
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0].name, "Shoppers");
    EXPECT_EQ(m.groups[0].userCount, 2);
    ASSERT_EQ(m.groups[0].users.size(), 2u);
    EXPECT_EQ(m.groups[0].users[0].number, 1);
    EXPECT_EQ(m.groups[0].users[0].userId, 101);
    EXPECT_EQ(m.groups[0].users[0].third, 9);
    EXPECT_EQ(m.groups[0].users[0].scripts, (std::vector<int>{0, 1}));
    EXPECT_EQ(m.groups[0].users[1].scripts, (std::vector<int>{1}));
    EXPECT_TRUE(m.groups[1].users.empty());
}

TEST(RunMapFile, AcceptedVariants)
{
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const RunMapData&)> check;
    };
    const std::vector<Case> cases = {
        {"no script records", "X3\ngG" + kSO + "1\nu1 1 1\n",
         [](const RunMapData& m) { EXPECT_TRUE(m.scripts.empty()); EXPECT_EQ(m.groups.size(), 1u); }},
        {"carriage returns before line feeds are dropped", "S1\r\nsA" + kSO + "1\r\nCcmd\r\nCx\ry\r\n",
         [](const RunMapData& m) {
             // Only a CR right before a line feed goes: "Cx\ry\r\n" keeps its inner CR and loses
             // the last one.
             ASSERT_EQ(m.scripts.size(), 1u);
             EXPECT_EQ(m.scripts[0].commands, (std::vector<std::string>{"cmd", "x\ry"}));
         }},
        {"names keep blanks and line breaks up to the end byte", "S1 s  A b\n" + kSO + " 5 g G 1" + kSO + "-2",
         [](const RunMapData& m) {
             // The blank between S1 and the tag s is skipped, but a name starts right after its
             // tag, so both blanks before A belong to it.
             EXPECT_EQ(m.scripts[0].name, "  A b\n");
             EXPECT_EQ(m.scripts[0].value, 5);
             EXPECT_EQ(m.groups[0].name, " G 1");
             // A group's count may be negative and need not match its users, while a negative
             // script count is refused in the next test.
             EXPECT_EQ(m.groups[0].userCount, -2);
         }},
        {"fewer scripts than announced leave empty slots", "S2 sA" + kSO + "1\ngG" + kSO + "1\n",
         [](const RunMapData& m) { ASSERT_EQ(m.scripts.size(), 2u); EXPECT_TRUE(m.scripts[1].name.empty()); }},
        {"0xFF where a tag is expected ends the file", "X1\n\xff" "X2 garbage",
         [](const RunMapData& m) { EXPECT_EQ(m.userBound, 1); }},
        {"numbers at the 32-bit limits", "X2147483647A-2147483648",
         [](const RunMapData& m) { EXPECT_EQ(m.userBound, 2147483647); EXPECT_EQ(m.valueA, -2147483647 - 1); }},
        {"43-byte names are the longest", "S1s" + std::string(43, 'n') + kSO + "1",
         [](const RunMapData& m) { EXPECT_EQ(m.scripts[0].name.size(), 43u); }},
        {"an empty file", "", [](const RunMapData& m) { EXPECT_TRUE(m.groups.empty() && m.scripts.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunMapData m;
        ASSERT_EQ(ReadRunMapText(c.text, m), RM_OK);
        c.check(m);
    }
}

TEST(RunMapFile, TruncatedAndInconsistentFilesAreRefused)
{
    const std::string sample = Sample();
    // The offsets choose what is left at the end: Login + 3 leaves "sLog", + 6 keeps the whole
    // name and its end byte but no number, and u1 101 + 3 leaves a user number with no id. In the
    // group name case the G counts too, which makes the name 44 bytes long.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside a script name", sample.substr(0, sample.find("Login") + 3)},
        {"cut before a script's number", sample.substr(0, sample.find("Login") + 6)},
        {"cut inside a command text", sample.substr(0, sample.find("first") + 2)},
        {"cut inside a group name", sample.substr(0, sample.find("Shoppers") + 4)},
        {"cut inside a user record", sample.substr(0, sample.find("u1 101") + 3)},
        {"cut after a tag", "X12\nS"},
        {"a script count the file cannot hold", "S1000000\nsA" + kSO + "1\n"},
        {"a negative script count", "S-1"},
        {"two script counts", "S1S1"},
        {"a number past 32 bits", "X2147483648"},
        {"a name over 43 bytes", "gG" + std::string(43, 'g') + kSO + "1"},
        {"a command text over 43 bytes", "S1sA" + kSO + "1C" + std::string(44, 'c') + "\n"},
        {"a user before any group", "u1 2 3"},
        {"a script run before any user", "gG" + kSO + "1c0"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        RunMapData m;
        // Set beforehand so that the check for 0 below can pass only if the reader clears its
        // output when it fails.
        m.userBound = 99;
        EXPECT_NE(ReadRunMapText(text, m), RM_OK);
        EXPECT_EQ(m.userBound, 0) << "nothing of a refused file is kept";
        EXPECT_TRUE(m.scripts.empty() && m.groups.empty());
    }
}

TEST(RunMapFile, FilesAreReadThroughTheBoundedReader)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("run_mapfile").toStdString();
    RunMapData m;
    ASSERT_EQ(ReadRunMapText(Sample(), m), RM_OK);
    ASSERT_TRUE(WriteRunMapFile(path, m));
    RunMapData back;
    ASSERT_EQ(ReadRunMapFile(path, back), RM_OK);
    EXPECT_EQ(RunMapText(back), RunMapText(m));

    // An oversize file is refused before it is read (a sparse file costs no disk).
    QFile big(dir.filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(65) << 20));
    big.close();
    EXPECT_EQ(ReadRunMapFile(big.fileName().toStdString(), back), RM_NO_MEMORY);
    // The map read above was still in back, so an empty list shows that a refused read also clears
    // old content.
    EXPECT_TRUE(back.scripts.empty());
    EXPECT_EQ(ReadRunMapFile(dir.filePath("missing").toStdString(), back), RM_CANT_OPEN);

    // What the reader would cut or change is never written.
    RunMapData bad = m;
    // The line feed written after the command would follow this CR directly, and the reader would
    // drop the CR, so the command would come back one byte shorter.
    bad.scripts[0].commands.push_back("ends in a carriage return\r");
    EXPECT_FALSE(RunMapWritable(bad));
    EXPECT_FALSE(WriteRunMapFile(dir.filePath("bad").toStdString(), bad));
    bad = m;
    // On reading, the name would end at this byte, and the writer's own end byte would be left
    // over where a number belongs.
    bad.groups[0].name = "G" + kSO;
    EXPECT_FALSE(RunMapWritable(bad));
}

// The number is padded with zeros to as many digits as the bound has: 5 of 100 gives 005 and 1 of
// 12 gives 01. A bound of 0 counts as one digit, so 3 stays 3. Each name is parsed back to the
// number it was made from.
TEST(RunMapFile, IndexedNamesPadToTheBoundsDigits)
{
    const struct {
        long long number, bound;
        const char* name;
    } cases[] = {{5, 100, "G[005]"}, {10, 100, "G[010]"}, {100, 100, "G[100]"}, {1, 12, "G[01]"},
                 {12, 12, "G[12]"},  {3, 0, "G[3]"},      {7, 9, "G[7]"},      {120, 120, "G[120]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIndexedName("G", c.number, c.bound), c.name);
        std::string name;
        long long n = -1;
        ASSERT_TRUE(ParseIndexedName(c.name, name, n));
        EXPECT_EQ(name, "G");
        EXPECT_EQ(n, c.number);
    }
    std::string name;
    long long n = 0;
    // Leading zeros do not make the number octal: 0042 is 42.
    EXPECT_TRUE(ParseIndexedName("A b[0042", name, n)) << "nothing after the number is required";
    EXPECT_EQ(name, "A b");
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(ParseIndexedName("A[B][7]", name, n)) << "the number follows the first bracket";
    EXPECT_FALSE(ParseIndexedName("G5", name, n));
}
