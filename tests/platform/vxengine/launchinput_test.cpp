// What the engine reads: the launch file, the option files, the prepared
// suite and its scripts; and a run started the way the launch path starts
// one, through the launch library's StartRun.
#include "enginefixture.h"

#include "launch/launchinfoblock.h"
#include "platform/vxengine/launchinput.h"
#include "platform/vxlaunch/vxlaunchlibrary.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"

#include <QDir>
#include <QFile>

using namespace enginetest;

namespace {

// Creates the parent folders first, so callers can write into folders such as win32 that do not
// exist yet. Existing content is replaced, which is how the refusal cases spoil a file. A failed
// ASSERT leaves only this helper.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A template so that any record type can be passed without a cast. A null record is allowed and
// leaves the item without data, as the sync point needs.
template <class R> TreeItem Add(CSuite& suite, TreeItem parent, const QString& name, int kind, std::unique_ptr<R> record)
{
    const TreeItem item = suite.Tree().InsertItem(name, kind, parent, CItemTree::Last);
    if (record)
        suite.Tree().SetItemData(item, std::move(record));
    return item;
}

std::unique_ptr<ScriptItemData> ScriptItem(const QString& name, int iterations)
{
    auto s = std::make_unique<ScriptItemData>();
    s->name = name;
    s->location = name;
    // The same source name stands in the launch file's "s" record and in the option file's block
    // headers that RunFolder writes.
    s->source = QStringLiteral("Load scripts");
    s->iterations = iterations;
    return s;
}

// A prepared suite: group "Shoppers" of 3 testers runs Login once, meets at
// "Ready", then a scenario "Browse" twice; group "Admins" of 1 runs Report.
QByteArray SuiteBytes()
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    auto def = std::make_unique<ScenarioItemData>();
    def->isDefinition = 1;
    def->name = QStringLiteral("Browse");
    // The definition holds -1, while the placement in Shoppers holds the real count of 2. The plan
    // test expects 2 on the placed node.
    def->iterations = -1;
    const TreeItem browse = Add(suite, suite.ScenarioRoot(), QStringLiteral("Browse"), KindScenario, std::move(def));
    Add(suite, browse, QStringLiteral("Search"), KindScript, ScriptItem(QStringLiteral("Search"), 1));

    auto group = std::make_unique<GroupItemData>();
    group->name = QStringLiteral("Shoppers");
    group->fixedUsers = 3;
    const TreeItem shoppers = Add(suite, suite.GroupRoot(), QStringLiteral("Shoppers"), KindUserGroup, std::move(group));
    Add(suite, shoppers, QStringLiteral("Login"), KindScript, ScriptItem(QStringLiteral("Login"), 1));
    // The point's settings live in the suite's list and the tree item only carries its name, so
    // "Ready" must be spelled alike in both. The 30 is in seconds: LoadPlan turns it into a
    // timeoutMs of 30000.
    suite.AddSyncPoint(CSyncPoint{QStringLiteral("Ready"), 0, 0, 0, 30, 0});
    // The empty pointer is given a type because the template cannot deduce R from a plain nullptr.
    Add(suite, shoppers, QStringLiteral("Ready"), KindSyncPoint, std::unique_ptr<CTreeItemData>());
    auto placed = std::make_unique<ScenarioItemData>();
    placed->name = QStringLiteral("Browse");
    placed->iterations = 2;
    Add(suite, shoppers, QStringLiteral("Browse"), KindScenario, std::move(placed));

    auto admins = std::make_unique<GroupItemData>();
    admins->name = QStringLiteral("Admins");
    admins->fixedUsers = 1;
    const TreeItem a = Add(suite, suite.GroupRoot(), QStringLiteral("Admins"), KindUserGroup, std::move(admins));
    Add(suite, a, QStringLiteral("Report"), KindScript, ScriptItem(QStringLiteral("Report"), 1));
    // Each entry is "name = value" with an optional # comment. One has a comment and the other a
    // negative number, so the load test covers both forms.
    suite.sharedVariables << QStringLiteral("stock = 12 # items left") << QStringLiteral("discount = -5");
    return suite.FileState().BuildFile(12);
}

