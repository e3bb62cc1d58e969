/*
 * Builds suites for a run and passes runs on. BuildTemporarySuite obtains an asset, fills an
 * in-memory CSuite tree with a group and the chosen items, then saves it to the path the asset
 * reported. RunSuite turns computer names into resources and goes through LaunchSuite to the entry
 * held in g_launchEntry. That pointer is shared by the whole process, while the server reference
 * and the two name counters belong to one component. Depending on the method, server errors are
 * shown, swallowed or rethrown.
 */
#include "launch/schedulecomponent.h"

#include "launch/launchinfoblock.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlog.h"
#include "platform/vex/vextypes.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <climits>

namespace {

const QString kTemporarySuiteName = QStringLiteral("Temporary Suite %1!d!");
constexpr int kParallelSelectorName = 873; // the name of selector type 7
constexpr int kDelaySecondsCaption = 858;
constexpr int kDelayUntilCaption = 860;
constexpr int kMaxCreateErrors = 7;

// A borrowed pointer. The atomic makes reading and swapping it indivisible across threads but does
// not keep the entry alive, so its owner must keep it until it is removed and no Launch is
// running.
std::atomic<ILaunchEntry*> g_launchEntry{nullptr};

void Show(const vex::_com_error& e)
{
    DisplayDatastoreError(e.Number() != 0 ? e.Number() : int(e.Error()), e.Description());
}

void RequireServer(const vex::IVexServerPtr& server)
{
    if (!server)
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("No project is open."));
}

// The test case or configured test case of a name, as the suite stores it.
std::unique_ptr<TestCaseItemData> TestCaseRecord(const QString& name)
{
    ISuiteDatastore& ds = CSuiteEnvironment::Datastore();
    auto record = std::make_unique<TestCaseItemData>();
    record->weight = 1;
    record->iterations = 1;
    record->method = record->delay = record->time = 0;
    record->word8 = 0;
    record->word9 = 0;
    // A plain test case is looked up first, so it hides a configured one of the same name. Only a
    // not-found answer goes on to the second lookup; another error is thrown at once, because it
    // does not tell whether the name exists.
    const DsResult<DsTestCase> plain = ds.TestCaseByName(name);
    if (plain.ok()) {
        record->flags = TestCaseItemData::kIsTestCase;
        record->testCaseName = plain.value.name;
        record->itemName = plain.value.name;
        return record;
    }
    if (!plain.notFound())
        vex::ThrowError(plain.error, plain.description);
    const DsResult<DsTestCase> configured = ds.ConfiguredTestCaseByName(name);
    if (!configured.ok())
        vex::ThrowError(configured.notFound() ? vex::err::NoSuchTestCase : configured.error,
                        configured.notFound() ? QStringLiteral("The test case \"%1\" does not exist.").arg(name)
                                              : configured.description);
    // Flags of 0, without kIsTestCase, are what tell a configured test case from a plain one.
    record->flags = 0;
    record->testCaseName = configured.value.name;
    record->itemName = configured.value.name;
    return record;
}

} // namespace

ILaunchEntry* SetLaunchEntry(ILaunchEntry* entry)
{
    return g_launchEntry.exchange(entry);
}

ILaunchEntry* GetLaunchEntry()
{
    return g_launchEntry.load();
}

CScheduleComponent::CScheduleComponent(vex::IVexServerPtr server) : m_server(std::move(server)) {}

QString CScheduleComponent::MakeUniqueSuiteName()
{
    return NextFreeSuiteName(SuiteString(suitestr::UniqueSuiteName), m_nextSuiteNumber);
}

vex::IVexAssetPtr CScheduleComponent::CreateTemporarySuiteAsset()
{
    int errors = 0;
    // Stopping below INT_MAX keeps the increment from overflowing; when the numbers run out, the
    // result is null.
    while (m_nextTemporaryNumber < INT_MAX) {
        // The number is used up before the name is tried, so neither a taken name nor a failed one
        // comes round again. With the counter at 1, "Temporary Suite 1" taken and 2 failing to
        // create, 3 is tried next; if that works, the next call starts at 4.
        const QString name = FormatInserts(kTemporarySuiteName, {QString::number(m_nextTemporaryNumber++)});
        if (FindSuiteAssetByName(name))
            continue;
        try {
            RequireServer(m_server);
            vex::IVexAssetPtr asset = m_server->NewAsset(QString::fromLatin1(vex::type::Suite));
            asset->Create(name);
            return asset;
        } catch (const vex::_com_error&) {
            // The count covers the whole call: names skipped as taken do not reset it. The first
            // six errors just move on to the next number, and the seventh is rethrown unchanged.
            if (++errors == kMaxCreateErrors)
                throw;
        }
    }
    return nullptr;
}

