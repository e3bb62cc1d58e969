#pragma once
// The run preparer: loads a suite file into a tree of its own (never a suite
// window the user has open), expands what the launcher cannot resolve by
// itself, checks it, saves the expanded suite, and gathers the launch-file
// and option-file material on the way.
//
// Expansion: test cases become the test scripts or nested suites that
// implement them, or the configured test cases of their configurations
// (which in turn become scripts or suites); nested suites become generated
// scenarios carrying copies of their groups' items; computer groups without
// computers take the run's. Checking: each referenced asset exists, nested
// suites are not recursive and hold no scenarios, transactors or computer
// resources of their own, and every computer group ends up with a computer.
//
// Every finding goes out as a line through ReportLine; an error ends the
// preparation with false. The preparer works on a copy: Prepare loads the
// file, and only a preparation that ends well saves the expanded suite back
// (through the suite's replace-on-complete writer), so a failed one leaves
// the file exactly as it was.
//
// One preparer belongs to one launch worker thread and is reused for each
// request. Calling order per request: SetDatastore, SetResources (when the
// run names computers), set m_ignoreConfigurations and m_codeCoverageMode,
// Prepare, and only when it returned true: the compile step's
// AddScriptOptions, WriteLaunchFile, then IsFileNonEmpty on the launch file.
//
// The launch-file and option-file members (WriteLaunchFile, the gatherers
// and the writers) are defined with the launch file and option file code.

#include "launch/launchfile.h"
#include "launch/launchinfoblock.h"
#include "launch/runoptionfiles.h"
#include "launch/runprepsuitedatastore.h"
#include "monitor/monitortree.h"
#include "platform/vex/vexrunprep.h"
#include "suite/groupresourcearray.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vex {
class _com_error;
}

class RunPreparer
{
  public:
    using Datastore = vex::runprep::IRunPrepDatastore;
    using LineSink = std::function<void(const QString&)>;

    // Item-record words the preparer sets in what it inserts or copies.
    static constexpr int kNestedSuiteFirstWord = 119;
    static constexpr int kNestedSuiteSecondWord = 0x40;
    static constexpr int kCopiedTestCaseFirstWord = 64;
    // Flags of a test-case record.
    static constexpr int kPlainTestCase = 0x4;
    static constexpr int kImplementationResolved = 0x8;

    RunPreparer();
    ~RunPreparer();
    RunPreparer(const RunPreparer&) = delete;
    RunPreparer& operator=(const RunPreparer&) = delete;

    // ---- set by the caller
    // The datastore the walk asks (not owned; must outlive Prepare and
    // WriteLaunchFile).
    void SetDatastore(const Datastore* datastore)
    {
        m_datastore = datastore;
        m_suiteDatastore = CRunPrepSuiteDatastore(datastore);
    }
    // Deep copy of the computers and computer lists chosen for the run.
    void SetResources(const CGroupResourceArray& resources);
    // Where the progress lines go (the launch view of the request). Lines
    // are kept in m_reportedLines as well.
    void SetLineSink(LineSink sink) { m_lineSink = std::move(sink); }
    // The launch-info block the preparation reads and writes (suite name,
    // suite mode, user-option member list); the application's by default.
    void SetLaunchInfoBlock(LaunchInfoBlock* block) { m_block = block; }

    // ---- the preparation
    // The whole preparation of the suite file at suitePath. True: the file
    // now holds the expanded suite and the gathered material is ready for
    // WriteLaunchFile. False: an error was reported, or the suite failed to
    // load or to save; the file is unchanged.
    bool Prepare(const QString& suitePath);

    // Whether the script file of a script of source exists (true when the
    // source's script type keeps no files to look for). Also used by the
    // suite editor.
    bool ResolveScriptPath(const vex::runprep::Source& source, const QString& scriptName);
    // True when the file opens for reading and is not empty.
    static bool IsFileNonEmpty(const QString& path);

    void ReportLine(const QString& text);
    // "General error encountered processing suite before execution.  Error #%1"
    void ReportComError(const vex::_com_error& error);

    // ---- launch file and its gatherers
    bool WriteLaunchFile(LaunchInfoBlock& block);
    bool BuildToolPathsRecord();
    bool AddSourceRecord(const vex::runprep::Source& source);
    bool CollectUserOptionNames();
    bool CollectVmHostRecords();
    // The `V` record of a suite computer, or empty (after its warning lines).
    QString VmHostRecordFor(const CComputer& computer);
    // Called by the compile step for each script it found ready.
    void AddScriptOptions(const QString& sourceName, const QString& scriptReference, const QStringList& values);

    // ---- run option files and their gatherers
    bool AddTypeOptions(const vex::runprep::ScriptType& type);
    bool AddScriptOptionBlocks(const vex::runprep::Source& source, const QString& scriptReference);
    // The index of the configuration of a configured test case in
    // m_configurationNames, registering it when new.
    qint32 RegisterConfiguration(const QString& configuredCaseIdentifier);
    bool WriteConfigurationsFile(const QString& path);
    bool WriteExecOptionsFile(const QString& path);
    bool WriteTestToolOptionsFile(const QString& path);

