// The suite file: the default file, round trips at 12 and 13, the older
// versions as the version table gives them, damaged files, the in-place
// user-count rewrite and the save that never loses the old file.
#include "suitefixtures.h"
#include "suitetestsupport.h"

#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>

using namespace suitefile;

namespace
{
// Gives the tests a datastore with one computer and one computer list against which names in a
// file can be resolved. Its helpers load bytes through a real file, choose the version that a save
// writes, and fetch the record of a tree item by its type.
class SuiteFileTest : public SuiteTestBase
{
  protected:
    void SetUp() override
    {
        SuiteTestBase::SetUp();
        // The version fixtures name this computer in a group, and the older layouts do so by its
        // display name, so both names matter to those tests.
        datastore.computers = {{QStringLiteral("HOST-1"), QStringLiteral("Agent One"), {}, {}, 7}};
        datastore.computerLists = {{QStringLiteral("POOL"), QStringLiteral("Pool")}};
    }

    // Writes the bytes to in.ds and loads them by path as the program would; each call overwrites
    // the file of the one before. Returns what Load returns: 1 for read, 0 for refused.
    int LoadBytes(CSuite& suite, const QByteArray& bytes)
    {
        const QString path = Path(QStringLiteral("in.ds"));
        WriteAll(path, bytes);
        suite.SetFilePath(path);
        return suite.Load();
    }

    // SaveFile takes its version from this profile value. BuildFile gets the version as an
    // argument, so tests that call it directly do not need this.
    void SetVersion(int v)
    {
        profile.WriteInt(QStringLiteral("SchedOpts"), QStringLiteral("ScheduleVersionFormat"), v);
    }

