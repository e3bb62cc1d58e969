// The suite component against a real project: temporary suites with their
// asset and suite file, suite names, the profile's last suites and the run
// log's closing.

#include "launch/launchinfoblock.h"
#include "launch/schedulecomponent.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitetree.h"
#include "suite/vexsuitedatastore.h"
#include "tests/platform/vex/testproject.h"

#include <QFile>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh project on the backend named by the parameter, with script and test case
// assets already in it, and points the process-wide suite environment at this fixture's datastore,
// messages and profile. Tests build suites through a component and then look at the stored assets,
// the suite files or the recorded messages.
class TemporarySuiteTest : public ::testing::TestWithParam<vextest::Kind>
{
  protected:
    void SetUp() override
    {
        // The skip leaves SetUp before the project is made, so server stays null. TearDown still
        // runs after a skip and relies on that null.
        if (GetParam() == vextest::Kind::Postgres && vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        project = std::make_unique<vextest::TestProject>(GetParam());
        server = project->Login();
        datastore = std::make_unique<CVexSuiteDatastore>(server);
        // The environment is given plain pointers to members of this fixture, so TearDown has to
        // reset them before the members are destroyed.
        CSuiteEnvironment::SetDatastore(datastore.get());
        CSuiteEnvironment::SetMessages(&messages);
        CSuiteEnvironment::SetProfile(&profile);
        // The services object is a singleton that outlives a test, while each test has its own
        // project. Dropping the cache keeps test cases of an earlier project from answering
        // lookups in this one.
        CSuiteServices::Instance().DropTestCaseCache();
        // Captions as stored, without their numbers.
        profile.WriteInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 0);

        // The script type comes before the source, whose ScriptType property refers to it by name.
        // Tests pass "Load scripts", the source's name, when they add scripts.
        auto type = server->NewAsset(QStringLiteral("TestScriptType"));
        type->SetProperty(QStringLiteral("Type"), 2);
        type->Create(QStringLiteral("VU"));
        auto source = server->NewAsset(QStringLiteral("TestScriptSource"));
        source->SetProperty(QStringLiteral("ScriptType"), QStringLiteral("VU"));
        source->Create(QStringLiteral("Load scripts"));

        // Two kinds of test case are needed: "Login" is a plain one, and "Checkout on Linux" is a
        // configured one below "Checkout". They end up in a suite with different kinds and flags.
        auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
        auto folder = plan->CreateChild(QStringLiteral("CaseF"), QStringLiteral("Folder"));
        folder->CreateChild(vex::type::Case, QStringLiteral("Login"));
        // NewChild and a later Create are used instead of CreateChild so that the property is set
        // before the asset is created.
        auto checkout = folder->NewChild(QString::fromLatin1(vex::type::Case));
        checkout->SetProperty(QStringLiteral("ManualImplementation"), QStringLiteral("1. Pay."));
        checkout->Create(QStringLiteral("Checkout"));
        checkout->CreateChild(vex::type::ConfiguredCase, QStringLiteral("Checkout on Linux"));
    }
    void TearDown() override
    {
        // Null when SetUp skipped; there is then no session to log out of and nothing was put in
        // the environment.
        if (!server)
            return;
        CSuiteServices::Instance().DropTestCaseCache();
        CSuiteEnvironment::SetDatastore(nullptr);
        CSuiteEnvironment::SetMessages(nullptr);
        CSuiteEnvironment::SetProfile(nullptr);
        server->Logout();
    }

    // Members are destroyed in reverse order, so the datastore goes before the server it was built
    // on, and the project goes last.
    std::unique_ptr<vextest::TestProject> project;
    vex::IVexServerPtr server;
    std::unique_ptr<CVexSuiteDatastore> datastore;
    // Collects what would be shown to the user, so a test can check both that a failure was
    // reported and that a success stayed silent.
    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
};

} // namespace

