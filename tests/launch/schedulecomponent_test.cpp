/*
 * Tests how CScheduleComponent passes a run on. RunSuite turns lists of computer and list keys
 * into one resource array and calls the virtual LaunchSuite, which a recording subclass overrides
 * to see the arguments. Other tests follow the lifetime of the four asset references and compare
 * the manager and cache with those of the shared CSuiteServices. A datastore has to be bound while
 * a test needs it and unbound before it goes out of scope.
 */
#include "launch/schedulecomponent.h"

#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"

#include <gtest/gtest.h>

namespace {

struct RecordingComponent : CScheduleComponent {
    void LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                     vex::IVexAssetPtr log, const CGroupResourceArray& resources, qint32 userCount,
                     bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage) override
    {
        got = resources;
        // The two flags are stored as 0 or 1 among the numbers, so one vector comparison covers
        // all four values.
        values = {userCount, temporarySuite, ignoreConfigurations, codeCoverage};
        CScheduleComponent::LaunchSuite(std::move(suite), std::move(build), std::move(logFolder), std::move(log),
                                        resources, userCount, temporarySuite, ignoreConfigurations,
                                        codeCoverage);
    }
    CGroupResourceArray got;
    std::vector<qint32> values;
};

// A reference that owns a counter object, to see when the last one goes.
vex::IVexAssetPtr Tracked(const std::shared_ptr<int>& owner)
{
    // The pointer shares the counter of the int but points to nothing, so references can be
    // counted without a real asset.
    return vex::IVexAssetPtr(owner, nullptr);
}

} // namespace

TEST(ScheduleComponent, RunSuiteHandsTheResourcesAndValuesToTheLaunchEntry)
{
    CMemorySuiteDatastore datastore;
    for (const char* key : {"pc1", "pc2"}) {
        DsComputer computer;
        computer.key = key;
        datastore.computers.append(computer);
    }
    datastore.computerLists = {{"lab", "Lab"}};
    CSuiteEnvironment::SetDatastore(&datastore);
    RecordingComponent component;
    component.RunSuite(nullptr, nullptr, nullptr, nullptr, {"pc2", "pc1"}, {"lab"}, false, true, 2, 5);
    CSuiteEnvironment::SetDatastore(nullptr);
    ASSERT_EQ(component.got.GetSize(), 3);
    // Computers come first, in the order passed and not in the datastore's, followed by the lists.
    const char* expected[][2] = {{"pc2", "Computer"}, {"pc1", "Computer"}, {"lab", "ComputerList"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(component.got.ElementAt(i)->name, expected[i][0]);
        EXPECT_EQ(component.got.ElementAt(i)->kind, expected[i][1]);
    }
    // The arguments false, true, 2, 5 arrive as 5, 0, 1, 2: the user count is last in RunSuite but
    // first in this record.
    EXPECT_EQ(component.values, (std::vector<qint32>{5, 0, 1, 2}));
}

// This edition launches nothing, but the suite, build, log folder and log
// must not stay referenced after the run was handed on.
TEST(ScheduleComponent, LaunchEntryReleasesItsFourObjects)
{
    std::weak_ptr<int> watch;
    {
        auto owner = std::make_shared<int>(0);
        watch = owner;
        CScheduleComponent component;
        component.RunSuite(Tracked(owner), Tracked(owner), Tracked(owner), Tracked(owner), {}, {}, true, false, 2,
                           0);
        // Four references were handed in; a count of 1 means that just the local owner is left.
        EXPECT_EQ(owner.use_count(), 1);
    }
    EXPECT_TRUE(watch.expired());
}

// A component made for a run shares the suite services' manager and cache:
// script kinds numbered by one are the kinds the other reads.
TEST(ScheduleComponent, UsesTheOneScriptTypeManagerAndTestCaseCache)
{
    CSuiteServices& services = CSuiteServices::Instance();
    CScheduleComponent first;
    CScheduleComponent second;
    EXPECT_EQ(first.GetScriptTypeManager(), &services.GetScriptTypeManager());
    EXPECT_EQ(second.GetScriptTypeManager(), first.GetScriptTypeManager());

    // The cache belongs to the shared services, so an earlier test may have left one. It is
    // dropped to start from null, and again at the end.
    services.DropTestCaseCache();
    EXPECT_EQ(first.GetTestCaseCache(), nullptr);
    CMemorySuiteDatastore datastore;
    CSuiteEnvironment::SetDatastore(&datastore);
    services.GetTestCaseIcon(QStringLiteral("Login"), true);
    CSuiteEnvironment::SetDatastore(nullptr);
    ASSERT_NE(first.GetTestCaseCache(), nullptr);
    EXPECT_EQ(second.GetTestCaseCache(), first.GetTestCaseCache());
    services.DropTestCaseCache();
}
