#pragma once
// Runs the Performance report on a master log, as a report output does, and
// reads its rows back: for tests that compare a run's figures with what its
// scripts asked for.

#include "platform/analyzer/analyzerparams.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

// The report of masterLogPath, worked out in workDir; a failure says why.
inline ::testing::AssertionResult RunPerformanceReport(const QString& masterLogPath, const QString& workDir,
                                                        CAnaReportOutputData& data)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaReportOutput out;
    QDir().mkpath(workDir);
    out.szWorkDir = workDir.toStdString();
    out.szInputPath = masterLogPath.toStdString();
    AnalyzerParams params;
    params.pDefinition = &def;
    params.pOutput = &out;
    RunAnalyzer(&params);
    if (params.nResult != 0)
        return ::testing::AssertionFailure() << "the analyzer failed: " << params.szMessage;
    if (!out.szGrpFile)
        return ::testing::AssertionFailure() << "the analyzer wrote no output";
    if (!data.ReadFile(*out.szGrpFile))
        return ::testing::AssertionFailure() << "the output does not read: " << data.error();
    return ::testing::AssertionSuccess();
}