TEST_P(TemporarySuiteTest, BuildsTheAssetAndASuiteFileTheReaderReadsBack)
{
    // Occupies the first two generated names, so the unnamed suite built below has to become
    // number 3.
    for (const char* taken : {"Temporary Suite 1", "Temporary Suite 2"})
        server->CreateAsset(vex::type::Suite, QString::fromLatin1(taken));

    CScheduleComponent component(server);
    const VexVariantPairs options{{QStringLiteral("Timeout"), QStringLiteral("30")}};
    // One entry per script, matched by position: "browse" gets Timeout=30 and "buy", with a null
    // entry, gets no options.
    const QList<const VexVariantPairs*> optionSources{&options, nullptr};
    // The empty name asks for a generated one. Sources and script names are parallel lists, so the
    // pairs are (Load scripts, browse) and (Load scripts, buy). The closing false, 0, 0 ask for a
    // selector and no delay.
    const vex::IVexAssetPtr asset = component.BuildTemporarySuite(
        {}, {QStringLiteral("Login"), QStringLiteral("Checkout on Linux")},
        {QStringLiteral("Load scripts"), QStringLiteral("Load scripts")}, {QStringLiteral("browse"), QStringLiteral("buy")},
        &optionSources, false, 0, 0);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Name(), QStringLiteral("Temporary Suite 3"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('\n')).toStdString();

    // A separate suite object loads the file named by the asset, so the checks below see what was
    // written to disk and not the builder's own state.
    CSuite suite;
    suite.SetFilePath(asset->Property(QStringLiteral("FilePath")).toString());
    ASSERT_EQ(suite.Load(), 1);
    CItemTree& tree = suite.Tree();
    EXPECT_EQ(suite.GetMode(), CSuite::ModeComputerGroups);
    const TreeItem group = tree.GetChild(suite.GroupRoot());
    ASSERT_TRUE(group);
    EXPECT_EQ(tree.GetItemText(group), QStringLiteral("Temporary Suite 3"));
    EXPECT_EQ(tree.GetItemImage(group), 19);
    auto* g = dynamic_cast<GroupItemData*>(tree.GetItemData(group));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind, 19);
    EXPECT_EQ(g->fixedUsers, -1);
    EXPECT_EQ(g->percentage, -1);
    EXPECT_EQ(g->resources.GetSize(), 0);

    const TreeItem selector = tree.GetChild(group);
    EXPECT_EQ(tree.GetItemText(selector), QStringLiteral("Parallel"));
    EXPECT_EQ(tree.GetItemImage(selector), 6);
    auto* s = dynamic_cast<SelectorItemData*>(tree.GetItemData(selector));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, 7);
    // With delay mode 0 the selector is the group's only child.
    EXPECT_EQ(tree.GetNextSibling(selector), nullptr);

    // Test cases first (plain, then configured), then the scripts, in order.
    struct Expected {
        QString caption;
        int kind;
    };
    // The kind of a script is looked up by its source name at run time, so the table below cannot
    // hold a fixed number for it as it does for 21 and 28.
    const int scriptKind = CSuiteServices::Instance().GetScriptTypeManager().CodeForType(QStringLiteral("Load scripts"));
    EXPECT_GE(scriptKind, 29); // a registered script kind
    const Expected expected[] = {{QStringLiteral("Login"), 21},
                                 {QStringLiteral("Checkout on Linux"), 28},
                                 {QStringLiteral("browse"), scriptKind},
                                 {QStringLiteral("buy"), scriptKind}};
    TreeItem item = tree.GetChild(selector);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.caption.toStdString());
        ASSERT_TRUE(item);
        // Only the name part of the caption is compared; the kind is checked separately through
        // the image.
        EXPECT_EQ(ItemNameOfCaption(tree.GetItemText(item)), e.caption);
        EXPECT_EQ(tree.GetItemImage(item), e.kind);
        item = tree.GetNextSibling(item);
    }
    // The walk must be used up after the four expected rows, which catches a surplus item.
    EXPECT_EQ(item, nullptr);

    TreeItem first = tree.GetChild(selector);
    auto* login = dynamic_cast<TestCaseItemData*>(tree.GetItemData(first));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->testCaseName, QStringLiteral("Login"));
    // Compared as a whole value, so any further flag would fail too. The configured case below
    // must have no flag at all, which is how the two differ apart from their kind.
    EXPECT_EQ(login->flags, TestCaseItemData::kIsTestCase);
    auto* configured = dynamic_cast<TestCaseItemData*>(tree.GetItemData(tree.GetNextSibling(first)));
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->flags, 0);
    TreeItem third = tree.GetNextSibling(tree.GetNextSibling(first));
    auto* browse = dynamic_cast<ScriptItemData*>(tree.GetItemData(third));
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->location, QStringLiteral("browse"));
    EXPECT_EQ(browse->source, QStringLiteral("Load scripts"));
    EXPECT_EQ(browse->iterations, 1);
    ASSERT_EQ(browse->options.size(), 1);
    EXPECT_EQ(browse->options[0], (CExecutionOption{QStringLiteral("Timeout"), QStringLiteral("30")}));
    auto* buy = dynamic_cast<ScriptItemData*>(tree.GetItemData(tree.GetNextSibling(third)));
    ASSERT_TRUE(buy);
    EXPECT_TRUE(buy->options.isEmpty()); // its option source was null

    // One user option "All" for every tester.
    ASSERT_EQ(suite.userOptions.GetCount(), 1);
    EXPECT_EQ(*suite.userOptions.At(0), CUserOption::MakeDefaultAll());
}