    // ---- the walk (one step each; false stops the preparation after the
    // step reported its line)
    bool ExpandSuite();
    bool CheckGroup(TreeItem item);
    bool SetNextAvailableCount(TreeItem item);
    bool CheckTestCase(TreeItem item);
    bool ExpandTestCase(TreeItem item, const vex::runprep::TestCase& testCase);
    bool InsertConfiguredTestCases(TreeItem item, const vex::runprep::TestCase& testCase);
    bool InsertConfiguredTestCase(TreeItem parent, const QString& identifier);
    bool PrepareConfiguredTestCase(TreeItem item, const vex::runprep::TestCase& configured);
    bool InsertImplementation(TreeItem item, const vex::runprep::TestCase& testCase);
    // The implementation reference of a test case by the profile's
    // preference, with its source name and execution options.
    QString ResolveImplementation(const vex::runprep::TestCase& testCase, QString* sourceName,
                                  vex::runprep::NamedValues* options);
    bool InsertScriptItem(TreeItem parent, const QString& implementation, const QString& sourceName,
                          const vex::runprep::NamedValues& options);
    bool InsertSuiteImplementation(TreeItem parent, const QString& suiteReference);
    bool CheckScript(TreeItem item);
    // Looks for file in folder, in its "DefaultTestScriptDatastore" and
    // "Vex_Scripts" sub-folders, then in its sub-folders (all of them when
    // recursive); file may hold wildcards.
    static bool FindScriptFile(const QString& folder, const QString& file, bool recursive);

    // ---- nested suites
    bool ExpandNestedSuite(TreeItem item);
    bool CheckSuiteRecursion(const QString& currentKey, const QString& candidateKey);
    bool SnapshotNestedGroups(CSuite& nested);
    CMonitorTree* SnapshotNestedItem(CSuite& nested, TreeItem item);
    static std::unique_ptr<CTreeItemData> CopyItemData(const CItemTree& tree, TreeItem item);
    bool InsertNestedScenarios(TreeItem scenariosRoot);
    bool InsertSnapshotChildren(TreeItem parent, CMonitorTree* snapshot);

    // ---- gathered material (launch file and option files). The names are
    // views of m_material, which the launch file writer takes whole.
    launchfile::LaunchMaterial m_material;
    QStringList& m_configurationNames = m_material.configurations.names;
    QStringList& m_configurationHeaders = m_material.configurations.headers;
    QStringList& m_configurationConditions = m_material.configurations.conditions;
    QStringList& m_computerListRecords = m_material.computerListRecords;
    QStringList& m_optionLines = m_material.options.lines;
    QStringList& m_optionHeaders = m_material.options.headers;
    QStringList& m_toolOptionLines = m_material.toolOptions.lines;
    QStringList& m_toolOptionHeaders = m_material.toolOptions.headers;
    QStringList& m_sourceRecords = m_material.sourceRecords;
    QStringList& m_compileOptionRecords = m_material.compileOptionRecords;
    QString& m_toolPathsRecord = m_material.toolPathsRecord;
    QStringList& m_vmHostRecords = m_material.vmHostRecords;

    // ---- the suite and the walk
    QString m_suitePath;
    CSuite m_suite;
    CGroupResourceArray m_runResources;
    // The record generated for the nested suite expanded last; every
    // scenario item inserted for it holds a copy of its own.
    std::unique_ptr<ScenarioItemData> m_nestedScenario;
    // Snapshots of the top-level groups of the nested suite being expanded.
    std::vector<std::unique_ptr<CMonitorTree>> m_snapshots;
    // Low byte non-zero: a test case runs its own implementation even when
    // it has configurations.
    qint32 m_ignoreConfigurations = 1;
    // 0 "Always", 1 "Never", 2 "Only when specified"; the `Q` record.
    qint32 m_codeCoverageMode = 2;
    quint8 m_groupUsesLocalComputer = 0;
    quint8 m_playsGuiOnLocalComputer = 0;
    quint8 m_runsType32OnLocalComputer = 0;
    // Suite key -> keys of the suites that include it, directly or through
    // others (keys compare exactly).
    QHash<QString, QStringList> m_suiteInclusion;
    QString m_currentSuiteKey;
    TreeItem m_lastNestedScenarioItem = nullptr;

    // ---- what the preparer talks to
    const Datastore* m_datastore = nullptr;
    LaunchInfoBlock* m_block = nullptr;
    LineSink m_lineSink;
    QStringList m_reportedLines;

    // ---- launch file additions
    // The monitor state whose view mask and resource update rate give the
    // `u` record (the application's); none: no `u` record.
    void SetMonitorHost(const CMonitorHost* host) { m_monitorHost = host; }
    // The run's test log's "VPPath" and "UAWPath" by the log's identifier,
    // for the `g` record; throws the datastore's _com_error. None: both
    // empty.
    using LogPathReader = std::function<QStringList(const QString& logId)>;
    void SetLogPathReader(LogPathReader reader) { m_logPathReader = std::move(reader); }
    const CMonitorHost* m_monitorHost = nullptr;
    LogPathReader m_logPathReader;
    // ---- end of launch file additions

  private:
    const Datastore& Store() const;
    LaunchInfoBlock& Block();
    // Adds a computer to the suite's computer list, or counts one more use.
    void AddSuiteComputer(const QString& assetName, const QString& displayName, int kind = 1);
    // The nested suite's name as its messages give it (no blanks).
    QString NestedSuiteLabel() const;

    CSuite* m_nestedSuite = nullptr; // the nested suite being snapshotted
    bool m_snapshotFailed = false;
    QHash<QString, CComputer*> m_computerIndex; // suite computers by asset name
    // What the suite files' reading asks, answered from m_datastore.
    CRunPrepSuiteDatastore m_suiteDatastore{nullptr};
};

// The kind a test script item takes for a test-script source.
int ScriptKindForSource(const QString& sourceName);