    // Null when the item holds no record or one of another type, so callers assert before they use
    // it.
    template <class T> T* RecordAt(CSuite& s, TreeItem item)
    {
        return dynamic_cast<T*>(s.Tree().GetItemData(item));
    }
};

TEST_F(SuiteFileTest, MissingFileGetsTheDefault324ByteFile)
{
    CSuite suite;
    const QString path = Path(QStringLiteral("new.ds"));
    suite.SetFilePath(path);
    // Load creates the file when there is none, reports success and shows no message.
    ASSERT_EQ(suite.Load(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());

    const QByteArray f = ReadAll(path);
    // The parts add up without gaps: header 80 bytes, run options 120 (to 200), sections of 12
    // bytes at 200, 212 and 224, section 110 with 64 bytes at 236, and two more of 12 at 300 and
    // 312.
    ASSERT_EQ(f.size(), 324);
    EXPECT_EQ(f.left(4), QByteArray("DS\0\0", 4));
    EXPECT_EQ(IntAt(f, 4), 12);
    EXPECT_EQ(IntAt(f, 8), 324);
    EXPECT_EQ(IntAt(f, 12), 80);
    // Nothing lies between the run options and the first section, so these four offsets all give
    // the same place.
    for (int field : {16, 20, 24, 32})
        EXPECT_EQ(IntAt(f, field), 200) << "header field " << field;
    EXPECT_EQ(IntAt(f, 28), 0);
    EXPECT_EQ(IntAt(f, 40), 212);
    EXPECT_EQ(IntAt(f, 48), 224);
    EXPECT_EQ(IntAt(f, 36), 236);
    // An offset of 0 says that the section is absent: this one belongs to the custom order, which
    // a new suite does not have.
    EXPECT_EQ(IntAt(f, 56), 0);
    EXPECT_EQ(IntAt(f, 44), 300);
    EXPECT_EQ(IntAt(f, 60), 312);
    // 1 stands for computer groups, the mode checked on the loaded suite below; a suite of user
    // groups has 2 here.
    EXPECT_EQ(IntAt(f, 64), 1);
    // Section 110: one "All" entry with no text and the entry {255, 1, "Ld"}.
    EXPECT_EQ(IntAt(f, 236), 110);
    // A section begins with 12 bytes, its number first and its count at 8, so the first entry
    // starts at 236 + 12 = 248.
    EXPECT_EQ(IntAt(f, 244), 1);
    EXPECT_EQ(IntAt(f, 248), -1);
    EXPECT_EQ(IntAt(f, 248 + 20), 60000);
    EXPECT_EQ(IntAt(f, 248 + 36), 1);
    // The variable follows the entry's first 44 bytes, at 248 + 44 = 292. Its last four bytes end
    // at 300, where the next section begins.
    EXPECT_EQ(IntAt(f, 292), 255);
    EXPECT_EQ(f.mid(296, 4), QByteArray("\x01\x00Ld", 4));
    // Run-options defaults.
    EXPECT_EQ(IntAt(f, 80 + 60), 15);
    EXPECT_EQ(IntAt(f, 80 + 72), 60000);
    EXPECT_EQ(IntAt(f, 80 + 104), 1);

    EXPECT_EQ(suite.GetMode(), CSuite::ModeComputerGroups);
    EXPECT_EQ(suite.Tree().GetItemText(suite.GroupRoot()), QStringLiteral("Computer Groups"));
    ASSERT_EQ(suite.userOptions.GetCount(), 1);
    EXPECT_EQ(suite.userOptions.At(0)->name, QStringLiteral("All"));
    EXPECT_EQ(suite.userOptions.At(0)->vuVars.Find(66)->value, 255);
}

// Takes the file version as its parameter, while the tests of SuiteFileTest itself run once.
class SuiteRoundTrip : public SuiteFileTest, public ::testing::WithParamInterface<int>
{
};

// Saves a suite, loads it and saves the copy. Equal dumps show that the two suites agree in
// memory, and equal files show that the load dropped nothing that the writer stores.
TEST_P(SuiteRoundTrip, EveryItemKindReadsBackAndSavesIdentically)
{
    const int version = GetParam();
    SetVersion(version);
    CSuite original;
    BuildRichSuite(original);
    // The file holds a group's tail word from version 13 on. Below that it reads back as 0, so the
    // original is set to 0 too, or the dumps could differ.
    if (version < 13)
        RecordAt<GroupItemData>(original, original.Tree().GetChild(original.GroupRoot()))->tailWord = 0;
    const QString first = Path(QStringLiteral("first.ds"));
    original.SetFilePath(first);
    ASSERT_EQ(original.SaveFile(), 1);

    CSuite copy;
    copy.SetFilePath(first);
    ASSERT_EQ(copy.Load(), 1) << messages.messages.join('\n').toStdString();
    EXPECT_EQ(copy.FileState().GetVersion(), version);
    const QString dump = DumpSuite(copy);
    // Two dumps would also be equal if both lacked an item, so these fragments make sure that the
    // content is there at all.
    for (const char* expected :
         {"Browsers: 12.500%", "Checkout: 4 time(s)", "Tx1: 9 iterations", "Inner: 2 time(s)",
          "Sequential: 2 time(s), 4 wt.", "(Timeout=30)", "option Clients[2]",
          "deps{2|Multiple Dependencies...|Login,Search}", "Delay 90 secs from start"})
        EXPECT_TRUE(dump.contains(QLatin1String(expected))) << expected << "\n" << dump.toStdString();
    // The original is dumped only after its save, because saving may itself normalise dependencies
    // in the records.
    EXPECT_EQ(dump, DumpSuite(original));

    const QString second = Path(QStringLiteral("second.ds"));
    copy.SetFilePath(second);
    ASSERT_EQ(copy.SaveFile(), 1);
    EXPECT_EQ(ReadAll(second), ReadAll(first));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The generator names the runs v12 and v13 instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Versions, SuiteRoundTrip, ::testing::Values(12, 13),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST_F(SuiteFileTest, EmptySuiteHasEmptyItemAreaAndTables)
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    suite.customOrder = {QStringLiteral("Nobody[1]")};
    // BuildFile returns the bytes of the file, so no path is needed and nothing is written to
    // disk.
    const QByteArray f = suite.FileState().BuildFile(12);
    EXPECT_EQ(IntAt(f, 20), 200);
    EXPECT_EQ(IntAt(f, 24), 200);
    EXPECT_EQ(IntAt(f, 32), 200);
    EXPECT_EQ(IntAt(f, 16), 200);
    EXPECT_EQ(IntAt(f, 28), 0);
    EXPECT_EQ(IntAt(f, 64), 2);
    // A custom order whose only entry names no group: section 115 with count 0.
    ASSERT_NE(IntAt(f, 56), 0);
    // The header field gives the section's place, so the section is read through it: its number at
    // 0, its count at 8.
    EXPECT_EQ(IntAt(f, IntAt(f, 56)), 115);
    EXPECT_EQ(IntAt(f, IntAt(f, 56) + 8), 0);
}

TEST_F(SuiteFileTest, SaveNormalisesDependenciesInFileAndMemory)
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    // The event names decide which dependencies survive: of a and b only b is listed, so the count
    // falls from 2 to 1 and the name moves from the list to the single field.
    suite.eventNames = {QStringLiteral("b")};
    auto group = std::make_unique<GroupItemData>();
    group->name = QStringLiteral("G");
    TreeItem g = InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), QStringLiteral("G"), 2);
    suite.Tree().SetItemData(g, std::move(group));
    auto twoDeps = std::make_unique<ScriptItemData>();
    twoDeps->name = QStringLiteral("s1");
    twoDeps->method = 2;
    // With several dependencies the record holds their count, a label in place of the single name,
    // and the names joined by commas.
    twoDeps->deps = {2, QStringLiteral("Multiple Dependencies..."), QStringLiteral("a,b")};
    // Stays valid after the move, since the tree then owns the record; the checks below look at
    // the record as well as at the file.
    ScriptItemData* s1 = twoDeps.get();
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), g, "s1", 0), std::move(twoDeps));
    auto noDeps = std::make_unique<ScriptItemData>();
    noDeps->name = QStringLiteral("s2");
    // Method 2 without any dependency: it has to become 0 both in the record and in the file.
    noDeps->method = 2;
    ScriptItemData* s2 = noDeps.get();
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), g, "s2", 0), std::move(noDeps));

    // Building the file is what changes the records, even though nothing is saved.
    const QByteArray f = suite.FileState().BuildFile(12);
    EXPECT_EQ(s1->deps.count, 1);
    EXPECT_EQ(s1->deps.single, QStringLiteral("b"));
    EXPECT_TRUE(s1->deps.list.isEmpty());
    EXPECT_EQ(s1->method, 2);
    EXPECT_EQ(s2->method, 0);
    // First script record after the 68-byte group: n = 1, position 0, length 646.
    const int script = 200 + 68;
    EXPECT_EQ(IntAt(f, script), 106);
    EXPECT_EQ(IntAt(f, script + 4), 646);
    EXPECT_EQ(IntAt(f, script + 28), 1);
    // The fixed part of the record is 644 bytes; these two zero bytes bring it to the length of
    // 646.
    EXPECT_EQ(f.mid(script + 644, 2), QByteArray("\0\0", 2));
    // The second script starts where the first ends, at 268 + 646 = 914, and has its method at 20.
    EXPECT_EQ(IntAt(f, script + 646 + 20), 0) << "method 2 without dependencies is stored as 0";
}