// A table of the shapes: the selector or none, the two delay modes.
TEST_P(TemporarySuiteTest, DelayAndSelectorFollowTheirArguments)
{
    struct Case {
        bool noSelector;
        qint32 delayMode;
        QStringList children; // "caption #kind" under the group
    };
    // Every case passes 3600 as the delay. Mode 1 renders it as a clock time, 01:00:00, and mode 2
    // as a duration, 3600 secs. The delay comes before the selector, and with neither of them the
    // group stays empty.
    const Case cases[] = {
        {false, 0, {QStringLiteral("Parallel #6")}},
        {true, 0, {}},
        {false, 1, {QStringLiteral("Delay until time 01:00:00 #4"), QStringLiteral("Parallel #6")}},
        {true, 2, {QStringLiteral("Delay 3600 secs #4")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        CScheduleComponent component(server);
        // The trace above shows n before this increment, so a failure traced as 0 belongs to
        // "Shape 1".
        const QString name = QStringLiteral("Shape %1").arg(++n);
        const vex::IVexAssetPtr asset = component.BuildTemporarySuite(name, {}, {}, {}, nullptr, c.noSelector,
                                                                      c.delayMode, 3600);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->Name(), name);
        CSuite suite;
        suite.SetFilePath(asset->Property(QStringLiteral("FilePath")).toString());
        ASSERT_EQ(suite.Load(), 1);
        CItemTree& tree = suite.Tree();
        const TreeItem group = tree.GetChild(suite.GroupRoot());
        ASSERT_TRUE(group);
        EXPECT_EQ(tree.GetItemText(group), name);
        QStringList children;
        for (TreeItem i = tree.GetChild(group); i; i = tree.GetNextSibling(i)) {
            children << QStringLiteral("%1 #%2").arg(tree.GetItemText(i)).arg(tree.GetItemImage(i));
            if (auto* d = dynamic_cast<DelayItemData*>(tree.GetItemData(i))) {
                // The stored kind is not the argument's number: mode 1 is stored as 2 and mode 2
                // as 0. Mode 0 makes no delay item, so it never gets here.
                EXPECT_EQ(d->delayKind, c.delayMode == 1 ? 2 : 0);
                EXPECT_EQ(d->seconds, 3600);
            }
            EXPECT_FALSE(tree.GetChild(i)) << "nothing under " << tree.GetItemText(i).toStdString();
        }
        EXPECT_EQ(children, c.children);
    }
}

// One unknown name is enough to stop the file, even though "Login" beside it is valid. The asset
// is made before the names are resolved, so the caller still gets it back.
TEST_P(TemporarySuiteTest, AnUnknownTestCaseIsShownAndNoFileIsWritten)
{
    CScheduleComponent component(server);
    const vex::IVexAssetPtr asset =
        component.BuildTemporarySuite({}, {QStringLiteral("Login"), QStringLiteral("Nobody")}, {}, {}, nullptr,
                                      false, 0, 0);
    ASSERT_TRUE(asset); // the asset made first is returned
    EXPECT_EQ(asset->Name(), QStringLiteral("Temporary Suite 1"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("Nobody")));
    EXPECT_FALSE(QFile::exists(asset->Property(QStringLiteral("FilePath")).toString()));

    // Without a project nothing is made and the failure is shown.
    messages.messages.clear();
    CScheduleComponent offline(nullptr);
    EXPECT_FALSE(offline.BuildTemporarySuite({}, {}, {}, {}, nullptr, false, 0, 0));
    EXPECT_EQ(messages.messages.size(), 1);
}

// MakeUniqueSuiteName only proposes a name and creates nothing. Its count lives in the component,
// which is why repeated calls move on although no suite was added.
TEST_P(TemporarySuiteTest, SuiteNamesSkipTakenOnesAndCountOnPerComponent)
{
    server->CreateAsset(vex::type::Suite, QStringLiteral("Suite 2"));
    CScheduleComponent component(server);
    EXPECT_EQ(component.MakeUniqueSuiteName(), QStringLiteral("Suite 1"));
    EXPECT_EQ(component.MakeUniqueSuiteName(), QStringLiteral("Suite 3"));
    EXPECT_EQ(component.MakeUniqueSuiteName(), QStringLiteral("Suite 4"));
    // A component made for another run starts again at 1.
    CScheduleComponent next(server);
    // "Suite 1" is free again because the first component's proposals left no asset in the
    // project.
    EXPECT_EQ(next.MakeUniqueSuiteName(), QStringLiteral("Suite 1"));

    // These calls do create assets, and their numbering starts at 1 although the same component
    // has already counted to "Suite 4".
    const auto a = component.CreateTemporarySuiteAsset();
    const auto b = component.CreateTemporarySuiteAsset();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), QStringLiteral("Temporary Suite 1"));
    EXPECT_EQ(b->Name(), QStringLiteral("Temporary Suite 2"));
    // A new component counts from 1 as well, but 1 and 2 now exist in the project, so it arrives
    // at 3.
    EXPECT_EQ(CScheduleComponent(server).CreateTemporarySuiteAsset()->Name(), QStringLiteral("Temporary Suite 3"));
}

