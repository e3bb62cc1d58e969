#pragma once
// How the client starts the defect tracker program (casewright-defects,
// beside the client in PelkExecutablesDir()) logged on for its user:
//
//   casewright-defects --project FILE [--database NAME] --token-on-stdin
//
// The logon token (IVexServer::IssueLoginToken) arrives as the first line of
// the program's standard input, never in its arguments, its environment or
// a file. Without --token-on-stdin the program starts without a logon and
// offers File > Log On. --database names the defect database the client
// expects (the program checks it against the project's association).

#include <QString>
#include <QStringList>

#include <optional>

struct DefectTrackerStart
{
    QString projectPath;  // empty: start without a logon
    QString database;     // the associated defect database; may be empty
};

// The program's file name and its path beside the client.
QString DefectTrackerProgram();
// The arguments for start (no secret among them).
QStringList DefectTrackerArguments(const DefectTrackerStart& start, bool withToken);
// Starts the program detached; token (empty: none) goes over its standard
// input. 0 started; else ExecApplicationWithInput's cause (2: not installed).
int StartDefectTrackerProgram(const DefectTrackerStart& start, const QString& token);

// The program side: its command line, and the token read from descriptor fd
// (one line of at most 4096 bytes; nullopt when none came).
struct DefectTrackerCommandLine
{
    QString projectPath;
    QString database;
    bool tokenOnStdin = false;
    QString error;        // not empty: the usage was wrong
};
DefectTrackerCommandLine ParseDefectTrackerArguments(const QStringList& arguments);
std::optional<QString> ReadLogonToken(int fd);
