#pragma once
// What run preparation reads of the project: test cases and configured test
// cases with their implementations and configurations, configurations with
// their attribute conditions, suites, computers and computer lists with their
// members, test-script sources, script types and scripts with their options,
// the server's settings and who is logged in.
//
// The preparer asks through IRunPrepDatastore. CRunPrepCatalog answers from
// a snapshot of the project that Load reads in a fixed number of set-based
// queries (one per asset type, one for the links), whatever the size of the
// suite, so a walk over thousands of test cases makes no round trip per item.
// Tests fill a catalog by hand with the Add functions, or subclass it to make
// one answer fail.
//
// How the facts are stored (the generic asset / property / link model):
// - "Case": "AutoImplementation" / "ManualImplementation" (the script
//   reference, or a suite's name) with "AutoImplementationSource" /
//   "ManualImplementationSource" (the test-script source's name, "Suite" for a
//   suite); a reference without a source property takes the "Source" of the
//   script of that name. "ExecutionOptions": a map or a list of
//   {"name","value"} maps. Its configured test cases are its "CCase" children,
//   in key order.
// - "CCase": the same implementation properties (empty: its test case's are
//   used by the preparer); its configuration is the first of its
//   "Configurations" links.
// - "Configuration": the value of each configuration attribute in a property
//   named after the attribute (attributes in key order); "AttributeOperators"
//   (a map attribute -> operator code 1..8, default 1) and "Description", the
//   second text of its Configurations.csv header.
// - "Suite": "FilePath", "Resourceful".
// - "Computer": "Description", "NetworkAddress", "UsageFlags" (7 when unset).
// - "ComputerList": its members are its "Computers" links, in link order.
// - "TestScriptSource": "DataPath", "ScriptType", "CompileState", "Options".
// - "TestScriptType": "KindName" (default: the type's name), "Type",
//   "ExecutionAdapterName", "ExecutionAdapterType", "ExecutionMethod",
//   "ExecutionOptions".
// - "Script": "Source", "FilePath", "Options", "TestToolOptions".
// Option collections are a map (name -> value, in name order) or a list of
// {"name","value"} maps (in list order).
//
// Every lookup throws _com_error like the datastore does: 9 when there is no
// such object.

