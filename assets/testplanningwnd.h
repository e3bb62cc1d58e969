// The MDI child frame of the test-planning windows (test inputs and test
// scripts). It adds nothing to the MDI child frame; templates name it so
// that these windows share one frame class.
#pragma once

#include "platform/win/mdichildwnd.h"

class CTestPlanningWnd : public CMDIChildWnd {
public:
    CTestPlanningWnd() = default;
};
