/*
 * Turns the events of a running engine into the live records that the monitor's windows read.
 * RunStarted comes first: it builds the tester, group, computer, sync point, transactor and shared
 * variable records, fills them and then publishes them. Later events find their record by the
 * engine's index, change it inside the status block's Write, and move the run clock and totals
 * along. The feed keeps private figures beside each record for values the record itself does not
 * hold, such as the last ten results. RunEnded closes the run, after which a last resource sample
 * may still come.
 */
#include "launch/runfeed/monitorrunfeed.h"

#include "monitor/monitorgroupdata.h"
#include "monitor/monitorshvardata.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorstatenames.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "platform/vxengine/sharedvariables.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace runfeed {

using vxengine::TesterState;

namespace {

// Where a state is counted: not started, active, ended normally, ended
// otherwise; and which break-out count it adds to (-1 none).
enum Bucket { NotStartedBucket, ActiveBucket, NormalEndBucket, AbnormalEndBucket };

// Each state falls into exactly one bucket, so moving a tester takes one from a count and adds one
// to another. States not named here, such as Delayed or Thinking, are active.
Bucket BucketOf(TesterState s)
{
    switch (s) {
    case TesterState::Pending:
        return NotStartedBucket;
    case TesterState::Done:
        return NormalEndBucket;
    case TesterState::Stopped:
        return AbnormalEndBucket;
    default:
        return ActiveBucket;
    }
}

// The result is an index into the break-out counts. Running and Thinking have none, so the
// break-outs can add up to less than the active count.
int BreakOutOf(TesterState s)
{
    switch (s) {
    case TesterState::Syncing:
        return 0;
    case TesterState::Executing:
        return 1;
    case TesterState::Delayed:
        return 2;
    default:
        return -1;
    }
}

// Gives the counter itself, so that the caller can add to or take from it atomically.
std::atomic<quint16>* CountOf(CMonitorGroupData* g, Bucket b)
{
    switch (b) {
    case NotStartedBucket:
        return &g->m_notStartedCount;
    case ActiveBucket:
        return &g->m_activeCount;
    case NormalEndBucket:
        return &g->m_normalEndCount;
    case AbnormalEndBucket:
        return &g->m_abnormalEndCount;
    }
    return nullptr;
}

// On reaching this many samples the older half is dropped, so the series then go on from 5000.
constexpr size_t kMaxResourceSamples = 10000;

} // namespace

int MonitorStateCode(TesterState state)
{
    switch (state) {
    case TesterState::Pending:
        return monitorstates::NotStarted;
    case TesterState::Delayed:
        return monitorstates::SuiteDelay;
    case TesterState::Running:
        return 5; // "Script Code"
    case TesterState::Thinking:
        return 6; // "Thinking"
    case TesterState::Executing:
        return monitorstates::WaitingForResponse;
    case TesterState::Syncing:
        return monitorstates::WaitSharedVarOrSync;
    // Both ways of ending show the same state; only the normal and abnormal end counts tell them
    // apart.
    case TesterState::Done:
    case TesterState::Stopped:
        return monitorstates::Exited;
    }
    return monitorstates::NotStarted;
}

qint16 MonitorRunPhase(vxengine::RunPhase phase)
{
    switch (phase) {
    case vxengine::RunPhase::Starting:
        return 0;
    case vxengine::RunPhase::Running:
    case vxengine::RunPhase::Stopping:
    case vxengine::RunPhase::Cancelling:
        return 1; // the testers still play (or finish their commands)
    case vxengine::RunPhase::Finishing:
        return 2; // the results are being gathered
    case vxengine::RunPhase::Ended:
        return 5;
    }
    return 5;
}

// The feed's own figures of one tester; written only under its status
// block's lock.
struct CMonitorRunFeed::Tester {
    // Owned by m_statuses, not by this struct.
    CMonitorUserStatus* status = nullptr;
    // Null when the run names a group index that does not exist; the tester then counts only for
    // the computer.
    CMonitorGroupData* group = nullptr;
    // Atomic because TesterStateChanged exchanges it before it takes the status block's lock.
    std::atomic<int> state = int(TesterState::Pending);
    uint32_t commands = 0, failures = 0;
    // Like the two above, but set back to 0 at each script start.
    uint32_t scriptCommands = 0, scriptFailures = 0;
    uint32_t recent = 0, recentCount = 0; // the last ten results, bit set: failed
};

struct CMonitorRunFeed::SyncPoint {
    uint32_t expected = 0; // testers the round waits for, as last told
    uint32_t missing = 0;  // left behind by a release that did not wait for them
    bool byRequest = false; // the next release was asked for from the monitor
};

