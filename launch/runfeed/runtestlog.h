#pragma once
// The test log of an execution engine run in the datastore.
//
// At the start of the run the log is made under the run's build and log
// folder (both made when missing; an existing log of that name is taken
// only while it holds no events, so an earlier run's log is never mixed
// with this one). Its folders give the run its agent log folder (resource
// counters, computer list, run map). At the end the run's events go in
// with one log writer, in one transaction, the way the log viewer shows a
// run:
//
//   5 "Suite Start" (the suite, the whole run, its result)
//     12 "Virtual Tester Start" (a tester: user, computer)
//       3 "Script Start" (one run of a script, its result and first failure)
//       4 "Script End"
//     14 "Virtual Tester End"
//   6 "Suite End" (how the run ended, the commands and failures)
//
// (an end event is the last sibling of its start event, as the viewer's
// closing event has it)
// and the log's "MasterLogFilePath" names the run's master log (copied into
// the log's own folder when it was written outside the project's data
// folder).
//
// CRunTestLogSession does this on a thread of its own, logged in with the
// run's login token (never a password): the token is used at once, at the
// start, and the login lasts until the log is written.
#include "platform/vex/vexlog.h"
#include "platform/vex/vexserver.h"
#include "platform/vxengine/runobserver.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace runfeed {

struct ScriptRunRecord {
    uint32_t script = 0; // index into RunInfo::scripts
    uint32_t iteration = 1;
    uint32_t startMs = 0, endMs = 0;
    uint32_t commands = 0, failures = 0;
    QString firstFailure; // the first failed command's name
    uint32_t firstFailureLine = 0;
    bool ended = false;
};

struct TesterRunRecord {
    bool started = false, ended = false;
    bool completed = false; // played its schedule to the end
    bool dropping = false;  // the current script run is beyond the log's bound
    uint32_t startMs = 0, endMs = 0;
    std::vector<ScriptRunRecord> scripts;
};

// What the run did, as the feed collected it.
struct RunLogRecord {
    vxengine::RunInfo info;
    QString computer; // where the testers ran
    std::vector<TesterRunRecord> testers;
    vxengine::RunSummary summary;
    uint64_t droppedScriptRuns = 0; // beyond the feed's bound, counted only
};

struct TestLogTarget {
    QString projectPath;
    QString token;
    QString build, logFolder, log;
};

struct TestLogPaths {
    QString logKey;
    // What OpenRunLog made (keys; empty when it was there before).
    QString madeBuild, madeFolder, madeLog;
    QString masterLogPath;     // the log's own "MasterLogFilePath"
    QString agentFolder;       // "AgentLogFilesPath"
    QString performanceFolder; // "PerformanceDataPath"
};

// The log to write the run into (see above); throws the datastore's error.
vex::IVexLogPtr OpenRunLog(vex::IVexServer& server, const TestLogTarget& target, TestLogPaths& paths);
// Deletes what OpenRunLog made, each only while it holds nothing.
void RemoveUnusedRunLog(vex::IVexServer& server, const TestLogPaths& paths);

// Writes the run's events into the log and points its master log path at
// the run's master log. False (and why) on any failure; nothing of the
// events is kept then.
bool WriteRunEvents(vex::IVexLog& log, const RunLogRecord& run, QString* error);

class CRunTestLogSession
{
public:
    CRunTestLogSession() = default;
    // Abandons a session that got no record (the run never started or never
    // ended): what the session made for it, and holds nothing, is deleted.
    ~CRunTestLogSession();
    CRunTestLogSession(const CRunTestLogSession&) = delete;
    CRunTestLogSession& operator=(const CRunTestLogSession&) = delete;

    // Starts the thread: it logs in with the token and makes the log; the
    // token is dropped once used.
    void Begin(TestLogTarget target);
    // Waits until the log is made (true, with its paths) or that failed
    // (false, and why); at most timeoutMs.
    bool WaitReady(int timeoutMs, TestLogPaths* paths, QString* error);
    // Hands over the run's record; the thread writes it and logs out.
    void Finish(RunLogRecord record);
    // Waits until the record is written (true) or that failed (false, and
    // why); at most timeoutMs.
    bool WaitWritten(int timeoutMs, QString* error);

private:
    void Run(TestLogTarget target);

    std::mutex m_lock;
    std::condition_variable m_changed;
    enum class State { Idle, Opening, Ready, Writing, Written, Failed } m_state = State::Idle;
    TestLogPaths m_paths;
    QString m_error;
    std::optional<RunLogRecord> m_record;
    bool m_abandoned = false;
    std::thread m_thread;
};

} // namespace runfeed
