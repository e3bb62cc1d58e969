/*
 * Runs space-separated command lines through the application's parser and checks the fields it
 * fills in. Both tests go through Parse, which builds a new application and info object per call,
 * so no switch carries over from one line to the next.
 */
#include "app/casewrightcommandlineinfo.h"
#include "platform/win/winapp.h"

#include <gtest/gtest.h>

namespace {

CCasewrightCommandLineInfo Parse(const QString& line)
{
    // No program name goes into m_argv, only the switches and values. Splitting at spaces means a
    // value here cannot contain one.
    CWinApp app("Test");
    app.m_argv = line.split(' ', Qt::SkipEmptyParts);
    CCasewrightCommandLineInfo info;
    app.ParseCommandLine(info);
    return info;
}

TEST(CommandLine, ValuesGoToThePendingSwitchAndTheFirstFreeValueIsTheSuite)
{
    // FileOpen is expected exactly in the rows that end up with a suite. In "/build B1 Suite1" the
    // build switch is still pending after B1, so Suite1 overwrites it and the suite stays empty;
    // /runsuite takes no value, so the Suite1 after it is free.
    struct Case {
        const char* line;
        const char* suite;
        const char* user;
        const char* build;
        int shell;
    } cases[] = {
        {"/user a /user b", "", "b", "", FileNew},
        {"/user a b", "", "b", "", FileNew}, // the second value replaces the first
        {"Suite1 /runsuite", "Suite1", "", "", FileOpen},
        {"/runsuite Suite1", "Suite1", "", "", FileOpen},
        {"/build B1 Suite1", "", "", "Suite1", FileNew},
        {"/user a /unknown b", "b", "a", "", FileOpen}, // an unknown switch ends the pending value
        {"First Second", "First", "", "", FileOpen},
        {"/runsuite", "", "", "", FileNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CCasewrightCommandLineInfo info = Parse(c.line);
        EXPECT_EQ(info.m_strSuite, c.suite);
        EXPECT_EQ(info.m_strUser, c.user);
        EXPECT_EQ(info.m_strBuild, c.build);
        EXPECT_EQ(info.m_nShellCommand, c.shell);
    }
}

TEST(CommandLine, SwitchesIgnoreCaseAndTakeSlashOrHyphen)
{
    for (const char* help : {"/?", "-HELP", "/h", "/Help"}) {
        SCOPED_TRACE(help);
        EXPECT_TRUE(Parse(help).m_bHelp);
    }
    const CCasewrightCommandLineInfo info =
        Parse("Smoke /RUNSUITE -close /noLoginServices /overwritelog /IGNORECONFIGUREDTESTCASES /numusers 12 "
              "/password pw /project /p/x.cwp /log L /logfolder F /computers Local;;PC7 /computerlists CL");
    EXPECT_TRUE(info.m_bRunSuite);
    EXPECT_TRUE(info.m_bClose);
    EXPECT_TRUE(info.m_bNoLoginServices);
    EXPECT_TRUE(info.m_bOverwriteLog);
    EXPECT_TRUE(info.m_bIgnoreConfiguredTestCases);
    EXPECT_FALSE(info.m_bHelp);
    EXPECT_EQ(info.m_strNumUsers, "12");
    EXPECT_EQ(info.m_strPassword, "pw");
    // The path starts with a slash yet must be taken as the value of /project, not as an unknown
    // switch.
    EXPECT_EQ(info.m_strProject, "/p/x.cwp");
    EXPECT_EQ(info.m_strLog, "L");
    EXPECT_EQ(info.m_strLogFolder, "F");
    // The list is kept as typed, empty entry included.
    EXPECT_EQ(info.m_strComputers, "Local;;PC7");
    EXPECT_EQ(info.m_strComputerLists, "CL");
    EXPECT_EQ(info.m_strSuite, "Smoke");
}

} // namespace