struct CMonitorRunFeed::Transactor {
    // Goes up and down with Entered and Left, whereas entered only grows.
    uint32_t inside = 0;  // testers in it now
    uint32_t entered = 0; // testers that came to it
};

// The status blocks are in a shared vector so that the monitor state can keep them alive beyond
// this feed.
CMonitorRunFeed::CMonitorRunFeed(CMonitorState& state, QString computer)
    : m_state(state), m_computerName(std::move(computer)),
      m_statuses(std::make_shared<std::vector<std::unique_ptr<CMonitorUserStatus>>>())
{
}

// Defined here because the unique_ptr members need the complete Tester, SyncPoint and Transactor
// types to delete their arrays.
CMonitorRunFeed::~CMonitorRunFeed() = default;

void CMonitorRunFeed::RunStarted(const vxengine::RunInfo& info)
{
    if (m_testers)
        return; // one run per feed
    // The previous run's windows close and its records are retired before
    // this run's records take their ids.
    m_state.BeginMonitorRun();
    m_state.m_nRunPhase = 0; // computers are being set up
    m_state.SetRunSuiteName(info.suiteName);
    // Testers beyond the limit get no records, and the handlers ignore their events by comparing
    // the index with this count.
    m_testerCount = std::min<uint32_t>(info.TesterCount(), kMaxTesters);
    m_testers = std::make_unique<Tester[]>(m_testerCount);
    // The tester records hold bare pointers to these blocks, so the blocks must last until the
    // records are freed.
    m_state.KeepUntilRecordsFreed(m_statuses);
    CMonitorUserData::SetScriptTable(info.scripts);
    // The test script view shows a script's source file and compares it
    // with the run's copy of the suite file.
    m_state.SetRunSuiteFilePath(m_suiteFilePath);
    // One entry per script, in the order of info.scripts, because ScriptStarted looks the path up
    // by script index. A source that is not found leaves an empty entry rather than a gap.
    m_sourceFiles.clear();
    for (const QString& name : info.scripts) {
        const QString source = m_scriptFolder.isEmpty() ? QString() : QDir(m_scriptFolder).filePath(name + QStringLiteral(".s"));
        QString shown = !source.isEmpty() && QFileInfo::exists(source) ? source : QString();
        // A path the status field cannot hold is cut at its front and marked
        // "->", which the test script view reports instead of opening.
        constexpr qsizetype room = qsizetype(std::tuple_size_v<decltype(CMonitorUserStatusFields::sourceFile)>) - 1;
        // Measured in bytes of the local encoding, not in characters, since one character may take
        // several bytes.
        if (shown.toLocal8Bit().size() > room) {
            QString tail = shown;
            // Leaves two bytes for the mark. With room for 255 bytes, a plain 300-byte path keeps
            // its last 253.
            while (!tail.isEmpty() && tail.toLocal8Bit().size() > room - 2)
                tail.remove(0, 1);
            shown = QStringLiteral("->") + tail;
        }
        m_sourceFiles.push_back(shown);
    }

    // All testers begin as not started, so that count equals the tester count; both stop at 65535.
    auto record = [](const QString& name, const QString& type, quint32 testers) {
        auto* g = new CMonitorGroupData;
        g->m_name = name;
        g->m_recordType = type;
        g->m_testerType = QStringLiteral("VU");
        g->m_testerCount = quint16(std::min<quint32>(testers, 0xFFFF));
        g->m_notStartedCount = quint16(std::min<quint32>(testers, 0xFFFF));
        return g;
    };
    // Counted before the records are made, because a record takes its tester count when created.
    // Group indexes out of range are skipped.
    std::vector<quint32> perGroup(size_t(info.groups.size()), 0);
    for (uint32_t t = 0; t < m_testerCount; ++t)
        if (info.testerGroup[t] < perGroup.size())
            ++perGroup[info.testerGroup[t]];
    for (int g = 0; g < info.groups.size(); ++g)
        m_groups.push_back(record(info.groups[g], QStringLiteral("Suite"), perGroup[size_t(g)]));
    m_computer = record(m_computerName, QStringLiteral("Computer"), m_testerCount);
    m_computer->m_serverFlag = 0;

    // Testers with their status blocks, each in its group's and the
    // computer's array (one array at a time), then published by id.
    std::vector<CMonitorUserData*> records;
    records.reserve(m_testerCount);
    m_statuses->reserve(m_testerCount);
    for (uint32_t t = 0; t < m_testerCount; ++t) {
        // Each block is allocated on its own, so its address stays valid for the pointers taken
        // below.
        auto& status = m_statuses->emplace_back(std::make_unique<CMonitorUserStatus>());
        auto* tester = new CMonitorUserData;
        tester->m_id = quint16(t);
        tester->m_testerType = QStringLiteral("VU");
        tester->m_pStatus = status.get();
        const uint32_t g = info.testerGroup[t];
        tester->m_pSuiteGroup = g < m_groups.size() ? m_groups[g] : nullptr;
        tester->m_pComputer = m_computer;
        // A tester without a listed number counts as number 1.
        const uint32_t number = t < info.testerNumber.size() ? info.testerNumber[t] : 1;
        tester->m_sortNumber = qint16(std::min<uint32_t>(number, 0x7FFF));
        status->Write([&](CMonitorUserStatusFields& f) {
            f.state = quint32(monitorstates::NotStarted);
            // Stored from 0: number 1 becomes 0, and a number of 0 stays 0.
            f.userNumber = quint16(number > 0 ? number - 1 : 0);
            // No script has started yet.
            f.scriptIndex = -1;
        });
        m_testers[t].status = status.get();
        m_testers[t].group = tester->m_pSuiteGroup;
        records.push_back(tester);
    }
    // Going through the records in order keeps each group's testers sorted by id.
    for (CMonitorGroupData* g : m_groups) {
        auto lock = g->GetTesters().Lock();
        for (CMonitorUserData* tester : records)
            if (tester->m_pSuiteGroup == g)
                g->GetTesters().Add(tester);
    }
    {
        auto lock = m_computer->GetTesters().Lock();
        for (CMonitorUserData* tester : records)
            m_computer->GetTesters().Add(tester);
    }
    // From here the monitor can find a tester by id, so its status, group and computer had to be
    // set before.
    for (CMonitorUserData* tester : records)
        m_state.AddTester(tester);
    {
        auto lock = m_state.m_groupRecords.Lock();
        for (CMonitorGroupData* g : m_groups)
            m_state.m_groupRecords.AddTail(g);
        m_state.m_groupRecords.AddTail(m_computer);
    }
    // The sync point and transactor records, filled before they are
    // published into their lists (under each list's lock).
    auto clampMs = [](int64_t ms) { return qint32(std::clamp<int64_t>(ms, 0, INT32_MAX)); };
    auto count16 = [](uint32_t n) { return quint16(std::min<uint32_t>(n, 0xFFFF)); };
    for (qsizetype i = 0; i < info.syncPoints.size(); ++i) {
        auto* r = new CMonitorSyncPtData(info.syncPoints[i]);
        // A sync point without settings of its own takes the default ones.
        const vxengine::SyncPointSettings settings =
            size_t(i) < info.syncPointSettings.size() ? info.syncPointSettings[size_t(i)] : vxengine::SyncPointSettings{};
        r->GetStatus()->Write([&](CMonitorSyncPtStatusFields& f) {
            f.minDelay = clampMs(settings.minDelayMs);
            f.maxDelay = clampMs(settings.maxDelayMs);
            f.timeout = clampMs(settings.timeoutMs);
        });
        // The position in this vector is the index the engine uses in its sync events; the
        // transactors below follow the same rule.
        m_syncPoints.push_back(r);
    }
    for (const vxengine::TransactorInfo& t : info.transactors) {
        auto* r = new CMonitorTransactorData(t.name);
        r->GetStatus()->Write([&](CMonitorTransactorStatusFields& f) {
            f.targetRate = t.rate;
            f.rateTesters = count16(t.testers);
            f.testers = count16(t.testers);
            f.state = CMonitorTransactorStatusFields::NotStarted;
            f.coordination = t.coordinated ? CMonitorTransactorStatusFields::Coordinated
                                           : CMonitorTransactorStatusFields::NotCoordinated;
            f.rateUnit = quint8(std::clamp(t.rateUnit, 0, 255));
            f.perTester = t.perTester ? 1 : 0;
        });
        m_transactors.push_back(r);
    }
    // Parallel to the record vectors, so one index serves both the record and its figures.
    m_syncFigures = std::make_unique<SyncPoint[]>(m_syncPoints.size());
    m_transactorFigures = std::make_unique<Transactor[]>(m_transactors.size());
    {
        auto lock = m_state.m_syncPoints.Lock();
        for (CMonitorSyncPtData* r : m_syncPoints)
            m_state.m_syncPoints.AddTail(r);
    }
    {
        auto lock = m_state.m_transactors.Lock();
        for (CMonitorTransactorData* r : m_transactors)
            m_state.m_transactors.AddTail(r);
    }
    PublishSharedVariables(info);
    m_state.SetRunClock(0);
    m_state.SetSuiteProgressPercent(0);
    PublishCounts();
    // The testers start as soon as the run has its records.
    m_state.m_nRunPhase = 1;
    // Comes last, when every list is filled and the phase already says that the testers play.
    m_state.MonitorRunPublished();
}

