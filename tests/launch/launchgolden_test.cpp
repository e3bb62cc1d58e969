// The whole road for the launch file: a sample suite that uses every record
// type is prepared by the run preparer, the compile step hands over a ready
// script's options, and the launch file and the three option files written
// then must equal, byte for byte, the expected files in golden/ that were
// written by hand from the formats.
#include "monitor/monitorstate.h"
#include "platform/vex/vexerror.h"
#include "runpreparerworld.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace vex::runprep;

namespace
{

// These are the same expected files that the launch file's own tests use, so a change of format
// has to satisfy both ways of gathering the material.
QByteArray Golden(const char* name)
{
    return FileBytes(QStringLiteral(CW_SOURCE_DIR "/tests/launch/golden/") + QLatin1String(name));
}

// Holds the sample in two halves that refer to each other by name: the catalog knows the
// computers, lists, scripts and configurations, and the suite names the ones it uses. Renaming an
// entry in one half means renaming it in the other.
class LaunchGolden : public RunPrepTest
{
  protected:
    // The datastore's side of the sample.
    void FillCatalog(CRunPrepCatalog& c)
    {
        c.SetLogin({"tester", "/srv/projects/shop/shop.cwp", "Shop", "/srv/projects/shop/data"});
        // These five settings supply the tool paths. The two log paths that follow them in the
        // record come from the log path reader set in the test.
        for (const auto& [name, value] :
             {std::pair<const char*, const char*>{"PelkBasicPath", "/opt/gui/scripts"}, {"Win32Path", "/opt/tools/win32"},
              {"LLSPath", "/opt/tools/lls"}, {"VPPath", "/opt/tools/vp"}, {"DATPath", "/opt/tools/dat"}})
            c.SetSetting(name, value);

        c.AddComputer({"pc1", "pc1", "VMHOST_INFO=esx1;/vm/pc1.vmx\r\nrack 3", "10.0.0.1", 7});
        c.AddComputer({"pc2", "pc2", {}, "10.0.0.2", 3}); // does not run tests
        // The empty address means that this computer gets no address record, though it still
        // counts as a member of its list.
        c.AddComputer({"pc3", "pc3", "Rack 1", {}, 4});
        c.AddComputer({"pc4", "pc4", "VMHOST_INFO=esx2;", "10.0.0.4", 7});
        // The members are given by computer key, so the names here must match the entries above.
        c.AddComputerList({"Lab A", "Lab A", {"pc1", "pc2", "pc3"}});
        c.AddComputerList({"Rig", "Rig", {"pc4"}});

        c.AddScriptType({{}, "VU", "Load Script", 2, 1, "vuadapter", "2", {{"Think time", "5"}, {"Log level", "=SUM(A1)"}}});
        c.AddScriptType({{}, "Command line", "Command Line Script", 4, 2, "shell", "3", {{"Timeout", "30"}}});
        c.AddSource({{}, "Load scripts", "/srv/scripts/vu", "VU", 2, {{"Pool", "a,b"}}});
        // There are no source options and no path, so this source adds a source record but no
        // source option block.
        c.AddSource({{}, "Command line", {}, "Command line", 0, {}});
        c.AddScript({{}, "S-1", "Load scripts", {}, {{"Iterations", "-5"}}, {{"Recorder", "on"}}});
        c.AddScript({{}, "S-2", "Load scripts", {}, {{"Note", "line1\r\nline2"}}, {}});
        c.AddScript({{}, "S-3", "Command line", {}, {}, {{"Shell", "/bin/sh"}, {"Args", "-c 'run'"}}});

        c.AddConfiguration({"linux", "Linux, EN", "CFG-1",
                            {{"OS", "Linux", 1}, {"Memory", "8", 3}, {"Browser", "", 1}, {"Locale", "en", 9}}});
        c.AddConfiguration({"windows", "Windows", "CFG-2", {{"Tag", "say \"hi\"", 8}}});
        TestCase checkout;
        checkout.name = "Checkout";
        // The suite never lists S-1 itself. It is reached only through this test case, so its
        // options appear in the files just when the preparer follows the implementation.
        checkout.autoImplementation = "S-1";
        checkout.autoSource = "Load scripts";
        // The key is taken from the stored test case, as the configured ones below need it to name
        // their parent.
        const QString key = c.AddTestCase(checkout).key;
        // Linux comes first so that the configurations are met in the order in which the expected
        // file lists them.
        for (const char* configuration : {"linux", "windows"}) {
            TestCase configured;
            configured.name = QStringLiteral("Checkout on %1").arg(configuration);
            configured.parentKey = key;
            configured.configurationKey = configuration;
            c.AddConfiguredTestCase(configured);
        }
    }