// Shared variables are split at " = " and "# "; texts are cut to their fields.
TEST_F(SuiteFileTest, SharedVariablesAndUnknownResourcesAsStored)
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    // With its NUL this name fills the 44-byte field exactly.
    const QString longName(43, QLatin1Char('n'));
    suite.sharedVariables = {QStringLiteral("plain = 5"), QStringLiteral("word  =  x1 # not a number"),
                             longName + QStringLiteral(" = 1 # ") + QString(50, QLatin1Char('c'))};
    auto group = std::make_unique<GroupItemData>();
    group->name = QStringLiteral("G");
    // The datastore knows HOST-1 and POOL, so this name cannot be resolved.
    group->resources.Add(CGroupResource(CGroupResource::kComputer, QStringLiteral("UNLISTED")));
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), "G", 2),
                             std::move(group));
    const QByteArray f = suite.FileState().BuildFile(12);

    EXPECT_EQ(f.mid(200 + 68, 2), QByteArray("\0\0", 2)) << "a resource naming no listed computer is 0";
    // The entries follow the section's 12 bytes and take 92 bytes each: 44 for the name, 4 for the
    // value, 44 for the comment. So the second starts at 92 and the third at 184.
    const int shared = IntAt(f, 48) + 12;
    // Reading through constData stops at the first NUL, which leaves out the padding. The copy
    // made by mid ends with a NUL of its own, so a full field does not run on into the next.
    auto text = [&](int at, int width) { return QString::fromLatin1(f.mid(at, width).constData()); };
    EXPECT_EQ(text(shared, 44), QStringLiteral("plain"));
    EXPECT_EQ(IntAt(f, shared + 44), 5);
    EXPECT_EQ(text(shared + 48, 44), QString());
    EXPECT_EQ(text(shared + 92, 44), QStringLiteral("word"))
        << "up to the first \" = \", trailing blanks cut";
    // The value "x1" is no number and is stored as 0; the text after "# " is kept all the same.
    EXPECT_EQ(IntAt(f, shared + 92 + 44), 0);
    EXPECT_EQ(text(shared + 92 + 48, 44), QStringLiteral("not a number"));
    EXPECT_EQ(text(shared + 184, 44), longName) << "43 bytes fill the field up to its NUL";
    EXPECT_EQ(text(shared + 184 + 48, 44), QString(40, QLatin1Char('c'))) << "at most 40 bytes of a comment";
}

// Texts are UTF-8 in the file; texts that are not valid UTF-8 came from a
// Windows-1252 program. Whichever way a text is stored, it reads back as it
// was, and a field too narrow for a text never ends in half a character.
TEST_F(SuiteFileTest, TextsAreUtf8AndOlderWindows1252TextsStillRead)
{
    // Group names have 43 bytes before their NUL, event names 40.
    const struct {
        const char* name;
        QString text;
        // What must come back from 43 bytes: 14 letters of three bytes take 42, and a 15th would
        // need 45. The 38 letters with one character of four bytes also take 42 and fit.
        QString group;
        // What must come back from 40 bytes: 13 letters of three bytes take 39, and the character
        // of four bytes no longer fits behind 38 letters. The 40 accented letters would need 80
        // bytes in UTF-8 but 40 in Windows-1252, so they come back whole.
        QString event;
    } cases[] = {
        {"beyond Latin-1", QStringLiteral("Grüße 東京 🚀"), QStringLiteral("Grüße 東京 🚀"),
         QStringLiteral("Grüße 東京 🚀")},
        {"40 accented letters", QString(40, QChar(0xE9)), QString(40, QChar(0xE9)), QString(40, QChar(0xE9))},
        {"40 letters of three bytes", QString(40, QChar(0x6771)), QString(14, QChar(0x6771)),
         QString(13, QChar(0x6771))},
        {"a character of four bytes at the cut", QString(38, QLatin1Char('a')) + QStringLiteral("🚀"),
         QString(38, QLatin1Char('a')) + QStringLiteral("🚀"), QString(38, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSuite suite;
        suite.SetGroupMode(CSuite::ModeUserGroups);
        auto group = std::make_unique<GroupItemData>();
        group->name = c.text;
        suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), c.text, 2),
                                 std::move(group));
        suite.eventNames << c.text;
        const QByteArray f = suite.FileState().BuildFile(12);
        // Of the four texts only the first is this short. It fits both fields, so its UTF-8 bytes
        // must be in the file uncut.
        if (c.text.size() < 20) {
            EXPECT_TRUE(f.contains(c.text.toUtf8()));
        }
        CSuite back;
        ASSERT_EQ(back.FileState().LoadFromBytes(f), 1);
        const TreeItem g = back.Tree().GetChild(back.GroupRoot());
        ASSERT_TRUE(g);
        EXPECT_EQ(dynamic_cast<GroupItemData*>(back.Tree().GetItemData(g))->name, c.group);
        EXPECT_EQ(back.eventNames, QStringList{c.event});
    }

    // A file from a Windows-1252 program: the same names in one byte each.
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    const QString name = QStringLiteral("Café €uro");
    auto group = std::make_unique<GroupItemData>();
    group->name = name;
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), name, 2),
                             std::move(group));
    QByteArray f = suite.FileState().BuildFile(12);
    const QByteArray utf8 = name.toUtf8();
    // In Windows-1252 e9 is the accented e and 80 the euro sign. An e9 followed by a blank is not
    // valid UTF-8, which is how the reader can tell.
    const QByteArray cp1252("Caf\xe9 \x80uro");
    const qsizetype at = f.indexOf(utf8);
    ASSERT_GE(at, 0);
    // The name takes 12 bytes in UTF-8 and 9 here, so three NULs fill the gap. The file keeps its
    // size, and lengths and offsets in it stay right.
    f.replace(at, utf8.size(), cp1252 + QByteArray(utf8.size() - cp1252.size(), '\0'));
    CSuite back;
    ASSERT_EQ(back.FileState().LoadFromBytes(f), 1);
    EXPECT_TRUE(FindGroupByName(back.Tree(), name));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Whatever the editor's tree holds, the file written is one the reader takes.
