// The suite window on a suite of 10,000 scripts in 100 groups: opening it
// in the editor (the datastore look-up, the edit lock, reading the file and
// filling the tree, first paint included) against reading the same file
// into a suite, and the edits a user waits for on it: expanding a group,
// renaming an item in place, pasting a copied item.
#include "app/mainframe.h"
#include "bench/common/qtbenchmain.h"
#include "app/scheduledocumentopener.h"
#include "harness/harnessapp.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagebox.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitetreewidget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// Used to create the project, for the fixture's own login and on the harness's command line; the
// three must agree.
const QString kPassword = QStringLiteral("Bench-suite-1");
const QString kSuite = QStringLiteral("Large");
// 100 groups of 100 scripts make the 10,000 items that the benchmarks report per iteration; the
// groups themselves are not in that figure.
constexpr int kGroups = 100;
constexpr int kPerGroup = 100;

// Inserts an item, gives it its record, then formats its label and adds its event, in that order.
// The tree takes over the record; the returned item can serve as the parent of further items.
TreeItem Add(CSuite& suite, TreeItem parent, const QString& name, int kind, std::unique_ptr<CTreeItemData> record)
{
    CItemTree& tree = suite.Tree();
    const TreeItem item = tree.InsertItem(name, kind, parent, CItemTree::Last);
    tree.SetItemData(item, std::move(record));
    FormatScheduleItemLabel(tree, item, name, false);
    suite.AddItemEvent(item);
    return item;
}

void BuildLarge(CSuite& suite)
{
    suite.name = kSuite;
    suite.userOptions.Add(CUserOption::MakeDefaultAll());
    suite.SetGroupMode(CSuite::ModeUserGroups);
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<GroupItemData>();
        group->kind = KindUserGroup;
        group->name = QStringLiteral("Group%1").arg(g);
        group->fixedUsers = 2;
        group->resources.Add(CGroupResource());
        // Copied out because the call below moves the record away: a name read through the pointer
        // in the same call could be read after the move.
        const QString groupName = group->name;
        const TreeItem gi = Add(suite, FirstRoot(suite.Tree()), groupName, KindUserGroup, std::move(group));
        for (int i = 0; i < kPerGroup; ++i) {
            auto s = std::make_unique<ScriptItemData>();
            // Numbered across the whole suite so that names do not repeat between groups: group 3,
            // script 7 becomes "script307".
            s->name = QStringLiteral("script%1").arg(g * kPerGroup + i);
            s->location = s->name;
            s->source = QStringLiteral("Default");
            s->iterations = 1;
            s->weight = 1;
            const QString name = s->name;
            Add(suite, gi, name, KindScript, std::move(s));
        }
    }
    suite.runOptions.promptForComputers = 0;
}

// The project, the suite file and the running harness that the benchmarks share. There are two
// connections: server prepares the project, while the harness logs in for itself. The folder is
// declared first, so it is removed last, after everything that uses files in it.
struct Program {
    QTemporaryDir dir;
    QString project;
    QString file;
    vex::IVexServerPtr server;
    std::unique_ptr<CHarnessApp> app;
    vex::IVexAssetPtr asset;