// Moves the run clock forward only. Events may come from several threads and out of order: after
// 5200 ms, an event at 4800 ms changes nothing.
void CMonitorRunFeed::Clock(uint32_t atMs)
{
    uint32_t seen = m_clockMs.load(std::memory_order_relaxed);
    // A failed exchange loads the newer time into seen, and the loop ends once that time is not
    // older than atMs.
    while (atMs > seen && !m_clockMs.compare_exchange_weak(seen, atMs, std::memory_order_relaxed)) {
    }
    // After a successful exchange seen still holds the older time, so this is true only for the
    // caller that moved the clock. The monitor gets whole seconds: 5200 ms is 5.
    if (atMs > seen)
        m_state.SetRunClock(qint32(atMs / 1000));
}

void CMonitorRunFeed::PublishCounts()
{
    // A negative total shows as 0 and one above 65535 as 65535.
    auto clamp = [](int32_t v) { return quint16(std::clamp<int32_t>(v, 0, 0xFFFF)); };
    // The totals are in the order active, ended normally, ended otherwise.
    m_state.SetRunCounters(clamp(m_totals[0]), clamp(m_totals[1]), clamp(m_totals[2]), 0);
    m_state.SetBreakOutCounts({clamp(m_breakOuts[0]), clamp(m_breakOuts[1]), clamp(m_breakOuts[2])});
    // The share of testers that have ended, until the run says it completed.
    if (m_testerCount > 0) {
        // With 200 testers, 30 done and 20 stopped, this gives 50 * 100 / 200 = 25 percent. The
        // 64-bit type keeps the product from overflowing.
        const int64_t ended = std::max<int64_t>(0, int64_t(m_totals[1]) + int64_t(m_totals[2]));
        m_state.SetSuiteProgressPercent(quint16(std::min<int64_t>(ended * 100 / m_testerCount, 100)));
    }
}