vex::IVexAssetPtr CScheduleComponent::BuildTemporarySuite(const QString& suiteName, const QStringList& testCaseNames,
                                                          const QStringList& sourceNames,
                                                          const QStringList& scriptNames,
                                                          const QList<const VexVariantPairs*>* optionSources,
                                                          bool noParallelSelector, qint32 delayMode,
                                                          qint32 delayValue)
{
    // Declared outside the try so that the return after the catch can still hand back an asset
    // created before a later step failed.
    vex::IVexAssetPtr asset;
    try {
        RequireServer(m_server);
        if (suiteName.isEmpty()) {
            asset = CreateTemporarySuiteAsset();
            if (!asset)
                return nullptr;
        } else {
            asset = m_server->NewAsset(QString::fromLatin1(vex::type::Suite));
            asset->Create(suiteName);
        }

        CSuite suite;
        suite.SetFilePath(asset->Property(QStringLiteral("FilePath")).toString());
        suite.name = asset->Name();
        suite.SetGroupMode(CSuite::ModeComputerGroups);
        suite.userOptions.Add(CUserOption::MakeDefaultAll());

        CItemTree& tree = suite.Tree();
        auto group = std::make_unique<GroupItemData>();
        group->kind = KindComputerGroup;
        group->name = asset->Name();
        group->fixedUsers = -1;
        group->percentage = -1;
        group->tailWord = 0;
        const TreeItem groupItem = InsertSuiteTreeItem(tree, suite.GroupRoot(), asset->Name(), KindComputerGroup);
        tree.SetItemData(groupItem, std::move(group));
        suite.runOptions.promptForComputers = 1; // the modified word of a new suite

        // Mode 1 becomes delay kind 2 and mode 2 becomes kind 0; any other mode adds no delay.
        // Mode 2 with value 90 gives kind 0, seconds 90 and the seconds caption. The item goes
        // under the group ahead of the selector, not inside it.
        if (delayMode == 1 || delayMode == 2) {
            auto delay = std::make_unique<DelayItemData>();
            delay->delayKind = delayMode == 1 ? 2 : 0;
            delay->weight = 1;
            delay->seconds = delayValue;
            const QString caption = SuiteString(delayMode == 1 ? kDelayUntilCaption : kDelaySecondsCaption);
            tree.SetItemData(InsertSuiteTreeItem(tree, groupItem, caption, KindDelay), std::move(delay));
        }

        // Test cases and scripts go under the selector when there is one, otherwise straight under
        // the group.
        TreeItem parent = groupItem;
        if (!noParallelSelector) {
            auto selector = std::make_unique<SelectorItemData>();
            selector->type = 7;
            selector->count = 1;
            selector->weight = 1;
            parent = InsertSuiteTreeItem(tree, groupItem, SuiteString(kParallelSelectorName), KindSelectorParallel);
            tree.SetItemData(parent, std::move(selector));
        }

        for (const QString& name : testCaseNames) {
            std::unique_ptr<TestCaseItemData> record = TestCaseRecord(name);
            // Kind and caption are taken out before the record is moved: the insertion and the
            // move are arguments of one call, and C++ does not fix which is evaluated first.
            const int kind = GetSuiteItemIcon(*record);
            const QString caption = record->itemName;
            tree.SetItemData(InsertSuiteTreeItem(tree, parent, caption, kind), std::move(record));
        }

        CScriptTypeManager& types = *GetScriptTypeManager();
        for (qsizetype i = 0; i < scriptNames.size(); ++i) {
            // value() gives an empty string past the end, so a source list shorter than the script
            // list is not read out of range.
            const QString source = sourceNames.value(i);
            auto record = std::make_unique<ScriptItemData>();
            record->name = GetScriptDisplayName(scriptNames[i], source);
            record->location = scriptNames[i];
            record->source = source;
            record->iterations = 1;
            record->weight = 1;
            // No list, a list that is too short or a null entry leaves this record's options as
            // they were constructed.
            if (optionSources && i < optionSources->size() && optionSources->at(i))
                record->options.LoadFromScript(optionSources->at(i));
            const QString caption = record->name;
            const TreeItem item = InsertSuiteTreeItem(tree, parent, caption, types.CodeForType(source));
            tree.SetItemData(item, std::move(record));
        }

        // The project's suite folder may not exist yet. A suite file that
        // cannot be written has said so; the asset stays.
        if (!suite.filePath.isEmpty())
            QDir().mkpath(QFileInfo(suite.filePath).absolutePath());
        suite.SaveFile();
    } catch (const vex::_com_error& e) {
        Show(e);
    }
    return asset;
}

