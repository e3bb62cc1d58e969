/*
 * Plays a plan's virtual testers on a few worker threads and writes what they do to a master log.
 * Start opens the log, prepares the plan into numbered tables and queues one timed entry per
 * tester. A worker pops an entry when it is due and advances that tester through its stack of plan
 * nodes until it must wait, which queues it again or parks it at a sync point. A driver thread
 * reports rates and, once no tester remains, joins the workers, closes the log and tells the
 * observers. The last part ties the engine to the launch library, with one current run.
 */
#include "platform/vxengine/executionengine.h"

#include "launch/launchinfoblock.h"
#include "platform/vxengine/masterlogstream.h"
#include "platform/vxlaunch/vxlaunchlibrary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vxengine {

namespace {

using Clock = std::chrono::steady_clock;
using Op = vuscript::Op;

// Set in an Entry's id to mark a sync timer. Tester indexes stay far below this bit, because
// Prepare refuses more than 1,000,000 testers.
constexpr uint32_t kSyncTimerBit = 0x80000000u;
// A worker hands its records to the log in lots of about this size. One Advance call may add
// several records, so a batch can end a little above it.
constexpr size_t kBatchRecords = 256;

// Ordered by strength: RequestEnd ignores a request that is not above the current one, so Stop can
// grow into Cancel but not the other way round.
enum class StopMode : int { None = 0, Stop = 1, Cancel = 2 };

// xorshift64*: small, fast and the same on every machine for one seed.
struct Rng {
    // Must not be 0, since the shifts and xors would then give 0 for ever; the constructor
    // replaces a zero seed with a fixed constant.
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next()
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    // [0, 1)
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Gives 0 to n - 1, and 0 for n = 0, where the remainder would divide by zero.
    uint64_t Below(uint64_t n) { return n ? Next() % n : 0; }
};

// A script command ready to run: its strings interned, its sync point and
// transaction numbered.
struct Cmd {
    Op op = Op::Think;
    uint32_t line = 0;
    int64_t us = 0;          // think time or duration
    uint32_t nameString = 0; // master log string of the command ID
    bool pass = true;
    bool error = false;      // a request whose outcome is "error"
    // The table it refers to depends on op: info.transactions for a begin or end, info.syncPoints
    // for a sync. Other commands leave it 0.
    uint32_t index = 0;      // sync point or transaction number
    const QString* name = nullptr;
};

// One script in the form the testers run it. Prepare builds it and the run only reads it, so the
// workers share it without a lock.
struct ScriptCode {
    uint32_t nameString = 0;
    std::vector<Cmd> cmds;
    ScriptOptions options;
};

// One level of a tester's walk through the plan tree. The tester's own progress is kept here and
// not in the Node, which all testers of the group share. What pos and startUs mean changes with
// the node's kind.
struct Frame {
    const Node* node = nullptr;
    int pass = 0;    // passes (or runs) done
    int pos = 0;     // child position, program counter, or a step flag
    int chosen = -1; // the child under way
    int64_t startUs = 0; // transactor: start of the current pass; balance: the child's start
    int64_t endUs = 0;   // transactor: end of its duration
    bool delayed = false; // script: its start delay is over for this run
    std::vector<uint8_t> used; // random without replacement
    bool entered = false; // transactor: the tester came to it (and has not left)
};

// A transaction begun but not yet ended. It belongs to the tester and not to a script frame, so a
// later script can end what an earlier one began.
struct OpenTransaction {
    uint32_t index;
    uint32_t nameString;
    uint32_t line;
    int64_t startUs;
};

// No lock guards a tester's walk. It is either in the queue once, in one sync point's waiting
// list, or in the hands of one worker, so code that queues or parks a tester must not touch it
// afterwards: another worker may already be running it.
struct Tester {
    uint32_t index = 0, group = 0, number = 0;
    std::vector<Frame> stack;
    std::vector<OpenTransaction> open;
    Rng rng{1};
    uint32_t commandCount = 0;
    TesterState state = TesterState::Pending;
    bool started = false;
    bool ended = false;
    // A request or call under way.
    bool pending = false;
    // Kept across the wait, so that the record made at completion can carry the time the command
    // was sent.
    int64_t pendingStartUs = 0;
};

// The mutex guards what changes during the run: waiting, departed, generation and the random
// state. The other fields are set in Prepare. A thread holding it may go on to take queueMutex;
// taking the two in the opposite order could lock two threads against each other.
struct SyncState {
    std::mutex mutex;
    std::vector<uint32_t> waiting;
    uint32_t participants = 0;
    uint32_t departed = 0;
    // Goes up by one at each release, so a timer queued for an earlier group of arrivals can be
    // told from a current one.
    uint32_t generation = 0;
    int64_t timeoutUs = 0;
    SyncPoint rule;
    Rng rng{1};
};

// Shared state of a selector all testers take from.
struct SharedSelector {
    std::mutex mutex;
    uint64_t next = 0;
    std::vector<double> load; // per child: runs or microseconds
};

// A piece of work and its time in microseconds since t0. A due of 0 is already past, which is how
// a stop brings testers forward.
struct Entry {
    int64_t due;
    uint32_t id;  // tester, or kSyncTimerBit | sync point
    uint32_t gen; // sync timer: the generation it times
    bool operator<(const Entry& o) const { return due > o.due; } // a min-heap through std::*_heap
};

} // namespace

// Prepare fills the tables before any thread starts. After that queueMutex guards the queue, each
// sync point and shared selector has a mutex of its own, and the run-wide counts are atomics.
struct ExecutionEngine::Impl {
    EngineOptions options;
    std::vector<IRunObserver*> observers;
    std::vector<std::shared_ptr<IRunObserver>> ownedObservers;
    RunSummary summary;
    RunInfo info;
    Plan plan;
    std::unique_ptr<MasterLogStream> log;
    std::vector<ScriptCode> scripts;
    QHash<QString, uint32_t> scriptIndex;
    QHash<QString, uint32_t> syncIndex;
    QHash<QString, uint32_t> transactionIndex;
    std::vector<std::unique_ptr<SyncState>> syncs;
    std::vector<std::unique_ptr<SharedSelector>> shared;
    std::vector<std::vector<uint32_t>> groupSyncs; // per group: the sync points its testers take part in
    std::vector<Tester> testers;
    uint32_t errorMessage = 0;
    Clock::time_point t0;

    // The timer queue.
    std::mutex queueMutex;
    std::condition_variable queueCv;
    std::condition_variable driverCv; // the driver's own: a worker's wake-up never goes to it
    std::vector<Entry> heap;
    // Holds a StopMode. It is written under queueMutex so that Schedule, reading it under the same
    // mutex, cannot miss a stop whose sweep through the queue is already over.
    std::atomic<int> stop{0};
    // Testers that have not ended yet. At 0 the workers and the driver leave their loops.
    std::atomic<uint32_t> remaining{0};
    std::atomic<uint32_t> active{0};
    std::mutex activeMutex;
    std::atomic<uint64_t> failures{0};
    std::atomic<uint32_t> done{0};
    // One counter per transaction name. The vector is replaced as a whole once the names are
    // numbered, because atomics cannot be moved as a growing vector would need.
    std::vector<std::atomic<uint32_t>> transactionsEnded;

    std::vector<std::thread> workers;
    std::thread driver;
    std::atomic<int> phase{int(RunPhase::Starting)};
    mutable std::mutex endMutex;
    std::condition_variable endCv;
    bool ended = false;
    bool started = false;