void CMonitorRunFeed::RunPhaseChanged(vxengine::RunPhase phase, uint32_t atMs)
{
    if (!m_testers)
        return;
    m_state.m_nRunPhase = MonitorRunPhase(phase);
    Clock(atMs);
    PublishCounts();
}

void CMonitorRunFeed::TesterStateChanged(uint32_t t, TesterState state, uint32_t atMs)
{
    if (t >= m_testerCount)
        return;
    Tester& tr = m_testers[t];
    // The exchange hands each change the state before it, so a tester leaves exactly the bucket it
    // was last put in. A repeated state is dropped and not counted twice.
    const auto old = TesterState(tr.state.exchange(int(state)));
    if (old == state)
        return;
    Clock(atMs);
    const int code = MonitorStateCode(state);
    const bool exited = state == TesterState::Done || state == TesterState::Stopped;
    tr.status->Write([&](CMonitorUserStatusFields& f) {
        f.state = quint32(code);
        f.exitKind = exited ? 2 : 0;
        // The message holds the name of the last failed command, which no longer applies once the
        // tester has ended.
        if (exited)
            f.message = {};
    });
    // Pending to Running moves one tester from not started to active. Running to Executing leaves
    // the buckets alone and only adds one to break-out 1.
    const Bucket from = BucketOf(old), to = BucketOf(state);
    if (from != to) {
        for (CMonitorGroupData* g : {tr.group, m_computer})
            if (g) {
                // Relaxed order is enough, since each counter stands alone and no other data is
                // read on the strength of it.
                CountOf(g, from)->fetch_sub(1, std::memory_order_relaxed);
                CountOf(g, to)->fetch_add(1, std::memory_order_relaxed);
            }
        // Testers not yet started have no slot in the totals, so leaving that bucket only adds to
        // the new one.
        auto total = [&](Bucket b, int d) {
            if (b == ActiveBucket)
                m_totals[0] += d;
            else if (b == NormalEndBucket)
                m_totals[1] += d;
            else if (b == AbnormalEndBucket)
                m_totals[2] += d;
        };
        total(from, -1);
        total(to, +1);
    }
    const int bFrom = BreakOutOf(old), bTo = BreakOutOf(state);
    if (bFrom != bTo) {
        for (CMonitorGroupData* g : {tr.group, m_computer})
            if (g) {
                if (bFrom >= 0)
                    g->m_breakOutCounts[size_t(bFrom)].fetch_sub(1, std::memory_order_relaxed);
                if (bTo >= 0)
                    g->m_breakOutCounts[size_t(bTo)].fetch_add(1, std::memory_order_relaxed);
            }
        if (bFrom >= 0)
            --m_breakOuts[size_t(bFrom)];
        if (bTo >= 0)
            ++m_breakOuts[size_t(bTo)];
    }
    // Published at once only when a tester starts or ends. Changes among active states are
    // frequent and wait for the next PublishCounts, for instance from TransactionRates.
    if (from != to && (to == NormalEndBucket || to == AbnormalEndBucket || from == NotStartedBucket))
        PublishCounts();
}

