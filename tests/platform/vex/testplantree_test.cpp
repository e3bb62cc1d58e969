// The test plan tree on both backends: children with whether each has
// children, the path length a subtree makes, and deletes that need the
// delete right on every type they remove.
#include "testproject.h"

using namespace vextest;
namespace err = vex::err;

class TestPlanTreeTest : public BackendTest
{
};
VEX_BACKENDS(TestPlanTreeTest);

TEST_P(TestPlanTreeTest, ChildrenComeTypeByTypeByNameAndTellWhetherAnythingLiesBelow)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    auto b = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("b folder"));
    auto a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("a folder"));
    auto sub = a->CreateChild(vex::type::CaseFolder, QStringLiteral("sub"));
    auto tc = a->CreateChild(vex::type::Case, QStringLiteral("A case"));
    tc->CreateChild(vex::type::ConfiguredCase, QStringLiteral("A case [Linux]"));
    a->CreateChild(vex::type::Case, QStringLiteral("Bare case"));

    const auto top = server->TreeChildren(plan->Key(), {vex::type::CaseFolder});
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].name, "a folder");
    EXPECT_TRUE(top[0].hasChildren);
    EXPECT_EQ(top[1].name, "b folder");
    EXPECT_FALSE(top[1].hasChildren);
    EXPECT_EQ(top[1].key, b->Key());

    // Folders before test cases, whatever their names.
    const auto inA = server->TreeChildren(a->Key(), {vex::type::CaseFolder, vex::type::Case});
    QStringList seen;
    for (const vex::TreeEntry& e : inA)
        seen << e.type + u':' + e.name + u':' + (e.hasChildren ? u'+' : u'-');
    EXPECT_EQ(seen, (QStringList{"CaseF:sub:-", "Case:A case:+", "Case:Bare case:-"}));
    // The interface's own reading (for other stores) answers the same.
    EXPECT_EQ(server->vex::IVexServer::TreeChildren(a->Key(), {vex::type::CaseFolder, vex::type::Case}).size(), 3);
    EXPECT_EQ(errorOf([&] { server->TreeChildren(QStringLiteral("999999"), {vex::type::Case}); }), err::NotFound);
}

TEST_P(TestPlanTreeTest, PathLengthIsTheLongestChainOfNamesFromTheAssetDown)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("P"));
    auto a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("A"));
    EXPECT_EQ(server->MeasurePathLength(a->Key()), 1);
    auto deep = a->CreateChild(vex::type::CaseFolder, QStringLiteral("deeper"));
    deep->CreateChild(vex::type::Case, QStringLiteral("case12345"));
    a->CreateChild(vex::type::Case, QStringLiteral("a much longer case name"));
    // "A\deeper\case12345" (18) against "A\a much longer case name" (25).
    EXPECT_EQ(server->MeasurePathLength(a->Key()), 25);
    EXPECT_EQ(server->vex::IVexServer::MeasurePathLength(a->Key()), 25);
    // With the target's full path it gives the path a paste would make.
    EXPECT_EQ(plan->FullPath().size() + 1 + server->MeasurePathLength(a->Key()),
              QStringLiteral("P\\A\\a much longer case name").size());
}

TEST_P(TestPlanTreeTest, DeletingABranchNeedsTheDeleteRightOnEveryTypeInIt)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    auto folder = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Folder"));
    auto empty = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Empty"));
    folder->CreateChild(vex::type::Case, QStringLiteral("Case"));
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("planner"), QStringLiteral("Planner-1"), false);
        admin.Grant(QStringLiteral("planner"), QStringLiteral("*"), vex::right::Change);
        admin.Grant(QStringLiteral("planner"), vex::type::TestPlan, vex::right::All);
        admin.Grant(QStringLiteral("planner"), vex::type::CaseFolder, vex::right::All);
    }
    auto planner = project->Login(QStringLiteral("planner"), QStringLiteral("Planner-1"));
    // The folder's test case may not be deleted, so neither may the folder.
    EXPECT_EQ(errorOf([&] { planner->DeleteAsset(folder->Key()); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { planner->DeleteAsset(plan->Key()); }), err::AccessDenied);
    EXPECT_EQ(server->ChildrenOf(folder->Key(), vex::type::Case)->Count(), 1);
    // A folder without test cases goes.
    planner->DeleteAsset(empty->Key());
    EXPECT_EQ(errorOf([&] { server->AssetByKey(empty->Key()); }), err::NotFound);
    planner->Logout();
}
