/*
 * Expands a suite's tree in place until it holds what a run needs: configured test cases,
 * implementing scripts and suites, and nested suites turned into scenarios. Prepare loads the
 * suite, ExpandSuite walks it in two passes, and a dispatch on the item's kind picks the check for
 * it. Checks insert children below their item and the walk then reaches those, so expansion goes
 * on without the checks calling each other. Launch records gather in m_material, computers in the
 * suite's own list. A check that returns false ends the preparation, and the suite is then not
 * saved.
 */
#include "launch/runpreparer.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vex::runprep;

namespace
{
// The lines of the walk.
const char kNoComputer[] = "ERROR: No computer or computer list has been selected to run the group %1.  Edit the "
                           "run properties of this group and select at least one computer.";
const char kListDeleted[] = "ERROR! Referenced computer list has been deleted.";
const char kNoTestCase[] = "Error TestCase \"%1\" does not exist.";
const char kSourceNotConfigured[] = "ERROR! Test script source not configured properly";
const char kImplementingSuiteDeleted[] = "ERROR!  Suite used as testcase implementation has been deleted.";
const char kRecursive[] = "ERROR!  Suite is recursive.  Execution aborted.";
const char kGeneralError[] = "General error encountered processing suite before execution.  Error #%1";
const char kNoSuite[] = "ERROR!  Suite \"%1\" does not exist.";
const char kResourceful[] = "ERROR!  Suite \"%1\" references computer resources.  Computer resource references "
                            "not allowed in a nested suite.";
const char kEmptySuite[] = "ERROR!. Suite %1 is empty.  Execution aborted.";
const char kNestedScenario[] = "ERROR!  Scenarios in a nested suite not allowed.  (Suite %1)";
const char kNestedTransactor[] = "ERROR!  Transactors in a nested suite not allowed.  (Suite %1)";
const char kPerformanceSuite[] = "Performance Testing suites not allowed to be inserted in suite";
const char kScenarioWord[] = "Scenario";
const char kSuiteSource[] = "Suite";

QString Line(const char* text, const QString& arg)
{
    return QString::fromLatin1(text).arg(arg);
}

template <class T> T* RecordOf(const CItemTree& tree, TreeItem item)
{
    // Gives null both for an item without data and for data of another type, which lets the checks
    // pass over items that are not theirs.
    return dynamic_cast<T*>(tree.GetItemData(item));
}

CExecutionOptionArray OptionsOf(const NamedValues& values)
{
    CExecutionOptionArray out;
    for (const NamedValue& v : values)
        out.append(CExecutionOption{v.name, v.value});
    return out;
}

// The kind of a test-case item (21 to 28), from what the datastore gives:
// plain test cases by their implementations, configured ones by their own,
// else by their test case's.
int TestCaseKind(const IRunPrepDatastore& ds, const TestCase& t)
{
    const bool automated = !t.autoImplementation.isEmpty();
    const bool manual = !t.manualImplementation.isEmpty();
    if (!t.configured)
        return automated ? 22 : manual ? 23 : 21;
    if (automated)
        return 25;
    if (manual)
        return 26;
    // A configured test case with no implementation of its own takes its kind from its parent: a
    // parent with just a manual one gives 28. A parent that cannot be found counts like one
    // without implementations and gives 24.
    try {
        const TestCase& parent = ds.FindTestCase(t.parentKey);
        return !parent.autoImplementation.isEmpty() ? 27 : !parent.manualImplementation.isEmpty() ? 28 : 24;
    } catch (const _com_error&) {
        return 24;
    }
}

// A file name that stays inside its folder: no separators, no "..".
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("..") &&
           name != QLatin1String(".");
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Searches depth first: the folder itself, then the two subfolders with fixed names, then the
// subfolders in name order. The first hit ends the search, and a folder that does not exist is
// simply a miss.
bool FindScriptFileIn(const QString& folder, const QString& file, bool recursive, int depth)
{
    // A folder loop through links, or an absurdly deep tree, ends the search.
    if (depth > 32)
        return false;
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const bool wildcard = file.contains(u'*') || file.contains(u'?');
    // A name with a wildcard is matched against the folder's listing, hidden files included, while
    // a plain name is asked for directly. Manual scripts come as "Login.*", since their extension
    // in the table below is "*". A folder of that name does not count in either case.
    if (wildcard ? !dir.entryList({file}, QDir::Files | QDir::Hidden).isEmpty()
                 : QFileInfo(dir.filePath(file)).isFile())
        return true;
    for (const char* sub : {"DefaultTestScriptDatastore", "Vex_Scripts"}) {
        const QString path = dir.filePath(QLatin1String(sub));
        if (QFileInfo(path).isDir() && FindScriptFileIn(WithSlash(path), file, recursive, depth + 1))
            return true;
    }
    // Linked folders are left out here, but the two fixed names above are tested with isDir, which
    // follows links. The depth limit is what ends a loop made that way.
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (FindScriptFileIn(WithSlash(e.filePath()), file, recursive, depth + 1))
            return true;
        if (!recursive)
            break;
    }
    return false;
}

