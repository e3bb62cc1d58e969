/*
 * Checks the look-ups of CMonitorState on one thread, against a small run whose answers can be
 * worked out by hand. MonitorRun publishes groups and testers, and the tests then ask for them by
 * key, count them, read and write state groupings through a temporary profile, and compute suite
 * progress from level stacks and an item tree. Expected ids and counts rest on the states and the
 * order in which SetUp adds testers, so a change there shifts numbers in many tests. Groupings of
 * a class are loaded before keys are resolved against them.
 */
#include "monitorfixture.h"

#include "monitor/monitorstatemember.h"
#include "platform/win/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ten testers: six in the suite group "Agents" (four on computer load1),
// four in "Browsers" on load2, in a spread of states.
class MonitorLookups : public ::testing::Test
{
protected:
    // Ids follow the order of the AddTester calls, and the expected id lists and positions below
    // depend on that order. The argument `run.nextId < 4` is evaluated before AddTester raises
    // nextId, so ids 0 to 3 go on load1, while ids 4 and 5 have no computer.
    void SetUp() override
    {
        // The path is set before any test reads or writes a value, so each test starts from an
        // empty profile in its own temporary directory.
        profile.SetPath(dir.filePath(QStringLiteral("profile.ini")));
        state.SetMonitorProfile(&profile);
        // AddTester does not touch m_testerCount, so the counts given here must be kept in step by
        // hand with the loops below: 6 and 4 testers for the suite groups, 4 and 4 for the
        // computers.
        agents = run.AddGroup(QStringLiteral("Agents"), QStringLiteral("Suite"), 6);
        browsers = run.AddGroup(QStringLiteral("Browsers"), QStringLiteral("Suite"), 4);
        load1 = run.AddGroup(QStringLiteral("load1"), QStringLiteral("Computer"), 4);
        load2 = run.AddGroup(QStringLiteral("load2"), QStringLiteral("Computer"), 4);
        // ids 0..5 in Agents, 6..9 in Browsers
        for (int code : {0, 1, 6, 6, 8, 16})
            run.AddTester(code, agents, run.nextId < 4 ? load1 : nullptr);
        // The type "GUI" given here, instead of the default "HTTP", is what CountGuiTesters finds
        // in the counting test: ids 6 to 9, so 4.
        for (int code : {6, 8, 34, 14})
            run.AddTester(code, browsers, load2, QStringLiteral("GUI"));
    }

    // The ids come back in list order and are not sorted, so comparing them also checks the order
    // of an answer. Call it before the next look-up, which may free the tester copies this answer
    // points to.
    std::vector<int> Ids(CMonitorState::Testers* testers)
    {
        std::vector<int> ids;
        for (CMonitorUserData* tester : CMonitorState::Snapshot(*testers))
            ids.push_back(tester->GetId());
        return ids;
    }

    // The order of these members matters, as they are destroyed from last to first. The destructor
    // of run calls into state, so state must outlive it, and state keeps a pointer to profile,
    // whose file lies in dir.
    QTemporaryDir dir;
    CProfile profile{QStringLiteral("Test"), QStringLiteral("monitor")};
    CMonitorState state;
    MonitorRun run{state};
    // Filled by SetUp. The records belong to the run and are freed through state by its
    // destructor, so a test must not delete them.
    CMonitorGroupData *agents, *browsers, *load1, *load2;
};

} // namespace

