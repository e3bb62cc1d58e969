// The suite progress trees for tests: suites written to files as a run has
// them, both views opened on them the way the monitor's openers do (the
// run's suite file named in the profile, the launched-suite path), the
// testers' level stacks set by hand, and the tree read back as lines.
#pragma once

#include "tests/monitor/monitorwindowfixture.h"
#include "tests/common/screenshot.h"

#include "monitor/monitorschedusersview.h"
#include "monitor/monitorschedview.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "suite/demosuite.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"
#include "suiteedit/scheddoc.h"

#include <QTreeView>

namespace suitetrees {

// A suite built in code, item by item.
struct SuiteBuilder {
    SuiteBuilder()
    {
        suite.SetGroupMode(CSuite::ModeUserGroups);
        suite.userOptions.Add(CUserOption::MakeDefaultAll());
        suite.runOptions.promptForComputers = 0;
    }
    template <class R> TreeItem Add(TreeItem parent, const QString& name, int kind, std::unique_ptr<R> record)
    {
        CItemTree& tree = suite.Tree();
        const TreeItem item = tree.InsertItem(name, kind, parent, CItemTree::Last);
        tree.SetItemData(item, std::move(record));
        FormatScheduleItemLabel(tree, item, name, true);
        suite.AddItemEvent(item);
        return item;
    }
    TreeItem Group(const QString& name, int users)
    {
        auto g = std::make_unique<GroupItemData>();
        g->name = name;
        g->fixedUsers = users;
        g->resources.Add(CGroupResource());
        return Add(FirstRoot(suite.Tree()), name, KindUserGroup, std::move(g));
    }
    TreeItem Script(TreeItem parent, const QString& name, int iterations = 1)
    {
        auto s = std::make_unique<ScriptItemData>();
        s->name = name;
        s->location = name;
        s->iterations = iterations;
        return Add(parent, name, KindScript, std::move(s));
    }
    TreeItem Selector(TreeItem parent, int kind, int count)
    {
        auto s = std::make_unique<SelectorItemData>();
        s->type = kind == KindSelectorParallel ? 1 : kind == KindSelectorRandom ? 2 : kind == KindSelectorBalancing ? 4 : 0;
        s->count = count;
        return Add(parent, QStringLiteral("Selector"), kind, std::move(s));
    }
    TreeItem Sync(TreeItem parent, const QString& name)
    {
        suite.AddSyncPoint(CSyncPoint{name, 0, 0, 0, 30, 0});
        return Add(parent, name, KindSyncPoint, std::unique_ptr<CTreeItemData>());
    }
    TreeItem Delay(TreeItem parent, int seconds)
    {
        auto d = std::make_unique<DelayItemData>();
        d->seconds = seconds;
        return Add(parent, QStringLiteral("Delay"), KindDelay, std::move(d));
    }
    TreeItem Definition(const QString& name)
    {
        auto def = std::make_unique<ScenarioItemData>();
        def->isDefinition = 1;
        def->name = name;
        def->iterations = -1;
        return Add(ScenariosRoot(suite.Tree()), name, KindScenario, std::move(def));
    }
    TreeItem Scenario(TreeItem parent, const QString& name, int iterations = 1)
    {
        auto s = std::make_unique<ScenarioItemData>();
        s->name = name;
        s->iterations = iterations;
        return Add(parent, name, KindScenario, std::move(s));
    }
    TreeItem Transactor(TreeItem parent, const QString& name, const QString& scenario, int stopMode, int total,
                        bool coordinated = false)
    {
        if (!suite.FindTransactor(name))
            suite.AddTransactor(CTransactor{name, scenario, coordinated, 4, 2, 1, 1, 0, 0});
        auto t = std::make_unique<TransactorItemData>();
        t->name = name;
        t->stopMode = stopMode;
        t->iterations = total;
        return Add(parent, name, KindTransactor, std::move(t));
    }
    bool Write(const QString& path)
    {
        suite.SetFilePath(path);
        return suite.SaveFile() != 0;
    }

    CSuite suite;
};

class SuiteTreeTest : public montest::MonitorWindowTest {
protected:
    void SetUp() override
    {
        MonitorWindowTest::SetUp();
        frame->GetWidget()->resize(1200, 900);
    }
    void TearDown() override
    {
        CSuiteEnvironment::Profile().WriteString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule File"), {});
        MonitorWindowTest::TearDown();
    }

