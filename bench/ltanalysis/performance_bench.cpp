// The Performance report over a master log of 10,000,000 samples, against
// reading the same bytes sequentially (a read loop and cat to /dev/null), in
// the same run. The log is generated once into a temporary folder.
// BENCH_LT_RECORDS changes the number of samples.
#include "platform/analyzer/analyzerparams.h"
#include "platform/analyzer/masterlog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Lives as a static behind F(), so the destructor runs at normal exit. The log and the work folder
// share one parent so that a single remove_all clears both.
struct Fixture {
    std::string dir, log, work;
    uint64_t bytes = 0, records = 0;
    Fixture()
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer
        // to a literal.
        char templ[] = "/tmp/cw-lt-bench-XXXXXX";
        dir = ::mkdtemp(templ);
        log = dir + "/master.log";
        work = dir + "/work";
        std::filesystem::create_directory(work);
        DemoMasterLogOptions o;
        const char* n = std::getenv("BENCH_LT_RECORDS");
        o.records = n ? std::strtoull(n, nullptr, 10) : 10000000;
        o.groups = 10;
        o.testersPerGroup = 100;
        o.scripts = 8;
        o.commandsPerScript = 25; // 200 distinct command IDs
        o.rampUpMs = 200;
        if (!WriteDemoMasterLog(log, o))
            std::abort();
        records = o.records;
        bytes = std::filesystem::file_size(log);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

long PeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
    // falls, so a later run also carries the peak of earlier ones.
    return u.ru_maxrss / 1024;
}

void BM_ReadSequential(benchmark::State& state)
{
    Fixture& f = F();
    // Allocated once, outside the timed loop; each read asks for up to 1 MiB.
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(f.log.c_str(), O_RDONLY);
        uint64_t total = 0;
        // Ends on 0 at the end of the file and on -1 at a read error.
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
            total += uint64_t(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes));
    state.SetItemsProcessed(int64_t(state.iterations() * f.records));
}
BENCHMARK(BM_ReadSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatToDevNull(benchmark::State& state)
{
    Fixture& f = F();
    const std::string cmd = "cat '" + f.log + "' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("cat failed");
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes));
    state.SetItemsProcessed(int64_t(state.iterations() * f.records));
}
// Real time matters here: cat runs in a child process, whose CPU time is not counted as this
// one's.
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PerformanceReport(benchmark::State& state)
{
    Fixture& f = F();
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bWideFormat = state.range(0);
    // Arg 1 asks for the wide format with 12 percentiles, Arg 0 for the other with 5.
    def.szPercentiles = state.range(0) ? "50,70,80,90,95,96,97,98,99,100,10,25" : "50,70,80,90,95";
    for (auto _ : state) {
        // Output and parameters are new in each iteration; the definition and the work folder are
        // shared. p holds pointers, so def and out must outlive the call.
        CAnaReportOutput out;
        out.szInputPath = f.log;
        out.szWorkDir = f.work;
        AnalyzerParams p;
        p.pDefinition = &def;
        p.pOutput = &out;
        RunAnalyzer(&p);
        if (p.nResult != 0)
            state.SkipWithError(p.szMessage);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes));
    state.SetItemsProcessed(int64_t(state.iterations() * f.records));
    state.counters["peak_rss_mb"] = double(PeakRssMb());
}
BENCHMARK(BM_PerformanceReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
