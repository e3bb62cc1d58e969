/*
 * Supplies the material a run preparation test works on. SuiteBuilder assembles a CSuite in
 * memory, items in its tree and computers, transactors and sync points in its lists, and Save
 * writes it to disk. PrepWorld saves such a suite in its temporary folder and enters the path in a
 * catalog, which the preparer reads through a pointer. The file must therefore be saved before the
 * preparer is given its path. RunPrepTest binds the suite services shared by the process around
 * each test, and DumpTree and FileBytes turn trees and files into values that compare.
 */
#pragma once
// A run preparer with a hand-filled datastore, a launch-info block of its
// own and a folder of suite and script files, plus a small builder of suite
// files, for the run preparation tests.

#include "launch/runpreparer.h"
#include "platform/vex/vexerror.h"
#include "suite/itemrecords.h"
#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Builds a suite tree item by item and saves it.
class SuiteBuilder
{
  public:
    explicit SuiteBuilder(int mode = CSuite::ModeComputerGroups) { suite.SetGroupMode(mode); }

    // A computer group (kind 19) or a user group (kind 2) with resources
    // {kind, name}; lists and computers are entered in the suite's list.
    TreeItem Group(const QString& name, const QList<CGroupResource>& resources = {}, int kind = KindComputerGroup)
    {
        auto g = std::make_unique<GroupItemData>();
        g->kind = kind;
        g->name = name;
        g->fixedUsers = kind == KindComputerGroup ? -1 : 1;
        for (const CGroupResource& r : resources) {
            g->resources.Add(r);
            // The look-up by asset name keeps the list free of doubles: two groups that both name
            // "pc1" share one CComputer. A master resource goes into the group but not into this
            // list.
            if (!r.IsMaster() && !suite.FindComputerByAssetName(r.name)) {
                auto c = std::make_unique<CComputer>();
                c->assetName = c->displayName = r.name;
                c->kind = r.IsComputerList() ? 2 : 1;
                c->refCount = 1;
                suite.computers.push_back(std::move(c));
            }
        }
        return Put(suite.GroupRoot(), name, kind, std::move(g));
    }
    TreeItem TestCase(TreeItem parent, const QString& identifier, bool plain = true)
    {
        auto t = std::make_unique<TestCaseItemData>();
        t->testCaseName = t->itemName = identifier;
        // The plain argument decides flag and item kind together: true gives kIsTestCase with kind
        // 21, false gives no flag with kind 24. The two must agree.
        t->flags = plain ? TestCaseItemData::kIsTestCase : 0;
        return Put(parent, identifier, plain ? 21 : 24, std::move(t));
    }
    TreeItem Script(TreeItem parent, const QString& name, const QString& source)
    {
        auto s = std::make_unique<ScriptItemData>();
        s->name = s->location = name;
        s->source = source;
        return Put(parent, name, KindScript, std::move(s));
    }
    TreeItem Nested(TreeItem parent, const QString& suiteName)
    {
        auto s = std::make_unique<SuiteItemData>();
        s->suiteAssetName = s->itemName = suiteName;
        s->word9 = -1;
        return Put(parent, suiteName, KindNestedSuite, std::move(s));
    }
    TreeItem Selector(TreeItem parent, int kind = KindSelectorParallel)
    {
        auto s = std::make_unique<SelectorItemData>();
        s->type = kind == KindSelectorParallel ? 1 : 0;
        s->count = 0;
        return Put(parent, QStringLiteral("Selector"), kind, std::move(s));
    }
    TreeItem PlacedScenario(TreeItem parent, const QString& name)
    {
        // A placement refers to its scenario by name, so the definition is made at the first
        // placement. Placing "A" twice gives one definition and two placements.
        if (!FindScenarioByName(suite.Tree(), name))
            InsertScenarioDefinition(suite.Tree(), name, KindScenario);
        auto s = std::make_unique<ScenarioItemData>();
        s->name = name;
        return Put(parent, name, KindScenario, std::move(s));
    }
    TreeItem Transactor(TreeItem parent, const QString& name)
    {
        CTransactor t;
        t.name = name;
        suite.AddTransactor(t);
        auto item = std::make_unique<TransactorItemData>();
        item->name = name;
        return Put(parent, name, KindTransactor, std::move(item));
    }
    TreeItem SyncPoint(TreeItem parent, const QString& name, int timeout)
    {
        CSyncPoint p;
        p.name = name;
        p.timeout = timeout;
        suite.AddSyncPoint(p);
        // The timeout is set on the suite's own sync point entry; the tree item is given just the
        // name and kind.
        return InsertSuiteTreeItemUnder(suite.Tree(), parent, name, KindSyncPoint);
    }
    bool Save(const QString& path)
    {
        // SaveFile takes no path, so it has to be set on the suite first. A return value other
        // than 1 counts as failure.
        suite.SetFilePath(path);
        return suite.SaveFile() == 1;
    }

    CSuite suite;

  private:
    TreeItem Put(TreeItem parent, const QString& text, int kind, std::unique_ptr<CTreeItemData> data)
    {
        // The item has to exist before data can be attached to it. Ownership of the data passes to
        // the tree, so the caller's pointer is null afterwards.
        const TreeItem item = suite.Tree().InsertItem(text, kind, parent);
        suite.Tree().SetItemData(item, std::move(data));
        return item;
    }
};