// The ending of a key selects what is searched: "*s_grp" a suite group or computer by name, "*grp"
// a state grouping, and no ending a single state by its short name. For a grouping the index
// narrows the answer to one member state, with -1 meaning all of them.
TEST_F(MonitorLookups, KeyGrammar)
{
    state.LoadStateGroupings(CMonitorState::Standard);
    // For example, "Server*grp" with index 4 takes the fifth code of Server's members 8, 17, 27,
    // 29, 34, which is 34; only tester 8 is in that state.
    const struct {
        const char* key;
        int index;
        std::vector<int> ids;
    } cases[] = {
        {"All Users", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"agents*s_grp", -1, {0, 1, 2, 3, 4, 5}}, // group names ignore case
        {"LOAD2*s_grp", -1, {6, 7, 8, 9}},
        {"nobody*s_grp", -1, {}},
        {"Quiet*grp", -1, {2, 3, 6, 9}},           // states 6, 6, 6, 14
        {"quiet*grp", -1, {}},                     // index -1 compares exactly
        {"server*grp", 0, {4, 7}},                 // another index ignores case: member 0 is state 8
        {"Server*grp", 4, {8}},                    // member 4 is state 34
        {"Think", -1, {2, 3, 6}},                  // a short state name
        {"Exited", -1, {5}},
        {"Bogus", -1, {}},
        {"x*var", -1, {}},                         // shared variables give no testers yet
        {"x*syc", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Ids(state.GetMonitorUsers(QLatin1String(c.key), c.index, CMonitorState::Standard)), c.ids);
    }
    // "All Users" with an index is the testers of the grouping at that place.
    EXPECT_EQ(Ids(state.GetMonitorUsers(QStringLiteral("All Users"), 2, CMonitorState::Standard)),
              (std::vector<int>{2, 3, 6, 9}));
    // An index beyond the list finds nothing rather than reading past it.
    EXPECT_TRUE(Ids(state.GetMonitorUsers(QStringLiteral("All Users"), 99, CMonitorState::Standard)).empty());
    // Server has nine member states, so index 99 lies past the end of its members, as it did past
    // the end of the grouping list above.
    EXPECT_TRUE(Ids(state.GetMonitorUsers(QStringLiteral("Server*grp"), 99, CMonitorState::Standard)).empty());
}

// A count takes a grouping by its bare name, without the "*grp" that GetMonitorUsers expects. A
// name that matches no grouping is looked for among the member states, which is how "Think" gives
// 3 for testers 2, 3 and 6.
TEST_F(MonitorLookups, CountsByKey)
{
    state.LoadStateGroupings(CMonitorState::Standard);
    const struct {
        const char* key;
        int index, count;
    } cases[] = {
        {"All Users", -1, 10},
        {"All Users", 2, 4},   // Quiet's total
        {"All Users", 3, 3},   // Server: 8, 8, 34
        {"agents*s_grp", -1, 6},
        {"Quiet", -1, 4},      // a grouping name
        {"Quiet", 0, 0},       // member 0 of Quiet is state 3
        {"Quiet", 1, 3},       // member 1 is state 6
        {"Exit", -1, 1},
        {"Think", -1, 3},      // not a grouping: a member's short name
        {"Trans Delay", -1, 0},// the last member of its grouping counts like any other
        {"Nothing", -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state.CountMonitorUsers(QLatin1String(c.key), c.index, CMonitorState::Standard), c.count)
            << c.key << " " << c.index;
    // Tester 2 leaves state 6 for 44 without the groupings being loaded again, so the count has to
    // follow the tester's current status and not what was true at load time.
    run.SetState(state.GetTesterById(2), 44);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("Trans Delay"), -1, CMonitorState::Standard), 1)
        << "a tester of the grouping now in that state";
    // The second argument is a place in the group's list, not an id: Browsers holds 6, 7, 8, 9, so
    // place 2 is tester 8. With four testers, place 7 does not exist and gives null.
    EXPECT_EQ(state.FindMonitorUser(QStringLiteral("Browsers*s_grp"), 2)->GetId(), 8);
    EXPECT_EQ(state.FindMonitorUser(QStringLiteral("Browsers*s_grp"), 7), nullptr);
    EXPECT_EQ(state.CountGuiTesters(), 4);
}

// Group records of both types share one list. A type name filters it, while "All Users" returns
// that very list, which the test checks by address.
TEST_F(MonitorLookups, GroupsByTypeAndById)
{
    std::vector<QString> names;
    for (auto* group : state.GetMonitorGroups(QStringLiteral("Computer"))->Items())
        names.push_back(group->GetName());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("load1"), QStringLiteral("load2")}));
    EXPECT_EQ(state.GetMonitorGroups(QStringLiteral("All Users")), &state.m_groupRecords);
    EXPECT_EQ(state.FindMonitorGroup(QStringLiteral("Browsers")), browsers);
    // This differs from the "*s_grp" keys, where "agents" finds "Agents": here the case of the
    // name has to match.
    EXPECT_EQ(state.FindMonitorGroup(QStringLiteral("browsers")), nullptr) << "exact";
    // Ids run from 0 to 9, so 10 is the first one without a tester. A negative id, and one too
    // large for the 16 bits m_id has, must also give null.
    EXPECT_EQ(state.GetTesterById(9)->GetId(), 9);
    EXPECT_EQ(state.GetTesterById(10), nullptr);
    EXPECT_EQ(state.GetTesterById(-1), nullptr);
    EXPECT_EQ(state.GetTesterById(70000), nullptr);
}