TEST_F(SuiteFileTest, ItemsOutsideGroupsAreNotWritten)
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    // This script hangs directly below the root of the groups and the delay after it directly
    // below that of the scenarios, so neither belongs to a group or a scenario.
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), "stray", 0),
                             std::make_unique<ScriptItemData>());
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.ScenarioRoot(), "loose", 4),
                             std::make_unique<DelayItemData>());
    auto group = std::make_unique<GroupItemData>();
    group->name = QStringLiteral("G");
    suite.Tree().SetItemData(InsertSuiteTreeItemUnder(suite.Tree(), suite.GroupRoot(), "G", 2),
                             std::move(group));
    CSuite back;
    ASSERT_EQ(back.FileState().LoadFromBytes(suite.FileState().BuildFile(12)), 1);
    // The two roots and G; the stray script and the loose delay would have made it five.
    EXPECT_EQ(back.Tree().GetCount(), 3);
    EXPECT_TRUE(FindGroupByName(back.Tree(), QStringLiteral("G")));
}

// Older versions as the version table describes them.
TEST_F(SuiteFileTest, Version9FixtureConvertsLevelsAndKeepsNewerOptionFields)
{
    CSuite suite;
    // Both values are set before the load to tell a field that is read from one that is left
    // alone: the 77 must be replaced, this 0 must stay.
    suite.runOptions.promptForComputers = 0;
    suite.runOptions.transactorCount = 77;
    const QByteArray f = MakeVersionFixture(9);
    // The items begin at 160 here, 40 bytes earlier than in a version 12 file.
    EXPECT_EQ(IntAt(f, 20), 160);
    ASSERT_EQ(LoadBytes(suite, f), 1) << messages.messages.join('\n').toStdString();
    EXPECT_EQ(suite.runOptions.transactorCount, 0);
    EXPECT_EQ(suite.runOptions.promptForComputers, 0)
        << "fields 104 and on keep their values below version 10";
    EXPECT_EQ(suite.GetMode(), CSuite::ModeUserGroups);
    const CUserOption* all = FindUserOption(suite.userOptions, QStringLiteral("All"), 0);
    ASSERT_TRUE(all);
    // The fixture stores a level and the reader turns it into the variable's value, so the number
    // checked here is not the number in the file.
    EXPECT_EQ(all->vuVars.Find(66)->value, 255) << "log level 3";
    EXPECT_EQ(all->vuVars.Find(65)->value, 459007) << "record level 2";
    const CUserOption* tester = FindUserOption(suite.userOptions, QStringLiteral("Clients"), 2);
    ASSERT_TRUE(tester);
    EXPECT_EQ(tester->vuVars.Find(66)->value, 148);
    EXPECT_EQ(tester->vuVars.Find(65)->value, 196863);
    EXPECT_EQ(tester->vuVars.Find(43)->choice, 1);
    EXPECT_EQ(tester->startScripts, CUserOption::kUnsetRead);
    EXPECT_EQ(tester->seedFlags, CUserOption::kSeedFlagsUnset);
    EXPECT_EQ(tester->envVars, QStringList{QStringLiteral("PATH=x")});
}

