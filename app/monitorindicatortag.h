// Carried by run-monitor child frames: while the active child's flag is
// non-zero the main frame shows its status indicator.
#pragma once

class CMonitorIndicatorTag {
public:
    virtual ~CMonitorIndicatorTag() = default;
    int m_nWantsIndicator = 0;
};