// A hand-filled catalog whose look-ups of chosen identifiers fail with a
// chosen datastore error.
class FailingCatalog : public vex::runprep::CRunPrepCatalog
{
  public:
    QHash<QString, int> failures; // identifier -> error number
    const vex::runprep::TestCase& FindTestCase(const QString& identifier) const override
    {
        // The test with contains is needed because value() gives 0 for an unknown identifier. A
        // listed identifier throws even when the catalog holds that test case.
        if (failures.contains(identifier))
            vex::ThrowError(failures.value(identifier));
        return CRunPrepCatalog::FindTestCase(identifier);
    }
};

// A hand-filled datastore, a preparer bound to it and a folder for files.
struct PrepWorld {
    PrepWorld()
    {
        block.Reset();
        LaunchInfoBlock::SetText(block.suiteName, QStringLiteral("Top"));
        prep.SetDatastore(&catalog);
        prep.SetLaunchInfoBlock(&block);
        scriptDir = dir.filePath(QStringLiteral("scripts"));
        // QTemporaryDir creates just the top folder and QFile::open makes no folders, so without
        // this AddScript could not write its files.
        QDir().mkpath(scriptDir);
        using namespace vex::runprep;
        catalog.AddScriptType(ScriptType{{}, QStringLiteral("VU"), QStringLiteral("Dravik VU Script"), 2, 0, {}, {}, {}});
        // The entries are tied by name: the scripts name source "Load", and "Load" names type "VU"
        // and the folder that AddScript writes to.
        catalog.AddSource(Source{{}, QStringLiteral("Load"), scriptDir, QStringLiteral("VU"), 1, {}});
        for (const char* name : {"login", "browse", "pay"})
            AddScript(QLatin1String(name));
    }
    ~PrepWorld() { block.Reset(); }

    void AddScript(const QString& name, bool withFile = true)
    {
        catalog.AddScript(vex::runprep::Script{{}, name, QStringLiteral("Load"), {}, {}, {}});
        if (withFile) {
            QFile f(QDir(scriptDir).filePath(name + QStringLiteral(".s")));
            // The text is 8 bytes long, newline included, so a result of 8 shows that the whole of
            // it was accepted. A failed open skips the write.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("think 1\n") == 8);
        }
    }
    // A test case implemented by a script of "Load" (or a suite with
    // source "Suite"), optionally with configured test cases.
    QString AddCase(const QString& name, const QString& autoImpl, const QString& source = QStringLiteral("Load"),
                    const QStringList& configurations = {}, const QString& manualImpl = {})
    {
        vex::runprep::TestCase t;
        t.name = name;
        t.autoImplementation = autoImpl;
        t.autoSource = autoImpl.isEmpty() ? QString() : source;
        t.manualImplementation = manualImpl;
        t.manualSource = manualImpl.isEmpty() ? QString() : source;
        // The parent goes in first because its key comes from the catalog and the configured cases
        // need it as parentKey.
        const QString key = catalog.AddTestCase(t).key;
        for (const QString& c : configurations) {
            vex::runprep::TestCase cc;
            // Test case "pay" with configuration "Linux" becomes "pay [Linux]".
            cc.name = name + QStringLiteral(" [") + c + u']';
            cc.parentKey = key;
            cc.configurationKey = c;
            catalog.AddConfiguredTestCase(cc);
        }
        return key;
    }
    void AddConfiguration(const QString& name)
    {
        // The name fills both leading fields because AddCase stores the bare name as
        // configurationKey.
        catalog.AddConfiguration(vex::runprep::Configuration{name, name, QStringLiteral("about ") + name,
                                                             {{QStringLiteral("OS"), name, 1}}});
    }
    // A suite asset with its file.
    QString AddSuiteAsset(const QString& name, SuiteBuilder& b, bool resourceful = false)
    {
        // "Load test" is saved as Load_test.cws, while the catalog keeps the name with its space.
        // The copy is needed because replace() changes the string it is called on.
        const QString path = dir.filePath(QString(name).replace(u' ', u'_') + QStringLiteral(".cws"));
        EXPECT_TRUE(b.Save(path));
        catalog.AddSuite(vex::runprep::Suite{{}, name, path, resourceful});
        return path;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Members are destroyed in reverse order: the preparer goes before the block and catalog it
    // was given pointers to, and the folder is removed last.
    QTemporaryDir dir;
    QString scriptDir;
    FailingCatalog catalog;
    LaunchInfoBlock block{};
    RunPreparer prep;
};

// One line per item in walk order: depth, kind, text.
inline QString DumpTree(const CItemTree& tree)
{
    QString out;
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i)) {
        // Depth is the number of parents above the item, so the root has 0 and a grandchild is
        // indented by four spaces.
        int depth = 0;
        for (TreeItem p = tree.GetParent(i); p; p = tree.GetParent(p))
            ++depth;
        out += QString(depth * 2, u' ') + QString::number(tree.GetItemImage(i)) + u' ' +
               (depth ? GetSuiteItemName(tree, i) : tree.GetItemText(i)) + u'\n';
    }
    return out;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A file that can't be opened and an empty file both give an empty array, so check for content
    // before comparing two results.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The suite services bound to in-memory ones for the whole test.
class RunPrepTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CSuiteEnvironment::SetMessages(&messages);
        CSuiteEnvironment::SetProfile(&profile);
        CSuiteEnvironment::SetDatastore(&suiteDatastore);
    }
    void TearDown() override
    {
        // The services hold pointers to members of this fixture, which is destroyed after the
        // test, so they must be cleared here.
        CSuiteEnvironment::SetMessages(nullptr);
        CSuiteEnvironment::SetProfile(nullptr);
        CSuiteEnvironment::SetDatastore(nullptr);
    }

    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
    CMemorySuiteDatastore suiteDatastore;
};
