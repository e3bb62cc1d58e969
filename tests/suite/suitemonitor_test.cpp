// The run monitor's reading of the suite file: the tree with the contents
// of nested suites and test cases under their items, versions 6 to 12 only,
// the suite's own lists untouched, and a damaged file refused cleanly.
#include "suitefixtures.h"
#include "suitetestsupport.h"

#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"

#include <QFile>

using namespace suitefile;

namespace
{
class SuiteMonitorTest : public SuiteTestBase
{
  protected:
    // A suite as a run has it: its own lists set, its tree with roots.
    void SetUp() override
    {
        SuiteTestBase::SetUp();
        suite.SetGroupMode(CSuite::ModeUserGroups);
        suite.eventNames << QStringLiteral("kept");
        suite.sharedVariables << QStringLiteral("v = 1");
        suite.customOrder << QStringLiteral("Clients");
        suite.runOptions.seed = 77;
    }

    // The tree as lines of indented item texts, below both roots.
    QStringList Lines() const
    {
        QStringList out;
        const CItemTree& t = suite.Tree();
        for (TreeItem i = t.GetRootItem(); i; i = t.GetNextItemPreOrder(i)) {
            int depth = 0;
            for (TreeItem p = t.GetParent(i); p; p = t.GetParent(p))
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + t.GetItemText(i);
        }
        return out;
    }

