#include "platform/vxsys/pelksys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(PelkSys, ChangeExtension)
{
    const struct {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/vp/check.grd", ".vpm", "/vp/check.vpm"},
        {"/vp/check.grd", "vpm", "/vp/check.vpm"},
        {"/vp/check.grd", "", "/vp/check"},
        {"/vp/check", ".vpm", "/vp/check.vpm"},
        {"/v.p/check", ".GMT", "/v.p/check.GMT"}, // a dot in a folder is not an extension
        {"/vp/.hidden", ".txt", "/vp/.hidden.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QString path = c.path;
        UTLChgExt(path, c.ext);
        EXPECT_EQ(path, c.expected);
    }
    // Two calls, as the comparator launcher derives a metadata file name.
    QString path = "/vp/name.1.grd";
    UTLChgExt(path, "");
    UTLChgExt(path, ".vpm");
    EXPECT_EQ(path, "/vp/name.vpm");
}

TEST(PelkSys, ExecutablesDirFollowsVeltVxHome)
{
    qputenv("VELT_VXHOME", "/opt/tools/bin/");
    EXPECT_EQ(PelkExecutablesDir(), "/opt/tools/bin");
    qunsetenv("VELT_VXHOME");
    EXPECT_EQ(PelkExecutablesDir(), QCoreApplication::applicationDirPath());
}

TEST(PelkSys, FileExistsOnlyForFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(PelkFI_FileExists(file.fileName()));
    EXPECT_FALSE(PelkFI_FileExists(dir.path()));
    EXPECT_FALSE(PelkFI_FileExists(dir.filePath("missing")));
    EXPECT_FALSE(PelkFI_FileExists(""));
}

// Arguments reach the program as they are: no shell sees them, so quotes,
// blanks and command separators in a log's file names stay file names.
TEST(PelkSys, ExecApplicationPassesArgumentsWithoutAShell)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a b; touch injected \"q\" $(x)");
    int error = -1;
    ASSERT_TRUE(ExecApplication("/usr/bin/touch", {name}, 1, 0, &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }, 10000));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("injected")));

    EXPECT_FALSE(ExecApplication(dir.filePath("no-such-program"), {}, 1, 0, &error));
    EXPECT_EQ(error, 2);
    EXPECT_FALSE(ExecApplication(name, {}, 1, 0, &error)) << "a plain file is not a program";
}