void CMonitorRunFeed::ScriptStarted(uint32_t t, uint32_t script, uint32_t iteration, uint32_t atMs)
{
    if (t >= m_testerCount)
        return;
    Clock(atMs);
    Tester& tr = m_testers[t];
    tr.status->Write([&](CMonitorUserStatusFields& f) {
        // Reset under the block's lock, because CommandEnded changes the same figures there.
        tr.scriptCommands = tr.scriptFailures = 0;
        f.scriptIndex = qint32(script);
        f.scriptFailureRate = 0;
        // Until some tester has reported its place, the iteration is shown at the outermost level.
        // Afterwards TesterPlaceChanged alone sets the depth and the levels.
        if (!m_placesTold.load(std::memory_order_relaxed)) {
            f.depth = 0;
            f.levelIterations[0] = qint32(std::min<uint32_t>(iteration, 0x7FFFFFFF));
        }
        // No command of this script has begun; CommandStarted sets the line.
        f.sourceLine = 0;
        CMonitorUserStatusFields::SetText(f.sourceFile, script < m_sourceFiles.size() ? m_sourceFiles[script] : QString());
    });
}

void CMonitorRunFeed::CommandStarted(const vxengine::CommandEvent& e)
{
    if (e.tester >= m_testerCount)
        return;
    // The run clock is not moved here; CommandEnded does that with the command's end time.
    m_testers[e.tester].status->Write([&](CMonitorUserStatusFields& f) {
        f.sourceLine = quint16(std::min<uint32_t>(e.sourceLine, 0xFFFF));
        f.commandCount = quint16(std::min<uint32_t>(e.commandCount, 0xFFFF));
    });
}

void CMonitorRunFeed::CommandEnded(const vxengine::CommandEvent& e)
{
    if (e.tester >= m_testerCount)
        return;
    Clock(e.endMs);
    Tester& tr = m_testers[e.tester];
    tr.status->Write([&](CMonitorUserStatusFields& f) {
        ++tr.commands;
        ++tr.scriptCommands;
        // The newest result enters at bit 0 and the mask keeps ten bits. Pass, fail, pass gives
        // binary 010 with a count of 3, so the recent failure rate is 33 percent.
        tr.recent = ((tr.recent << 1) | (e.passed ? 0u : 1u)) & 0x3FF;
        tr.recentCount = std::min<uint32_t>(tr.recentCount + 1, 10);
        if (!e.passed) {
            ++tr.failures;
            ++tr.scriptFailures;
        }
        // Positive for passes in a row, negative for failures: three passes give 3, and a failure
        // after them gives -1. At either end of the range the value stays put instead of
        // overflowing.
        if (e.passed)
            f.streak = f.streak > 0 ? (f.streak < INT32_MAX ? f.streak + 1 : f.streak) : 1;
        else
            f.streak = f.streak < 0 ? (f.streak > INT32_MIN + 1 ? f.streak - 1 : f.streak) : -1;
        // The command was counted above, so the divisor is at least 1; the 64-bit product cannot
        // overflow.
        f.overallFailureRate = quint32(uint64_t(tr.failures) * 100 / tr.commands);
        f.scriptFailureRate = quint32(uint64_t(tr.scriptFailures) * 100 / tr.scriptCommands);
        int recentFailures = 0;
        // Each turn clears the lowest set bit, so the loop runs once per failure.
        for (uint32_t bits = tr.recent; bits; bits &= bits - 1)
            ++recentFailures;
        f.recentFailureRate = qint8(recentFailures * 100 / int(tr.recentCount));
        f.commandCount = quint16(std::min<uint32_t>(e.commandCount, 0xFFFF));
        // A passed command leaves the name of the last failed one in place.
        if (!e.passed && e.name)
            CMonitorUserStatusFields::SetText(f.message, *e.name);
    });
}

