// The casewright program itself: one instance per user, and the quiet end
// of a refused login.
#include "tests/common/programfixture.h"

#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Executable = ProgramFixture;

TEST_F(Executable, SecondStartEndsAtOnceWithCodeZero)
{
    QProcess first;
    Start(first, {"/user", "admin", "/project", project, "/password", "secret"});
    ASSERT_TRUE(WaitForInstance(first)) << first.readAllStandardError().toStdString();

    QProcess second;
    Start(second, {"/user", "admin", "/project", project, "/password", "secret"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

// File > Exit chosen in the running program, by keys and by mouse, with and
// without a test log window open: the program ends normally with code 0.
// Destroying the frame while its menu still handled the key or click used
// to corrupt the heap (code 134).
TEST_F(Executable, FileExitByKeyOrMouseEndsWithCodeZero)
{
    {
        vex::IVexServerPtr server = vex::CreateVexServer();
        server->Login(false, project, "admin", "secret", 1);
        auto build = server->CreateAsset(vex::type::Build, "Build 1");
        auto folder = build->CreateChild(vex::type::LogFolder, "Default");
        server->AsLog(folder->CreateChild(vex::type::Log, "Nightly"))->OpenWriter()->Commit();
        server->Logout();
    }
    struct Case {
        const char* how;
        bool withLog;
    };
    for (const Case& c : {Case{"keys", false}, Case{"mouse", false}, Case{"keys", true}, Case{"mouse", true}}) {
        SCOPED_TRACE(std::string(c.how) + (c.withLog ? " with a log" : " without a log"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", CW_EXIT_DRIVER);
        // An instrumented build would refuse a preloaded library ahead of
        // its runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("CW_DRIVE_EXIT", c.how);
        env.insert("CW_DRIVE_WAIT_LOG", c.withLog ? "1" : "0");
        p.setProcessEnvironment(env);
        Start(p, {"/user", "admin", "/project", project, "/password", "secret"});
        if (c.withLog) {
            WaitForInstance(p);
            QProcess send;
            send.start(QStringLiteral(CW_BINARY_DIR "/platform/vxsys/casewright-send"),
                       {"204", project, "Build 1", "Default", "Nightly"});
            ASSERT_TRUE(send.waitForFinished(30000));
            EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
        }
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            FAIL() << "the program is still running " << p.readAllStandardError().toStdString();
        }
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    }
}

TEST_F(Executable, RefusedLoginEndsWithCodeZero)
{
    QProcess p;
    Start(p, {"/user", "admin", "/project", project, "/password", "wrong", "/NoLoginServices"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// The frame is built, and drawn once unshown, while the password is checked:
// a refused login still puts no window on the screen.
TEST_F(Executable, RefusedLoginPaintsNoWindow)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CASEWRIGHT_EXIT_AT_FIRST_PAINT", "1");
    p.setProcessEnvironment(env);
    Start(p, {"/user", "admin", "/project", project, "/password", "wrong", "/NoLoginServices"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(p.readAllStandardOutput().contains("first-paint"));

    // The right password paints the main window.
    QProcess right;
    right.setProcessEnvironment(env);
    Start(right, {"/user", "admin", "/project", project, "/password", AdminPassword()});
    ASSERT_TRUE(right.waitForFinished(30000));
    EXPECT_TRUE(right.readAllStandardOutput().contains("first-paint"));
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
