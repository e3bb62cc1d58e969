// The counters the overall suite tree shows, over testers' level stacks, and
// the small texts of both trees (seconds, tester labels).
#include "tests/monitor/monitorfixture.h"

#include "monitor/monitorstatenames.h"
#include "monitor/monitorsuitetreeview.h"
#include "monitor/monitoruserdata.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Where one tester stands: index l of each list belongs to level l. The positions decide the
// depth; Group fills missing scenarios and iterations with 0.
struct Stack {
    std::vector<quint16> positions;
    std::vector<quint16> scenarios;
    std::vector<qint32> iterations;
    int state = 5;
};

class SuiteCountersTest : public ::testing::Test {
protected:
    // A group of testers with these stacks (depth = the last level given).
    void Group(const QString& name, const std::vector<Stack>& stacks)
    {
        // The group is created with as many testers as there are stacks, so an empty list makes a
        // group of size 0, the case that would divide by zero.
        CMonitorGroupData* g = run.AddGroup(name, QStringLiteral("Suite"), quint16(stacks.size()));
        for (const Stack& s : stacks) {
            CMonitorUserData* t = run.AddTester(s.state, g);
            t->GetStatus()->Write([&](CMonitorUserStatusFields& f) {
                // The index of the deepest level, not the number of levels: positions {2, 3} give
                // depth 1.
                f.depth = int(s.positions.size()) - 1;
                for (size_t l = 0; l < s.positions.size(); ++l) {
                    f.levelPositions[l] = s.positions[l];
                    f.levelScenarios[l] = l < s.scenarios.size() ? s.scenarios[l] : 0;
                    f.levelIterations[l] = l < s.iterations.size() ? s.iterations[l] : 0;
                }
            });
        }
    }

    // Declared before run, which is built on it, so it is constructed first and destroyed last.
    CMonitorState state;
    MonitorRun run{state};
};

TEST_F(SuiteCountersTest, CountersOverTheLevelStacks)
{
    const QString all = QStringLiteral("All Users");
    // Agents: two at script 3 of scenario 2 (level 1) in runs 2 and 5, one
    // at level 0 item 1, one exited while at that script; Others: one
    // inside scenario 2 at item 4; Empty: none.
    Group(QStringLiteral("Agents"), {{{2, 3}, {0, 2}, {1, 2}},
                                     {{2, 3}, {0, 2}, {1, 5}},
                                     {{1}, {0}, {7}},
                                     {{2, 3}, {0, 2}, {1, 9}, monitorstates::Exited}});
    Group(QStringLiteral("Others"), {{{5, 4}, {0, 2}, {1, 1}}});
    Group(QStringLiteral("Empty"), {});
    const QString agents = QStringLiteral("Agents");

    // The value is worked out while the table below is being built, so every group must be in
    // place before that.
    struct Case {
        const char* what;
        int value;
        int expected;
    };
    // The argument order differs: AverageIterationAt and CountUsersAt take the position, then
    // level and scenario, whereas PercentUsersAtItem and PercentUsersInBlock take level, scenario
    // and position. The average is (2 + 5) / 2, cut to 3; the exited tester's 9 would have made it
    // 5. That tester still counts in the group's size, so two at the item out of four records is
    // 50. For "All Users" the Percent methods give a number of testers instead: 3 use scenario 2,
    // two in Agents and one in Others.
    const Case cases[] = {
        {"average of runs 2 and 5, the exited tester skipped", state.AverageIterationAt(3, 1, 2, agents), 3},
        {"testers at the script", state.CountUsersAt(3, 1, 2, agents), 2},
        {"average where nobody is", state.AverageIterationAt(9, 1, 2, agents), 0},
        {"2 of the group's 4 records at the item", state.PercentUsersAtItem(1, 2, 3, agents), 50},
        {"at the item only as the deepest level", state.PercentUsersAtItem(0, 2, 3, agents), 0},
        {"the run's testers at the item at any level", state.PercentUsersAtItem(1, 2, 3, all), 2},
        {"inside the block at level 1", state.PercentUsersInBlock(1, 2, 3, agents), 50},
        {"inside the block at level 0", state.PercentUsersInBlock(0, 0, 2, agents), 50},
        {"the run's testers inside a block", state.PercentUsersInBlock(0, 0, 2, all), 2},
        {"inside scenario 2 at level 1", state.PercentUsersInScenario(1, 2, 0, agents), 50},
        {"using scenario 2 at any level", state.PercentUsersUsingScenario(2, agents), 50},
        {"the run's testers using scenario 2", state.PercentUsersUsingScenario(2, all), 3},
        {"an empty group is 0, not a division by zero", state.PercentUsersAtItem(1, 2, 3, QStringLiteral("Empty")), 0},
        {"an empty group's scenario share", state.PercentUsersInScenario(1, 2, 0, QStringLiteral("Empty")), 0},
        {"an unknown group", state.CountUsersAt(3, 1, 2, QStringLiteral("Nobody")), 0},
        {"a level beyond the stack", state.PercentUsersInBlock(12, 2, 3, agents), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, c.expected);
    }
}

TEST(SuiteTreeTexts, SecondsAsTheDelayFormatSays)
{
    struct Case {
        int seconds;
        bool clock;
        const char* text;
    };
    // Without the clock format the seconds are given as a plain number. With it, 90 is one minute
    // and 30 seconds, and 86399 is the last second of a day; anything longer stays at 23:59:59
    // instead of wrapping round to 00:00:00 or showing more than 23 hours.
    const Case cases[] = {
        {90, false, "90"},
        {90, true, "00:01:30"},
        {3600, true, "01:00:00"},
        {86399, true, "23:59:59"},
        {86400, true, "23:59:59"},
        {200000, true, "23:59:59"},
        {0, true, "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CMonitorSuiteTreeView::FormatSeconds(c.seconds, c.clock), c.text);
    }
}

TEST(SuiteTreeTexts, TesterLabelsGiveTheGroupAndTheNumber)
{
    struct Case {
        const char* label;
        bool ok;
        const char* group;
        int number;
    };
    // The group ends at the first "[", the number starts after the last one, and leading zeros are
    // dropped: "007" is 7. A label with no bracket, no closing bracket or something other than a
    // number between them is refused.
    const Case cases[] = {
        {"Browsers[007]", true, "Browsers", 7},
        {"Web[shop][12]", true, "Web", 12}, // the number after the last "["
        {"Browsers", false, "", 0},
        {"Browsers[x]", false, "", 0},
        {"Browsers[3", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString group;
        int number = 0;
        EXPECT_EQ(CMonitorSuiteTreeView::ParseTesterLabel(QString::fromLatin1(c.label), group, number), c.ok);
        // After a refusal the outputs aren't checked, so the group and number in those cases are
        // only placeholders.
        if (c.ok) {
            EXPECT_EQ(group, c.group);
            EXPECT_EQ(number, c.number);
        }
    }
    // The other direction: the number 7 is padded to the width of the 12 given with it, two
    // digits, so the labels of one group have equal length.
    EXPECT_EQ(CMonitorUserData::FormatLabel(QStringLiteral("Browsers"), 12, 7), "Browsers[07]");
}

} // namespace