    CSuite suite;
};

TEST_F(SuiteMonitorTest, NestedSuiteShowsItsDefinitionsItemsAndTestCasesHoldTheirRecords)
{
    ASSERT_EQ(suite.FileState().LoadForMonitorFromBytes(MakeNestedSuiteFixture()), 1) << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    const CItemTree& t = suite.Tree();
    const TreeItem group = FindGroupByName(t, QStringLiteral("Clients"));
    ASSERT_TRUE(group);
    QList<int> kinds;
    QList<TreeItem> children;
    for (TreeItem c = t.GetChild(group); c; c = t.GetNextSibling(c)) {
        kinds << t.GetItemImage(c);
        children << c;
    }
    ASSERT_EQ(children.size(), 4) << Lines().join("\n").toStdString();
    EXPECT_EQ(kinds[2], 21) << "a test case the datastore does not know";
    EXPECT_EQ(kinds[1], KindNestedSuite);
    // The nested suite holds the items of the definition marked as its own.
    const TreeItem nested = children[1];
    QStringList inside;
    QList<int> insideKinds;
    for (TreeItem c = t.GetChild(nested); c; c = t.GetNextSibling(c)) {
        inside << t.GetItemText(c);
        insideKinds << t.GetItemImage(c);
    }
    ASSERT_EQ(inside.size(), 3) << Lines().join("\n").toStdString();
    EXPECT_TRUE(inside[0].startsWith(QStringLiteral("pay")));
    EXPECT_EQ(inside[1], QStringLiteral("Gate"));
    EXPECT_EQ(insideKinds[1], KindSyncPoint);
    EXPECT_EQ(inside[2], QStringLiteral("tool.sh"));
    EXPECT_EQ(insideKinds[2], KindExecutable);
    EXPECT_EQ(t.GetItemData(t.GetChild(nested)) != nullptr, true);
    EXPECT_EQ(t.GetItemData(t.GetLastChild(nested)), nullptr) << "an executable gets no record";
    // The test case holds the delay; its end returns to the group.
    const TreeItem tc = children[2];
    ASSERT_EQ(t.CountChildren(tc), 1);
    EXPECT_EQ(t.GetItemImage(t.GetChild(tc)), KindDelay);
    EXPECT_EQ(t.GetItemImage(children[3]), KindScenario) << "the record after 121 is the group's again";
    // The normal definition keeps its items; the nested suite's definition
    // stays empty under the scenario root, with the tree list's switch.
    const TreeItem browse = FindScenarioByName(t, QStringLiteral("Browse"));
    const TreeItem checkout = FindScenarioByName(t, QStringLiteral("Checkout"));
    ASSERT_TRUE(browse && checkout);
    EXPECT_EQ(t.CountChildren(browse), 1);
    EXPECT_EQ(t.CountChildren(checkout), 0);
    EXPECT_EQ(suite.FileState().MonitorSwitchedItems(), QList<TreeItem>{checkout});
    EXPECT_TRUE(suite.FileState().MonitorNestedSuiteQueue().isEmpty()) << "the one nested suite was matched";
    EXPECT_TRUE(suite.FileState().MonitorTestCaseStack().isEmpty());
    // The file's computer is appended; the suite's own lists stay.
    ASSERT_EQ(suite.computers.size(), 1u);
    EXPECT_EQ(suite.computers[0]->displayName, QStringLiteral("Agent One")) << "nothing refreshed";
    EXPECT_EQ(suite.computers[0]->refCount, 1);
    EXPECT_EQ(suite.eventNames, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(suite.sharedVariables, QStringList{QStringLiteral("v = 1")});
    EXPECT_EQ(suite.customOrder, QStringList{QStringLiteral("Clients")});
    EXPECT_EQ(suite.runOptions.seed, 77);
    EXPECT_EQ(suite.runOptions.groupCount, 0) << "the run options come from the run, not the file";
    EXPECT_TRUE(suite.syncPoints.empty());
    EXPECT_EQ(suite.userOptions.GetCount(), 0);
}

TEST_F(SuiteMonitorTest, VersionsOutsideSixToTwelveAreRefused)
{
    QByteArray v5 = MakeVersionFixture(9);
    std::memcpy(v5.data() + 4, "\x05\0\0\0", 4);
    const struct {
        const char* name;
        QByteArray bytes;
        int result;
        QStringList shown;
    } cases[] = {
        {"version 13 opens in the editor but not here", MakeVersionFixture(13), 0,
         {QStringLiteral("The version of this suite(Version 13) is not understood by this version of Casewright.")}},
        {"version 5", v5, 0,
         {QStringLiteral("This suite is the wrong version.\nThis suite is revision 5.\nThe version of Casewright you "
                         "are running requires version 6 suites or newer. No conversion is available."),
          QStringLiteral("The version of this suite(Version 5) is from an earlier version of Casewright and is no "
                         "longer recognized.")}},
        {"not a suite file", QByteArray("DS notes and more text than a header"), 1,
         {SuiteString(suitestr::WrongFormat)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        const int before = suite.Tree().GetCount();
        EXPECT_EQ(suite.FileState().LoadForMonitorFromBytes(c.bytes), c.result);
        EXPECT_EQ(messages.messages, c.shown);
        EXPECT_EQ(suite.Tree().GetCount(), before);
    }
    for (int version = 6; version <= 12; ++version) {
        SCOPED_TRACE(version);
        CSuite other;
        EXPECT_EQ(other.FileState().LoadForMonitorFromBytes(MakeVersionFixture(version)), 1);
        EXPECT_GT(other.Tree().GetCount(), 2);
    }
}

TEST_F(SuiteMonitorTest, FileIsReadWithoutWritingAndAMissingOneGivesZeroSilently)
{
    const QString path = Path(QStringLiteral("run.ds"));
    const QByteArray bytes = MakeNestedSuiteFixture();
    WriteAll(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner);
    suite.FileState().SetFileName(path);
    EXPECT_EQ(suite.FileState().LoadForMonitor(), 1);
    EXPECT_TRUE(suite.FileState().IsReadOnly());
    EXPECT_EQ(ReadAll(path), bytes);
    CSuite missing;
    missing.FileState().SetFileName(Path(QStringLiteral("none.ds")));
    messages.messages.clear();
    EXPECT_EQ(missing.FileState().LoadForMonitor(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.ds")))) << "no default file is written";
}

// A damaged file: every cut and every flipped byte ends in a clean result,
// and a refusal leaves the tree and the suite's lists as they were.
TEST_F(SuiteMonitorTest, DamagedFilesLeaveNothingBehind)
{
    const QByteArray good = MakeNestedSuiteFixture();
    int refused = 0;
    auto check = [&](const QByteArray& bytes) {
        CSuite s;
        s.SetGroupMode(CSuite::ModeUserGroups);
        const int before = s.Tree().GetCount();
        messages.messages.clear();
        if (s.FileState().LoadForMonitorFromBytes(bytes) != 1) {
            ++refused;
            EXPECT_EQ(s.Tree().GetCount(), before);
            EXPECT_TRUE(s.computers.empty());
            EXPECT_TRUE(s.transactors.empty());
            EXPECT_FALSE(messages.messages.isEmpty());
        }
    };
    for (int cut = 80; cut < good.size(); cut += 7)
        check(good.left(cut));
    for (unsigned seed = 1; seed <= 200; ++seed)
        check(DamageBytes(good, seed));
    EXPECT_GT(refused, 10);
    // A record length of zero would never move on.
    QByteArray zero = good;
    const int first = FirstItemOffset(12);
    std::memset(zero.data() + first + 4, 0, 4);
    refused = 0;
    check(zero);
    EXPECT_EQ(refused, 1);
}

} // namespace
