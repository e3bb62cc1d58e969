#pragma once
// The static splitter of the split computers window (the computers grid
// above the resource graph): the chart windows' splitter layout.

#include "monitor/monitorchartlayout.h"

class CMonitorResourceSplitter : public CMonitorChartSplitter {
};
