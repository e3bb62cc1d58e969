/*
 * Takes the engine's run events, passes them to the monitor's feed when there is one, and gathers
 * tester, script and command results into one run record. RunStarted sizes that record and starts
 * the resource sampler; the tester events then fill it from the engine's threads. A tester's
 * number modulo kStripes picks the lock that guards both its record and the command-name tables of
 * that stripe. RunEnded stops the sampler, writes the run map from the record and hands the record
 * to the test log session. MakeRunFeed builds a feed from a launch block, and InstallRunFeed
 * registers it as the engine's observer provider.
 */
#include "launch/runfeed/runfeed.h"

#include "launch/launchinfoblock.h"
#include "monitor/monitorstate.h"
#include "platform/vxengine/executionengine.h"

#include <QDebug>
#include <QDir>
#include <QSysInfo>

namespace runfeed {

namespace {

// Caps the distinct command names per script twice: in each stripe while the run goes on, and
// again after BuildRunMap has merged the stripes.
constexpr size_t kMaxCommandsPerScript = 10000;

} // namespace

// Makes a name fit the run map: line breaks and the 0x0E character become spaces, and the UTF-8
// form is cut to at most kRunMapNameMax bytes.
std::string RunMapName(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean)
        if (c == u'\n' || c == u'\r' || c == QChar(0x0E))
            c = u' ';
    QByteArray bytes = clean.toUtf8();
    if (bytes.size() > qsizetype(kRunMapNameMax)) {
        // bytes[n] is the first byte cut off. If it is a continuation byte (10xxxxxx), the cut
        // would split a character, so n moves back to that character's lead byte and the whole
        // character goes. For "é" (C3 A9) with A9 at n, n steps back once and C3 is dropped too.
        qsizetype n = qsizetype(kRunMapNameMax);
        // Back to the first byte of a character.
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
        bytes.truncate(n);
    }
    return bytes.toStdString();
}

// Opening the test log happens here and may block for up to datastoreTimeoutMs. A failure is kept
// through Problem() instead of thrown, so the run can go on without a log and MakeRunFeed can show
// the reason.
CRunFeed::CRunFeed(RunFeedOptions options) : m_options(std::move(options))
{
    m_computer = m_options.computer.isEmpty() ? QSysInfo::machineHostName() : m_options.computer;
    if (m_computer.isEmpty())
        m_computer = QStringLiteral("localhost");
    if (m_options.monitor) {
        m_monitor = std::make_unique<CMonitorRunFeed>(*m_options.monitor, m_computer);
        m_monitor->SetRunFiles(m_options.scriptFolder, m_options.suiteFilePath);
    }
    m_agentFolder = m_options.agentFolder;
    if (m_options.testLog) {
        m_session = std::make_unique<CRunTestLogSession>();
        // The feed keeps no copy of the token.
        m_session->Begin(std::move(*m_options.testLog));
        // Moving the value out leaves the optional engaged with a moved-from target, so it is
        // reset explicitly.
        m_options.testLog.reset();
        QString why;
        // Once the session is ready, its agent folder replaces the one from the options. Otherwise
        // the options' folder stays, and if that is empty, neither resource counters nor a run map
        // are written.
        if (m_session->WaitReady(m_options.datastoreTimeoutMs, &m_paths, &why))
            m_agentFolder = m_paths.agentFolder;
        else
            Problem(why);
    }
}

CRunFeed::~CRunFeed()
{
    // The sampler's callback holds a raw pointer to m_monitor, so sampling is stopped before the
    // members are destroyed. No one is left to report to, hence no reason is asked for.
    if (m_sampler)
        m_sampler->Stop(nullptr);
}

void CRunFeed::Problem(const QString& text)
{
    qWarning().noquote() << "Run feed:" << text;
    std::lock_guard lock(m_problemLock);
    m_problems << text;
}

QStringList CRunFeed::Problems() const
{
    // Returns a copy made under the lock, since Problem() may append from another thread.
    std::lock_guard lock(m_problemLock);
    return m_problems;
}