TEST_F(SuiteFileTest, VersionFixturesReadAsTheVersionTableSays)
{
    // Script records below version 11 have no type, so the reader asks the datastore; without this
    // entry the check of the source would fail for those versions.
    datastore.scriptTypes.insert(QStringLiteral("login"), QStringLiteral("Perf"));
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        SCOPED_TRACE(version);
        messages.messages.clear();
        CSuite suite;
        // Starts at 1, so that the change to 0 in versions up to 8 can be seen.
        suite.runOptions.ipAliasing = 1;
        ASSERT_EQ(LoadBytes(suite, MakeVersionFixture(version)), 1)
            << messages.messages.join('\n').toStdString();
        EXPECT_TRUE(messages.messages.isEmpty());
        CItemTree& t = suite.Tree();
        const TreeItem group = t.GetChild(suite.GroupRoot());
        auto* g = RecordAt<GroupItemData>(suite, group);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->name, QStringLiteral("Clients"));
        EXPECT_EQ(g->tailWord, version >= 13 ? 7 : 0);
        ASSERT_EQ(g->resources.GetSize(), 2);
        EXPECT_TRUE(g->resources.ElementAt(0)->IsMaster());
        EXPECT_EQ(g->resources.ElementAt(1)->name, QStringLiteral("HOST-1"))
            << "resolved from the display name in the older layouts";
        EXPECT_EQ(g->resources.ElementAt(1)->count, version == 6 ? 1 : 2) << "no counts in version 6";
        ASSERT_EQ(suite.computers.size(), 1u);
        EXPECT_EQ(suite.computers[0]->refCount, 1);
        EXPECT_EQ(suite.runOptions.ipAliasing, version <= 8 ? 0 : 1);

        const QStringList shared = suite.sharedVariables;
        // The comment of a shared variable is in the file from version 8 on; before that only name
        // and value come back.
        EXPECT_EQ(shared.value(0),
                  version >= 8 ? QStringLiteral("Counter = 7 # shared") : QStringLiteral("Counter = 7"));

        // The first item of the selector is the script; old layouts carry no type.
        const TreeItem selector = t.GetChild(group);
        auto* script = RecordAt<ScriptItemData>(suite, t.GetChild(selector));
        ASSERT_TRUE(script);
        EXPECT_EQ(script->name, QStringLiteral("login"));
        EXPECT_EQ(script->iterations, 2);
        EXPECT_EQ(script->weight, 3);
        EXPECT_EQ(script->source, QStringLiteral("Perf")) << "asked of the datastore below version 11";
        EXPECT_EQ(script->options.size(), version >= 11 ? 1 : 0);

        // Counts items by their image. Images above 31 share the last slot, so the index stays
        // inside the array.
        int kinds[32] = {};
        // Walks in pre-order from the group's first child until the tree ends or an item without a
        // parent comes. Whatever belongs to the scenarios is not counted; the scenario has its own
        // check below.
        for (TreeItem i = t.GetChild(group); i && t.GetParent(i) != nullptr; i = t.GetNextItemPreOrder(i))
            if (i != suite.ScenarioRoot() && !IsUnderScenariosRoot(t, i))
                ++kinds[std::min(t.GetItemImage(i), 31)];
        // Transactors are in the file from version 10 on and nested suites from 11, so an older
        // file yields none.
        EXPECT_EQ(kinds[KindTransactor], version >= 10 ? 1 : 0);
        EXPECT_EQ(kinds[KindNestedSuite], version >= 11 ? 1 : 0);
        EXPECT_EQ(kinds[21], version >= 11 ? 1 : 0);
        EXPECT_EQ(suite.transactors.size(), version >= 10 ? 1u : 0u);

        const TreeItem def = FindScenarioByName(t, QStringLiteral("Browse"));
        ASSERT_TRUE(def);
        EXPECT_EQ(t.CountChildren(def), 1);
        EXPECT_EQ(suite.customOrder, (QStringList{QStringLiteral("Clients[2]"), QStringLiteral("Clients")}));
    }
}

// Both fixtures carry the mode flag 1, which means computer groups, and only the version 11 file
// may act on it.
TEST_F(SuiteFileTest, Version11TestCaseAndVersion10ModeFlag)
{
    SuiteFixture v11(11);
    v11.modeFlag = 1;
    v11.Group(19, -1, -1, QStringLiteral("Farm"), {});
    v11.TestCase(QStringLiteral("TC-9"), QStringLiteral("Pay"), QStringLiteral("Done"), 0);
    v11.Marker(TagEndTestCase);
    v11.Marker(TagEndGroup);
    CSuite a;
    ASSERT_EQ(LoadBytes(a, v11.Build()), 1);
    EXPECT_EQ(a.GetMode(), CSuite::ModeComputerGroups);
    // The first child of the root is the group Farm, and its first child is the test case.
    const TreeItem tc = a.Tree().GetChild(a.Tree().GetChild(a.GroupRoot()));
    auto* rec = RecordAt<TestCaseItemData>(a, tc);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->testCaseName, QStringLiteral("TC-9"));
    EXPECT_EQ(rec->itemName, QStringLiteral("Pay"));
    EXPECT_EQ(rec->event, QStringLiteral("Done"));
    EXPECT_EQ(a.Tree().GetItemImage(tc), 24) << "configured test case the datastore does not know";

    SuiteFixture v10(10);
    v10.modeFlag = 1;
    CSuite b;
    ASSERT_EQ(LoadBytes(b, v10.Build()), 1);
    EXPECT_EQ(b.GetMode(), CSuite::ModeUserGroups) << "the mode flag is read from version 11 only";
}