// The extension a script type's kind keeps its scripts under; empty: none.
QString ExtensionOfKind(const QString& kindName)
{
    // A kind outside the table gives an empty extension, which ResolveScriptPath takes to mean
    // that there is no file to look for.
    static const std::pair<const char*, const char*> table[] = {
        {"Dravik GUI Script", "rec"}, {"Dravik VU Script", "s"}, {"C++ Script", "cpp"}, {"Java Script", "java"},
        {"VB Script", "vbp"},         {"Manual Script", "*"},    {"C Script", "c"}};
    for (const auto& [kind, ext] : table)
        if (kindName == QLatin1String(kind))
            return QLatin1String(ext);
    return {};
}
} // namespace

int ScriptKindForSource(const QString& sourceName)
{
    return CSuiteServices::Instance().GetScriptTypeManager().CodeForType(sourceName);
}

RunPreparer::RunPreparer() = default;

RunPreparer::~RunPreparer() = default;

const RunPreparer::Datastore& RunPreparer::Store() const
{
    // Throws instead of returning null, so callers can chain a lookup to the result without a test
    // of their own.
    if (!m_datastore)
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Run preparation has no datastore connection."));
    return *m_datastore;
}

void RunPreparer::SetResources(const CGroupResourceArray& resources)
{
    m_runResources.Copy(resources);
}

void RunPreparer::ReportLine(const QString& text)
{
    // The line is kept before the sink is called, so the list of reported lines does not depend on
    // a sink being set.
    m_reportedLines << text;
    if (m_lineSink)
        m_lineSink(text);
}

void RunPreparer::ReportComError(const _com_error& error)
{
    ReportLine(Line(kGeneralError, QString::number(error.Number())));
}

bool RunPreparer::IsFileNonEmpty(const QString& path)
{
    QFile f(path);
    // A file that exists but cannot be opened for reading counts as empty.
    return f.open(QIODevice::ReadOnly) && f.size() > 0;
}

// ---- the preparation

bool RunPreparer::Prepare(const QString& suitePath)
{
    // State left by an earlier call is dropped first. The resources given to SetResources and the
    // lines already reported are not part of that, so SetResources has to come before this call
    // when a group may have no computers of its own.
    m_suitePath = suitePath;
    m_material.Clear();
    m_nestedScenario.reset();
    m_lastNestedScenarioItem = nullptr;
    m_snapshots.clear();
    m_groupUsesLocalComputer = m_playsGuiOnLocalComputer = m_runsType32OnLocalComputer = 0;
    m_nestedSuite = nullptr;
    m_snapshotFailed = false;
    // The index holds plain pointers into the suite's computer list and must not outlive it, so it
    // is emptied before the suite is reset, here and at the end.
    m_computerIndex.clear();

    // The suite's own tree: nothing the user has open is touched.
    m_suite.Reset();
    m_suite.SetDatastore(&m_suiteDatastore);
    m_suite.SetFilePath(suitePath);
    m_suite.name = suitePath;
    bool ok = false;
    try {
        if (m_suite.Load() == 1) {
            // Computers loaded with the suite go into the index, so that AddSuiteComputer raises
            // their count instead of listing them a second time.
            for (const auto& c : m_suite.computers)
                m_computerIndex.insert(c->assetName, c.get());
            Block().suiteMode = m_suite.GetMode();
            // The suite is saved back only when the whole preparation went
            // well; the writer replaces the file once the new one is complete.
            ok = ExpandSuite() && m_suite.SaveFile() == 1;
        }
    } catch (const _com_error& e) {
        ReportComError(e);
        ok = false;
    }
    // The inclusions belong to this one walk. If they stayed, the next preparation could take a
    // harmless suite for a recursive one.
    m_suiteInclusion.clear();
    m_computerIndex.clear();
    // A failed walk can leave the tree half expanded, so the suite is emptied rather than handed
    // on in that state.
    if (!ok)
        m_suite.Reset();
    return ok;
}

LaunchInfoBlock& RunPreparer::Block()
{
    // A block set on this preparer goes before the shared one.
    return m_block ? *m_block : TheLaunchInfoBlock();
}

