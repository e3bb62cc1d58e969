/*
 * Checks where CProfile puts its ini file, that integers, texts and bytes written by one object
 * are read by another on the same file, and that CWinApp reaches such a file through its registry
 * key and name. The tests that change XDG_CONFIG_HOME hold a ConfigHomeGuard, since the
 * environment belongs to the whole process. The others name a file in a temporary folder with
 * SetPath.
 */
#include "platform/win/profile.h"
#include "platform/win/winapp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts XDG_CONFIG_HOME back after a test changed it.
struct ConfigHomeGuard {
    // Read when the guard is constructed, so the guard has to be declared before the test's own
    // qputenv; otherwise it would save the changed value.
    QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    ~ConfigHomeGuard() { qputenv("XDG_CONFIG_HOME", saved); }
};

TEST(Profile, DefaultFileLivesUnderTheConfigFolderAndRoot)
{
    ConfigHomeGuard guard;
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(CProfile::DefaultPath("Veltran Software\\Veltran Test\\8", "Casewright"),
              "/tmp/cfg/Veltran Software/Veltran Test/8/Casewright.ini");
    // A root or name from outside cannot leave the configuration folder.
    EXPECT_EQ(CProfile::DefaultPath("..\\..\\etc", "../passwd"), "/tmp/cfg/etc/.._passwd.ini");
}

TEST(Profile, ValuesPersistAndCompareWithoutCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    {
        // The inner block destroys p before q reads, so the values must have reached the file.
        CProfile p("r", "a");
        p.SetPath(path);
        EXPECT_TRUE(p.WriteInt("MainWindow", "Maximized", 1));
        EXPECT_TRUE(p.WriteString("Run Info", "Last Build  UID", " {x} "));
        EXPECT_TRUE(p.WriteString("General", "Multi", "one\ntwo\\three"));
        // The explicit length is needed: without it the array would end at the leading NUL and be
        // empty.
        EXPECT_TRUE(p.WriteBinary("PU-Toolbars", "State", QByteArray("\x00\x01\xff", 3)));
        EXPECT_TRUE(p.WriteInt("mainwindow", "MAXIMIZED", 0)); // same value, other spelling
    }
    CProfile q("r", "a");
    q.SetPath(path);
    EXPECT_EQ(q.GetInt("MainWindow", "Maximized", 7), 0);
    EXPECT_EQ(q.GetString("run info", "last build  uid"), " {x} ");
    EXPECT_EQ(q.GetString("Run Info", "Last Build UID", "none"), "none"); // one blank is another name
    EXPECT_EQ(q.GetString("General", "Multi"), "one\ntwo\\three");
    QByteArray bin;
    EXPECT_TRUE(q.GetBinary("PU-Toolbars", "State", bin));
    EXPECT_EQ(bin, QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(q.GetInt("MainWindow", "Missing", 5), 5);
    EXPECT_EQ(q.GetInt("Run Info", "Last Build  UID", 3), 3); // not a number: the default
    EXPECT_TRUE(q.Delete("General", ""));
    EXPECT_FALSE(q.HasValue("General", "Multi"));
}

TEST(Profile, AnotherWriterIsSeen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    CProfile reader("r", "a"), writer("r", "a");
    reader.SetPath(path);
    writer.SetPath(path);
    // Read once before the value exists, so that a reader which held on to its first view of the
    // file would fail the second read.
    EXPECT_EQ(reader.GetInt("S", "V", -1), -1);
    writer.WriteInt("S", "V", 12345);
    EXPECT_EQ(reader.GetInt("S", "V", -1), 12345);
}

TEST(Profile, ApplicationProfileUsesRegistryKeyAndName)
{
    ConfigHomeGuard guard;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    CWinApp app("Casewright");
    app.SetRegistryKey("Veltran Software\\Veltran Test\\8");
    EXPECT_TRUE(app.WriteProfileInt("MainWindow", "Left", 10));
    EXPECT_TRUE(QFile::exists(dir.path() + "/Veltran Software/Veltran Test/8/Casewright.ini"));
    EXPECT_EQ(app.GetProfileInt("MainWindow", "Left", 0), 10);
}

} // namespace