// Every predefined class builds its table once, with members counted.
TEST_F(MonitorLookups, PredefinedGroupings)
{
    // The class name and the class number must lead to the same list, since the number is also the
    // index into m_stateGroupLists.
    const struct {
        int cls;
        const char* className;
        int groupings;
        const char* first;
    } cases[] = {{CMonitorState::Gui, "GUI", 8, "Init"},       {CMonitorState::Sql, "SQL", 8, "Init"},
                 {CMonitorState::Http, "HTTP", 9, "Init"},     {CMonitorState::Standard, "Standard", 8, "Not Started"},
                 {CMonitorState::Iiop, "IIOP", 8, "Init"},     {CMonitorState::Dcom, "DCOM", 8, "Init"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        state.LoadStateGroupings(c.cls);
        state.LoadStateGroupings(c.cls); // a second load keeps the list
        auto& list = state.GetStateGroupList(QLatin1String(c.className));
        EXPECT_EQ(&list, &state.m_stateGroupLists[size_t(c.cls)]);
        EXPECT_EQ(list.GetCount(), c.groupings);
        EXPECT_EQ(list.Items().front()->GetName(), QLatin1String(c.first));
        // If a state belonged to two groupings of a class, its testers would be counted twice and
        // could push the sum past the ten that exist. Less than ten is allowed, for testers whose
        // state is in no grouping.
        int total = 0;
        for (auto* grouping : list.Items())
            total += grouping->GetTotalCount();
        EXPECT_LE(total, 10);
    }
    const CMonitorStateGroupData* server = state.FindStateGrouping(QStringLiteral("Server"), CMonitorState::Standard);
    ASSERT_NE(server, nullptr);
    std::vector<int> codes;
    for (const CMonitorStateMember* m : server->GetMemberStates())
        codes.push_back(m->GetStateCode());
    // The order is part of the check, because an index in a key means a place in this list: 0 is
    // state 8 and 4 is state 34.
    EXPECT_EQ(codes, (std::vector<int>{8, 17, 27, 29, 34, 35, 41, 42, 43}));
    // Testers 4 and 7 are in state 8 and tester 8 is in state 34.
    EXPECT_EQ(server->GetTotalCount(), 3);
    // Red is in the low byte, then green, then blue, so this is red 0, green 255 and blue 128.
    EXPECT_EQ(server->GetColor(), 0x80FF00u);
    // A class name that is not found falls back to list 0, the custom one, so a misspelt name
    // yields a list and no error.
    EXPECT_EQ(&state.GetStateGroupList(QStringLiteral("gui")), &state.m_stateGroupLists[0]) << "names compare exactly";
}

TEST_F(MonitorLookups, CustomGroupingsFromTheProfile)
{
    // Without "classnames" the defaults are used.
    EXPECT_EQ(state.ReadCustomStateGroupings(), CMonitorState::PredefinedStateGroupings(CMonitorState::Custom));

    // The names in "classnames" set which sections are read and in what order; each grouping's
    // states and colour come from the section "Monitor\" followed by its name.
    profile.WriteString(QStringLiteral("Monitor"), QStringLiteral("classnames"), QStringLiteral("A,B,Other,"));
    // Only 1 and 2 survive: 99 is beyond the last state code, 46, "x" is not a number, and nothing
    // follows the last comma.
    profile.WriteString(QStringLiteral("Monitor\\A"), QStringLiteral("states"), QStringLiteral("1,2,99,x,"));
    profile.WriteString(QStringLiteral("Monitor\\B"), QStringLiteral("states"), QStringLiteral("6"));
    // 256 + 16 is 0x110, of which the low 8 bits, 0x10, are kept. Green is left unset and defaults
    // to 255, so together with blue 0 the colour reads as 0x00FF10.
    profile.WriteInt(QStringLiteral("Monitor\\B"), QStringLiteral("red"), 256 + 16);
    profile.WriteInt(QStringLiteral("Monitor\\B"), QStringLiteral("blue"), 0);
    profile.WriteString(QStringLiteral("Monitor\\Other"), QStringLiteral("states"), QStringLiteral("40"));
    profile.WriteInt(QStringLiteral("Monitor"), QStringLiteral("show_unassigned"), 0);

    const CHistogramDefinitions read = state.ReadCustomStateGroupings();
    ASSERT_EQ(read.size(), 3) << "a trailing comma names no grouping";
    EXPECT_EQ(read[0], CHistogramMonitorGroupViewDefinition(0xFFFFFF, QStringLiteral("A"), {1, 2}));
    EXPECT_EQ(read[1].m_color, 0x00FF10u) << "components cut to 8 bits";
    // Other starts with its own code 40, then takes the remaining codes in rising order. Codes 1
    // and 2 are held by A and 6 by B, which leaves 43 to append.
    QVector<int> other{40};
    for (int code = 0; code < 47; ++code)
        if (code != 1 && code != 2 && code != 6 && code != 40)
            other.append(code);
    EXPECT_EQ(read[2].m_states, other) << "Other gets every unassigned code after its own";

    // The custom list has not been loaded in this test before, which matters because a second load
    // keeps what is there and would not see the profile values written above.
    state.LoadStateGroupings(CMonitorState::Custom);
    EXPECT_FALSE(state.GetShowUnassigned());
    EXPECT_EQ(state.m_stateGroupLists[0].GetCount(), 3);
    // B holds only state 6, the state of testers 2, 3 and 6.
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("B"), -1, CMonitorState::Custom), 3);
}