    // The steady clock keeps waits and durations right even when the computer's time of day is
    // changed during a run.
    int64_t NowUs() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    }
    // Cuts down to whole milliseconds and takes a negative time as 0: 1999 gives 1, -5 gives 0.
    static uint32_t Ms(int64_t us) { return uint32_t(std::max<int64_t>(0, us) / 1000); }

    // Calls the observers in the order they were added, on the thread that reports, so a slow
    // observer holds up that worker or the driver.
    template <class F> void Notify(F&& f)
    {
        for (IRunObserver* o : observers)
            f(*o);
    }

    // Phase changes are serialised, and none comes after Finishing began.
    std::mutex phaseMutex;
    bool finishing = false;
    void SetPhase(RunPhase p)
    {
        // Storing and reporting under one lock lets observers see the phases in the order they
        // took effect.
        std::lock_guard lock(phaseMutex);
        if (finishing)
            return;
        finishing = p == RunPhase::Finishing;
        phase.store(int(p));
        const uint32_t at = Ms(NowUs());
        Notify([&](IRunObserver& o) { o.RunPhaseChanged(p, at); });
    }

    // The number of a sync point or transaction name, numbering it when new.
    static uint32_t Number(QHash<QString, uint32_t>& index, QStringList& names, const QString& name)
    {
        // A number is the name's place in names, so the hash and the list must grow together: with
        // two names known, a new one becomes 2.
        auto it = index.constFind(name);
        if (it == index.constEnd()) {
            it = index.insert(name, uint32_t(names.size()));
            names << name;
        }
        return *it;
    }
    // A record of tester t's next command, sent at startUs and received at endUs.
    static MasterLogRecord Record(Tester& t, uint32_t command, uint32_t script, uint32_t line, uint8_t responseClass,
                                  bool passed, int64_t startUs, int64_t endUs)
    {
        MasterLogRecord r;
        r.command = command;
        r.script = script;
        r.tester = t.index;
        r.sourceLine = line;
        // Numbers the record within its tester. Call Record just once per record and in the order
        // the records are to be counted.
        r.commandCount = ++t.commandCount;
        r.status = passed ? CS_PASS : CS_FAIL;
        r.responseClass = responseClass;
        r.firstSent = r.lastSent = Ms(startUs);
        r.firstRecv = r.lastRecv = Ms(endUs);
        return r;
    }
    bool Prepare(QString* error);
    void PrepareNode(Node& node, uint32_t group, QSet<uint32_t>& groupSync);
    void Launch();
    void WorkerLoop();
    void Drive();
    void Schedule(Tester& t, int64_t due);
    void Advance(Tester& t, int64_t now, std::vector<MasterLogRecord>& batch);
    bool RunScriptStep(Tester& t, Frame& f, int64_t now, std::vector<MasterLogRecord>& batch, bool& wait);
    void CompletePending(Tester& t, const Cmd& c, Frame& f, int64_t now, std::vector<MasterLogRecord>& batch,
                         bool record);
    bool Arrive(Tester& t, uint32_t sync, int64_t now);
    void ReleaseLocked(SyncState& s, uint32_t sync, bool timedOut, int64_t now);
    void SyncTimer(uint32_t sync, uint32_t gen, int64_t now);
    void EndTester(Tester& t, int64_t now, bool completed);
    void SetState(Tester& t, TesterState s, int64_t now)
    {
        if (t.state == s)
            return;
        t.state = s;
        const uint32_t at = Ms(now);
        Notify([&](IRunObserver& o) { o.TesterStateChanged(t.index, s, at); });
    }
    // Load points are taken in the order the counts change; a tester's own
    // clock may lag another's by a little, so a point never goes back in time
    // (the timeline must end with the count that is really left).
    uint32_t lastLoadMs = 0;
    void LoadPoint(int delta, int64_t now)
    {
        std::lock_guard lock(activeMutex);
        const uint32_t n = delta > 0 ? active.fetch_add(1) + 1 : active.fetch_sub(1) - 1;
        // With a point already logged at 12 ms, a tester whose own time is 11 ms has its point
        // logged at 12 ms as well.
        lastLoadMs = std::max(lastLoadMs, Ms(now));
        log->AddLoadPoint(lastLoadMs, n);
    }
    void RequestEnd(StopMode mode);
    void Finish();

    // Transactors: numbered by name as the plan is prepared; the ones the
    // group being prepared holds.
    QHash<QString, uint32_t> transactorIndex;
    QSet<uint32_t> groupTransactors;
    // A release asked for from outside: true when testers were waiting.
    bool ReleaseOnRequest(uint32_t sync)
    {
        SyncState& s = *syncs[sync];
        std::lock_guard lock(s.mutex);
        // With nobody waiting, a request leaves nothing behind for later arrivals. During a stop
        // RequestEnd empties the waiting lists itself.
        if (s.waiting.empty() || stop.load() != 0)
            return false;
        const int64_t now = NowUs();
        const uint32_t at = Ms(now);
        // Sent before the release, so observers can tell the SyncReleased that follows from one
        // caused by the last arrival.
        Notify([&](IRunObserver& o) { o.SyncReleasedByRequest(sync, at); });
        ReleaseLocked(s, sync, false, now);
        return true;
    }
    void StepAtTransactor(Tester& t, Frame& f, TransactorStep step, int64_t now)
    {
        if (f.node->index < 0)
            return;
        if (step == TransactorStep::Entered)
            f.entered = true;
        else if (step == TransactorStep::Left) {
            // Left is reported only after an Entered. EndTester asks for it on every transactor in
            // the stack, which may include one that was pushed but not yet begun when the stop
            // came.
            if (!f.entered)
                return;
            f.entered = false;
        }
        const uint32_t at = Ms(now);
        const uint32_t index = uint32_t(f.node->index);
        Notify([&](IRunObserver& o) { o.TransactorStepped(index, t.index, step, at); });
    }
};

// ------------------------------------------------------------ preparation

void ExecutionEngine::Impl::PrepareNode(Node& node, uint32_t group, QSet<uint32_t>& groupSync)
{
    // Stores in node.index the number the run uses for this node, then does the same for its
    // children. Which table the number belongs to depends on the kind: scripts, sync points,
    // transactors or shared selectors.
    switch (node.kind) {
    case NodeKind::Script: {
        auto it = scriptIndex.constFind(node.name);
        // -1 marks a script the plan does not hold; Prepare turns it into an error once the
        // group's tree is numbered.
        node.index = it == scriptIndex.constEnd() ? -1 : int32_t(*it);
        // A sync command inside a script makes the whole group take part in that sync point, just
        // as a Sync node does.
        if (node.index >= 0)
            for (const Cmd& c : scripts[size_t(node.index)].cmds)
                if (c.op == Op::Sync)
                    groupSync.insert(c.index);
        break;
    }
    case NodeKind::Sync: {
        const uint32_t n = Number(syncIndex, info.syncPoints, node.name);
        node.index = int32_t(n);
        groupSync.insert(n);
        break;
    }
    case NodeKind::Transactor: {
        auto it = transactorIndex.constFind(node.name);
        // Transactors of the same name share one entry, and the first one met supplies its
        // settings.
        if (it == transactorIndex.constEnd()) {
            it = transactorIndex.insert(node.name, uint32_t(info.transactors.size()));
            TransactorInfo ti;
            ti.name = node.name;
            ti.coordinated = node.coordinated;
            ti.perTester = node.perTester;
            ti.rate = node.rate;
            ti.rateUnit = node.rateUnit;
            info.transactors.push_back(ti);
        }
        node.index = int32_t(*it);
        groupTransactors.insert(*it);
        break;
    }
    case NodeKind::NextAvailable:
    case NodeKind::BalanceTime:
    case NodeKind::BalanceFrequency: {
        // These kinds choose by what all testers have done so far, so the node gets one shared
        // state, with a load of 0 for each child.
        node.index = int32_t(shared.size());
        auto s = std::make_unique<SharedSelector>();
        s->load.assign(node.children.size(), 0.0);
        shared.push_back(std::move(s));
        break;
    }
    default:
        break;
    }
    for (Node& c : node.children)
        PrepareNode(c, group, groupSync);
}

