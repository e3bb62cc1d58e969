/*
 * Keeps a per-thread list of the ranked locks held and reports one taken while another of equal or
 * higher rank is held. The list is thread-local and needs no mutex; only the handler is shared,
 * and it is atomic.
 */
#include "monitor/monitorlockorder.h"

#include <QDebug>

#include <atomic>
#include <utility>
#include <vector>

namespace monitorlockorder {
namespace {

void WarnViolation(int heldRank, int takenRank)
{
    qWarning("monitor locks taken out of order: rank %d while holding rank %d", takenRank, heldRank);
}

std::atomic<ViolationHandler> g_handler = &WarnViolation;

// The ranked locks this thread holds, in the order taken.
thread_local std::vector<std::pair<const void*, int>> t_held;
thread_local quint64 t_taken = 0;

} // namespace

ViolationHandler SetViolationHandler(ViolationHandler handler)
{
    return g_handler.exchange(handler ? handler : &WarnViolation);
}

quint64 TakenOnThisThread()
{
    return t_taken;
}

void Acquired(const void* mutex, int rank)
{
    if (rank == Unranked)
        return;
    ++t_taken;
    bool reentered = false;
    int highest = Unranked;
    for (const auto& [held, heldRank] : t_held) {
        reentered = reentered || held == mutex;
        highest = std::max(highest, heldRank);
    }
    // Holding rank 40 and taking a different lock of rank 40 is reported; 40 then 50 is not.
    if (!reentered && highest >= rank)
        g_handler.load()(highest, rank);
    t_held.emplace_back(mutex, rank);
}

void Released(const void* mutex)
{
    for (auto it = t_held.rbegin(); it != t_held.rend(); ++it)
        if (it->first == mutex) {
            // The newest entry goes, so a re-entered lock stays listed until its last release.
            t_held.erase(std::next(it).base());
            return;
        }
}

} // namespace monitorlockorder