// The profile holds suite names, which are read and looked up on each call: the component made
// before the entries were written still sees them. A missing entry and a name without a suite both
// give null.
TEST_P(TemporarySuiteTest, LastRunAndLastOpenedSuitesComeFromTheProfile)
{
    server->CreateAsset(vex::type::Suite, QStringLiteral("Nightly"));
    server->CreateAsset(vex::type::Suite, QStringLiteral("Smoke"));
    CScheduleComponent component(server);
    EXPECT_FALSE(component.GetLastRunSuite());
    EXPECT_FALSE(component.GetLastOpenedSuite());
    profile.WriteString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"), QStringLiteral("Nightly"));
    profile.WriteString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"), QStringLiteral("Smoke"));
    ASSERT_TRUE(component.GetLastRunSuite());
    EXPECT_EQ(component.GetLastRunSuite()->Name(), QStringLiteral("Nightly"));
    ASSERT_TRUE(component.GetLastOpenedSuite());
    EXPECT_EQ(component.GetLastOpenedSuite()->Name(), QStringLiteral("Smoke"));
    // No suite of this name was ever created, so the lookup fails although the entry is filled.
    profile.WriteString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"), QStringLiteral("Deleted"));
    EXPECT_FALSE(component.GetLastRunSuite());
}

TEST_P(TemporarySuiteTest, CloseRunLogClosesTheMarkedLogOnly)
{
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("Build 1"))
                      ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
    const vex::IVexLogPtr log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Run 1")));
    auto block = std::make_unique<LaunchInfoBlock>();
    // Zeroing leaves logOpen at 0, the unmarked state that the first CloseRunLog call depends on.
    std::memset(static_cast<void*>(block.get()), 0, sizeof *block);
    // The block identifies its log by key, not by name.
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->testLogId, log->Key()));

    CScheduleComponent component(server);
    component.CloseRunLog(*block); // not marked open: nothing happens
    EXPECT_TRUE(messages.messages.isEmpty());

    block->logOpen = 1;
    component.CloseRunLog(*block);
    // The block is changed by the call: a successful close clears the mark.
    EXPECT_EQ(block->logOpen, 0);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('\n')).toStdString();

    // A log that is gone is shown and the mark stays.
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->testLogId, QStringLiteral("no-such-log")));
    // Has to be set again, since the successful close above cleared it; otherwise the call would
    // do nothing and report nothing.
    block->logOpen = 1;
    component.CloseRunLog(*block);
    EXPECT_EQ(block->logOpen, 1);
    EXPECT_EQ(messages.messages.size(), 1);
}

// Runs every test above once per backend, with kindName supplying the readable suffix of the test
// name. The Postgres runs skip themselves in SetUp when no server is configured.
INSTANTIATE_TEST_SUITE_P(Backends, TemporarySuiteTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres), vextest::kindName);
