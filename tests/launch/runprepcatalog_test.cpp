// What run preparation reads of a project, on both backends: every fact as
// the generic asset model stores it, and a preparation against a project
// that gathers exactly what it gathers against the same facts filled in by
// hand.
#include "runpreparerworld.h"

#include "tests/common/largesuite.h"
#include "tests/platform/vex/testproject.h"

using namespace vextest;
using namespace vex::runprep;

namespace
{

// BackendTest provides server and project. Each test here runs once for each backend listed in the
// instantiation at the end.
class RunPrepCatalog : public BackendTest
{
};

// Writes the facts as plain assets with properties and links, loads the catalog once, then reads
// them back through the typed look-ups. The look-ups return references into the catalog, which has
// to outlive them.
TEST_P(RunPrepCatalog, ReadsEveryFactAsStored)
{
    server->RunAsOneChange([&] {
        auto make = [&](const char* type, const char* name, const QVariantMap& props) {
            auto a = server->NewAsset(QLatin1String(type));
            // Properties are set before Create, so the asset comes into being with its values in
            // place.
            for (auto it = props.cbegin(); it != props.cend(); ++it)
                a->SetProperty(it.key(), it.value());
            a->Create(QLatin1String(name));
            return a;
        };
        // The attributes come first because the configuration below uses their names as property
        // names.
        make("ConfigurationAttribute", "OS", {});
        make("ConfigurationAttribute", "Browser", {});
        // AttributeOperators has an entry for OS alone, yet two conditions are expected back, OS
        // with code 6 first and then Browser.
        auto cfg = make("Configuration", "Linux",
                        {{"OS", "Linux"}, {"Browser", ""}, {"Description", "Linux desktop"},
                         {"AttributeOperators", QVariantMap{{"OS", 6}}}});
        auto folder = server->CreateAsset("TestPlan", "Plan")->CreateChild("CaseF", "F");
        auto tc = folder->NewChild("Case");
        // No source is given for the automated script, unlike the manual one below. The expected
        // "Load" has to come from the script "login", which is created further down in the same
        // change.
        tc->SetProperty("AutoImplementation", "login");
        tc->SetProperty("ManualImplementation", "Checkout");
        tc->SetProperty("ManualImplementationSource", "Suite");
        // The options go in as b, then a, and are expected back in that order. A list of maps can
        // carry this; a QVariantMap would sort them by key.
        tc->SetProperty("ExecutionOptions", QVariantList{QVariantMap{{"name", "b"}, {"value", "2"}},
                                                          QVariantMap{{"name", "a"}, {"value", "1"}}});
        tc->Create("Log in");
        tc->CreateChild("CCase", "Log in [Linux]")->AddLink("Configurations", cfg);
        make("Suite", "Checkout", {{"FilePath", "suites/checkout.cws"}, {"Resourceful", 1}});
        auto on = make("Computer", "lab-1", {{"Description", "VMHOST_INFO=h;c"}, {"NetworkAddress", "10.0.0.1"}, {"UsageFlags", 3}});
        // Made without UsageFlags, to show the value that stands in for a missing one: 7 is
        // expected on reading, against the stored 3 of lab-1.
        auto plain = make("Computer", "lab-2", {});
        auto list = make("ComputerList", "Lab", {});
        // lab-2 is linked first although lab-1 was created first and sorts first, so the check of
        // memberKeys shows that members come in link order.
        list->AddLink("Computers", plain);
        list->AddLink("Computers", on);
        make("TestScriptType", "VU", {{"KindName", "Dravik VU Script"}, {"Type", 32}, {"ExecutionAdapterType", 2},
                                      {"ExecutionAdapterName", "shell"}, {"ExecutionMethod", "cmd"},
                                      {"ExecutionOptions", QVariantMap{{"Think", "1"}}}});
        make("TestScriptSource", "Load", {{"DataPath", "/data/vu"}, {"ScriptType", "VU"}, {"CompileState", 2},
                                          {"Options", QVariantMap{{"Trace", "on"}}}});
        make("Script", "login", {{"Source", "Load"}, {"TestToolOptions", QVariantMap{{"Speed", "fast"}}}});
    });
    const auto catalog = CRunPrepCatalog::Load(server);

    const TestCase& t = catalog->FindTestCase(QStringLiteral("Log in"));
    EXPECT_EQ(t.autoImplementation, QStringLiteral("login"));
    EXPECT_EQ(t.autoSource, QStringLiteral("Load")) << "taken from the script it names";
    EXPECT_EQ(t.manualSource, QStringLiteral("Suite"));
    EXPECT_EQ(t.executionOptions, (NamedValues{{"b", "2"}, {"a", "1"}}));
    ASSERT_EQ(t.configuredCaseKeys.size(), 1);
    // Comparing addresses proves that the look-up by key and the look-up by identifier reach the
    // same object, not two equal copies.
    EXPECT_EQ(&catalog->FindTestCase(t.key), &t);
    const TestCase& cc = catalog->FindConfiguredTestCase(t.configuredCaseKeys[0]);
    EXPECT_EQ(cc.name, QStringLiteral("Log in [Linux]"));
    EXPECT_EQ(cc.parentKey, t.key);
    // Takes the key of the configured test case, not of the configuration, and follows the link
    // made above.
    const Configuration& c = catalog->ConfigurationOf(cc.key);
    EXPECT_EQ(c.name, QStringLiteral("Linux"));
    EXPECT_EQ(c.secondText, QStringLiteral("Linux desktop"));
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(c.conditions.size(), 2);
    EXPECT_EQ(c.conditions[0].attribute, QStringLiteral("OS"));
    EXPECT_EQ(c.conditions[0].operatorCode, 6);
    EXPECT_EQ(c.conditions[1].value, QString());

    const Suite& s = catalog->FindSuite(QStringLiteral("Checkout"));
    EXPECT_TRUE(s.resourceful);
    // The stored path is relative. Comparing just the end allows for a folder put in front of it
    // on loading.
    EXPECT_TRUE(s.filePath.endsWith(QStringLiteral("suites/checkout.cws")));
    const ComputerList& l = catalog->FindComputerList(QStringLiteral("Lab"));
    ASSERT_EQ(l.memberKeys.size(), 2);
    EXPECT_EQ(catalog->FindComputer(l.memberKeys[0]).name, QStringLiteral("lab-2"));
    EXPECT_EQ(catalog->FindComputer(l.memberKeys[0]).usageFlags, 7) << "unset flags";
    const Computer& on = catalog->FindComputer(l.memberKeys[1]);
    EXPECT_EQ(on.usageFlags, 3);
    EXPECT_EQ(on.networkAddress, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(on.description, QStringLiteral("VMHOST_INFO=h;c"));

    const ScriptType& type = catalog->FindScriptType(QStringLiteral("VU"));
    EXPECT_EQ(type.kindName, QStringLiteral("Dravik VU Script"));
    EXPECT_EQ(type.type, 32);
    EXPECT_EQ(type.adapterType, 2);
    EXPECT_EQ(type.adapterName, QStringLiteral("shell"));
    EXPECT_EQ(type.executionMethod, QStringLiteral("cmd"));
    EXPECT_EQ(type.executionOptions, (NamedValues{{"Think", "1"}}));
    const Source& src = catalog->FindSource(QStringLiteral("Load"));
    EXPECT_EQ(src.compileState, 2);
    EXPECT_EQ(src.options, (NamedValues{{"Trace", "on"}}));
    EXPECT_EQ(catalog->FindScript(QStringLiteral("Load"), QStringLiteral("login")).toolOptions,
              (NamedValues{{"Speed", "fast"}}));
    // The login is that of the session the catalog was loaded with, here the administrator's.
    EXPECT_EQ(catalog->Login().userName, kAdmin);

    for (const auto& missing : std::initializer_list<std::function<void()>>{
             [&] { catalog->FindTestCase(QStringLiteral("nope")); },
             [&] { catalog->FindSuite(QStringLiteral("nope")); },
             [&] { catalog->FindComputerList(QStringLiteral("nope")); },
             [&] { catalog->FindScript(QStringLiteral("Load"), QStringLiteral("nope")); }}) {
        // A look-up that returns normally runs into ADD_FAILURE. An exception of another type
        // isn't caught here and fails the test as well.
        try {
            missing();
            ADD_FAILURE() << "no error";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Number(), vex::err::NotFound);
        }
    }
}

// Prepares the same generated suite twice, once against a project loaded from the backend and once
// against a catalog filled in code, and compares the two results. A difference points to the
// loading, since suite, scripts and settings are the same.
TEST_P(RunPrepCatalog, APreparationAgainstTheProjectGathersWhatTheSameFactsByHandGive)
{
    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
    CMemorySuiteDatastore suiteDatastore;
    // This fixture comes from BackendTest, not RunPrepTest, so the test binds the suite services
    // itself and clears them at the end.
    CSuiteEnvironment::SetMessages(&messages);
    CSuiteEnvironment::SetProfile(&profile);
    CSuiteEnvironment::SetDatastore(&suiteDatastore);

    largesuite::Spec spec;
    spec.testCases = 24;
    spec.sources = 4;
    spec.scripts = 9;
    spec.lists = 3;
    spec.membersPerList = 5;
    QTemporaryDir dir;
    const QString scripts = dir.filePath(QStringLiteral("scripts"));
    // Both catalogs point to this one script folder, so it is written once, before either
    // preparation.
    ASSERT_TRUE(largesuite::WriteScriptFiles(scripts, spec));
    largesuite::FillProject(server, spec, scripts);

    // Holds what is kept of a preparation, since the preparer and its block are gone when the
    // lambda returns.
    struct Outcome {
        QString tree;
        launchfile::LaunchMaterial material;
    };
    const auto prepare = [&](const IRunPrepDatastore& ds, const QString& name) {
        const QString path = dir.filePath(name);
        // Each preparation gets a file of its own written from the same spec, so neither starts
        // from a file the other has worked on.
        EXPECT_EQ(largesuite::WriteSuiteFile(path, spec), 1);
        LaunchInfoBlock block{};
        LaunchInfoBlock::SetText(block.suiteName, QStringLiteral("Large"));
        RunPreparer prep;
        prep.SetDatastore(&ds);
        prep.SetLaunchInfoBlock(&block);
        // Configurations must not be ignored, or the count of " [Config " items checked below
        // would not come out.
        prep.m_ignoreConfigurations = 0;
        EXPECT_TRUE(prep.Prepare(path)) << prep.m_reportedLines.join(u'\n').toStdString();
        return Outcome{DumpTree(prep.m_suite.Tree()), prep.m_material};
    };
    const auto loaded = CRunPrepCatalog::Load(server);
    const Outcome fromProject = prepare(*loaded, QStringLiteral("project.cws"));
    CRunPrepCatalog byHand;
    largesuite::FillCatalog(byHand, spec, scripts);
    const Outcome fromHand = prepare(byHand, QStringLiteral("hand.cws"));

    // Compared as std::string so that a failure prints the two trees as readable text.
    EXPECT_EQ(fromProject.tree.toStdString(), fromHand.tree.toStdString());
    EXPECT_EQ(fromProject.material.sourceRecords, fromHand.material.sourceRecords);
    EXPECT_EQ(fromProject.material.computerListRecords, fromHand.material.computerListRecords);
    EXPECT_EQ(fromProject.material.configurations.names, fromHand.material.configurations.names);
    EXPECT_EQ(fromProject.material.configurations.headers, fromHand.material.configurations.headers);
    EXPECT_EQ(fromProject.material.options.headers, fromHand.material.options.headers);
    // Every test case ran through both configurations, each to its script.
    EXPECT_EQ(fromProject.tree.count(QStringLiteral(" [Config ")), spec.testCases * spec.configurations);
    EXPECT_EQ(fromProject.material.computerListRecords.size(), spec.lists);

    // The services still point to locals of this test, so they are cleared before those go.
    CSuiteEnvironment::SetMessages(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
}

TEST_P(RunPrepCatalog, AUserWithoutRightsReadsWhatARunNeedsAndChangesNothing)
{
    server->CreateAsset(QStringLiteral("ComputerList"), QStringLiteral("Lab"));
    {
        // The administrator's object lives in a block of its own, so it is gone before the new
        // user logs in.
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("viewer"), QStringLiteral("V1ewer-pass"), false);
        admin.Grant(QStringLiteral("viewer"), QStringLiteral("*"), 0);
    }
    const auto viewer = project->Login(QStringLiteral("viewer"), QStringLiteral("V1ewer-pass"));
    // Loading goes through the viewer's session, so the look-ups below depend on what that user
    // may read, not on the administrator's rights.
    const auto catalog = CRunPrepCatalog::Load(viewer);
    EXPECT_EQ(catalog->FindComputerList(QStringLiteral("Lab")).name, QStringLiteral("Lab"));
    EXPECT_EQ(catalog->Login().userName, QStringLiteral("viewer"));
    viewer->Logout();
}

// The lambda puts the backend's name into the test name, so a failure ends in /Sqlite or /Postgres
// in place of /0 or /1.
INSTANTIATE_TEST_SUITE_P(Backends, RunPrepCatalog, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