// What is written reads back as written: every grouping (also "Other"),
// names with commas or backslashes, colours and the order of the states.
TEST_F(MonitorLookups, CustomGroupingsRoundTrip)
{
    // Together with the codes of the other three groupings this covers 0 to 46. A code missing
    // from all four would be added to Other on reading, and the comparison would fail. Code 13 is
    // in both Waits and Other, and has to come back in both.
    QVector<int> rest;
    for (int code = 9; code < 47; ++code)
        rest.append(code);
    // A comma also separates the names in "classnames" and a backslash the parts of a section
    // name, so both need escaping. The last characters of the third name already look like an
    // escaped comma and must come back as they are.
    const CHistogramDefinitions written{
        {0x0080FF, QStringLiteral("Waits"), {8, 13}},
        {0x102030, QStringLiteral("Think, type"), {7, 6}},
        {0x000000, QStringLiteral("a\\b/50%2C"), {0, 1, 2, 3, 4, 5}},
        {0xFFFFFF, QStringLiteral("Other"), rest},
    };
    ASSERT_TRUE(state.WriteCustomStateGroupings(written));
    EXPECT_EQ(profile.GetString(QStringLiteral("Monitor\\Waits"), QStringLiteral("states")), QLatin1String("8,13"));
    // The default -1 is no valid component, so a value that was never written cannot pass.
    // 0x0080FF has 0xFF, 255, as red in its low byte and 0x80, 128, as green.
    EXPECT_EQ(profile.GetInt(QStringLiteral("Monitor\\Waits"), QStringLiteral("green"), -1), 128);
    EXPECT_EQ(profile.GetInt(QStringLiteral("Monitor\\Waits"), QStringLiteral("red"), -1), 255);
    EXPECT_EQ(state.ReadCustomStateGroupings(), written);

    // Writing fewer groupings drops the sections of the others.
    ASSERT_TRUE(state.WriteCustomStateGroupings({written[0]}));
    // One grouping comes back, although most codes are now unassigned: without an Other in the
    // list there is none to collect them.
    EXPECT_EQ(state.ReadCustomStateGroupings(), CHistogramDefinitions{written[0]});
    // Were the section left behind, its old states would come back as soon as a grouping named
    // Other was listed again.
    EXPECT_FALSE(profile.HasValue(QStringLiteral("Monitor\\Other"), QStringLiteral("states")));
}

// The copies belong to the caller and can be edited without touching the groupings in use.
// ReplaceStateGroupings takes them over by move, so they must not be used afterwards.
TEST_F(MonitorLookups, CopyAndReplaceCustomGroupings)
{
    auto copies = state.CopyStateGroupings(); // loads the defaults first
    ASSERT_EQ(copies.size(), 8u);
    EXPECT_EQ(copies[2]->GetName(), QLatin1String("Quiet"));
    EXPECT_EQ(copies[2]->GetTotalCount(), 4);
    // The copy has the same name and count but is a separate object, so erasing copies below does
    // not free a grouping the state still lists.
    EXPECT_NE(copies[2].get(), state.FindStateGrouping(QStringLiteral("Quiet"), CMonitorState::Custom));
    copies.erase(copies.begin() + 3, copies.end());
    state.ReplaceStateGroupings(std::move(copies));
    EXPECT_EQ(state.m_stateGroupLists[0].GetCount(), 3);
    // Loading again from the defaults would bring back eight groupings; the three that were put in
    // have to stay.
    state.LoadStateGroupings(CMonitorState::Custom);
    EXPECT_EQ(state.m_stateGroupLists[0].GetCount(), 3) << "a loaded list is kept";
}

