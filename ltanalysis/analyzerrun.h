#pragma once
// Starting analyzer runs: a named definition or a definition object on a
// test log, the master-log check, and the run under its progress dialog.
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"

#include <QString>
#include <memory>

class CAnaCommonProgressDlg;

// True when the file opens for reading and is not empty.
bool MasterLogFileHasData(const QString& path);

// A new definition of the type, read from the report asset's file when the
// asset exists (3356 and defaults otherwise; defaults too when the file
// cannot be read), with its report name set.
std::unique_ptr<CLoadTestReportDef> LoadReportDefinition(const QString& name, int anaType);

// 0 when the run started, -1 otherwise (Compare always: it runs through the
// selection dialog).
int RunNamedReportOnLog(const QString& name, int anaType, const QString& build, const QString& logFolder,
                        const QString& log);

// Looks the test log up (3348 when gone), takes its master log file and a
// working folder inside its performance data folder, and starts the run.
bool RunReportOnLog(const CLoadTestReportDef& definition, const QString& build, const QString& logFolder,
                    const QString& log, bool automatic);

// The folder for runs of logs without a data folder of their own: one per
// user under the temporary folder, made 0700. Empty when the place is taken
// by anything but the user's own private folder (another user's folder, a
// link, a folder others may enter).
QString PrivateRunFolderRoot();

// Starts the run (3071 when the master log is missing or empty). The run
// works on its own copy of the definition. A record without a working folder
// gets a fresh one under PrivateRunFolderRoot.
CAnaCommonProgressDlg* StartAnalyzerRun(const CLoadTestReportDef& definition, std::unique_ptr<CAnaReportOutput> record,
                                        bool automatic);