// A run's files in a temporary folder that goes away with the object. The run and script folders
// are created here but the log folder is not, and its name has a space so that the paths are tried
// with one.
struct RunFolder {
    QTemporaryDir dir;
    QString run, scripts, logs;
    RunFolder()
    {
        run = dir.filePath(QStringLiteral("run"));
        scripts = dir.filePath(QStringLiteral("scripts"));
        logs = dir.filePath(QStringLiteral("logs/log 1"));
        QDir().mkpath(run);
        QDir().mkpath(scripts);
    }
    QString Launch() const { return run + QStringLiteral("/launch_file.tmp"); }
    QString Suite() const { return run + QStringLiteral("/suite.sss"); }
    QString Options() const { return run + QStringLiteral("/ExecOptions.csv"); }
    vxengine::RunInput Input() const { return {Launch(), Suite(), scripts, {}}; }

    // A launch file, option file, suite and scripts as the preparer and the
    // compiler leave them.
    void WriteAll()
    {
        // The number closing a header is how many lines follow it: one for the source block, two
        // for Search. An empty line separates the blocks. The Comment line is there for its
        // quoting, with a comma inside quotes and an apostrophe before the equals sign.
        const QByteArray options = "s,Load scripts,1\r\nStartDelay,0\r\n\r\n"
                                   "a,Load scripts,Search,2\r\nIterations,2\r\n\"Comment, quoted\",\"'=not a formula\"\r\n";
        Write(Options(), options);
        // The "o" record announces 2 blocks, which has to match the option file above or the load
        // is refused. The log path comes first in the "l" record and its directory second; the
        // master log goes into the directory.
        const QByteArray launch = "l;" + logs.toUtf8() + "/log.txt;" + logs.toUtf8() + "\n" +
                                  "I;Shop load\np;/project;/project/D;/project/D/Vex_Scripts/;/project/D/Vex_Datapools;/project/D/\n"
                                  "b;Build 1;Folder 1;Log 1\n"
                                  "s;Load scripts;NOT_APPLICABLE;VU;1;;2\n"
                                  "o;" + Options().toUtf8() + ";2\nA;0\nQ;0\n"
                                  "C;Lab;2;one;two\r\n";
        Write(Launch(), launch);
        Write(Suite(), SuiteBytes());
        Write(scripts + QStringLiteral("/Login.s"), "request Login duration 30 outcome pass\nthink 0.01\n");
        // Each run of Search leaves two log records, one for the request and one for the
        // transaction Find around it.
        Write(scripts + QStringLiteral("/Search.s"),
              "transaction begin Find\nrequest Search duration 20 outcome pass\ntransaction end Find\n");
        // Report has only its compiled form.
        const vuscript::Program report = vuscript::Parse("request Report duration 10 outcome fail\n", QStringLiteral("Report"));
        // The script's outcome is fail, and it is the single failure that the StartRun test
        // expects in the summary.
        Write(scripts + QStringLiteral("/win32/Report.vux"), vuscript::CompiledForm(report));
    }
};

} // namespace

