// The program's command line: a suite name and the switches of a scripted
// login and run (see CCasewrightCommandLineInfo::ParseParam).
#pragma once

#include "platform/win/commandlineinfo.h"

#include <array>

class CCasewrightCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const QString& param, BOOL bFlag, BOOL bLast) override;

    BOOL m_bRunSuite = FALSE;
    BOOL m_bHelp = FALSE;
    BOOL m_bClose = FALSE;
    BOOL m_bNoLoginServices = FALSE;
    BOOL m_bOverwriteLog = FALSE;
    BOOL m_bIgnoreConfiguredTestCases = FALSE;
    QString m_strUser;
    QString m_strPassword; // never logged or shown
    QString m_strProject;
    QString m_strLog;
    QString m_strLogFolder;
    QString m_strBuild;
    QString m_strSuite;
    QString m_strComputers;
    QString m_strComputerLists;
    QString m_strNumUsers;

private:
    // Pending-value flags set by a value switch, in this order.
    enum Pending { User, Password, Project, Log, LogFolder, Build, Computers, ComputerLists, NumUsers, PendingCount };
    std::array<BOOL, PendingCount> m_pending{};
    QString* Field(int pending);
};
