#pragma once
// A large suite for run preparation, the launch files and the suite check,
// with the datastore facts behind it: computer groups that run on computer
// lists, test cases implemented by scripts, each test case with configured
// test cases, scripts spread over test-script sources.
//
// The same facts go into a hand-filled catalog (FillCatalog) or into a
// project on either backend (FillProject), so a test or a benchmark can
// compare the two. Everything is named by index, and the suite refers to
// lists, test cases and scripts by name.
//
// Header-only: include it where cw_launch (or cw_suite and cw_vex) is linked.

#include "platform/vex/vexrunprep.h"
#include "platform/vex/vexserver.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace largesuite
{

struct Spec {
    int testCases = 5000;
    int configurations = 2; // configured test cases per test case
    int sources = 300;
    int scripts = 2000;
    int lists = 50;
    int membersPerList = 100;

    // The same suite n times as large.
    Spec Times(int n) const
    {
        Spec s = *this;
        s.testCases *= n;
        s.sources *= n;
        s.scripts *= n;
        s.lists *= n;
        return s;
    }
};

inline const QString kTypeName = QStringLiteral("VU");
inline const QString kTypeKind = QStringLiteral("Dravik VU Script");

inline QString CaseName(int i) { return QStringLiteral("Case %1").arg(i); }
inline QString ConfiguredName(int i, int c) { return QStringLiteral("Case %1 [Config %2]").arg(i).arg(c); }
inline QString ConfigurationName(int c) { return QStringLiteral("Config %1").arg(c); }
inline QString ScriptName(int j) { return QStringLiteral("script%1").arg(j); }
inline QString SourceName(int k) { return QStringLiteral("Source %1").arg(k); }
inline QString ListName(int l) { return QStringLiteral("List %1").arg(l); }
inline QString ComputerName(int l, int m) { return QStringLiteral("host-%1-%2").arg(l).arg(m); }
inline int ScriptOfCase(const Spec& s, int i) { return i % s.scripts; }
inline int SourceOfScript(const Spec& s, int j) { return j % s.sources; }

// One script file per script ("scriptN.s") in folder, which every source
// names as its "DataPath".
inline bool WriteScriptFiles(const QString& folder, const Spec& s)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int j = 0; j < s.scripts; ++j) {
        QFile f(QDir(folder).filePath(ScriptName(j) + QStringLiteral(".s")));
        if (!f.open(QIODevice::WriteOnly) || f.write("think 1\n") != 8)
            return false;
    }
    return true;
}

// The suite: one computer group per list, running on it, with the test
// cases dealt out over the groups. Returns CSuite::SaveFile's result.
inline int WriteSuiteFile(const QString& path, const Spec& s)
{
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeComputerGroups);
    suite.SetFilePath(path);
    CItemTree& tree = suite.Tree();
    std::vector<TreeItem> groups;
    for (int l = 0; l < s.lists; ++l) {
        auto entry = std::make_unique<CComputer>();
        entry->assetName = entry->displayName = ListName(l);
        entry->kind = 2;
        entry->refCount = 1;
        suite.computers.push_back(std::move(entry));
        auto group = std::make_unique<GroupItemData>();
        group->kind = KindComputerGroup;
        group->name = QStringLiteral("Group%1").arg(l);
        group->fixedUsers = 1;
        group->resources.Add(CGroupResource(CGroupResource::kComputerList, ListName(l)));
        const TreeItem g = tree.InsertItem(group->name, KindComputerGroup, suite.GroupRoot());
        tree.SetItemData(g, std::move(group));
        groups.push_back(g);
    }
    for (int i = 0; i < s.testCases; ++i) {
        auto tc = std::make_unique<TestCaseItemData>();
        tc->testCaseName = tc->itemName = CaseName(i);
        const TreeItem item = tree.InsertItem(tc->itemName, 22, groups[size_t(i % s.lists)]);
        tree.SetItemData(item, std::move(tc));
    }
    return suite.SaveFile();
}

