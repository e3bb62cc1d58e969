/*
 * Drives CKestrinExecutionEngine against small stub libraries and checks what reaches them.
 * VELT_VXHOME chooses the folder the engine loads from, and the stub writes its last call to the
 * file named by KESTRIN_STUB_LOG, which LastCall reads back. The environment and the loaded
 * library outlive an engine object, so the fixture unloads the library before and after each test.
 */
#include "launch/kestrinexecutionengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KestrinBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("KESTRIN_STUB_LOG", QFile::encodeName(dir.filePath("calls")));
        CKestrinExecutionEngine::UnloadLibrary();
    }
    void TearDown() override
    {
        CKestrinExecutionEngine::UnloadLibrary();
        qunsetenv("VELT_VXHOME");
        qunsetenv("KESTRIN_STUB_LOG");
    }
    // The variant completes the folder name: "full" gives CW_KESTRIN_DIR/kestrin-full.
    static void UseLibrary(const char* variant)
    {
        qputenv("VELT_VXHOME", QByteArray(CW_KESTRIN_DIR "/kestrin-") + variant);
    }
    // Gives an empty string when the log does not exist. The folder is new for each test, so empty
    // means that no stub function has been called yet.
    QString LastCall()
    {
        QFile file(dir.filePath("calls"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir dir;
};

} // namespace

// The last number in the log is the flag: 0 for Java, 1 for DotNet. CreateNewVOFScript has no
// second argument, so the stub writes 0 in its place, giving "CreateNewVOFScript 0 0 1".
TEST_F(KestrinBridge, KindChoosesTheDotNetFlag)
{
    UseLibrary("full");
    CKestrinExecutionEngine engine;
    EXPECT_FALSE(engine.CreateNewVOFScript(0)) << "no kind chosen";
    EXPECT_TRUE(LastCall().isEmpty());
    engine.m_nScriptKind = CKestrinExecutionEngine::Java;
    EXPECT_TRUE(engine.RecordNewVOFScript(0, 0));
    EXPECT_EQ(LastCall(), "RecordNewVOFScript 0 0 0");
    engine.m_nScriptKind = CKestrinExecutionEngine::DotNet;
    EXPECT_TRUE(engine.CreateNewVOFScript(0));
    EXPECT_EQ(LastCall(), "CreateNewVOFScript 0 0 1");
}

// Absent, the library is looked for again on the next request.
TEST_F(KestrinBridge, MissingLibraryFailsUntilItAppears)
{
    // The temporary folder holds no library, so the first request fails. The same engine object
    // must then succeed, so a failed load may not be remembered.
    qputenv("VELT_VXHOME", QFile::encodeName(dir.path()));
    CKestrinExecutionEngine engine;
    engine.m_nScriptKind = CKestrinExecutionEngine::Java;
    EXPECT_FALSE(engine.RecordNewVOFScript(0, 0));
    UseLibrary("full");
    EXPECT_TRUE(engine.RecordNewVOFScript(0, 0));
}

// Neither request is named LoadVOF, yet both must fail without it, and the empty log shows that
// they fail before calling into the library.
TEST_F(KestrinBridge, LibraryWithoutLoadVOFFailsBothRequests)
{
    UseLibrary("noloadvof");
    CKestrinExecutionEngine engine;
    engine.m_nScriptKind = CKestrinExecutionEngine::Java;
    EXPECT_FALSE(engine.RecordNewVOFScript(0, 0));
    EXPECT_FALSE(engine.CreateNewVOFScript(0));
    EXPECT_TRUE(LastCall().isEmpty());
}

// The library comes from the executables folder or the program's folder
// only: never from the current folder, even when the executables folder is
// given as a relative one.
TEST_F(KestrinBridge, TheCurrentFolderIsNeverSearched)
{
    const QString before = QDir::currentPath();
    // The current folder holds a complete library, so a search there would succeed and break the
    // expectations below.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(CW_KESTRIN_DIR "/kestrin-full")));
    CKestrinExecutionEngine engine;
    engine.m_nScriptKind = CKestrinExecutionEngine::DotNet;
    for (const char* home : {".", ""}) {
        SCOPED_TRACE(home);
        qputenv("VELT_VXHOME", home);
        EXPECT_FALSE(engine.CreateNewVOFScript(0));
        EXPECT_TRUE(LastCall().isEmpty());
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
    UseLibrary("full");
    EXPECT_TRUE(engine.CreateNewVOFScript(0));
}