TEST_F(SuiteFileTest, HeaderAndVersionRefusals)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    QByteArray v5 = MakeVersionFixture(9);
    // The version is the little-endian number at byte 4. The rest of the fixture stays as it was,
    // so the version is what gets the file refused.
    std::memcpy(v5.data() + 4, "\x05\0\0\0", 4);
    QByteArray v14 = MakeVersionFixture(12);
    std::memcpy(v14.data() + 4, "\x0e\0\0\0", 4);
    // Versions that read as negative numbers are far above 13, not below it.
    QByteArray allOnes = MakeVersionFixture(12);
    std::memcpy(allOnes.data() + 4, "\xff\xff\xff\xff", 4);
    QByteArray highBit = MakeVersionFixture(12);
    // Read as little-endian this is 0x80000000, so 2147483648 without a sign. A signed comparison
    // would take it for a version that is too old.
    std::memcpy(highBit.data() + 4, "\0\0\0\x80", 4);
    // The text file starts with DS but has no NULs behind it, and 70 bytes are ten fewer than the
    // header needs.
    const Case cases[] = {
        {"text file", QByteArray("DS notes and more text than a header"), SuiteString(suitestr::WrongFormat)},
        {"short header", MakeVersionFixture(12).left(70), SuiteString(suitestr::WrongFormat)},
        {"version 5", v5, QStringLiteral("This suite is revision 5.")},
        {"version 14", v14, QStringLiteral("(Version 14)")},
        {"version 0xFFFFFFFF", allOnes, QStringLiteral("(Version 4294967295)")},
        {"version 0x80000000", highBit, QStringLiteral("(Version 2147483648)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        CSuite suite;
        EXPECT_EQ(LoadBytes(suite, c.bytes), 0);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains(c.message)) << messages.messages[0].toStdString();
    }
}

// Damaged bodies: every one ends with the format message, never a hang or
// a read outside the file.
TEST_F(SuiteFileTest, DamagedFilesFailCleanly)
{
    const QByteArray good = MakeVersionFixture(12);
    // Returns a copy of the good file with one number replaced, so each case has a single fault.
    // memcpy is used because an offset need not be aligned for an int.
    auto with = [&](int offset, int32_t value) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    const int firstRecord = 200;
    // That is byte 344: 200 + 68 + 12 + 64.
    const int scriptRecord = firstRecord + 68 + 12 + 64; // group with 2 resources, then the selector
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray noNul = good;
    // The execution option texts of the first script lose their NULs.
    const int optionText = scriptRecord + 644;
    for (int i = optionText; i < optionText + 11; ++i)
        if (noNul[i] == '\0')
            noNul[i] = 'x';
    std::memcpy(noNul.data() + scriptRecord + 4, "\x7f\x02\0\0", 4); // length 639 < 644 + texts
    // Positions are the start of a record or section plus a field's place in it; 80 + 40, for
    // example, lies in the run options. Counts such as 1 << 30 test the arithmetic too: times 4
    // bytes they give 2^32, which wraps to 0 in 32 bits and would pass a careless range check.
    const Case cases[] = {
        {"truncated in the items", good.left(600)},
        {"truncated in the sections", good.left(good.size() - 30)},
        {"record length 0", with(firstRecord + 4, 0)},
        {"record length past the end", with(firstRecord + 4, 1 << 30)},
        {"record length below its layout", with(scriptRecord + 4, 100)},
        {"options offset past the end", with(12, 1 << 30)},
        {"section offset past the end", with(16, good.size() + 4)},
        {"negative section offset", with(44, -8)},
        {"section count too large", with(IntAt(good, 40) + 8, 1 << 28)},
        {"group count too large", with(80 + 40, 1 << 30)},
        {"negative scenario count", with(80 + 56, -1)},
        {"scenario table past the end", with(32, good.size())},
        {"resource count too large", with(firstRecord + 20, 100000)},
        {"dependency count too large", with(scriptRecord + 28, 5000)},
        {"option count too large", with(scriptRecord + 36, 1 << 30)},
        {"text without its NUL", noNul},
        {"environment count too large", with(IntAt(good, 36) + 12 + 32, 1 << 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        CSuite suite;
        EXPECT_EQ(LoadBytes(suite, c.bytes), 0);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0], SuiteString(suitestr::WrongFormat));
        EXPECT_EQ(suite.Tree().GetCount(), 2) << "a refused file leaves only the roots";
        // The lists of the suite have to be empty as well, not just its tree.
        EXPECT_TRUE(suite.eventNames.isEmpty());
    }
}

TEST_F(SuiteFileTest, UnknownRecordsAndStrayMarkersArePassedOver)
{
    SuiteFixture f(12);
    f.Marker(TagEndSelector); // stray: never above the root
    f.Group(2, 1, -1, QStringLiteral("G"), {});
    // No known kind of record: the reader has to step over it by its length and go on with the
    // next.
    f.Record(999, QByteArray(20, 'z'));
    f.Marker(TagEndTestCase);
    f.SyncPointItem(0, QStringLiteral("Nowhere")); // no such sync point: no count changes
    f.Marker(TagEndGroup);
    CSuite suite;
    ASSERT_EQ(LoadBytes(suite, f.Build()), 1);
    const TreeItem g = suite.Tree().GetChild(suite.GroupRoot());
    ASSERT_TRUE(g);
    // The one child is the sync point item. It still landed in G, so the end marker of a test case
    // that was never opened did not close the group.
    EXPECT_EQ(suite.Tree().CountChildren(g), 1);
    EXPECT_EQ(suite.Tree().GetItemText(suite.Tree().GetChild(g)), QStringLiteral("Nowhere"));
}