bool ExecutionEngine::Impl::Prepare(QString* error)
{
    // The order below matters. Scripts come before groups, because PrepareNode looks them up by
    // name. Sync states follow the groups, because a Sync node can add a new sync point. Testers
    // come after those states, because each is counted there as a participant.
    MasterLogWriter& w = log->Writer();
    info.suiteName = plan.suiteName;
    for (const SyncPoint& sp : plan.syncPoints)
        Number(syncIndex, info.syncPoints, sp.name);
    // Scripts in name order, so that indexes do not depend on hashing.
    QStringList names = plan.scripts.keys();
    names.sort();
    for (const QString& name : names) {
        const vuscript::Program& program = plan.scripts[name];
        ScriptCode code;
        code.nameString = w.Intern(name.toStdString());
        code.options = plan.scriptOptions.value(name);
        for (const vuscript::Command& c : program.commands) {
            Cmd cmd;
            cmd.op = c.op;
            cmd.line = uint32_t(std::max(0, c.line));
            // Limited first, then turned into microseconds: -5 becomes 0 and 250 becomes 250000.
            cmd.us = std::clamp<int64_t>(c.milliseconds, 0, vuscript::kMaxMilliseconds) * 1000;
            switch (c.op) {
            case Op::Request:
                // A request passes only on "pass", so an unknown outcome counts as failed. A
                // verification, below, is the reverse: it fails only on "fail".
                cmd.pass = c.outcome == QLatin1String("pass");
                cmd.error = c.outcome == QLatin1String("error");
                cmd.nameString = w.Intern(c.name.toStdString());
                break;
            case Op::Call:
                // The library is part of the logged name, so "a.open" and "b.open" stay apart.
                cmd.nameString = w.Intern((c.library + QLatin1Char('.') + c.name).toStdString());
                break;
            case Op::Verify:
                cmd.pass = c.outcome != QLatin1String("fail");
                cmd.nameString = w.Intern(c.name.toStdString());
                break;
            case Op::TransactionBegin:
            case Op::TransactionEnd:
                cmd.index = Number(transactionIndex, info.transactions, c.name);
                cmd.nameString = w.Intern(c.name.toStdString());
                break;
            case Op::Sync:
                cmd.index = Number(syncIndex, info.syncPoints, c.name);
                break;
            case Op::Think:
                break;
            }
            code.cmds.push_back(cmd);
        }
        scriptIndex.insert(name, uint32_t(scripts.size()));
        info.scripts << name;
        scripts.push_back(std::move(code));
    }
    // Names stay where they are (the plan outlives the run), so events may point at them.
    for (const QString& name : names) {
        const vuscript::Program& program = plan.scripts[name];
        ScriptCode& code = scripts[scriptIndex.value(name)];
        for (qsizetype i = 0; i < program.commands.size(); ++i)
            code.cmds[size_t(i)].name = &program.commands[i].name;
    }
    errorMessage = w.Intern("error");

    // Added up in 64 bits, so that several huge groups cannot wrap round to a small sum and pass
    // the limit below.
    uint64_t total = 0;
    for (const Group& g : plan.groups)
        total += g.testers;
    if (total == 0) {
        *error = QStringLiteral("The suite has no virtual testers to play: its groups have no users.");
        return false;
    }
    if (total > 1000000) {
        *error = QStringLiteral("The suite asks for %1 virtual testers; the engine plays at most 1,000,000.").arg(total);
        return false;
    }
    groupSyncs.resize(plan.groups.size());
    for (size_t gi = 0; gi < plan.groups.size(); ++gi) {
        Group& g = plan.groups[gi];
        QSet<uint32_t> used;
        // Emptied for each group. Being a set, it adds the group's testers to a transactor once,
        // even when the group reaches that transactor in several places.
        groupTransactors.clear();
        PrepareNode(g.root, uint32_t(gi), used);
        for (uint32_t tr : groupTransactors)
            info.transactors[tr].testers += g.testers;
        // Searches the tree depth first and stops at the first script without a number, so the
        // error names one script. A std::function is used because the lambda calls itself.
        std::function<bool(const Node&)> missing = [&](const Node& n) {
            if (n.kind == NodeKind::Script && n.index < 0) {
                *error = QStringLiteral("The test script \"%1\" of group \"%2\" was not found.").arg(n.name, g.name);
                return true;
            }
            for (const Node& c : n.children)
                if (missing(c))
                    return true;
            return false;
        };
        if (missing(g.root))
            return false;
        // A hash set has no order to rely on; sorting gives the group its sync points in number
        // order, the order in which EndTester visits them.
        groupSyncs[gi].assign(used.begin(), used.end());
        std::sort(groupSyncs[gi].begin(), groupSyncs[gi].end());
        info.groups << g.name;
    }
    syncs.clear();
    for (qsizetype i = 0; i < info.syncPoints.size(); ++i) {
        auto s = std::make_unique<SyncState>();
        // Each sync point has its own random stream, made from the plan's seed and the point's
        // number, so draws at one point do not shift those at another.
        s->rng = Rng(uint64_t(plan.seed) * 0xD1B54A32D192ED03ull + uint64_t(i) + 1);
        // A sync point known only from a script or a node finds no match here. Its timeout stays
        // 0, and Arrive then queues no timer for it.
        for (const SyncPoint& sp : plan.syncPoints)
            if (sp.name == info.syncPoints[i]) {
                s->timeoutUs = sp.timeoutMs * 1000;
                s->rule = sp;
            }
        const SyncPoint& rule = s->rule;
        // Observers get a range either way: minimum and maximum for a staggered rule, the fixed
        // restart delay twice for the other.
        info.syncPointSettings.push_back({rule.staggered ? rule.minMs : rule.restartMs,
                                          rule.staggered ? rule.maxMs : rule.restartMs, rule.timeoutMs});
        syncs.push_back(std::move(s));
    }
    testers.resize(size_t(total));
    uint32_t index = 0;
    for (size_t gi = 0; gi < plan.groups.size(); ++gi) {
        const Group& g = plan.groups[gi];
        // The number starts again at 1 in each group while the index runs on. With groups of 2 and
        // 3 testers, the second group's first tester has number 1 and index 2.
        for (uint32_t n = 1; n <= g.testers; ++n, ++index) {
            Tester& t = testers[index];
            t.index = index;
            t.group = uint32_t(gi);
            t.number = n;
            // Seeded by the tester's index and not by thread, so a tester draws the same sequence
            // for the same seed, whichever worker plays it.
            t.rng = Rng(uint64_t(plan.seed) * 0x9E3779B97F4A7C15ull + index + 1);
            info.testerGroup.push_back(uint32_t(gi));
            info.testerNumber.push_back(n);
            w.AddTester(g.name.toStdString(), n, index + 1);
            for (uint32_t s : groupSyncs[gi])
                ++syncs[s]->participants;
        }
    }
    transactionsEnded = std::vector<std::atomic<uint32_t>>(size_t(info.transactions.size()));
    // The suite's shared variables, at their initial values.
    info.sharedVariableTable = std::make_shared<SharedVariables>(plan.sharedVariables);
    info.sharedVariables = info.sharedVariableTable->Names();
    return true;
}

// ------------------------------------------------------------ the queue

void ExecutionEngine::Impl::Schedule(Tester& t, int64_t due)
{
    {
        // The mode is read and the entry pushed under one lock. So either RequestEnd's sweep finds
        // the entry, or this call sees the mode and queues the tester for now. Once the lock is
        // gone another worker may run the tester, so callers finish with it before they call.
        std::lock_guard lock(queueMutex);
        // A Stop lets a command under way finish; everything else ends now.
        const int mode = stop.load();
        if (mode == int(StopMode::Cancel) || (mode == int(StopMode::Stop) && !t.pending))
            due = 0;
        heap.push_back({due, t.index, 0});
        std::push_heap(heap.begin(), heap.end());
    }
    // One entry needs one worker. A worker asleep until a later due time wakes, looks at the front
    // of the heap again and sets its wait anew.
    queueCv.notify_one();
}

