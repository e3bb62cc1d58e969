// The run feed filling the sync point and transactor records from a real
// engine run: release settings, normal and timed-out releases with a late
// tester, and a transactor item whose passes run late.
#include "launch/runfeed/monitorrunfeed.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitortransactordata.h"
#include "platform/vxengine/executionengine.h"
#include "platform/vxlaunch/vuscript.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vxengine;

Node ScriptNode(const char* name)
{
    Node n;
    n.kind = NodeKind::Script;
    n.name = QString::fromLatin1(name);
    return n;
}

Node SyncNode(const char* name)
{
    Node n;
    n.kind = NodeKind::Sync;
    n.name = QString::fromLatin1(name);
    return n;
}

Group GroupOf(const char* name, uint32_t testers, std::vector<Node> items)
{
    Group g;
    g.name = QString::fromLatin1(name);
    g.testers = testers;
    g.root.children = std::move(items);
    return g;
}

void AddScript(Plan& plan, const char* name, const char* text)
{
    vuscript::Program p = vuscript::Parse(QByteArray(text), QString::fromLatin1(name));
    ASSERT_FALSE(p.HasErrors()) << name;
    plan.scripts.insert(QString::fromLatin1(name), p);
}

template <class Data> std::vector<typename std::remove_reference_t<decltype(std::declval<Data>().Read())>>
Records(CMonitorMutexList<Data>& list)
{
    std::vector<decltype(std::declval<Data>().Read())> out;
    auto lock = list.Lock();
    for (Data* d : list.Items())
        out.push_back(d->Read());
    return out;
}

// Plays the plan with the feed into state; during runs while it plays,
// then the run is waited for and must complete.
void PlayFed(Plan plan, CMonitorState& state, const std::function<void(ExecutionEngine&)>& during = {},
             RunSummary::End end = RunSummary::End::Completed)
{
    runfeed::CMonitorRunFeed feed(state, QStringLiteral("here"));
    QTemporaryDir dir;
    ExecutionEngine engine;
    engine.AddObserver(&feed);
    QString error;
    ASSERT_TRUE(engine.Start(std::move(plan), dir.filePath(QStringLiteral("master.log")), &error))
        << error.toStdString();
    if (during)
        during(engine);
    ASSERT_TRUE(engine.Wait(60000));
    EXPECT_EQ(engine.Summary().end, end);
    EXPECT_FALSE(engine.ReleaseSyncPoint(QStringLiteral("gate"))) << "the run is over";
}

TEST(SyncXactFeed, AnEngineRunFillsTheSyncPointAndTransactorRecords)
{
    Plan plan;
    AddScript(plan, "pay",
              "transaction begin pay\nrequest POST_/pay duration 80 outcome pass\ntransaction end pay\n");
    AddScript(plan, "dawdle", "think 1.0\n");
    // The buyers meet at the gate (staggered 100 to 300 ms), then order at
    // 20 a second each: passes of 80 ms every 50 ms run late.
    SyncPoint gate;
    gate.name = QStringLiteral("gate");
    gate.staggered = true;
    gate.minMs = 100;
    gate.maxMs = 300;
    SyncPoint slow;
    slow.name = QStringLiteral("slow");
    slow.timeoutMs = 200;
    slow.restartMs = 50;
    plan.syncPoints = {gate, slow};
    Node orders;
    orders.kind = NodeKind::Transactor;
    orders.name = QStringLiteral("Orders");
    orders.count = 3;
    orders.intervalMs = 50;
    orders.rate = 20;
    orders.rateUnit = 1;
    orders.perTester = true;
    Node body;
    body.children = {ScriptNode("pay")};
    orders.children = {body};
    plan.groups.push_back(GroupOf("Buyers", 2, {SyncNode("gate"), orders}));
    // The early one is released by the timeout; the tardy one comes after.
    plan.groups.push_back(GroupOf("Early", 1, {SyncNode("slow")}));
    plan.groups.push_back(GroupOf("Tardy", 1, {ScriptNode("dawdle"), SyncNode("slow")}));

    CMonitorState state;
    PlayFed(std::move(plan), state);

    const auto syncs = Records(state.m_syncPoints);
    ASSERT_EQ(syncs.size(), 2u);
    const CMonitorSyncPtStatusFields& g = syncs[0];
    EXPECT_EQ(CMonitorSyncPtData::NameOf(g), "gate");
    EXPECT_EQ(g.state, quint32(CMonitorSyncPtStatusFields::Released));
    EXPECT_EQ(g.minDelay, 100);
    EXPECT_EQ(g.maxDelay, 300);
    EXPECT_EQ(g.timeout, 0);
    EXPECT_EQ(g.arrived, 2);
    EXPECT_EQ(g.toSync, 0);
    EXPECT_EQ(g.late, 0);
    EXPECT_LE(g.waitStart, g.releaseTime);

    const CMonitorSyncPtStatusFields& s = syncs[1];
    EXPECT_EQ(CMonitorSyncPtData::NameOf(s), "slow");
    EXPECT_EQ(s.timeout, 200);
    EXPECT_EQ(s.minDelay, 50);
    EXPECT_EQ(s.maxDelay, 50);
    // The tardy tester came after the timeout had released the early one;
    // alone then (the early one had ended), it went on at once.
    EXPECT_EQ(s.late, 1);
    EXPECT_EQ(s.state, quint32(CMonitorSyncPtStatusFields::Released));
    EXPECT_EQ(s.arrived, 1);
    EXPECT_GE(s.waitStart, 1000);
    EXPECT_GE(s.releaseTime, s.waitStart);

    // The transactor item is listed, not the script's transaction.
    const auto transactors = Records(state.m_transactors);
    ASSERT_EQ(transactors.size(), 1u);
    const CMonitorTransactorStatusFields& t = transactors[0];
    EXPECT_EQ(CMonitorTransactorData::NameOf(t), "Orders");
    EXPECT_EQ(t.coordination, CMonitorTransactorStatusFields::NotCoordinated);
    EXPECT_EQ(t.state, CMonitorTransactorStatusFields::Inactive);
    EXPECT_EQ(t.testers, 2);
    EXPECT_EQ(CMonitorTransactorData::TargetRateText(t), "40 per sec");
    EXPECT_GE(t.startTime, 100);
    EXPECT_EQ(t.transactions, 6u);
    EXPECT_EQ(t.countedTransactions, 4u);
    EXPECT_EQ(t.lateTransactions, 4u);
    EXPECT_EQ(CMonitorTransactorData::LateText(t), "100.0%");
    // Three passes of at least 80 ms each, for the two testers together.
    EXPECT_GE(t.accumulatedActive, 240);
    state.FreeMonitorRecords();
}