    QString DemoSuite(const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".sch"));
        EXPECT_TRUE(demosuite::WriteFile(name, path));
        return path;
    }
    QString Written(SuiteBuilder& b, const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".sch"));
        EXPECT_TRUE(b.Write(path));
        return path;
    }

    // Opens a tree on the suite file as the monitor's opener does.
    template <class View> View* Open(const QString& suitePath)
    {
        const UINT id = std::is_same_v<View, CMonitorSchedView> ? 2057 : 2058;
        auto* t = AddTemplate<CSchedDoc, CMonitorChildFrame, View>(QStringLiteral("Suite"), id);
        CSuiteEnvironment::Profile().WriteString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule File"),
                                                 suitePath);
        app->SetPendingViewKey(QStringLiteral("Suite"));
        CDocument* doc = t->OpenDocumentFile(QString::fromLatin1(CSchedDoc::kLaunchedSuitePath), TRUE);
        if (!doc)
            return nullptr;
        auto* view = dynamic_cast<View*>(doc->GetFirstView());
        if (view && view->GetParentFrame())
            view->GetParentFrame()->GetWidget()->resize(700, 600);
        QApplication::processEvents();
        return view;
    }

    // The tree below both roots as indented item names (the labels up to
    // the first ":").
    static QStringList Lines(const SECTreeView& view)
    {
        QStringList out;
        const CItemTree& t = view.GetTree();
        for (TreeItem i = t.GetRootItem(); i; i = t.GetNextItemPreOrder(i)) {
            int depth = 0;
            for (TreeItem p = t.GetParent(i); p; p = t.GetParent(p))
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + ItemNameOfCaption(t.GetItemText(i));
        }
        return out;
    }

    // The item reached by names from the top ("User Groups/Browsers/...");
    // "#4" stands for the first child of kind 4 (items whose label is made
    // from their settings, such as delays).
    static TreeItem Find(const SECTreeView& view, const QString& path)
    {
        const CItemTree& t = view.GetTree();
        TreeItem at = nullptr;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            TreeItem c = t.GetChild(at);
            auto matches = [&](TreeItem i) {
                if (name.startsWith(QLatin1Char('#')))
                    return t.GetItemImage(i) == name.mid(1).toInt();
                return ItemNameOfCaption(t.GetItemText(i)) == name;
            };
            while (c && !matches(c))
                c = t.GetNextSibling(c);
            if (!c)
                return nullptr;
            at = c;
        }
        return at;
    }

    // Opens or closes a branch as the user does: the row made current with
    // the mouse, then Right (open) or Left (close).
    static void ToggleByUser(SECTreeView& view, TreeItem item, bool open)
    {
        QTreeView* tree = view.GetTreeWidget();
        ASSERT_TRUE(tree && item);
        view.EnsureVisible(item);
        QApplication::processEvents();
        const QModelIndex index = view.IndexOfItem(item);
        const QRect rect = tree->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::keyClick(tree, open ? Qt::Key_Right : Qt::Key_Left);
        QApplication::processEvents();
    }

    // What the tree's window shows (after the events are served): the
    // frame's picture shows the tree as it draws itself; rows receives the
    // picture of the tree's rows.
    static ::testing::AssertionResult WindowShowsTree(SECTreeView& view, QImage& rows)
    {
        QApplication::processEvents();
        QWidget* window = view.GetParentFrame()->GetWidget();
        const QImage shot = window->grab().toImage();
        rows = view.GetTreeWidget()->viewport()->grab().toImage();
        return ShotShowsChild(shot, window, view.GetTreeWidget());
    }

    // Pixels of the row (sampled along its middle) drawn in the highlight
    // colour, in a grab of the tree's rows.
    static int LitPixels(const SECTreeView& view, const QImage& rows, TreeItem item)
    {
        QTreeView* tree = view.GetTreeWidget();
        const QRect r = tree->visualRect(view.IndexOfItem(item));
        // Active or not, as the window happens to be.
        const QColor active = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor inactive = tree->palette().color(QPalette::Inactive, QPalette::Highlight);
        int n = 0;
        for (int x = 0; x < rows.width(); x += 3) {
            const QColor c(rows.pixel(x, r.center().y()));
            n += c == active || c == inactive;
        }
        return n;
    }
    // Ink in a cell of a grab of the tree's rows.
    static int CellInk(const SECTreeView& view, const QImage& rows, TreeItem item, int column)
    {
        const QRect cell = view.GetTreeWidget()->visualRect(view.IndexOfItem(item).siblingAtColumn(column));
        return InkPixels(rows.copy(cell));
    }

    static void RefreshNow(CWnd& view) { ::SendMessage(view.GetSafeHwnd(), WM_USER + 19, 0, 0); }

    // Puts a tester at a place: level l holds positions[l], scenarios[l]
    // and iterations[l]; depth is the last level given.
    static void Place(CMonitorUserData* tester, std::vector<quint16> positions, std::vector<quint16> scenarios,
                      std::vector<qint32> iterations)
    {
        tester->GetStatus()->Write([&](CMonitorUserStatusFields& f) {
            f.depth = int(positions.size()) - 1;
            for (size_t l = 0; l < size_t(CMonitorUserStatusFields::kLevels); ++l) {
                f.levelPositions[l] = l < positions.size() ? positions[l] : 0;
                f.levelScenarios[l] = l < scenarios.size() ? scenarios[l] : 0;
                f.levelIterations[l] = l < iterations.size() ? iterations[l] : 0;
            }
        });
    }

    // count testers in a new suite group record.
    std::vector<CMonitorUserData*> Testers(const QString& group, int count, int state = 5)
    {
        CMonitorGroupData* g = run->AddGroup(group, QStringLiteral("Suite"), quint16(count));
        std::vector<CMonitorUserData*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(run->AddTester(state, g));
        return out;
    }
};

} // namespace suitetrees