bool RunPreparer::ExpandSuite()
{
    CItemTree& tree = m_suite.Tree();
    // CheckSuiteRecursion compares against this key, so it has to name the suite being walked
    // before the first item is dispatched.
    m_currentSuiteKey = LaunchInfoBlock::Text(Block().suiteName);
    const TreeItem groupRoot = FirstRoot(tree);
    const TreeItem scenarioRoot = ScenariosRoot(tree);
    CScriptTypeManager& types = CSuiteServices::Instance().GetScriptTypeManager();

    // The result says whether the walk may go on, not whether something was done: a kind that no
    // branch knows gives true and is passed over. A branch that returns false has the whole
    // preparation stop.
    const auto dispatch = [&](TreeItem item, bool firstPass) -> bool {
        const int kind = tree.GetItemImage(item);
        if (IsGroupKind(kind))
            return CheckGroup(item);
        if (kind == KindSelectorParallel)
            return SetNextAvailableCount(item);
        if (kind == KindExecutable) {
            // In the second pass an executable is passed over with true, so the tool paths record
            // is asked for in the first pass alone.
            if (!firstPass)
                return true;
            try {
                return BuildToolPathsRecord();
            } catch (const _com_error& e) {
                ReportComError(e);
                return false;
            }
        }
        if (kind == KindNestedSuite)
            return ExpandNestedSuite(item);
        if (IsTestCaseKind(kind))
            return CheckTestCase(item);
        if (types.IsScriptKind(kind))
            return CheckScript(item);
        return true;
    };

    // First pass: the groups and everything in them. Items a check inserts
    // below the current one come next in pre-order, so they are walked too.
    if (groupRoot) {
        // Pre-order is not held inside the group root, so the walk must stop by itself at the
        // scenario root. Without a scenario root it runs until there is no next item.
        for (TreeItem item = tree.GetChild(groupRoot); item && item != scenarioRoot;) {
            if (!dispatch(item, true))
                return false;
            item = tree.GetNextItemPreOrder(item);
        }
    }
    CollectUserOptionNames();
    CollectVmHostRecords();
    // Second pass: the scenario definitions, each walked under the key of
    // the suite it came from.
    if (scenarioRoot) {
        const QString topKey = LaunchInfoBlock::Text(Block().suiteName);
        // Nested suites met in the first pass have become scenarios under this root by now, with
        // their contents copied but not yet expanded. This pass does that expansion.
        for (TreeItem item = tree.GetChild(scenarioRoot); item;) {
            const int kind = tree.GetItemImage(item);
            // A scenario directly below the root switches the current key and is not dispatched
            // itself. The items below it are then checked for recursion against the suite they
            // came from; a scenario without a source key belongs to the suite being prepared.
            if (IsScenarioKind(kind) && tree.GetParent(item) == scenarioRoot) {
                const auto* s = RecordOf<ScenarioItemData>(tree, item);
                m_currentSuiteKey = s && !s->sourceSuiteKey.isEmpty() ? s->sourceSuiteKey : topKey;
            } else if (!dispatch(item, false)) {
                return false;
            }
            item = tree.GetNextItemPreOrder(item);
        }
    }
    return true;
}

void RunPreparer::AddSuiteComputer(const QString& assetName, const QString& displayName, int kind)
{
    // The master is not an entry of the computer list, and an empty name has nothing to be listed
    // under.
    if (assetName.isEmpty() || assetName == CGroupResource::kMaster)
        return;
    // A computer met again is counted, not added: one that belongs to two different lists ends up
    // listed once with a count of 2.
    if (CComputer* c = m_computerIndex.value(assetName)) {
        ++c->refCount;
        return;
    }
    auto c = std::make_unique<CComputer>();
    c->kind = kind;
    c->refCount = 1;
    c->assetName = assetName;
    c->displayName = displayName;
    // The plain pointer goes into the index before the move, because c is empty once the list has
    // taken it over.
    m_computerIndex.insert(assetName, c.get());
    m_suite.computers.push_back(std::move(c));
}