// The monitor's Release: the testers waiting go on at once (state 64), the
// one still to come is late when it comes.
TEST(SyncXactFeed, AReleaseFromTheMonitorLetsTheWaitingTestersGo)
{
    Plan plan;
    AddScript(plan, "dawdle", "think 1.5\n");
    plan.syncPoints = {SyncPoint{QStringLiteral("gate")}};
    plan.groups.push_back(GroupOf("Early", 1, {SyncNode("gate")}));
    plan.groups.push_back(GroupOf("Tardy", 1, {ScriptNode("dawdle"), SyncNode("gate")}));

    CMonitorState state;
    CMonitorSyncPtData* gate = nullptr;
    {
        auto lock = state.m_syncPoints.Lock();
        ASSERT_TRUE(state.m_syncPoints.IsEmpty());
    }
    PlayFed(std::move(plan), state, [&](ExecutionEngine& engine) {
        {
            auto lock = state.m_syncPoints.Lock();
            ASSERT_EQ(state.m_syncPoints.GetCount(), 1);
            gate = state.m_syncPoints.Items().front();
        }
        EXPECT_FALSE(engine.ReleaseSyncPoint(QStringLiteral("nowhere")));
        // The early tester waits (no timeout) until the monitor releases it.
        QElapsedTimer waited;
        waited.start();
        while (gate->Read().state != CMonitorSyncPtStatusFields::Waiting && waited.elapsed() < 30000)
            QThread::msleep(5);
        ASSERT_EQ(gate->Read().state, quint32(CMonitorSyncPtStatusFields::Waiting));
        ASSERT_TRUE(engine.ReleaseSyncPoint(QStringLiteral("gate")));
        const CMonitorSyncPtStatusFields released = gate->Read();
        EXPECT_EQ(released.state, quint32(CMonitorSyncPtStatusFields::ReleasedByMonitor));
        EXPECT_EQ(gate->GetStateText(), "Released (Monitor)");
        EXPECT_EQ(released.arrived, 1);
        EXPECT_EQ(released.toSync, 1);
        EXPECT_FALSE(engine.ReleaseSyncPoint(QStringLiteral("gate"))) << "nobody waits any more";
    });
    ASSERT_NE(gate, nullptr);
    const CMonitorSyncPtStatusFields end = gate->Read();
    EXPECT_EQ(end.late, 1);
    EXPECT_EQ(end.state, quint32(CMonitorSyncPtStatusFields::Released));
    state.FreeMonitorRecords();
}

// A run stopped while its testers are inside a coordinated transactor:
// they leave it as they end, and its active time stops with them.
TEST(SyncXactFeed, TestersEndedInsideATransactorLeaveIt)
{
    Plan plan;
    AddScript(plan, "browse", "request GET_/x duration 20 outcome pass\n");
    Node searches;
    searches.kind = NodeKind::Transactor;
    searches.name = QStringLiteral("Searches");
    searches.durationMs = 60000;
    searches.intervalMs = 100;
    searches.coordinated = true;
    searches.rate = 20;
    searches.rateUnit = 2;
    Node body;
    body.children = {ScriptNode("browse")};
    searches.children = {body};
    plan.groups.push_back(GroupOf("Browsers", 3, {searches}));

    CMonitorState state;
    CMonitorTransactorData* record = nullptr;
    PlayFed(
        std::move(plan), state,
        [&](ExecutionEngine& engine) {
            {
                auto lock = state.m_transactors.Lock();
                ASSERT_EQ(state.m_transactors.GetCount(), 1);
                record = state.m_transactors.Items().front();
            }
            // All three came: the coordinated rate is reached.
            QElapsedTimer waited;
            waited.start();
            while (record->Read().transactions < 6 && waited.elapsed() < 30000)
                QThread::msleep(5);
            const CMonitorTransactorStatusFields f = record->Read();
            EXPECT_EQ(f.state, CMonitorTransactorStatusFields::Active);
            EXPECT_EQ(f.coordination, CMonitorTransactorStatusFields::Coordinated);
            EXPECT_EQ(f.perTester, 0);
            EXPECT_EQ(CMonitorTransactorData::TargetRateText(f), "20 per min");
            engine.Stop();
        },
        RunSummary::End::Stopped);
    ASSERT_NE(record, nullptr);
    const CMonitorTransactorStatusFields end = record->Read();
    EXPECT_EQ(end.state, CMonitorTransactorStatusFields::Inactive);
    EXPECT_GT(end.accumulatedActive, 0);
    EXPECT_LT(end.accumulatedActive, 60000);
    EXPECT_EQ(end.testers, 3);
    state.FreeMonitorRecords();
}

} // namespace