void ExecutionEngine::Impl::RequestEnd(StopMode mode)
{
    int current = stop.load();
    // Once the last tester has ended there is nothing to stop, and the run keeps the end it
    // reached.
    if (current >= int(mode) || remaining.load() == 0)
        return;
    {
        std::lock_guard lock(queueMutex);
        // Looked at again under the lock, since another thread may have asked for the same or a
        // stronger end in the meantime.
        current = stop.load();
        if (current >= int(mode))
            return;
        stop.store(int(mode));
        // Brings the queued testers forward to now. A Stop leaves those with a command under way
        // at their time, so the command completes and is recorded; a Cancel moves them too. Sync
        // timers keep their time.
        for (Entry& e : heap)
            if (!(e.id & kSyncTimerBit) && (mode == StopMode::Cancel || !testers[e.id].pending))
                e.due = 0;
        // The due times were changed in place, which breaks the heap order, so it is built anew.
        std::make_heap(heap.begin(), heap.end());
    }
    SetPhase(mode == StopMode::Cancel ? RunPhase::Cancelling : RunPhase::Stopping);
    const int64_t now = NowUs();
    // Testers parked at a sync point have no queue entry, so the sweep above cannot reach them.
    // Releasing them queues them, and Schedule makes them due at once. The mode was stored first,
    // so a tester arriving after its point was emptied is turned away by Arrive.
    for (size_t i = 0; i < syncs.size(); ++i) {
        std::lock_guard lock(syncs[i]->mutex);
        if (!syncs[i]->waiting.empty())
            ReleaseLocked(*syncs[i], uint32_t(i), false, now);
    }
    queueCv.notify_all();
}

void ExecutionEngine::Impl::WorkerLoop()
{
    std::vector<MasterLogRecord> batch;
    batch.reserve(kBatchRecords);
    std::unique_lock lock(queueMutex);
    for (;;) {
        // The lock is held at the top of each round. It is let go while a tester runs or records
        // are pushed, so both this test and the queue must be looked at afresh.
        if (remaining.load() == 0)
            break;
        const int64_t now = NowUs();
        if (heap.empty() || heap.front().due > now) {
            // Nothing due: hand the records over before sleeping, so that
            // the log never waits on an idle worker.
            if (!batch.empty()) {
                lock.unlock();
                log->Push(batch.data(), batch.size());
                batch.clear();
                lock.lock();
            } else if (heap.empty()) {
                // The queue can be empty with testers left: they are in other workers' hands or
                // parked at a sync point. A push or the end of the last tester wakes this worker.
                queueCv.wait(lock);
            } else {
                queueCv.wait_until(lock, t0 + std::chrono::microseconds(heap.front().due));
            }
            continue;
        }
        // The entry is taken out before the lock is released, so no other worker can get the same
        // tester.
        std::pop_heap(heap.begin(), heap.end());
        const Entry e = heap.back();
        heap.pop_back();
        lock.unlock();
        if (e.id & kSyncTimerBit)
            SyncTimer(e.id & ~kSyncTimerBit, e.gen, now);
        else
            Advance(testers[e.id], std::max(now, e.due), batch);
        if (batch.size() >= kBatchRecords) {
            log->Push(batch.data(), batch.size());
            batch.clear();
        }
        lock.lock();
    }
    lock.unlock();
    // Hands over what is left. The driver joins the workers before it finishes the log, so these
    // records still get in.
    if (!batch.empty())
        log->Push(batch.data(), batch.size());
    queueCv.notify_all();
}

// ------------------------------------------------------------ testers

void ExecutionEngine::Impl::EndTester(Tester& t, int64_t now, bool completed)
{
    if (t.ended)
        return;
    t.ended = true;
    // From the innermost node outwards, so a nested transactor is left before the one around it.
    for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it)
        if (it->node && it->node->kind == NodeKind::Transactor)
            StepAtTransactor(t, *it, TransactorStep::Left, now);
    t.stack.clear();
    t.open.clear();
    t.pending = false;
    SetState(t, completed ? TesterState::Done : TesterState::Stopped, now);
    if (completed)
        done.fetch_add(1);
    // A tester stopped before its first step was not counted as active, so it must not be taken
    // off the count.
    if (t.started)
        LoadPoint(-1, now);
    for (uint32_t s : groupSyncs[t.group]) {
        SyncState& st = *syncs[s];
        std::lock_guard lock(st.mutex);
        // A departure can complete a sync point: with 10 participants, 6 waiting and 3 departed,
        // the fourth to leave makes 6 + 4 = 10 and frees the six, who would otherwise wait for
        // someone who cannot come.
        ++st.departed;
        if (!st.waiting.empty() && st.waiting.size() + st.departed >= st.participants)
            ReleaseLocked(st, s, false, now);
    }
    if (remaining.fetch_sub(1) == 1) {
        // The lock is taken although no data changes: a thread that has just read the old count is
        // then either already waiting, and gets the wake-up, or has yet to read the new count.
        std::lock_guard lock(queueMutex);
        queueCv.notify_all();
        driverCv.notify_all();
    }
}

void ExecutionEngine::Impl::ReleaseLocked(SyncState& s, uint32_t sync, bool timedOut, int64_t now)
{
    // The caller holds s.mutex. The list is emptied before anyone is queued, so a released tester
    // that comes back to this point joins a new group.
    std::vector<uint32_t> released;
    released.swap(s.waiting);
    ++s.generation;
    const uint32_t at = Ms(now);
    Notify([&](IRunObserver& o) { o.SyncReleased(sync, uint32_t(released.size()), timedOut, at); });
    for (uint32_t id : released) {
        int64_t afterMs = s.rule.restartMs;
        // Each tester gets its own delay, with both ends included: for 100 to 300 ms, Below(201)
        // gives 0 to 200, so the delay is 100 to 300. Otherwise all restart after the same time.
        if (s.rule.staggered)
            afterMs = s.rule.minMs + int64_t(s.rng.Below(uint64_t(s.rule.maxMs - s.rule.minMs) + 1));
        Schedule(testers[id], now + afterMs * 1000);
    }
}

bool ExecutionEngine::Impl::Arrive(Tester& t, uint32_t sync, int64_t now)
{
    SyncState& s = *syncs[sync];
    std::lock_guard lock(s.mutex);
    // False means the tester was not parked and the caller still holds it. True means it is parked
    // or already queued again, and the caller must leave it alone.
    if (stop.load() != 0)
        return false;
    s.waiting.push_back(t.index);
    const uint32_t arrived = uint32_t(s.waiting.size());
    // Testers that have ended are no longer expected: with 10 participants and 3 departed, the
    // seventh arrival releases the group.
    const uint32_t expected = s.participants - std::min(s.participants, s.departed);
    const uint32_t at = Ms(now);
    Notify([&](IRunObserver& o) { o.SyncArrived(sync, t.index, arrived, expected, at); });
    SetState(t, TesterState::Syncing, now);
    if (arrived >= expected) {
        // The last one in is released with the others (it is queued too,
        // and this thread lets go of it).
        ReleaseLocked(s, sync, false, now);
        return true;
    }
    // The first arrival starts the clock for the whole group, and later ones do not extend it. A
    // timeout of 0 means no timer.
    if (arrived == 1 && s.timeoutUs > 0) {
        {
            std::lock_guard qlock(queueMutex);
            // Pushed directly and not through Schedule, which handles testers only. The current
            // generation goes along, so the timer can tell later whether its group is still there.
            heap.push_back({now + s.timeoutUs, kSyncTimerBit | sync, s.generation});
            std::push_heap(heap.begin(), heap.end());
        }
        queueCv.notify_one();
    }
    return true;
}

void ExecutionEngine::Impl::SyncTimer(uint32_t sync, uint32_t gen, int64_t now)
{
    SyncState& s = *syncs[sync];
    std::lock_guard lock(s.mutex);
    // A timer is not taken out of the queue when its group is released early. If it was queued in
    // generation 0 and the point now stands at 1, it does nothing, so a later group is not cut
    // short.
    if (s.generation == gen && !s.waiting.empty())
        ReleaseLocked(s, sync, true, now);
}

