// Where a tester is in the schedule: a plan built from a suite gives every
// item its place, and a run reports the tester's level stack as it moves.
#include "enginefixture.h"

#include "platform/vxengine/launchinput.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <tuple>

namespace {

using namespace enginetest;

// Items are added as the last child, so the order of Add calls is the order of the schedule.
TreeItem Add(CSuite& suite, TreeItem parent, const QString& name, int kind, std::unique_ptr<CTreeItemData> record)
{
    const TreeItem item = suite.Tree().InsertItem(name, kind, parent, CItemTree::Last);
    suite.Tree().SetItemData(item, std::move(record));
    return item;
}

std::unique_ptr<CTreeItemData> ScriptRecord(const QString& name, int iterations)
{
    auto s = std::make_unique<ScriptItemData>();
    s->name = name;
    s->iterations = iterations;
    return s;
}

// Group "G" (1 tester): A (2 runs), scenario S {B}, a sequential selector
// {C} picking once; S is the suite's second definition.
void BuildSuite(CSuite& suite)
{
    suite.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& tree = suite.Tree();
    auto def = [&](const QString& name) {
        auto d = std::make_unique<ScenarioItemData>();
        d->isDefinition = 1;
        d->name = name;
        return Add(suite, ScenariosRoot(tree), name, KindScenario, std::move(d));
    };
    // This definition takes number 1 so that S becomes number 2. A plan that reported a default or
    // a first index for B's scenario would then fail.
    def(QStringLiteral("Unused"));
    const TreeItem s = def(QStringLiteral("S"));
    Add(suite, s, QStringLiteral("B"), KindScript, ScriptRecord(QStringLiteral("B"), 1));
    auto g = std::make_unique<GroupItemData>();
    g->name = QStringLiteral("G");
    g->fixedUsers = 1;
    const TreeItem group = Add(suite, FirstRoot(tree), QStringLiteral("G"), KindUserGroup, std::move(g));
    Add(suite, group, QStringLiteral("A"), KindScript, ScriptRecord(QStringLiteral("A"), 2));
    // The placement carries only the name and leaves isDefinition alone; the name "S" is what ties
    // it to the definition above.
    auto placed = std::make_unique<ScenarioItemData>();
    placed->name = QStringLiteral("S");
    Add(suite, group, QStringLiteral("S"), KindScenario, std::move(placed));
    auto sel = std::make_unique<SelectorItemData>();
    sel->type = 0;
    sel->count = 1;
    const TreeItem selector = Add(suite, group, QStringLiteral("Sequential"), KindSelectorSequential, std::move(sel));
    Add(suite, selector, QStringLiteral("C"), KindScript, ScriptRecord(QStringLiteral("C"), 1));
}

// Keeps one list for the whole run and drops the tester's number, which is enough because the
// suite's only group has a single tester.
struct PlaceRecorder : vxengine::IRunObserver {
    std::mutex mutex;
    // (depth, then per level: position, scenario, iteration)
    std::vector<std::vector<int>> places;
    void TesterPlaceChanged(uint32_t, const vxengine::TesterPlace& p, uint32_t) override
    {
        // A row holds 1 + 3 x (depth + 1) numbers: four at depth 0 and seven at depth 1. Depth
        // counts from zero, hence the <= in the loop.
        std::vector<int> row{p.depth};
        for (int l = 0; l <= p.depth; ++l)
            row.insert(row.end(), {p.positions[size_t(l)], p.scenarios[size_t(l)], p.iterations[size_t(l)]});
        // The row is built before the lock is taken. Only a repeat of the latest row is dropped,
        // so a tester coming back to an earlier place would still be recorded.
        std::lock_guard lock(mutex);
        if (places.empty() || places.back() != row)
            places.push_back(row);
    }
};

// Checks the places in the plan itself, without playing it.
TEST(EnginePlaces, APlanFromASuitePlacesEveryItem)
{
    CSuite suite;
    BuildSuite(suite);
    vxengine::Plan plan;
    QString error;
    ASSERT_TRUE(vxengine::BuildSchedule(suite, plan, &error)) << error.toStdString();
    ASSERT_EQ(plan.groups.size(), 1u);
    const vxengine::Node& root = plan.groups[0].root;
    // The root is the group's own sequence and not a level, so its children start at level 0.
    EXPECT_EQ(root.placeLevel, -1);
    ASSERT_EQ(root.children.size(), 3u);
    using P = std::tuple<int, int, int>;
    auto place = [](const vxengine::Node& n) { return P{n.placeLevel, n.placePosition, n.placeScenario}; };
    EXPECT_EQ(place(root.children[0]), P(0, 1, 0));             // A
    EXPECT_EQ(place(root.children[1]), P(0, 2, 0));             // S
    // Positions start again at 1 inside a scenario, and the last number points to the definition
    // the item came from.
    EXPECT_EQ(place(root.children[1].children[0]), P(1, 1, 2)); // B, item 1 of definition 2
    EXPECT_EQ(place(root.children[2]), P(0, 3, 0));             // the selector
    // A selector opens a level but no new numbering: the group's own items take 1 to 3, so its
    // first child is 4.
    EXPECT_EQ(place(root.children[2].children[0]), P(1, 4, 0)); // C counts on from the group
}

TEST(EnginePlaces, ARunReportsTheTestersLevelStackAsItMoves)
{
    CSuite suite;
    BuildSuite(suite);
    vxengine::Plan plan;
    QString error;
    ASSERT_TRUE(vxengine::BuildSchedule(suite, plan, &error)) << error.toStdString();
    // The programs are added by hand under the names in the suite. Duration 0 keeps the run short.
    for (const char* name : {"A", "B", "C"})
        plan.scripts.insert(QString::fromLatin1(name), Script(name, "request R duration 0 outcome pass\n"));
    PlaceRecorder recorder;
    PlayedRun run;
    Play(run, plan, {}, &recorder);
    ASSERT_EQ(run.summary.end, vxengine::RunSummary::End::Completed);
    // After the depth, each level adds position, scenario and iteration. C's row reads: depth 1;
    // level 0 at position 3, scenario 0, iteration 1; level 1 at position 4, scenario 0, iteration
    // 1.
    const std::vector<std::vector<int>> expected = {
        {0, 1, 0, 1},          // A, run 1
        {0, 1, 0, 2},          // A, run 2
        {0, 2, 0, 1},          // into S
        {1, 2, 0, 1, 1, 2, 1}, // B inside S (definition 2)
        {0, 3, 0, 1},          // the selector
        {1, 3, 0, 1, 4, 0, 1}, // C, its pick
    };
    // No lock is needed here, since Play has waited for the end and destroyed its engine before
    // returning.
    EXPECT_EQ(recorder.places, expected);
}

TEST(EnginePlaces, HandMadePlansReportNoPlaces)
{
    vxengine::Plan plan;
    plan.scripts.insert(QStringLiteral("A"), Script("A", "request R duration 0 outcome pass\n"));
    // These nodes never get place values, as only the suite path sets them. Two testers with two
    // runs each would otherwise leave rows in the recorder.
    plan.groups.push_back(GroupOf("G", 2, {ScriptNode("A", 2)}));
    PlaceRecorder recorder;
    PlayedRun run;
    Play(run, plan, {}, &recorder);
    EXPECT_TRUE(recorder.places.empty());
}

} // namespace
