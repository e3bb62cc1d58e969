// A project on disk and an application object pointed at a private profile,
// for the start-up and command-line tests.
#pragma once

#include "app/zandorapp.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/wnd.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct AppFixture : ::testing::Test {
    QTemporaryDir dir;
    QString projectPath;
    std::unique_ptr<CZandorApp> app;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        projectPath = dir.filePath("Proj.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(projectPath, "Proj"), "admin", "secret");
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(dir.filePath("profile.ini"));
    }

    void TearDown() override
    {
        if (app) {
            if (app->m_pMainWnd)
                app->m_pMainWnd->DestroyWindow();
            app->ExitInstance();
        }
        app.reset();
    }

    // A server logged in to the project, as start-up leaves it.
    vex::IVexServerPtr LoggedIn()
    {
        auto server = vex::CreateVexServer();
        server->Login(false, projectPath, "admin", "secret", 1);
        return server;
    }
};