void ExecutionEngine::Impl::CompletePending(Tester& t, const Cmd& c, Frame& f, int64_t now,
                                            std::vector<MasterLogRecord>& batch, bool record)
{
    t.pending = false;
    // pos stayed on the command while it was under way, so that Advance could find it again; only
    // now does the script move on.
    ++f.pos;
    // A cancelled command leaves no record and no end event, and does not count as a failure.
    if (!record)
        return;
    MasterLogRecord r = Record(t, c.nameString, scripts[size_t(f.node->index)].nameString, c.line,
                               c.op == Op::Call ? RC_SOCKET : RC_HTTP_REQUEST, c.pass, t.pendingStartUs, now);
    if (c.error) {
        r.message = errorMessage;
        r.flags = RF_ERROR_MESSAGE;
    }
    batch.push_back(r);
    if (!c.pass)
        failures.fetch_add(1);
    CommandEvent ev{t.index, uint32_t(f.node->index), c.op == Op::Call ? CommandKind::Call : CommandKind::Request,
                    c.name, c.line, r.commandCount, r.firstSent, r.lastRecv, c.pass};
    Notify([&](IRunObserver& o) { o.CommandEnded(ev); });
}

// One step of a script frame. True when the frame goes on (wait says whether
// the tester waits first); false when the script's runs are over.
bool ExecutionEngine::Impl::RunScriptStep(Tester& t, Frame& f, int64_t now, std::vector<MasterLogRecord>& batch,
                                          bool& wait)
{
    wait = false;
    const ScriptCode& code = scripts[size_t(f.node->index)];
    // The node's count and the script's iterations multiply: a count of 2 with 3 iterations gives
    // 6 runs. Values below 1 are taken as 1.
    const int runs = std::max(1, f.node->count) * std::max(1, code.options.iterations);
    // The start of a run. The flag is set before the wait, so when the tester returns with pos
    // still 0 the start is neither reported nor delayed a second time.
    if (f.pos == 0 && !f.delayed) {
        if (f.pass >= runs)
            return false;
        f.delayed = true;
        const uint32_t at = Ms(now);
        const uint32_t script = uint32_t(f.node->index);
        const uint32_t iteration = uint32_t(f.pass + 1);
        Notify([&](IRunObserver& o) { o.ScriptStarted(t.index, script, iteration, at); });
        if (code.options.startDelayMs > 0) {
            SetState(t, TesterState::Delayed, now);
            Schedule(t, now + code.options.startDelayMs * 1000);
            wait = true;
            return true;
        }
    }
    // An empty script comes here at once and still reports a start and an end for each of its
    // runs.
    if (size_t(f.pos) >= code.cmds.size()) {
        const uint32_t at = Ms(now);
        const uint32_t script = uint32_t(f.node->index);
        Notify([&](IRunObserver& o) { o.ScriptEnded(t.index, script, at); });
        ++f.pass;
        f.pos = 0;
        // Cleared for the next run, so the start delay applies to every run and not just to the
        // first.
        f.delayed = false;
        return f.pass < runs;
    }
    const Cmd& c = code.cmds[size_t(f.pos)];
    switch (c.op) {
    case Op::Think:
        // Moved on before Schedule, because another worker may have the tester as soon as it is
        // queued.
        ++f.pos;
        if (c.us > 0) {
            SetState(t, TesterState::Thinking, now);
            Schedule(t, now + c.us);
            wait = true;
        }
        return true;
    case Op::Request:
    case Op::Call: {
        // Set before Schedule looks at it: this flag is what lets a Stop wait for the command to
        // finish.
        t.pending = true;
        t.pendingStartUs = now;
        if (c.us > 0)
            SetState(t, TesterState::Executing, now);
        // commandCount + 1 is the number the record will get. The tester runs nothing else before
        // completion, so the start and end events agree. The 0 stands for an end time not yet
        // known.
        CommandEvent ev{t.index, uint32_t(f.node->index), c.op == Op::Call ? CommandKind::Call : CommandKind::Request,
                        c.name, c.line, t.commandCount + 1, Ms(now), 0, c.pass};
        Notify([&](IRunObserver& o) { o.CommandStarted(ev); });
        if (c.us > 0) {
            Schedule(t, now + c.us);
            wait = true;
        } else {
            // A command without a duration completes in the same step, with equal start and end
            // times and no pass through the queue.
            CompletePending(t, c, f, now, batch, true);
        }
        return true;
    }
    case Op::TransactionBegin:
        t.open.push_back({c.index, c.nameString, c.line, now});
        ++f.pos;
        return true;
    case Op::TransactionEnd: {
        ++f.pos;
        // Searched from the newest, so nested transactions of one name end from the inside out:
        // with 4, 7, 4 open, an end of 4 takes the last. An end without a begin is passed over.
        auto it = std::find_if(t.open.rbegin(), t.open.rend(),
                               [&](const OpenTransaction& o) { return o.index == c.index; });
        if (it == t.open.rend())
            return true;
        const OpenTransaction o = *it;
        // erase needs a forward iterator, and the base of a reverse iterator points one element
        // past it; std::next makes up for that. The copy above is taken first because the element
        // goes.
        t.open.erase(std::next(it).base());
        // The record runs from the begin to now and carries the line of the begin. A transaction
        // still open when the tester ends gets no record.
        const MasterLogRecord r = Record(t, o.nameString, code.nameString, o.line, RC_TIMER, true, o.startUs, now);
        batch.push_back(r);
        transactionsEnded[o.index].fetch_add(1, std::memory_order_relaxed);
        CommandEvent ev{t.index, uint32_t(f.node->index), CommandKind::Transaction, c.name, o.line,
                        r.commandCount, r.firstSent, r.lastRecv, true};
        Notify([&](IRunObserver& ob) {
            ob.CommandStarted(ev);
            ob.CommandEnded(ev);
        });
        return true;
    }
    case Op::Verify: {
        ++f.pos;
        // A verification takes no time, so it is sent and received at the same moment, and its
        // start and end are reported together.
        const MasterLogRecord r = Record(t, c.nameString, code.nameString, c.line, RC_TESTCASE, c.pass, now, now);
        batch.push_back(r);
        if (!c.pass)
            failures.fetch_add(1);
        CommandEvent ev{t.index, uint32_t(f.node->index), CommandKind::Verification, c.name, c.line,
                        r.commandCount, r.firstSent, r.lastRecv, c.pass};
        Notify([&](IRunObserver& o) {
            o.CommandStarted(ev);
            o.CommandEnded(ev);
        });
        return true;
    }
    case Op::Sync:
        // Moved past the command first: after Arrive the tester may already be running on another
        // thread.
        ++f.pos;
        if (Arrive(t, c.index, now))
            wait = true;
        return true;
    }
    return true;
}

namespace {

int PickWeighted(const Node& n, Rng& rng, const std::vector<uint8_t>* used)
{
    // Draws a child by weight, leaving out the ones marked in used; -1 when none is left. A
    // negative weight counts as 0.
    uint64_t total = 0;
    for (size_t i = 0; i < n.children.size(); ++i)
        if (!used || !(*used)[i])
            total += uint64_t(std::max(0, n.children[i].weight));
    if (total == 0) {
        // Every weight 0: draw evenly among what is left.
        std::vector<int> left;
        for (size_t i = 0; i < n.children.size(); ++i)
            if (!used || !(*used)[i])
                left.push_back(int(i));
        return left.empty() ? -1 : left[size_t(rng.Below(left.size()))];
    }
    // With weights 1 and 3, x is 0 to 3. For x = 2 the first child fails the test (2 < 1), x drops
    // to 1, and 1 < 3 picks the second; only x = 0 picks the first.
    uint64_t x = rng.Below(total);
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (used && (*used)[i])
            continue;
        const uint64_t w = uint64_t(std::max(0, n.children[i].weight));
        if (x < w)
            return int(i);
        x -= w;
    }
    return -1;
}

// Works out when a Delay node ends, in microseconds since the run started. A result equal to now
// means no wait.
int64_t DelayDueUs(const Node& n, int64_t now, int64_t runStartUtcMs)
{
    switch (n.delayKind) {
    case DelayKind::Seconds:
        return now + n.delaySeconds * 1000000;
    case DelayKind::FromRunStart:
        // Measured from the start of the run: with 30 seconds, a tester arriving at 12 s waits
        // until 30 s, and one arriving at 45 s goes on at once.
        return std::max(now, n.delaySeconds * 1000000);
    case DelayKind::TimeOfDay: {
        // The run's start time plus the time run so far gives the wall clock, read in local time.
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(runStartUtcMs + now / 1000);
        const int64_t sinceMidnightMs = wall.time().msecsSinceStartOfDay();
        int64_t waitMs = (n.delaySeconds % 86400) * 1000 - sinceMidnightMs;
        // The time has passed today, so it means tomorrow: for 09:00 reached at 10:00, 32400000 -
        // 36000000 is -3600000, and a day more makes 82800000 ms, or 23 hours.
        if (waitMs < 0)
            waitMs += 86400000;
        return now + waitMs * 1000;
    }
    }
    return now;
}

} // namespace

