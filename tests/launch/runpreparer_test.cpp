// The run preparer's walk on hand-made suites: every error of the walk with
// its exact line and the suite file left byte for byte as it was, and the
// expansions of test cases, computer groups and nested suites as the saved
// suite file shows them.
#include "runpreparerworld.h"

#include "suite/suiteservices.h"

#include <functional>

namespace
{

using Build = std::function<void(PrepWorld&, SuiteBuilder&)>;

// Groups that are not about computers run on this resource. Without it they would stop at the
// error for a group with no computer, the first case of the table below, and never reach the step
// under test.
const CGroupResource kLocal(CGroupResource::kComputer, CGroupResource::kMaster);

// Refers to a computer list by name only. The list need not exist, which the deleted-list case
// relies on: it names Gone and never adds it.
CGroupResource List(const QString& name)
{
    return CGroupResource(CGroupResource::kComputerList, name);
}

// A nested suite asset with one computer group running on the local
// computer, filled by fill.
QString NestedSuite(PrepWorld& w, const QString& name, const std::function<void(SuiteBuilder&, TreeItem)>& fill,
                    bool resourceful = false)
{
    // The group G is made first and handed to fill together with the builder, so fill adds items
    // below it. An empty fill still leaves a suite with one group, which is not the same as a
    // suite with nothing in it. The flag resourceful goes straight on to the asset.
    SuiteBuilder b;
    fill(b, b.Group(QStringLiteral("G"), {kLocal}));
    return w.AddSuiteAsset(name, b, resourceful);
}

// One row of the error table: a label for the failure trace, a function that fills the world and
// the top suite, and the exact text expected as the last reported line.
struct ErrorCase {
    const char* what;
    Build build;
    QString line;
};

class RunPreparerErrors : public RunPrepTest
{
};

// Runs each row in a world of its own and checks three things: Prepare returns false, the last
// reported line matches to the letter, and the file on disk has the same bytes as before. Odd
// punctuation and double blanks in the expected lines are part of the comparison.
TEST_F(RunPreparerErrors, EachErrorGivesItsLineAndLeavesTheSuiteFileAsItWas)
{
    // Wraps a row that needs an ordinary group. The returned function makes the group Web on the
    // local computer and passes its handle on, so the row itself adds just the item that fails. It
    // captures f by value because the wrapper outlives the call that made it.
    const auto inGroup = [](const std::function<void(PrepWorld&, SuiteBuilder&, TreeItem)>& f) {
        return [f](PrepWorld& w, SuiteBuilder& b) { f(w, b, b.Group(QStringLiteral("Web"), {kLocal})); };
    };
    const ErrorCase cases[] = {
        {"computer group without computers, none chosen for the run",
         [](PrepWorld&, SuiteBuilder& b) { b.Group(QStringLiteral("Web servers")); },
         QStringLiteral("ERROR: No computer or computer list has been selected to run the group Web servers.  Edit "
                        "the run properties of this group and select at least one computer.")},
        {"deleted computer list",
         [](PrepWorld&, SuiteBuilder& b) { b.Group(QStringLiteral("Web"), {List(QStringLiteral("Gone"))}); },
         QStringLiteral("ERROR! Referenced computer list has been deleted.")},
        {"unknown test case", inGroup([](PrepWorld&, SuiteBuilder& b, TreeItem g) { b.TestCase(g, QStringLiteral("Nope")); }),
         QStringLiteral("Error TestCase \"Nope\" does not exist.")},
        {"unknown configured test case",
         inGroup([](PrepWorld&, SuiteBuilder& b, TreeItem g) { b.TestCase(g, QStringLiteral("Nope [X]"), false); }),
         QStringLiteral("Error TestCase \"Nope [X]\" does not exist.")},
        {"test case the datastore says does not exist (84)",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The test case does exist in this world, and the failure is forced for its name. The
             // lookup therefore fails through the server's error code and not through a missing
             // entry, yet the line must be the same as for an unknown test case.
             w.AddCase(QStringLiteral("Old"), QStringLiteral("login"));
             w.catalog.failures.insert(QStringLiteral("Old"), vex::err::NoSuchTestCase);
             b.TestCase(g, QStringLiteral("Old"));
         }),
         QStringLiteral("Error TestCase \"Old\" does not exist.")},
        {"any other server error",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // Set up like the row above with another error code. A code that has no line of its
             // own ends up as the number at the end of the general message, here 157.
             w.AddCase(QStringLiteral("Locked"), QStringLiteral("login"));
             w.catalog.failures.insert(QStringLiteral("Locked"), vex::err::InUse);
             b.TestCase(g, QStringLiteral("Locked"));
         }),
         QStringLiteral("General error encountered processing suite before execution.  Error #157")},
        {"implementation through a source the datastore does not have",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The third argument names the script source. Nowhere is not set up in this row, so
             // the script name login is no help: the source is what fails.
             w.AddCase(QStringLiteral("Buy"), QStringLiteral("login"), QStringLiteral("Nowhere"));
             b.TestCase(g, QStringLiteral("Buy"));
         }),
         QStringLiteral("ERROR! Test script source not configured properly")},
        {"implementation by a deleted suite",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // With Suite as its source, the implementation name is taken as a suite and not as a
             // script. Ghost is never added as an asset, which gives the deleted-suite line.
             w.AddCase(QStringLiteral("Flow"), QStringLiteral("Ghost"), QStringLiteral("Suite"));
             b.TestCase(g, QStringLiteral("Flow"));
         }),
         QStringLiteral("ERROR!  Suite used as testcase implementation has been deleted.")},
        {"test case implemented by the suite that runs it",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The test case leads back to the suite being prepared, which is saved as top.cws. No
             // asset called Top is added in this row, yet the expected line is the one for
             // recursion and not the one for a deleted suite.
             w.AddCase(QStringLiteral("Loop"), QStringLiteral("Top"), QStringLiteral("Suite"));
             b.TestCase(g, QStringLiteral("Loop"));
         }),
         QStringLiteral("ERROR!  Suite is recursive.  Execution aborted.")},
        {"nested suite the datastore does not have",
         inGroup([](PrepWorld&, SuiteBuilder& b, TreeItem g) { b.Nested(g, QStringLiteral("Missing")); }),
         QStringLiteral("ERROR!  Suite \"Missing\" does not exist.")},
        {"nested suite with computer resources",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The suite has nothing in its group, and the last argument marks it as using
             // computer resources. The resource line is expected, and it quotes the suite's name.
             NestedSuite(w, QStringLiteral("Farm"), [](SuiteBuilder&, TreeItem) {}, true);
             b.Nested(g, QStringLiteral("Farm"));
         }),
         QStringLiteral("ERROR!  Suite \"Farm\" references computer resources.  Computer resource references not "
                        "allowed in a nested suite.")},
        {"empty nested suite (its name without blanks)",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The builder is saved without a single group, unlike the suites from NestedSuite,
             // which have at least G. This message drops the blanks of the name, so My Empty
             // appears as MyEmpty, while the line for a missing suite quotes the name in full.
             SuiteBuilder empty;
             w.AddSuiteAsset(QStringLiteral("My Empty"), empty);
             b.Nested(g, QStringLiteral("My Empty"));
         }),
         QStringLiteral("ERROR!. Suite MyEmpty is empty.  Execution aborted.")},
        {"scenario inside a group of a nested suite",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The scenario is placed inside the nested suite's group, because the error depends
             // on what the group contains. With Scenario is reported as WithScenario.
             NestedSuite(w, QStringLiteral("With Scenario"), [](SuiteBuilder& n, TreeItem ng) {
                 n.PlacedScenario(ng, QStringLiteral("Browse"));
             });
             b.Nested(g, QStringLiteral("With Scenario"));
         }),
         QStringLiteral("ERROR!  Scenarios in a nested suite not allowed.  (Suite WithScenario)")},
        {"transactor inside a group of a nested suite",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The same shape as the scenario row with a transactor instead, so the two kinds of
             // item are told apart by their own lines.
             NestedSuite(w, QStringLiteral("Tx"), [](SuiteBuilder& n, TreeItem ng) {
                 n.Transactor(ng, QStringLiteral("Orders"));
             });
             b.Nested(g, QStringLiteral("Tx"));
         }),
         QStringLiteral("ERROR!  Transactors in a nested suite not allowed.  (Suite Tx)")},
        {"nested suite of user groups",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // This suite is built by hand because NestedSuite makes a computer group. It has a
             // group with a script in it, so it is refused for its mode and not for being empty.
             SuiteBuilder users(CSuite::ModeUserGroups);
             users.Script(users.Group(QStringLiteral("Users"), {}, KindUserGroup), QStringLiteral("login"),
                          QStringLiteral("Load"));
             w.AddSuiteAsset(QStringLiteral("Load test"), users);
             b.Nested(g, QStringLiteral("Load test"));
         }),
         QStringLiteral("Performance Testing suites not allowed to be inserted in suite")},
        {"nested suites that include each other",
         inGroup([](PrepWorld& w, SuiteBuilder& b, TreeItem g) {
             // The walk goes from the top suite to A, to B and back to A. The top suite is not
             // part of the loop, so comparing names with the top suite alone would miss it. A can
             // name B before B is added, since the reference is only a name that is looked up
             // during Prepare.
             NestedSuite(w, QStringLiteral("A"), [](SuiteBuilder& n, TreeItem ng) { n.Nested(ng, QStringLiteral("B")); });
             NestedSuite(w, QStringLiteral("B"), [](SuiteBuilder& n, TreeItem ng) { n.Nested(ng, QStringLiteral("A")); });
             b.Nested(g, QStringLiteral("A"));
         }),
         QStringLiteral("ERROR!  Suite is recursive.  Execution aborted.")},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        PrepWorld w;
        SuiteBuilder top;
        c.build(w, top);
        const QString path = w.Path(QStringLiteral("top.cws"));
        ASSERT_TRUE(top.Save(path));
        // The bytes are taken after Save and before Prepare, so a difference later can come only
        // from the preparer.
        const QByteArray before = FileBytes(path);
        EXPECT_FALSE(w.prep.Prepare(path));
        // This has to be a fatal check, because calling last() on an empty list is not allowed.
        ASSERT_FALSE(w.prep.m_reportedLines.isEmpty());
        // Only the last line is compared, so a row may report other lines before the one that ends
        // the walk.
        EXPECT_EQ(w.prep.m_reportedLines.last(), c.line);
        EXPECT_EQ(FileBytes(path), before);
    }
}

