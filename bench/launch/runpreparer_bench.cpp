// Preparation of a large suite (5,000 test cases x 2 configurations, 300
// sources, 2,000 scripts, 50 computer lists of 100 members; Arg 2 doubles
// every figure) as the launch worker runs it: a fresh login to the project,
// the datastore snapshot, the load, walk, expansion and checks, and the save
// of the expanded suite. Beside it, in the same run, the baseline: the same
// login and a load and save of the same suite file with nothing expanded
// (the suite editor's path), and the login with the snapshot alone.
// On SQLite always, on PostgreSQL when CASEWRIGHT_PG_TEST names a server
// (scripts/with-postgres.sh).
#include "launch/runpreparer.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdb.h"
#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/vexsuitedatastore.h"
#include "tests/common/largesuite.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("Bench-pass-1");

struct PrepProject {
    QTemporaryDir dir;
    QString path;
    QString suite;
    largesuite::Spec spec;

    PrepProject(bool postgres, int scale) : spec(largesuite::Spec().Times(scale))
    {
        path = dir.filePath(QStringLiteral("Prep.cwp"));
        vex::VexProjectFile file = vex::VexProjectFile::ForSqlite(path, QStringLiteral("Prep"));
        if (postgres) {
            QString base = QString::fromUtf8(std::getenv("CASEWRIGHT_PG_TEST"));
            const QString db = QStringLiteral("cw_prep_bench_%1").arg(scale);
            auto admin = vex::VexDb::OpenPostgres(base);
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(db));
            base.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
            file = vex::VexProjectFile::ForPostgres(path, QStringLiteral("Prep"), base + QStringLiteral(" dbname=") + db);
        }
        vex::VexAdmin::CreateProject(file, kUser, kPassword);
        const QString scripts = dir.filePath(QStringLiteral("scripts"));
        largesuite::WriteScriptFiles(scripts, spec);
        auto server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
        largesuite::FillProject(server, spec, scripts);
        server->Logout();
        suite = dir.filePath(QStringLiteral("large.cws"));
        largesuite::WriteSuiteFile(suite, spec);
    }

    // A fresh copy of the suite file, as the launch worker makes for a run.
    QString FreshCopy() const
    {
        const QString copy = dir.filePath(QStringLiteral("run.cws"));
        QFile::remove(copy);
        QFile::copy(suite, copy);
        return copy;
    }
};

PrepProject* Project(benchmark::State& state, bool postgres, int scale)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<PrepProject>> projects;
    if (postgres && !std::getenv("CASEWRIGHT_PG_TEST")) {
        state.SkipWithError("CASEWRIGHT_PG_TEST is not set");
        return nullptr;
    }
    auto& p = projects[{postgres, scale}];
    if (!p)
        p = std::make_unique<PrepProject>(postgres, scale);
    return p.get();
}

enum What { LoadSave, Snapshot, Expand };

void Prepare(benchmark::State& state, bool postgres, What what)
{
    const int scale = int(state.range(0));
    PrepProject* project = Project(state, postgres, scale);
    if (!project)
        return;
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = project->FreshCopy();
        state.ResumeTiming();
        auto server = vex::CreateVexServer();
        server->Login(false, project->path, kUser, kPassword, 1);
        // The suite model asks the same connection, as in the program.
        CVexSuiteDatastore suiteDatastore(server);
        CSuiteEnvironment::SetDatastore(&suiteDatastore);
        if (what == Snapshot) {
            items = int(vex::runprep::CRunPrepCatalog::Load(server).use_count());
        } else if (what == Expand) {
            const auto catalog = vex::runprep::CRunPrepCatalog::Load(server);
            LaunchInfoBlock block{};
            LaunchInfoBlock::SetText(block.suiteName, QStringLiteral("Large"));
            RunPreparer prep;
            prep.SetDatastore(catalog.get());
            prep.SetLaunchInfoBlock(&block);
            prep.m_ignoreConfigurations = 0;
            if (!prep.Prepare(copy)) {
                state.SkipWithError(qPrintable(prep.m_reportedLines.value(0, QStringLiteral("preparation failed"))));
                return;
            }
            items = prep.m_suite.Tree().GetCount();
        } else {
            CSuite suite;
            suite.SetFilePath(copy);
            if (suite.Load() != 1 || suite.SaveFile() != 1) {
                state.SkipWithError("load or save failed");
                return;
            }
            items = suite.Tree().GetCount();
        }
        CSuiteEnvironment::SetDatastore(nullptr);
        server->Logout();
    }
    state.counters["items"] = items;
}

void BM_PrepareSqlite(benchmark::State& s) { Prepare(s, false, Expand); }
void BM_BaselineLoadSaveSqlite(benchmark::State& s) { Prepare(s, false, LoadSave); }
void BM_SnapshotSqlite(benchmark::State& s) { Prepare(s, false, Snapshot); }
void BM_PreparePostgres(benchmark::State& s) { Prepare(s, true, Expand); }
void BM_BaselineLoadSavePostgres(benchmark::State& s) { Prepare(s, true, LoadSave); }
void BM_SnapshotPostgres(benchmark::State& s) { Prepare(s, true, Snapshot); }

BENCHMARK(BM_BaselineLoadSaveSqlite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnapshotSqlite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareSqlite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BaselineLoadSavePostgres)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnapshotPostgres)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreparePostgres)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("CASEWRIGHT_PWHASH", "min", 0);
    QCoreApplication app(argc, argv);
    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
    CSuiteEnvironment::SetMessages(&messages);
    CSuiteEnvironment::SetProfile(&profile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CSuiteEnvironment::SetMessages(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    return 0;
}
