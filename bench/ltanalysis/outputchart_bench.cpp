// The chart of a Response vs Time output of 1,000,000 responses: filling a
// new chart window from the output data and drawing it once, as opening the
// output does, for the scatter, by-tester and line forms. Beside it, the
// least any chart must do with the same output: copying each shown
// response's time and response time into two arrays.
// BENCH_RESPONSES changes the number of responses.
#include "../common/qtbenchmain.h"
#include "ltanalysis/outputchart.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

CAnaReportOutputData& Output()
{
    static CAnaReportOutputData d = [] {
        CAnaReportOutputData o;
        o.nDataKind = GDK_RESPONSE;
        const char* n = std::getenv("BENCH_RESPONSES");
        const long long count = n ? std::strtoll(n, nullptr, 10) : 1000000;
        o.ppRows.resize(size_t(count));
        uint32_t seed = 7;
        for (long long i = 0; i < count; ++i) {
            CAnaGraphRow& r = o.ppRows[size_t(i)];
            seed = seed * 1664525u + 1013904223u;
            r.nFirst = 1 + (seed >> 8) % 200;
            r.name = "Cmd" + std::to_string((seed >> 4) % 40);
            r.strTester = "Group1[" + std::to_string(r.nFirst) + "]";
            r.dEnd = double(i) * 3.6; // an hour's run
            r.dStart = r.dEnd - double(20 + (seed >> 12) % 2000);
            r.bPassed = (seed >> 20) % 30 != 0;
        }
        o.nRows = count;
        return o;
    }();
    return d;
}

CAnaReportOutputData& Prepared(int graphType)
{
    CAnaReportOutputData& d = Output();
    if (d.nGraphType != graphType || d.pShownIndex.empty()) {
        d.SetGraphType(graphType);
        d.PrepareRows();
    }
    return d;
}

void BM_CopyResponsePoints(benchmark::State& state)
{
    const CAnaReportOutputData& d = Prepared(3);
    for (auto _ : state) {
        std::vector<double> x, y;
        x.reserve(d.pShownIndex.size());
        y.reserve(d.pShownIndex.size());
        for (long long i : d.pShownIndex) {
            const CAnaGraphRow& r = d.ppRows[size_t(i)];
            x.push_back(r.dEnd);
            y.push_back(r.dEnd - r.dStart);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(d.pShownIndex.size()));
}
BENCHMARK(BM_CopyResponsePoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new chart window each time (the output opening), filled and drawn.
void BM_BuildResponseChart(benchmark::State& state)
{
    const int graphType = int(state.range(0));
    const CAnaReportOutputData& d = Prepared(graphType);
    for (auto _ : state) {
        QWidget parent;
        parent.resize(800, 500);
        auto* chart = new CChart2D;
        chart->Create(QStringLiteral("chart"), QRect(0, 0, 800, 500), &parent, 0);
        BuildOutputChart(*chart, d);
        const QImage image = chart->ToImage();
        benchmark::DoNotOptimize(image.constBits());
        if (chart->SeriesCount() != 1)
            state.SkipWithError("not one series");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(d.pShownIndex.size()));
    state.SetLabel(graphType == 0 ? "by tester" : graphType == 3 ? "scatter" : "line");
}
BENCHMARK(BM_BuildResponseChart)->Arg(3)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Redrawing the chart already filled (a resize, an overlay change).
void BM_RedrawResponseChart(benchmark::State& state)
{
    const CAnaReportOutputData& d = Prepared(3);
    QWidget parent;
    parent.resize(800, 500);
    auto* chart = new CChart2D;
    chart->Create(QStringLiteral("chart"), QRect(0, 0, 800, 500), &parent, 0);
    BuildOutputChart(*chart, d);
    int width = 800;
    for (auto _ : state) {
        width = width == 800 ? 801 : 800;
        chart->resize(width, 500);
        const QImage image = chart->ToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RedrawResponseChart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