void ExecutionEngine::Impl::Advance(Tester& t, int64_t now, std::vector<MasterLogRecord>& batch)
{
    if (t.ended)
        return;
    const int mode = stop.load();
    if (!t.started) {
        if (mode != 0) {
            EndTester(t, now, false);
            return;
        }
        // Set up on the first turn and not in Launch, so a tester that never got to start stays
        // out of the load timeline.
        t.started = true;
        LoadPoint(+1, now);
        Frame root;
        root.node = &plan.groups[t.group].root;
        t.stack.push_back(std::move(root));
        SetState(t, TesterState::Running, now);
    }
    // The tester comes back from a request or call, so the top frame is still that script and pos
    // still names the command.
    if (t.pending) {
        Frame& f = t.stack.back();
        const Cmd& c = scripts[size_t(f.node->index)].cmds[size_t(f.pos)];
        CompletePending(t, c, f, now, batch, mode != int(StopMode::Cancel));
    }
    // Each round does one small step, and now stays the same until the tester waits, so steps that
    // take no time share one time stamp. The stop mode is looked at before each step, which ends
    // even a tester whose plan has no waits.
    for (;;) {
        if (stop.load() != 0) {
            EndTester(t, now, false);
            return;
        }
        // The root has been popped, so the tester played its whole plan. This comes after the stop
        // test, so a tester that finishes during a stop counts as stopped and not as done.
        if (t.stack.empty()) {
            EndTester(t, now, true);
            return;
        }
        if (t.state != TesterState::Running)
            SetState(t, TesterState::Running, now);
        Frame& f = t.stack.back();
        const Node& n = *f.node;
        const int count = std::max(1, n.count);
        const int kids = int(n.children.size());
        // push_back may move the stack and leave f dangling, so f is changed before the push, and
        // a case must not use it after calling this.
        auto pushChild = [&](int i) {
            f.chosen = i;
            Frame c;
            c.node = &n.children[size_t(i)];
            c.startUs = now;
            t.stack.push_back(std::move(c));
        };
        switch (n.kind) {
        case NodeKind::Sequence:
            if (kids == 0) {
                t.stack.pop_back();
                break;
            }
            if (f.pos < kids) {
                pushChild(f.pos++);
                break;
            }
            f.pos = 0;
            if (++f.pass >= count)
                t.stack.pop_back();
            break;
        case NodeKind::Script: {
            bool wait = false;
            if (!RunScriptStep(t, f, now, batch, wait)) {
                t.stack.pop_back();
                break;
            }
            // The tester is queued or parked by now, so nothing here may touch it or its frame
            // again.
            if (wait)
                return;
            break;
        }
        case NodeKind::Delay:
            if (f.pos == 0 && !plan.suppressDelays) {
                // Marks the wait as begun; when the tester comes back, the node is popped and not
                // waited for again.
                f.pos = 1;
                const int64_t due = DelayDueUs(n, now, info.startUtcMs);
                if (due > now) {
                    SetState(t, TesterState::Delayed, now);
                    Schedule(t, due);
                    return;
                }
            }
            t.stack.pop_back();
            break;
        case NodeKind::Sync:
            if (f.pos == 0) {
                f.pos = 1;
                if (n.index >= 0 && Arrive(t, uint32_t(n.index), now))
                    return;
            }
            t.stack.pop_back();
            break;
        case NodeKind::Transactor: {
            if (kids == 0) {
                t.stack.pop_back();
                break;
            }
            // pos 0 decides whether a pass may start, 1 means a pass is running, and 2 means the
            // tester waits for the pass's start time.
            if (f.pos == 0) {
                if (f.pass == 0) {
                    f.startUs = now;
                    // 0 stands for no duration; the number of passes then decides the end.
                    f.endUs = n.durationMs > 0 ? now + n.durationMs * 1000 : 0;
                    if (!f.entered)
                        StepAtTransactor(t, f, TransactorStep::Entered, now);
                }
                // A duration ends by the clock, however short the passes are.
                const bool over = n.durationMs > 0 ? std::max(f.startUs, NowUs()) >= f.endUs : f.pass >= count;
                // The clock is read afresh because now stands still within one Advance: passes
                // without any wait would otherwise never reach the end of a duration.
                if (over) {
                    StepAtTransactor(t, f, TransactorStep::Left, now);
                    t.stack.pop_back();
                    break;
                }
                if (f.startUs > now) {
                    f.pos = 2; // wait for the pass's start, then run it
                    SetState(t, TesterState::Delayed, now);
                    Schedule(t, f.startUs);
                    return;
                }
                f.pos = 1;
                StepAtTransactor(t, f,
                               f.pass == 0                                       ? TransactorStep::FirstPass
                               : now - f.startUs > int64_t(kLatePassMs) * 1000 ? TransactorStep::PassLate
                                                                                 : TransactorStep::PassOnTime,
                               now);
                pushChild(0);
                break;
            }
            // Back from the wait. Lateness is measured from the planned start, so it also covers
            // the time the tester stayed in the queue after falling due.
            if (f.pos == 2) {
                f.pos = 1;
                StepAtTransactor(t, f,
                               now - f.startUs > int64_t(kLatePassMs) * 1000 ? TransactorStep::PassLate
                                                                             : TransactorStep::PassOnTime,
                               now);
                pushChild(0);
                break;
            }
            // A pass ended: the next one starts an interval after this one did.
            double interval = double(std::max<int64_t>(0, n.intervalMs)) * 1000.0;
            // Distribution 2 spreads the interval exponentially round its mean: a draw of 0.5
            // makes 1000 ms into about 693. Unit stays below 1, so the logarithm is finite.
            // Distribution 3 spreads it evenly: with 20 percent, a draw of 0.75 gives 1.1 times
            // the interval.
            if (n.distribution == 2)
                interval *= -std::log(1.0 - t.rng.Unit());
            else if (n.distribution == 3 && n.rangePercent > 0)
                interval *= 1.0 + (t.rng.Unit() * 2.0 - 1.0) * n.rangePercent / 100.0;
            // Counted from the planned start and not from now, so a slow pass does not shift the
            // pace. With a 1000 ms interval and a first pass of 1500 ms, the second is planned for
            // 1000 and starts at once, 500 ms late.
            f.startUs += int64_t(interval);
            ++f.pass;
            f.pos = 0;
            // The next pass would start after the duration is over, so the tester leaves now and
            // does not wait for it: with 10 s and an interval of 3 s, passes are planned for 0, 3,
            // 6 and 9, and 12 is too late.
            if (n.durationMs > 0 && f.startUs >= f.endUs) {
                StepAtTransactor(t, f, TransactorStep::Left, now);
                t.stack.pop_back();
            }
            break;
        }
        default: {
            // Selectors: `count` selections (one for Parallel) of one child each.
            if (kids == 0) {
                t.stack.pop_back();
                break;
            }
            // pos 1 shows that a selection was under way, so the tester is here because its child
            // has ended.
            if (f.pos == 1) {
                // The chosen child is over.
                f.pos = 0;
                if (n.kind == NodeKind::BalanceTime && n.index >= 0) {
                    SharedSelector& s = *shared[size_t(n.index)];
                    std::lock_guard lock(s.mutex);
                    // Time is added only when the child ends, since its length is not known
                    // before; counting by frequency is done at the selection below.
                    s.load[size_t(f.chosen)] += double(now - f.startUs);
                }
                ++f.pass;
            }
            const int selections = n.kind == NodeKind::Parallel ? 1 : count;
            if (f.pass >= selections) {
                t.stack.pop_back();
                break;
            }
            int pick = 0;
            switch (n.kind) {
            case NodeKind::NextAvailable: {
                SharedSelector& s = *shared[size_t(n.index)];
                std::lock_guard lock(s.mutex);
                // One counter for all testers deals the children out in turn: with 3 children,
                // selections 0, 1, 2 and 3 get the first, second, third and first again.
                pick = int(s.next++ % uint64_t(kids));
                break;
            }
            case NodeKind::RandomWith:
                pick = PickWeighted(n, t.rng, nullptr);
                break;
            case NodeKind::RandomWithout:
                // Starts a new round on the first visit or once every child has been used, so a
                // count above the number of children goes on with all of them available.
                if (f.used.size() != size_t(kids) ||
                    std::all_of(f.used.begin(), f.used.end(), [](uint8_t u) { return u != 0; }))
                    f.used.assign(size_t(kids), 0);
                pick = PickWeighted(n, t.rng, &f.used);
                if (pick >= 0)
                    f.used[size_t(pick)] = 1;
                break;
            case NodeKind::BalanceTime:
            case NodeKind::BalanceFrequency: {
                SharedSelector& s = *shared[size_t(n.index)];
                std::lock_guard lock(s.mutex);
                double best = 0;
                pick = -1;
                // Takes the child with the least load for its weight, the first one on a tie. By
                // frequency with weights 2 and 1, the first six picks are 1, 2, 1, 1, 2, 1, four
                // against two. A weight below 1 counts as 1.
                for (int i = 0; i < kids; ++i) {
                    const double w = double(std::max(1, n.children[size_t(i)].weight));
                    const double v = s.load[size_t(i)] / w;
                    if (pick < 0 || v < best) {
                        best = v;
                        pick = i;
                    }
                }
                // Counted under the same lock as the choice, so the next tester already sees this
                // one.
                if (n.kind == NodeKind::BalanceFrequency)
                    s.load[size_t(pick)] += 1.0;
                break;
            }
            case NodeKind::Parallel:
                // Spreads a group over the branches by tester number: with 3 children, tester 5
                // gets (5 - 1) % 3 = 1, the second.
                pick = int((t.number - 1) % uint32_t(kids));
                break;
            default:
                break;
            }
            if (pick < 0) {
                t.stack.pop_back();
                break;
            }
            // Both are set before the push, which may invalidate f.
            f.pos = 1;
            f.startUs = now;
            pushChild(pick);
            break;
        }
        }
    }
}

} // namespace vxengine

