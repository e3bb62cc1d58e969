// The compile step over suite files built byte by byte, with a host that
// stands in for the launch view, the server and the compilers.
#include "launch/launchcompilestep.h"
#include "launch/launchlibrary.h"
#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"
#include "tests/suite/suitefixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

using namespace launchcompile;

namespace
{

// One entry of the host's output. The defaulted comparison lets a test compare whole vectors, so a
// missing, extra or reordered line fails it.
struct Line {
    int code;
    QString text;
    bool operator==(const Line&) const = default;
};
// Lets a failed comparison print code and text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << l.code << ":" << l.text.toStdString();
}

// Answers come from the maps and flags a test fills in beforehand, and the lists record what the
// step asked for. An entry that was not filled in falls back to a default: state 0 for a source, a
// default ScriptCheck for a script, and success for a virtual-user compile.
struct FakeHost : ILaunchCompileHost {
    std::vector<Line> lines;
    QHash<QString, int> states;            // source -> compile state
    QHash<QString, ScriptCheck> checks;    // script -> adapter answer
    QHash<QString, bool> vuResults;        // caption -> compiled
    QStringList vuCompiled, checked, guiStarted;
    std::vector<std::pair<QString, QStringList>> handed;
    int toolPathError = 0;
    // Compared with a poll count that is not reset between scripts. With 2, the first script is
    // done on its second poll and a later one on its first.
    int guiPollsUntilDone = 2;
    int guiErrors = 0;
    bool stopWhileCompiling = false;
    bool stop = false;
    int polls = 0;
    bool done = true;

    void Progress(int code, const QString& text) override { lines.push_back({code, text}); }
    // Errors shown this way go into the same list under code -1, so their order among the progress
    // lines is checked too. Error 12 with "no settings" becomes "12 no settings".
    void DisplayError(int error, const QString& description) override
    {
        lines.push_back({-1, QStringLiteral("%1 %2").arg(error).arg(description)});
    }
    DsResult<QString> GuiToolPath() override
    {
        return toolPathError ? DsResult<QString>::Fail(toolPathError, "no settings") : DsResult<QString>::Ok("/opt/gui");
    }
    DsResult<int> CompileState(const QString& source) override { return DsResult<int>::Ok(states.value(source)); }
    bool CompileVirtualUserScript(const QString& name) override
    {
        vuCompiled << name;
        return vuResults.value(name, true);
    }
    // Starts a new wait: IsCompileDone answers false from here until the poll count reaches
    // guiPollsUntilDone.
    void ClearCompileDone() override { done = false; }
    void SetCompilerSource(const QString& name) override { guiStarted << name; }
    // A poll also moves the fake compiler on. With stopWhileCompiling set, it raises the stop
    // request as well, so the stop arrives in the middle of a wait and not before it.
    bool IsCompileDone() override
    {
        if (stopWhileCompiling)
            stop = true;
        if (++polls >= guiPollsUntilDone)
            done = true;
        return done;
    }
    // Adds the preset compiler errors to the ProgressError lines received so far, so the summary's
    // count follows from what the step itself reported.
    int ErrorCount() override
    {
        int n = guiErrors;
        for (const Line& l : lines)
            n += l.code == ProgressError;
        return n;
    }
    int WarningCount() override { return 0; }
    ScriptCheck CheckScript(const QString&, const QString& script) override
    {
        checked << script;
        return checks.value(script);
    }
    // Joins source and script as "S/a1", so a test can see which script the options were handed
    // over for.
    void AddScriptOptions(const QString& source, const QString& script, const QStringList& values) override
    {
        handed.push_back({source + u'/' + script, values});
    }
    qint32 LaunchState() override { return 1; }
    bool StopRequested() override { return stop; }
    // Returns at once, so waiting for the compiler costs a test no real time between polls.
    void Wait(int) override {}
};

// The first line of a walk, and below it the summary of one without errors.
const Line kStart{ProgressLine, "Compiling Test Scripts ..."};
const Line kClean{ProgressLine, "0 warning(s), 0 error(s)"};