// In contrast to the table above, this error does not stop the preparation: Prepare returns true.
// The whole list of lines is compared, so the missing script must be reported exactly once and
// with nothing else.
TEST_F(RunPreparerErrors, AMissingScriptFileIsReportedAndTheRunGoesOn)
{
    PrepWorld w;
    w.AddScript(QStringLiteral("lost"), false);
    SuiteBuilder top;
    top.Script(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("lost"), QStringLiteral("Load"));
    const QString path = w.Path(QStringLiteral("top.cws"));
    ASSERT_TRUE(top.Save(path));
    EXPECT_TRUE(w.prep.Prepare(path));
    EXPECT_EQ(w.prep.m_reportedLines, QStringList{QStringLiteral("ERROR!  Test script lost does not exist.")});
}

// ---- expansions

class RunPreparerExpansion : public RunPrepTest
{
  protected:
    // Prepares the suite, reads the saved file back and gives the expanded
    // tree. The file keeps what a test case expands to as the items that
    // follow it; the preparer's own tree shows them below it.
    QString PrepareAndReload(PrepWorld& w, SuiteBuilder& top)
    {
        // The fixed order is save, prepare, reload, compare. The checks here are the non-fatal
        // kind because the fatal ones can't be used in a function that returns a value. After a
        // failure the rest still runs, and the caller gets whatever tree there is.
        const QString path = w.Path(QStringLiteral("top.cws"));
        EXPECT_TRUE(top.Save(path));
        EXPECT_TRUE(w.prep.Prepare(path)) << w.prep.m_reportedLines.join(u'\n').toStdString();
        // A new suite is loaded on each call, so what a test sees in saved comes from the file and
        // not from the preparer's memory. Tests that call this in a loop drop the previous suite
        // here.
        saved = std::make_unique<CSuite>();
        saved->SetFilePath(path);
        EXPECT_EQ(saved->Load(), 1);
        // The two trees may nest their items differently, but they must hold the same number of
        // them. An item lost or doubled by saving shows up here.
        EXPECT_EQ(saved->Tree().GetCount(), w.prep.m_suite.Tree().GetCount());
        prepared = &w.prep.m_suite.Tree();
        return DumpTree(*prepared);
    }
    // Owned by the fixture and replaced by each PrepareAndReload. Pointers into its tree are good
    // until the next call.
    std::unique_ptr<CSuite> saved;
    // Borrowed from the preparer inside the PrepWorld of the last call. It must not be used once
    // that world has gone out of scope, which in the looping tests is the end of each pass.
    const CItemTree* prepared = nullptr;
};