void CMonitorRunFeed::SyncArrived(uint32_t syncPoint, uint32_t, uint32_t arrived, uint32_t expected, uint32_t atMs)
{
    Clock(atMs);
    if (syncPoint >= m_syncPoints.size())
        return;
    SyncPoint& figures = m_syncFigures[syncPoint];
    m_syncPoints[syncPoint]->GetStatus()->Write([&](CMonitorSyncPtStatusFields& f) {
        // A tester that a release left behind comes after it: late.
        if (figures.missing > 0) {
            // If a release let 7 of 10 testers go, the next three arrivals count as late.
            --figures.missing;
            f.late = quint16(std::min<uint32_t>(f.late + 1u, 0xFFFF));
        }
        // The wait begins with the first arrival of a round, or with whichever arrival finds the
        // point no longer waiting after a release.
        if (arrived <= 1 || f.state != CMonitorSyncPtStatusFields::Waiting)
            f.waitStart = qint32(std::min<uint32_t>(atMs, INT32_MAX));
        // Kept for SyncReleased, which is told only how many were released.
        figures.expected = expected;
        f.state = CMonitorSyncPtStatusFields::Waiting;
        f.arrived = quint16(std::min<uint32_t>(arrived, 0xFFFF));
        // With 10 expected and 4 arrived, 6 are still to come; more arrivals than expected give 0
        // rather than wrapping around.
        f.toSync = quint16(std::min<uint32_t>(expected > arrived ? expected - arrived : 0, 0xFFFF));
    });
}

void CMonitorRunFeed::SyncReleased(uint32_t syncPoint, uint32_t released, bool timedOut, uint32_t atMs)
{
    Clock(atMs);
    if (syncPoint >= m_syncPoints.size())
        return;
    SyncPoint& figures = m_syncFigures[syncPoint];
    m_syncPoints[syncPoint]->GetStatus()->Write([&](CMonitorSyncPtStatusFields& f) {
        // With 10 expected and 7 released, 3 are left. They count as missing only after a timeout
        // or a request; a normal release sets both figures to 0.
        const uint32_t left = figures.expected > released ? figures.expected - released : 0;
        // A release that did not wait for everyone leaves the others behind.
        const bool early = timedOut || figures.byRequest;
        // A request from the monitor is shown in preference to a timeout.
        f.state = figures.byRequest ? CMonitorSyncPtStatusFields::ReleasedByMonitor
                  : timedOut        ? CMonitorSyncPtStatusFields::ReleasedByTimeout
                                    : CMonitorSyncPtStatusFields::Released;
        f.releaseTime = qint32(std::min<uint32_t>(atMs, INT32_MAX));
        f.arrived = quint16(std::min<uint32_t>(released, 0xFFFF));
        f.toSync = quint16(std::min<uint32_t>(early ? left : 0, 0xFFFF));
        figures.missing = early ? left : 0;
        // The request holds for one release only.
        figures.byRequest = false;
    });
}

// Marks the next release as asked for, so it must come before the SyncReleased it belongs to.
void CMonitorRunFeed::SyncReleasedByRequest(uint32_t syncPoint, uint32_t atMs)
{
    Clock(atMs);
    if (syncPoint >= m_syncPoints.size())
        return;
    SyncPoint& figures = m_syncFigures[syncPoint];
    // No field changes; Write is used for its lock, under which SyncReleased reads and clears the
    // flag.
    m_syncPoints[syncPoint]->GetStatus()->Write([&](CMonitorSyncPtStatusFields&) { figures.byRequest = true; });
}

// The rates themselves are not used. The event serves as an occasion to publish totals and
// break-outs that TesterStateChanged left waiting.
void CMonitorRunFeed::TransactionRates(const std::vector<uint32_t>&, uint32_t, uint32_t atMs)
{
    if (!m_testers)
        return;
    Clock(atMs);
    PublishCounts();
}

