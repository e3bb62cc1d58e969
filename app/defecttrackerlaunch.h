// Starting the defect tracker program for the open project, logged on as
// the current user, so that the user does not log on twice.
//
// The tracker is our own program (CASEWRIGHT_DEFECTS, set by
// [DefectTracker] Program in the administration settings, else
// "casewright-defects" in PelkExecutablesDir()). It is started with:
//
//   casewright-defects --integration ID1:ID2
//                      [--logon-name VeltranTools_<user> --user <user>
//                       --database <defect database> --project-name <project>
//                       --project <project file> --token-stdin]
//
// With --token-stdin its standard input carries one line: a login token that
// the datastore issued for this login (IVexServer::IssueLoginToken, short
// lived, ended with this login), which the tracker redeems with
// IVexServer::LoginWithToken(project file, token). No password or token is
// ever an argument, an environment variable, a file or a log line. Without
// --token-stdin (no project, or a project without a defect database) the
// tracker starts without a logon.
//
// ID1 and ID2 identify this integration to the tracker: 8 hexadecimal digits
// each, from [DefectTracker] IntegrationId1 / IntegrationId2 in the
// administration settings (values of our own by default).
#pragma once

#include "platform/vex/vexserver.h"

#include <QString>
#include <QStringList>

// 0 when the tracker was started, 13224 when the datastore failed with error
// 13224, 1 for any other failure (a missing tracker program among them). No
// message of its own: the caller reacts to the code.
long StartDefectTracker(const vex::IVexServerPtr& server);

// Turns an old scrambled password back into text (each digit, capital and
// small letter rotated back within its class by a fixed amount; everything
// else unchanged). The result is never stored, logged or passed on.
QString UnscramblePassword(const QString& scrambled);
// The scrambling it undoes (to read and write old values in tests).
QString ScramblePassword(const QString& plain);

namespace defecttracker {

// How long the token handed to the tracker may be redeemed.
inline constexpr int kTokenLifetimeSeconds = 120;
// The identification strings used unless the settings name others.
inline constexpr const char* kDefaultIntegrationId1 = "5C0A7E31";
inline constexpr const char* kDefaultIntegrationId2 = "D4E9B062";

// The program started and its identification strings, from the settings.
QString TrackerProgram();
QStringList IntegrationIds();

// Starts program with args, detached, its standard input a pipe that
// receives stdinBytes and is then closed; its environment without the
// variables that may carry passwords. False with *error when it could not be
// started.
bool StartDetachedWithInput(const QString& program, const QStringList& args, const QByteArray& stdinBytes,
                            QString* error);

} // namespace defecttracker
