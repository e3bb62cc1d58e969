// Report output windows. A Response vs Time output of 1,000,000 responses
// opens: its graph data file is read, its rows prepared and its window with
// the chart above the table shown and painted (warm and cold cache), beside
// the baseline of reading the same file's bytes. A Performance table of
// 10,000 commands sorts by a column, beside the baseline of sorting 10,000
// numbers. BENCH_RESPONSES changes the number of responses.
#include "ltanalysis/graphdatafilereader.h"
#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportoutputframe.h"
#include "ltanalysis/reportoutputgrid.h"
#include "platform/analyzer/reportkinds.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

struct ResponseFile {
    QTemporaryDir dir;
    QString path;
    long long rows = 0;
    ResponseFile()
    {
        const char* n = std::getenv("BENCH_RESPONSES");
        rows = n ? std::atoll(n) : 1000000;
        CAnaReportOutputData d;
        d.SetGraphType(GDK_RESPONSE);
        d.nDataKind = GDK_RESPONSE;
        d.strHeader = "Response vs Time";
        // The fixed seed gives the same rows in every run, so timings of different runs compare
        // like with like.
        std::mt19937 rng(7);
        d.ppRows.reserve(size_t(rows));
        for (long long i = 0; i < rows; ++i) {
            CAnaGraphRow r;
            r.name = "Cmd" + std::to_string(i % 200);
            // In the order the analyzer writes them: by ending time.
            r.dEnd = double(2100 + i * 3);
            // Durations run from 50 to 2049, so even the first row, ending at 2100, starts at 51
            // or later and no start is negative.
            r.dStart = r.dEnd - double(50 + rng() % 2000);
            r.bPassed = rng() % 30 != 0;
            r.nFirst = i % 1000;
            r.nSecond = i;
            // The group is the last digit of the tester's index: row 1234 gives "Group 4[34]".
            // That makes 100 distinct testers, repeating every 100 rows.
            r.strTester = "Group " + std::to_string(i % 10) + "[" + std::to_string(i % 100) + "]";
            r.strScript = "Script" + std::to_string(i % 8);
            d.ppRows.push_back(std::move(r));
        }
        d.nRows = rows;
        path = dir.filePath("response.grp");
        if (!d.WriteFile(path.toStdString()))
            std::abort();
    }
};

ResponseFile& Responses()
{
    // Built on the first call. The callers fetch it before their timed loops, so writing the file
    // is not measured.
    static ResponseFile f;
    return f;
}

