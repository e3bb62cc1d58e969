// The Compare Performance run that starts from a Performance report output:
// the chosen Compare definition, the selection of the outputs to compare
// (the selected one preselected as the base) and the analyzer run.
#pragma once

#include "platform/vex/vexserver.h"

#include <QString>
#include <functional>
#include <memory>

class CAnaReportOutput;
class CLoadTestReportDef;
class CWnd;

// Reads the Compare definition of that name (733 when it has no file or the
// file cannot be read), shows the selection dialog over the main window and,
// on OK, starts the run. True when a run was handed to the starter.
bool RunComparePerformance(const vex::IVexProjectPtr& project, const QString& reportName,
                           const vex::IVexAssetPtr& baseOutput);

// What starts the run: StartAnalyzerRun by default; tests install their own.
using CompareRunStarter = std::function<void(const CLoadTestReportDef&, std::unique_ptr<CAnaReportOutput>)>;
CompareRunStarter SetCompareRunStarter(CompareRunStarter starter);
