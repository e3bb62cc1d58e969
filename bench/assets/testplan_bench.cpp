// The test plan window over a plan of 100,000 test cases in 1,000 folders:
// the time from a fresh login (a new connection) to the painted plan with
// its folders, and the time to open one folder and paint its test cases,
// each beside one indexed look-up of the plan and a bare fresh login in the
// same run. The _Cold runs first drop the project file from the system's
// page cache (SQLite).
// Then an iteration propagated to 10,000 test cases below a plan, one save
// per changed asset, beside a single save.
// CASEWRIGHT_PG_TEST set runs everything on PostgreSQL as well.
#include "app/zandorapp.h"
#include "assets/testassetview.h"
#include "platform/controls/testartifacttree.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vextypes.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("Bench-pass-1");
constexpr int kFolders = 1000;
constexpr int kCasesPerFolder = 100;

struct PlanProject {
    QTemporaryDir dir;
    QString path;
    QString dbFile;
    vex::IVexServerPtr server;
    QString planKey;
    QString wideKey;     // the 10,000-case plan of the propagation
    QString iterationKey;

    explicit PlanProject(bool postgres)
    {
        path = dir.filePath("Plans.cwp");
        vex::VexProjectFile file = vex::VexProjectFile::ForSqlite(path, "Plans");
        dbFile = dir.filePath("Plans.cwdb");
        if (postgres) {
            QString base = QString::fromUtf8(std::getenv("CASEWRIGHT_PG_TEST"));
            auto admin = vex::VexDb::OpenPostgres(base);
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS cw_plan_bench WITH (FORCE)"));
            admin->Execute(QStringLiteral("CREATE DATABASE cw_plan_bench"));
            base.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
            file = vex::VexProjectFile::ForPostgres(path, "Plans", base + QStringLiteral(" dbname=cw_plan_bench"));
            dbFile.clear();
        }
        vex::VexAdmin::CreateProject(file, kUser, kPassword);
        server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
        auto plan = server->CreateAsset(vex::type::TestPlan, "Large plan");
        planKey = plan->Key();
        // A hundred folders at a time in one change each.
        for (int f = 0; f < kFolders; f += 100)
            server->RunAsOneChange([&] {
                for (int g = f; g < f + 100; ++g) {
                    auto folder = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Area %1").arg(g, 4, 10, QLatin1Char('0')));
                    for (int c = 0; c < kCasesPerFolder; ++c)
                        folder->CreateChild(vex::type::Case, QStringLiteral("Case %1-%2").arg(g).arg(c));
                }
            });
        auto wide = server->CreateAsset(vex::type::TestPlan, "Propagated plan");
        wideKey = wide->Key();
        server->RunAsOneChange([&] {
            for (int g = 0; g < 100; ++g) {
                auto folder = wide->CreateChild(vex::type::CaseFolder, QStringLiteral("Area %1").arg(g));
                for (int c = 0; c < 100; ++c)
                    folder->CreateChild(vex::type::Case, QStringLiteral("Case %1").arg(c));
            }
        });
        iterationKey = server->CreateAsset(vex::type::Iteration, "Sprint")->Key();
    }

    void DropCache() const
    {
        for (const QString& f : {dbFile, dbFile + "-wal"}) {
            if (f.isEmpty())
                continue;
            const int fd = ::open(f.toLocal8Bit().constData(), O_RDONLY);
            if (fd >= 0) {
                ::fdatasync(fd);
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
    }
};

PlanProject* Project(benchmark::State& state, bool postgres)
{
    static std::map<bool, std::unique_ptr<PlanProject>> projects;
    if (postgres && !std::getenv("CASEWRIGHT_PG_TEST")) {
        state.SkipWithError("CASEWRIGHT_PG_TEST is not set");
        return nullptr;
    }
    auto& p = projects[postgres];
    if (!p)
        p = std::make_unique<PlanProject>(postgres);
    return p.get();
}

// What opening a plan does: a new login, the plan as the tree's root,
// its folders read and painted.
void OpenPlan(benchmark::State& state, bool postgres, bool cold)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            project->DropCache();
        auto* tree = new CTestArtifactTree;
        tree->resize(400, 800);
        tree->show();
        QApplication::processEvents();
        state.ResumeTiming();

        auto server = vex::CreateVexServer();
        server->Login(false, project->path, kUser, kPassword, 1);
        tree->SetRootAsset(server->AssetByKey(vex::type::TestPlan, project->planKey));
        tree->SetServer(server);
        QApplication::processEvents();
        tree->View()->viewport()->repaint();
        rows = tree->Model()->rowCount(tree->Model()->index(0, 0));

        state.PauseTiming();
        delete tree;
        server->Logout();
        state.ResumeTiming();
    }
    state.counters["folders"] = rows;
    // A figure for a plan whose folders were never read measures nothing.
    if (rows != kFolders)
        state.SkipWithError("the plan opened without its folders");
}

