#pragma once
// The names of the virtual-tester states, codes 0 to 46: a long name (the
// testers grid, dialogs) and a short name (state groupings, histograms).
// Codes without a state of their own read "XXX"; a code of 47 or above reads
// as code 0 ("Not Started").

#include <QString>

namespace monitorstates {

inline constexpr int kStateCount = 47;

// State codes the monitor tests by number.
enum : int {
    NotStarted = 0,
    Initializing = 1,
    SuiteDelay = 3,
    WaitingForResponse = 8,
    DelayFunction = 11,
    WaitSharedVarOrSync = 13,
    Suspended = 14,
    Exited = 16,
    TransactorDelay = 44,
};

QString LongStateName(int code);
QString ShortStateName(int code);

} // namespace monitorstates

// The short name of a state code (state groupings and histograms).
QString GetShortStateName(int code);