TEST_F(MonitorLookups, AccessorsAndViewKeys)
{
    // The monitor rate is raised to at least 2. The resource rate is kept between 5 and 15, so 4
    // becomes 5 and 16 becomes 15.
    const struct {
        quint32 given, monitor, resource;
    } rates[] = {{0, 2, 5}, {1, 2, 5}, {4, 4, 5}, {16, 16, 15}};
    for (const auto& c : rates) {
        state.SetMonitorUpdateRate(c.given);
        state.SetResourceUpdateRate(c.given);
        EXPECT_EQ(state.GetMonitorUpdateRate(), c.monitor);
        EXPECT_EQ(state.GetResourceUpdateRate(), c.resource);
    }
    state.SetSuiteProgressPercent(250);
    EXPECT_EQ(state.GetSuiteProgressPercent(), 100);
    state.SetRunCounters(7, 1, 2, 3);
    EXPECT_EQ(state.GetSuspendedPlusStarted(), 10);
    state.SetMonitorViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewResourceMonitoring);
    EXPECT_EQ(state.GetMonitorViewMask(), 0x40000001u);

    // Each read uses up a key: first the pending one, then the next one, and after that "All
    // Users". A caller that needs the key twice has to keep its own copy.
    state.SetPendingViewKey(QStringLiteral("Quiet*grp"));
    state.SetNextViewKey(QStringLiteral("Standard"));
    EXPECT_EQ(state.GetMonitorViewKey(), QLatin1String("Quiet*grp"));
    EXPECT_EQ(state.GetMonitorViewKey(), QLatin1String("Standard"));
    EXPECT_EQ(state.GetMonitorViewKey(), QLatin1String("All Users"));
}

TEST_F(MonitorLookups, SuiteProgressStatistics)
{
    // Agents' testers: levels set so that some stand at scenario 1, position 2.
    auto level = [&](int id, int depth, std::vector<std::tuple<quint16, quint16, qint32>> levels) {
        // The depth is the index of the deepest level in use, so it is one less than the number of
        // levels given: two levels go with depth 1.
        state.GetTesterById(id)->GetStatus()->Write([&](CMonitorUserStatusFields& f) {
            f.depth = depth;
            for (size_t l = 0; l < levels.size(); ++l) {
                f.levelScenarios[l] = std::get<0>(levels[l]);
                f.levelPositions[l] = std::get<1>(levels[l]);
                f.levelIterations[l] = std::get<2>(levels[l]);
            }
        });
    };
    level(2, 1, {{1, 1, 1}, {1, 2, 3}});
    level(3, 1, {{1, 1, 1}, {1, 2, 5}});
    level(4, 0, {{1, 2, 2}});
    level(5, 1, {{1, 1, 1}, {1, 2, 9}}); // exited: never matched, but counted in the total
    const QString agentsName = QStringLiteral("Agents");
    // Testers 2 and 3 match at level 1. Tester 5 stands at the same place but has exited, so it
    // adds only to the total of 6, and 2 of 6 is cut to 33.
    EXPECT_EQ(state.PercentUsersAtItem(1, 1, 2, agentsName), 33); // 2 of 6
    // Testers 2 and 3 stand at scenario 1, position 2 on level 1, and tester 4 on level 0, which
    // makes three.
    EXPECT_EQ(state.PercentUsersAtItem(0, 1, 2, QStringLiteral("All Users")), 3) << "a number, not a percentage";
    EXPECT_EQ(state.PercentUsersInScenario(1, 1, 0, agentsName), 33);
    EXPECT_EQ(state.PercentUsersInBlock(0, 1, 1, agentsName), 33);
    // The iterations 3 and 5 of testers 2 and 3 average 4. The 9 of the exited tester 5 would
    // raise the result if it were included.
    EXPECT_EQ(state.AverageIterationAt(2, 1, 1, agentsName), 4);
    EXPECT_EQ(state.CountUsersAt(2, 1, 1, agentsName), 2);
    // Testers 2, 3 and 4 hold scenario 1, which is 3 of the group's 6; tester 5 has exited.
    EXPECT_EQ(state.PercentUsersUsingScenario(1, agentsName), 50); // 0 and 1 hold no scenario
    EXPECT_EQ(state.PercentUsersUsingScenario(1, QStringLiteral("All Users")), 3);
    // A group that does not exist has no testers to divide by, and the answer is 0.
    EXPECT_EQ(state.PercentUsersAtItem(1, 1, 2, QStringLiteral("Nobody")), 0);
}