bool RunPreparer::CheckGroup(TreeItem item)
{
    CItemTree& tree = m_suite.Tree();
    auto* group = RecordOf<GroupItemData>(tree, item);
    if (!group)
        return true;
    if (group->IsComputerGroup()) {
        // A group with no resources of its own takes a copy of the run's. When the run has none
        // either, there is nothing to run the group on, and the preparation stops.
        if (group->resources.GetSize() == 0) {
            if (m_runResources.GetSize() == 0) {
                ReportLine(Line(kNoComputer, group->name));
                return false;
            }
            group->resources.Copy(m_runResources);
            for (int i = 0; i < m_runResources.GetSize(); ++i) {
                // The group's file record names its resources by their
                // place in the suite's computer list: lists go there too.
                const CGroupResource* r = m_runResources.ElementAt(i);
                if (r->IsMaster())
                    continue;
                QString display;
                // A failed lookup just leaves the display name empty here. For a computer list the
                // loop below looks again, reports the deleted list and stops.
                try {
                    display = r->IsComputerList() ? Store().FindComputerList(r->name).name
                                                  : Store().FindComputer(r->name).name;
                } catch (const _com_error&) {
                }
                AddSuiteComputer(r->name, display, r->IsComputerList() ? 2 : 1);
            }
        }
        for (int i = 0; i < group->resources.GetSize(); ++i) {
            const CGroupResource* r = group->resources.ElementAt(i);
            if (!r->IsComputerList())
                continue;
            const ComputerList* list = nullptr;
            try {
                list = &Store().FindComputerList(r->name);
            } catch (const _com_error&) {
                ReportLine(QString::fromLatin1(kListDeleted));
                return false;
            }
            // A list shared by several groups is recorded once. Its members are therefore also
            // counted once per list, not once per group.
            if (m_material.HasComputerList(list->name))
                continue;
            QList<launchfile::ListMember> members;
            QList<const Computer*> computers;
            for (const QString& key : list->memberKeys) {
                try {
                    const Computer& c = Store().FindComputer(key);
                    members << launchfile::ListMember{c.name, c.usageFlags};
                    computers << &c;
                } catch (const _com_error&) {
                    // A member deleted since it was listed does not run.
                }
            }
            QString refused;
            const QString record = launchfile::ComputerListRecord(list->name, members, nullptr, &refused);
            // An empty record means that a field was refused, and refused tells the reported line
            // which one.
            if (record.isEmpty()) {
                ReportLine(launchfile::LaunchFieldRefusedLine(refused));
                return false;
            }
            m_material.AddComputerListRecord(list->name, record);
            // The record is made from all members that were found, but just those with the
            // playback flag join the suite's computers.
            for (const Computer* c : computers)
                if (c->usageFlags & launchfile::kPlaybackUsageFlag)
                    AddSuiteComputer(c->key, c->name);
        }
    }
    // Set anew for each group, so the value speaks of the group checked last. A group that is not
    // a computer group sets it too, from its own resources.
    m_groupUsesLocalComputer = 0;
    for (int i = 0; i < group->resources.GetSize(); ++i)
        if (group->resources.ElementAt(i)->IsMaster())
            m_groupUsesLocalComputer = 1;
    return true;
}

bool RunPreparer::SetNextAvailableCount(TreeItem item)
{
    CItemTree& tree = m_suite.Tree();
    // The selector is met before its children are walked, so whatever later checks insert below
    // those children is not in this count.
    if (auto* selector = RecordOf<SelectorItemData>(tree, item))
        selector->count = tree.CountChildren(item);
    return true;
}

// ---- test cases

bool RunPreparer::CheckTestCase(TreeItem item)
{
    auto* record = RecordOf<TestCaseItemData>(m_suite.Tree(), item);
    if (!record)
        return true;
    try {
        // The flag decides which of the two lookups fits the name: plain test cases and configured
        // ones are found through different datastore calls.
        if (record->flags & kPlainTestCase)
            return ExpandTestCase(item, Store().FindTestCase(record->testCaseName));
        return PrepareConfiguredTestCase(item, Store().FindConfiguredTestCase(record->testCaseName));
    } catch (const _com_error& e) {
        // Both callees catch the errors of their own work, so what arrives here comes from the
        // lookup in the call's argument. The two codes for a missing test case get a line with its
        // name, other errors a line with their number.
        if (e.Number() == vex::err::NotFound || e.Number() == vex::err::NoSuchTestCase)
            ReportLine(Line(kNoTestCase, record->itemName));
        else
            ReportComError(e);
        return false;
    }
}

