#pragma once
// What each measure code of a test-planning report counts: the measure of
// a code, and whether a test case (by its facts) is among those a measure
// counts. Shared by the datastore's report runs.
#include "platform/vex/reportruncodes.h"

#include <QtGlobal>

namespace vex::reportmeasure {

enum class Measure {
    Planned, Implemented, PercentImplemented, Suspect, Executed, Instances, PercentExecuted, WithResults,
    Passed, Failed, Warnings, Stopped, Informational, Completed, Unevaluated, InputsPlanned,
    PercentInputsPlanned, Satisfied, NotSatisfied, NotTested, Tested, Unknown
};

// What a measure looks at of one test case.
struct Facts {
    bool implemented = false;
    bool suspect = false;
    qint64 instances = 0;
    int verdict = -1; // latest interpreted result, -1 without results
};

// Whether a test case is among those the measure counts (test-input
// measures count no test cases).
inline bool Counted(Measure m, const Facts& f)
{
    using M = Measure;
    switch (m) {
    case M::Planned: return true;
    case M::Implemented:
    case M::PercentImplemented: return f.implemented;
    case M::Suspect: return f.suspect;
    case M::Executed:
    case M::Instances:
    case M::PercentExecuted: return f.instances > 0;
    case M::WithResults: return f.verdict >= 1 && f.verdict <= 4;
    case M::Passed: return f.verdict == 1;
    case M::Failed: return f.verdict == 2;
    case M::Warnings: return f.verdict == 3;
    case M::Informational: return f.verdict == 4;
    case M::Completed: return f.verdict >= 1 && f.verdict <= 3;
    case M::Unevaluated: return f.instances > 0 && f.verdict == 0;
    default: return false;
    }
}

// The measure of a "ShowValues" code (results distribution, tree).
inline Measure ResultsMeasure(int code)
{
    using namespace ReportRunCodes;
    switch (code) {
    case ResPassed: return Measure::Passed;
    case ResFailed: return Measure::Failed;
    case ResWarnings: return Measure::Warnings;
    case ResStopped: return Measure::Stopped;
    case ResInformational: return Measure::Informational;
    case ResCompleted: return Measure::Completed;
    case ResImplemented: return Measure::Implemented;
    case ResInstancesExecuted: return Measure::Instances;
    case ResExecuted: return Measure::Executed;
    case ResPlanned: return Measure::Planned;
    case ResPercentExecuted: return Measure::PercentExecuted;
    case ResWithResults: return Measure::WithResults;
    case ResSuspect:
    case ResSuspicionStatus: return Measure::Suspect;
    case ResUnevaluated: return Measure::Unevaluated;
    default: return Measure::Unknown;
    }
}

// The measure of a "StackValues" code of a distribution with Stack 12.
inline Measure DistributionMeasure(int code)
{
    using namespace ReportRunCodes;
    switch (code) {
    case DistPlanned: return Measure::Planned;
    case DistImplemented: return Measure::Implemented;
    case DistPercentImplemented: return Measure::PercentImplemented;
    case DistInputsPlanned: return Measure::InputsPlanned;
    case DistPercentInputsPlanned: return Measure::PercentInputsPlanned;
    case DistSuspect:
    case DistSuspicionStatus: return Measure::Suspect;
    default: return Measure::Unknown;
    }
}

} // namespace vex::reportmeasure