// The facts of the suite in a hand-filled catalog.
inline void FillCatalog(vex::runprep::CRunPrepCatalog& catalog, const Spec& s, const QString& scriptFolder)
{
    using namespace vex::runprep;
    catalog.AddScriptType(ScriptType{{}, kTypeName, kTypeKind, 2, 0, {}, {}, {{QStringLiteral("Think"), QStringLiteral("1")}}});
    for (int k = 0; k < s.sources; ++k)
        catalog.AddSource(Source{{}, SourceName(k), scriptFolder, kTypeName, 1, {}});
    for (int j = 0; j < s.scripts; ++j)
        catalog.AddScript(Script{{}, ScriptName(j), SourceName(SourceOfScript(s, j)), {}, {}, {}});
    for (int c = 0; c < s.configurations; ++c)
        catalog.AddConfiguration(Configuration{ConfigurationName(c), ConfigurationName(c), {},
                                               {Condition{QStringLiteral("OS"), QStringLiteral("os%1").arg(c), 1}}});
    for (int i = 0; i < s.testCases; ++i) {
        TestCase t;
        t.name = CaseName(i);
        t.autoImplementation = ScriptName(ScriptOfCase(s, i));
        t.autoSource = SourceName(SourceOfScript(s, ScriptOfCase(s, i)));
        const QString key = catalog.AddTestCase(t).key;
        for (int c = 0; c < s.configurations; ++c) {
            TestCase cc;
            cc.name = ConfiguredName(i, c);
            cc.parentKey = key;
            cc.configurationKey = ConfigurationName(c);
            catalog.AddConfiguredTestCase(cc);
        }
    }
    for (int l = 0; l < s.lists; ++l) {
        ComputerList list{{}, ListName(l), {}};
        for (int m = 0; m < s.membersPerList; ++m)
            list.memberKeys << catalog.AddComputer(Computer{{}, ComputerName(l, m), {}, QStringLiteral("10.0.%1.%2").arg(l).arg(m), 7}).key;
        catalog.AddComputerList(list);
    }
}

// The facts of the suite in a project (either backend), in one change.
inline void FillProject(const vex::IVexServerPtr& server, const Spec& s, const QString& scriptFolder)
{
    server->RunAsOneChange([&] {
        const auto make = [&](const QString& type, const QString& name, const QVariantMap& props) {
            auto a = server->NewAsset(type);
            for (auto it = props.cbegin(); it != props.cend(); ++it)
                a->SetProperty(it.key(), it.value());
            a->Create(name);
            return a;
        };
        make(QStringLiteral("TestScriptType"), kTypeName,
             {{QStringLiteral("KindName"), kTypeKind},
              {QStringLiteral("Type"), 2},
              {QStringLiteral("ExecutionOptions"), QVariantMap{{QStringLiteral("Think"), QStringLiteral("1")}}}});
        for (int k = 0; k < s.sources; ++k)
            make(QStringLiteral("TestScriptSource"), SourceName(k),
                 {{QStringLiteral("DataPath"), scriptFolder}, {QStringLiteral("ScriptType"), kTypeName},
                  {QStringLiteral("CompileState"), 1}});
        for (int j = 0; j < s.scripts; ++j)
            make(QStringLiteral("Script"), ScriptName(j), {{QStringLiteral("Source"), SourceName(SourceOfScript(s, j))}});
        make(QStringLiteral("ConfigurationAttribute"), QStringLiteral("OS"), {});
        QList<vex::IVexAssetPtr> configurations;
        for (int c = 0; c < s.configurations; ++c)
            configurations << make(QStringLiteral("Configuration"), ConfigurationName(c),
                                   {{QStringLiteral("OS"), QStringLiteral("os%1").arg(c)}});
        const auto folder = server->CreateAsset(QStringLiteral("TestPlan"), QStringLiteral("Large"))
                                ->CreateChild(QStringLiteral("CaseF"), QStringLiteral("Cases"));
        for (int i = 0; i < s.testCases; ++i) {
            auto tc = folder->NewChild(QStringLiteral("Case"));
            tc->SetProperty(QStringLiteral("AutoImplementation"), ScriptName(ScriptOfCase(s, i)));
            tc->SetProperty(QStringLiteral("AutoImplementationSource"), SourceName(SourceOfScript(s, ScriptOfCase(s, i))));
            tc->Create(CaseName(i));
            for (int c = 0; c < s.configurations; ++c)
                tc->CreateChild(QStringLiteral("CCase"), ConfiguredName(i, c))
                    ->AddLink(QStringLiteral("Configurations"), configurations[c]);
        }
        for (int l = 0; l < s.lists; ++l) {
            auto list = make(QStringLiteral("ComputerList"), ListName(l), {});
            for (int m = 0; m < s.membersPerList; ++m)
                list->AddLink(QStringLiteral("Computers"),
                              make(QStringLiteral("Computer"), ComputerName(l, m),
                                   {{QStringLiteral("NetworkAddress"), QStringLiteral("10.0.%1.%2").arg(l).arg(m)},
                                    {QStringLiteral("UsageFlags"), 7}}));
        }
    });
}

} // namespace largesuite
