// The check of a large suite file as the launch path runs it before a run:
// read the copied file, walk it, resolve its computers. Baseline: reading
// the same file. Scale 1 is 5,000 test cases in 2 configurations each,
// 2,000 scripts of 300 sources, 50 computer lists of 100 members (5,000
// computers); scale 2 doubles every count, to show growth stays linear.
#include "suitefixtures.h"

#include "launch/suitefilecheck.h"
#include "platform/durable/boundedread.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace suitefile;

namespace {

// Every host has its own address, answered at once.
class TableResolver : public IHostResolver
{
  public:
    std::optional<QString> AddressOfHost(const QString& name) override
    {
        const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
        const int n = name.mid(dash + 1).toInt();
        return QStringLiteral("10.%1.%2.%3").arg(n >> 16).arg((n >> 8) & 255).arg(n & 255);
    }
    std::optional<QString> ReverseLookup(const QString& address) override { return address; }
    QString LocalHostName() override { return QStringLiteral("controller-0"); }
};

struct LargeSuite {
    QTemporaryDir dir;
    QString path;

    // Writes the whole file once. Items are appended in file order, and each opened group,
    // selector, test case or definition is closed by its own end marker, innermost first.
    explicit LargeSuite(int scale)
    {
        SuiteFixture f(12);
        const int lists = 50 * scale, members = 100;
        for (int i = 1; i <= lists * members; ++i)
            f.AddComputer(QStringLiteral("pc-%1").arg(i), QStringLiteral("agent-%1").arg(i));
        for (int s = 0; s < 20; ++s)
            f.AddSyncPoint(QStringLiteral("gate%1").arg(s), 0, 0, 0, 0);
        // Both counters run on across the groups, so names stay unique. A group has 100 test cases
        // and 40 scripts at either scale; scale 2 doubles the number of groups, not their size.
        int testCase = 0, script = 0;
        const int testCases = 5000 * scale, scripts = 2000 * scale, sources = 300 * scale;
        for (int g = 0; g < lists; ++g) {
            f.Group(19, -1, -1, QStringLiteral("Lab %1").arg(g), {});
            f.Selector(7, 1, 1, {});
            // The index must match the order in which the gates were added above: group 23 uses
            // number 3, gate3.
            f.SyncPointItem(g % 20, QStringLiteral("gate%1").arg(g % 20));
            for (int i = 0; i < testCases / lists; ++i, ++testCase)
                for (int c = 0; c < 2; ++c) {
                    f.TestCase(QStringLiteral("Case %1 cfg %2").arg(testCase).arg(c), QStringLiteral("Case %1").arg(testCase), {});
                    f.Marker(TagEndTestCase);
                }
            for (int i = 0; i < scripts / lists; ++i, ++script)
                f.Script(QStringLiteral("script %1").arg(script), 1, 1, QStringLiteral("source %1").arg(script % sources), {});
            f.Scenario(QStringLiteral("Flow %1").arg(g % 10), false);
            f.Marker(TagEndSelector);
            f.Marker(TagEndGroup);
        }
        // Defines the ten flows that the groups above name through g % 10. At scale 1 each is
        // named by five groups.
        for (int d = 0; d < 10; ++d) {
            f.Scenario(QStringLiteral("Flow %1").arg(d), true);
            f.SyncPointItem(d, QStringLiteral("gate%1").arg(d));
            f.Script(QStringLiteral("flow script %1").arg(d), 1, 1, QStringLiteral("source 0"), {});
            f.Marker(TagEndDefinition);
        }
        path = dir.filePath(QStringLiteral("large.sss"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(f.Build());
    }
};

// Builds the suite of a scale on first use and keeps it, so both benchmarks read the same file.
// The map holds pointers, and a returned reference stays valid when another scale is added.
LargeSuite& Suite(int scale)
{
    static std::map<int, std::unique_ptr<LargeSuite>> suites;
    auto& s = suites[scale];
    if (!s)
        s = std::make_unique<LargeSuite>(scale);
    return *s;
}

void BM_ReadSuiteFile(benchmark::State& state)
{
    const QString path = Suite(int(state.range(0))).path;
    for (auto _ : state) {
        QByteArray bytes;
        durable::ReadBoundedFile(path, kMaxSuiteFileBytes, bytes);
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_ReadSuiteFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CheckSuiteFile(benchmark::State& state)
{
    const QString path = Suite(int(state.range(0))).path;
    TableResolver resolver;
    int lines = 0;
    SuiteCheckServices services;
    services.isComputerInDatastore = [](const QString&) { return true; };
    services.computerEnabledForPlayback = [](const QString&) { return true; };
    services.computerNetworkAddress = [](const QString&) { return QString(); };
    services.allowLocalAgent = [] { return false; };
    services.report = [&lines](const QString&) { ++lines; };
    services.resolver = &resolver;
    // Lookups may run side by side; TableResolver has no state, so its calls need no lock.
    services.maxParallelLookups = 32;
    for (auto _ : state) {
        QString message;
        // The file is read again in each iteration, so this time includes the work that
        // BM_ReadSuiteFile measures alone.
        const auto image = ReadSuiteFileForCheck(path, &message);
        const SuiteCheckResult r = CheckSuiteFile(*image, services);
        benchmark::DoNotOptimize(r.errors);
    }
    // The count runs over all iterations; dividing gives the lines reported by one check.
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_CheckSuiteFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
