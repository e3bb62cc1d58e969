// The launch file and the run option files: the sample run below gathers its
// material the way the run preparer's walk does (type block, source record
// and block, script blocks, per script), and the files it writes must equal,
// byte for byte, the expected files in golden/ that were written by hand from
// the formats.
#include "launch/launchfile.h"
#include "launch/runoptionfiles.h"
#include "monitor/monitorstate.h"
#include "platform/durable/durablefile.h"
#include "tests/common/csvread.h"
#include "tests/suite/suitefixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>

using namespace launchfile;
using namespace runoptions;

namespace
{

// A file that cannot be opened reads as empty bytes, the same as an empty file. Tests that must
// know whether a file is there ask QFile::exists instead.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// CW_SOURCE_DIR has to be a string literal set by the build, because it is joined to the path at
// compile time. The expected files are therefore found whatever directory the test runs in.
QByteArray Golden(const char* name)
{
    return ReadAll(QStringLiteral(CW_SOURCE_DIR "/tests/launch/golden/") + QLatin1String(name));
}

// Stands in for the datastore with fixed answers. Each test steers it through two fields: a
// non-zero projectError makes the project step fail with that number, and addresses holds the
// computers that have a network address.
struct FakeLaunchDatastore : ILaunchFileDatastore {
    int projectError = 0;
    QHash<QString, QString> addresses;
    DsResult<QString> ProjectFilePath() override
    {
        if (projectError)
            return DsResult<QString>::Fail(projectError, QStringLiteral("no project"));
        return DsResult<QString>::Ok(QStringLiteral("/srv/projects/shop/shop.cwp"));
    }
    DsResult<QString> TestDatastoreFolder() override
    {
        return DsResult<QString>::Ok(QStringLiteral("/srv/projects/shop/data"));
    }
    DsResult<QString> NetworkAddress(const QString& computer) override
    {
        // An unknown computer is still a success, with an empty address, because QHash::value
        // returns an empty string for a missing key. The sample uses this for pc3.
        return DsResult<QString>::Ok(addresses.value(computer));
    }
};

// One test script of the sample, with what its source and type hold.
struct SampleScript {
    // GatherScript's callers fill these members by position, so a member moved or inserted here
    // must be moved in those brace lists too.
    ScriptTypeOptions type;
    SourceFacts source;
    OptionPairs sourceOptions;
    QString reference;
    OptionPairs scriptOptions;
    // Gathered into a collection of its own, apart from the source and script options, which share
    // one.
    OptionPairs toolOptions;
};

const RunLogin kLogin{QStringLiteral("tester"), QStringLiteral("/srv/projects/shop/shop.cwp"), QStringLiteral("Shop")};

// What the preparer's script check gathers, in its order.
void GatherScript(LaunchMaterial& m, const SampleScript& s)
{
    // Called for every script, though a type's block is kept once: a block whose header is already
    // gathered is turned away. S-1 and S-2 share the type VU and so leave one type block.
    GatherTypeBlock(m.options, s.type, kLogin);
    m.AddSourceRecord(SourceRecord(s.source));
    // The header carries the number of options, so it must be built from the same list that is
    // passed as the lines. An empty list adds no block at all, not even a header.
    GatherBlock(m.options, SourceBlockHeader(s.source.name, s.sourceOptions.size()), s.sourceOptions);
    GatherBlock(m.options, ScriptBlockHeader(s.source.name, s.reference, s.scriptOptions.size()), s.scriptOptions);
    GatherBlock(m.toolOptions, ToolBlockHeader(s.source.name, s.reference, s.toolOptions.size()), s.toolOptions);
}

// Everything one launch file needs, filled in by the constructor. Tests change single fields
// afterwards and then call Writer(), so each test states only how it differs from the sample run.
struct Sample {
    LaunchFields fields;
    LaunchMaterial material;
    FakeLaunchDatastore datastore;
    MonitorSettings monitor;
    // Collects the VM host warnings raised in the constructor and then whatever the writer
    // reports, in that order. After a failed write the last entry is the writer's reason.
    QStringList lines;
    QStringList playback;