CGroupResourceArray CScheduleComponent::MakeResources(const QStringList& computers,
                                                      const QStringList& computerLists)
{
    CGroupResourceArray resources;
    for (const QString& name : computers) {
        CGroupResource resource;
        resource.ResolveComputer(name);
        resources.Add(resource);
    }
    for (const QString& name : computerLists) {
        CGroupResource resource;
        resource.ResolveComputerList(name);
        resources.Add(resource);
    }
    return resources;
}

void CScheduleComponent::RunSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                                  vex::IVexAssetPtr log, const QStringList& computers,
                                  const QStringList& computerLists, bool temporarySuite,
                                  bool ignoreConfigurations, qint32 codeCoverage, qint32 userCount)
{
    // userCount is last here but comes before the flags in LaunchSuite. A swapped order would
    // still compile, since bool and qint32 convert to each other. The call is virtual, so an
    // override receives these runs too.
    LaunchSuite(std::move(suite), std::move(build), std::move(logFolder), std::move(log),
                MakeResources(computers, computerLists), userCount, temporarySuite, ignoreConfigurations,
                codeCoverage);
}

void CScheduleComponent::LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build,
                                     vex::IVexAssetPtr logFolder, vex::IVexAssetPtr log,
                                     const CGroupResourceArray& resources, qint32 userCount, bool temporarySuite,
                                     bool ignoreConfigurations, qint32 codeCoverage)
{
    // The pointer is read once, so the test and the call below use the same entry even if another
    // is installed meanwhile.
    if (ILaunchEntry* entry = GetLaunchEntry()) {
        SuiteLaunch launch;
        launch.suite = std::move(suite);
        launch.build = std::move(build);
        launch.logFolder = std::move(logFolder);
        launch.log = std::move(log);
        launch.resources.Copy(resources);
        launch.userCount = userCount;
        launch.temporarySuite = temporarySuite;
        launch.ignoreConfigurations = ignoreConfigurations;
        launch.codeCoverage = codeCoverage;
        entry->Launch(std::move(launch));
        return;
    }
    // Nothing is launched in this edition; the references end here.
    suite.reset();
    build.reset();
    logFolder.reset();
    log.reset();
}

vex::IVexAssetPtr CScheduleComponent::SuiteNamedInProfile(const QString& section, const QString& key) const
{
    const QString name = CSuiteEnvironment::Profile().GetString(section, key, {});
    // An empty name is not looked up on the server; the caller gets the same null as for a failed
    // lookup.
    if (name.isEmpty() || !m_server)
        return nullptr;
    try {
        return m_server->AssetByName(QString::fromLatin1(vex::type::Suite), name);
    } catch (const vex::_com_error&) {
        return nullptr;
    }
}

vex::IVexAssetPtr CScheduleComponent::GetLastRunSuite() const
{
    return SuiteNamedInProfile(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"));
}

vex::IVexAssetPtr CScheduleComponent::GetLastOpenedSuite() const
{
    return SuiteNamedInProfile(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"));
}

void CScheduleComponent::CloseRunLog(LaunchInfoBlock& block) const
{
    if (block.logOpen == 0)
        return;
    try {
        RequireServer(m_server);
        const QString id = LaunchInfoBlock::Text(block.testLogId);
        const vex::IVexLogPtr log = m_server->LogByKey(id);
        if (!log)
            vex::ThrowError(vex::err::NotFound, QStringLiteral("The run's test log was not found."));
        log->Close();
        // Cleared only after Close returns: when the log lookup or Close throws, the mark stays
        // set and a later call tries again. A block whose mark is already 0 returns at the top
        // without touching the server.
        block.logOpen = 0;
    } catch (const vex::_com_error& e) {
        Show(e);
    }
}

void CScheduleComponent::CloseRunLog() const
{
    CloseRunLog(TheLaunchInfoBlock());
}
