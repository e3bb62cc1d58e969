#pragma once
// The execution engine: plays a prepared suite's schedule on this machine.
// Every virtual tester is a small state machine, not a thread: a few worker
// threads take the testers whose next step is due from one timer queue, run
// them until they must wait (a think time, a request's duration, a delay, a
// sync point) and put them back. Every command that ends becomes a record of
// the master log, written while the run goes on by a writer thread behind a
// bounded queue. docs/execution-engine.md describes the rules.
//
//   vxengine::ExecutionEngine engine;
//   engine.AddObserver(observer);           // before Start
//   if (!engine.Start(input, &error)) ...   // reads everything, then plays
//   engine.Stop();  /  engine.Cancel();     // from any thread
//   engine.Wait();                          // until the master log is complete
//   const RunSummary& s = engine.Summary();

#include "platform/vxengine/launchinput.h"
#include "platform/vxengine/runobserver.h"
#include "platform/vxengine/runplan.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct LaunchInfoBlock;

namespace vxengine {

struct EngineOptions {
    int workerThreads = 0;         // 0: up to 4, by the machine's cores
    size_t logQueueCapacity = 65536; // records waiting for the writer at most
    int64_t runStartUtcMs = 0;     // 0: now
};

class ExecutionEngine
{
  public:
    explicit ExecutionEngine(EngineOptions options = {});
    // Cancels a run still going and waits for it.
    ~ExecutionEngine();
    ExecutionEngine(const ExecutionEngine&) = delete;
    ExecutionEngine& operator=(const ExecutionEngine&) = delete;

    // Observers see every call of the run (not owned; they must outlive it).
    // Only before Start.
    void AddObserver(IRunObserver* observer);

    // Reads the run's files and starts it. False with the reason in *error
    // (a malformed launch file, option file, suite or script, a master log
    // that cannot be created); nothing was started then and RunEnded is not
    // called. Only once per engine.
    bool Start(const RunInput& input, QString* error);
    // Plays a plan built elsewhere, writing the master log at masterLogPath.
    bool Start(Plan plan, const QString& masterLogPath, QString* error);

    // Stop: no new command starts; commands under way run to their end and
    // are logged. Cancel: no new command starts and waits end now; commands
    // under way are not logged. Both keep what was logged and complete the
    // master log. Any thread, any number of times.
    void Stop();
    void Cancel();

    // Waits until the run has ended (timeoutMs < 0: for good); true when it has.
    bool Wait(int timeoutMs = -1);
    bool Running() const;
    RunPhase Phase() const;
    // Valid once Wait returned true.
    const RunSummary& Summary() const;
    const RunInfo& Info() const;
    // Releases the sync point of that name now, as if every tester it waits
    // for had come (the monitor's Release). False when the run is not going
    // on, has no such sync point or none waits there. Any thread.
    bool ReleaseSyncPoint(const QString& name);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The launch library's run entry: StartRun(block) of the installed launch
// library hands the block here. It reads the run folder's launch file, the
// suite file and the script folder the block names and starts the run in the
// background; progress lines go to the block's progress window.
// InstallExecutionEngine() makes the program's launch library start runs
// this way (the full client does it at start-up).
void InstallExecutionEngine();

// For each run started through the launch library: observers made by the
// provider (called on the starting thread, before the run starts; may give
// null) watch it. The run keeps them until it has ended.
using ObserverProvider = std::function<std::shared_ptr<IRunObserver>(const RunInput& input, const LaunchInfoBlock& block)>;
void SetObserverProvider(ObserverProvider provider);

// The run the launch library started last (null before the first); the
// launch worker waits for it, stops or cancels it.
std::shared_ptr<ExecutionEngine> CurrentRun();
// Cancels the current run, waits until its log is complete and lets go of
// it. InstallExecutionEngine arranges for this to happen when the
// application object goes; the program may call it earlier.
void EndCurrentRun();

// The run input a block names: launch file in its run folder, its suite file
// and script folder.
RunInput RunInputFromBlock(const LaunchInfoBlock& block);

} // namespace vxengine
