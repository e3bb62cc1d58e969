#include "launch/schedulecomponent.h"

#include <gtest/gtest.h>

namespace {

struct RecordingComponent : CScheduleComponent {
    void LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                     vex::IVexAssetPtr log, const QList<CObjectInfo>& resources, qint32 userCount,
                     bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage) override
    {
        got = resources;
        values = {userCount, temporarySuite, ignoreConfigurations, codeCoverage};
        CScheduleComponent::LaunchSuite(std::move(suite), std::move(build), std::move(logFolder), std::move(log),
                                        resources, userCount, temporarySuite, ignoreConfigurations,
                                        codeCoverage);
    }
    QList<CObjectInfo> got;
    std::vector<qint32> values;
};

// A reference that owns a counter object, to see when the last one goes.
vex::IVexAssetPtr Tracked(const std::shared_ptr<int>& owner)
{
    return vex::IVexAssetPtr(owner, nullptr);
}

} // namespace

TEST(ScheduleComponent, RunSuiteHandsTheResourcesAndValuesToTheLaunchEntry)
{
    RecordingComponent component;
    component.RunSuite(nullptr, nullptr, nullptr, nullptr, {"pc1", "pc2"}, {"lab"}, false, true, 2, 5);
    const QList<CObjectInfo> expected{{"pc1", "", "Computer"}, {"pc2", "", "Computer"}, {"lab", "", "ComputerList"}};
    EXPECT_EQ(component.got, expected);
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
        EXPECT_EQ(owner.use_count(), 1);
    }
    EXPECT_TRUE(watch.expired());
}