void DropCache(const QString& path)
{
    // A file that does not open is passed over and its cached pages stay. Otherwise fdatasync
    // comes first, because POSIX_FADV_DONTNEED leaves dirty pages in the cache; the length 0 means
    // up to the end of the file.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void OpenResponse(benchmark::State& state, bool cold)
{
    ResponseFile& f = Responses();
    for (auto _ : state) {
        if (cold) {
            // Repeated in each iteration, since the read below fills the cache again, and kept out
            // of the measured time.
            state.PauseTiming();
            DropCache(f.path);
            state.ResumeTiming();
        }
        auto doc = std::make_unique<CAnaBaseReportOutputDoc>();
        doc->nReportKind = RK_RESPONSE;
        doc->strTypeName = "Response Vs Time Report Output";
        doc->strOutputName = "Bench";
        doc->strDataFile = f.path;
        if (!ReadGraphDataFile(f.path, doc->Data(), nullptr)) {
            state.SkipWithError("the output did not read");
            return;
        }
        // The document moves into the frame here, so doc is null from this line on.
        CAnaBaseReportOutputFrame* frame = CAnaBaseReportOutputFrame::Create(std::move(doc));
        frame->resize(1000, 700);
        frame->show();
        // Shown and painted: what the person waits for.
        QApplication::processEvents();
        // grab renders the whole window into a pixmap, which makes the painting part of the
        // measured time on the offscreen platform too.
        frame->grab();
        benchmark::DoNotOptimize(frame->TableModel()->rowCount());
        state.PauseTiming();
        state.counters["rows"] = double(frame->TableModel()->ListedRows());
        // The frame is deleted directly below, so delete-on-close is turned off first and only one
        // path destroys it. The events left over are then processed while the clock is stopped, so
        // they do not count against the next iteration.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        delete frame;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenResponseOutput(benchmark::State& state) { OpenResponse(state, false); }
void BM_OpenResponseOutput_Cold(benchmark::State& state) { OpenResponse(state, true); }

// The part of the open that reads and prepares the data, without a window.
void BM_ReadAndPrepareResponseData(benchmark::State& state)
{
    ResponseFile& f = Responses();
    for (auto _ : state) {
        // A new object each time, so every iteration reads into empty data.
        CAnaReportOutputData d;
        d.ReadFile(f.path.toStdString());
        // The reader prepares the rows as it ends.
        state.counters["read_rows"] = double(d.nRowsRead());
        benchmark::DoNotOptimize(d.nShownRows);
    }
}

void BM_Baseline_ReadResponseFileBytes(benchmark::State& state)
{
    ResponseFile& f = Responses();
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(f.path.toLocal8Bit().constData(), O_RDONLY);
        long long total = 0;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

CAnaReportOutputData& Performance()
{
    static CAnaReportOutputData d = [] {
        CAnaReportOutputData p;
        p.nDataKind = GDK_PERFORMANCE;
        // The point count, the labels and each row's values must agree: three of each here.
        p.nPoints = 3;
        p.ppPointLabels = {"50", "90", "95"};
        p.dResponseUpper = 1e12;
        std::mt19937 rng(3);
        for (int i = 0; i < 10000; ++i) {
            CAnaGraphRow r;
            r.name = "Command " + std::to_string(rng() % 100000);
            r.nNum = rng() % 5000;
            r.dMean = double(rng() % 100000) / 100;
            r.dStdDev = double(rng() % 1000) / 10;
            // Each point is a multiple of the mean, so the values never fall from one to the next:
            // a mean of 100 gives 100, 150 and 200.
            r.values = {r.dMean, r.dMean * 1.5, r.dMean * 2};
            p.ppRows.push_back(r);
        }
        p.nRows = 10000;
        // Done once, inside the static's initializer, so that the table model below gets rows
        // already prepared.
        p.PrepareRows();
        return p;
    }();
    return d;
}

void BM_SortPerformanceTable(benchmark::State& state)
{
    // Declared before the view that points to it, so it is destroyed after the view.
    CReportOutputTableModel model(Performance());
    CReportOutputGridView view(&model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    const int column = int(state.range(0));
    bool desc = false;
    for (auto _ : state) {
        // The direction flips each time, so that a sort does not just meet the order the previous
        // one left. Processing events afterwards counts the pending repaint in the time.
        model.sort(column, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        QApplication::processEvents();
        desc = !desc;
    }
    state.SetLabel(column == 1 ? "by CmdID" : "by MEAN");
}

void BM_Baseline_Sort10000Numbers(benchmark::State& state)
{
    // The same means the table shows, collected before timing starts.
    std::vector<double> keys;
    for (const auto& r : Performance().ppRows)
        keys.push_back(r.dMean);
    bool desc = false;
    for (auto _ : state) {
        // Sorting a copy starts every iteration from the generated order; the copying is part of
        // the measured time.
        std::vector<double> k = keys;
        if (desc)
            std::sort(k.begin(), k.end(), std::greater<>());
        else
            std::sort(k.begin(), k.end());
        desc = !desc;
        benchmark::DoNotOptimize(k.data());
    }
}

BENCHMARK(BM_Baseline_ReadResponseFileBytes)->Unit(benchmark::kMillisecond);
// The iteration count is fixed at 3 here and for the two window opens, instead of letting the
// library repeat them until its minimum time is reached.
BENCHMARK(BM_ReadAndPrepareResponseData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenResponseOutput)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenResponseOutput_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Baseline_Sort10000Numbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPerformanceTable)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. The final 0
    // keeps a value already set in the environment, so the benchmarks can still be run on a real
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Widgets need a living QApplication, so it is made before any benchmark runs. It also removes
    // Qt's own options from argv before the benchmark library parses the rest.
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
