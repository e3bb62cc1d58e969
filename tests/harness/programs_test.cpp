// The two programs on the command line: the harness lists what it
// registers; the shipped program has no such switch and ignores it, as it
// ignores every switch it does not know.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QDeadlineTimer>
#include <QThread>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Programs : ::testing::Test {
    QTemporaryDir dir;

    void Run(QProcess& p, const QString& program, const QStringList& args)
    {
        if (!QFile::exists(program))
            GTEST_SKIP() << program.toStdString() << " is not built";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
};

TEST_F(Programs, HarnessListsEveryTemplateAndWorkspaceTabAndEnds)
{
    QProcess p;
    // No project and no login: the list needs neither.
    Run(p, QStringLiteral(CW_BINARY_DIR "/harness/casewright-harness"), {"--list"});
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{
                         "template\t1218\t\\nTest Log\\nTest Log\\n\\n\\n\\n",
                         "template\t1213\t\\nText File\\nText File\\nText Files (*.txt)\\n.txt\\n\\n",
                         "template\t3022\t\\n\\n\\n\\n\\n\\n",
                         "tab\tResults",
                     }));
}

TEST_F(Programs, ShippedProgramIgnoresTheListSwitch)
{
    const QString program = QStringLiteral(CW_BINARY_DIR "/app/casewright");
    if (!QFile::exists(program))
        GTEST_SKIP() << "casewright is not built";
    const QString project = dir.filePath("Proj.cwp");
    vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Proj"), "admin", "secret");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    p.setProcessEnvironment(env);
    // It starts as without the switch: logged in, with its window up.
    p.start(program, {"--list", "/user", "admin", "/project", project, "/password", "secret"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QDeadlineTimer deadline(30000);
    while (!FindPelkWindow(CPelkComponent::Casewright) && !deadline.hasExpired() && p.state() == QProcess::Running)
        QThread::msleep(20);
    EXPECT_TRUE(FindPelkWindow(CPelkComponent::Casewright)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished(10000);
    EXPECT_FALSE(p.readAllStandardOutput().contains("template"));
}

} // namespace