// One group of 10 testers out of 40 has done half its work, the others
// nothing: 12.5 %, stored as 12.
TEST(MonitorSuiteProgress, OverallProgressOfTheSuiteTree)
{
    CMonitorState state;
    MonitorRun run(state);
    CMonitorGroupData* busy = run.AddGroup(QStringLiteral("Busy"), QStringLiteral("Suite"), 10);
    CMonitorGroupData* idle = run.AddGroup(QStringLiteral("Idle"), QStringLiteral("Suite"), 30);
    for (int i = 0; i < 10; ++i)
        run.AddTester(6, busy);
    for (int i = 0; i < 30; ++i)
        run.AddTester(0, idle);

    CSuiteProgressNode root;
    root.entry = std::make_unique<CSuiteProgressEntry>();
    // The node's text has to be the name of the group record, since UpdateSuiteProgress is given
    // only the tree and needs the name to find the group's testers.
    auto addGroup = [&](const QString& name, int users) {
        auto group = std::make_unique<CSuiteProgressNode>();
        group->text = name;
        // The entry holds the testers, the iterations, the work before the item, the work of the
        // item over all its iterations, and the progress to be filled in. A group's work of 4 is
        // the sum of its four scripts, and script i has i units before it.
        group->entry = std::make_unique<CSuiteProgressEntry>(CSuiteProgressEntry{users, 1, 0, 4, 0});
        for (quint32 i = 0; i < 4; ++i) {
            auto script = std::make_unique<CSuiteProgressNode>();
            script->entry = std::make_unique<CSuiteProgressEntry>(CSuiteProgressEntry{0, 1, i, 1, 0});
            group->children.push_back(std::move(script));
        }
        root.children.push_back(std::move(group));
    };
    addGroup(QStringLiteral("Busy"), 10);
    addGroup(QStringLiteral("Idle"), 30);
    // Each busy tester stands at the third of four scripts: two done.
    for (int id = 0; id < 10; ++id)
        state.GetTesterById(id)->GetStatus()->Write([](CMonitorUserStatusFields& f) {
            f.depth = 0;
            // Positions count from 1, so 3 is the script with 2 units before it. Iteration 1 is
            // still running and adds nothing.
            f.levelPositions[0] = 3;
            f.levelIterations[0] = 1;
        });
    // The result is the average for one tester in units of work, not the sum of 20 over all ten
    // testers.
    EXPECT_EQ(state.ComputeGroupProgress(QStringLiteral("Busy"), *root.children[0]), 2.0);
    // Each group's result is divided by its work, 2 / 4 = 0.5, and the groups are then weighted by
    // their testers: (10 * 0.5 + 30 * 0) / 40 = 0.125.
    state.UpdateSuiteProgress(&root);
    EXPECT_DOUBLE_EQ(root.children[0]->entry->progress, 0.5);
    EXPECT_DOUBLE_EQ(root.children[1]->entry->progress, 0.0);
    EXPECT_EQ(state.GetSuiteProgressPercent(), 12);

    // Exited testers count the group's whole work.
    for (int id = 0; id < 10; ++id)
        run.SetState(state.GetTesterById(id), 16);
    // The testers still stand at position 3, as SetState changes only the state. Exited alone
    // makes Busy complete, which gives 10 of 40, or 25 %.
    state.UpdateSuiteProgress(&root);
    EXPECT_EQ(state.GetSuiteProgressPercent(), 25);
    // Null is accepted as a tree; the call only has to return.
    state.UpdateSuiteProgress(nullptr);
}