namespace vxengine {

// ------------------------------------------------------------ the run

void ExecutionEngine::Impl::Launch()
{
    // Set before any thread starts, because a worker that reads 0 takes the run as over.
    remaining.store(uint32_t(testers.size()));
    {
        std::lock_guard lock(queueMutex);
        heap.reserve(testers.size() + syncs.size() + 16);
        // Starts are spread out by index: with a spacing of 50 ms, the tester of index 3 is due at
        // 150000 microseconds.
        for (const Tester& t : testers)
            heap.push_back({int64_t(t.index) * plan.testerStartSpacingMs * 1000, t.index, 0});
        std::make_heap(heap.begin(), heap.end());
    }
    // Sent while no worker exists yet, so RunStarted reaches the observers before any tester's
    // event.
    Notify([&](IRunObserver& o) { o.RunStarted(info); });
    SetPhase(RunPhase::Running);
    log->StartWriting();
    int n = options.workerThreads;
    // 0 or less leaves the choice to the engine. hardware_concurrency may return 0 when it cannot
    // tell, and the clamp turns that into 2.
    if (n <= 0)
        n = int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    if (!testers.empty())
        for (int i = 0; i < n; ++i)
            workers.emplace_back([this] { WorkerLoop(); });
    driver = std::thread([this] { Drive(); });
}

void ExecutionEngine::Impl::Drive()
{
    std::vector<uint32_t> last(transactionsEnded.size(), 0);
    std::vector<uint32_t> rates(transactionsEnded.size(), 0);
    auto next = Clock::now() + std::chrono::seconds(1);
    {
        std::unique_lock lock(queueMutex);
        while (remaining.load() != 0) {
            // Only the end of the last tester signals driverCv, so as a rule this wakes once a
            // second. next moves by whole seconds and not from the time of waking, which keeps the
            // ticks from drifting.
            if (driverCv.wait_until(lock, next) == std::cv_status::timeout || Clock::now() >= next) {
                next += std::chrono::seconds(1);
                // Observers are called without the queue lock, so that the workers go on
                // meanwhile.
                lock.unlock();
                for (size_t i = 0; i < rates.size(); ++i) {
                    const uint32_t v = transactionsEnded[i].load(std::memory_order_relaxed);
                    // The counters only grow, so the difference is what ended since the last tick:
                    // 40 then 55 gives 15.
                    rates[i] = v - last[i];
                    last[i] = v;
                }
                const uint32_t at = Ms(NowUs());
                const uint32_t now = active.load();
                Notify([&](IRunObserver& o) { o.TransactionRates(rates, now, at); });
                lock.lock();
            }
        }
    }
    // Workers push their last records on the way out, so the log may be finished only after the
    // joins.
    for (std::thread& w : workers)
        w.join();
    workers.clear();
    Finish();
}

void ExecutionEngine::Impl::Finish()
{
    SetPhase(RunPhase::Finishing);
    // Runs on the driver thread. The log is closed first, because its result and its record count
    // go into the summary.
    const bool written = log->Finish();
    summary.masterLogWritten = written;
    summary.commands = log->Records();
    summary.failures = failures.load();
    summary.testers = uint32_t(testers.size());
    summary.testersDone = done.load();
    summary.durationMs = Ms(NowUs());
    summary.logQueueHighWater = log->HighWater();
    summary.logQueueCapacity = log->Capacity();
    const int mode = stop.load();
    summary.end = mode == int(StopMode::Cancel) ? RunSummary::End::Cancelled
                  : mode == int(StopMode::Stop) ? RunSummary::End::Stopped
                                                : RunSummary::End::Completed;
    // A log that could not be written outweighs the way the run ended, even a completed one.
    if (!written) {
        summary.end = RunSummary::End::Failed;
        summary.error = QStringLiteral("The master log %1 could not be written; an earlier file of that name was kept.")
                            .arg(summary.masterLogPath);
    }
    {
        // Set by hand, since SetPhase turns down every change after Finishing.
        std::lock_guard lock(phaseMutex);
        phase.store(int(RunPhase::Ended));
        Notify([&](IRunObserver& o) { o.RunPhaseChanged(RunPhase::Ended, summary.durationMs); });
    }
    Notify([&](IRunObserver& o) { o.RunEnded(summary); });
    {
        // Set after the observers had RunEnded, so a caller coming back from Wait knows they have
        // seen the whole run.
        std::lock_guard lock(endMutex);
        ended = true;
    }
    endCv.notify_all();
}

// ------------------------------------------------------------ the API

ExecutionEngine::ExecutionEngine(EngineOptions options) : d(std::make_unique<Impl>())
{
    d->options = options;
}

ExecutionEngine::~ExecutionEngine()
{
    // The threads work on *d, so the run is cancelled and its driver joined before d goes.
    if (d->started) {
        Cancel();
        Wait();
        if (d->driver.joinable())
            d->driver.join();
    }
}

void ExecutionEngine::AddObserver(IRunObserver* observer)
{
    // Ignored once the run has started, because the threads read the list without a lock. The
    // engine does not own the observer, which must live until the run has ended.
    if (observer && !d->started)
        d->observers.push_back(observer);
}

bool ExecutionEngine::Start(const RunInput& input, QString* error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    if (d->started) {
        *error = QStringLiteral("The run was started already.");
        return false;
    }
    QString masterLog;
    std::optional<Plan> plan = LoadPlan(input, error, &masterLog);
    if (!plan)
        return false;
    return Start(std::move(*plan), masterLog, error);
}

bool ExecutionEngine::Start(Plan plan, const QString& masterLogPath, QString* error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    if (d->started) {
        *error = QStringLiteral("The run was started already.");
        return false;
    }
    if (masterLogPath.isEmpty()) {
        *error = QStringLiteral("The run has no master log path.");
        return false;
    }
    const QString folder = QFileInfo(masterLogPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Unable to write %1: the folder %2 cannot be made.").arg(masterLogPath, folder);
        return false;
    }
    d->plan = std::move(plan);
    // 0 in the options means the current time; a fixed value sets the start that the log and
    // time-of-day delays use.
    d->info.startUtcMs = d->options.runStartUtcMs ? d->options.runStartUtcMs : QDateTime::currentMSecsSinceEpoch();
    d->info.masterLogPath = masterLogPath;
    d->summary.masterLogPath = masterLogPath;
    d->log = std::make_unique<MasterLogStream>(d->options.logQueueCapacity);
    // Opened before Prepare, which interns its names and adds its testers through the log's
    // writer.
    if (!d->log->Open(masterLogPath.toStdString(), d->info.startUtcMs)) {
        *error = QString::fromStdString(d->log->Error());
        d->log.reset();
        return false;
    }
    if (!d->Prepare(error)) {
        d->log.reset();
        return false;
    }
    // Set only when nothing can fail any more; until then Stop, Cancel and Wait have no effect.
    d->started = true;
    // The run's time 0, taken before Launch because the first phase report already reads the
    // clock.
    d->t0 = Clock::now();
    d->Launch();
    return true;
}

void ExecutionEngine::Stop()
{
    if (d->started)
        d->RequestEnd(StopMode::Stop);
}

void ExecutionEngine::Cancel()
{
    if (d->started)
        d->RequestEnd(StopMode::Cancel);
}

bool ExecutionEngine::Wait(int timeoutMs)
{
    if (!d->started)
        return true;
    std::unique_lock lock(d->endMutex);
    // A negative timeout waits until the run has ended; otherwise false is returned when the time
    // is up first.
    if (timeoutMs < 0)
        d->endCv.wait(lock, [&] { return d->ended; });
    else
        d->endCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->ended; });
    if (!d->ended)
        return false;
    lock.unlock();
    // The run's end can be seen a moment before the driver thread is gone, so that is waited for
    // too, except on the driver itself, which cannot join its own thread.
    if (d->driver.joinable() && d->driver.get_id() != std::this_thread::get_id()) {
        static std::mutex joinMutex;
        std::lock_guard join(joinMutex);
        // Several callers may wait at once, but a thread can be joined only once, so it is asked
        // again under the mutex.
        if (d->driver.joinable())
            d->driver.join();
    }
    return true;
}