    // The suite: two computer groups sharing the list "Lab A", a test case
    // with two configurations, scripts of two sources and an executable.
    void BuildSuite(SuiteBuilder& b)
    {
        // Both groups name "Lab A", and the launch file must still hold a single record for it.
        const TreeItem lab = b.Group("Lab", {CGroupResource(CGroupResource::kComputerList, "Lab A")});
        b.TestCase(lab, "Checkout");
        b.Script(lab, "S-2", "Load scripts");
        auto exe = std::make_unique<ExecutableItemData>();
        exe->fileName = "reset.sh";
        exe->folder = "/opt/tools";
        const TreeItem item = b.suite.Tree().InsertItem("reset.sh", KindExecutable, lab);
        // The tree takes ownership of the data here; exe is empty afterwards and must not be used.
        b.suite.Tree().SetItemData(item, std::move(exe));
        const TreeItem rig = b.Group("Rig", {CGroupResource(CGroupResource::kComputerList, "Lab A"),
                                             CGroupResource(CGroupResource::kComputerList, "Rig")});
        b.Script(rig, "S-3", "Command line");
        // User options whose member names go to the launch-info block.
        CUserOption all = CUserOption::MakeDefaultAll();
        // Covers a repeated name (LOG) and an entry without "=" (PACE); the test's last checks
        // show what becomes of them.
        all.envVars = QStringList{"LOG=1", "ITER=2", "LOG=3", "PACE", "TRACE=on"};
        b.suite.userOptions.Add(all);
    }
};

} // namespace

TEST_F(LaunchGolden, PreparedSampleSuiteWritesTheFourGoldenFiles)
{
    QTemporaryDir dir;
    CRunPrepCatalog catalog;
    FillCatalog(catalog);
    auto block = std::make_unique<LaunchInfoBlock>();
    block->Reset();
    RunPreparer prep;
    prep.SetDatastore(&catalog);
    // The preparer is given plain pointers to the catalog and the block. Both are declared before
    // it and so are destroyed after it.
    prep.SetLaunchInfoBlock(block.get());

    SuiteBuilder builder;
    BuildSuite(builder);
    const QString suitePath = dir.filePath("Shop load.sss");
    // The preparer reads the suite from disk, so it must be saved before Prepare. The file lies in
    // the run folder, and its path is part of the launch file.
    ASSERT_TRUE(builder.Save(suitePath));

    const QString runFolder = dir.path() + u'/';
    LaunchInfoBlock& b = *block;
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.buildName, "Build 7"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.logFolderName, "Nightly"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.testLogName, "Web users 25"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.testLogId, "L-1"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.suiteName, "Shop load"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.suiteFilePath, suitePath));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.runFolder, runFolder));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.logPath, "/srv/logs/Nightly/Web users 25"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.logDirectory, "/srv/logs/Nightly"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(b.auxiliaryPath, "/srv/aux"));
    b.auxiliary = 1;

    CMonitorState monitor;
    monitor.SetMonitorViewMask(CMonitorState::ViewResourceMonitoring | CMonitorState::ViewTestersFull);
    monitor.SetResourceUpdateRate(10);
    prep.SetMonitorHost(&monitor);
    // Called with the log id from the block, which the check inside confirms. The two paths
    // returned become the last two of the tool paths record.
    prep.SetLogPathReader([](const QString& logId) {
        EXPECT_EQ(logId, "L-1");
        return QStringList{"/srv/logs/vp", "/srv/logs/uaw"};
    });
    prep.m_ignoreConfigurations = 0;
    prep.m_codeCoverageMode = 1;

    // The steps build on each other: Prepare walks the suite and gathers the material,
    // AddScriptOptions adds what the compile step would hand over, and WriteLaunchFile writes it
    // all.
    ASSERT_TRUE(prep.Prepare(suitePath)) << prep.m_reportedLines.join(u'\n').toStdString();
    // The compile step's ready script, then the same again in other case.
    prep.AddScriptOptions("Command line", "S-3", {"a", "b"});
    prep.AddScriptOptions("COMMAND LINE", "s-3", {"A", "B"});
    ASSERT_TRUE(prep.WriteLaunchFile(b)) << prep.m_reportedLines.join(u'\n').toStdString();
    EXPECT_TRUE(RunPreparer::IsFileNonEmpty(runFolder + "launch_file.tmp"));

    QByteArray launch = FileBytes(runFolder + "launch_file.tmp");
    // The temporary folder's path changes with each run, so it is replaced by the mark used in the
    // expected file.
    launch.replace(runFolder.toUtf8(), "@RUN@");
    EXPECT_EQ(launch.toStdString(), Golden("launch_file.tmp").toStdString());
    for (const char* name : {"ExecOptions.csv", "TestToolOptions.csv", "Configurations.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileBytes(runFolder + QLatin1String(name)).toStdString(), Golden(name).toStdString());
    }
    // The second LOG is dropped. PACE has no "=" and leaves an empty name, which is why two commas
    // stand together.
    EXPECT_STREQ(b.userOptionMembers, "LOG,ITER,,TRACE");
    // pc4's VM host value ends with its ";": the warning, and the run goes on.
    EXPECT_TRUE(prep.m_reportedLines.contains("Correct usage is VMHOST_INFO=<hostname>;<VMWare configuration path>"));
}