TEST_F(MonitorLookups, WatchedTestersTakeScriptWindowsInOrder)
{
    const quint32 ids[] = {7, 0x10003, 42}; // the low 16 bits hold the id; 42 has no tester
    state.SetWatchedTesters(3, ids);
    // Made-up values that only need to differ from each other, as the test does nothing but
    // compare them.
    auto* first = reinterpret_cast<HWND>(quintptr(0x10));
    auto* second = reinterpret_cast<HWND>(quintptr(0x20));
    // Each call gives the window to the next listed tester without one, in list order and not by
    // id: 7 comes before 3.
    EXPECT_EQ(state.AttachScriptWindow(first), state.GetTesterById(7));
    EXPECT_EQ(state.AttachScriptWindow(second), state.GetTesterById(3));
    // Only 42 is left in the list and it has no tester, so the window goes to nobody, and tester 3
    // keeps the one it has.
    EXPECT_EQ(state.AttachScriptWindow(second), nullptr);
    EXPECT_EQ(state.GetTesterById(3)->GetScriptWindow(), second);
    // A new list lets the old testers go.
    state.SetWatchedTesters(2, nullptr);
    // Tester 7 is no longer watched and must forget its window, or it would go on pointing to one
    // that may be closed. A null id list with a count of 2 gives two entries of 0.
    EXPECT_EQ(state.GetTesterById(7)->GetScriptWindow(), nullptr);
    EXPECT_EQ(state.GetWatchedTesters(), (std::vector<quint32>{0, 0}));
    state.SetWatchedTesters(0, nullptr);
    EXPECT_TRUE(state.GetWatchedTesters().empty());
}

// A tester's level stack walks the group's tree: each level adds the work
// before its item plus the finished iterations of it; below a selector
// (kinds 5, 6, 8) positions count on from the level above.
TEST(MonitorSuiteProgress, GroupProgressFollowsTheLevelStack)
{
    // Case {6, 3}: level 0 is at item 2, the selector, with 10 units before it and no finished
    // iteration. On level 1, position 3 less 2 is the first child, whose 8 units over 4 iterations
    // make 2 each; iteration 3 means two are finished, 4 units, so 10 + 4 = 14.
    const struct {
        int selectorKind;
        quint16 innerPosition;
        double done;
    } cases[] = {
        {6, 3, 14}, // below a selector position 3 after position 2 is its first child
        {8, 3, 14},
        {0, 3, 10}, // a plain item has no third child: counted as far as it got
        {0, 1, 14},
        {6, 0, 0},  // position 0: nothing of this tester counts
    };
    for (const auto& c : cases) {
        // The number names the failing case: 603 is kind 6 with inner position 3.
        SCOPED_TRACE(c.selectorKind * 100 + c.innerPosition);
        // State and run are new for each case, so the only tester of "G" is the one added here and
        // the average over the group is that tester's own value.
        CMonitorState state;
        MonitorRun run(state);
        CMonitorGroupData* group = run.AddGroup(QStringLiteral("G"), QStringLiteral("Suite"), 1);
        run.AddTester(6, group)->GetStatus()->Write([&](CMonitorUserStatusFields& f) {
            f.depth = 1;
            f.levelPositions[0] = 2;
            f.levelIterations[0] = 1;
            f.levelPositions[1] = c.innerPosition;
            f.levelIterations[1] = 3;
        });
        auto node = [](int kind, CSuiteProgressEntry entry) {
            auto n = std::make_unique<CSuiteProgressNode>();
            n->kind = kind;
            n->entry = std::make_unique<CSuiteProgressEntry>(entry);
            return n;
        };
        auto groupItem = node(0, {1, 1, 0, 100, 0});
        groupItem->children.push_back(node(0, {0, 1, 0, 10, 0}));
        // Two iterations and 10 units before it, which are the work of the first child. As the
        // tester is in iteration 1, none of the selector's 40 units count at this level.
        auto selector = node(c.selectorKind, {0, 2, 10, 40, 0});
        selector->children.push_back(node(0, {0, 4, 0, 8, 0}));
        selector->children.push_back(node(0, {0, 1, 2, 1, 0}));
        groupItem->children.push_back(std::move(selector));
        EXPECT_EQ(state.ComputeGroupProgress(QStringLiteral("G"), *groupItem), c.done);
    }
}