// The simplest expansion: the test case stays in the tree and its script is put below it. The test
// checks the shape of the tree first, then the data of both items.
TEST_F(RunPreparerExpansion, ATestCaseBecomesTheScriptThatImplementsIt)
{
    PrepWorld w;
    w.AddCase(QStringLiteral("Log in"), QStringLiteral("login"));
    SuiteBuilder top;
    top.TestCase(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Log in"));
    // The kind number of a script item depends on its source, so it is computed and filled in for
    // %1 instead of being written into the expected text.
    const QString k = QString::number(ScriptKindForSource(QStringLiteral("Load")));
    // Each line of the dump is the item's kind number and its text, indented by two blanks per
    // level. The full text is compared, so an extra item anywhere in the tree fails the test.
    EXPECT_EQ(PrepareAndReload(w, top).toStdString(), QStringLiteral("18 Computer Groups\n"
                                                       "  19 Web\n"
                                                       "    22 Log in\n"
                                                       "      %1 login\n"
                                                       "1 Scenarios\n")
                                            .arg(k)
                                            .toStdString());
    // The root item is the Computer Groups line, its first child is Web, and the first child of
    // Web is the test case. The other tests reach their items by the same steps.
    const TreeItem tc = prepared->GetChild(prepared->GetChild(prepared->GetRootItem()));
    const auto* t = dynamic_cast<TestCaseItemData*>(prepared->GetItemData(tc));
    ASSERT_TRUE(t);
    // The mask keeps just the two bits of interest. Comparing with both bits, and not with zero,
    // requires both to be set.
    EXPECT_EQ(t->flags & (RunPreparer::kPlainTestCase | RunPreparer::kImplementationResolved),
              RunPreparer::kPlainTestCase | RunPreparer::kImplementationResolved);
    // A plain test case carries -1 here, while the configured ones in the next test carry their
    // position, 0 and 1.
    EXPECT_EQ(t->word9, -1);
    const auto* s = dynamic_cast<ScriptItemData*>(prepared->GetItemData(prepared->GetChild(tc)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->source, QStringLiteral("Load"));
    EXPECT_EQ(s->location, QStringLiteral("login"));
    EXPECT_EQ(w.prep.m_sourceRecords.size(), 1);
    EXPECT_TRUE(w.prep.m_reportedLines.isEmpty());
}

// Runs the same suite twice, with configurations used and ignored. Used, Pay gets one configured
// test case per configuration, each with its own copy of the script. Ignored, the script goes
// directly below Pay.
TEST_F(RunPreparerExpansion, ConfiguredTestCasesAreInsertedUnlessConfigurationsAreIgnored)
{
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "used");
        PrepWorld w;
        w.AddConfiguration(QStringLiteral("Linux"));
        w.AddConfiguration(QStringLiteral("Windows"));
        w.AddCase(QStringLiteral("Pay"), QStringLiteral("pay"), QStringLiteral("Load"),
                  {QStringLiteral("Linux"), QStringLiteral("Windows")});
        // Has to be set before PrepareAndReload, which runs the walk.
        w.prep.m_ignoreConfigurations = ignore ? 1 : 0;
        SuiteBuilder top;
        top.TestCase(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Pay"));
        const QString k = QString::number(ScriptKindForSource(QStringLiteral("Load")));
        const QString dump = PrepareAndReload(w, top);
        if (ignore) {
            // The expected piece runs on to the Scenarios line, which proves that nothing follows
            // the script under Pay.
            EXPECT_TRUE(dump.contains(QStringLiteral("    22 Pay\n      %1 pay\n1 Scenarios").arg(k))) << dump.toStdString();
            EXPECT_TRUE(w.prep.m_configurationNames.isEmpty());
            continue;
        }
        // Configured test cases without an implementation of their own run
        // their test case's.
        EXPECT_TRUE(dump.contains(QStringLiteral("    22 Pay\n"
                                                 "      27 Pay [Linux]\n"
                                                 "        %1 pay\n"
                                                 "      27 Pay [Windows]\n"
                                                 "        %1 pay\n")
                                      .arg(k)))
            << dump.toStdString();
        // The names must come in the order in which the test case lists its configurations.
        EXPECT_EQ(w.prep.m_configurationNames, (QStringList{QStringLiteral("Linux"), QStringLiteral("Windows")}));
        const TreeItem pay = prepared->GetChild(prepared->GetChild(prepared->GetRootItem()));
        int index = 0;
        // The dump check above has already shown that both configured test cases are there. This
        // loop checks their data: word9 counts from 0, so Linux has 0 and Windows has 1, and
        // neither has the bit for a plain test case.
        for (TreeItem cc = prepared->GetChild(pay); cc; cc = prepared->GetNextSibling(cc), ++index) {
            const auto* r = dynamic_cast<TestCaseItemData*>(prepared->GetItemData(cc));
            ASSERT_TRUE(r);
            EXPECT_EQ(r->word9, index);
            EXPECT_EQ(r->flags & RunPreparer::kPlainTestCase, 0);
        }
    }
}

// A test case can have an automatic and a manual implementation. The setting says which is tried
// first, and an empty one gives way to the other.
TEST_F(RunPreparerExpansion, ThePreferredImplementationIsUsedAndTheOtherWhenItIsEmpty)
{
    struct Row {
        int preferAuto;
        const char* autoImpl;
        const char* manualImpl;
        const char* expected; // empty: nothing inserted
    };
    // Rows one and two have both implementations and follow the setting. Row three prefers the
    // automatic one but finds it empty, so browse is taken. Row four is the reverse and ends with
    // login. Row five has neither and inserts nothing.
    const Row rows[] = {{1, "login", "browse", "login"}, {0, "login", "browse", "browse"},
                        {1, "", "browse", "browse"},     {0, "login", "", "login"},
                        {1, "", "", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.preferAuto << " " << r.autoImpl << "/" << r.manualImpl);
        // The profile outlives a single row, so each row writes its own value, and does so before
        // its preparer is made.
        profile.values.insert(QStringLiteral("RunSchedOpts/ExecuteAutoImplementation"), QString::number(r.preferAuto));
        PrepWorld w;
        w.AddCase(QStringLiteral("Case"), QLatin1String(r.autoImpl), QStringLiteral("Load"), {},
                  QLatin1String(r.manualImpl));
        SuiteBuilder top;
        top.TestCase(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Case"));
        PrepareAndReload(w, top);
        const TreeItem tc = prepared->GetChild(prepared->GetChild(prepared->GetRootItem()));
        // In the last row the test case has no child. GetChild then gives no item, and the text
        // read for it must compare equal to the empty expected name.
        EXPECT_EQ(prepared->GetItemText(prepared->GetChild(tc)), QLatin1String(r.expected));
    }
}

// The group Web has no computers of its own, which the error table shows to be fatal when the run
// brings none either. Here the run brings c1, and the group takes it over.
TEST_F(RunPreparerExpansion, AComputerGroupWithoutComputersTakesTheRunsAndTheFileShowsThem)
{
    PrepWorld w;
    // The key c1 and the name lab-1 differ on purpose, so that the checks below can tell which of
    // the two ended up in which field.
    w.catalog.AddComputer(vex::runprep::Computer{QStringLiteral("c1"), QStringLiteral("lab-1"), {}, {}, 7});
    CGroupResourceArray run;
    run.Add(CGroupResource(CGroupResource::kComputer, QStringLiteral("c1")));
    // The run's computers are handed over before Prepare, since the walk needs them when it
    // reaches the group.
    w.prep.SetResources(run);
    SuiteBuilder top;
    top.Script(top.Group(QStringLiteral("Web")), QStringLiteral("login"), QStringLiteral("Load"));
    PrepareAndReload(w, top);
    // Read from the reloaded suite, so this proves that the computer was written to the file and
    // not just set in the preparer's copy.
    const auto* g = dynamic_cast<GroupItemData*>(saved->Tree().GetItemData(saved->Tree().GetChild(saved->GroupRoot())));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->resources.GetSize(), 1);
    EXPECT_EQ(g->resources.ElementAt(0)->name, QStringLiteral("c1"));
    // One record for the one computer: the key is kept as the asset name and the computer's name
    // as the display name.
    ASSERT_EQ(saved->computers.size(), 1u);
    EXPECT_EQ(saved->computers[0]->assetName, QStringLiteral("c1"));
    EXPECT_EQ(saved->computers[0]->displayName, QStringLiteral("lab-1"));
}

// Two groups name the same list. The list must be recorded once and not once per group, and just
// one of its two members may appear.
TEST_F(RunPreparerExpansion, AListInTwoGroupsGivesOneRecordOfItsPlaybackMembers)
{
    PrepWorld w;
    // The computers are added without a key, and the key is read back from the entry that
    // AddComputer returns, because the list refers to its members by key. Apart from their names
    // the two differ only in the last value, 7 against 3, and only the one with 7 reaches the
    // records.
    const QString on = w.catalog.AddComputer({{}, QStringLiteral("on"), {}, {}, 7}).key;
    const QString off = w.catalog.AddComputer({{}, QStringLiteral("off"), {}, {}, 3}).key;
    w.catalog.AddComputerList({{}, QStringLiteral("Lab"), {on, off}});
    SuiteBuilder top;
    top.Script(top.Group(QStringLiteral("A"), {List(QStringLiteral("Lab"))}), QStringLiteral("login"), QStringLiteral("Load"));
    top.Script(top.Group(QStringLiteral("B"), {List(QStringLiteral("Lab"))}), QStringLiteral("pay"), QStringLiteral("Load"));
    PrepareAndReload(w, top);
    // The complete list is compared, so a second record for group B would fail, and so would the
    // computer called off.
    EXPECT_EQ(w.prep.m_computerListRecords, QStringList{QStringLiteral("C;Lab;1;on\r\n")});
    QStringList computers;
    for (const auto& c : saved->computers)
        computers << c->assetName + u'/' + QString::number(c->kind);
    // Name and kind are joined to compare both at once. The list comes first with kind 2, followed
    // by its member with kind 1. The second group adds nothing.
    EXPECT_EQ(computers, (QStringList{QStringLiteral("Lab/2"), on + QStringLiteral("/1")}));
}

TEST_F(RunPreparerExpansion, ANextAvailableSelectorCountsItsItems)
{
    PrepWorld w;
    SuiteBuilder top;
    // The test gives the selector three scripts and sets no count itself, so the 3 read back from
    // the file has to come from the items below it.
    const TreeItem sel = top.Selector(top.Group(QStringLiteral("Web"), {kLocal}));
    for (const char* s : {"login", "browse", "pay"})
        top.Script(sel, QLatin1String(s), QStringLiteral("Load"));
    PrepareAndReload(w, top);
    const TreeItem g = saved->Tree().GetChild(saved->GroupRoot());
    const auto* r = dynamic_cast<SelectorItemData*>(saved->Tree().GetItemData(saved->Tree().GetChild(g)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 3);
}

// ---- nested suites

TEST_F(RunPreparerExpansion, ANestedSuiteBecomesOneScenarioPerComputerGroupWithItsItems)
{
    // The nested suite has two computer groups with one script each. The item for the suite stays
    // in Web without children, and the scripts move to two scenarios in the Scenarios part, one
    // per group. Both scenarios have the same name, made from Scenario and the suite's name
    // without blanks.
    PrepWorld w;
    SuiteBuilder inner;
    inner.Script(inner.Group(QStringLiteral("G1"), {kLocal}), QStringLiteral("login"), QStringLiteral("Load"));
    inner.Script(inner.Group(QStringLiteral("G2"), {kLocal}), QStringLiteral("pay"), QStringLiteral("Load"));
    w.AddSuiteAsset(QStringLiteral("Inner Suite"), inner);
    SuiteBuilder top;
    top.Nested(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Inner Suite"));
    const QString k = QString::number(ScriptKindForSource(QStringLiteral("Load")));
    EXPECT_EQ(PrepareAndReload(w, top).toStdString(), QStringLiteral("18 Computer Groups\n"
                                                       "  19 Web\n"
                                                       "    20 Inner Suite\n"
                                                       "1 Scenarios\n"
                                                       "  1 ScenarioInnerSuite\n"
                                                       "    %1 login\n"
                                                       "  1 ScenarioInnerSuite\n"
                                                       "    %1 pay\n")
                                            .arg(k)
                                            .toStdString());
    // From the group root to Web and on to its first child, the nested suite item, this time in
    // the tree read back from the file.
    const TreeItem nested = saved->Tree().GetChild(saved->Tree().GetChild(saved->GroupRoot()));
    const auto* r = dynamic_cast<SuiteItemData*>(saved->Tree().GetItemData(nested));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->word9, 0);
    // Both scripts of the nested suite were checked as scripts of the run.
    EXPECT_EQ(w.prep.m_sourceRecords.size(), 1);
    EXPECT_TRUE(w.prep.m_reportedLines.isEmpty());
}

// Joins two expansions: the test case first gets a nested suite item as its implementation, and
// that item is then expanded into a scenario like one placed by hand.
TEST_F(RunPreparerExpansion, ATestCaseImplementedByASuiteRunsItAsAScenario)
{
    PrepWorld w;
    NestedSuite(w, QStringLiteral("Checkout"), [](SuiteBuilder& n, TreeItem g) {
        n.Script(g, QStringLiteral("pay"), QStringLiteral("Load"));
    });
    w.AddCase(QStringLiteral("Buy"), QStringLiteral("Checkout"), QStringLiteral("Suite"));
    SuiteBuilder top;
    top.TestCase(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Buy"));
    const QString dump = PrepareAndReload(w, top);
    EXPECT_TRUE(dump.contains(QStringLiteral("    22 Buy\n      20 Checkout\n1 Scenarios\n  1 ScenarioCheckout\n")))
        << dump.toStdString();
    // The inserted nested suite and the scenario generated for it.
    const TreeItem buy = prepared->GetChild(prepared->GetChild(prepared->GetRootItem()));
    // Looked up in the preparer's tree, where the inserted item lies below the test case. In the
    // saved file it follows the test case instead.
    const auto* nested = dynamic_cast<SuiteItemData*>(prepared->GetItemData(prepared->GetChild(buy)));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->suiteAssetName, QStringLiteral("Checkout"));
    // The inserted item was not in the suite the test built, so the preparer has to fill in these
    // fields itself.
    EXPECT_EQ(nested->word8, RunPreparer::kNestedSuiteFirstWord);
    EXPECT_EQ(nested->flags, RunPreparer::kNestedSuiteSecondWord);
    EXPECT_EQ(nested->word9, 0);
    // The Scenarios item is the next sibling of the root item, and the generated scenario is its
    // first child.
    const TreeItem scenario = prepared->GetChild(prepared->GetNextSibling(prepared->GetRootItem()));
    const auto* generated = dynamic_cast<ScenarioItemData*>(prepared->GetItemData(scenario));
    ASSERT_TRUE(generated);
    // The key links the scenario back to the suite it was generated from. The visible name can't
    // do that reliably, as it has lost its blanks.
    EXPECT_EQ(generated->sourceSuiteKey, QStringLiteral("Checkout"));
    EXPECT_EQ(generated->isDefinition, 1);
}

// Both suites have a sync point called Ready, with timeout 5 outside and 9 inside. They become one
// sync point, and the nested suite's 9 wins. Only inner has no partner in the top suite and is
// taken over with its own 4.
TEST_F(RunPreparerExpansion, ANestedSyncPointCountsOneMoreUseOfTheSuitesOwnAndTakesItsSettings)
{
    PrepWorld w;
    NestedSuite(w, QStringLiteral("Inner"), [](SuiteBuilder& n, TreeItem g) {
        n.SyncPoint(g, QStringLiteral("Ready"), 9);
        n.SyncPoint(g, QStringLiteral("Only inner"), 4);
    });
    SuiteBuilder top;
    const TreeItem g = top.Group(QStringLiteral("Web"), {kLocal});
    top.SyncPoint(g, QStringLiteral("Ready"), 5);
    top.Nested(g, QStringLiteral("Inner"));
    PrepareAndReload(w, top);
    const CSyncPoint* ready = saved->FindSyncPoint(QStringLiteral("Ready"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->timeout, 9);
    const CSyncPoint* inner = saved->FindSyncPoint(QStringLiteral("Only inner"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->timeout, 4);
    // The count is read from the preparer's suite, not the reloaded one. It is 2: one use in the
    // top suite and one in the nested suite.
    EXPECT_EQ(w.prep.m_suite.FindSyncPoint(QStringLiteral("Ready"))->refCount, 2);
}

// The counterpart of the recursion rows. B occurs twice below A but never below itself, so a check
// that refused every suite already seen would be wrong. It has to look at the suites between the
// top and the current one.
TEST_F(RunPreparerExpansion, ASuiteNestedTwiceIsNotRecursive)
{
    PrepWorld w;
    NestedSuite(w, QStringLiteral("B"), [](SuiteBuilder& n, TreeItem g) { n.Script(g, QStringLiteral("login"), QStringLiteral("Load")); });
    NestedSuite(w, QStringLiteral("A"), [](SuiteBuilder& n, TreeItem g) {
        n.Nested(g, QStringLiteral("B"));
        n.Nested(g, QStringLiteral("B"));
    });
    SuiteBuilder top;
    top.Nested(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("A"));
    const QString dump = PrepareAndReload(w, top);
    // Each use of B gets a scenario of its own, even though the content is the same. The line
    // break in the searched text keeps longer names that start the same way from being counted.
    EXPECT_EQ(dump.count(QStringLiteral("1 ScenarioB\n")), 2) << dump.toStdString();
    EXPECT_TRUE(w.prep.m_reportedLines.isEmpty());
}

// Prepares two files with the same content with one preparer. If records or items of the first
// request stayed behind, the second would have more of them than the first.
TEST_F(RunPreparerExpansion, APreparerIsReusedWithNothingOfTheLastRequestLeft)
{
    PrepWorld w;
    w.AddCase(QStringLiteral("Log in"), QStringLiteral("login"));
    SuiteBuilder top;
    top.TestCase(top.Group(QStringLiteral("Web"), {kLocal}), QStringLiteral("Log in"));
    const QString path = w.Path(QStringLiteral("top.cws"));
    ASSERT_TRUE(top.Save(path));
    // Kept before the first Prepare, because a successful one rewrites the file with the expanded
    // suite. The second request must start from the unexpanded bytes.
    const QByteArray original = FileBytes(path);
    ASSERT_TRUE(w.prep.Prepare(path));
    const QStringList first = w.prep.m_sourceRecords;
    const QString copy = w.Path(QStringLiteral("again.cws"));
    QFile::remove(copy);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(original) == original.size());
    // Closed before Prepare, so that the written bytes have left the buffer and the preparer reads
    // a complete file.
    f.close();
    ASSERT_TRUE(w.prep.Prepare(copy));
    EXPECT_EQ(w.prep.m_sourceRecords, first);
    // Equal bytes show that the result depends neither on the earlier request nor on the file's
    // name.
    EXPECT_EQ(FileBytes(copy), FileBytes(path));
}

} // namespace

namespace
{

// Checks how a script's name is turned into a file below its source's folder, and which names are
// refused. The preparer is asked directly, so no suite is needed.
TEST_F(RunPreparerErrors, ScriptFilesAreFoundInsideTheSourcesFolderOnly)
{
    PrepWorld w;
    using vex::runprep::ScriptType;
    using vex::runprep::Source;
    // The types differ in their names and in the third field, Manual Script against Spreadsheet.
    // The last row of the table shows that this changes the search.
    w.catalog.AddScriptType(ScriptType{{}, QStringLiteral("Manual"), QStringLiteral("Manual Script"), 0, 0, {}, {}, {}});
    w.catalog.AddScriptType(ScriptType{{}, QStringLiteral("Other"), QStringLiteral("Spreadsheet"), 0, 0, {}, {}, {}});
    const QString root = w.Path(QStringLiteral("src"));
    // Writes a one-byte file at a path relative to the source folder and makes the folders on the
    // way. A failed assertion leaves just this lambda, not the test.
    const auto put = [&](const QString& relative) {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    };
    put(QStringLiteral("top.s"));
    put(QStringLiteral("Vex_Scripts/kept.s"));
    put(QStringLiteral("deep/er/nested.s"));
    put(QStringLiteral("steps.txt"));
    // This file lands beside the source folder and really exists. The row for ../outside therefore
    // fails because of where the file lies and not because it is missing.
    put(QStringLiteral("../outside.s"));
    // All three sources share one folder, so a difference between the rows comes from the source's
    // type and not from the files it can reach.
    const Source vu{{}, QStringLiteral("VU source"), root, QStringLiteral("VU"), 1, {}};
    const Source manual{{}, QStringLiteral("Manual source"), root, QStringLiteral("Manual"), 0, {}};
    const Source other{{}, QStringLiteral("Other source"), root, QStringLiteral("Other"), 0, {}};
    struct Row {
        const Source* source;
        const char* name;
        bool found;
    };
    // Names are given without an extension. For the VU source, top, kept and nested are found
    // directly in the folder, in Vex_Scripts and two levels down. The manual source finds steps
    // through steps.txt. For the Other source the answer is true although no file called anything
    // was written.
    const Row rows[] = {{&vu, "top", true},        {&vu, "kept", true},     {&vu, "nested", true},
                        {&vu, "absent", false},    {&vu, "../outside", false}, {&manual, "steps", true},
                        {&manual, "absent", false}, {&other, "anything", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A name that can't be resolved must give false. The trace shows only the name, so the two
        // rows for absent can be told apart only by their place in the table.
        EXPECT_EQ(w.prep.ResolveScriptPath(*r.source, QLatin1String(r.name)), r.found);
    }
}

} // namespace
