#pragma once
// The defect tracker program's command line, as the client's Tools >
// Defect Tracker starts it (app/defecttrackerlaunch.h):
//
//   casewright-defects --integration ID1:ID2
//                      [--logon-name NAME --user USER --database DATABASE
//                       --project-name NAME --project FILE --token-stdin]
//
// With --token-stdin the logon token is the first line of its standard
// input, never an argument, a variable or a file. Without it (or started by
// hand, with no arguments at all) the program starts without a logon and
// offers File > Log On.

#include <QString>
#include <QStringList>

#include <optional>

struct DefectTrackerCommandLine
{
    QString integration;  // "ID1:ID2", as given
    QString logonName;
    QString user;
    QString database;     // the defect database the client expects
    QString projectName;
    QString projectPath;
    bool tokenOnStdin = false;
    QString error;        // not empty: the usage was wrong
};

DefectTrackerCommandLine ParseDefectTrackerArguments(const QStringList& arguments);

// The token on descriptor fd: one line of at most 4096 bytes (nullopt when
// none came). The bytes read are wiped.
std::optional<QString> ReadLogonToken(int fd);