void CMonitorRunFeed::TransactorStepped(uint32_t transactor, uint32_t, vxengine::TransactorStep step, uint32_t atMs)
{
    using Fields = CMonitorTransactorStatusFields;
    using vxengine::TransactorStep;
    Clock(atMs);
    if (transactor >= m_transactors.size())
        return;
    Transactor& figures = m_transactorFigures[transactor];
    const qint32 at = qint32(std::min<uint32_t>(atMs, INT32_MAX));
    m_transactors[transactor]->GetStatus()->Write([&](Fields& f) {
        auto beginActive = [&] {
            f.state = Fields::Active;
            f.activeSince = at;
        };
        switch (step) {
        case TransactorStep::Entered:
            ++figures.entered;
            // The start time is set on the first entry only; after everyone has left, the state is
            // Inactive and the old start stays.
            if (figures.inside++ == 0 && f.state == Fields::NotStarted)
                f.startTime = at;
            // A coordinated rate is shared: it is reached once all its
            // testers have come.
            if (f.state != Fields::Active) {
                // With three coordinated testers the first two leave it Arriving and the third
                // makes it Active. Since entered never falls, a later return to an inactive
                // transactor makes it active at once when all have come before.
                if (f.coordination == Fields::Coordinated && figures.entered < f.testers)
                    f.state = Fields::Arriving;
                else
                    beginActive();
            }
            break;
        case TransactorStep::FirstPass:
        case TransactorStep::PassOnTime:
        case TransactorStep::PassLate:
            if (f.transactions < UINT32_MAX)
                ++f.transactions;
            // The first pass is a transaction but has no timing to judge. A first pass, one on
            // time and one late give 3 transactions, 2 counted and 1 late.
            if (step != TransactorStep::FirstPass && f.countedTransactions < UINT32_MAX)
                ++f.countedTransactions;
            if (step == TransactorStep::PassLate && f.lateTransactions < UINT32_MAX)
                ++f.lateTransactions;
            break;
        case TransactorStep::Left:
            // Only the last tester to leave ends the active time; a Left without a matching
            // Entered is ignored.
            if (figures.inside == 0 || --figures.inside > 0)
                break;
            if (f.state == Fields::Active) {
                // Adds the span now ending: 2000 ms so far, active since 5000 and left at 8000,
                // makes 5000. A transactor still Arriving adds nothing.
                const int64_t total = int64_t(f.accumulatedActive) + std::max<int64_t>(0, int64_t(at) - f.activeSince);
                f.accumulatedActive = qint32(std::min<int64_t>(total, INT32_MAX));
            }
            f.state = Fields::Inactive;
            break;
        }
    });
}

void CMonitorRunFeed::RunEnded(const vxengine::RunSummary& summary)
{
    if (!m_testers)
        return;
    Clock(summary.durationMs);
    PublishCounts();
    // A run that ended in another way keeps the share of testers that had ended.
    if (summary.end == vxengine::RunSummary::End::Completed)
        m_state.SetSuiteProgressPercent(100);
    // Lets AddResourceSample send a sample that arrives after the end straight to the windows.
    m_runEnded = true;
    m_state.MonitorRunEnded();
}

void CMonitorRunFeed::AddResourceSample(int64_t runMs, const std::array<double, 14>& v)
{
    // There is no computer record to take samples before RunStarted.
    if (!m_computer)
        return;
    // Readings are rounded and held within the target type; a negative one is stored as 0 and
    // marked in the unmeasured bits below.
    auto u16 = [&](size_t i) { return quint16(v[i] < 0 ? 0 : std::min(std::lround(v[i]), 0xFFFFL)); };
    auto u32 = [&](size_t i) {
        return quint32(v[i] < 0 ? 0 : std::min<double>(std::round(v[i]), double(UINT32_MAX)));
    };
    m_computer->ChangeSamples([&](CMonitorResourceSamples& s) {
        // All series are cut together, because one index means the same sample in each of them.
        if (s.sampleTimes.size() >= kMaxResourceSamples) {
            // The older half goes: the live graph shows the latest part.
            const auto half = std::ptrdiff_t(kMaxResourceSamples / 2);
            for (auto* a : {&s.userCpu, &s.systemCpu, &s.memoryUsed, &s.diskUsed, &s.totalCpu, &s.unmeasured})
                a->erase(a->begin(), a->begin() + std::min<std::ptrdiff_t>(half, std::ptrdiff_t(a->size())));
            for (auto* a : {&s.pagesInput, &s.pagesOutput, &s.queueLength, &s.serviceTime, &s.networkDelay,
                            &s.sampleTimes, &s.diskTransfers[0], &s.diskTransfers[1], &s.diskTransfers[2],
                            &s.diskTransfers[3]})
                a->erase(a->begin(), a->begin() + std::min<std::ptrdiff_t>(half, std::ptrdiff_t(a->size())));
        }
        // The order of v differs from the order of the series: 0 is system, 1 user and 2 total
        // processor use, and 7 to 10 are the four disk transfer series.
        s.systemCpu.push_back(u16(0));
        s.userCpu.push_back(u16(1));
        s.queueLength.push_back(u32(3));
        s.pagesInput.push_back(u32(4));
        s.pagesOutput.push_back(u32(5));
        s.memoryUsed.push_back(u16(6));
        for (size_t d = 0; d < 4; ++d)
            s.diskTransfers[d].push_back(u32(7 + d));
        s.diskUsed.push_back(u16(11));
        s.networkDelay.push_back(u32(12));
        s.serviceTime.push_back(u32(13));
        // In whole seconds: 1999 ms is stored as 1, and a negative time as 0.
        s.sampleTimes.push_back(quint32(std::max<int64_t>(runMs, 0) / 1000));
        s.totalCpu.push_back(u16(2));
        quint16 unmeasured = 0;
        // A negative or NaN reading sets bit i, which tells a stored 0 from a real one. Readings 2
        // and 11 missing give 4 + 2048 = 2052.
        for (size_t i = 0; i < v.size(); ++i)
            if (!(v[i] >= 0))
                unmeasured = quint16(unmeasured | (1u << i));
        s.unmeasured.push_back(unmeasured);
    });
    // The resource scheduler pauses when the run ends: the sample taken as
    // the sampler stops reaches the windows at once, so that they keep the
    // run's last readings (a run shorter than the resource interval has no
    // other).
    if (m_runEnded && (m_state.GetMonitorViewMask() & CMonitorState::ViewResourceMonitoring))
        m_state.PostResourceTickToComputerViews();
}

