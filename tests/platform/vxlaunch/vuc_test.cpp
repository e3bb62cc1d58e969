// casewright-vuc run as the launch path runs it, the compile call's command
// line, and our launch library between them.

#include "launch/launchinfoblock.h"
#include "tests/common/progresswindow.h"
#include "launch/launchlibrary.h"
#include "launch/vucompile.h"
#include "launch/vutools.h"
#include "platform/vxlaunch/vuscript.h"
#include "platform/vxlaunch/vxlaunchlibrary.h"
#include "platform/win/wnd.h"
#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one, and not in the unnamed one below. The quotes make empty text and
// trailing blanks visible in a failure message.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Finds casewright-vuc where the build put it.
struct ToolsHome {
    // The last argument overwrites a value that is already set. The object has to be alive
    // whenever the compiler is looked up, so the tests declare it first.
    ToolsHome() { setenv("VELT_VXHOME", CW_VUC_DIR, 1); }
    ~ToolsHome() { unsetenv("VELT_VXHOME"); }
};

// ASSERT_TRUE needs a void function and returns from this one alone; the calling test goes on
// without the file. The text reaches the disk when f closes on return, before a tool reads it.
void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Tests set just the fields they use, and every other byte is zero. The cast to void* tells the
// compiler that clearing a class object byte by byte is intended.
std::unique_ptr<LaunchInfoBlock> ZeroBlock()
{
    auto block = std::make_unique<LaunchInfoBlock>();
    std::memset(static_cast<void*>(block.get()), 0, sizeof *block);
    return block;
}

} // namespace

TEST(VuCompiler, CompilesAGoodScriptAndReportsBadOnesByFileAndLine)
{
    ToolsHome home;
    ASSERT_FALSE(VuCompilerProgram().isEmpty());
    QTemporaryDir dir;
    Write(dir.filePath("good.s"), "think 1\nrequest home duration 20 outcome pass\n");
    Write(dir.filePath("bad.s"), "think 1\nthink soon\ntransaction begin t\n");

    // The output names use backslashes, yet the files are looked for under win32/ below. The test
    // does not create that folder, so the compile has to.
    VuToolCommand compile{VuCompilerProgram(),
                          {"-D", "X=1", "-L\\\\.\\PIPE\\VUCOMPILERPIPE", "-o", "win32\\good.vux", "-O",
                           "win32\\good.xuv", "good.s"},
                          dir.path()};
    VuToolResult r = RunVuTool(compile);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.messages.isEmpty());
    QFile compiled(dir.filePath("win32/good.vux"));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
    vuscript::Program program;
    // Exit code 0 alone would not prove the output usable, so it is read with the library's own
    // reader: one think and one request make two commands.
    ASSERT_TRUE(vuscript::ReadCompiledForm(compiled.readAll(), program));
    EXPECT_EQ(program.commands.size(), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("win32/good.xuv")));

    // The exit codes tell two failures apart: 1 comes with messages about the script, 2 means the
    // command line itself was unusable and gives no messages.
    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList messages;
    };
    const Case cases[] = {
        {{"--check", "good.s"}, 0, {}},
        {{"--check", "bad.s"},
         1,
         {"bad.s(2): error: invalid think time 'soon'", "bad.s(3): error: transaction 't' is not ended"}},
        {{"-o", "b.vux", "-O", "b.xuv", "bad.s"},
         1,
         {"bad.s(2): error: invalid think time 'soon'", "bad.s(3): error: transaction 't' is not ended"}},
        {{"--check", "missing.s"}, 1, {"missing.s(0): error: the script does not exist"}},
        {{"--check", "-D", "1x", "good.s"}, 2, {}},
        {{"good.s"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The tool runs in the temporary folder, so bare names resolve there and the messages
        // repeat them as given.
        r = RunVuTool({VuCompilerProgram(), c.arguments, dir.path()});
        EXPECT_EQ(r.exitCode, c.exitCode);
        QStringList messages;
        for (const VuToolMessage& m : r.messages)
            messages << FormatVuToolMessage(m);
        EXPECT_EQ(messages, c.messages);
    }
    // A failed compile leaves no compiled form behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("b.vux")));
    // The checker's command as the compile step starts it.
    r = RunVuTool(VuCheckCommand(dir.filePath("bad.s")));
    EXPECT_EQ(r.exitCode, 1);
    // Must be an assertion that stops, since the next lines index the list. The checker was given
    // a full path, so its messages carry the full path too.
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messages[0].file, dir.filePath("bad.s"));
    EXPECT_EQ(r.messages[0].line, 2);
}