TEST_F(SuiteFileTest, UpdateStoredUserCountChangesOnlyItsField)
{
    CSuite suite;
    BuildRichSuite(suite);
    const QString path = Path(QStringLiteral("run.ds"));
    suite.SetFilePath(path);
    ASSERT_EQ(suite.SaveFile(), 1);
    const QByteArray before = ReadAll(path);

    // Rewrites the number inside the existing file instead of saving the suite again.
    ASSERT_EQ(suite.FileState().UpdateStoredUserCount(7), 1);
    const QByteArray after = ReadAll(path);
    ASSERT_EQ(after.size(), before.size());
    // The count is the number at 80 + 36 in the run options, so bytes 116 to 119; all others must
    // be as before.
    for (int i = 0; i < after.size(); ++i)
        if (i < 116 || i > 119) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    EXPECT_EQ(IntAt(after, 116), 7);
    EXPECT_EQ(suite.runOptions.lastUserCount, 7);

    // A file that is no suite is left alone.
    const QString text = Path(QStringLiteral("notes.txt"));
    // Long enough to have bytes 116 to 119, so its size alone would not keep the update away.
    WriteAll(text, QByteArray(300, 'a'));
    suite.SetFilePath(text);
    EXPECT_EQ(suite.FileState().UpdateStoredUserCount(9), 0);
    EXPECT_EQ(ReadAll(text), QByteArray(300, 'a'));
}

TEST_F(SuiteFileTest, AFailedOrRefusedSaveKeepsTheOldFile)
{
    CSuite suite;
    BuildRichSuite(suite);
    const QString path = Path(QStringLiteral("keep.ds"));
    suite.SetFilePath(path);
    ASSERT_EQ(suite.SaveFile(), 1);
    const QByteArray saved = ReadAll(path);

    // Version 9 can be read but not written, so the save is refused before the file is touched.
    SetVersion(9);
    EXPECT_EQ(suite.SaveFile(), 0);
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(ReadAll(path), saved);

    // Back to a version that can be written, so that the missing folder is what makes the next
    // save fail.
    SetVersion(12);
    messages.messages.clear();
    suite.SetFilePath(Path(QStringLiteral("no/such/folder/x.ds")));
    EXPECT_EQ(suite.SaveFile(), 0);
    // The message says why the file could not be written.
    EXPECT_TRUE(messages.messages.value(0).startsWith(SuiteString(suitestr::FileInUse)));
    // Longer than the bare text, so a reason must follow it.
    EXPECT_GT(messages.messages.value(0).size(), SuiteString(suitestr::FileInUse).size());
}

TEST_F(SuiteFileTest, OlderWritableVersionsUseTheirOwnLayouts)
{
    for (int version : {10, 11}) {
        SCOPED_TRACE(version);
        SetVersion(version);
        CSuite suite;
        BuildRichSuite(suite);
        const QString path = Path(QStringLiteral("old%1.ds").arg(version));
        suite.SetFilePath(path);
        // Saving in version 10 can ask before it drops script data; a Yes lets the save go on.
        messages.confirmAnswer = true;
        ASSERT_EQ(suite.SaveFile(), 1);
        const QByteArray f = ReadAll(path);
        EXPECT_EQ(IntAt(f, 4), version);
        // The computer section holds 324-byte records below version 11.
        const int computers = IntAt(f, 16);
        EXPECT_EQ(IntAt(f, computers + 8), 2);
        // The distance to the next section is the section's whole size: 12 + 2 * 364 = 740 bytes
        // in version 11 and 12 + 2 * 324 = 660 in version 10.
        EXPECT_EQ(IntAt(f, 40) - computers, 12 + 2 * (version >= 11 ? 364 : 324));

        CSuite back;
        back.SetFilePath(path);
        ASSERT_EQ(back.Load(), 1);
        const TreeItem clients = FindGroupByName(back.Tree(), QStringLiteral("Clients"));
        ASSERT_TRUE(clients);
        EXPECT_EQ(back.Tree().ItemHasChildren(clients), true);
        const auto* res = RecordAt<GroupItemData>(back, clients)->resources.ElementAt(1);
        EXPECT_EQ(res->name, QStringLiteral("HOST-1"));
        EXPECT_EQ(res->count, 3);
        const TreeItem browsers = FindGroupByName(back.Tree(), QStringLiteral("Browsers"));
        int nested = 0;
        for (TreeItem i = back.Tree().GetChild(browsers); i; i = back.Tree().GetNextSibling(i))
            nested += back.Tree().GetItemImage(i) == KindNestedSuite;
        // Version 10 has no nested suites, so the item is missing after the reload although the
        // suite that was saved had one.
        EXPECT_EQ(nested, version >= 11 ? 1 : 0);
    }
}