// Opening one folder of the open plan (its 100 test cases) and painting it.
void ExpandFolder(benchmark::State& state, bool postgres, bool cold)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    auto server = vex::CreateVexServer();
    server->Login(false, project->path, kUser, kPassword, 1);
    CTestArtifactTree tree;
    tree.resize(400, 800);
    tree.show();
    tree.SetRootAsset(server->AssetByKey(vex::type::TestPlan, project->planKey));
    tree.SetServer(server);
    QApplication::processEvents();
    const QModelIndex plan = tree.Model()->index(0, 0);
    int rows = 0, n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A different folder each time, never read before.
        const QModelIndex folder = tree.Model()->index((n++ * 37) % kFolders, 0, plan);
        if (cold)
            project->DropCache();
        state.ResumeTiming();
        tree.View()->expand(folder);
        QApplication::processEvents();
        tree.View()->viewport()->repaint();
        rows = tree.Model()->rowCount(folder);
        state.PauseTiming();
        tree.View()->collapse(folder);
        state.ResumeTiming();
    }
    state.counters["cases"] = rows;
    if (rows != kCasesPerFolder)
        state.SkipWithError("the folder opened without its test cases");
}

// The baseline of the open: the fresh login alone, with nothing read.
void Login(benchmark::State& state, bool postgres)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    for (auto _ : state) {
        auto server = vex::CreateVexServer();
        server->Login(false, project->path, kUser, kPassword, 1);
        state.PauseTiming();
        server->Logout();
        state.ResumeTiming();
    }
}

// The baseline: one look-up of the plan by key on the same connection.
void LookUp(benchmark::State& state, bool postgres)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(project->server->AssetByKey(vex::type::TestPlan, project->planKey)->Name());
}

// Propagation through the view's own walk, alternately adding and removing
// the iteration on 100 folders and 10,000 test cases.
void Propagate(benchmark::State& state, bool postgres)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    CZandorApp app;
    app.SetProfilePath(project->dir.filePath("profile.ini"));
    app.m_spServer = project->server;
    auto* view = new CTestAssetView;
    int mode = 1;
    for (auto _ : state) {
        view->PropagateIteration(vex::type::TestPlan, project->wideKey, project->iterationKey, mode);
        mode = 1 - mode;
    }
    state.counters["assets"] = 100 + 100 * 100;
    delete view;
    app.m_spServer.reset();
}

// The baseline: one association saved.
void OneSave(benchmark::State& state, bool postgres)
{
    PlanProject* project = Project(state, postgres);
    if (!project)
        return;
    auto plan = project->server->AssetByKey(project->wideKey);
    auto iteration = project->server->AssetByKey(project->iterationKey);
    bool add = true;
    for (auto _ : state) {
        if (add)
            plan->AddLink("Iterations", iteration);
        else
            plan->RemoveLink("Iterations", iteration->Key());
        add = !add;
    }
}

void BM_Baseline_LookUpPlan_Sqlite(benchmark::State& s) { LookUp(s, false); }
void BM_Baseline_Login_Sqlite(benchmark::State& s) { Login(s, false); }
void BM_OpenPlanOf100000Cases_Sqlite(benchmark::State& s) { OpenPlan(s, false, false); }
void BM_OpenPlanOf100000Cases_Sqlite_Cold(benchmark::State& s) { OpenPlan(s, false, true); }
void BM_ExpandFolderOf100Cases_Sqlite(benchmark::State& s) { ExpandFolder(s, false, false); }
void BM_ExpandFolderOf100Cases_Sqlite_Cold(benchmark::State& s) { ExpandFolder(s, false, true); }
void BM_Baseline_OneSave_Sqlite(benchmark::State& s) { OneSave(s, false); }
void BM_PropagateTo10000Cases_Sqlite(benchmark::State& s) { Propagate(s, false); }
void BM_Baseline_LookUpPlan_Postgres(benchmark::State& s) { LookUp(s, true); }
void BM_Baseline_Login_Postgres(benchmark::State& s) { Login(s, true); }
void BM_OpenPlanOf100000Cases_Postgres(benchmark::State& s) { OpenPlan(s, true, false); }
void BM_ExpandFolderOf100Cases_Postgres(benchmark::State& s) { ExpandFolder(s, true, false); }
void BM_Baseline_OneSave_Postgres(benchmark::State& s) { OneSave(s, true); }
void BM_PropagateTo10000Cases_Postgres(benchmark::State& s) { Propagate(s, true); }

BENCHMARK(BM_Baseline_LookUpPlan_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Login_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPlanOf100000Cases_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPlanOf100000Cases_Sqlite_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandFolderOf100Cases_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandFolderOf100Cases_Sqlite_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_OneSave_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagateTo10000Cases_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Baseline_LookUpPlan_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Login_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPlanOf100000Cases_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandFolderOf100Cases_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_OneSave_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagateTo10000Cases_Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    QTemporaryDir home;
    setenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit().constData(), 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
