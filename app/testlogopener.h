// Opening test logs from the main frame: File > Open Test Log through the
// datastore's asset selector, and the other tools' requests by name. Every
// way ends in the same hand-off: the log goes into the application's slot,
// the test-log template opens a new document that takes it, and the slot is
// emptied again. A log is identified by its build, log folder and log names,
// compared exactly.
//
// The main frame calls:
//   OnOpenTestLog (command 35365):  CTestLogOpener::OnOpenTestLog(this);
//   CInterToolHandler::OpenTestLogByName:
//                                   CTestLogOpener::OpenTestLogByName(build, folder, log);
#pragma once

#include "platform/vex/vexserver.h"

#include <QString>

class CDocTemplate;
class CLogDoc;
class CWnd;

class CTestLogOpener {
public:
    // File > Open Test Log: asks for a log, then activates its window or
    // opens it. Cancel does nothing.
    static void OnOpenTestLog(CWnd* pFrame);
    // Activates the window of log when it is open, else opens it. Answers
    // the document that shows it (null when it could not be opened).
    static CLogDoc* OpenOrActivate(const vex::IVexLogPtr& log);
    // Another tool's request: closes every open copy of the named log and
    // opens it afresh, so it shows the log as stored now.
    static CLogDoc* OpenTestLogByName(const QString& build, const QString& logFolder, const QString& log);

    // The open log document with these names that has a window, or null.
    static CLogDoc* FindOpenLog(const QString& build, const QString& logFolder, const QString& log);

    // The template test logs open with; tests may set their own.
    static CDocTemplate* GetLogTemplate();
    static void SetLogTemplate(CDocTemplate* pTemplate);

private:
    // Hands log to a new document of the log template.
    static CLogDoc* OpenNew(const vex::IVexLogPtr& log);
};