    Program()
    {
        project = dir.filePath(QStringLiteral("Bench.cwp"));
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, QStringLiteral("Bench")),
                                     QStringLiteral("admin"), kPassword);
        server = vex::CreateVexServer();
        server->Login(false, project, QStringLiteral("admin"), kPassword, 1);
        auto a = server->NewAsset(QString::fromLatin1(vex::type::Suite));
        a->Create(kSuite);
        // The path is taken from the new asset, so the suite is saved where the datastore says its
        // file is.
        file = a->Property(QStringLiteral("FilePath")).toString();
        CSuite suite;
        BuildLarge(suite);
        // The folder may not exist yet; mkpath creates any missing parents and also succeeds when
        // it is already there.
        QDir().mkpath(QFileInfo(file).absolutePath());
        suite.SetFilePath(file);
        if (suite.SaveFile() != 1) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            std::exit(1);
        }
        app = std::make_unique<CHarnessApp>();
        app->SetProfilePath(dir.filePath(QStringLiteral("profile.ini")));
        app->m_argv = {"/user", "admin", "/password", kPassword, "/project", project};
        if (!app->InitInstance()) {
            std::fprintf(stderr, "the harness did not start\n");
            std::exit(1);
        }
        // Renaming in place needs the numbers off the captions.
        app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 0);
        // The frame must be visible, since Qt's repaint does nothing on a hidden widget and the
        // paint timings would be empty.
        if (auto* w = app->GetMainFrame()->GetWidget()) {
            w->resize(1100, 800);
            w->show();
        }
        // Looked up through the harness's own connection, not the one that created it, so that
        // opening the suite goes through the harness's session.
        asset = SuiteAssetNamed(app->m_spServer, kSuite);
        QApplication::processEvents();
    }
};

// A pointer rather than a function static, so that EndProgram can choose when it is destroyed
// instead of leaving it to static destruction after main.
std::unique_ptr<Program> g_program;

