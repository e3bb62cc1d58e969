// The two programs on the command line: the harness lists what it
// registers; the shipped program has no such switch and ignores it, as it
// ignores every switch it does not know.
#include "tests/common/programfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Programs : ::testing::Test {
    // Each test has its own fixture object, so it gets a fresh directory that is removed when the
    // test ends.
    QTemporaryDir dir;

    // Runs a program to its end; the caller keeps the process object and reads the exit code and
    // output from it afterwards.
    void Run(QProcess& p, const QString& program, const QStringList& args)
    {
        if (!QFile::exists(program))
            GTEST_SKIP() << program.toStdString() << " is not built";
        // The child inherits the surrounding environment with two changes: the offscreen platform
        // needs no display, and the configuration directory lies in the temporary one, so the
        // user's own settings are neither read nor changed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        // An exit code means something only after a normal exit, so a crash is ruled out before
        // the caller compares it.
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
};

TEST_F(Programs, HarnessListsEveryTemplateAndWorkspaceTabAndEnds)
{
    QProcess p;
    // No project and no login: the list needs neither.
    Run(p, QStringLiteral(CW_BINARY_DIR "/harness/casewright-harness"), {"--list"});
    EXPECT_EQ(p.exitCode(), 0);
    // The output ends in a line break, which would otherwise give an empty last entry.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The lists are compared in order, so a newly registered template needs its line at the
    // matching place. Fields are parted by real tabs, while the breaks inside a template's string
    // are expected as a backslash and an n, which keeps each template on one line.
    EXPECT_EQ(lines, (QStringList{
                         "template\t1218\t\\nTest Log\\nTest Log\\n\\n\\n\\n",
                         "template\t1213\t\\nText File\\nText File\\nText Files (*.txt)\\n.txt\\n\\n",
                         "template\t3022\t\\n\\n\\n\\n\\n\\n",
                         "template\t1182\t\\n\\n\\n\\n\\n\\n",
                         "template\t20470\t\\n\\n\\n\\n\\n\\n",
                         "template\t3032\t\\n\\n\\n\\n\\n\\n",
                         "template\t1193\t\\n\\n\\n\\n\\n\\n",
                         "template\t1185\t\\n\\n\\n\\n\\n\\n",
                         "template\t1231\t\\n\\n\\n\\n\\n\\n",
                         "template\t3001\t\\n\\n\\n\\n\\n\\n",
                         "template\t3013\t\\n\\n\\n\\n\\n\\n",
                         "template\t3007\t\\n\\n\\n\\n\\n\\n",
                         "template\t3000\t\\n\\n\\n\\n\\n\\n",
                         "template\t1311\t\\n\\n\\n\\n\\n\\n",
                         "template\t20476\t\\n\\n\\n\\n\\n\\n",
                         "template\t4050\t\\n\\n\\n\\n\\n\\n",
                         "template\t4049\t\\n\\n\\n\\n\\n\\n",
                         // The run monitor's windows, in the order the harness registers them.
                         "template\t2053\t\\n\\n\\n\\n\\n\\n",
                         "template\t2056\t\\n\\n\\n\\n\\n\\n",
                         "template\t2061\t\\n\\n\\n\\n\\n\\n",
                         "template\t2062\t\\n\\n\\n\\n\\n\\n",
                         "template\t2063\t\\n\\n\\n\\n\\n\\n",
                         "template\t2059\t\\n\\n\\n\\n\\n\\n",
                         "template\t2054\t\\n\\n\\n\\n\\n\\n",
                         "template\t2055\t\\n\\n\\n\\n\\n\\n",
                         "template\t2060\t\\n\\n\\n\\n\\n\\n",
                         "template\t2057\t\\n\\n\\n\\n\\n\\n",
                         "template\t2058\t\\n\\n\\n\\n\\n\\n",
                         "template\t2064\t\\n\\n\\n\\n\\n\\n",
                         "tab\tResults",
                         "tab\tPlanning",
                         "tab\tExecution",
                         "tab\tAnalysis",
                     }));
}

using ShippedProgram = ProgramFixture;

TEST_F(ShippedProgram, IgnoresTheListSwitch)
{
    QProcess p;
    // It starts as without the switch: logged in, with its window up.
    Start(p, {"--list", "/user", "admin", "/project", project, "/password", "secret"});
    EXPECT_TRUE(WaitForInstance(p)) << p.readAllStandardError().toStdString();
    // The harness ends by itself after listing; a process still running here did not take the
    // switch that way.
    EXPECT_EQ(p.state(), QProcess::Running);
    // The program would go on running with its window up, so it is ended by force, and its exit
    // status is not checked.
    p.kill();
    p.waitForFinished(10000);
    // Read after the process has ended, so it covers all it wrote. Template lines of the harness's
    // list start with this word.
    EXPECT_FALSE(p.readAllStandardOutput().contains("template"));
}

} // namespace