#include "platform/vex/vexserver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::runprep
{

struct NamedValue {
    QString name;
    QString value;
    bool operator==(const NamedValue&) const = default;
};
using NamedValues = QList<NamedValue>;

struct Condition {
    QString attribute;
    QString value;
    int operatorCode = 1;
};

struct Configuration {
    QString key;
    QString name;
    QString secondText; // "Description"
    QList<Condition> conditions; // "InternalNameAttributes", empty values included
};

struct TestCase {
    QString key;
    QString name;
    bool configured = false;  // a "CCase"
    QString parentKey;        // a configured test case: its test case
    QString autoImplementation;
    QString autoSource;
    QString manualImplementation;
    QString manualSource;
    NamedValues executionOptions;
    QStringList configuredCaseKeys; // a test case: its configured test cases
    QString configurationKey;       // a configured test case: its configuration
};

struct Suite {
    QString key;
    QString name;
    QString filePath;
    bool resourceful = false;
};

struct Computer {
    QString key;
    QString name;
    QString description;
    QString networkAddress;
    int usageFlags = 7;
};

struct ComputerList {
    QString key;
    QString name;
    QStringList memberKeys;
};

struct ScriptType {
    QString key;
    QString name;
    QString kindName;
    int type = 0;        // "Type": 1 GUI, 32 minimises the main window
    int adapterType = 0; // "ExecutionAdapterType"
    QString adapterName; // "ExecutionAdapterName"
    QString executionMethod;
    NamedValues executionOptions;
};

struct Source {
    QString key;
    QString name;
    QString dataPath;
    QString scriptType;
    int compileState = 0; // 1 compiled, 2 compile needed
    NamedValues options;
};

struct Script {
    QString key;
    QString name;
    QString source;
    QString filePath;
    NamedValues options;
    NamedValues toolOptions;
};

// The logged-in user and project, for the command-line adapter's parameters
// and the launch file's project record.
struct RunLogin {
    QString userName;
    QString projectPath;
    QString projectName;
    QString dataFolder;
};

class IRunPrepDatastore
{
  public:
    virtual ~IRunPrepDatastore() = default;

    // By key or by name (the first of that name in key order).
    virtual const TestCase& FindTestCase(const QString& identifier) const = 0;
    virtual const TestCase& FindConfiguredTestCase(const QString& identifier) const = 0;
    // The first configuration of a configured test case.
    virtual const Configuration& ConfigurationOf(const QString& configuredCaseIdentifier) const = 0;
    virtual const Suite& FindSuite(const QString& nameOrKey) const = 0;
    virtual const Computer& FindComputer(const QString& nameOrKey) const = 0;
    virtual const ComputerList& FindComputerList(const QString& nameOrKey) const = 0;
    virtual const Source& FindSource(const QString& name) const = 0;
    virtual const ScriptType& FindScriptType(const QString& name) const = 0;
    // The script a source gives for an implementation reference (a script's
    // name or key); a script of another source is taken when the source has
    // none of that name.
    virtual const Script& FindScript(const QString& sourceName, const QString& reference) const = 0;
    // A named value of the server's settings ("Win32Path" ...); empty when unset.
    virtual QString Setting(const QString& name) const = 0;
    virtual RunLogin Login() const = 0;
};

class CRunPrepCatalog : public IRunPrepDatastore
{
  public:
    // Reads the snapshot through the server's own connection (the rights of
    // its user apply). Throws the datastore's _com_error.
    static std::shared_ptr<CRunPrepCatalog> Load(const IVexServerPtr& server);

    const TestCase& FindTestCase(const QString& identifier) const override;
    const TestCase& FindConfiguredTestCase(const QString& identifier) const override;
    const Configuration& ConfigurationOf(const QString& configuredCaseIdentifier) const override;
    const Suite& FindSuite(const QString& nameOrKey) const override;
    const Computer& FindComputer(const QString& nameOrKey) const override;
    const ComputerList& FindComputerList(const QString& nameOrKey) const override;
    const Source& FindSource(const QString& name) const override;
    const ScriptType& FindScriptType(const QString& name) const override;
    const Script& FindScript(const QString& sourceName, const QString& reference) const override;
    QString Setting(const QString& name) const override;
    RunLogin Login() const override { return m_login; }

    // ---- filling by hand (tests, tools). A key left empty gets a fresh one.
    TestCase& AddTestCase(TestCase testCase);
    // Adds the configured test case to its parent's list as well.
    TestCase& AddConfiguredTestCase(TestCase configured);
    Configuration& AddConfiguration(Configuration configuration);
    Suite& AddSuite(Suite suite);
    Computer& AddComputer(Computer computer);
    ComputerList& AddComputerList(ComputerList list);
    Source& AddSource(Source source);
    ScriptType& AddScriptType(ScriptType type);
    Script& AddScript(Script script);
    void SetSetting(const QString& name, const QString& value) { m_settings.insert(name, value); }
    void SetLogin(const RunLogin& login) { m_login = login; }

  private:
    template <class T> struct Table {
        QList<T> rows;
        QHash<QString, qsizetype> byKey;
        QHash<QString, qsizetype> byName; // the first of a name
        T& Add(T row);
        const T* Find(const QString& keyOrName) const;
    };
    QString FreshKey();
    template <class T> T& AddKeyed(Table<T>& table, T row);
    template <class T> static const T& Get(const Table<T>& table, const char* what, const QString& keyOrName);

    Table<TestCase> m_cases;
    Table<TestCase> m_configured;
    Table<Configuration> m_configurations;
    Table<Suite> m_suites;
    Table<Computer> m_computers;
    Table<ComputerList> m_lists;
    Table<Source> m_sources;
    Table<ScriptType> m_types;
    Table<Script> m_scripts;
    QHash<QString, QList<qsizetype>> m_scriptsByName; // every script of a name
    QHash<QString, QString> m_settings;
    RunLogin m_login;
    qint64 m_nextKey = 1;
};

// Option collections as stored: a map (name order) or a list of
// {"name","value"} maps; anything else gives none.
NamedValues NamedValuesOf(const QVariant& stored);

} // namespace vex::runprep
