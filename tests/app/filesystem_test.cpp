/*
 * Checks file copying, folder creation and profile reading against real files in a temporary
 * folder that each test gets for itself. Put writes the input through the durable layer and Read
 * fetches the result back, so the tests compare bytes on disk as well as return values. The copy
 * tests look at the cause beside the bool, since a failure may come with cause 0. The profile
 * tests turn the XDG variables to the temporary folder and then read ini files there as if they
 * were registry keys.
 */
#include "app/filesystem.h"
#include "app/registryprofile.h"
#include "platform/durable/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
void Put(const QString& path, const QByteArray& bytes)
{
    // The profile tests write several folders deep, and the file can be created once its parents
    // exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed ASSERT leaves Put, not the test that called it: the test is marked failed but runs
    // on.
    ASSERT_TRUE(durable::WriteFile(path, bytes));
}
} // namespace

TEST(FileSystem, CopiesInChunksAndKeepsTheSourcesTimes)
{
    QTemporaryDir dir;
    CFileSystem fs;
    const QString src = dir.filePath("src.grd");
    QByteArray big;
    // The numbers 0 to 4999 take 18890 digits and 5000 commas, 23890 bytes in all. With a buffer
    // of 7 that is 3412 full chunks and a last one of 6 bytes, so the short final read is covered
    // too.
    for (int i = 0; i < 5000; ++i)
        big += QByteArray::number(i) + ',';
    Put(src, big);
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
    QFile f(src);
    // ReadWrite opens the file without emptying it; WriteOnly alone would truncate the content
    // just written.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    // Starts at -1 so that the 0 expected below must have been written by CopyFile.
    int cause = -1;
    // A buffer far smaller than the file: many chunks.
    EXPECT_TRUE(fs.CopyFile(src, dir.filePath("copy.grd"), cause, 7));
    EXPECT_EQ(cause, 0);
    EXPECT_EQ(Read(dir.filePath("copy.grd")), big);
    EXPECT_EQ(QFileInfo(dir.filePath("copy.grd")).lastModified(), old);

    const QString empty = dir.filePath("empty.txt");
    Put(empty, {});
    EXPECT_TRUE(fs.CopyFile(empty, dir.filePath("empty copy.txt"), cause, 10240));
    // The isFile check is needed because QFileInfo::size() is 0 for a missing file as well.
    EXPECT_TRUE(QFileInfo(dir.filePath("empty copy.txt")).isFile());
    EXPECT_EQ(QFileInfo(dir.filePath("empty copy.txt")).size(), 0);
}

TEST(FileSystem, FailuresAreReportedWithTheirCause)
{
    QTemporaryDir dir;
    CFileSystem fs;
    const QString src = dir.filePath("src.txt");
    Put(src, "content\n");
    int cause = -1;
    // A missing source is a failure the caller hears of; nothing is made.
    EXPECT_FALSE(fs.CopyFile(dir.filePath("gone.txt"), dir.filePath("t.txt"), cause, 10240));
    EXPECT_EQ(cause, CFileSystem::fileNotFound);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("t.txt")));
    // The target's folder is missing.
    cause = -1;
    EXPECT_FALSE(fs.CopyFile(src, dir.filePath("no/such/t.txt"), cause, 10240));
    // Cause 0 beside a false result: the bool alone tells failure, so a caller must not take 0 for
    // success.
    EXPECT_EQ(cause, 0);
    // A full disk: the old target stays whole.
    Put(dir.filePath("t.txt"), "old\n");
    {
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        EXPECT_FALSE(fs.CopyFile(src, dir.filePath("t.txt"), cause, 3));
    }
    // The fault's block has ended by now, so it is out of the way when the target is read back.
    EXPECT_EQ(cause, CFileSystem::diskFull);
    EXPECT_EQ(Read(dir.filePath("t.txt")), "old\n");
}

TEST(FileSystem, CreateDirectoryReportsOnlyAFolderItMade)
{
    QTemporaryDir dir;
    CFileSystem fs;
    EXPECT_TRUE(fs.CreateDirectory(dir.filePath("new")));
    // False here means that this call made nothing, which lets a caller tell a folder of its own
    // from one that was there before. A missing parent is not created on the way either.
    EXPECT_FALSE(fs.CreateDirectory(dir.filePath("new")));
    EXPECT_FALSE(fs.CreateDirectory(dir.filePath("missing/parent")));
}

