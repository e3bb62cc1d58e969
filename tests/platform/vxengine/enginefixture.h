/*
 * Builds small plans by hand, plays them on a real engine and collects what came out. The node and
 * group builders nest into a Plan whose script map is keyed by the names the script nodes carry.
 * Play takes such a plan, waits for its end and fills a PlayedRun with the summary and with the
 * log, which Read copies out of the file. Recorder can be handed to Play to gather the observer
 * calls behind one mutex.
 */
#pragma once
// Small schedules for the execution engine's tests: scripts from text, nodes
// by kind, a run to its end, and the master log read back.

#include "platform/analyzer/masterlog.h"
#include "platform/vxengine/executionengine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

inline vuscript::Program Script(const char* name, const char* text)
{
    vuscript::Program p = vuscript::Parse(QByteArray(text), QString::fromLatin1(name));
    // A script with errors fails the test but is still returned, because EXPECT does not leave the
    // function.
    EXPECT_FALSE(p.HasErrors()) << name;
    return p;
}

inline vxengine::Node ScriptNode(const char* name, int iterations = 1, int weight = 1)
{
    vxengine::Node n;
    n.kind = vxengine::NodeKind::Script;
    n.name = QString::fromLatin1(name);
    n.count = iterations;
    n.weight = weight;
    return n;
}

inline vxengine::Node Selector(vxengine::NodeKind kind, int count, std::vector<vxengine::Node> children)
{
    vxengine::Node n;
    n.kind = kind;
    n.count = count;
    n.children = std::move(children);
    return n;
}

inline vxengine::Group GroupOf(const char* name, uint32_t testers, std::vector<vxengine::Node> items)
{
    // The items become children of the group's own Sequence root, so they play in the order given
    // here.
    vxengine::Group g;
    g.name = QString::fromLatin1(name);
    g.testers = testers;
    g.root.kind = vxengine::NodeKind::Sequence;
    g.root.children = std::move(items);
    return g;
}

// One tester running script A (from text) under a transactor.
inline vxengine::Plan TransactorPlan(const char* script, int count, int64_t intervalMs, int64_t durationMs)
{
    vxengine::Plan plan;
    // The key has to match the name in ScriptNode("A") below; that name is how the node finds its
    // program.
    plan.scripts.insert(QStringLiteral("A"), Script("A", script));
    vxengine::Node tr;
    tr.kind = vxengine::NodeKind::Transactor;
    tr.count = count;
    tr.intervalMs = intervalMs;
    tr.durationMs = durationMs;
    tr.children.push_back(Selector(vxengine::NodeKind::Sequence, 1, {ScriptNode("A")}));
    plan.groups.push_back(GroupOf("G", 1, {tr}));
    return plan;
}

// The master log as the analyzers see it.
struct ReadLog {
    bool ok = false;
    std::string error;
    std::vector<MasterLogRecord> records;
    std::vector<std::string> strings;
    std::vector<MasterLogTester> testers;
    std::vector<MasterLogLoadPoint> load;
    // at() throws on an index outside the string table, so a bad index in a record ends the test
    // instead of reading past the vector.
    const std::string& Name(uint32_t i) const { return strings.at(i); }
};

// When Open fails, ok stays false and error holds the reader's text. Otherwise everything is
// copied into the result, since the reader is gone once this returns.
inline ReadLog Read(const QString& path)
{
    ReadLog out;
    MasterLogReader reader;
    if (!reader.Open(path.toStdString())) {
        out.error = reader.error();
        return out;
    }
    // Records arrive as a pointer and a count, possibly over several calls, so each batch is
    // appended to what is already there.
    out.ok = reader.ReadRecords([&](const MasterLogRecord* r, size_t n) {
        out.records.insert(out.records.end(), r, r + n);
        return true;
    });
    out.strings = reader.Strings();
    out.testers = reader.Testers();
    out.load = reader.Load();
    return out;
}

// Owns the temporary folder, which is deleted with it. QTemporaryDir cannot be copied, so Play
// fills a caller's object by reference.
struct PlayedRun {
    QTemporaryDir dir;
    QString logPath;
    vxengine::RunSummary summary;
    ReadLog log;
};

// Plays a plan to its end (a generous limit) and reads its log.
inline void Play(PlayedRun& run, vxengine::Plan plan, vxengine::EngineOptions options = {},
                 vxengine::IRunObserver* observer = nullptr)
{
    run.logPath = run.dir.filePath(QStringLiteral("logs/master.log"));
    vxengine::ExecutionEngine engine(options);
    if (observer)
        engine.AddObserver(observer);
    QString error;
    // A failed ASSERT leaves only Play, not the calling test. The caller then goes on with a
    // default summary and an empty log, so tests check those themselves.
    ASSERT_TRUE(engine.Start(std::move(plan), run.logPath, &error)) << error.toStdString();
    ASSERT_TRUE(engine.Wait(120000));
    run.summary = engine.Summary();
    run.log = Read(run.logPath);
}

// Records observer calls, thread-safely.
struct Recorder : vxengine::IRunObserver {
    std::mutex mutex;
    int started = 0, ended = 0, commandsStarted = 0, commandsEnded = 0;
    std::vector<vxengine::RunPhase> phases;
    std::map<uint32_t, vxengine::TesterState> lastState;
    // Entry i here and entry i of releaseTimes describe the same release; SyncReleased adds both
    // under one lock.
    std::vector<std::pair<uint32_t, bool>> releases; // (released, timedOut)
    std::vector<uint32_t> releaseTimes;
    vxengine::RunSummary summary;
    // Turns false for good once a phase change, a tester state or a command end arrives after
    // RunEnded. The other callbacks do not touch it.
    bool endedLast = true;
    void RunStarted(const vxengine::RunInfo&) override { std::lock_guard l(mutex); ++started; }
    void RunPhaseChanged(vxengine::RunPhase p, uint32_t) override { std::lock_guard l(mutex); phases.push_back(p); endedLast = endedLast && ended == 0; }
    void TesterStateChanged(uint32_t t, vxengine::TesterState s, uint32_t) override { std::lock_guard l(mutex); lastState[t] = s; endedLast = endedLast && ended == 0; }
    void CommandStarted(const vxengine::CommandEvent&) override { std::lock_guard l(mutex); ++commandsStarted; }
    void CommandEnded(const vxengine::CommandEvent&) override { std::lock_guard l(mutex); ++commandsEnded; endedLast = endedLast && ended == 0; }
    void SyncReleased(uint32_t, uint32_t n, bool timedOut, uint32_t at) override
    {
        std::lock_guard l(mutex);
        releases.push_back({n, timedOut});
        releaseTimes.push_back(at);
    }
    int rateCalls = 0;
    uint32_t maxActive = 0;
    void TransactionRates(const std::vector<uint32_t>&, uint32_t activeTesters, uint32_t) override
    {
        std::lock_guard l(mutex);
        ++rateCalls;
        maxActive = std::max(maxActive, activeTesters);
    }
    void RunEnded(const vxengine::RunSummary& s) override { std::lock_guard l(mutex); ++ended; summary = s; }
};

} // namespace enginetest
