// One series of the computer resource graph: which computer and which
// resource it plots, whether its values are shown as text, its colour and
// the samples taken so far.
#pragma once

#include "platform/win/wintypes.h"

#include <cstdint>
#include <vector>

class CMonitorGroupData;
class CMonitorState;

struct ResourceGraphEntry {
    int m_nComputer = 0;             // the computer's number (its grid row - 2)
    int m_nResource = 0;             // the resource's number (its grid column - 4)
    BOOL m_bText = FALSE;            // the series' values are shown as text
    std::uint32_t m_color = 0;       // 0x00BBGGRR
    std::vector<double> m_values;    // the samples, oldest first
    // The computer record plotted (not owned); null when the number matches
    // no computer.
    CMonitorGroupData* m_pComputer = nullptr;

    // The entry of grid cell (row, column): computer row - 2, resource
    // column - 4, text flag set; the computer is the (row - 2)-th record of
    // type "Computer" among all group records of state.
    static ResourceGraphEntry ForCell(int nRow, int nColumn, CMonitorState* pState);
};