TEST(VuCompiler, TheCommandLineTakesDefinesAndLibrariesInOrder)
{
    struct Case {
        VuCompileSettings settings;
        QString expected; // the part before " -L"
    };
    // The first two lists become -D options in order, the last two are joined into one -e list.
    // Values are trimmed and empty ones dropped. The trailing blank in some rows matters: without
    // -e, two blanks stand before -L.
    const Case cases[] = {
        {{{"A"}, {}, {"L"}, {}}, R"(casewright-vuc -D "A" -e "externC/L")"},
        {{{"ONE", "TWO=2"}, {"SRV"}, {}, {}}, R"(casewright-vuc -D "ONE" -D "TWO=2" -D "SRV" )"},
        {{{}, {}, {}, {"a", "b"}}, R"(casewright-vuc -e "externC/a,externC/b")"},
        {{{}, {}, {"s1"}, {"p1"}}, R"(casewright-vuc -e "externC/s1,externC/p1")"},
        {{{" SPACED ", ""}, {}, {}, {}}, R"(casewright-vuc -D "SPACED" )"},
        {{}, R"(casewright-vuc )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const auto line = BuildVuCompilerCommandLine(QStringLiteral("S"), c.settings);
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, c.expected + R"( -L\\.\PIPE\VUCOMPILERPIPE -o "win32\S.vux" -O "win32\S.xuv" "S.s")");
    }
    // What could change what the command does is refused.
    struct Refused {
        QString script;
        VuCompileSettings settings;
    };
    // A quote would end the quoted value and let a second -o in; a closing backslash could escape
    // the quote after it; a comma would split one library into two; "../" would leave the folder.
    const Refused refused[] = {
        {"S", {{R"(A" -o "/etc/x)"}, {}, {}, {}}},
        {"S", {{}, {R"(B\)"}, {}, {}}},
        {"S", {{}, {}, {"lib,other"}, {}}},
        {"S", {{}, {}, {}, {"../up"}}},
        {"../S", {}},
        {"S\" -o \"x", {}},
    };
    for (const Refused& r : refused) {
        QString why;
        EXPECT_FALSE(BuildVuCompilerCommandLine(r.script, r.settings, &why)) << r.script.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
    // The launch library splits the line back into the same arguments.
    const auto words = CVxLaunchLibrary::SplitCommandLine(
        *BuildVuCompilerCommandLine("S", {{"A=x y"}, {}, {"L"}, {}}));
    // Quotes group and are then removed, so "A=x y" stays one word, while the backslashes in the
    // pipe and output names survive. An unclosed quote gives no list at all.
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (QStringList{"casewright-vuc", "-D", "A=x y", "-e", "externC/L", "-L\\\\.\\PIPE\\VUCOMPILERPIPE",
                                   "-o", "win32\\S.vux", "-O", "win32\\S.xuv", "S.s"}));
    EXPECT_FALSE(CVxLaunchLibrary::SplitCommandLine(R"(a "b)"));
}

TEST(VuCompiler, CompileCallHandsTheBlockToTheLaunchLibrary)
{
    ToolsHome home;
    QTemporaryDir dir;
    Write(dir.filePath("Flow.s"), "think 1\nrequest r duration 5 outcome pass\ncall pricing q duration 1\n");
    Write(dir.filePath("Broken.s"), "think x\n");

    CMemorySuiteProfile profile;
    CMemorySuiteDatastore datastore;
    CSuiteEnvironment::SetProfile(&profile);
    CSuiteEnvironment::SetDatastore(&datastore);
    // Flow.s calls the library pricing, and a call to a library that is not listed is a compile
    // error, so the successful compiles below depend on this entry.
    profile.WriteString(QStringLiteral("CompilerOptions"), QStringLiteral("Libraries"), QStringLiteral("pricing\n"));
    ProgressWindow window;
    auto block = ZeroBlock();
    // Progress lines travel through this handle and arrive in window.lines.
    block->progressWindow = window.Handle();
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->scriptFolder, dir.path()));

    // No launch library installed: it cannot be loaded.
    SetLaunchLibrary(nullptr);
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->scriptToCompile, QStringLiteral("Flow")));
    EXPECT_EQ(CompileVirtualUserScript(block.get()), 0);
    EXPECT_TRUE(window.lines.isEmpty());

    SetLaunchLibrary(&VxLaunchLibrary());
    const QString before = QDir::currentPath();
    EXPECT_EQ(CompileVirtualUserScript(block.get()), 1) << window.lines.join('\n').toStdString();
    EXPECT_EQ(QDir::currentPath(), before); // the process's folder stays
    // The command line is in the block just for the duration of the call; afterwards the field is
    // zero again.
    EXPECT_EQ(block->compilerCommandLine, 0u);
    EXPECT_TRUE(QFile::exists(dir.filePath("win32/Flow.vux")));
    EXPECT_EQ(window.lines, QStringList{"13 Compiling Flow..."});

    window.lines.clear();
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->scriptToCompile, QStringLiteral("Broken")));
    EXPECT_EQ(CompileVirtualUserScript(block.get()), 0);
    EXPECT_EQ(window.lines,
              (QStringList{"13 Compiling Broken...", "19 Broken.s(1): error: invalid think time 'x'"}));

    // A server that fails its settings is reported; the line is built without them.
    window.lines.clear();
    // The profile still lists pricing, so Flow compiles even though the datastore gives nothing.
    datastore.failWith = 1;
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->scriptToCompile, QStringLiteral("Flow")));
    EXPECT_EQ(CompileVirtualUserScript(block.get()), 1);
    EXPECT_EQ(window.lines, (QStringList{"13 The compiler settings are not available.",
                                         "13 The compiler settings are not available.", "13 Compiling Flow..."}));
    datastore.failWith = 0;

    // A worker thread's own datastore is asked, not the application's.
    window.lines.clear();
    datastore.failWith = 1;
    CMemorySuiteDatastore own;
    // The key is the script's name, a slash and the setting. With the application's datastore
    // still failing, the absence of its notice below shows that this one was asked.
    own.compilerSettings.insert(QStringLiteral("Flow/Libraries"), QStringList{QStringLiteral("pricing")});
    EXPECT_EQ(CompileVirtualUserScript(block.get(), &own), 1) << window.lines.join('\n').toStdString();
    EXPECT_EQ(window.lines, QStringList{"13 Compiling Flow..."});
    datastore.failWith = 0;

    // A refused define reaches nothing.
    window.lines.clear();
    profile.WriteString(QStringLiteral("CompilerOptions"), QStringLiteral("Defines"), QStringLiteral("A\"B\n"));
    EXPECT_EQ(CompileVirtualUserScript(block.get()), 0);
    // A single line means the refusal came before "Compiling Flow..." was announced, so no compile
    // was started.
    ASSERT_EQ(window.lines.size(), 1);
    EXPECT_TRUE(window.lines[0].startsWith(QStringLiteral("19 The compiler define")));

    // The environment holds pointers to locals of this test, so they are cleared before those
    // objects are destroyed.
    SetLaunchLibrary(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
}

TEST(VuCompiler, TheSurveyLibraryLoadsOnceAndKeepsPath)
{
    // qgetenv returns a copy, so the change made during the load cannot alter the value compared
    // at the end.
    const QByteArray path = qgetenv("PATH");
    struct Counting : ISurveyLibrary {
        int loads = 0;
        bool Load() override
        {
            ++loads;
            // Stands in for a library that changes PATH while loading; the loader has to put the
            // old value back.
            setenv("PATH", "/changed/by/the/library", 1);
            return true;
        }
    } survey;
    SetSurveyLibrary(nullptr);
    // This failure is not remembered: once a library is installed, the next call loads it. The
    // second successful call answers from the first, which keeps the count at 1.
    EXPECT_FALSE(LoadSurveyLibrary()); // none installed
    SetSurveyLibrary(&survey);
    EXPECT_TRUE(LoadSurveyLibrary());
    EXPECT_TRUE(LoadSurveyLibrary());
    EXPECT_EQ(survey.loads, 1);
    EXPECT_EQ(qgetenv("PATH"), path);
    SetSurveyLibrary(nullptr);
}
