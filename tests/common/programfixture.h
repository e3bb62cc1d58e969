// Tests of the real programs, started as child processes on a project of
// their own, with their profile in the test's folder.
#pragma once

#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

struct ProgramFixture : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    QString program = QStringLiteral(CW_BINARY_DIR "/app/casewright");

    // The password of the project's "admin".
    virtual QString AdminPassword() const { return QStringLiteral("secret"); }

    void SetUp() override
    {
        if (!QFile::exists(program))
            GTEST_SKIP() << program.toStdString() << " is not built";
        project = dir.filePath("Proj.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Proj"), "admin", AdminPassword());
    }

    // Starts the program with the caller's environment, if it set one.
    void Start(QProcess& p, const QStringList& args)
    {
        QProcessEnvironment env = p.processEnvironment();
        if (env.isEmpty())
            env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Waits until the started program runs as the user's instance, or ends.
    static bool WaitForInstance(const QProcess& p, QDeadlineTimer deadline = QDeadlineTimer(30000))
    {
        while (!FindPelkWindow(CPelkComponent::Casewright) && !deadline.hasExpired() &&
               p.state() == QProcess::Running)
            QThread::msleep(20);
        return FindPelkWindow(CPelkComponent::Casewright);
    }
};
