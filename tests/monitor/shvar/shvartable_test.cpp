// The run's shared variables: the engine's table and its operations (every
// operator, a division by zero, the 32-bit edges, changes from several
// threads at once), the suite's variable lines, and the run feed's records,
// through which the monitor reads and changes the running engine's values.
#include "launch/runfeed/monitorrunfeed.h"
#include "monitor/monitorshvardata.h"
#include "monitor/monitorstate.h"
#include "platform/vxengine/sharedvariables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(SharedVariableOps, ApplyEachOperatorWrappingAt32Bits)
{
    const struct {
        int32_t value;
        char op;
        int32_t operand;
        std::optional<int32_t> result;
    } cases[] = {
        {7, '+', 5, 12},
        {7, '-', 9, -2},
        {7, '*', -3, -21},
        {7, '/', 2, 3},
        {-7, '/', 2, -3}, // towards zero
        {7, '=', 42, 42},
        {7, '-', 0, 7},
        {7, '/', 0, std::nullopt},
        {0, '/', 0, std::nullopt},
        {7, '%', 2, std::nullopt},
        // The edges wrap in two's complement, never undefined.
        {kMax, '+', 1, kMin},
        {kMin, '-', 1, kMax},
        {kMin, '+', kMin, 0},
        {kMax, '*', 2, -2},
        {kMin, '*', -1, kMin},
        {kMin, '/', -1, kMin},
        {kMin, '/', 1, kMin},
        {65536, '*', 65536, 0},
        {kMax, '=', kMin, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << ' ' << c.op << ' ' << c.operand);
        EXPECT_EQ(vxengine::ApplySharedVariableOp(c.value, c.op, c.operand), c.result);
    }
}

TEST(SharedVariableTable, RefusedChangesKeepTheValueAndAnswerIt)
{
    vxengine::SharedVariables table({{QStringLiteral("orders"), 10}, {QStringLiteral("price"), 100}});
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Names(), (QStringList{"orders", "price"}));
    EXPECT_EQ(table.IndexOf(QStringLiteral("price")), 1);
    EXPECT_EQ(table.IndexOf(QStringLiteral("none")), -1);

    int32_t result = -1;
    EXPECT_TRUE(table.Apply(0, '*', 3, &result));
    EXPECT_EQ(result, 30);
    EXPECT_EQ(table.Value(0), 30);
    EXPECT_FALSE(table.Apply(0, '/', 0, &result));
    EXPECT_EQ(result, 30);
    EXPECT_EQ(table.Value(0), 30);
    EXPECT_EQ(table.Value(1), 100);
    // Out of range: nothing changes, nothing is read past the table.
    EXPECT_FALSE(table.Apply(2, '=', 1, &result));
    EXPECT_FALSE(table.Apply(-1, '=', 1));
    EXPECT_EQ(table.Value(2), 0);
    EXPECT_EQ(table.Value(-1), 0);
}

TEST(SharedVariableTable, ChangesFromSeveralThreadsAtOnceAreAllKept)
{
    // Each change is applied to the value the last one left, never to a
    // stale copy.
    vxengine::SharedVariables table({{QStringLiteral("counter"), 0}});
    constexpr int kThreads = 4, kEach = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&table, t] {
            for (int i = 0; i < kEach; ++i)
                table.Apply(0, t % 2 ? '+' : '-', t % 2 ? 3 : 1);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(table.Value(0), kThreads / 2 * kEach * 3 - kThreads / 2 * kEach);
}

TEST(SharedVariableLines, NameAndValueAsTheSuiteFileStoresThem)
{
    const struct {
        const char* line;
        std::optional<vxengine::SharedVariable> parsed;
    } cases[] = {
        {"orders = 0", vxengine::SharedVariable{"orders", 0}},
        {"price_level = 100 # per cent", vxengine::SharedVariable{"price_level", 100}},
        {"delta = -25", vxengine::SharedVariable{"delta", -25}},
        {"word = abc", vxengine::SharedVariable{"word", 0}},
        {"huge = 99999999999", vxengine::SharedVariable{"huge", 0}},
        {"bare", vxengine::SharedVariable{"bare", 0}},
        {" = 5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = vxengine::ParseSharedVariableLine(QString::fromLatin1(c.line));
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->name, c.parsed->name);
            EXPECT_EQ(parsed->initial, c.parsed->initial);
        }
    }
}

// A run of one tester with two shared variables, as the engine describes it.
vxengine::RunInfo RunWithVariables(std::shared_ptr<vxengine::SharedVariables> table)
{
    vxengine::RunInfo info;
    info.suiteName = QStringLiteral("Shop");
    info.groups = {QStringLiteral("Buyers")};
    info.testerGroup = {0};
    info.testerNumber = {1};
    info.sharedVariables = table->Names();
    info.sharedVariableTable = std::move(table);
    return info;
}

TEST(SharedVariableFeed, RecordsReadAndChangeTheRunsTableUntilTheyAreRetired)
{
    CMonitorState state;
    auto table = std::make_shared<vxengine::SharedVariables>(
        std::vector<vxengine::SharedVariable>{{QStringLiteral("orders"), 0}, {QStringLiteral("price_level"), 100}});
    {
        runfeed::CMonitorRunFeed feed(state, QStringLiteral("host"));
        feed.RunStarted(RunWithVariables(table));
    }
    std::vector<CMonitorShVarData*> records;
    {
        auto lock = state.GetSharedVariables().Lock();
        records.assign(state.GetSharedVariables().Items().begin(), state.GetSharedVariables().Items().end());
    }
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->GetName(), "orders");
    EXPECT_EQ(records[1]->GetName(), "price_level");
    EXPECT_EQ(records[1]->GetValue(), 100);
    EXPECT_EQ(records[0]->GetWaitingCount(), 0);
    EXPECT_EQ(records[0]->GetWaitingTesters(), nullptr);
    // Nobody waits on a variable: its testers window has no rows, although
    // the run has a tester.
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("All Users"), -1, 0), 1);
    EXPECT_EQ(state.CountMonitorUsers(QStringLiteral("orders*var"), -1, 0), 0);

    // The monitor's change reaches the run; the run's own change shows.
    EXPECT_EQ(records[0]->SetValue('=', 42), 42);
    EXPECT_EQ(table->Value(0), 42);
    EXPECT_EQ(records[1]->SetValue('/', 0), 100) << "refused: the value stays";
    EXPECT_EQ(table->Value(1), 100);
    table->Apply(1, '+', 5);
    EXPECT_EQ(records[1]->GetValue(), 105);

    // A new run retires them with the run's other records; a window that
    // copied one can still read it.
    state.RetireMonitorRecords();
    {
        auto lock = state.GetSharedVariables().Lock();
        EXPECT_EQ(state.GetSharedVariables().GetCount(), 0);
    }
    EXPECT_EQ(records[0]->GetValue(), 42);
    state.FreeMonitorRecords();
}

TEST(SharedVariableFeed, ARunWithoutVariablesPublishesNone)
{
    CMonitorState state;
    auto table = std::make_shared<vxengine::SharedVariables>(std::vector<vxengine::SharedVariable>{});
    runfeed::CMonitorRunFeed feed(state, QStringLiteral("host"));
    feed.RunStarted(RunWithVariables(table));
    auto lock = state.GetSharedVariables().Lock();
    EXPECT_EQ(state.GetSharedVariables().GetCount(), 0);
    lock.unlock();
    state.FreeMonitorRecords();
}

} // namespace
