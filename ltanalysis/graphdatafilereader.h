#pragma once
// Reads an output's graph data file into its output data under the "Opening
// report output" progress dialog; a failure shows "Error opening report
// output: " and the reason.
#include "platform/analyzer/anareportoutputdata.h"

#include <QString>

class QWidget;

bool ReadGraphDataFile(const QString& path, CAnaReportOutputData& data, QWidget* parent);
