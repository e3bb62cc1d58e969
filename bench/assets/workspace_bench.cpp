// The Results tab of the workspace bar over a log folder of 10,000 logs: the
// time from opening the folder's node to the painted tree. The folder's
// children are read a batch at a time, so the cost is one batch, not the
// folder's size.
#include "app/zandorapp.h"
#include "assets/assetbrowserbuildview.h"
#include "assets/tcworkspacewnd.h"
#include "platform/controls/assetbrowser.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("Bench-pass-1");

struct WideProject {
    QTemporaryDir dir;
    vex::IVexServerPtr server;

    WideProject()
    {
        const QString path = dir.filePath("Wide.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Wide"), kUser, kPassword);
        server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
        auto folder = server->CreateAsset("Build", "Build 1")->CreateChild("LogFolder", "Wide");
        for (int i = 0; i < 10000; ++i)
            folder->CreateChild("Log", QStringLiteral("Run %1").arg(i + 1, 5, 10, QLatin1Char('0')));
    }
};

QModelIndex ChildNamed(CAssetTreeModel* model, const QModelIndex& parent, const QString& name)
{
    for (int r = 0; r < model->rowCount(parent); ++r)
        if (model->NameAt(model->index(r, 0, parent)) == name)
            return model->index(r, 0, parent);
    return {};
}

void BM_ResultsTabOpensAFolderOf10000Logs(benchmark::State& state)
{
    static WideProject project;
    CZandorApp app;
    app.SetProfilePath(project.dir.filePath("profile.ini"));
    app.m_spServer = project.server;
    auto* ws = new TCWorkspaceWnd;
    ws->Create(nullptr);
    ws->GetWidget()->resize(260, 800);
    ws->GetWidget()->show();
    CAssetBrowser* ctrl = ws->GetBuildsBrowser()->GetControl();
    CAssetTreeModel* model = ctrl->Model();
    QApplication::processEvents();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ctrl->Fill(); // every folder closed and unread again
        const QModelIndex builds = model->index(0, 0);
        if (model->canFetchMore(builds))
            model->fetchMore(builds);
        const QModelIndex build = ChildNamed(model, builds, "Build 1");
        ctrl->View()->expand(build);
        if (model->canFetchMore(build))
            model->fetchMore(build);
        const QModelIndex wide = ChildNamed(model, build, "Wide");
        QApplication::processEvents();
        if (!wide.isValid()) {
            state.SkipWithError("the folder is not in the tree");
            break;
        }
        state.ResumeTiming();

        // What a double click on the folder does: open it, read, lay out, paint.
        ctrl->View()->expand(wide);
        QApplication::processEvents();
        ctrl->View()->viewport()->repaint();
        rows = model->rowCount(wide);
    }
    state.counters["rows read"] = double(rows);
    ws->DestroyWindow();
    app.m_spServer.reset();
}
BENCHMARK(BM_ResultsTabOpensAFolderOf10000Logs)->Unit(benchmark::kMillisecond);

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