// Has to come before the tester events: they check tester numbers against the size set here and
// leave the vector's size alone, so a stripe lock is enough to guard one element.
void CRunFeed::RunStarted(const vxengine::RunInfo& info)
{
    m_started = true;
    m_run.info = info;
    m_run.computer = m_computer;
    m_run.testers.resize(info.TesterCount());
    m_scriptCount = size_t(info.scripts.size());
    for (auto& names : m_commandNames)
        names.resize(m_scriptCount);
    // The monitor's records are published before the sampler starts, because its callback writes
    // into the computer record.
    if (m_monitor)
        m_monitor->RunStarted(info);
    if (!m_agentFolder.isEmpty()) {
        QDir().mkpath(m_agentFolder);
        ResourceSampler::Options o;
        o.agentPath = m_agentFolder.toStdString();
        o.computers = {m_computer.toStdString()};
        o.computerIndex = 0; // the run is driven from here: no network counters
        o.procRoot = m_options.procRoot;
        o.sampleMs = m_options.sampleMs;
        // Flushes no more often than every 30 seconds, and never more often than it samples:
        // sampleMs 5000 gives 30000, sampleMs 60000 gives 60000.
        o.flushMs = std::max(30000, m_options.sampleMs);
        m_sampler = std::make_unique<ResourceSampler>(o);
        if (m_monitor)
            m_sampler->SetSampleCallback([m = m_monitor.get()](int64_t ms, const std::array<double, 14>& v) {
                m->AddResourceSample(ms, v);
            });
        std::string why;
        // A sampler that failed to start is dropped, so RunEnded does not stop it and report a
        // second problem.
        if (!m_sampler->Start(&why)) {
            Problem(QStringLiteral("The resource counters cannot be written: %1").arg(QString::fromStdString(why)));
            m_sampler.reset();
        }
    }
}

void CRunFeed::RunPhaseChanged(vxengine::RunPhase phase, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->RunPhaseChanged(phase, atMs);
}

void CRunFeed::TesterStateChanged(uint32_t tester, vxengine::TesterState state, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->TesterStateChanged(tester, state, atMs);
    if (tester >= m_run.testers.size())
        return;
    std::lock_guard lock(m_testerLocks[tester % kStripes]);
    TesterRunRecord& t = m_run.testers[tester];
    // The first state other than Pending fixes the start time; later states leave it alone.
    if (state != vxengine::TesterState::Pending && !t.started) {
        t.started = true;
        t.startMs = atMs;
    }
    if (state == vxengine::TesterState::Done || state == vxengine::TesterState::Stopped) {
        if (!t.started) {
            t.started = true;
            t.startMs = atMs;
        }
        t.ended = true;
        t.endMs = atMs;
        // Both end states set the end time, but only Done counts as completed; Stopped leaves it
        // false.
        t.completed = state == vxengine::TesterState::Done;
    }
}

void CRunFeed::ScriptStarted(uint32_t tester, uint32_t script, uint32_t iteration, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->ScriptStarted(tester, script, iteration, atMs);
    if (tester >= m_run.testers.size())
        return;
    // The counter is shared by all testers. fetch_add returns the value before the addition, so
    // exactly kMaxLoggedScriptRuns starts get a record and later ones are only counted as dropped.
    // The dropping flag then keeps ScriptEnded and CommandEnded from changing the tester's
    // previous record, which scripts.back() would still return.
    if (m_loggedScriptRuns.fetch_add(1, std::memory_order_relaxed) >= kMaxLoggedScriptRuns) {
        m_droppedScriptRuns.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(m_testerLocks[tester % kStripes]);
        // Its commands belong to no logged script run.
        m_run.testers[tester].dropping = true;
        return;
    }
    std::lock_guard lock(m_testerLocks[tester % kStripes]);
    TesterRunRecord& t = m_run.testers[tester];
    t.dropping = false;
    // A script start also counts as the tester's start if no state change has set one yet.
    if (!t.started) {
        t.started = true;
        t.startMs = atMs;
    }
    ScriptRunRecord s;
    s.script = script;
    s.iteration = iteration;
    s.startMs = atMs;
    t.scripts.push_back(std::move(s));
}

void CRunFeed::ScriptEnded(uint32_t tester, uint32_t script, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->ScriptEnded(tester, script, atMs);
    if (tester >= m_run.testers.size())
        return;
    std::lock_guard lock(m_testerLocks[tester % kStripes]);
    auto& scripts = m_run.testers[tester].scripts;
    // Only the tester's latest script run can be closed, and only once; an end for a different
    // script is ignored.
    if (!m_run.testers[tester].dropping && !scripts.empty() && scripts.back().script == script && !scripts.back().ended) {
        scripts.back().ended = true;
        scripts.back().endMs = atMs;
    }
}

void CRunFeed::CommandStarted(const vxengine::CommandEvent& event)
{
    if (m_monitor)
        m_monitor->CommandStarted(event);
}

