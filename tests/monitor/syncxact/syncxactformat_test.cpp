// The cell texts of the sync points and transactors grids, as tables of
// records and the texts they show.
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitortransactordata.h"

#include <gtest/gtest.h>

namespace {

using SyncFields = CMonitorSyncPtStatusFields;
using TxFields = CMonitorTransactorStatusFields;

// Builds a record with just the three fields that the time text depends on; the rest keep the
// defaults of the record type. The two times are in milliseconds of the run, while the clock they
// are compared with is in whole seconds.
SyncFields Sync(quint32 state, qint32 waitStart, qint32 releaseTime)
{
    SyncFields f;
    f.state = state;
    f.waitStart = waitStart;
    f.releaseTime = releaseTime;
    return f;
}

TEST(SyncPointTexts, StateTimeTimeoutAndDelays)
{
    // The state is matched as a whole value, not bit by bit: 17 is 16 + 1, two known states at
    // once, and must give "Empty" just as 0 does.
    struct Case {
        const char* what;
        quint32 state;
        const char* stateText;
    } states[] = {
        {"waiting", 1, "Waiting"},
        {"released", 16, "Released (Normal)"},
        {"timed out", 32, "Released (Timedout)"},
        {"by the monitor", 64, "Released (Monitor)"},
        {"none yet", 0, "Empty"},
        {"two bits", 17, "Empty"},
    };
    for (const Case& c : states)
        EXPECT_EQ(CMonitorSyncPtData::StateText(c.state), c.stateText) << c.what;

    // The state picks the moment to count from: the wait start for 1, the release time for 16, 32
    // and 64, and the start of the run for 0, which ignores both times. The moment is cut to whole
    // seconds before it is subtracted: 75999 ms becomes 75, and 120 - 75 gives 45, where
    // subtracting in milliseconds would give 44. Days drop out, so 90000 s less 86400 shows one
    // hour, and 5 - 9 is held at zero.
    struct TimeCase {
        const char* what;
        SyncFields f;
        qint32 clock;
        const char* text;
    } times[] = {
        {"waiting since 75 s, clock 120 s", Sync(1, 75000, 0), 120, "00:00:45"},
        {"wait start truncated to seconds", Sync(1, 75999, 0), 120, "00:00:45"},
        {"released: from the release time", Sync(16, 1000, 100000), 130, "00:00:30"},
        {"timed out: from the release time", Sync(32, 1000, 60000), 3661, "01:00:01"},
        {"by the monitor: from the release time", Sync(64, 1000, 2000), 12, "00:00:10"},
        {"empty: the run clock itself", Sync(0, 50000, 70000), 3725, "01:02:05"},
        {"whole days are not shown", Sync(0, 0, 0), 90000, "01:00:00"},
        {"a start after the clock reads zero", Sync(1, 9000, 0), 5, "00:00:00"},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(CMonitorSyncPtData::TimeText(c.f, c.clock), c.text) << c.what;

    // "Infinite" is decided after the cut to whole seconds, so 999 ms counts as no timeout just as
    // 0 does. A delay of the same length has no such special text and reads as zero time.
    struct MsCase {
        qint32 ms;
        const char* timeout;
        const char* delay;
    } ms[] = {
        {0, "Infinite", "00:00:00"},
        {999, "Infinite", "00:00:00"},
        {1000, "00:00:01", "00:00:01"},
        {1500, "00:00:01", "00:00:01"},
        {30000, "00:00:30", "00:00:30"},
        {3600000, "01:00:00", "01:00:00"},
    };
    for (const MsCase& c : ms) {
        EXPECT_EQ(CMonitorSyncPtData::TimeoutText(c.ms), c.timeout) << c.ms;
        EXPECT_EQ(CMonitorSyncPtData::DelayText(c.ms), c.delay) << c.ms;
    }
}

TEST(SyncPointTexts, TheElementReadsItsRecord)
{
    // Goes through the element's own getters instead of the static functions, to show that each
    // getter is wired to its own field. The two delays differ (1500 and 4200 ms, cut to 1 and 4
    // s), so swapping them would be noticed, and so would mixing up the counts 3, 2 and 1.
    CMonitorSyncPtData sync(QStringLiteral("pay_gate"));
    sync.GetStatus()->Write([](SyncFields& f) {
        f.state = 1;
        f.waitStart = 75000;
        f.timeout = 30000;
        f.minDelay = 1500;
        f.maxDelay = 4200;
        f.arrived = 3;
        f.toSync = 2;
        f.late = 1;
    });
    EXPECT_EQ(sync.GetName(), "pay_gate");
    EXPECT_EQ(sync.GetStateText(), "Waiting");
    EXPECT_EQ(sync.GetTimeText(120), "00:00:45");
    EXPECT_EQ(sync.GetTimeoutText(), "00:00:30");
    EXPECT_EQ(sync.GetMinDelayText(), "00:00:01");
    EXPECT_EQ(sync.GetMaxDelayText(), "00:00:04");
    EXPECT_EQ(sync.GetArrived(), 3);
    EXPECT_EQ(sync.GetToSync(), 2);
    EXPECT_EQ(sync.GetLate(), 1);
    // The tester list stays empty although three testers have arrived: the counts come from the
    // record, not from the length of this list.
    EXPECT_TRUE(sync.GetWaitingTesters().empty());
    // A name longer than the record holds is cut, not overrun.
    CMonitorSyncPtData longName(QString(100, QLatin1Char('x')));
    EXPECT_EQ(longName.GetName(), QString(63, QLatin1Char('x')));
}

// Builds a record with what the target rate text needs. The state and the times are left at their
// defaults, as this text does not depend on them.
TxFields Tx(double rate, quint8 unit, quint8 perTester, quint16 rateTesters)
{
    TxFields f;
    f.targetRate = rate;
    f.rateUnit = unit;
    f.perTester = perTester;
    f.rateTesters = rateTesters;
    return f;
}

TEST(TransactorTexts, TypeStateUnitAndTargetRate)
{
    EXPECT_EQ(CMonitorTransactorData::CoordinationText(1), "Coordinated");
    EXPECT_EQ(CMonitorTransactorData::CoordinationText(2), "Not Coordinated");
    EXPECT_EQ(CMonitorTransactorData::CoordinationText(0), "Unknown");
    // The known states are 0, 1, 2 and 4. The gap at 3 and the top of the byte range both have to
    // end in "Unknown".
    const std::pair<quint8, const char*> states[] = {{0, "Not started"}, {1, "Arriving"}, {2, "Active"},
                                                     {4, "Inactive"},    {3, "Unknown"},  {255, "Unknown"}};
    for (const auto& [state, text] : states)
        EXPECT_EQ(CMonitorTransactorData::StateText(state), text) << int(state);

    // The rate loses its fraction first and is then multiplied by the testers, if it is a rate per
    // tester: 2.7 becomes 2, times 4 is 8, whereas multiplying first would give 10. The huge rate
    // shows 4294967294, which is twice the largest 32-bit number kept to 32 bits. An unknown unit
    // counts as one second, so later divisions and products by it stay defined.
    struct Case {
        const char* what;
        TxFields f;
        const char* text;
        int unitSeconds;
    } rates[] = {
        {"per tester, truncated before the product", Tx(2.7, 2, 1, 4), "8 per min", 60},
        {"a total rate is not multiplied", Tx(2.7, 2, 0, 4), "2 per min", 60},
        {"per second", Tx(12, 1, 0, 0), "12 per sec", 1},
        {"per hour", Tx(90, 3, 1, 1), "90 per hr", 3600},
        {"per day", Tx(5, 4, 1, 3), "15 per day", 86400},
        {"an unknown unit", Tx(5, 9, 0, 0), "5 per unknown", 1},
        {"a rate beyond what a number shows", Tx(1e30, 1, 1, 2), "4294967294 per sec", 1},
    };
    for (const Case& c : rates) {
        EXPECT_EQ(CMonitorTransactorData::TargetRateText(c.f), c.text) << c.what;
        EXPECT_EQ(CMonitorTransactorData::UnitSeconds(c.f.rateUnit), c.unitSeconds) << c.what;
    }
}

TEST(TransactorTexts, TimesActualRateAndLateShare)
{
    // Here a time past one day stops at 23:59:59, unlike the sync point time, which drops whole
    // days: 90061000 ms is 25:01:01 and shows the cap. A negative time shows as zero.
    const std::pair<qint64, const char*> times[] = {
        {0, "00:00:00"},          {999, "00:00:00"},        {3661000, "01:01:01"},
        {86399999, "23:59:59"},   {90061000, "23:59:59"},   {-5000, "00:00:00"},
    };
    for (const auto& [ms, text] : times)
        EXPECT_EQ(CMonitorTransactorData::FormatTime(ms), text) << ms;

    auto active = [](quint8 state, qint32 accumulated, qint32 since) {
        TxFields f;
        f.state = state;
        f.accumulatedActive = accumulated;
        f.activeSince = since;
        return f;
    };
    // Only state 2 adds the running stretch to the accumulated time: 1000 + (10 * 1000 - 5000) =
    // 6000 ms. State 4 returns the accumulated part alone, and states 0 and 1 return zero even
    // with 500 ms accumulated. The clock has whole seconds only, so an activation at 5500 ms lies
    // ahead of clock 5; that stretch of -500 counts as zero and must not reduce the total.
    struct ActiveCase {
        const char* what;
        TxFields f;
        qint32 clock;
        qint64 ms;
    } actives[] = {
        {"not started", active(0, 500, 0), 10, 0},
        {"arriving", active(1, 500, 0), 10, 0},
        {"active: grows with the clock", active(2, 1000, 5000), 10, 6000},
        {"active a moment longer", active(2, 1000, 5000), 11, 7000},
        {"inactive: the accumulated time only", active(4, 1000, 5000), 99, 1000},
        {"active since within the current second", active(2, 1000, 5500), 5, 1000},
    };
    for (const ActiveCase& c : actives)
        EXPECT_EQ(CMonitorTransactorData::GetActiveTime(c.f, c.clock), c.ms) << c.what;

    // State 4 makes the active time equal to activeMs whatever the clock says, which is why the
    // checks below can pass a clock of 0.
    auto done = [](quint32 transactions, qint32 activeMs, quint8 unit, quint32 counted, quint32 late) {
        TxFields f;
        f.state = 4;
        f.transactions = transactions;
        f.accumulatedActive = activeMs;
        f.rateUnit = unit;
        f.countedTransactions = counted;
        f.lateTransactions = late;
        return f;
    };
    // The actual rate is transactions times the seconds of the unit, divided by the active
    // seconds: 90 * 60 / 60 = 90.00 per minute, or 90 / 60 = 1.50 per second. With no active time
    // it is zero instead of a division by zero. The late share is taken of the counted
    // transactions, not of all of them, so 3 of 12 is 25.0% although 90 were made. Zero
    // transactions give 0.0% whatever the other two counts hold.
    struct RateCase {
        const char* what;
        TxFields f;
        const char* rate;
        const char* late;
    } rates[] = {
        {"90 in a minute, per minute", done(90, 60000, 2, 12, 3), "90.00 per min", "25.0%"},
        {"90 in a minute, per second", done(90, 60000, 1, 0, 0), "1.50 per sec", "0.0%"},
        {"per hour", done(1, 60000, 3, 3, 3), "60.00 per hr", "100.0%"},
        {"an unknown unit counts seconds", done(90, 60000, 0, 3, 1), "1.50 per unknown", "33.3%"},
        {"no active time", done(5, 0, 2, 5, 1), "0.00 per min", "20.0%"},
        {"no transactions: nothing late", done(0, 1000, 1, 4, 2), "0.00 per sec", "0.0%"},
    };
    for (const RateCase& c : rates) {
        EXPECT_EQ(CMonitorTransactorData::ActualRateText(c.f, 0), c.rate) << c.what;
        EXPECT_EQ(CMonitorTransactorData::LateText(c.f), c.late) << c.what;
    }
}

} // namespace