    // The folder must exist and end with a separator, because the suite file's path is made by
    // plain joining and the suite is written there at once. The checks in here are EXPECT, since
    // ASSERT returns from the function and cannot be used in a constructor.
    explicit Sample(const QString& runFolder)
    {
        fields.buildName = QStringLiteral("Build 7");
        fields.logFolderName = QStringLiteral("Nightly");
        fields.logName = QStringLiteral("Web users 25");
        fields.logId = QStringLiteral("L-1");
        fields.suiteName = QStringLiteral("Shop load");
        fields.runFolder = runFolder;
        fields.suiteFilePath = runFolder + QStringLiteral("Shop load.sss");
        fields.logPath = QStringLiteral("/srv/logs/Nightly/Web users 25");
        fields.logDirectory = QStringLiteral("/srv/logs/Nightly");
        fields.auxiliaryFlag = 1;
        fields.auxiliaryPath = QStringLiteral("/srv/aux");

        // Record `u` reads the monitor state.
        CMonitorState state;
        state.SetMonitorViewMask(CMonitorState::ViewResourceMonitoring | CMonitorState::ViewTestersFull);
        state.SetResourceUpdateRate(10);
        monitor = MonitorSettingsOf(state);

        LaunchMaterial& m = material;
        m.ignoreConfigurations = false;
        m.codeCoverageMode = 1;

        // Two groups use "Lab A": one record; pc2 does not run tests.
        const QList<ListMember> labA{{"pc1", 7}, {"pc2", 3}, {"pc3", 4}};
        // The list is asked for before its record is built because building it also adds the
        // members to playback. Without the check the second round would hand over pc1 and pc3
        // again, even though the record itself were refused.
        for (int group = 0; group < 2; ++group)
            if (!m.HasComputerList("Lab A"))
                m.AddComputerListRecord("Lab A", ComputerListRecord("Lab A", labA, &playback));
        if (!m.HasComputerList("Rig"))
            m.AddComputerListRecord("Rig", ComputerListRecord("Rig", {{"pc4", 7}}, &playback));

        // A test case with two configurations, the first met twice.
        const ConfigurationFacts linux{"Linux, EN",
                                       "CFG-1",
                                       {{"OS", "Linux", 1}, {"Memory", "8", 3}, {"Browser", "", 1}, {"Locale", "en", 9}}};
        // Operator code 8 is written as "Has Not", and the quotes in the value must come out
        // doubled in the CSV field.
        const ConfigurationFacts windows{"Windows", "CFG-2", {{"Tag", "say \"hi\"", 8}}};
        // The result is the configuration's position in order of first meeting: linux gets 0,
        // windows 1, and linux met again gets its old 0 without a second entry.
        EXPECT_EQ(RegisterConfiguration(m.configurations, linux), 0);
        EXPECT_EQ(RegisterConfiguration(m.configurations, windows), 1);
        EXPECT_EQ(RegisterConfiguration(m.configurations, linux), 0);

        const ScriptTypeOptions vu{"VU", 1, "2", {{"Think time", "5"}, {"Log level", "=SUM(A1)"}}};
        // The command-line adapter adds five parameter lines to the type's own options, so this
        // block's header counts 1 + 5 = 6 lines, while the VU block counts just its 2 options.
        const ScriptTypeOptions cmd{"Command line", kCommandLineAdapterType, "3", {{"Timeout", "30"}}};
        const SourceFacts load{"Load scripts", "/srv/scripts/vu", "VU", "Load Script", "vuadapter", 1, 2};
        // With its empty path and adapter type 2 this source is written as "s;Command
        // line;NOT_APPLICABLE;Command line;Command Line Script;vxtseacmd;0". The adapter name
        // "shell" given here does not reach the record.
        const SourceFacts shell{"Command line", "", "Command line", "Command Line Script", "shell", 2, 0};
        GatherScript(m, {vu, load, {{"Pool", "a,b"}}, "S-1", {{"Iterations", "-5"}}, {{"Recorder", "on"}}});
        // The type, source record and source block are already there from S-1, so this call adds
        // only the script block. The carriage return in the value is written as a space and the
        // line feed is kept inside quotes.
        GatherScript(m, {vu, load, {{"Pool", "a,b"}}, "S-2", {{"Note", "line1\r\nline2"}}, {}});
        // Neither the source nor the script has options, so besides the type block and the source
        // record only the tool block is added.
        GatherScript(m, {cmd, shell, {}, "S-3", {}, {{"Shell", "/bin/sh"}, {"Args", "-c 'run'"}}});

        // The order is fixed by the record: five tool paths first, then the two log paths.
        m.toolPathsRecord = ToolPathsRecord({"/opt/gui/scripts", "/opt/tools/win32", "/opt/tools/lls", "/opt/tools/vp",
                                             "/opt/tools/dat", "/srv/logs/vp", "/srv/logs/uaw"});
        // The compile step's ready scripts; the second differs only in case.
        EXPECT_TRUE(m.AddCompileOptionRecord(ScriptOptionsRecord("Command line", "S-3", {"a", "b"})));
        EXPECT_FALSE(m.AddCompileOptionRecord(ScriptOptionsRecord("COMMAND LINE", "s-3", {"A", "B"})));

        for (const auto& [name, description] :
             {std::pair<QString, QString>{"pc1", "VMHOST_INFO=esx1;/vm/pc1.vmx\r\nrack 3"},
              {"pc4", "VMHOST_INFO=esx2;"}, {"pc3", "Rack 1"}}) {
            // An empty result means that there is no record to add, for two different reasons.
            // pc4's value has the prefix but no path and brings warnings; pc3's description lacks
            // the prefix and is passed over silently.
            const QString v = VmHostRecordFor(name, name + " (lab)", description, &lines);
            if (!v.isEmpty())
                m.vmHostRecords << v;
        }

        // The saved suite's computers: the local master is not a kind 1
        // computer, pc3 has no address.
        datastore.addresses = {{"pc1", "10.0.0.1"}, {"pc4", "10.0.0.4"}, {"Master", "127.0.0.1"}};
        SuiteFixture suite(12);
        suite.AddComputer("pc1", "PC one");
        suite.AddComputer("Master", "Local computer", 0);
        suite.AddComputer("pc3", "PC three");
        suite.AddComputer("pc4", "PC four");
        QFile file(fields.suiteFilePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer flushed, when the QFile goes out of scope at the end
        // of the constructor, so a writer made afterwards finds the whole suite.
        file.write(suite.Build());
    }

    // The callback holds this Sample's address, so the writer must not outlive the Sample, and the
    // Sample must not be moved while a writer is in use. The tests use the writer as a temporary
    // within one expression.
    LaunchFileWriter Writer()
    {
        return LaunchFileWriter(fields, material, datastore, monitor, [this](const QString& l) { lines << l; });
    }
};

// Adds the trailing separator that Sample's constructor relies on.
QString RunFolder(const QTemporaryDir& dir)
{
    return dir.path() + u'/';
}

} // namespace

TEST(LaunchFile, SampleRunWritesTheFourGoldenFiles)
{
    QTemporaryDir dir;
    Sample sample(RunFolder(dir));
    ASSERT_TRUE(sample.Writer().Write());

    QByteArray launch = ReadAll(dir.filePath("launch_file.tmp"));
    // The temporary folder has a new name in each run, so its path, separator included, is
    // replaced by the fixed mark that the expected file uses.
    launch.replace(RunFolder(dir).toUtf8(), "@RUN@");
    EXPECT_EQ(launch.toStdString(), Golden("launch_file.tmp").toStdString());
    for (const char* name : {"ExecOptions.csv", "TestToolOptions.csv", "Configurations.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(dir.filePath(name)).toStdString(), Golden(name).toStdString());
        // Only the owner may read what the launcher reads.
        EXPECT_EQ(QFile::permissions(dir.filePath(name)) & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    // pc4's value ends with its ";": three warning lines, no record.
    EXPECT_EQ(sample.lines,
              QStringList({"WARNING: Ignoring VMWare host information for computer pc4 (lab) because it is not "
                           "formatted correctly.",
                           "VMHOST_INFO=esx2;", "Correct usage is VMHOST_INFO=<hostname>;<VMWare configuration path>"}));
    // pc2 is left out as it does not run tests, and pc1 and pc3 appear once although two groups
    // use their list.
    EXPECT_EQ(sample.playback, QStringList({"pc1", "pc3", "pc4"}));

    // A second write of the same material gives the same files.
    ASSERT_TRUE(sample.Writer().Write());
    QByteArray again = ReadAll(dir.filePath("launch_file.tmp"));
    again.replace(RunFolder(dir).toUtf8(), "@RUN@");
    EXPECT_EQ(again, Golden("launch_file.tmp"));
}

TEST(LaunchFile, SpreadsheetsReadTheOptionFilesBackAsWritten)
{
    // A spreadsheet (RFC 4180) reads every option value back whole: commas
    // and quotes stay inside their field, and formulas are plain text.
    QTemporaryDir dir;
    Sample sample(RunFolder(dir));
    ASSERT_TRUE(sample.Writer().Write());
    const auto records = ReadCsvRecords(QString::fromUtf8(ReadAll(dir.filePath("ExecOptions.csv"))));
    QHash<QString, QString> values;
    // Option lines have two fields, name and value. Block headers have more, such as "t,T,8", and
    // are skipped by their size.
    for (const QStringList& r : records)
        if (r.size() == 2)
            values.insert(r[0], r[1]);
    EXPECT_EQ(values.value("Pool"), "a,b");
    // The apostrophe that keeps a formula from being evaluated is part of the written value, so it
    // is read back too. "-5" below is a plain number and gets none.
    EXPECT_EQ(values.value("Log level"), "'=SUM(A1)");
    EXPECT_EQ(values.value("Note"), "line1 \nline2");
    EXPECT_EQ(values.value("Iterations"), "-5");
}

TEST(LaunchFile, NoPasswordReachesAnyFile)
{
    QTemporaryDir dir;
    Sample sample(RunFolder(dir));
    const QByteArray password = "s3cret-Pa55";
    // Whatever the user's password, the adapter's parameters never carry it.
    for (const OptionPair& p :
         AdapterParameters({"Command line", kCommandLineAdapterType, "3", {}}, kLogin))
        EXPECT_FALSE(p.value.toUtf8().contains(password));
    ASSERT_TRUE(sample.Writer().Write());
    // Looks through every file in the run folder, including the saved suite, so an output file
    // added later is covered without a change here.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        const QByteArray bytes = ReadAll(dir.filePath(name));
        EXPECT_FALSE(bytes.contains(password)) << name.toStdString();
        // The password parameter keeps its line with nothing after the comma; the parameter is
        // named but its value stays empty.
        if (name == "ExecOptions.csv")
            EXPECT_TRUE(bytes.contains("_CW_PASSWORD,\r\n"));
    }
}

TEST(LaunchFile, RecordsOfARunShapedDifferently)
{
    // A check of agents: "CheckAgents" and the run folder in `l`, no `R`; a
    // suite without configurations or scripts: no `f`, `s`, `o` or `T` and
    // no option files, even with option blocks gathered; no resource bit: no
    // `u`; a folder without a trailing separator still holds every file.
    QTemporaryDir dir;
    const QString folder = dir.filePath("run");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The constructor needs the separator to place the suite file. The next line then takes it
    // away from the field the writer sees.
    Sample sample(folder + u'/');
    sample.fields.runFolder = folder;
    sample.fields.buildName = sample.fields.logFolderName = sample.fields.logName = kCheckAgents;
    sample.fields.logId.clear();
    // Only the configurations and source records are emptied. The option blocks gathered by the
    // constructor stay, which is what shows that blocks alone do not bring about the option files.
    sample.material.configurations.Clear();
    sample.material.sourceRecords.clear();
    sample.material.ignoreConfigurations = true;
    sample.monitor.viewMask = 0x1;
    ASSERT_TRUE(sample.Writer().Write());

    const QByteArray launch = ReadAll(folder + "/launch_file.tmp");
    const QList<QByteArray> lines = launch.split('\n');
    EXPECT_EQ(lines[0], "l;CheckAgents;" + folder.toUtf8());
    EXPECT_EQ(lines[1], "I;Shop load");
    EXPECT_EQ(lines[4], "b;CheckAgents;CheckAgents;CheckAgents");
    // The leading line feed ties each search to the start of a record, so the same letters inside
    // a value do not count. The first line, which has no line feed before it, was checked above.
    for (const char* absent : {"\nR;", "\nu;", "\nf;", "\ns;", "\no;", "\nT;"})
        EXPECT_FALSE(launch.contains(absent)) << absent;
    EXPECT_TRUE(launch.contains("\nA;1\n"));
    for (const char* name : {"ExecOptions.csv", "TestToolOptions.csv", "Configurations.csv"})
        EXPECT_FALSE(QFile::exists(folder + u'/' + QLatin1String(name))) << name;
    // Both calls must give the same path: a separator is added when the folder lacks one and is
    // not doubled when it has one.
    EXPECT_EQ(RunFolderFile(folder, "ExecOptions.csv"), folder + "/ExecOptions.csv");
    EXPECT_EQ(RunFolderFile(folder + u'/', "ExecOptions.csv"), folder + "/ExecOptions.csv");
}

TEST(LaunchFile, FailuresSayWhyAndLeaveNoPartialFile)
{
    QTemporaryDir dir;
    {
        // The project step: its line, and no launch file at all.
        Sample sample(RunFolder(dir));
        // Any number but 0 makes the fake fail; the reported line does not contain the number.
        sample.datastore.projectError = 9;
        EXPECT_FALSE(sample.Writer().Write());
        EXPECT_EQ(sample.lines.last(), "Error encountered determining test script source");
        // This holds because the block runs first: the three blocks share one folder, and the next
        // one leaves a launch file behind.
        EXPECT_FALSE(QFile::exists(dir.filePath("launch_file.tmp")));
    }
    {
        // A full disk: false with the reason; an earlier launch file stays whole.
        Sample sample(RunFolder(dir));
        ASSERT_TRUE(sample.Writer().Write());
        const QByteArray before = ReadAll(dir.filePath("launch_file.tmp"));
        // The fault lasts until the end of the block. It is set after the sample is built and
        // after the first write, since both must succeed for there to be an earlier file to
        // compare with.
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        EXPECT_FALSE(sample.Writer().Write());
        EXPECT_TRUE(sample.lines.last().startsWith("Unable to write ")) << sample.lines.last().toStdString();
        EXPECT_EQ(ReadAll(dir.filePath("launch_file.tmp")), before);
    }
    {
        // A name that would split its record or start a new one is refused.
        Sample sample(RunFolder(dir));
        // Written as it stands, the line feed would end the suite name's record and the rest would
        // read as a computer record, which begins with "c;".
        sample.fields.suiteName = "Shop\nc;evil;10.6.6.6";
        EXPECT_FALSE(sample.Writer().Write());
        EXPECT_EQ(sample.lines.last(), LaunchFieldRefusedLine("Shop\nc;evil;10.6.6.6"));
    }
}

TEST(LaunchFileRecords, BuildersFollowTheirFormats)
{
    // Filled by the Record call inside the table below, so it already holds the refused field
    // before the loop runs.
    QString refused;
    const struct {
        const char* name;
        QString got;
        QString want;
    } cases[] = {
        {"agent check tool paths",
         ToolPathsRecord({"sd", "w", "l", "v", "d", kCheckAgents, kCheckAgents}), "g;sd;w;l;v;d;CheckAgents;CheckAgents\n"},
        {"adapter type 2 names the command-line adapter", SourceRecord({"S", "", "T", "K", "x", 2, 1}),
         "s;S;NOT_APPLICABLE;T;K;vxtseacmd;1\n"},
        {"a list without playing members", ComputerListRecord("L", {{"a", 3}}), "C;L;0\r\n"},
        {"no values, no record", ScriptOptionsRecord("S", "R", {}), ""},
        {"a field with a semicolon", Record('I', {"a;b"}, "\n", &refused), ""},
        {"VM host value cut at a bare line feed", VmHostRecordFor("pc", "PC", "VMHOST_INFO=h;/p\nc;x;1", nullptr),
         "V;pc;h;/p\n"},
        {"no VM host prefix", VmHostRecordFor("pc", "PC", " VMHOST_INFO=h;p", nullptr), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.want.toStdString()) << c.name;
    EXPECT_EQ(refused, "a;b");

    // In turn: no host, no path, no separator between them, and one separator too many. Each gives
    // the full three-line warning and no record.
    for (const char* bad : {"VMHOST_INFO=;p", "VMHOST_INFO=h;", "VMHOST_INFO=hp", "VMHOST_INFO=h;a;b"}) {
        QStringList warnings;
        EXPECT_TRUE(VmHostRecordFor("pc", "PC", bad, &warnings).isEmpty()) << bad;
        EXPECT_EQ(warnings.size(), 3) << bad;
    }
    // Sources compare exactly, ready scripts' options without regard to case.
    LaunchMaterial m;
    EXPECT_TRUE(m.AddSourceRecord("s;A\n"));
    EXPECT_FALSE(m.AddSourceRecord("s;A\n"));
    EXPECT_TRUE(m.AddSourceRecord("s;a\n"));
    EXPECT_TRUE(m.AddCompileOptionRecord("O;A;r;1;x\n"));
    EXPECT_FALSE(m.AddCompileOptionRecord("o;a;R;1;X\n"));
    // Clearing must also forget what was seen, or the same source would be refused in the next
    // run.
    m.Clear();
    EXPECT_TRUE(m.AddSourceRecord("s;A\n"));
}

TEST(LaunchFileRecords, UserOptionNamesAreUniqueAndFitTheBlock)
{
    // A name ends at the first "=", so "c==" gives "c". "noequals" gives an empty name, which is
    // kept once; "=x" gives an empty name again and is dropped, as is the second "a".
    EXPECT_EQ(UserOptionNameList({"a=1", "b=2", "a=3", "noequals", "=x", "c=="}), "a,b,,c");
    // 300 names of 4 bytes do not fit 1024 bytes: whole names only, room for NUL.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("n%1=v").arg(i, 3, 10, QChar(u'0'));
    // With commas between them, k names of 4 bytes take 5k - 1 bytes. 204 names take 1019 and fit
    // in the 1023 left beside the NUL; 205 would take 1024. Counting from n000, the last name is
    // n203.
    const QByteArray list = UserOptionNameList(many);
    EXPECT_LE(list.size(), kUserOptionListCapacity - 1);
    EXPECT_TRUE(list.endsWith(",n203")) << list.right(12).toStdString();
}

TEST(RunOptionFiles, FieldsAreQuotedAsRfc4180AndFormulasWrittenAsText)
{
    // A value that starts like a formula gets an apostrophe and quotes, unless it is a whole
    // number or decimal such as "-5" or "+1.25e3"; a lone "-" is not a number. A leading
    // apostrophe of the value's own is doubled, so taking one away gives the value back.
    const std::pair<QString, QString> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"cr\rhere", "cr here"},
        {"two\nlines", "\"two\nlines\""},
        {"=1+2", "\"'=1+2\""},
        {"+cmd", "\"'+cmd\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"-5", "-5"},
        {"+1.25e3", "+1.25e3"},
        {"-", "\"'-\""},
        {"'quoted", "\"''quoted\""},
        {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
    };
    for (const auto& [value, field] : cases)
        EXPECT_EQ(QuoteCsvField(value).toStdString(), field.toStdString()) << value.toStdString();
    // Codes without an operator of their own fall back to "=". The sample's Locale condition, with
    // code 9, depends on this.
    for (int code : {0, 9, -1})
        EXPECT_EQ(OperatorText(code), "=") << code;
    EXPECT_EQ(OperatorText(8), "Has Not");
}

TEST(RunOptionFiles, BlocksAreGatheredOncePerHeaderAndOnlyWithLines)
{
    // Three options and the command-line adapter: 8 lines, the five
    // parameters last; another adapter: 3.
    const ScriptTypeOptions type{"T", kCommandLineAdapterType, "m", {{"a", "1"}, {"b", "2"}, {"c", "3"}}};
    OptionBlocks blocks;
    EXPECT_TRUE(GatherTypeBlock(blocks, type, kLogin));
    EXPECT_FALSE(GatherTypeBlock(blocks, type, kLogin));
    // 3 options and 5 adapter parameters make the 8. The refused second call has left no second
    // header.
    EXPECT_EQ(blocks.headers, QStringList({"t,T,8\r\n"}));
    EXPECT_TRUE(blocks.lines[0].endsWith("_CW_PROJECT_NAME,Shop\r\n"));
    ScriptTypeOptions other = type;
    other.adapterType = 1;
    // The type name is the same, but without the five parameters the header reads 3 instead of 8.
    // Duplicates are found by the whole header, so this counts as a new block.
    EXPECT_TRUE(GatherTypeBlock(blocks, other, kLogin));
    EXPECT_EQ(blocks.headers[1], "t,T,3\r\n");
    EXPECT_FALSE(GatherBlock(blocks, SourceBlockHeader("S", 0), {}));
    EXPECT_EQ(blocks.Count(), 2);
    // A blank line stands between two blocks and none follows the last, so two blocks give exactly
    // one.
    EXPECT_EQ(OptionFileBytes(blocks).count("\r\n\r\n"), 1);
    EXPECT_FALSE(OptionFileBytes(blocks).endsWith("\r\n\r\n"));

    ConfigurationList configurations;
    // A condition with an empty value is left out, and the count in the header leaves it out too:
    // one condition given, 0 written.
    RegisterConfiguration(configurations, {"C", "x", {{"a", "", 1}}});
    EXPECT_EQ(ConfigurationsFileBytes(configurations), "C,x,0\r\n");
}

TEST(LaunchFileRecords, FieldsComeFromTheLaunchInfoBlock)
{
    auto block = std::make_unique<LaunchInfoBlock>();
    block->Reset();
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->buildName, "Build 7"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->testLogName, "Web users 25"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->testLogId, "L-1"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->runFolder, "/run/"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->logPath, "/logs/a"));
    ASSERT_TRUE(LaunchInfoBlock::SetText(block->logDirectory, "/logs"));
    block->auxiliary = 1;
    // Some names differ between the two sides: testLogName becomes logName, testLogId becomes
    // logId, and auxiliary becomes auxiliaryFlag.
    const LaunchFields f = LaunchFields::FromBlock(*block);
    EXPECT_EQ(f.buildName, "Build 7");
    EXPECT_EQ(f.logName, "Web users 25");
    EXPECT_EQ(f.logId, "L-1");
    EXPECT_EQ(f.runFolder, "/run/");
    EXPECT_EQ(f.logPath, "/logs/a");
    EXPECT_EQ(f.logDirectory, "/logs");
    EXPECT_EQ(f.auxiliaryFlag, 1);
    EXPECT_FALSE(f.IsAgentCheck());
}

TEST(LaunchFileRecords, DedupesFollowListsChangedDirectly)
{
    // The preparer's named fields are the lists themselves: emptying or
    // filling them directly must not leave a stale index behind.
    LaunchMaterial m;
    EXPECT_TRUE(m.AddSourceRecord("s;A\n"));
    m.sourceRecords.clear();
    EXPECT_TRUE(m.AddSourceRecord("s;A\n"));
    m.computerListRecords << "C;L;0\r\n";
    // The record was appended without its name being given, so the name has to be found from the
    // record's own text.
    EXPECT_TRUE(m.HasComputerList("L"));
    EXPECT_FALSE(m.AddComputerListRecord("L", "C;L;0\r\n"));
    m.compileOptionRecords << "O;S;R;1;x\n";
    EXPECT_FALSE(m.AddCompileOptionRecord("o;s;r;1;X\n"));

    OptionBlocks blocks;
    EXPECT_TRUE(GatherBlock(blocks, "h\r\n", {{"a", "1"}}));
    // Headers and lines are parallel lists, one entry per block, and must be emptied together.
    blocks.headers.clear();
    blocks.lines.clear();
    EXPECT_TRUE(GatherBlock(blocks, "h\r\n", {{"a", "1"}}));
    ConfigurationList configurations;
    EXPECT_EQ(RegisterConfiguration(configurations, {"C", "x", {}}), 0);
    configurations.names.clear();
    configurations.headers.clear();
    configurations.conditions.clear();
    // "D" takes position 0, which "C" had before the lists were emptied. "C" must then get 1, not
    // its remembered 0.
    EXPECT_EQ(RegisterConfiguration(configurations, {"D", "x", {}}), 0);
    EXPECT_EQ(RegisterConfiguration(configurations, {"C", "x", {}}), 1);
}

TEST(LaunchFile, AMissingOrDamagedSuiteFileGivesNoComputerRecords)
{
    QTemporaryDir dir;
    Sample sample(RunFolder(dir));
    QFile suite(sample.fields.suiteFilePath);
    ASSERT_TRUE(suite.open(QIODevice::ReadWrite));
    QByteArray bytes = suite.readAll();
    suitefile::Header header{};
    std::memcpy(&header, bytes.constData(), sizeof header);
    // The computer section claims far more records than the file holds.
    const int32_t count = 1 << 28;
    // The count lies 8 bytes into the computer section. It is copied bytewise because that
    // position need not be aligned for an int32_t.
    std::memcpy(bytes.data() + header.computersOffset + 8, &count, sizeof count);
    suite.seek(0);
    // The bytes have the same length as before, so they overwrite the file from the start and its
    // size does not change. Only the claimed count is wrong.
    suite.write(bytes);
    suite.close();
    // The damaged file has to be tried first, because the second round removes it. In both rounds
    // the write still succeeds and only the computer records are left out.
    for (const bool missing : {false, true}) {
        if (missing)
            QFile::remove(sample.fields.suiteFilePath);
        ASSERT_TRUE(sample.Writer().Write());
        const QByteArray launch = ReadAll(dir.filePath("launch_file.tmp"));
        EXPECT_FALSE(launch.contains("\nc;")) << missing;
        EXPECT_TRUE(launch.contains("\nQ;1\n")) << missing;
    }
}