void CRunFeed::CommandEnded(const vxengine::CommandEvent& event)
{
    if (m_monitor)
        m_monitor->CommandEnded(event);
    if (event.tester >= m_run.testers.size())
        return;
    std::lock_guard lock(m_testerLocks[event.tester % kStripes]);
    auto& scripts = m_run.testers[event.tester].scripts;
    if (!m_run.testers[event.tester].dropping && !scripts.empty() && scripts.back().script == event.script) {
        ScriptRunRecord& s = scripts.back();
        ++s.commands;
        // failures rises only for a failed command, and only the first one sees 0, so the name and
        // source line stay those of the first failure.
        if (!event.passed && s.failures++ == 0) {
            s.firstFailure = event.name ? *event.name : QString();
            s.firstFailureLine = event.sourceLine;
        }
    }
    // Names are collected even for dropped script runs, so the run map still lists their commands.
    // The stripe lock taken above guards this table as well, and a name already present keeps its
    // first recorded time.
    if (event.script < m_scriptCount && event.name) {
        QHash<QString, uint32_t>& names = m_commandNames[event.tester % kStripes][event.script];
        if (names.size() < qsizetype(kMaxCommandsPerScript) && !names.contains(*event.name))
            names.insert(*event.name, event.startMs);
    }
}

void CRunFeed::SyncArrived(uint32_t syncPoint, uint32_t tester, uint32_t arrived, uint32_t expected, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->SyncArrived(syncPoint, tester, arrived, expected, atMs);
}

void CRunFeed::SyncReleased(uint32_t syncPoint, uint32_t released, bool timedOut, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->SyncReleased(syncPoint, released, timedOut, atMs);
}

void CRunFeed::TransactionRates(const std::vector<uint32_t>& endedLastSecond, uint32_t activeTesters, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->TransactionRates(endedLastSecond, activeTesters, atMs);
}

void CRunFeed::TransactorStepped(uint32_t transactor, uint32_t tester, vxengine::TransactorStep step, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->TransactorStepped(transactor, tester, step, atMs);
}

void CRunFeed::SyncReleasedByRequest(uint32_t syncPoint, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->SyncReleasedByRequest(syncPoint, atMs);
}

// Reads the tester records without their locks, so it relies on RunEnded having waited for the
// engine's threads first.
RunMapData CRunFeed::BuildRunMap() const
{
    RunMapData map;
    const auto& info = m_run.info;
    map.userBound = int(std::min<uint32_t>(info.TesterCount(), INT32_MAX));
    for (size_t s = 0; s < m_scriptCount; ++s) {
        RunMapScriptData sd;
        sd.name = RunMapName(info.scripts[int(s)]);
        sd.value = int(s);
        // Each name once, in the order the run first met them.
        QHash<QString, uint32_t> first;
        for (size_t stripe = 0; stripe < kStripes; ++stripe) {
            std::lock_guard lock(m_testerLocks[stripe]);
            for (auto it = m_commandNames[stripe][s].cbegin(); it != m_commandNames[stripe][s].cend(); ++it) {
                auto f = first.find(it.key());
                if (f == first.end())
                    first.insert(it.key(), it.value());
                else if (it.value() < f.value())
                    f.value() = it.value();
            }
        }
        // Pairs sort by time, then by name on a tie. If "open" has 120 in one stripe and 80 in
        // another, the merge keeps 80, and it comes before "save" at 100.
        std::vector<std::pair<uint32_t, QString>> ordered;
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            ordered.emplace_back(it.value(), it.key());
        std::sort(ordered.begin(), ordered.end());
        if (ordered.size() > kMaxCommandsPerScript)
            ordered.resize(kMaxCommandsPerScript);
        for (const auto& [at, name] : ordered)
            sd.commands.push_back(RunMapName(name));
        map.scripts.push_back(std::move(sd));
    }
    map.scriptCount = int(map.scripts.size());
    for (int g = 0; g < info.groups.size(); ++g) {
        RunMapGroupData gd;
        gd.name = RunMapName(info.groups[g]);
        for (uint32_t t = 0; t < info.TesterCount(); ++t) {
            if (info.testerGroup[t] != uint32_t(g))
                continue;
            RunMapUserData u;
            u.number = int(std::min<uint32_t>(t < info.testerNumber.size() ? info.testerNumber[t] : 0, INT32_MAX));
            // User ids count from 1, so tester 0 becomes user 1.
            u.userId = int(std::min<uint32_t>(t + 1, INT32_MAX));
            // Lists each script once, in the order the tester first ran it: logged runs of 2, 0, 2
            // give 2, 0.
            for (const auto& s : m_run.testers[t].scripts)
                if (s.script < m_scriptCount && std::find(u.scripts.begin(), u.scripts.end(), int(s.script)) == u.scripts.end())
                    u.scripts.push_back(int(s.script));
            gd.users.push_back(std::move(u));
        }
        gd.userCount = int(gd.users.size());
        map.groups.push_back(std::move(gd));
    }
    return map;
}