// The version-10 script record has no room for a script's type, location,
// precondition flag or options: saving such a suite in that format asks
// first, and a No leaves the file as it was.
TEST_F(SuiteFileTest, Version10SaveWarnsBeforeDroppingScriptData)
{
    // Builds a suite with one group and one script. The change is applied before the script moves
    // into the tree, which owns it from then on.
    auto suiteWith = [](auto change) {
        auto suite = std::make_unique<CSuite>();
        suite->SetGroupMode(CSuite::ModeUserGroups);
        auto group = std::make_unique<GroupItemData>();
        group->name = QStringLiteral("G");
        const TreeItem g = InsertSuiteTreeItemUnder(suite->Tree(), suite->GroupRoot(), "G", 2);
        suite->Tree().SetItemData(g, std::move(group));
        auto script = std::make_unique<ScriptItemData>();
        script->name = QStringLiteral("login");
        change(*script);
        suite->Tree().SetItemData(InsertSuiteTreeItemUnder(suite->Tree(), g, "login", KindScript),
                                  std::move(script));
        return suite;
    };
    const struct {
        const char* name;
        std::function<void(ScriptItemData&)> change;
        // Whether saving in version 10 has to ask. A location equal to the script's name loses
        // nothing, so that case saves without a question.
        bool asks;
    } cases[] = {
        {"plain script", [](ScriptItemData&) {}, false},
        {"location is the name", [](ScriptItemData& s) { s.location = s.name; }, false},
        {"script type", [](ScriptItemData& s) { s.source = QStringLiteral("GUI"); }, true},
        {"location", [](ScriptItemData& s) { s.location = QStringLiteral("scripts/login"); }, true},
        {"precondition", [](ScriptItemData& s) { s.flags = 1; }, true},
        {"options", [](ScriptItemData& s) { s.options.append(CExecutionOption{}); }, true},
    };
    SetVersion(10);
    const QString path = Path(QStringLiteral("v10.ds"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Known content, which shows afterwards whether a refused save touched the file.
        WriteAll(path, "before");
        messages.messages.clear();
        // Any question is answered No at first, so a suite that asks is not saved and SaveFile
        // returns 0.
        messages.confirmAnswer = false;
        auto suite = suiteWith(c.change);
        suite->SetFilePath(path);
        EXPECT_EQ(suite->SaveFile(), c.asks ? 0 : 1);
        EXPECT_EQ(messages.messages.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("version 10")));
            EXPECT_EQ(ReadAll(path), QByteArray("before")) << "a No writes nothing";
            // The same suite is saved again, this time with a Yes, which must be enough to let it
            // through.
            messages.confirmAnswer = true;
            EXPECT_EQ(suite->SaveFile(), 1);
        }
        // Holds for every case: by now each has been saved, either at once or after the Yes.
        EXPECT_EQ(IntAt(ReadAll(path), 4), 10);
    }
    SetVersion(11);
    messages.messages.clear();
    auto typed = suiteWith([](ScriptItemData& s) { s.source = QStringLiteral("GUI"); });
    typed->SetFilePath(path);
    EXPECT_EQ(typed->SaveFile(), 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << "version 11 holds it all";
}

// A device never ends and a FIFO waits for a writer: neither is read.
TEST_F(SuiteFileTest, ADeviceOrAFifoNamedAsASuiteIsRefusedNotRead)
{
    const QString fifo = Path(QStringLiteral("pipe.ds"));
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        messages.messages.clear();
        CSuite suite;
        suite.SetFilePath(path);
        EXPECT_EQ(suite.Load(), 0);
        EXPECT_TRUE(messages.messages.value(0).contains(QStringLiteral("not a regular file")));
        // Asking for the kind must not wait on such a file either.
        EXPECT_EQ(ReadSuiteFileKind(path), -1);
    }
}

TEST_F(SuiteFileTest, ReadSuiteFileKindTellsSuitesFromOtherFiles)
{
    // These eight bytes are enough: DS, two NULs, and the version as a little-endian number, here
    // 12.
    WriteAll(Path("a.ds"), QByteArray("DS\0\0\x0c\0\0\0", 8));
    WriteAll(Path("b.txt"), QByteArray("DSxx\x0c\0\0\0", 8));
    // Starts like a suite but ends before the version. The answer is then 0, as distinct from -1
    // for a file that is no suite or is missing.
    WriteAll(Path("c.ds"), QByteArray("DS", 2));
    EXPECT_EQ(ReadSuiteFileKind(Path("a.ds")), 12);
    EXPECT_EQ(ReadSuiteFileKind(Path("b.txt")), -1);
    EXPECT_EQ(ReadSuiteFileKind(Path("c.ds")), 0);
    EXPECT_EQ(ReadSuiteFileKind(Path("missing.ds")), -1);
}

// Fixtures for the fuzz target's corpus: CW_WRITE_FUZZ_CORPUS=<folder>.
TEST_F(SuiteFileTest, WritesFuzzCorpusWhenAsked)
{
    const QByteArray folder = qgetenv("CW_WRITE_FUZZ_CORPUS");
    // Without the variable the test counts as skipped and writes nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "set CW_WRITE_FUZZ_CORPUS to write the seed corpus";
    // Creates missing parent folders too, and does no harm when the folder exists.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    for (const auto& [name, bytes] : AllVersionFixtures())
        WriteAll(QString::fromLocal8Bit(folder) + "/" + name + ".ds", bytes);
    CSuite rich;
    BuildRichSuite(rich);
    const QByteArray rich13 = rich.FileState().BuildFile(13);
    WriteAll(QString::fromLocal8Bit(folder) + "/rich13.ds", rich13);
    // A few damaged inputs of the kind the damage test makes.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        // The seed goes into the name, so the four damaged files of each source do not overwrite
        // one another.
        WriteAll(QString::fromLocal8Bit(folder) + QStringLiteral("/damaged-rich13-%1.ds").arg(seed),
                 DamageBytes(rich13, seed));
        WriteAll(QString::fromLocal8Bit(folder) + QStringLiteral("/damaged-v9-%1.ds").arg(seed),
                 DamageBytes(MakeVersionFixture(9), seed));
    }
}
} // namespace
