#pragma once
// What an execution engine run leaves behind and shows while it goes on,
// as one observer of the run:
//  - the run monitor's records (CMonitorRunFeed), when a monitor state is
//    given;
//  - this machine's resource counters and the run's computer list in the
//    agent log folder (ResourceSampler), at the run's sample interval;
//  - the run map "run_mapfile" of the agent log folder at the end: the
//    groups with their testers, the scripts with the commands they ran and
//    which scripts each tester ran;
//  - the test log in the datastore (CRunTestLogSession), made at the start
//    and written at the end, logged in with the run's login token.
// The agent log folder is the test log's own or, without a test log, the
// one the options name. Problems (a datastore that refuses, a file that
// cannot be written) never stop the run: they are collected in Problems().
#include "launch/runfeed/monitorrunfeed.h"
#include "launch/runfeed/runtestlog.h"
#include "platform/analyzer/resourcesampler.h"
#include "platform/analyzer/runmapfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class CMonitorState;
struct LaunchInfoBlock;

namespace runfeed {

struct RunFeedOptions {
    CMonitorState* monitor = nullptr;     // null: no monitor records
    std::optional<TestLogTarget> testLog; // none: no test log
    QString agentFolder;                  // without a test log; empty: no files
    QString computer;                     // empty: this machine's host name
    int sampleMs = 5000;                  // the resource sample interval
    int datastoreTimeoutMs = 60000;       // for the login and making the log
    int writeTimeoutMs = 600000;          // for writing the events (the largest logs take minutes)
    std::string procRoot = "/proc";
    QString scriptFolder;                 // the run's scripts (the test script view shows their sources)
    QString suiteFilePath;                // the run's copy of the suite file
};

// A name the run map can hold: line breaks and its end byte become blanks,
// cut to 43 bytes without splitting a character.
std::string RunMapName(const QString& text);

class CRunFeed : public vxengine::IRunObserver
{
public:
    // Scripts runs the test log keeps; later ones are counted only.
    static constexpr uint64_t kMaxLoggedScriptRuns = 200000;

    // Begins the test log (waiting until it is made, at most the datastore
    // time-out).
    explicit CRunFeed(RunFeedOptions options);
    ~CRunFeed() override;

    void RunStarted(const vxengine::RunInfo& info) override;
    void RunPhaseChanged(vxengine::RunPhase phase, uint32_t atMs) override;
    void TesterStateChanged(uint32_t tester, vxengine::TesterState state, uint32_t atMs) override;
    void ScriptStarted(uint32_t tester, uint32_t script, uint32_t iteration, uint32_t atMs) override;
    void ScriptEnded(uint32_t tester, uint32_t script, uint32_t atMs) override;
    void CommandStarted(const vxengine::CommandEvent& event) override;
    void CommandEnded(const vxengine::CommandEvent& event) override;
    void SyncArrived(uint32_t syncPoint, uint32_t tester, uint32_t arrived, uint32_t expected, uint32_t atMs) override;
    void SyncReleased(uint32_t syncPoint, uint32_t released, bool timedOut, uint32_t atMs) override;
    void TransactionRates(const std::vector<uint32_t>& endedLastSecond, uint32_t activeTesters, uint32_t atMs) override;
    // Stops the sampler, writes the run map and the test log (waiting for
    // the datastore, at most the write time-out; a write still going on then
    // is finished before the feed goes).
    void RunEnded(const vxengine::RunSummary& summary) override;
    void TransactorStepped(uint32_t transactor, uint32_t tester, vxengine::TransactorStep step,
                           uint32_t atMs) override;
    void SyncReleasedByRequest(uint32_t syncPoint, uint32_t atMs) override;
    void TesterPlaceChanged(uint32_t tester, const vxengine::TesterPlace& place, uint32_t atMs) override;

    // The test log's folders (empty without one) and the agent log folder used.
    const TestLogPaths& LogPaths() const { return m_paths; }
    QString AgentFolder() const { return m_agentFolder; }
    QStringList Problems() const;

private:
    void Problem(const QString& text);
    RunMapData BuildRunMap() const;

    RunFeedOptions m_options;
    QString m_computer;
    std::unique_ptr<CMonitorRunFeed> m_monitor;
    std::unique_ptr<CRunTestLogSession> m_session;
    std::unique_ptr<ResourceSampler> m_sampler;
    TestLogPaths m_paths;
    QString m_agentFolder;

    // The run as the test log and the run map get it. A tester's record,
    // and the command names its stripe met (by script: name and the time
    // first met), change under its stripe's lock.
    RunLogRecord m_run;
    static constexpr size_t kStripes = 64;
    mutable std::array<std::mutex, kStripes> m_testerLocks;
    std::array<std::vector<QHash<QString, uint32_t>>, kStripes> m_commandNames;
    std::atomic<uint64_t> m_loggedScriptRuns = 0, m_droppedScriptRuns = 0;
    size_t m_scriptCount = 0;
    bool m_started = false; // RunStarted came

    mutable std::mutex m_problemLock;
    QStringList m_problems;
};

// Every run the launch library starts gets a run feed: the monitor's
// records in monitor (null: none) and the test log under the block's build,
// log folder and log names, logged in with the block's run token.
void InstallRunFeed(CMonitorState* monitor);
// The feed InstallRunFeed would give a run of that block; what keeps it
// from logging the run is also shown as a warning line in the block's
// progress window.
std::shared_ptr<CRunFeed> MakeRunFeed(CMonitorState* monitor, const LaunchInfoBlock& block);

} // namespace runfeed
