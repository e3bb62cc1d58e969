#pragma once
// The ranks of the monitor's container locks, and a check of the order in
// which one thread takes them: a lock may be taken only while every lock the
// thread already holds has a lower rank (taking a held lock again is fine).
// A wrong order is reported to the violation handler (by default a warning
// in the log), whether or not another thread happens to take the two locks
// the other way round at that moment. Containers without a rank are not
// checked.

#include <QtGlobal>

namespace monitorlockorder {

enum Rank : int {
    Unranked = 0,
    AllTesters = 10,
    GroupingList = 20,
    ScratchGroups = 30,
    GroupRecords = 40,
    RunRecords = 45, // shared variables, sync points, transactors
    LookupResult = 50,
    GroupingTesters = 60,
    GroupTesters = 62,
    ComputerTesters = 64, // a computer's array as GetComputerIndex reads it
};

using ViolationHandler = void (*)(int heldRank, int takenRank);
// Installs a handler (null: the default) and gives back the one before.
ViolationHandler SetViolationHandler(ViolationHandler handler);

// How many ranked locks the calling thread has taken so far (a check that a
// thread, e.g. a run's feed, takes none while it works).
quint64 TakenOnThisThread();

// Called by the containers' locks.
void Acquired(const void* mutex, int rank);
void Released(const void* mutex);

} // namespace monitorlockorder