namespace
{
// A catalog whose look-up of chosen scripts fails with a chosen error.
class ScriptFailingCatalog : public CRunPrepCatalog
{
  public:
    QHash<QString, int> failures; // script reference -> error number
    // Fails only for references listed in failures; other look-ups go to the real catalog. A test
    // can thus let one script fail while its neighbour in the same source is found.
    const Script& FindScript(const QString& source, const QString& reference) const override
    {
        if (failures.contains(reference))
            vex::ThrowError(failures.value(reference));
        return CRunPrepCatalog::FindScript(source, reference);
    }
};
} // namespace

TEST_F(LaunchGolden, ScriptOptionBlocksOfMissingAndBrokenScripts)
{
    const struct {
        const char* name;
        // 0 stands for no failure and leaves the look-up as it is.
        int error; // of the look-up of script "b"
        bool prepared;
        QStringList blocks; // ExecOptions.csv headers gathered
        QString line;       // last line reported, if any
    } cases[] = {
        {"both found", 0, true, {"t,T,1\r\n", "a,Src,a,1\r\n", "a,Src,b,1\r\n"}, {}},
        // No such script: nothing gathered for it, the run goes on.
        {"one does not exist", vex::err::NotFound, true, {"t,T,1\r\n", "a,Src,a,1\r\n"}, {}},
        {"one fails otherwise", 57, false, {"t,T,1\r\n", "a,Src,a,1\r\n"},
         "ERROR! Test script source not configured properly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ScriptFailingCatalog catalog;
        // One option and no command-line adapter parameters give the header "t,T,1". The source
        // below has no options, so no source block is expected in any case.
        catalog.AddScriptType({{}, "T", "Kind", 2, 0, {}, {}, {{"x", "1"}}});
        catalog.AddSource({{}, "Src", dir.path(), "T", 0, {}});
        catalog.AddScript({{}, "a", "Src", {}, {{"o", "1"}}, {}});
        catalog.AddScript({{}, "b", "Src", {}, {{"o", "2"}}, {}});
        if (c.error)
            catalog.failures.insert("b", c.error);
        auto block = std::make_unique<LaunchInfoBlock>();
        block->Reset();
        RunPreparer prep;
        prep.SetDatastore(&catalog);
        prep.SetLaunchInfoBlock(block.get());
        SuiteBuilder builder(CSuite::ModeUserGroups);
        const TreeItem group = builder.Group("G", {CGroupResource()}, KindUserGroup);
        // Script "a" comes before "b", so its block is already gathered when the look-up of "b"
        // fails. That is why it appears in all three expected lists.
        builder.Script(group, "a", "Src");
        builder.Script(group, "b", "Src");
        const QString path = dir.filePath("s.sss");
        ASSERT_TRUE(builder.Save(path));
        // Only the not-found error lets the run go on. Another error number, here 57, makes
        // Prepare return false with a reported line.
        EXPECT_EQ(prep.Prepare(path), c.prepared);
        // What was gathered before a failure stays in the list, so it is compared in the failing
        // case too.
        EXPECT_EQ(prep.m_optionHeaders, c.blocks);
        // QList::value returns an empty string for an index out of range, so when nothing was
        // reported the index -1 gives a failed comparison, not a crash.
        if (!c.line.isEmpty())
            EXPECT_EQ(prep.m_reportedLines.value(prep.m_reportedLines.size() - 1), c.line);
        else
            EXPECT_TRUE(prep.m_reportedLines.isEmpty()) << prep.m_reportedLines.join(u'\n').toStdString();
    }
}
