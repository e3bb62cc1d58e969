// Start-up as a user waits for it: the shipped program started as a fresh
// process with the whole login on its command line (password in the
// environment), timed from the start of the process to the first paint of
// its main window (CASEWRIGHT_EXIT_AT_FIRST_PAINT makes it say so and end).
// Measured in the same iteration: an empty Qt main window started the same
// way, and one Argon2id verification of the user's password at the
// configured strength (CASEWRIGHT_PWHASH, "interactive" unless set).
// "ratio" is the start-up over the larger of the two; goal: at most 1.2.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexpassword.h"
#include "platform/vex/vexprojectfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kPassword = QStringLiteral("bench-only-password");

struct Setup
{
    QTemporaryDir dir;
    QString project;
    QString hash;

    Setup()
    {
        project = dir.filePath("Bench.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Bench"), "admin", kPassword);
        hash = vex::HashPassword(kPassword);
    }
};

Setup& S()
{
    static Setup setup;
    return setup;
}

// Milliseconds from starting program to its "first-paint" line.
double StartToFirstPaint(const QString& program, const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CASEWRIGHT_EXIT_AT_FIRST_PAINT", "1");
    env.insert("CASEWRIGHT_PASSWORD", kPassword);
    env.insert("XDG_CONFIG_HOME", S().dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", S().dir.path());
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    QByteArray out;
    while (!out.contains("first-paint\n")) {
        if (!child.waitForReadyRead(60000)) {
            std::fprintf(stderr, "%s did not paint a window: %s\n", qPrintable(program),
                         child.readAllStandardError().constData());
            std::exit(1);
        }
        out += child.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    return ms;
}

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    Setup& s = S();
    double total = 0, empty = 0, verify = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        empty += StartToFirstPaint(QStringLiteral(CW_BENCH_EMPTY_WINDOW), {});
        clock.start();
        benchmark::DoNotOptimize(vex::VerifyPassword(s.hash, kPassword));
        verify += clock.nsecsElapsed() / 1e6;
        // The program ends at its first paint without closing its
        // connection, which leaves its write-ahead log behind; a program
        // closed the usual way leaves none. Without this, every start would
        // first recover the logs of all the earlier ones.
        vex::VexDb::OpenSqlite(vex::VexProjectFile::Read(s.project).database, false)
            ->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const double ms = StartToFirstPaint(QStringLiteral(CW_BENCH_PROGRAM),
                                            {"/user", "admin", "/project", s.project});
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["empty_window_ms"] = empty / n;
    state.counters["argon2id_ms"] = verify / n;
    state.counters["ratio"] = total / std::max(empty, verify);
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
