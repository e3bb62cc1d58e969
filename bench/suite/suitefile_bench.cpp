// A 10,000-item suite: read and re-write it, against copying the file's bytes.
#include "suitefixtures.h"

#include "suite/memorysuitedatastore.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
struct LargeSuiteFile {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    // Handed to CSuiteEnvironment by address, so it is a member of the static fixture and not a
    // local of the constructor: the benchmarks load and save suites long after the constructor has
    // returned.
    CMemorySuiteDatastore datastore;

    // The datastore is set before the suite is built and saved. The size is read after the save,
    // because the benchmarks use it for their byte rates.
    LargeSuiteFile()
    {
        // The script type is registered once, as it is while the program runs.
        datastore.scriptTypeIcons.insert(QStringLiteral("Perf"), QString());
        CSuiteEnvironment::SetDatastore(&datastore);
        CSuite suite;
        BuildLargeSuite(suite, 10000);
        path = dir.filePath(QStringLiteral("large.ds"));
        suite.SetFilePath(path);
        suite.SaveFile();
        size = QFileInfo(path).size();
    }
};

LargeSuiteFile& File()
{
    // Built on the first call. Each benchmark calls File() before its loop, which keeps building
    // and saving the suite out of the timing.
    static LargeSuiteFile file;
    return file;
}

void BM_CopyFileBytes(benchmark::State& state)
{
    const QString out = File().dir.filePath(QStringLiteral("copy.ds"));
    for (auto _ : state) {
        QFile in(File().path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        QFile copy(out);
        copy.open(QIODevice::WriteOnly);
        copy.write(bytes);
        // Closing flushes what QFile still buffers, so that write is part of the measured copy.
        copy.close();
        benchmark::DoNotOptimize(bytes.size());
    }
    // Each iteration counts the file's size once, although the bytes are both read and written;
    // the other benchmarks count the same way, so their rates compare directly.
    state.SetBytesProcessed(state.iterations() * File().size);
}
BENCHMARK(BM_CopyFileBytes)->Unit(benchmark::kMillisecond);

// The same copy made as safely as a save is: a new file, synced, then renamed.
void BM_CopyFileBytesSafely(benchmark::State& state)
{
    const QString out = File().dir.filePath(QStringLiteral("safe-copy.ds"));
    for (auto _ : state) {
        QFile in(File().path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        QSaveFile copy(out);
        copy.open(QIODevice::WriteOnly);
        copy.write(bytes);
        // Without the commit, QSaveFile would drop its temporary file when destroyed and the
        // target would never be replaced.
        copy.commit();
        benchmark::DoNotOptimize(bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * File().size);
}
BENCHMARK(BM_CopyFileBytesSafely)->Unit(benchmark::kMillisecond);

void BM_ReadAndRewrite(benchmark::State& state)
{
    const QString out = File().dir.filePath(QStringLiteral("rewritten.ds"));
    for (auto _ : state) {
        CSuite suite;
        suite.SetFilePath(File().path);
        if (suite.Load() != 1)
            state.SkipWithError("load failed");
        // The path is switched between load and save, so the source file is never overwritten and
        // every iteration reads the same input.
        suite.SetFilePath(out);
        if (suite.SaveFile() != 1)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * File().size);
}
BENCHMARK(BM_ReadAndRewrite)->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state)
{
    // The file is read into memory once, before the loop, so the timing covers turning the bytes
    // into a suite and no disk access.
    QFile in(File().path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        CSuite suite;
        benchmark::DoNotOptimize(suite.FileState().LoadFromBytes(bytes));
    }
    state.SetBytesProcessed(state.iterations() * File().size);
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