// Gives the user root and the machine root separate folders, home and machine, below one temporary
// folder, so a value found under one cannot have come from the other.
class RegistryProfileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", dir.filePath("home").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_DIRS", (dir.filePath("machine") + ":/etc/xdg").toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_DIRS"); }
};

TEST_F(RegistryProfileTest, ReadsValuesAndListsUnderTheChosenRoot)
{
    // Backslashes in the first argument of Init become folders below the root, and the second
    // argument names the ini file in the last of them.
    Put(dir.filePath("home/Veltran Software/Veltran Test/8/Veltran Quorvel.ini"),
        "[Settings]\nAppPath=/opt/checker\nEmpty=\n[Other]\nx=1\n");
    Put(dir.filePath("machine/Veltran Software/Glimmet.ini"), "[Setup]\nInstallFolder=/opt/glimmet\n");
    CRegistryProfile user;
    user.Init(QStringLiteral("Veltran Software\\Veltran Test\\8"), QStringLiteral("Veltran Quorvel"));
    // Section and entry are found whatever their case: settings/APPPATH reads Settings/AppPath.
    EXPECT_EQ(user.GetProfileString(QStringLiteral("settings"), QStringLiteral("APPPATH"), std::nullopt),
              QStringLiteral("/opt/checker"));
    // An empty stored value gives the default, none for an empty default.
    EXPECT_EQ(user.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Empty"), QStringLiteral("d")),
              QStringLiteral("d"));
    // QString() is a default that is present but empty, and the answer is still nullopt. Ini mode
    // differs: there the same call gives the empty string.
    EXPECT_EQ(user.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Empty"), QString()), std::nullopt);
    EXPECT_EQ(user.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Without a section the sections are listed, without an entry the entries of the section. A
    // NUL ends each name and one more ends the list, in the order of the file.
    EXPECT_EQ(user.GetProfileString(std::nullopt, std::nullopt, std::nullopt),
              QStringLiteral("Settings") + QChar(0) + QStringLiteral("Other") + QChar(0) + QChar(0));
    EXPECT_EQ(user.GetProfileString(QStringLiteral("Other"), std::nullopt, std::nullopt),
              QStringLiteral("x") + QChar(0) + QChar(0));
    // An unknown section gives nullopt, not a list with nothing in it.
    EXPECT_EQ(user.GetProfileString(QStringLiteral("Nothing"), std::nullopt, std::nullopt), std::nullopt);

    CRegistryProfile machine;
    machine.m_hRootKey = HKEY_LOCAL_MACHINE;
    machine.Init(QStringLiteral("Veltran Software"), QStringLiteral("Glimmet"));
    EXPECT_EQ(machine.GetProfileString(QStringLiteral("Setup"), QStringLiteral("InstallFolder"), std::nullopt),
              QStringLiteral("/opt/glimmet"));

    // A missing application key: a copy of the default, or none.
    CRegistryProfile missing;
    missing.Init(QStringLiteral("Nobody"), QStringLiteral("Nothing"));
    EXPECT_EQ(missing.GetProfileString(QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(missing.GetProfileString(QStringLiteral("S"), QStringLiteral("E"), std::nullopt), std::nullopt);
    EXPECT_EQ(missing.GetProfileString(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    // Key names cannot climb out of the root.
    CRegistryProfile climbing;
    climbing.Init(QStringLiteral("..\\..\\x"), QStringLiteral("y"));
    // The slash is part of the prefix, so a sibling folder whose name merely starts with "home"
    // would fail.
    EXPECT_TRUE(climbing.AppKeyFile().startsWith(dir.filePath("home") + '/'));
}

TEST_F(RegistryProfileTest, IniModeReadsTheNamedFile)
{
    const QString ini = dir.filePath("tool.ini");
    Put(ini, "[Paths]\nHome=/opt/tool\nBlank=\n");
    CRegistryProfile p;
    // No company key and a path as the second argument select ini mode.
    p.Init(std::nullopt, ini);
    EXPECT_EQ(p.GetProfileString(QStringLiteral("Paths"), QStringLiteral("Home"), std::nullopt), QStringLiteral("/opt/tool"));
    EXPECT_EQ(p.GetProfileString(QStringLiteral("Paths"), QStringLiteral("Blank"), QString()), QString());
    EXPECT_EQ(p.GetProfileString(QStringLiteral("Paths"), QStringLiteral("Blank"), std::nullopt), std::nullopt);
    p.CleanUp();
    EXPECT_FALSE(p.m_strCompanyKey.has_value());
    EXPECT_TRUE(p.m_strAppKey.isEmpty());
}
