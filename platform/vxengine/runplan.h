#pragma once
// The schedule a run plays, as plain data: the groups with their number of
// virtual testers and the tree of items each tester walks, the sync points,
// and the scripts by name. Built from the prepared suite file, the launch
// file and the option files (launchinput.h), or by hand in tests and the
// benchmark.

#include "platform/vxengine/sharedvariables.h"
#include "platform/vxlaunch/vuscript.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace vxengine {

enum class NodeKind : int {
    Sequence = 0,       // children in order, `count` times (a group, a scenario, a sequential selector)
    NextAvailable = 1,  // each pass takes the next child of a counter shared by all testers
    RandomWith = 2,     // `count` children drawn by weight, with replacement
    RandomWithout = 3,  // `count` children drawn by weight, without replacement (refilled when empty)
    BalanceTime = 4,    // `count` times the child with the least time run per weight (all testers)
    BalanceFrequency = 5, // `count` times the child with the fewest runs per weight (all testers)
    Parallel = 6,       // the tester's own child: number within the group, round the children
    Script = 7,         // `count` runs of a script
    Delay = 8,          // a wait (delayKind)
    Sync = 9,           // a sync point of the schedule
    Transactor = 10,    // its children at a rate, `count` times or for `durationMs`
};

enum class DelayKind : int { Seconds = 0, FromRunStart = 1, TimeOfDay = 2 };

struct Node {
    NodeKind kind = NodeKind::Sequence;
    QString name;       // script, sync point or item name
    QString source;     // Script: its test-script source
    int count = 1;      // iterations, times or selections
    int weight = 1;     // under a random or balancing selector
    // Delay: seconds (Seconds, FromRunStart) or seconds after midnight (TimeOfDay).
    DelayKind delayKind = DelayKind::Seconds;
    int64_t delaySeconds = 0;
    // Transactor: milliseconds between two starts (distribution 1 constant,
    // 2 negative exponential, 3 uniform within rangePercent of it), and the
    // stop rule.
    int64_t intervalMs = 0;
    int distribution = 1;
    int rangePercent = 0;
    int64_t durationMs = 0; // 0: `count` iterations
    std::vector<Node> children;
    // Filled by the engine when the plan is prepared: the shared state of a
    // selector, the script's index or the transactor's number.
    int32_t index = -1;
    // Transactor: its rate as the suite gives it (intervalMs is what plays).
    double rate = 0;
    int rateUnit = 1; // 1 second, 2 minute, 3 hour, 4 day
    bool coordinated = false;
    bool perTester = false;
};

struct Group {
    QString name;
    uint32_t testers = 1;
    bool computerGroup = false;
    Node root; // a Sequence
};

struct SyncPoint {
    QString name;
    int64_t timeoutMs = 0; // 0: waits for every taking part tester
    // Released together: every tester goes on restartMs after the release.
    // Staggered: each one a random time from minMs to maxMs after it.
    bool staggered = false;
    int64_t restartMs = 0;
    int64_t minMs = 0, maxMs = 0;
};

// Options a script's runs take from the option files.
struct ScriptOptions {
    int iterations = 1;     // "Iterations": runs per use of the script
    int64_t startDelayMs = 0; // "StartDelay": milliseconds before its first command
};

struct Plan {
    QString suiteName;
    std::vector<Group> groups;
    std::vector<SyncPoint> syncPoints;     // sync points not listed wait without timeout
    QHash<QString, vuscript::Program> scripts; // by the name the schedule's script items use
    QHash<QString, ScriptOptions> scriptOptions;
    uint32_t seed = 1;         // random selectors: the same seed draws the same
    bool suppressDelays = false;
    int64_t testerStartSpacingMs = 0; // between two testers' starts, in tester order
    std::vector<SharedVariable> sharedVariables; // the suite's, in its order
};

} // namespace vxengine