bool ExecutionEngine::ReleaseSyncPoint(const QString& name)
{
    if (!Running())
        return false;
    // The names are fixed once the run has started.
    const auto it = d->syncIndex.constFind(name);
    // False for an unknown name and also when no tester was waiting there.
    return it != d->syncIndex.constEnd() && *it < d->syncs.size() && d->ReleaseOnRequest(*it);
}

bool ExecutionEngine::Running() const
{
    if (!d->started)
        return false;
    std::lock_guard lock(d->endMutex);
    return !d->ended;
}

RunPhase ExecutionEngine::Phase() const
{
    return RunPhase(d->phase.load());
}

const RunSummary& ExecutionEngine::Summary() const
{
    // The driver fills this in at the end of the run without a lock, so read it after Wait has
    // returned true or in RunEnded.
    return d->summary;
}

const RunInfo& ExecutionEngine::Info() const
{
    return d->info;
}

// ------------------------------------------------------------ the launch library's entry

namespace {

// Guards g_provider and g_current. It is not held while a provider runs or a run is waited for.
std::mutex g_launchMutex;
ObserverProvider g_provider;
std::shared_ptr<ExecutionEngine> g_current;

// Hands the block back when the run it started has ended: the launch state
// returns to idle and the run's token is wiped. Added after the provider's
// observer, so that one has seen the whole run first.
struct BlockRelease : IRunObserver {
    explicit BlockRelease(LaunchInfoBlock* b) : block(b) {}
    void RunEnded(const RunSummary&) override
    {
        // The token goes first, so it is already wiped when the state turns idle.
        block->ClearRunToken();
        block->SetLaunchState(LaunchIdle);
    }
    LaunchInfoBlock* block;
};

int StartRunFromBlock(LaunchInfoBlock* block)
{
    // Returns 1 when the request was carried out and 0 when not; the reason for a run that did not
    // start goes to the progress window.
    if (!block)
        return 0;
    const quint32 window = block->progressWindow;
    if (block->LaunchState() == LaunchCheckingAgents) {
        // This computer is the only agent: the engine plays every tester here.
        SendProgressLine(window, ProgressLine,
                         QStringLiteral("Agent on this computer: ready to play %1 virtual tester(s).")
                             .arg(std::max(0, block->agentCheckUserCount)));
        block->SetLaunchState(LaunchIdle);
        return 1;
    }
    const RunInput input = RunInputFromBlock(*block);
    std::shared_ptr<IRunObserver> observer;
    ObserverProvider provider;
    {
        std::lock_guard lock(g_launchMutex);
        // Copied under the lock and called outside it, so the provider may itself use functions
        // that take this mutex.
        provider = g_provider;
        if (g_current && g_current->Running()) {
            SendProgressLine(window, ProgressError, QStringLiteral("A run is under way already: the run was not started."));
            return 0;
        }
    }
    if (provider)
        observer = provider(input, *block);
    auto release = std::make_shared<BlockRelease>(block);
    // The engine keeps plain pointers to its observers. The deleter's captures own them, so they
    // outlive the engine, whose destructor may still report the end of a run to them.
    auto engine = std::shared_ptr<ExecutionEngine>(new ExecutionEngine(), [observer, release](ExecutionEngine* e) {
        delete e; // the run has ended; its observers may go now
    });
    if (observer)
        engine->AddObserver(observer.get());
    engine->AddObserver(release.get());
    QString error;
    if (!engine->Start(input, &error)) {
        SendProgressLine(window, ProgressError, error);
        SendProgressLine(window, ProgressError, QStringLiteral("The run was not started."));
        return 0;
    }
    SendProgressLine(window, ProgressLine,
                     QStringLiteral("The run of %1 started with %2 virtual tester(s).")
                         .arg(engine->Info().suiteName)
                         .arg(engine->Info().TesterCount()));
    std::lock_guard lock(g_launchMutex);
    // Replaces an earlier run that has ended. The shared pointer keeps the engine alive after this
    // function returns.
    g_current = engine;
    return 1;
}

} // namespace

void InstallExecutionEngine()
{
    VxLaunchLibrary().SetRunStarter(&StartRunFromBlock);
    // The routine is called when the application object is destroyed, which ends a run still
    // going. The flag keeps repeated installs from adding it twice.
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(&EndCurrentRun); });
}

void EndCurrentRun()
{
    std::shared_ptr<ExecutionEngine> run;
    {
        std::lock_guard lock(g_launchMutex);
        // Taken out under the lock and ended outside it: waiting may take a while, and an observer
        // that asks for CurrentRun meanwhile would otherwise block the very run being waited for.
        run.swap(g_current);
    }
    if (run) {
        run->Cancel();
        run->Wait();
    }
}

void SetObserverProvider(ObserverProvider provider)
{
    std::lock_guard lock(g_launchMutex);
    g_provider = std::move(provider);
}

std::shared_ptr<ExecutionEngine> CurrentRun()
{
    // Null before the first run and after EndCurrentRun. A run that has ended is still returned
    // until another takes its place.
    std::lock_guard lock(g_launchMutex);
    return g_current;
}

RunInput RunInputFromBlock(const LaunchInfoBlock& block)
{
    RunInput input;
    const QString runFolder = LaunchInfoBlock::Text(block.runFolder);
    input.launchFilePath = QDir(runFolder).filePath(QString::fromLatin1("launch_file.tmp"));
    input.suiteFilePath = LaunchInfoBlock::Text(block.suiteFilePath);
    input.scriptFolder = LaunchInfoBlock::Text(block.scriptFolder);
    return input;
}

} // namespace vxengine
