// The launch file and the option files of a large suite (5,000 test cases x
// 2 configurations, 300 sources, 2,000 scripts, 50 computer lists of 100
// members; Arg 2 doubles every figure): the gathering and the write of the
// four files, and the write after the run preparer's own walk, each against
// writing the same bytes through the same durable writer.
#include "launch/launchfile.h"
#include "launch/runoptionfiles.h"
#include "launch/runpreparer.h"
#include "tests/common/largesuite.h"
#include "tests/suite/suitefixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace launchfile;
using namespace runoptions;

namespace
{

// Answers from constants, so the writer's questions cost no database access and don't fail. Only
// the address depends on its argument: the last two characters of the name become the last part,
// pc42 giving 10.0.0.42.
struct NoDatastore : ILaunchFileDatastore {
    DsResult<QString> ProjectFilePath() override { return DsResult<QString>::Ok("/srv/projects/big/big.cwp"); }
    DsResult<QString> TestDatastoreFolder() override { return DsResult<QString>::Ok("/srv/projects/big/data"); }
    DsResult<QString> NetworkAddress(const QString& c) override { return DsResult<QString>::Ok("10.0.0." + c.right(2)); }
};

const RunLogin kLogin{"tester", "/srv/projects/big/big.cwp", "Big"};

// The gathering of one suite of scale n, in the walk's order.
void Gather(LaunchMaterial& m, int n)
{
    // All four counts grow with n, so Arg 2 against Arg 1 shows how the cost grows with the size
    // of the suite.
    const int testCases = 5000 * n, sources = 300 * n, scripts = 2000 * n, lists = 50 * n;
    for (int l = 0; l < lists; ++l) {
        // Of the 100 members, the 34 whose number divides by three get the value 3 and the other
        // 66 get 7, so a list mixes both kinds.
        QList<ListMember> members;
        for (int i = 0; i < 100; ++i)
            members.append({QStringLiteral("pc%1-%2").arg(l).arg(i), i % 3 ? 7 : 3});
        // Each list is met by two groups.
        for (int twice = 0; twice < 2; ++twice)
            if (!m.HasComputerList(QStringLiteral("List %1").arg(l)))
                m.AddComputerListRecord(QStringLiteral("List %1").arg(l),
                                        ComputerListRecord(QStringLiteral("List %1").arg(l), members));
    }
    for (int t = 0; t < testCases; ++t)
        for (int c = 0; c < 2; ++c) {
            // Forty different configurations go round: t = 0 gives 0 and 1, t = 19 gives 38 and
            // 39, and t = 20 starts again at 0. At scale 1 the 10,000 calls meet each
            // configuration 250 times, so most calls bring one already registered. The forty don't
            // grow with n.
            const int k = (t * 2 + c) % 40;
            RegisterConfiguration(m.configurations, {QStringLiteral("Config %1").arg(k), QStringLiteral("C-%1").arg(k),
                                                     {{"OS", "Linux", 1}, {"Memory", QString::number(k), 3}}});
        }
    for (int s = 0; s < scripts; ++s) {
        // Scripts share sources in turn: scripts 0, 300, 600 and so on belong to source 0. At
        // scale 1, sources 0 to 199 have seven scripts and the remaining 100 have six.
        const int src = s % sources;
        // Name and adapter type both come from src % 10, so there are ten types and one name
        // always carries the same options.
        const ScriptTypeOptions type{QStringLiteral("Type %1").arg(src % 10), src % 10 == 0 ? 2 : 1, "1",
                                     {{"Think time", "5"}, {"Timeout", "30"}}};
        const SourceFacts source{QStringLiteral("Source %1").arg(src), QStringLiteral("/srv/scripts/%1").arg(src),
                                 type.name, "Load Script", "adapter", type.adapterType, 2};
        const QString ref = QStringLiteral("S-%1").arg(s);
        // Called once per script, though there are only ten types. The type, source record and
        // source block calls thus mostly repeat earlier content, while the script, tool and
        // compile option calls carry a reference of their own each time.
        GatherTypeBlock(m.options, type, kLogin);
        m.AddSourceRecord(SourceRecord(source));
        GatherBlock(m.options, SourceBlockHeader(source.name, 1), {{"Pool", "a,b"}});
        GatherBlock(m.options, ScriptBlockHeader(source.name, ref, 2), {{"Iterations", "3"}, {"Note", "=x"}});
        GatherBlock(m.toolOptions, ToolBlockHeader(source.name, ref, 1), {{"Recorder", "on"}});
        m.AddCompileOptionRecord(ScriptOptionsRecord(source.name, ref, {"a", "b"}));
    }
}

// A temporary run folder with a small suite file of 100 computers, removed with the object. The
// initialisers build on each other, dir then folder then suite, so the members must keep this
// order.
struct RunFolder {
    QTemporaryDir dir;
    // Ends in a slash because file names are appended to it directly.
    QString folder = dir.path() + u'/';
    QString suite = folder + "big.sss";
    RunFolder()
    {
        SuiteFixture f(12);
        for (int i = 0; i < 100; ++i)
            f.AddComputer(QStringLiteral("pc%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("PC %1").arg(i));
        // Closed when the constructor ends, so the whole suite file is on disk before a benchmark
        // uses its path.
        QFile file(suite);
        file.open(QIODevice::WriteOnly);
        file.write(f.Build());
    }
};

// The names are fixed; the two paths come from the run folder, which must outlive the writing.
LaunchFields Fields(const RunFolder& run)
{
    LaunchFields f;
    f.buildName = "Build 1";
    f.logFolderName = "Default";
    f.logName = "Big run";
    f.suiteName = "Big";
    f.runFolder = run.folder;
    f.suiteFilePath = run.suite;
    return f;
}

void BM_GatherAndWriteLaunchFiles(benchmark::State& state)
{
    RunFolder run;
    NoDatastore datastore;
    for (auto _ : state) {
        // New material in each iteration, since gathering into a filled one would meet only known
        // entries. Both the gathering and the write are timed.
        LaunchMaterial m;
        Gather(m, int(state.range(0)));
        LaunchFileWriter writer(Fields(run), m, datastore, {kResourceMonitoringBit, 5}, {});
        if (!writer.Write())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_GatherAndWriteLaunchFiles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Baseline: the same four files' bytes written through the same writer.
void BM_WriteSameBytes(benchmark::State& state)
{
    RunFolder run;
    NoDatastore datastore;
    LaunchMaterial m;
    // Gathered before the loop, so only the writing of the finished bytes is timed.
    Gather(m, int(state.range(0)));
    bool ok = false;
    // The arguments must stay the same as in BM_GatherAndWriteLaunchFiles, or the baseline would
    // write other content than the benchmark it is compared with.
    const QByteArray launch = LaunchFileWriter(Fields(run), m, datastore, {kResourceMonitoringBit, 5}, {}).Bytes(&ok);
    const QByteArray files[] = {launch, OptionFileBytes(m.options), OptionFileBytes(m.toolOptions),
                                ConfigurationsFileBytes(m.configurations)};
    qint64 bytes = 0;
    for (const QByteArray& b : files)
        bytes += b.size();
    for (auto _ : state) {
        // Restarts at 0 in each iteration, so the same four names, copy0 to copy3, are written
        // over again and the folder doesn't grow.
        int i = 0;
        for (const QByteArray& b : files)
            if (!WriteRunFile(run.folder + QStringLiteral("copy%1").arg(i++), b))
                state.SkipWithError("write failed");
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteSameBytes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The path the program takes: the large suite prepared by the run preparer
// (not timed), then its WriteLaunchFile (timed), against writing the same
// four files' bytes.
void WriteAfterPrepare(benchmark::State& state, bool baseline)
{
    const largesuite::Spec spec = largesuite::Spec().Times(int(state.range(0)));
    QTemporaryDir dir;
    const QString scripts = dir.filePath("scripts"), suite = dir.filePath("large.sss");
    // The scripts are written first, then the suite file, whose writer reports success as 1. If
    // either fails, the benchmark is reported as an error and has no timing.
    if (!largesuite::WriteScriptFiles(scripts, spec) || largesuite::WriteSuiteFile(suite, spec) != 1) {
        state.SkipWithError("fixture");
        return;
    }
    vex::runprep::CRunPrepCatalog catalog;
    largesuite::FillCatalog(catalog, spec, scripts);
    catalog.SetLogin({"tester", "/srv/projects/big/big.cwp", "Big", "/srv/projects/big/data"});
    // The preparer is handed plain pointers to this block and to the catalog. Both are declared
    // before it and so are destroyed after it.
    auto block = std::make_unique<LaunchInfoBlock>();
    block->Reset();
    LaunchInfoBlock::SetText(block->suiteName, "large");
    LaunchInfoBlock::SetText(block->runFolder, dir.path() + u'/');
    LaunchInfoBlock::SetText(block->suiteFilePath, suite);
    RunPreparer prep;
    prep.SetDatastore(&catalog);
    prep.SetLaunchInfoBlock(block.get());
    prep.m_ignoreConfigurations = 0;
    // Done once, before the loop: it fills the material that the timed writes use.
    if (!prep.Prepare(suite)) {
        state.SkipWithError("prepare failed");
        return;
    }
    // A reference into the preparer, not a copy, so it describes what WriteLaunchFile works from.
    const launchfile::LaunchMaterial& m = prep.m_material;
    bool ok = false;
    NoDatastore datastore;
    // Built in both modes, outside the timing, so the benchmark and its baseline enter the loop
    // after the same preparation.
    const QByteArray files[] = {
        LaunchFileWriter(LaunchFields::FromBlock(*block), m, datastore, {}, {}).Bytes(&ok),
        OptionFileBytes(m.options), OptionFileBytes(m.toolOptions), ConfigurationsFileBytes(m.configurations)};
    for (auto _ : state) {
        if (baseline) {
            int i = 0;
            for (const QByteArray& b : files)
                WriteRunFile(dir.filePath(QStringLiteral("copy%1").arg(i++)), b);
        } else if (!prep.WriteLaunchFile(*block)) {
            state.SkipWithError("write failed");
        }
    }
    // Sizes of the prepared material, in units of 1,000,000 bytes for the suite file. They let a
    // reader check that Arg 2 really doubled the work.
    state.counters["suiteMB"] = double(QFileInfo(suite).size()) / 1e6;
    state.counters["sources"] = double(m.sourceRecords.size());
    state.counters["blocks"] = double(m.options.Count() + m.toolOptions.Count());
    state.counters["lists"] = double(m.computerListRecords.size());
}
// The library registers functions that take only the state, so these two wrappers fix the mode.
// Scale comes from the argument.
void BM_WriteLaunchFileAfterPrepare(benchmark::State& s) { WriteAfterPrepare(s, false); }
void BM_WriteSameBytesAfterPrepare(benchmark::State& s) { WriteAfterPrepare(s, true); }
BENCHMARK(BM_WriteSameBytesAfterPrepare)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLaunchFileAfterPrepare)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
