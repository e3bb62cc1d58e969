#pragma once
// The static splitter of the split histogram window (the class histogram
// above a grouping's histogram): the chart windows' splitter layout.

#include "monitor/monitorchartlayout.h"

class CMonitorHistoSplitter : public CMonitorChartSplitter {
};