void CRunFeed::RunEnded(const vxengine::RunSummary& summary)
{
    if (m_monitor)
        m_monitor->RunEnded(summary);
    if (m_sampler) {
        std::string why;
        if (!m_sampler->Stop(&why))
            Problem(QStringLiteral("The resource counters cannot be written: %1").arg(QString::fromStdString(why)));
    }
    // Every engine thread is done with the record now; the locks make sure
    // of what they wrote.
    for (auto& lock : m_testerLocks)
        lock.lock();
    // Released again before the run map is built, since BuildRunMap takes these locks itself.
    for (auto& lock : m_testerLocks)
        lock.unlock();
    m_run.summary = summary;
    m_run.droppedScriptRuns = m_droppedScriptRuns.load();
    if (!m_agentFolder.isEmpty() && m_started) {
        std::string why;
        const std::string path = QDir(m_agentFolder).filePath(QStringLiteral("run_mapfile")).toStdString();
        if (!WriteRunMapFile(path, BuildRunMap(), &why))
            Problem(QString::fromStdString(why));
    }
    // Comes after the run map, because Finish takes the record away and BuildRunMap needs it
    // whole.
    if (m_session && !m_paths.logKey.isEmpty() && m_started) {
        m_session->Finish(std::move(m_run));
        // With the emptied record, a late tester event fails the size check and changes nothing
        // here.
        m_run = RunLogRecord();
        QString why;
        if (!m_session->WaitWritten(m_options.writeTimeoutMs, &why))
            Problem(why);
    }
}

std::shared_ptr<CRunFeed> MakeRunFeed(CMonitorState* monitor, const LaunchInfoBlock& block)
{
    RunFeedOptions o;
    o.monitor = monitor;
    TestLogTarget t;
    t.projectPath = LaunchInfoBlock::Text(block.projectPath);
    t.token = LaunchInfoBlock::Text(block.runToken);
    t.build = LaunchInfoBlock::Text(block.buildName);
    t.logFolder = LaunchInfoBlock::Text(block.logFolderName);
    t.log = LaunchInfoBlock::Text(block.testLogName);
    // The test log needs all five texts; if one is empty, the run goes unlogged and the block's
    // log directory takes the agent files.
    if (!t.projectPath.isEmpty() && !t.token.isEmpty() && !t.build.isEmpty() && !t.logFolder.isEmpty() && !t.log.isEmpty())
        o.testLog = std::move(t);
    else
        o.agentFolder = LaunchInfoBlock::Text(block.logDirectory);
    o.scriptFolder = LaunchInfoBlock::Text(block.scriptFolder);
    o.suiteFilePath = LaunchInfoBlock::Text(block.suiteFilePath);
    // Without a monitor, or with a rate of 0 or less, the default sampling interval stays; a rate
    // of 5 gives 5000 ms.
    const qint32 rate = monitor ? qint32(monitor->GetResourceUpdateRate()) : 0;
    if (rate > 0)
        o.sampleMs = rate * 1000;
    // Only problems met during construction reach the launch window; later ones go to the warning
    // output and Problems().
    auto feed = std::make_shared<CRunFeed>(std::move(o));
    // The launch window shows why the run will not be logged (the run goes on).
    for (const QString& problem : feed->Problems())
        SendProgressLine(block.progressWindow, ProgressWarning, problem);
    return feed;
}

// The callbacks keep the raw monitor pointer, so the monitor has to outlive their use. It may be
// null: the feed then works without one.
void InstallRunFeed(CMonitorState* monitor)
{
    // The records go only once the run feeding them has ended.
    if (monitor)
        monitor->SetRunStopper([] { vxengine::EndCurrentRun(); });
    // The sync points window's Release goes to the run going on.
    if (monitor)
        monitor->SetSyncPointReleaser([](const QString& name) {
            const auto run = vxengine::CurrentRun();
            return run && run->ReleaseSyncPoint(name);
        });
    // Builds a new feed on each call, so no record or counter carries over from an earlier run.
    vxengine::SetObserverProvider([monitor](const vxengine::RunInput&, const LaunchInfoBlock& block) {
        return std::static_pointer_cast<vxengine::IRunObserver>(MakeRunFeed(monitor, block));
    });
}

} // namespace runfeed

namespace runfeed {

// Goes to the monitor only; neither the run record nor the run map holds places.
void CRunFeed::TesterPlaceChanged(uint32_t tester, const vxengine::TesterPlace& place, uint32_t atMs)
{
    if (m_monitor)
        m_monitor->TesterPlaceChanged(tester, place, atMs);
}

} // namespace runfeed