// Look-ups that answer with copies of testers (a state name, a grouping's
// member, a grouping counted with "All") free the previous look-up's
// copies: however many refreshes run, the state owns at most one answer's.
TEST_F(MonitorLookups, CopiesOfRepeatedLookupsStayBounded)
{
    state.LoadStateGroupings(CMonitorState::Standard);
    struct Case {
        const char* key;
        int index;
        size_t copies;
    };
    // State 6 is "Think" and also member 1 of Quiet, held by three testers; member 0 of Server is
    // state 8, held by two. "Nobody" matches nothing, which shows that an empty answer frees the
    // earlier copies too.
    const Case cases[] = {{"Think", -1, 3}, {"Quiet*grp", 1, 3}, {"Server*grp", 0, 2}, {"Nobody", -1, 0}};
    for (int round = 0; round < 2000; ++round)
        for (const Case& c : cases) {
            CMonitorState::Testers* testers =
                state.GetMonitorUsers(QLatin1String(c.key), c.index, CMonitorState::Standard);
            // The ids are read before the next look-up, which frees these copies.
            const auto shown = Ids(testers);
            // Copies that piled up would show at the second case already, with 6 instead of 3.
            // ASSERT ends the test there, where EXPECT could repeat the failure thousands of
            // times.
            ASSERT_EQ(state.GetLookupCopyCount(), c.copies) << c.key;
            ASSERT_EQ(shown.size(), c.copies) << c.key;
        }
}

// Retiring a run's records empties every listing and the tester index; the
// groupings stay with no testers; the records stay readable until freed.
TEST_F(MonitorLookups, RetiredRecordsLeaveEveryListingButStayAlive)
{
    state.LoadStateGroupings(CMonitorState::Standard);
    auto* sync = new CMonitorSyncPtData;
    {
        // The block ends the lock on the sync points before the look-up that follows.
        auto lock = state.m_syncPoints.Lock();
        state.m_syncPoints.AddTail(sync);
    }
    (void)state.GetMonitorUsers(QStringLiteral("Think"), -1, CMonitorState::Standard);
    // Makes sure that copies exist when the records are retired; otherwise the check for 0 copies
    // further down would prove nothing.
    ASSERT_EQ(state.GetLookupCopyCount(), 3u);
    // Taken while the index still knows the tester, because after retiring there is no way to look
    // it up. It is used below to show that the record can still be read.
    CMonitorUserData* old = state.GetTesterById(4);
    ASSERT_TRUE(old);

    state.RetireMonitorRecords();

    EXPECT_TRUE(Ids(state.GetMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Standard)).empty());
    EXPECT_EQ(state.GetTesterById(4), nullptr);
    EXPECT_EQ(state.GetLookupCopyCount(), 0u);
    EXPECT_EQ(state.FindMonitorGroup(QStringLiteral("Agents")), nullptr);
    for (const char* type : {"All Users", "Suite", "Computer"}) {
        CMonitorState::Groups* groups = state.GetMonitorGroups(QLatin1String(type));
        auto lock = groups->Lock();
        EXPECT_TRUE(groups->IsEmpty()) << type;
    }
    {
        auto lock = state.m_syncPoints.Lock();
        EXPECT_TRUE(state.m_syncPoints.IsEmpty());
    }
    // The grouping itself is still found, but its total, 4 before, must have been reset with the
    // testers it counted.
    CMonitorStateGroupData* quiet = state.FindStateGrouping(QStringLiteral("Quiet"), CMonitorState::Standard);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->GetTotalCount(), 0);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("Quiet"), -1, CMonitorState::Standard), 0);
    // The status block belongs to the run's statuses, which retiring leaves alone, so the old
    // tester still reports state 8.
    EXPECT_EQ(old->GetStateCode(), 8);
    EXPECT_EQ(agents->GetName(), "Agents");

    // The next run's tester takes an old id.
    run.nextId = 4;
    // Id 4 now has two records, the retired one and the new one. The index, the listing and the
    // count must see only the new one, whose state 6 makes Quiet count 1.
    CMonitorGroupData* next = run.AddGroup(QStringLiteral("Next"), QStringLiteral("Suite"), 1);
    CMonitorUserData* fresh = run.AddTester(6, next);
    EXPECT_EQ(state.GetTesterById(4), fresh);
    EXPECT_EQ(Ids(state.GetMonitorUsers(QStringLiteral("All Users"), -1, CMonitorState::Standard)),
              (std::vector<int>{4}));
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("Quiet"), -1, CMonitorState::Standard), 1);
}