// The file name is fixed, so a second call with the same folder replaces the earlier suite. EXPECT
// is used because ASSERT cannot leave a function that returns a value.
QString WriteSuite(const QTemporaryDir& dir, const SuiteFixture& f)
{
    const QString path = dir.filePath("suite.sss");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(f.Build());
    return path;
}

// A user group of one script of the source.
SuiteFixture OneScript(const QString& caption, const QString& source)
{
    SuiteFixture f(12);
    f.Group(2, 1, -1, "G", {});
    f.Script(caption, 1, 1, source, {});
    f.Marker(suitefile::TagEndGroup);
    return f;
}

// Creates the file if needed and sets its modification time. The flush comes first because a
// buffered write reaching the disk later would move the time again.
void Touch(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("x");
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// Each row runs a suite of one script "S" with its own folder and host, and gives only the lines
// between the start and the summary. The lines around them are built in the loop.
TEST(LaunchCompileStep, EachScriptKindIsMadeReadyOrFails)
{
    ScriptCheck ok;
    ok.result = 1;
    ok.message = "checked";
    ok.options = {"x", "y"};
    ScriptCheck notChecked;
    notChecked.error = kAdapterNotChecked;
    ScriptCheck serverError;
    serverError.error = 57;
    // Same error number, but with a description, which must then replace the general "Error #57"
    // text.
    ScriptCheck described = serverError;
    described.description = "The adapter is gone.";
    ScriptCheck refused;
    refused.result = 2;
    refused.message = "bad line 3";

    // One character more than the 40 that are allowed.
    const QString longName(41, u'v');
    const struct {
        const char* name;
        QString caption;
        int state;
        ScriptCheck check;
        bool vuResult;
        bool ready;
        std::vector<Line> middle; // lines between the start and the summary
        int handed;
    } cases[] = {
        {"virtual-user compile", "vu1", kCompileNeeded, {}, true, true, {}, 0},
        {"virtual-user compile fails", "vu1", kCompileNeeded, {}, false, false, {}, 0},
        {"a name too long for the block",
         longName, kCompileNeeded, {}, true, false,
         {{ProgressError, "ERROR! The test script name " + longName + " is longer than 40 characters."}}, 0},
        {"adapter check ready", "a1", 0, ok, true, true, {{ProgressLine, "checked"}}, 1},
        {"adapter without a check", "a1", 0, notChecked, true, true, {}, 0},
        {"adapter server error", "a1", 0, serverError, true, false,
         {{ProgressError, "General error compiling script.  Error #57"}}, 0},
        {"adapter server error described", "a1", 0, described, true, false, {{ProgressError, "The adapter is gone."}}, 0},
        {"adapter refuses", "a1", 0, refused, true, false, {{ProgressError, "bad line 3"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        FakeHost host;
        host.states["S"] = c.state;
        host.checks[c.caption] = c.check;
        host.vuResults[c.caption] = c.vuResult;
        const bool ready = CompileLaunchScripts({WriteSuite(dir, OneScript(c.caption, "S")), dir.path()}, host);
        EXPECT_EQ(ready, c.ready);
        // The expected output is the start line, the row's own lines and a summary counting its
        // errors, then the ProgressCompileErrors code if there were any. "adapter refuses" has one
        // error line, so it ends with "0 warning(s), 1 error(s)" and the code. A failed
        // virtual-user compile adds no line, so its summary still says 0 errors although the step
        // fails.
        std::vector<Line> want{kStart};
        want.insert(want.end(), c.middle.begin(), c.middle.end());
        const int errors = int(std::count_if(c.middle.begin(), c.middle.end(),
                                             [](const Line& l) { return l.code == ProgressError; }));
        want.push_back({ProgressLine, QStringLiteral("0 warning(s), %1 error(s)").arg(errors)});
        if (errors)
            want.push_back({ProgressCompileErrors, {}});
        EXPECT_EQ(host.lines, want);
        EXPECT_EQ(int(host.handed.size()), c.handed);
        if (c.handed)
            EXPECT_EQ(host.handed[0].second, QStringList({"x", "y"}));
        // The compiler is asked once when the source needs compiling and the name fits. The
        // 41-character name must be refused before that.
        EXPECT_EQ(host.vuCompiled.size(), c.state == kCompileNeeded && c.caption.size() <= 40 ? 1 : 0);
    }
}

// A script the walk reaches would be put to the adapter, so the checked list shows which ones were
// visited. Both groups have a 0 in their numbers, the first in the second argument and the other
// in the third, and only the scenario's script remains.
TEST(LaunchCompileStep, GroupsWithoutUsersArePassedOver)
{
    QTemporaryDir dir;
    SuiteFixture f(12);
    f.Group(2, 0, -1, "No fixed users", {});
    f.Script("skipped1", 1, 1, "S", {});
    f.Marker(suitefile::TagEndGroup);
    f.Group(13, 5, 0, "No share", {});
    f.Script("skipped2", 1, 1, "S", {});
    f.Marker(suitefile::TagEndGroup);
    f.Scenario("Sc", true);
    f.Script("in scenario", 1, 1, "S", {});
    f.Marker(suitefile::TagEndDefinition);
    FakeHost host;
    EXPECT_TRUE(CompileLaunchScripts({WriteSuite(dir, f), dir.path()}, host));
    EXPECT_EQ(host.checked, QStringList({"in scenario"}));
    EXPECT_EQ(host.lines, (std::vector<Line>{kStart, kClean}));
}

// A script is stale when its .sbx is older than its .rec or absent. Here "fresh" has an .sbx 60
// seconds newer, "stale" one 60 seconds older, and "new" has none.
TEST(LaunchCompileStep, GuiScriptsAreRecompiledOnlyWhenStale)
{
    QTemporaryDir dir;
    // Taken once, so the files are exactly 60 seconds apart however long the setup takes.
    const QDateTime now = QDateTime::currentDateTime();
    Touch(dir.filePath("fresh.rec"), now.addSecs(-60));
    Touch(dir.filePath("fresh.sbx"), now);
    Touch(dir.filePath("stale.rec"), now);
    Touch(dir.filePath("stale.sbx"), now.addSecs(-60));
    Touch(dir.filePath("new.rec"), now);

    SuiteFixture f(12);
    f.Group(2, 1, -1, "G", {});
    for (const char* s : {"fresh", "stale", "new"})
        f.Script(s, 1, 1, "GUI", {});
    f.Marker(suitefile::TagEndGroup);
    FakeHost host;
    host.states["GUI"] = kCompiled;
    EXPECT_TRUE(CompileLaunchScripts({WriteSuite(dir, f), dir.path()}, host));
    EXPECT_EQ(host.guiStarted, QStringList({"stale.rec", "new.rec"}));
    EXPECT_EQ(host.lines, (std::vector<Line>{kStart, {ProgressLine, "stale"}, {ProgressLine, "new"}, kClean}));
    EXPECT_FALSE(QFile::exists(dir.filePath("stale.sbx"))); // deleted before the compile
    EXPECT_TRUE(QFile::exists(dir.filePath("fresh.sbx")));

    // The compiler reports errors: the script failed.
    FakeHost failing;
    // The fake compiler writes no .sbx, so after the first run "stale" still needs compiling and
    // is the first script to fail here.
    failing.states["GUI"] = kCompiled;
    failing.guiErrors = 1;
    EXPECT_FALSE(CompileLaunchScripts({WriteSuite(dir, f), dir.path()}, failing));
    EXPECT_EQ(failing.guiStarted, QStringList({"stale.rec"})); // the walk stops at the failure
}

// Each block uses a new host, so poll counts, stop flags and recorded lines do not carry over.
TEST(LaunchCompileStep, GuiCompileEndsOnMissingSourceStopOrTimeOut)
{
    QTemporaryDir dir;
    // Neither script gets an .sbx, so both need compiling and the walk has a second script it
    // could wrongly go on to.
    Touch(dir.filePath("one.rec"), QDateTime::currentDateTime());
    Touch(dir.filePath("two.rec"), QDateTime::currentDateTime());
    SuiteFixture two(12);
    two.Group(2, 1, -1, "G", {});
    two.Script("one", 1, 1, "GUI", {});
    two.Script("two", 1, 1, "GUI", {});
    two.Marker(suitefile::TagEndGroup);
    const QString suite = WriteSuite(dir, two);

    {
        // A stop during the wait ends the walk after that script, without a summary.
        FakeHost host;
        host.states["GUI"] = kCompiled;
        host.stopWhileCompiling = true;
        // Far more polls than the test needs: the first poll already raises the stop, so the
        // compiler is still unfinished when the step sees it.
        host.guiPollsUntilDone = 1000;
        EXPECT_FALSE(CompileLaunchScripts({suite, dir.path()}, host));
        EXPECT_EQ(host.guiStarted, QStringList({"one.rec"}));
        EXPECT_EQ(host.lines, (std::vector<Line>{kStart, {ProgressLine, "one"}}));
    }
    {
        // A compiler that never answers: the script fails after the time-out.
        FakeHost host;
        host.states["GUI"] = kCompiled;
        // A poll count that is out of reach, leaving the time-out as the only end of the wait.
        host.guiPollsUntilDone = 1 << 30;
        CompileInputs in{suite, dir.path(), 30, 1};
        EXPECT_FALSE(CompileLaunchScripts(in, host));
        ASSERT_GE(host.lines.size(), 3u);
        EXPECT_EQ(host.lines[2], (Line{ProgressError, "ERROR! The compiler did not finish test script one in time."}));
    }
    {
        // A missing source: the fatal line, code 5 and the step ends.
        FakeHost host;
        host.states["GUI"] = kCompiled;
        // Overwrites the two-script suite, since both have the same path. A case that needs that
        // suite has to come before this one.
        const QString path = WriteSuite(dir, OneScript("gone", "GUI"));
        EXPECT_FALSE(CompileLaunchScripts({path, dir.path()}, host));
        EXPECT_EQ(host.lines, (std::vector<Line>{kStart,
                                                 {ProgressLine, "Fatal error, test script " + dir.filePath("gone.rec") +
                                                                " not found"},
                                                 {ProgressCompileErrors, {}}}));
    }
    {
        // A caption that would name a file outside the script folder.
        FakeHost host;
        host.states["GUI"] = kCompiled;
        // The outside file really exists, so the refusal must come from the name and not from a
        // missing source.
        Touch(dir.filePath("../escape.rec"), QDateTime::currentDateTime());
        EXPECT_FALSE(CompileLaunchScripts({WriteSuite(dir, OneScript("../escape", "GUI")), dir.path()}, host));
        EXPECT_EQ(host.lines[1], (Line{ProgressError, "ERROR! The test script name ../escape is not a file name."}));
        EXPECT_TRUE(host.guiStarted.isEmpty());
        // It lies beside the temporary folder, not in it, so it is not removed along with that
        // folder.
        QFile::remove(dir.filePath("../escape.rec"));
    }
}

// Each row damages one thing in a valid suite of one group and one script. Whatever the damage,
// the step must fail and end with the same message.
TEST(LaunchCompileStep, CraftedSuiteFilesAreRefusedWithoutReadingPastThem)
{
    const QByteArray good = OneScript("a1", "S").Build();
    const qint64 firstItem = suitefile::FirstItemOffset(12);
    // Works on a copy, so the rows do not affect each other. memcpy writes the four bytes at an
    // offset that need not be aligned for an int.
    auto withInt = [&](qint64 at, int32_t v) {
        QByteArray b = good;
        std::memcpy(b.data() + at, &v, sizeof v);
        return b;
    };
    // The rows overwrite a record's length, 4 bytes into it; the script record begins 68 bytes
    // after the group's. The row with 1000 claims far more groups than the single one in the file.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a record of length 0", withInt(firstItem + 4, 0)},
        {"a record longer than the file", withInt(firstItem + 4, 1 << 30)},
        {"a script record cut short", withInt(firstItem + 68 + 4, 20)},
        {"more groups than records", withInt(suitefile::HeaderLength(12) + 40, 1000)},
        {"a file cut in its header", good.left(40)},
        {"an unknown version", withInt(4, 99)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("suite.sss");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out the buffered bytes; otherwise the step could open a file that is
        // still empty.
        f.close();
        FakeHost host;
        EXPECT_FALSE(CompileLaunchScripts({path, dir.path()}, host));
        // Only the last line is compared, because the damage may be met after the walk has already
        // reported something.
        EXPECT_EQ(host.lines.back(), (Line{ProgressError, "The suite file " + path + " is damaged."}));
    }
}

// The tool path is asked for before the start line is sent, so a failure there leaves the error as
// the only output, with neither start nor summary.
TEST(LaunchCompileStep, ServerErrorBeforeTheWalkIsShown)
{
    QTemporaryDir dir;
    FakeHost host;
    host.toolPathError = 12;
    EXPECT_FALSE(CompileLaunchScripts({WriteSuite(dir, OneScript("a1", "S")), dir.path()}, host));
    EXPECT_EQ(host.lines, (std::vector<Line>{{-1, "12 no settings"}}));
}

namespace
{
// A launch library that records what the compile call handed it.
struct RecordingLaunchLibrary : ILaunchLibrary {
    QStringList scripts, commandLines;
    bool Load() override { return true; }
    // Copies the text out during the call, because the block's command line is cleared again
    // afterwards. The 1 it returns counts as a successful compile.
    int CheckScriptAndCompile(LaunchInfoBlock* block) override
    {
        scripts << LaunchInfoBlock::Text(block->scriptToCompile);
        commandLines << block->CommandLine();
        return 1;
    }
    int StartRun(LaunchInfoBlock*) override { return 0; }
};

// The host's virtual-user compile goes through the launch-info block.
struct BlockHost : FakeHost {
    // Not owned. The test must set it before the step runs, because the compile below dereferences
    // it.
    LaunchInfoBlock* block = nullptr;
    // Replaces the preset answer of FakeHost with the real block code, so the result comes from
    // the launch library.
    bool CompileVirtualUserScript(const QString& name) override
    {
        vuCompiled << name;
        return CompileVirtualUserScriptInBlock(*block, name);
    }
};
} // namespace

// Follows one script from the suite through the host and the block to the library. The profile,
// datastore and launch library are installed globally, so they must be in place before the step
// runs.
TEST(LaunchCompileStep, VirtualUserScriptsCompileThroughTheBlock)
{
    CMemorySuiteProfile profile;
    CMemorySuiteDatastore datastore;
    CSuiteEnvironment::SetProfile(&profile);
    CSuiteEnvironment::SetDatastore(&datastore);
    RecordingLaunchLibrary library;
    ILaunchLibrary* previous = SetLaunchLibrary(&library);
    auto block = std::make_unique<LaunchInfoBlock>();
    // Puts the block in a known state before the compile call fills it.
    block->Reset();

    QTemporaryDir dir;
    SuiteFixture f(12);
    f.Group(2, 1, -1, "G", {});
    f.Script("Flow", 1, 1, "VU", {});
    f.Marker(suitefile::TagEndGroup);
    BlockHost host;
    host.block = block.get();
    host.states["VU"] = kCompileNeeded;
    EXPECT_TRUE(CompileLaunchScripts({WriteSuite(dir, f), dir.path()}, host));
    EXPECT_EQ(library.scripts, QStringList({"Flow"}));
    ASSERT_EQ(library.commandLines.size(), 1);
    // Only the end is compared: the script's name with ".s" added, in quotes.
    EXPECT_TRUE(library.commandLines[0].endsWith("\"Flow.s\"")) << library.commandLines[0].toStdString();
    // The command line must be gone from the block once the compile has returned.
    EXPECT_EQ(block->compilerCommandLine, 0u);

    // A name that does not fit the block's field never reaches the library.
    EXPECT_FALSE(CompileVirtualUserScriptInBlock(*block, QString(41, u'x')));
    // Still the one call made for "Flow": the 41-character name failed before the library was
    // asked.
    EXPECT_EQ(library.scripts.size(), 1);

    // The installed objects are locals of this test, so the globals must let go of them before it
    // ends. The block is reset while the profile and datastore are still installed.
    SetLaunchLibrary(previous);
    block->Reset();
    CSuiteEnvironment::SetProfile(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
}
