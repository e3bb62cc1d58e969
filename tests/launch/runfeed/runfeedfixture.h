/*
 * Plays one fixed small run to an observer, so that tests can compare what the observer leaves
 * behind with known numbers. One function builds the run's description, and the other hands it to
 * RunStarted, sends the events in a set order and closes with RunEnded. No clock or thread is
 * involved: times are given as milliseconds from the start of the run. Testers and scripts are
 * named in the events by their index in the description's lists, so reordering a list changes what
 * the events mean. The summary is written by hand and has to be kept in step with the events.
 */
#pragma once
// A small run told to an observer the way the engine tells it: two groups
// (two testers and one), two scripts, a sync point, a transaction of a
// script and a coordinated transactor item the buyers play.
#include "platform/vxengine/runobserver.h"

#include <QDateTime>
#include <QTimeZone>

namespace runfeedtest {

inline vxengine::RunInfo SmallRunInfo(const QString& masterLog = QString())
{
    vxengine::RunInfo info;
    // A fixed moment in UTC, so the times expected in a log do not depend on the machine's time
    // zone.
    info.startUtcMs = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    info.suiteName = QStringLiteral("Load - browse and buy");
    info.masterLogPath = masterLog;
    info.groups = {QStringLiteral("Buyers"), QStringLiteral("Browsers")};
    // testerGroup and testerNumber run in parallel, one entry for a tester: tester 2 is in group
    // 1, Browsers, as its number 1.
    info.testerGroup = {0, 0, 1};
    info.testerNumber = {1, 2, 1};
    info.scripts = {QStringLiteral("Login"), QStringLiteral("Browse and buy")};
    info.syncPoints = {QStringLiteral("all in")};
    info.transactions = {QStringLiteral("checkout")};
    info.syncPointSettings = {{2000, 2000, 30000}};
    vxengine::TransactorInfo orders;
    orders.name = QStringLiteral("Orders");
    orders.coordinated = true;
    orders.perTester = true;
    orders.rate = 6.5;
    orders.rateUnit = 2;
    orders.testers = 2;
    info.transactors = {orders};
    return info;
}

// Kept as named objects because a CommandEvent holds a pointer to its name, not a copy, so the
// string has to outlive the call.
inline const QString kGetHome = QStringLiteral("GET /home");
inline const QString kPostLogin = QStringLiteral("POST /login");
inline const QString kPostCart = QStringLiteral("POST /cart");

// Tester 0 runs Login then Browse and buy (one failed command), tester 1
// runs Login, tester 2 is still in Browse and buy when the run is stopped.
inline vxengine::RunSummary PlaySmallRun(vxengine::IRunObserver& o, const QString& masterLog = QString(),
                                         bool masterWritten = false)
{
    using vxengine::TesterState;
    o.RunStarted(SmallRunInfo(masterLog));
    o.RunPhaseChanged(vxengine::RunPhase::Running, 0);
    auto command = [&](uint32_t tester, uint32_t script, const QString& name, uint32_t at, uint32_t len, bool passed,
                       uint32_t count) {
        vxengine::CommandEvent e;
        e.tester = tester;
        e.script = script;
        e.name = &name;
        e.sourceLine = 10 + count;
        e.commandCount = count;
        e.startMs = at;
        e.endMs = at + len;
        e.passed = passed;
        o.TesterStateChanged(tester, TesterState::Executing, at);
        o.CommandStarted(e);
        o.CommandEnded(e);
        o.TesterStateChanged(tester, TesterState::Thinking, at + len);
    };
    for (uint32_t t = 0; t < 3; ++t)
        o.TesterStateChanged(t, TesterState::Running, 10 * t);
    o.ScriptStarted(0, 0, 1, 100);
    command(0, 0, kPostLogin, 100, 200, true, 1);
    o.ScriptEnded(0, 0, 400);
    o.ScriptStarted(1, 0, 1, 120);
    command(1, 0, kPostLogin, 120, 250, true, 1);
    o.ScriptEnded(1, 0, 500);
    o.TesterStateChanged(1, TesterState::Syncing, 510);
    o.SyncArrived(0, 1, 1, 2, 510);
    o.TransactorStepped(0, 0, vxengine::TransactorStep::Entered, 550);
    o.TransactorStepped(0, 0, vxengine::TransactorStep::FirstPass, 550);
    o.ScriptStarted(0, 1, 1, 600);
    // The count runs on across the scripts of a tester: Login used 1, so these are 2, 3 and 4.
    command(0, 1, kGetHome, 600, 100, true, 2);
    command(0, 1, kPostCart, 800, 300, false, 3);
    command(0, 1, kGetHome, 1200, 100, true, 4);
    o.ScriptEnded(0, 1, 1400);
    // Goes back to 1200 after an event at 1400. Calls are not in order of time, so an observer has
    // to use the time it is given.
    o.TransactorStepped(0, 1, vxengine::TransactorStep::Entered, 1200);
    o.TransactorStepped(0, 1, vxengine::TransactorStep::FirstPass, 1200);
    o.TransactorStepped(0, 0, vxengine::TransactorStep::PassLate, 1300);
    o.TransactorStepped(0, 0, vxengine::TransactorStep::PassOnTime, 1400);
    o.TransactorStepped(0, 0, vxengine::TransactorStep::Left, 1450);
    o.TransactorStepped(0, 1, vxengine::TransactorStep::Left, 1480);
    o.SyncReleased(0, 2, false, 1500);
    o.TransactionRates({3}, 3, 1000);
    o.TesterStateChanged(0, TesterState::Done, 1500);
    o.TesterStateChanged(1, TesterState::Done, 1600);
    o.ScriptStarted(2, 1, 1, 700);
    // No ScriptEnded follows for tester 2, which leaves its script open when the run stops.
    command(2, 1, kGetHome, 700, 100, true, 1);
    o.RunPhaseChanged(vxengine::RunPhase::Stopping, 1700);
    o.TesterStateChanged(2, TesterState::Stopped, 1800);
    o.RunPhaseChanged(vxengine::RunPhase::Finishing, 1800);
    vxengine::RunSummary s;
    s.end = vxengine::RunSummary::End::Stopped;
    s.masterLogPath = masterLog;
    s.masterLogWritten = masterWritten;
    // 1 + 3 commands of tester 0 and one each of testers 1 and 2; the one failure is POST /cart.
    s.commands = 6;
    s.failures = 1;
    s.testers = 3;
    s.testersDone = 2;
    s.durationMs = 1900;
    o.RunEnded(s);
    return s;
}

} // namespace runfeedtest