TEST(EngineLaunchInput, ReadsTheLaunchFileRecords)
{
    // Record types are told apart by case as well: "o" names the option file while "O" lists
    // values for one script. One record ends in a carriage return and line feed, the others in a
    // line feed alone, and both are accepted.
    const QByteArray bytes = "l;/logs/l.txt;/logs\nR;/aux;/run\nI;My suite\np;/p;/d;/d/s/;/d/dp;/d/\n"
                             "b;B;F;L\nu;5\nf;/run/Configurations.csv;2\ns;Src;NOT_APPLICABLE;VU;1;;2\n"
                             "o;/run/ExecOptions.csv;3\nT;/run/TestToolOptions.csv;1\nC;List;1;pc1\r\n"
                             "A;1\nc;pc1;10.0.0.1\nQ;0\nO;Src;S1;2;x;y\n";
    QString error;
    const auto f = vxengine::ParseLaunchFile(bytes, QStringLiteral("launch"), &error);
    ASSERT_TRUE(f) << error.toStdString();
    EXPECT_EQ(f->logPath, QStringLiteral("/logs/l.txt"));
    EXPECT_EQ(f->logDirectory, QStringLiteral("/logs"));
    EXPECT_EQ(f->suiteName, QStringLiteral("My suite"));
    // Joining the three fields catches a swap between them as well as a wrong value.
    EXPECT_EQ(f->build + f->logFolder + f->logName, QStringLiteral("BFL"));
    EXPECT_EQ(f->resourceUpdateSeconds, 5);
    ASSERT_EQ(f->sources.size(), 1);
    // The compile state is the last field of the "s" record. The empty field before it has to be
    // kept, or the 2 would slide one place forward.
    EXPECT_EQ(f->sources[0].compileState, QStringLiteral("2"));
    EXPECT_EQ(f->execOptionsPath, QStringLiteral("/run/ExecOptions.csv"));
    EXPECT_EQ(f->execOptionBlocks, 3);
    EXPECT_EQ(f->toolOptionBlocks, 1);
    EXPECT_EQ(f->configurations, 2);
    ASSERT_EQ(f->scripts.size(), 1);
    // The 2 in "O;Src;S1;2;x;y" is the number of values that follow and is not itself one of them.
    EXPECT_EQ(f->scripts[0].values, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

// Each case breaks one rule, and the message must name the file and, for damage within a record,
// the line counted from 1.
TEST(EngineLaunchInput, RefusesMalformedLaunchFiles)
{
    struct Case {
        QByteArray bytes;
        const char* message;
    };
    // The last case shows that a carriage return is accepted only right before the line feed;
    // anywhere else it counts as a control character. The second case ends without a line feed and
    // so is reported as cut off, even though its last record looks whole.
    const Case cases[] = {
        {"", "The launch file F is empty."},
        {"l;/a;/b\nI;S", "The launch file F is incomplete: its last record is not ended."},
        {"I;S\n", "The launch file F is incomplete: it has no log (\"l\") record."},
        {"l;/a;/b\n", "The launch file F is incomplete: it has no suite (\"I\") record."},
        {"l;/a\nI;S\n", "The launch file F is damaged at line 1: record \"l\" has 1 field(s), it needs 2."},
        {"l;/a;/b\nI;S\nthis is not a record\n", "The launch file F is damaged at line 3: a record must start"},
        {"l;/a;/b\nI;S\no;/run/x.csv;many\n", "The launch file F is damaged at line 3: record \"o\" holds \"many\""},
        {"l;/a;/b\nI;S\nO;Src;S1;3;x\n", "The launch file F is damaged at line 3: record \"O\" announces 3 value(s) and holds 1."},
        {"l;/a;/b\nI;S\x01\r\n", "The launch file F is damaged at line 2: a record holds a control character."},
        {"l;/a;/b\nI;S\r;x\n", "The launch file F is damaged at line 2: a record holds a control character."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QString error;
        EXPECT_FALSE(vxengine::ParseLaunchFile(c.bytes, QStringLiteral("F"), &error));
        // Only the beginning is compared, so the table can stop before the rest of a longer
        // message.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

TEST(EngineLaunchInput, ReadsAndRefusesOptionFiles)
{
    QString error;
    // The second block packs the quoting rules together: a comma inside quotes stays in the field,
    // a doubled quote becomes one, and the apostrophe before an equals sign is dropped, so '=1+2
    // is read as =1+2. The last block needs no empty line after it.
    const auto blocks = vxengine::ParseOptionFile(
        "t,VU,1\r\nMode,fast\r\n\r\na,Src,\"Sc,ript\",2\r\n\"a \"\"b\"\"\",\"'=1+2\"\r\nEmpty,\r\n", QStringLiteral("E"), &error);
    ASSERT_TRUE(blocks) << error.toStdString();
    ASSERT_EQ(blocks->size(), 2);
    // The line count is checked and then left out of the header, so "t,VU,1" gives two fields.
    EXPECT_EQ((*blocks)[0].header, (QStringList{QStringLiteral("t"), QStringLiteral("VU")}));
    EXPECT_EQ((*blocks)[1].header, (QStringList{QStringLiteral("a"), QStringLiteral("Src"), QStringLiteral("Sc,ript")}));
    ASSERT_EQ((*blocks)[1].values.size(), 2);
    EXPECT_EQ((*blocks)[1].values[0].first, QStringLiteral("a \"b\""));
    EXPECT_EQ((*blocks)[1].values[0].second, QStringLiteral("=1+2"));
    // "Empty," is a valid line with an empty value. QString treats null and empty as equal, so
    // this does not tell the two apart.
    EXPECT_EQ((*blocks)[1].values[1].second, QString());

    struct Case {
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"t,VU,2\r\nA,1\r\n", "The option file E is damaged at line 3: the block \"t,VU\" announces 2 line(s) and holds 1."},
        {"t,VU,1\r\nA,\"1\r\n", "The option file E is damaged at line 2: a quoted field is not closed."},
        {"t,VU,1\r\nA,1,2\r\n", "The option file E is damaged at line 2: an option line must hold a name and a value."},
        {"t,VU,1\r\nA,1\r\nt,X,0\r\n", "The option file E is damaged at line 3: two blocks must be separated"},
        {"\r\nt,VU,0\r\n", "The option file E is damaged at line 1: an empty line outside"},
        {"t,VU\r\n", "The option file E is damaged at line 1: a block must start with its header"},
        {"t,VU,1\r\nA,\"1\"x\r\n", "The option file E is damaged at line 2: text after a closing double quote."},
        {"t,VU,1\r\nA,1\rB\r\n", "The option file E is damaged at line 2: a carriage return without a line feed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(vxengine::ParseOptionFile(c.bytes, QStringLiteral("E"), &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

// Follows the prepared files from RunFolder into a plan, without starting an engine.
TEST(EngineLaunchInput, LoadsThePreparedSuiteIntoAPlan)
{
    RunFolder folder;
    folder.WriteAll();
    QString error, masterLog;
    const auto plan = vxengine::LoadPlan(folder.Input(), &error, &masterLog);
    ASSERT_TRUE(plan) << error.toStdString();
    // This name comes from the launch file's "I" record; SuiteBytes never sets it.
    EXPECT_EQ(plan->suiteName, QStringLiteral("Shop load"));
    EXPECT_EQ(masterLog, folder.logs + QStringLiteral("/master.log"));
    ASSERT_EQ(plan->groups.size(), 2u);
    EXPECT_EQ(plan->groups[0].testers, 3u);
    // The three children are Login, the sync point and the placed scenario Browse, in the order
    // SuiteBytes added them.
    ASSERT_EQ(plan->groups[0].root.children.size(), 3u);
    EXPECT_EQ(plan->groups[0].root.children[1].kind, vxengine::NodeKind::Sync);
    EXPECT_EQ(plan->groups[0].root.children[2].count, 2);
    ASSERT_EQ(plan->syncPoints.size(), 1u);
    EXPECT_EQ(plan->syncPoints[0].timeoutMs, 30000);
    // Search is counted although it stands only inside the scenario definition, and Report
    // although only its compiled form exists.
    EXPECT_EQ(plan->scripts.size(), 3);
    EXPECT_EQ(plan->scriptOptions.value(QStringLiteral("Search")).iterations, 2);
    // The option file has no block for Login, so this is the default of one iteration, while
    // Search above gets its 2 from the file.
    EXPECT_EQ(plan->scriptOptions.value(QStringLiteral("Login")).iterations, 1);
}

TEST(EngineLaunchInput, RefusesBadRunInputWithAClearMessage)
{
    // Each case starts from a complete set of files and spoils one thing, so the message can only
    // come from that change.
    struct Case {
        const char* what;
        std::function<void(RunFolder&)> spoil;
        const char* message; // <RUN>: the run folder, <SCRIPTS>: the script folder
    };
    // The bad option value keeps both blocks in place, so the count still agrees with the launch
    // file and the value itself is what gets refused. The next case drops the second block and
    // leaves the value out of it.
    const Case cases[] = {
        {"a bad option value",
         [](RunFolder& f) { Write(f.Options(), "s,Load scripts,1\r\nStartDelay,0\r\n\r\na,Load scripts,Search,1\r\nIterations,lots\r\n"); },
         "<RUN>/ExecOptions.csv: the option Iterations of Search must be a number from 1 to 1000000, not \"lots\"."},
        {"an option file count that differs", [](RunFolder& f) { Write(f.Options(), "s,Load scripts,1\r\nStartDelay,0\r\n"); },
         "The option file <RUN>/ExecOptions.csv holds 1 block(s); the launch file announces 2."},
        {"a missing option file", [](RunFolder& f) { QFile::remove(f.Options()); }, "Unable to read <RUN>/ExecOptions.csv"},
        {"an option file outside the run folder",
         [](RunFolder& f) {
             // The log and suite records are present and well formed, so the load gets as far as
             // the option path and refuses that.
             Write(f.Launch(), "l;/l;/l\nI;S\no;/etc/passwd;1\n");
         },
         "The launch file <RUN>/launch_file.tmp names the option file /etc/passwd outside its run folder."},
        {"a damaged suite file", [](RunFolder& f) { Write(f.Suite(), "not a suite"); },
         "The suite file <RUN>/suite.sss is not the correct format."},
        {"a script with an error", [](RunFolder& f) { Write(f.scripts + QStringLiteral("/Login.s"), "request Login\n"); },
         "<SCRIPTS>/Login.s(1): request takes"},
        {"a damaged compiled script", [](RunFolder& f) { Write(f.scripts + QStringLiteral("/win32/Report.vux"), "VUX 1\n"); },
         "The compiled test script <SCRIPTS>/win32/Report.vux is damaged: compile it again."},
        {"a script that is not there", [](RunFolder& f) { QFile::remove(f.scripts + QStringLiteral("/Search.s")); },
         "The test script \"Search\" was not found in <SCRIPTS>: the engine plays virtual-user scripts only."},
        {"no launch file", [](RunFolder& f) { QFile::remove(f.Launch()); }, "Unable to read <RUN>/launch_file.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no damage carries over to the next.
        RunFolder folder;
        folder.WriteAll();
        c.spoil(folder);
        QString expected = QString::fromUtf8(c.message);
        // The temporary folder's path is known only now, so the table holds placeholders.
        expected.replace(QStringLiteral("<RUN>"), folder.run);
        expected.replace(QStringLiteral("<SCRIPTS>"), folder.scripts);
        vxengine::ExecutionEngine engine;
        QString error;
        // This form of Start loads the files itself, so a refusal from any of them must come back
        // through error.
        EXPECT_FALSE(engine.Start(folder.Input(), &error));
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString() << "\n" << expected.toStdString();
        // A refused run must leave no master log behind: the input is checked before the log is
        // created.
        EXPECT_FALSE(QFileInfo::exists(folder.logs + QStringLiteral("/master.log")));
    }
}

// Goes through the launch library's global state: the run starter, the observer provider and the
// current run. All three are put back at the end so that later tests do not inherit them.
TEST(EngineLaunchInput, StartRunPlaysThePreparedRunThroughTheLaunchLibrary)
{
    RunFolder folder;
    folder.WriteAll();
    LaunchInfoBlock block{};
    ASSERT_TRUE(LaunchInfoBlock::SetText(block.runFolder, folder.run));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block.suiteFilePath, folder.Suite()));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block.scriptFolder, folder.scripts));

    // Without the engine installed nothing starts.
    VxLaunchLibrary().SetRunStarter(nullptr);
    // A return of 0 means that no run was started; the later calls expect 1.
    EXPECT_EQ(VxLaunchLibrary().StartRun(&block), 0);

    Recorder recorder;
    int provided = 0;
    // The recorder lives on the stack, so the shared_ptr gets a deleter that does nothing. The
    // lambda also captures locals by reference, which is why the provider has to be cleared before
    // the test ends.
    vxengine::SetObserverProvider([&](const vxengine::RunInput& input, const LaunchInfoBlock&) {
        ++provided;
        EXPECT_EQ(input.launchFilePath, folder.Launch());
        return std::shared_ptr<vxengine::IRunObserver>(&recorder, [](vxengine::IRunObserver*) {});
    });
    // This sets the run starter that was cleared above, so the same StartRun call now succeeds.
    vxengine::InstallExecutionEngine();
    // An agent check: this computer is the only agent; nothing is played.
    block.SetLaunchState(LaunchCheckingAgents);
    EXPECT_EQ(VxLaunchLibrary().StartRun(&block), 1);
    EXPECT_EQ(block.LaunchState(), LaunchIdle);
    // The check must not even ask for an observer, since that happens once for each run that is
    // played.
    EXPECT_EQ(provided, 0);

    block.SetLaunchState(LaunchRunning);
    ASSERT_TRUE(LaunchInfoBlock::SetText(block.runToken, QStringLiteral("token-of-the-run")));
    // StartRun returns while the run may still be playing, so the results are read only after the
    // Wait below.
    ASSERT_EQ(VxLaunchLibrary().StartRun(&block), 1);
    const auto run = vxengine::CurrentRun();
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->Wait(60000));
    EXPECT_EQ(provided, 1);
    // The run hands the block back: idle again, its token wiped.
    EXPECT_EQ(block.LaunchState(), LaunchIdle);
    EXPECT_EQ(LaunchInfoBlock::Text(block.runToken), QString());
    const vxengine::RunSummary s = run->Summary();
    EXPECT_EQ(s.end, vxengine::RunSummary::End::Completed);
    EXPECT_EQ(s.masterLogPath, folder.logs + QStringLiteral("/master.log"));
    const ReadLog log = Read(s.masterLogPath);
    ASSERT_TRUE(log.ok) << log.error;
    // Shoppers: Login, then Browse twice of Search run twice (a request and a
    // transaction each): 3 x (1 + 2 x 2 x 2); Admins: one Report.
    EXPECT_EQ(log.records.size(), 3u * 9u + 1u);
    // One Admins tester runs Report once, and its script ends in fail; the other scripts pass.
    EXPECT_EQ(s.failures, 1u);
    std::map<std::string, int> byCommand;
    for (const MasterLogRecord& r : log.records)
        ++byCommand[log.Name(r.command)];
    EXPECT_EQ(byCommand["Login"], 3);
    // 3 testers x 2 rounds of Browse x 2 iterations from the option file make 12. The suite itself
    // gives Search only one iteration, so this also proves that the option was applied.
    EXPECT_EQ(byCommand["Search"], 12);
    EXPECT_EQ(byCommand["Find"], 12);
    EXPECT_EQ(byCommand["Report"], 1);
    // Every shopper's first Search comes after the last Login: they met at "Ready".
    uint32_t lastLogin = 0, firstSearch = UINT32_MAX;
    // The start values are neutral for max and min. The counts above have already shown that both
    // commands occur, so neither start value is left to decide the comparison.
    for (const MasterLogRecord& r : log.records) {
        if (log.Name(r.command) == "Login")
            lastLogin = std::max(lastLogin, r.lastRecv);
        if (log.Name(r.command) == "Search")
            firstSearch = std::min(firstSearch, r.firstSent);
    }
    // Equal times are accepted, because a release can fall on the same tick as the last Login's
    // end.
    EXPECT_GE(firstSearch, lastLogin);
    {
        // The run object still exists at this point, so the recorder is read under its own lock.
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.ended, 1);
    }
    // Ends the run while the recorder is still alive. CurrentRun must then be empty even though
    // the local pointer still holds the run.
    vxengine::EndCurrentRun();
    EXPECT_FALSE(vxengine::CurrentRun());
    // Drops the lambda and its references to this test's locals.
    vxengine::SetObserverProvider(nullptr);
    VxLaunchLibrary().SetRunStarter(nullptr);
}

// Follows the two entries of SuiteBytes from the suite file into the plan and on into a running
// engine.
TEST(EngineLaunchInput, TheSuitesSharedVariablesStartTheRunAtTheirValues)
{
    RunFolder folder;
    folder.WriteAll();
    QString error, masterLog;
    auto plan = vxengine::LoadPlan(folder.Input(), &error, &masterLog);
    ASSERT_TRUE(plan) << error.toStdString();
    ASSERT_EQ(plan->sharedVariables.size(), 2u);
    EXPECT_EQ(plan->sharedVariables[0].name, QStringLiteral("stock"));
    // Read from "stock = 12 # items left": the name is trimmed and the text from the # on is not
    // part of the value.
    EXPECT_EQ(plan->sharedVariables[0].initial, 12);
    EXPECT_EQ(plan->sharedVariables[1].name, QStringLiteral("discount"));
    EXPECT_EQ(plan->sharedVariables[1].initial, -5);

    // The running engine holds them in a table that whoever watches the
    // run reads and changes.
    vxengine::ExecutionEngine engine;
    // The plan is moved into the engine, so from here on the values are read through the engine's
    // Info and not through plan.
    ASSERT_TRUE(engine.Start(std::move(*plan), masterLog, &error)) << error.toStdString();
    const vxengine::RunInfo& info = engine.Info();
    EXPECT_EQ(info.sharedVariables, (QStringList{"stock", "discount"}));
    ASSERT_NE(info.sharedVariableTable, nullptr);
    // The table is indexed in the order of the names in sharedVariables: 0 is stock and 1 is
    // discount.
    EXPECT_EQ(info.sharedVariableTable->Value(0), 12);
    int32_t now = 0;
    // Applies to discount, -5 x 4 = -20. The new value comes back through the last argument, and
    // the read below shows that it was stored as well.
    EXPECT_TRUE(info.sharedVariableTable->Apply(1, '*', 4, &now));
    EXPECT_EQ(now, -20);
    EXPECT_EQ(info.sharedVariableTable->Value(1), -20);
    // The rest of the run does not matter here, so it is cancelled. Wait must still report that it
    // ended before the engine is destroyed.
    engine.Cancel();
    EXPECT_TRUE(engine.Wait(60000));
}
