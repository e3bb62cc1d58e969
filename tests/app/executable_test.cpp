// The casewright program itself: one instance per user, and the quiet end
// of a refused login.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Executable : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    const QString program = QStringLiteral(CW_BINARY_DIR "/app/casewright");

    void SetUp() override
    {
        if (!QFile::exists(program))
            GTEST_SKIP() << "casewright is not built";
        project = dir.filePath("Proj.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Proj"), "admin", "secret");
    }

    void Start(QProcess& p, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
};

TEST_F(Executable, SecondStartEndsAtOnceWithCodeZero)
{
    QProcess first;
    Start(first, {"/user", "admin", "/project", project, "/password", "secret"});
    QDeadlineTimer deadline(30000);
    while (!FindPelkWindow(CPelkComponent::Casewright) && !deadline.hasExpired() &&
           first.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_TRUE(FindPelkWindow(CPelkComponent::Casewright)) << first.readAllStandardError().toStdString();

    QProcess second;
    Start(second, {"/user", "admin", "/project", project, "/password", "secret"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

TEST_F(Executable, RefusedLoginEndsWithCodeZero)
{
    QProcess p;
    Start(p, {"/user", "admin", "/project", project, "/password", "wrong", "/NoLoginServices"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace

#include "app/zandorapp.h"
#include "platform/win/wnd.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

TEST_F(Executable, SecondStartBringsTheFirstWindowToTheFront)
{
    // This test is the first instance; the program started second must
    // raise its window and end.
    CZandorApp first;
    first.SetProfilePath(dir.filePath("first.ini"));
    first.m_argv = {"/user", "admin", "/password", "secret", "/project", project};
    ASSERT_TRUE(first.InitInstance());
    QWidget* window = first.m_pMainWnd->GetWidget();
    window->showMinimized();
    QProcess second;
    Start(second, {"/user", "admin", "/project", project});
    QElapsedTimer t;
    t.start();
    while (second.state() != QProcess::NotRunning && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(window->isMinimized());
    first.m_pMainWnd->DestroyWindow();
    first.ExitInstance();
}

} // namespace
