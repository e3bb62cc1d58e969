/*
 * Builds a graph entry from a grid cell by counting computer records under the groups' lock.
 */
#include "monitor/resourcegraphentry.h"

#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstate.h"

ResourceGraphEntry ResourceGraphEntry::ForCell(int nRow, int nColumn, CMonitorState* pState)
{
    ResourceGraphEntry e;
    e.m_nComputer = nRow - 2;
    e.m_nResource = nColumn - 4;
    e.m_bText = TRUE;
    CMonitorState::Groups* groups = pState ? pState->GetMonitorGroups(QStringLiteral("All Users")) : nullptr;
    if (!groups || e.m_nComputer < 1)
        return e;
    auto lock = groups->Lock();
    int number = 0;
    for (CMonitorGroupData* g : groups->Items()) {
        if (!g || g->GetRecordType() != QLatin1String("Computer"))
            continue;
        // Groups of other types don't advance the count: row 5 gives computer 3, the third
        // "Computer" record even if suites lie between.
        if (++number == e.m_nComputer) {
            e.m_pComputer = g;
            break;
        }
    }
    return e;
}
