#include "monitor/resourcegraphentry.h"

#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstate.h"

ResourceGraphEntry::ResourceGraphEntry(int nRow, int nColumn, CMonitorState* pState)
    : m_nComputer(nRow - 2), m_nResource(nColumn - 4), m_bText(TRUE)
{
    CMonitorState::Groups* groups = pState ? pState->GetMonitorGroups(QStringLiteral("All Users")) : nullptr;
    if (!groups || m_nComputer < 1)
        return;
    auto lock = groups->Lock();
    int number = 0;
    for (CMonitorGroupData* g : groups->Items()) {
        if (!g || g->GetRecordType() != QLatin1String("Computer"))
            continue;
        if (++number == m_nComputer) {
            m_pComputer = g;
            return;
        }
    }
}
