/*
 * Routes three user messages to the recording main frame's handlers, which keep the posted menus
 * and count the countdowns.
 */
#include "tests/monitor/grids/monitorgridfixture.h"

namespace monitorgrid {

BEGIN_MESSAGE_MAP(CRecordingMainFrame, CMDIFrameWnd)
    ON_MESSAGE(WM_USER + 28, OnTrackSubMenu)
    ON_MESSAGE(WM_USER + 29, OnTrackMenu)
    ON_MESSAGE(WM_USER + 17, OnTileCountdown)
END_MESSAGE_MAP()

} // namespace monitorgrid
