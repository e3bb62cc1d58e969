#pragma once
// What an execution engine run tells the rest of the program while it plays:
// the run's phase, each virtual tester's state, every command's start and
// end, sync point arrivals and releases, transaction rates and the run's
// end. docs/execution-engine.md describes when each call comes.
//
// Calls come from the engine's worker threads (several at once) and from the
// thread that drives the run; an observer must be thread-safe and quick: it
// is called inline on the path the virtual testers take, so anything slow
// (a datastore write, a file) belongs on a thread of the observer's own.
// Never wait for the interface thread here (a synchronous message, a
// blocking queued call): that thread may be waiting for the run to end.
// Times are milliseconds after the run's start.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace vxengine {

class SharedVariables;

enum class RunPhase : int {
    Starting = 0,   // reading the launch file, the options and the schedule
    Running = 1,    // virtual testers are playing
    Stopping = 2,   // Stop: commands under way finish, nothing new starts
    Cancelling = 3, // Cancel: waits are cut short, nothing new starts
    Finishing = 4,  // the master log's tables are being written
    Ended = 5,      // RunEnded was called (or is about to be)
};

enum class TesterState : int {
    Pending = 0,   // not started yet
    Delayed = 1,   // in a schedule delay or a start delay
    Running = 2,   // between commands
    Thinking = 3,  // in a think time
    Executing = 4, // a request or a call is under way
    Syncing = 5,   // waiting at a sync point
    Done = 6,      // played its schedule to the end
    Stopped = 7,   // ended by Stop or Cancel before the end
};

// A sync point's release settings as the run plays them.
struct SyncPointSettings {
    int64_t minDelayMs = 0; // released together: both are the restart time
    int64_t maxDelayMs = 0;
    int64_t timeoutMs = 0;  // 0: none
};

// A transactor item of the schedule: it plays its scenario at a rate.
struct TransactorInfo {
    QString name;
    bool coordinated = false; // the rate is shared by the testers that play it
    bool perTester = false;   // the rate is each tester's (else the total)
    double rate = 0;          // transactions per rate unit
    int rateUnit = 1;         // 1 second, 2 minute, 3 hour, 4 day
    uint32_t testers = 0;     // testers whose schedules hold it
};

// What a tester does at a transactor: comes to it, starts a pass of its
// scenario (the first one, or a later one on time or late: more than
// kLatePassMs after it was due), or leaves it (done, or ended).
enum class TransactorStep : int { Entered = 0, FirstPass = 1, PassOnTime = 2, PassLate = 3, Left = 4 };
constexpr uint32_t kLatePassMs = 10;

// The shape of the run, given once before any tester starts. Indexes in the
// other calls refer to these lists.
struct RunInfo {
    int64_t startUtcMs = 0;
    QString suiteName;
    QString masterLogPath;
    QStringList groups;              // user and computer groups
    std::vector<uint32_t> testerGroup;  // per tester: index into groups
    std::vector<uint32_t> testerNumber; // per tester: 1-based number within its group
    QStringList scripts;             // the scripts the run may play
    QStringList syncPoints;          // every sync point of the schedule and the scripts
    QStringList transactions;        // every transaction name of the scripts
    QStringList sharedVariables;     // the suite's shared variables, in its order
    // Their live values, shared with whoever watches the run (indexes as in
    // sharedVariables); never null once the run has started.
    std::shared_ptr<SharedVariables> sharedVariableTable;
    uint32_t TesterCount() const { return uint32_t(testerGroup.size()); }
    std::vector<SyncPointSettings> syncPointSettings; // per index of syncPoints
    std::vector<TransactorInfo> transactors;          // the schedule's transactor items, by name
};

enum class CommandKind : int { Request = 0, Call = 1, Transaction = 2, Verification = 3 };

// A command as it starts (endMs and passed not yet known) or ends.
struct CommandEvent {
    uint32_t tester = 0;
    uint32_t script = 0;       // index into RunInfo::scripts
    CommandKind kind = CommandKind::Request;
    const QString* name = nullptr; // the request, call, transaction or verification point name
    uint32_t sourceLine = 0;
    uint32_t commandCount = 0; // 1-based number within the tester's run
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    bool passed = true;
};

struct RunSummary {
    enum class End : int { Completed = 0, Stopped = 1, Cancelled = 2, Failed = 3 };
    End end = End::Completed;
    QString error;        // Failed: why; otherwise empty
    QString masterLogPath;
    bool masterLogWritten = false;
    uint64_t commands = 0; // records in the master log
    uint64_t failures = 0;
    uint32_t testers = 0;
    uint32_t testersDone = 0; // played their schedule to the end
    uint32_t durationMs = 0;
    // Largest number of records waiting for the master log writer at once.
    uint64_t logQueueHighWater = 0;
    uint64_t logQueueCapacity = 0;
};

class IRunObserver
{
  public:
    virtual ~IRunObserver() = default;

    virtual void RunStarted(const RunInfo& /*info*/) {}
    virtual void RunPhaseChanged(RunPhase /*phase*/, uint32_t /*atMs*/) {}
    virtual void TesterStateChanged(uint32_t /*tester*/, TesterState /*state*/, uint32_t /*atMs*/) {}
    // A tester begins one of its script's runs (iteration counts from 1).
    virtual void ScriptStarted(uint32_t /*tester*/, uint32_t /*script*/, uint32_t /*iteration*/, uint32_t /*atMs*/) {}
    virtual void ScriptEnded(uint32_t /*tester*/, uint32_t /*script*/, uint32_t /*atMs*/) {}
    virtual void CommandStarted(const CommandEvent& /*event*/) {}
    virtual void CommandEnded(const CommandEvent& /*event*/) {}
    // arrived of expected testers are at the sync point now.
    virtual void SyncArrived(uint32_t /*syncPoint*/, uint32_t /*tester*/, uint32_t /*arrived*/, uint32_t /*expected*/,
                             uint32_t /*atMs*/) {}
    virtual void SyncReleased(uint32_t /*syncPoint*/, uint32_t /*released*/, bool /*timedOut*/, uint32_t /*atMs*/) {}
    // Once a second while running: transactions that ended in the last
    // second, per index of RunInfo::transactions (zeros included), and the
    // testers active now.
    virtual void TransactionRates(const std::vector<uint32_t>& /*endedLastSecond*/, uint32_t /*activeTesters*/,
                                  uint32_t /*atMs*/) {}
    // Last call of a run: the master log is complete (or why it is not).
    virtual void RunEnded(const RunSummary& /*summary*/) {}
    // A tester's step at a transactor (index into RunInfo::transactors).
    virtual void TransactorStepped(uint32_t /*transactor*/, uint32_t /*tester*/, TransactorStep /*step*/,
                                   uint32_t /*atMs*/) {}
    // The next SyncReleased of this sync point is a release asked for from
    // outside the run (ExecutionEngine::ReleaseSyncPoint).
    virtual void SyncReleasedByRequest(uint32_t /*syncPoint*/, uint32_t /*atMs*/) {}
};

} // namespace vxengine
