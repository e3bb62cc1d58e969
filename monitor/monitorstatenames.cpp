/*
 * Turns a tester state code into its long or short name by indexing one constant table. Both name
 * functions go through Entry, which bounds the code first, so any int is accepted, and each call
 * builds a new QString from the table's Latin-1 text. GetShortStateName is the same short lookup
 * for callers outside the namespace.
 */
#include "monitor/monitorstatenames.h"

#include <array>

namespace monitorstates {
namespace {

struct StateNames {
    const char* longName;
    const char* shortName;
};

constexpr StateNames kNone{"XXX", "XXX"};

// The position in the list is the state code, so the order must stay and a gap needs a kNone: code
// 19 finds "Reading Shared Variable" only because 18 is filled.
constexpr std::array<StateNames, kStateCount> kNames{{
    {"Not Started", "Not Started"},
    {"Initializing", "Init"},
    {"Getting Task", "Get Task"},
    {"Suite Delay", "Suite Delay"},
    {"Initializing Script", "Init Script"},
    {"Script Code", "Script Code"},
    {"Thinking", "Think"},
    {"Typing", "Typing"},
    {"Waiting for Response", "Wait Resp"},
    {"Screen Paint Delay", "Display"},
    {"Pattern Match", "Match"},
    {"Delay Function", "Delay"},
    {"Blocked Shared Variable", "Blocked ShVar"},
    {"Wait Shared Var or Sync", "Wait ShVar Sync"},
    {"Suspended", "Suspend"},
    {"Clean Up", "Cleanup"},
    {"Exited", "Exited"},
    {"Client Connection", "Connect"},
    kNone, // 18
    {"Reading Shared Variable", "Read ShVar"},
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, // 20 to 26
    {"Client Disconnect", "Disconnect"},
    {"External C Code", "External C"},
    {"SQL Execution", "SQL Exec"},
    kNone, // 30
    {"CPU Delay", "CPU Delay"},
    kNone, // 32
    {"Emulate", "Emulate"},
    {"Sending Data", "Sending"},
    {"Tuxedo Execution", "Tuxedo"},
    {"PelkBasic Code", "PelkBasic Code"},
    {"Exiting PelkBasic", "Exit PelkBasic"},
    {"Waiting for Object", "Wait Obj"},
    {"Starting Application", "Start App"},
    {"Bind", "Bind"},
    {"Invoke", "Invoke"},
    {"Send Delay", "Send Delay"},
    {"Receive Delay", "Recv Delay"},
    {"Transactor Delay", "Trans Delay"},
    {"Create Object", "Create Object"},
    {"Call Method", "Call Method"},
}};

// Negative codes fall back to entry 0 too: -1 and 47 both give "Not Started", while 46 gives "Call
// Method".
const StateNames& Entry(int code)
{
    return kNames[size_t(code >= 0 && code < kStateCount ? code : 0)];
}

} // namespace

QString LongStateName(int code)
{
    return QString::fromLatin1(Entry(code).longName);
}

QString ShortStateName(int code)
{
    return QString::fromLatin1(Entry(code).shortName);
}

} // namespace monitorstates

QString GetShortStateName(int code)
{
    return monitorstates::ShortStateName(code);
}
