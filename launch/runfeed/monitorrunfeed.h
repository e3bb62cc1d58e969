#pragma once
// Feeds an execution engine run into the run monitor's records
// (CMonitorState): one "Suite" group record per group of the run, one
// "Computer" record for this machine, a tester record with its live status
// block per virtual tester, a record per sync point and per transactor item
// of the schedule.
// The records are published when the run starts, after the previous run's
// were retired (CMonitorState::BeginMonitorRun), and stay alive until the
// monitor frees them (CMonitorState::FreeMonitorRecords); the status blocks
// they point to are kept alive with them.
//
// Every call comes from the engine's threads. A tester's status block, and a
// sync point's or transactor's status record, is written under its own lock
// only; counts are single words; containers are
// locked only while the records are published, in the monitor's lock order
// (all testers, then the group records, the sync point and transactor
// lists, then a group's testers array, then the computer's).
#include "platform/vxengine/runobserver.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CMonitorGroupData;
class CMonitorState;
class CMonitorSyncPtData;
class CMonitorTransactorData;
class CMonitorUserData;
class CMonitorUserStatus;

namespace runfeed {

// The monitor's state code (0 to 46) of an engine tester state.
int MonitorStateCode(vxengine::TesterState state);
// The monitor's run phase (0 starting, 1 running, 2 cleaning up, 5 over)
// of an engine run phase.
qint16 MonitorRunPhase(vxengine::RunPhase phase);

class CMonitorRunFeed : public vxengine::IRunObserver
{
public:
    // Testers beyond the monitor's 16-bit ids are not shown.
    static constexpr uint32_t kMaxTesters = 65535;

    CMonitorRunFeed(CMonitorState& state, QString computer);
    ~CMonitorRunFeed() override;

    void RunStarted(const vxengine::RunInfo& info) override;
    void RunPhaseChanged(vxengine::RunPhase phase, uint32_t atMs) override;
    void TesterStateChanged(uint32_t tester, vxengine::TesterState state, uint32_t atMs) override;
    void ScriptStarted(uint32_t tester, uint32_t script, uint32_t iteration, uint32_t atMs) override;
    void CommandStarted(const vxengine::CommandEvent& event) override;
    void CommandEnded(const vxengine::CommandEvent& event) override;
    void SyncArrived(uint32_t syncPoint, uint32_t tester, uint32_t arrived, uint32_t expected, uint32_t atMs) override;
    void SyncReleased(uint32_t syncPoint, uint32_t released, bool timedOut, uint32_t atMs) override;
    void TransactionRates(const std::vector<uint32_t>& endedLastSecond, uint32_t activeTesters, uint32_t atMs) override;
    void RunEnded(const vxengine::RunSummary& summary) override;
    void TransactorStepped(uint32_t transactor, uint32_t tester, vxengine::TransactorStep step,
                           uint32_t atMs) override;
    void SyncReleasedByRequest(uint32_t syncPoint, uint32_t atMs) override;
    // The tester's level stack (depth, positions, scenario numbers and
    // iterations) as the suite trees read it.
    void TesterPlaceChanged(uint32_t tester, const vxengine::TesterPlace& place, uint32_t atMs) override;

    // One resource sample of this machine (the sampler's 14 values, -1 for
    // none) into the computer record; any thread.
    void AddResourceSample(int64_t runMs, const std::array<double, 14>& values);

    CMonitorGroupData* Computer() const { return m_computer; }
    // The run's script folder (sources <name>.s) and its copy of the suite
    // file; before the run starts.
    void SetRunFiles(const QString& scriptFolder, const QString& suiteFilePath);

private:
    struct Tester;
    struct SyncPoint;
    struct Transactor;
    void Clock(uint32_t atMs);
    void PublishCounts();
    // One record per shared variable of the run, reading and changing the
    // run's own table.
    void PublishSharedVariables(const vxengine::RunInfo& info);

    CMonitorState& m_state;
    QString m_computerName;
    CMonitorGroupData* m_computer = nullptr;
    std::vector<CMonitorGroupData*> m_groups;
    std::vector<CMonitorSyncPtData*> m_syncPoints;
    std::vector<CMonitorTransactorData*> m_transactors;
    // The status blocks, kept alive by the monitor state with its records.
    std::shared_ptr<std::vector<std::unique_ptr<CMonitorUserStatus>>> m_statuses;
    std::unique_ptr<Tester[]> m_testers;
    uint32_t m_testerCount = 0;
    std::atomic<uint32_t> m_clockMs = 0;
    // started (active), ended normally, ended otherwise, suspended
    std::array<std::atomic<int32_t>, 3> m_totals{};
    std::array<std::atomic<int32_t>, 3> m_breakOuts{};
    // The feed's own figures of each sync point and transactor, changed
    // only under the lock of its status record.
    std::unique_ptr<SyncPoint[]> m_syncFigures;
    std::unique_ptr<Transactor[]> m_transactorFigures;
    std::atomic<bool> m_runEnded = false;
    // Set once the engine told a place: a script's start then leaves the
    // level stack to the places.
    std::atomic<bool> m_placesTold = false;
    QString m_scriptFolder;
    QString m_suiteFilePath;
    // The source file of each script of the run (empty: none found).
    std::vector<QString> m_sourceFiles;
};

} // namespace runfeed
