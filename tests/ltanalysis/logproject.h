#pragma once
// A SQLite project of builds, log folders and test logs for the tests of
// the dialogs that choose a test log.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"

#include <QString>

#include <cstdlib>

// Creates the project at path and logs in as its administrator.
inline vex::IVexServerPtr CreateLoggedInProject(const QString& path)
{
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Test"), "admin", "Adm1n-pass");
    vex::IVexServerPtr server = vex::CreateVexServer();
    server->Login(false, path, "admin", "Adm1n-pass", 1);
    return server;
}

// A new test log under the build and log folder of those names, made when missing.
inline vex::IVexAssetPtr MakeTestLog(const vex::IVexServerPtr& server, const QString& b, const QString& f,
                                     const QString& l)
{
    vex::IVexAssetPtr build;
    try {
        build = server->AssetByName("Build", b);
    } catch (const vex::_com_error&) {
    }
    if (!build)
        build = server->CreateAsset("Build", b);
    vex::IVexAssetPtr folder;
    auto folders = build->Children("LogFolder");
    for (long i = 1; i <= folders->Count(); ++i)
        if (folders->Item(i)->Name() == f)
            folder = folders->Item(i);
    if (!folder)
        folder = build->CreateChild("LogFolder", f);
    return folder->CreateChild("Log", l);
}