bool RunPreparer::ExpandTestCase(TreeItem item, const TestCase& testCase)
{
    // Used without a null test: CheckTestCase, which calls this, has made sure that the item has a
    // test-case record.
    auto* record = RecordOf<TestCaseItemData>(m_suite.Tree(), item);
    record->itemName = testCase.name;
    // In this field -1 means no configuration. PrepareConfiguredTestCase puts the index of a
    // registered configuration here instead.
    record->word9 = -1;
    record->flags |= kPlainTestCase;
    try {
        // Just the low byte of the setting counts. When configurations are in use and the test
        // case has some, they become its children and carry the implementations; otherwise its own
        // implementation goes below it.
        if ((m_ignoreConfigurations & 0xFF) == 0 && !testCase.configuredCaseKeys.isEmpty())
            return InsertConfiguredTestCases(item, testCase);
        return InsertImplementation(item, testCase);
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

bool RunPreparer::InsertConfiguredTestCases(TreeItem item, const TestCase& testCase)
{
    // A copy: inserting asks the datastore, which may not keep the list put.
    const QStringList keys = testCase.configuredCaseKeys;
    for (const QString& key : keys)
        if (!InsertConfiguredTestCase(item, key))
            return false;
    return true;
}

bool RunPreparer::InsertConfiguredTestCase(TreeItem parent, const QString& identifier)
{
    const TestCase* configured = nullptr;
    try {
        configured = &Store().FindConfiguredTestCase(identifier);
    } catch (const _com_error&) {
        return false;
    }
    auto record = std::make_unique<TestCaseItemData>();
    record->itemName = configured->name;
    record->testCaseName = identifier;
    // Without kPlainTestCase in its flags, the new item is sent to PrepareConfiguredTestCase when
    // the walk reaches it, which is where its implementation is inserted.
    record->flags = 0;
    record->word9 = -1;
    record->iterations = 1;
    record->weight = 0;
    record->word8 = 0;
    CItemTree& tree = m_suite.Tree();
    const TreeItem item = tree.InsertItem(configured->name, TestCaseKind(Store(), *configured), parent);
    if (!item)
        return false;
    tree.SetItemData(item, std::move(record));
    return true;
}

bool RunPreparer::PrepareConfiguredTestCase(TreeItem item, const TestCase& configured)
{
    auto* record = RecordOf<TestCaseItemData>(m_suite.Tree(), item);
    try {
        record->itemName = configured.name;
        // A negative index means that the configuration could not be registered, and the
        // preparation stops before an implementation is inserted.
        record->word9 = RegisterConfiguration(configured.key);
        if (record->word9 < 0)
            return false;
        record->flags &= ~kPlainTestCase;
        return InsertImplementation(item, configured);
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

QString RunPreparer::ResolveImplementation(const TestCase& testCase, QString* sourceName, NamedValues* options)
{
    // With the setting at 1, the default, the automatic implementation is taken if there is one,
    // else the manual one. Any other value turns the preference round: a test case with both then
    // gives the manual one, and one with just an automatic implementation still gives that.
    const bool autoFirst =
        CSuiteEnvironment::Profile().GetInt(QStringLiteral("RunSchedOpts"), QStringLiteral("ExecuteAutoImplementation"), 1) == 1;
    const bool useAuto = autoFirst ? !testCase.autoImplementation.isEmpty() : testCase.manualImplementation.isEmpty();
    const QString implementation = useAuto ? testCase.autoImplementation : testCase.manualImplementation;
    *sourceName = implementation.isEmpty() ? QString() : useAuto ? testCase.autoSource : testCase.manualSource;
    *options = implementation.isEmpty() ? NamedValues() : testCase.executionOptions;
    // With neither implementation present, the reference, the source and the options all come back
    // empty. InsertImplementation tests the source to see this.
    return implementation;
}

bool RunPreparer::InsertImplementation(TreeItem item, const TestCase& testCase)
{
    auto* record = RecordOf<TestCaseItemData>(m_suite.Tree(), item);
    // Set before the lookup, so a test case that turns out to have no implementation is marked as
    // well.
    record->flags |= kImplementationResolved;
    try {
        QString source;
        NamedValues options;
        QString implementation = ResolveImplementation(testCase, &source, &options);
        // A configured test case with nothing of its own runs what its parent has. Reference,
        // source and options are replaced together, so they cannot come from two different test
        // cases.
        if (source.isEmpty() && testCase.configured)
            implementation = ResolveImplementation(Store().FindTestCase(testCase.parentKey), &source, &options);
        // Having no implementation is not an error: the item stays without a child and the walk
        // goes on.
        if (source.isEmpty())
            return true;
        // With this source the implementation is a reference to a suite, not to a script.
        if (source == QLatin1String(kSuiteSource))
            return InsertSuiteImplementation(item, implementation);
        return InsertScriptItem(item, implementation, source, options);
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

bool RunPreparer::InsertScriptItem(TreeItem parent, const QString& implementation, const QString& sourceName,
                                   const NamedValues& options)
{
    QString scriptName;
    try {
        // The result is not needed. The call is there because it throws when the source is
        // missing, which is then reported by the same line as a missing script.
        Store().FindSource(sourceName);
        scriptName = Store().FindScript(sourceName, implementation).name;
    } catch (const _com_error&) {
        ReportLine(QString::fromLatin1(kSourceNotConfigured));
        return false;
    }
    auto record = std::make_unique<ScriptItemData>();
    record->name = scriptName;
    // CheckScript prefers the location to the name, so the options are later gathered under this
    // reference and not under the displayed name.
    record->location = implementation;
    record->source = sourceName;
    record->iterations = 1;
    record->weight = 0;
    record->options = OptionsOf(options);
    CItemTree& tree = m_suite.Tree();
    const TreeItem item = tree.InsertItem(scriptName, ScriptKindForSource(sourceName), parent);
    tree.SetItemData(item, std::move(record));
    return true;
}

bool RunPreparer::InsertSuiteImplementation(TreeItem parent, const QString& suiteReference)
{
    // Checked before anything is inserted. The walk enters what is inserted here, so a suite that
    // implements one of its own test cases would keep it going without end.
    if (!CheckSuiteRecursion(m_currentSuiteKey, suiteReference))
        return false;
    const Suite* suite = nullptr;
    try {
        suite = &Store().FindSuite(suiteReference);
    } catch (const _com_error&) {
        ReportLine(QString::fromLatin1(kImplementingSuiteDeleted));
        return false;
    }
    auto record = std::make_unique<SuiteItemData>();
    // ExpandNestedSuite later makes this key the source key of the scenarios built for the suite,
    // and the recursion checks inside them rely on it.
    record->suiteAssetName = suiteReference;
    record->itemName = suite->name;
    record->word9 = -1;
    record->word8 = kNestedSuiteFirstWord;
    record->flags = kNestedSuiteSecondWord;
    record->iterations = 1;
    record->weight = 0;
    CItemTree& tree = m_suite.Tree();
    const TreeItem item = tree.InsertItem(suite->name, KindNestedSuite, parent);
    tree.SetItemData(item, std::move(record));
    return true;
}

// ---- test scripts

bool RunPreparer::CheckScript(TreeItem item)
{
    auto* record = RecordOf<ScriptItemData>(m_suite.Tree(), item);
    if (!record)
        return true;
    try {
        const Source& source = Store().FindSource(record->source);
        const ScriptType& type = Store().FindScriptType(source.scriptType);
        // A script without a location is referred to by its name.
        const QString reference = record->location.isEmpty() ? record->name : record->location;
        // Type, source and script are added in this order, and the first failure skips the rest
        // and ends the preparation.
        return AddTypeOptions(type) && AddSourceRecord(source) && AddScriptOptionBlocks(source, reference);
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

bool RunPreparer::ResolveScriptPath(const Source& source, const QString& scriptName)
{
    const QString ext = ExtensionOfKind(Store().FindScriptType(source.scriptType).kindName);
    // A kind that keeps no script files passes without a look at the disk.
    if (ext.isEmpty())
        return true;
    // A name that would lead out of the source's folder names no script.
    if (!IsPlainFileName(scriptName) || source.dataPath.isEmpty())
        return false;
    // A script "Login" of kind "Java Script" is looked for as "Login.java" in the source's folder
    // and in the folders below it.
    return FindScriptFile(WithSlash(source.dataPath), scriptName + u'.' + ext, true);
}

bool RunPreparer::FindScriptFile(const QString& folder, const QString& file, bool recursive)
{
    return FindScriptFileIn(folder, file, recursive, 0);
}

// ---- nested suites

bool RunPreparer::ExpandNestedSuite(TreeItem item)
{
    CItemTree& tree = m_suite.Tree();
    auto* record = RecordOf<SuiteItemData>(tree, item);
    if (!record)
        return true;
    const Suite* suite = nullptr;
    try {
        suite = &Store().FindSuite(record->itemName);
    } catch (const _com_error&) {
        ReportLine(Line(kNoSuite, record->itemName));
        return false;
    }
    if (suite->resourceful) {
        ReportLine(Line(kResourceful, suite->name));
        return false;
    }
    CSuite nested;
    nested.SetDatastore(&m_suiteDatastore);
    nested.SetFilePath(suite->filePath);
    nested.name = suite->filePath;
    if (nested.Load() != 1)
        return false;

    // This is a template: InsertNestedScenarios clones it for each group of the nested suite. The
    // event, iterations and weight set on the nested suite's item pass to the scenarios through
    // it.
    auto scenario = std::make_unique<ScenarioItemData>();
    scenario->isDefinition = 1;
    scenario->sourceSuiteKey = record->suiteAssetName;
    // Blanks are dropped, so a suite "Smoke Test" runs as "ScenarioSmokeTest". NestedSuiteLabel
    // cuts the word off again, and the error lines then say "SmokeTest".
    scenario->name = QLatin1String(kScenarioWord) + QString(record->itemName).remove(u' ');
    scenario->event = record->event;
    scenario->iterations = record->iterations;
    scenario->weight = record->weight;
    m_nestedScenario = std::move(scenario);

    // The snapshot checks the suites it finds against the current key, so the nested suite's key
    // stands in during that call and the outer one is put back right after it, whatever the
    // result.
    const QString savedKey = m_currentSuiteKey;
    m_currentSuiteKey = m_nestedScenario->sourceSuiteKey;
    // InsertSnapshotChildren looks up sync points through this pointer. It points to a local
    // object, so it has to be null again before this method returns.
    m_nestedSuite = &nested;
    const bool snapped = SnapshotNestedGroups(nested);
    m_currentSuiteKey = savedKey;
    bool ok = snapped;
    TreeItem first = nullptr;
    if (ok) {
        // New scenarios go behind the last nested one, or to the front when there is none yet. The
        // first new one is therefore the next sibling of this item, or the first child of the
        // root.
        const TreeItem before = m_lastNestedScenarioItem;
        ok = InsertNestedScenarios(ScenariosRoot(tree));
        first = before ? tree.GetNextSibling(before) : tree.GetChild(ScenariosRoot(tree));
    }
    m_nestedSuite = nullptr;
    if (!ok)
        return false;
    // The scenario this nested suite runs as: the first one inserted for it,
    // by position, so that another nested suite whose name differs only in
    // its blanks cannot take its place.
    int index = 0;
    for (TreeItem s = tree.GetChild(ScenariosRoot(tree)); s && s != first; s = tree.GetNextSibling(s))
        ++index;
    // With two scenarios in front of it the stored index is 2. Later nested suites insert their
    // scenarios behind this one, so they do not shift it.
    record->word9 = first ? index : FindTreeItemIndex(tree, m_nestedScenario->name);
    return true;
}

bool RunPreparer::CheckSuiteRecursion(const QString& currentKey, const QString& candidateKey)
{
    // A copy, because the operator[] below may add an entry to the map while this list is still
    // needed.
    const QStringList includers = m_suiteInclusion.value(currentKey);
    // The map keeps, for each suite, the suites that lead to it. If A includes B and B includes C,
    // then B has {A} and C has {B, A}, so C including A is refused. Including the same suite from
    // two places is allowed as long as no circle arises.
    if (candidateKey == currentKey || includers.contains(candidateKey)) {
        ReportLine(QString::fromLatin1(kRecursive));
        return false;
    }
    QStringList& candidate = m_suiteInclusion[candidateKey];
    if (!candidate.contains(currentKey))
        candidate << currentKey;
    for (const QString& k : includers)
        if (!candidate.contains(k))
            candidate << k;
    return true;
}

bool RunPreparer::SnapshotNestedGroups(CSuite& nested)
{
    m_snapshots.clear();
    m_snapshotFailed = false;
    const CItemTree& tree = nested.Tree();
    const TreeItem root = FirstRoot(tree);
    if (!root || !tree.GetChild(root)) {
        ReportLine(Line(kEmptySuite, NestedSuiteLabel()));
        return false;
    }
    for (TreeItem group = tree.GetChild(root); group; group = tree.GetNextSibling(group)) {
        // The snapshot is stored before the failure flag is tested, so that a half-made one still
        // has an owner.
        m_snapshots.emplace_back(SnapshotNestedItem(nested, group));
        if (m_snapshotFailed)
            return false;
    }
    return true;
}

QString RunPreparer::NestedSuiteLabel() const
{
    QString name = m_nestedScenario ? m_nestedScenario->name : QString();
    if (name.startsWith(QLatin1String(kScenarioWord)))
        name.remove(0, int(qstrlen(kScenarioWord)));
    return name;
}

CMonitorTree* RunPreparer::SnapshotNestedItem(CSuite& nested, TreeItem item)
{
    const CItemTree& tree = nested.Tree();
    // The node is returned even after a failure and is not null, so the caller can attach it in
    // any case. The failure itself travels in m_snapshotFailed, which callers must test after each
    // call.
    auto* snap = new CMonitorTree(item);
    snap->m_strText = tree.GetItemText(item);
    snap->SetImages(tree.GetItemImage(item), tree.GetItemImage(item));
    // The snapshot owns its copy, so every copy is freed exactly once.
    snap->m_pItemData = CopyItemData(tree, item).release();
    snap->m_bOwnsData = true;
    for (TreeItem child = tree.GetChild(item); child; child = tree.GetNextSibling(child)) {
        const int kind = tree.GetItemImage(child);
        if (IsScenarioKind(kind) || kind == KindTransactor) {
            ReportLine(Line(IsScenarioKind(kind) ? kNestedScenario : kNestedTransactor, NestedSuiteLabel()));
            m_snapshotFailed = true;
            return snap;
        }
        // A circle through an inner suite is found here, while the nested suite's key is the
        // current one and before any of its items enter the suite being prepared.
        if (kind == KindNestedSuite && !m_snapshotFailed) {
            const auto* inner = RecordOf<SuiteItemData>(tree, child);
            if (inner && !CheckSuiteRecursion(m_currentSuiteKey, inner->suiteAssetName))
                m_snapshotFailed = true;
        }
        snap->m_children.push_back(SnapshotNestedItem(nested, child));
        if (m_snapshotFailed)
            return snap;
    }
    return snap;
}

std::unique_ptr<CTreeItemData> RunPreparer::CopyItemData(const CItemTree& tree, TreeItem item)
{
    const CTreeItemData* data = tree.GetItemData(item);
    // A sync point takes no data along: InsertSnapshotChildren builds it again from its name and
    // the nested suite's definition.
    if (!data || tree.GetItemImage(item) == KindSyncPoint)
        return nullptr;
    std::unique_ptr<CTreeItemData> copy = data->Clone();
    // The words are changed in the copy alone, so the nested suite's own records keep their
    // values.
    if (auto* suite = dynamic_cast<SuiteItemData*>(copy.get()))
        suite->flags = kNestedSuiteSecondWord;
    else if (auto* testCase = dynamic_cast<TestCaseItemData*>(copy.get()))
        testCase->word8 = kCopiedTestCaseFirstWord;
    return copy;
}

bool RunPreparer::InsertNestedScenarios(TreeItem scenariosRoot)
{
    // All groups are tested before the first insert, so a suite refused for one of them adds no
    // scenario at all.
    for (const auto& snap : m_snapshots)
        if (snap->m_nImage != KindComputerGroup) {
            ReportLine(QString::fromLatin1(kPerformanceSuite));
            return false;
        }
    CItemTree& tree = m_suite.Tree();
    for (const auto& snap : m_snapshots) {
        // Each group becomes a scenario of its own, all under the same name. Inserting behind the
        // last one keeps the groups in their order: a suite with three groups gives three
        // neighbouring scenarios, first group first.
        const TreeItem item = tree.InsertItem(m_nestedScenario->name, KindScenario, scenariosRoot,
                                              m_lastNestedScenarioItem ? m_lastNestedScenarioItem : CItemTree::First);
        tree.SetItemData(item, m_nestedScenario->Clone());
        m_lastNestedScenarioItem = item;
        if (!InsertSnapshotChildren(item, snap.get()))
            return false;
    }
    return true;
}

bool RunPreparer::InsertSnapshotChildren(TreeItem parent, CMonitorTree* snapshot)
{
    CItemTree& tree = m_suite.Tree();
    // The snapshot node itself remembers how far its children have been read, so a second walk
    // over the same node must not start inside this one. The recursion reads the child's own list
    // and leaves this position alone.
    for (CMonitorTree* child = snapshot->GetFirstChild(); child; child = snapshot->GetNextChild()) {
        const int kind = child->m_nImage;
        if (IsScenarioKind(kind) || kind == KindTransactor) {
            ReportLine(Line(IsScenarioKind(kind) ? kNestedScenario : kNestedTransactor, NestedSuiteLabel()));
            return false;
        }
        const TreeItem item = tree.InsertItem(child->m_strText, kind, parent);
        if (kind == KindSyncPoint) {
            // A point whose definition is not found in the nested suite is still added, with
            // default values and the item's text as its name.
            const CSyncPoint* definition = m_nestedSuite ? ::FindSyncPoint(*m_nestedSuite, child->m_strText) : nullptr;
            CSyncPoint point = definition ? *definition : CSyncPoint{};
            if (!definition)
                point.name = child->m_strText;
            m_suite.AddSyncPoint(point);
        } else if (child->m_pItemData) {
            // Cloned and not handed over, because the snapshot owns its data and frees it itself.
            std::unique_ptr<CTreeItemData> copy = child->m_pItemData->Clone();
            tree.SetItemData(item, std::move(copy));
        }
        m_suite.AddItemEvent(item);
        // A failure further down leaves the items inserted so far in the tree. Nothing is undone
        // here, as Prepare resets the whole suite when the preparation fails.
        if (!InsertSnapshotChildren(item, child))
            return false;
    }
    return true;
}
