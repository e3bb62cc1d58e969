#pragma once

#include "tpreports/testplanreportbackend.h"

#include <memory>

class CTestPlanReportAsset;
class QString;
class QWidget;

// Reports > Run of the three test-planning report kinds: the user chooses a
// stored definition (Open Report, dialog 3016), the command checks and
// completes its categories and hands it to a run record, which shows the
// chart. runNumber numbers the run's untitled output.
void RunTestCaseReport(int kind, const std::shared_ptr<ITestPlanReportBackend>& backend, QWidget* parent,
                       int runNumber);
// The same run of the stored definition with this key, without the chooser.
void RunTestCaseReportByKey(int kind, const QString& key, const std::shared_ptr<ITestPlanReportBackend>& backend,
                            QWidget* parent, int runNumber);

// The checks and completions that the Run command makes on a loaded
// definition before its run, on the definition in memory only: the stored
// definition is never changed by a run. False (after message 50092 or
// 50098) when there is nothing to run.
bool PrepareTestCaseReportRun(CTestPlanReportAsset& asset);
