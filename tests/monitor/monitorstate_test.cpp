#include "monitorfixture.h"

#include "monitor/monitorstate.h"
#include "monitor/monitorstatemember.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(MonitorState, StartsEmptyAndIdle)
{
    CMonitorState state;
    for (const auto& list : state.m_stateGroupLists)
        EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(state.m_allTesters.GetSize(), 0);
    EXPECT_FALSE(state.m_monitorUpdate.IsActive());
    EXPECT_FALSE(state.m_resourceUpdate.IsRunning());
}

TEST(MonitorState, RatesStayWithinTheirBounds)
{
    CMonitorState state;
    EXPECT_EQ(state.GetMonitorUpdateRate(), 2u) << "nothing stored yet";
    EXPECT_EQ(state.GetResourceUpdateRate(), 5u);
    const struct {
        quint32 given, monitor, resource;
    } cases[] = {{0, 2, 5}, {1, 2, 5}, {4, 4, 5}, {9, 9, 9}, {16, 16, 15}, {86400, 86400, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        state.SetMonitorUpdateRate(c.given);
        state.SetResourceUpdateRate(c.given);
        EXPECT_EQ(state.m_monitorUpdateRate, c.monitor);
        EXPECT_EQ(state.m_resourceUpdateRate, c.resource);
    }
    // The schedulers read the stored rates at their next tick.
    state.SetMonitorUpdateRate(7);
    state.m_monitorUpdate.DoUpdate();
    EXPECT_EQ(state.m_monitorUpdate.GetInterval(), 7000u);
}

// The scratch containers point at records the owning ones hold: freeing
// must delete each record once (a double delete crashes here).
TEST(MonitorState, FreeDeletesOwnedRecordsAndEmptiesEveryContainer)
{
    {
        CMonitorState state;
        for (auto& list : state.m_stateGroupLists) {
            auto* grouping = new CMonitorStateGroupData;
            grouping->m_members.push_back(new CMonitorStateMember);
            list.AddTail(grouping);
        }
        state.m_allTesters.SetSize(3); // tester ids 0 and 2, slot 1 empty
        state.m_allTesters.SetAt(0, new CMonitorUserData);
        state.m_allTesters.SetAt(2, new CMonitorUserData);
        auto* group = new CMonitorGroupData;
        state.m_groupRecords.AddTail(group);
        state.m_groupsOfType.AddTail(group); // scratch: not owning
        state.m_lookupResult.Add(state.m_allTesters.GetAt(0));
        state.m_sharedVariables.AddTail(new CMonitorShVarData);
        state.m_syncPoints.AddTail(new CMonitorSyncPtData);
        state.m_transactors.AddTail(new CMonitorTransactorData);

        state.FreeMonitorRecords();
        for (const auto& list : state.m_stateGroupLists)
            EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(state.m_allTesters.GetSize(), 0);
        EXPECT_TRUE(state.m_groupRecords.IsEmpty());
        EXPECT_TRUE(state.m_groupsOfType.IsEmpty());
        EXPECT_EQ(state.m_lookupResult.GetSize(), 0);
        EXPECT_TRUE(state.m_transactors.IsEmpty());
    }
}

TEST(MonitorState, CopiedTesterSharesStatusButNotGroupingOrComputer)
{
    CMonitorUserData tester;
    tester.m_id = 7;
    tester.m_sortNumber = 3;
    tester.m_stateGroupingName = "Think";
    CMonitorGroupData computer;
    tester.m_pComputer = &computer;
    tester.m_pStatus = reinterpret_cast<CMonitorUserStatus*>(&tester);
    const CMonitorUserData copy(tester);
    EXPECT_EQ(copy.m_id, 7);
    EXPECT_EQ(copy.m_sortNumber, 0);
    EXPECT_TRUE(copy.m_stateGroupingName.isEmpty());
    EXPECT_EQ(copy.m_pComputer, nullptr);
    EXPECT_EQ(copy.m_pStatus, tester.m_pStatus);
}

// The holder of a container's lock may take it again, and another thread
// waits for it.
TEST(MonitorState, ContainerLockIsReentrantAndExcludesOtherThreads)
{
    CMonitorMutexList<CMonitorGroupData> list;
    auto outer = list.Lock();
    {
        auto inner = list.Lock();
        EXPECT_TRUE(inner.owns_lock());
    }
    std::atomic<bool> tookIt = false;
    std::thread other([&] {
        tookIt = list.GetMutex().try_lock();
        if (tookIt)
            list.GetMutex().unlock();
    });
    other.join();
    EXPECT_FALSE(tookIt);
}

// The run that feeds the records is ended before they are freed, and before
// the state goes; a state that is going calls none of its run hooks.
TEST(MonitorState, RecordsAndStateGoOnlyOnceTheFeedingRunHasEnded)
{
    int seen = -1, stops = 0, ended = 0;
    {
        CMonitorState state;
        MonitorRun run(state);
        run.AddTester(5);
        // The stopper ends the run as the engine does: its last call is the
        // run's end.
        state.SetRunStopper([&] {
            ++stops;
            if (seen == -1)
                seen = state.GetTesterById(0) ? state.GetTesterById(0)->GetStateCode() : -2;
            state.MonitorRunEnded();
        });
        state.SetRunEndedHook([&] { ++ended; });
        state.FreeMonitorRecords();
        EXPECT_EQ(seen, 5);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(stops, 3); // the fixture's free, then the destructor
    EXPECT_EQ(ended, 2); // not from the destructor
}