namespace {

// The run's table as the monitor's records see it: a change from the
// shared variables window reaches the running engine's table directly.
class CEngineShVarTable : public CMonitorShVarTable
{
public:
    // Shares ownership of the engine's table, so the records can still use it after the engine has
    // let go.
    explicit CEngineShVarTable(std::shared_ptr<vxengine::SharedVariables> table) : m_table(std::move(table)) {}
    qint32 GetValue(int index) const override { return m_table->Value(index); }
    qint32 Apply(int index, char op, qint32 operand) override
    {
        int32_t result = 0;
        m_table->Apply(index, op, operand, &result);
        return result;
    }

private:
    std::shared_ptr<vxengine::SharedVariables> m_table;
};

} // namespace

void CMonitorRunFeed::PublishSharedVariables(const vxengine::RunInfo& info)
{
    if (!info.sharedVariableTable)
        return;
    // One adapter serves all the records; each record carries the index of its own variable. A run
    // without a table publishes none.
    auto table = std::make_shared<CEngineShVarTable>(info.sharedVariableTable);
    auto lock = m_state.m_sharedVariables.Lock();
    for (int i = 0; i < info.sharedVariables.size(); ++i)
        m_state.m_sharedVariables.AddTail(new CMonitorShVarData(info.sharedVariables[i], i, table));
}

} // namespace runfeed

namespace runfeed {

void CMonitorRunFeed::TesterPlaceChanged(uint32_t t, const vxengine::TesterPlace& place, uint32_t atMs)
{
    if (t >= m_testerCount)
        return;
    // Set by the first report from any tester and never cleared here, so from then on
    // ScriptStarted leaves the levels alone for all testers.
    m_placesTold.store(true, std::memory_order_relaxed);
    Clock(atMs);
    m_testers[t].status->Write([&](CMonitorUserStatusFields& f) {
        // A depth outside the field's levels is pulled to the nearest one, which also keeps the
        // array indexes below in range.
        f.depth = std::clamp(place.depth, 0, CMonitorUserStatusFields::kLevels - 1);
        // Levels below the present depth are set to 0, so numbers from a deeper earlier place do
        // not linger. At depth 1, levels 0 and 1 are filled.
        for (size_t l = 0; l < size_t(CMonitorUserStatusFields::kLevels); ++l) {
            const bool used = int(l) <= f.depth;
            f.levelIterations[l] = used ? place.iterations[l] : 0;
            f.levelPositions[l] = used ? place.positions[l] : 0;
            f.levelScenarios[l] = used ? place.scenarios[l] : 0;
        }
    });
}

// Must be called before RunStarted, which reads both paths once while it builds the records.
void CMonitorRunFeed::SetRunFiles(const QString& scriptFolder, const QString& suiteFilePath)
{
    m_scriptFolder = scriptFolder;
    m_suiteFilePath = suiteFilePath;
}

} // namespace runfeed