Program& P()
{
    // Built on first use. Benchmarks reach this before their timed loops, so starting the harness
    // is not measured.
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

// Ends the harness while the application object still lives.
void EndProgram()
{
    // Nothing was started if no benchmark that ran needed the program, for instance under a
    // filter.
    if (!g_program)
        return;
    if (g_program->app) {
        if (g_program->app->m_pMainWnd)
            g_program->app->m_pMainWnd->DestroyWindow();
        g_program->app->ExitInstance();
    }
    // The asset came from the harness's connection, so it is released before the harness. The
    // separate server logs out next, and the last reset removes the temporary folder.
    g_program->asset.reset();
    g_program->app.reset();
    g_program->server->Logout();
    g_program.reset();
}

CSchedDoc* OpenLarge()
{
    // A failure here ends the process, so callers can use the document and its view without
    // checking them.
    auto* doc = dynamic_cast<CSchedDoc*>(OpenScheduleDocument(P().asset, FALSE, TRUE));
    if (!doc || !doc->GetScheduleView()) {
        std::fprintf(stderr, "the suite did not open\n");
        std::exit(1);
    }
    return doc;
}

void Close(CSchedDoc* doc)
{
    // Clearing the flag lets the window close without offering to save. Renames and pastes are
    // thus dropped, and the next benchmark opens the file as it was first written.
    doc->SetModifiedFlag(FALSE);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(doc->GetScheduleView()->GetParentFrame()))
        child->GetSubWindow()->close();
    // Several rounds, because handling one event can post further ones.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Paint(CScheduleView* view)
{
    // Pending events are handled first, so that delayed layout work is done before painting. The
    // repaint is immediate, which charges its cost to the current iteration and not to a later
    // one.
    QApplication::processEvents();
    view->GetTreeCtrl()->viewport()->repaint();
}

// Baseline: the file read into a suite, as the editor's load does.
void BM_ReadSuiteFile(benchmark::State& state)
{
    // Called for its effect: the program is built here, outside the loop.
    P();
    for (auto _ : state) {
        CSuite suite;
        suite.SetFilePath(P().file);
        if (suite.Load() != 1)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_ReadSuiteFile)->Unit(benchmark::kMillisecond);

void BM_OpenInEditor(benchmark::State& state)
{
    P();
    for (auto _ : state) {
        CSchedDoc* doc = OpenLarge();
        Paint(doc->GetScheduleView());
        // Counting the rows and closing the window are untimed; an iteration measures opening and
        // the first paint.
        state.PauseTiming();
        // What the window shows: every group and script of the file.
        const CItemTree& tree = doc->GetScheduleView()->Tree();
        int shown = 0;
        // Walks the suite's tree and counts the items that have a row in the widget. Roots and
        // groups count too, so a completely filled window gives more than 10,000.
        for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
            shown += doc->GetScheduleView()->WidgetItem(i) != nullptr;
        state.counters["rows"] = shown;
        Close(doc);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_OpenInEditor)->Unit(benchmark::kMillisecond);

// Expanding a collapsed group of 100 scripts, painted.
void BM_ExpandGroup(benchmark::State& state)
{
    CSchedDoc* doc = OpenLarge();
    CScheduleView* view = doc->GetScheduleView();
    const CItemTree& tree = view->Tree();
    TreeItem group = tree.GetChild(FirstRoot(tree));
    // Steps 50 siblings on from the first group, which lands on "Group50"; the sibling check stops
    // at the last group if there are fewer.
    for (int i = 0; i < kGroups / 2 && tree.GetNextSibling(group); ++i)
        group = tree.GetNextSibling(group);
    QTreeWidgetItem* w = view->WidgetItem(group);
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration left the group expanded, and expanding it again would do nothing.
        // Collapsing, scrolling to it and painting that state are untimed; the scroll brings the
        // group into view, so the timed paint has its rows to draw.
        w->setExpanded(false);
        view->GetTreeCtrl()->scrollToItem(w);
        Paint(view);
        state.ResumeTiming();
        w->setExpanded(true);
        Paint(view);
    }
    Close(doc);
}
BENCHMARK(BM_ExpandGroup)->Unit(benchmark::kMillisecond);

// Renaming a group in the middle of the suite, as the in-place edit ends
// (the name is checked against every group, the options follow it).
void BM_RenameItem(benchmark::State& state)
{
    CSchedDoc* doc = OpenLarge();
    CScheduleView* view = doc->GetScheduleView();
    const CItemTree& tree = view->Tree();
    TreeItem item = tree.GetChild(FirstRoot(tree));
    for (int i = 0; i < kGroups / 2 && tree.GetNextSibling(item); ++i)
        item = tree.GetNextSibling(item);
    int n = 0;
    for (auto _ : state) {
        // A new name each time (renamed1, renamed2 and so on), so that every iteration is a real
        // change and does not clash with a name already used.
        const QString name = QStringLiteral("renamed%1").arg(++n);
        // The two calls signal refusal in opposite ways: a true result from the first refuses the
        // edit, a false one from the second rejects the name. If the first refuses, the second is
        // not called.
        if (view->OnBeginLabelEdit(item) || !view->OnEndLabelEdit(item, &name))
            state.SkipWithError("the rename was refused");
        Paint(view);
    }
    Close(doc);
}
BENCHMARK(BM_RenameItem)->Unit(benchmark::kMillisecond);

// Pasting a copied script after one in the middle of the suite.
void BM_PasteItem(benchmark::State& state)
{
    CSchedDoc* doc = OpenLarge();
    CScheduleView* view = doc->GetScheduleView();
    CItemTree& tree = view->Tree();
    TreeItem group = tree.GetChild(FirstRoot(tree));
    for (int i = 0; i < kGroups / 2 && tree.GetNextSibling(group); ++i)
        group = tree.GetNextSibling(group);
    const TreeItem item = tree.GetChild(group);
    // Copied once, before the loop; every iteration pastes this same copy.
    view->CopySelection(item);
    for (auto _ : state) {
        // Selected again each time, because the previous paste moved the selection to its copy,
        // which has since been deleted.
        view->SelectItems({item});
        view->PasteItems(item);
        Paint(view);
        state.PauseTiming();
        // The pasted copy is selected; it goes again, outside the timing.
        const auto placed = tree.GetSelectedItems();
        // Works on the list taken beforehand, since deleting items can change the selection.
        // Removing the copy keeps the suite at the same size, so later iterations do not paste
        // into a growing tree.
        for (TreeItem p : placed)
            view->DeleteItem(p, true);
        state.ResumeTiming();
    }
    Close(doc);
}
BENCHMARK(BM_PasteItem)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Set before the benchmarks run, and so before P() creates the project and logs in.
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    return RunWidgetBenchmarks(argc, argv, EndProgram);
}
