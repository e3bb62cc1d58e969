// The writer half of SuiteFileReader: the suite in memory to its file.
#include "suite/suitefilereader.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefileformat.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"

#include <QFile>

#include <vector>

using namespace suitefile;

namespace
{

// Ignores case, so an event or computer is still found when the item's text and the list spell it
// with different capitals.
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void ShowMessage(const QString& text)
{
    CSuiteEnvironment::Messages().Show(text, ISuiteMessages::Exclamation);
}

// The inserts are filled in Save through FormatInserts, which gets the numbers as strings: first
// the refused version, then the lowest and highest writable ones.
const QString kRefusedVersion = QStringLiteral(
    "This suite cannot be saved in the format of version %1!d!.\nChoose a suite file format from version "
    "%2!d! to %3!d!.");

const QString kVersion10Losses = QStringLiteral(
    "Suite files of version 10 cannot hold the script type, location, precondition flag or execution "
    "options of a test script, and this suite's test scripts have some of them: saving in that format "
    "loses them.\n\nSave the suite all the same?");

// Whether a test script of the suite holds something that the version-10
// script record has no room for.
bool LosesScriptDataAtVersion10(CSuite& suite)
{
    // Walks every item in pre-order and stops at the first script with something to lose. An item
    // whose data is null or of another type fails the cast and is passed over.
    const CItemTree& tree = suite.Tree();
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i)) {
        const auto* s = dynamic_cast<const ScriptItemData*>(tree.GetItemData(i));
        if (!s)
            continue;
        // A location that only repeats the script's name does not count as a loss, because the
        // name itself has a field in the old record.
        if (!s->source.isEmpty() || s->flags != 0 || !s->options.isEmpty() ||
            (!s->location.isEmpty() && s->location != s->name))
            return true;
    }
    return false;
}

// Builds the whole file in one byte buffer for a single version. It holds the suite by non-const
// reference because building also updates it: the counts in the run options and the dependency
// texts, counts and methods of the items are changed to match what is written.
class FileBuilder
{
  public:
    FileBuilder(CSuite& suite, int version)
        : m_suite(suite), m_tree(suite.Tree()), m_version(version),
          m_types(CSuiteServices::Instance().GetScriptTypeManager())
    {
    }

    QByteArray Build();

  private:
    // Appends the value's bytes just as they lie in memory, so T must be trivially copyable and
    // its layout is the file's layout. Changing a field's type or order in a record struct changes
    // the file format.
    template <class T> void Put(const T& value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), qsizetype(sizeof(T)));
    }
    // The offset at which the next Put lands. Offsets for the header and the tables must therefore
    // be taken before the record or section they point to is appended.
    int32_t Size() const { return int32_t(m_out.size()); }
    void Section(int32_t tag, int32_t count) { Put(SectionHeader{tag, 12, count}); }
    // A record header with no body behind it, used to close a group, definition, selector or test
    // case.
    void Marker(int32_t tag) { Put(RecordHeader{tag, 8}); }

    void WriteTree(TreeItem root, bool scenarioPass);
    // Writes the record of one item; false when its kind has no record at this version.
    bool WriteItem(TreeItem item, bool scenarioPass);
    // Returns the positions in the suite's event list that the item depends on, and rewrites deps
    // and method to agree with them.
    std::vector<int16_t> ResolveDependencies(Dependencies& deps, int& method, bool countFromTexts);
    void PutPositions(const std::vector<int16_t>& positions);
    void WriteUserOptions();
    void WriteCustomOrder(Header& h);
    void WriteTransactors(Header& h);
    void WriteComputers();
    void WriteSharedVariables();

    CSuite& m_suite;
    CItemTree& m_tree;
    int m_version;
    CScriptTypeManager& m_types;
    QByteArray m_out;
    // Sized from the suite: one entry per group or definition written.
    std::vector<int32_t> m_groupOffsets;
    std::vector<int32_t> m_scenarioOffsets;
};

// Reserves room for the header and options, appends the tree, the offset tables and the sections
// while collecting offsets and counts, and copies the finished header and options over the
// reserved bytes last. That order is needed because neither block is complete until everything
// behind it has been written.
QByteArray FileBuilder::Build()
{
    // A reference, not a copy: the counts set below stay in the suite's run options after the
    // build.
    SuiteRunOptions& o = m_suite.runOptions;
    // Zeroed, so the offset of a part that is not written, such as the custom order or the
    // transactors before version 10, stays 0 in the file.
    Header h{};
    std::memcpy(h.magic, "DS\0\0", 4);
    h.version = m_version;
    h.optionsOffset = HeaderLength(m_version);
    h.modeFlag = m_suite.GetMode() == CSuite::ModeComputerGroups ? 1 : 2;
    o.groupCount = o.computerCount = o.eventCount = o.zero52 = o.scenarioCount = 0;

    // Most records are a few hundred bytes: one allocation for the common case.
    m_out.reserve(4096 + qsizetype(m_tree.GetCount()) * 700);
    // Placeholder bytes for the two leading blocks. Their lengths depend on the version, and since
    // they are in the buffer from the start, every later Size() is already a true file offset.
    m_out.append(HeaderLength(m_version) + OptionsLength(m_version), '\0');
    h.firstItemOffset = Size();
    WriteTree(m_suite.GroupRoot(), false);
    WriteTree(m_suite.ScenarioRoot(), true);
    // Taken only after both tree passes, because WriteItem adds the offsets as it meets the items.
    o.groupCount = int32_t(m_groupOffsets.size());
    o.scenarioCount = int32_t(m_scenarioOffsets.size());

    h.firstScenarioOffset = m_scenarioOffsets.empty() ? 0 : m_scenarioOffsets.front();
    // The two tables hold the offsets of the records, in the order in which the records were
    // written, one 32-bit value each and with no section header. Their lengths are known only from
    // groupCount and scenarioCount in the options.
    h.groupTableOffset = Size();
    for (int32_t off : m_groupOffsets)
        Put(off);
    h.scenarioTableOffset = Size();
    for (int32_t off : m_scenarioOffsets)
        Put(off);

    h.computersOffset = Size();
    o.computerCount = int32_t(m_suite.computers.size());
    WriteComputers();

    h.syncPointsOffset = Size();
    Section(TagSyncPoints, int32_t(m_suite.syncPoints.size()));
    for (const auto& sp : m_suite.syncPoints) {
        SyncPointRecord r{};
        r.releaseType = sp->releaseType;
        r.restartOrMin = sp->restartOrMin;
        r.maxTime = sp->maxTime;
        r.timeout = sp->timeout;
        SetField(r.name, sp->name);
        Put(r);
    }

    h.sharedVarsOffset = Size();
    WriteSharedVariables();

    h.userOptionsOffset = Size();
    WriteUserOptions();

    // With no custom order the section is left out altogether. If there are entries but none names
    // a known group, WriteCustomOrder still writes a section, with a count of 0.
    if (!m_suite.customOrder.isEmpty())
        WriteCustomOrder(h);

    h.eventsOffset = Size();
    o.eventCount = int32_t(m_suite.eventNames.size());
    Section(TagEvents, o.eventCount);
    for (const QString& e : m_suite.eventNames) {
        EventRecord r{};
        SetField(r.name, e);
        Put(r);
    }

    // The count is stored at every version, but the section and its offset only from version 10
    // on.
    o.transactorCount = int32_t(m_suite.transactors.size());
    if (m_version >= 10)
        WriteTransactors(h);

    // The length must be set before the header is copied into place. Both copies take just the
    // bytes that this version's blocks have, so fields beyond that length do not reach an older
    // file.
    h.fileLength = Size();
    std::memcpy(m_out.data(), &h, size_t(HeaderLength(m_version)));
    std::memcpy(m_out.data() + HeaderLength(m_version), &o, size_t(OptionsLength(m_version)));
    return m_out;
}

// Called once for the groups and once for the scenario definitions. It walks without recursion,
// keeping the open ancestors on its own stack, so a deep tree cannot exhaust the call stack. A
// missing root writes nothing.
void FileBuilder::WriteTree(TreeItem root, bool scenarioPass)
{
    if (!root)
        return;
    const int32_t topEnd = scenarioPass ? TagEndDefinition : TagEndGroup;
    // Each top-level item (group or definition) with its subtree in pre-order;
    // a selector or test case is closed by its end marker after its children.
    struct Frame {
        TreeItem item;
        int32_t endTag; // 0: nothing to close
    };
    for (TreeItem top = m_tree.GetChild(root); top; top = m_tree.GetNextSibling(top)) {
        // Only groups (or definitions) stand at the top; anything else there
        // has no place in the file.
        const int topKind = m_tree.GetItemImage(top);
        // When the top item is of the wrong kind or WriteItem refuses it, its whole subtree is
        // skipped and no end marker is written.
        if (!(scenarioPass ? IsScenarioKind(topKind) : IsGroupKind(topKind)) || !WriteItem(top, scenarioPass))
            continue;
        std::vector<Frame> stack;
        TreeItem next = m_tree.GetChild(top);
        // A null next means a sibling chain has ended: the last frame is closed and the walk goes
        // on with that item's sibling. For a selector holding delays A and B, this writes the
        // selector, A and B, then pops the selector and writes its end marker before moving to
        // what follows it.
        while (next || !stack.empty()) {
            if (!next) {
                const Frame f = stack.back();
                stack.pop_back();
                if (f.endTag)
                    Marker(f.endTag);
                next = m_tree.GetNextSibling(f.item);
                continue;
            }
            const bool written = WriteItem(next, scenarioPass);
            const int kind = m_tree.GetItemImage(next);
            int32_t endTag = 0;
            // The end marker depends on the record having been written. A test case at version 10
            // gets neither record nor marker, yet it is still pushed and its children are still
            // visited, so they are written at the level where it stood.
            if (written && IsSelectorKind(kind))
                endTag = TagEndSelector;
            else if (written && IsTestCaseKind(kind))
                endTag = TagEndTestCase;
            stack.push_back({next, endTag});
            next = m_tree.GetChild(next);
        }
        Marker(topEnd);
    }
}

// Names without a match in the event list are dropped. With events Ready and Done, and a list of
// "done" and "Gone" with count 2, only "done" is found: the result is {1}, the count becomes 1,
// the list is cleared and the single text becomes "Done", as the event list spells it.
std::vector<int16_t> FileBuilder::ResolveDependencies(Dependencies& deps, int& method, bool countFromTexts)
{
    // Scripts and executables ask for this; test cases and nested suites rely on their stored
    // count. With both texts empty the count is 0, with only the single text it is 1, and with a
    // list it stays as stored.
    if (countFromTexts) {
        if (deps.single.isEmpty() && deps.list.isEmpty())
            deps.count = 0;
        else if (deps.list.isEmpty())
            deps.count = 1;
    }
    std::vector<int16_t> positions;
    const QStringList& events = m_suite.eventNames;
    auto find = [&](const QString& name) {
        // Positions are stored as 16-bit signed values, so the search stops after index 0x7FFF. Of
        // several equal names, the first is taken.
        for (qsizetype i = 0; i < events.size() && i <= 0x7FFF; ++i)
            if (SameText(events.at(i), name))
                return int(i);
        return -1;
    };
    if (deps.count > 0 && !events.isEmpty()) {
        if (deps.count == 1) {
            if (const int p = find(deps.single); p >= 0)
                positions.push_back(int16_t(p));
            deps.list.clear();
        } else {
            QStringList kept;
            for (const QString& part : deps.list.split(SuiteString(suitestr::DependencySeparator)))
                if (const int p = find(part); p >= 0) {
                    positions.push_back(int16_t(p));
                    kept << part;
                }
            deps.list = kept.join(SuiteString(suitestr::DependencySeparator));
        }
        deps.count = int(positions.size());
        // A list that shrank to one name is turned into the single form. In the other cases the
        // single text is kept only if it is the fixed text for multiple dependencies.
        if (deps.count == 1) {
            deps.list.clear();
            deps.single = events.at(positions.front());
        } else if (deps.single != SuiteString(suitestr::MultipleDependencies)) {
            deps.single.clear();
        }
    }
    // Also reached when the suite has no events at all. Nothing is left to depend on, so the
    // dependencies are reset, and method 2 falls back to 0.
    if (positions.empty()) {
        deps = Dependencies{};
        if (method == 2)
            method = 0;
    }
    return positions;
}

void FileBuilder::PutPositions(const std::vector<int16_t>& positions)
{
    for (int16_t p : positions)
        Put(p);
}

// The item's image picks the record, and the cast checks that its data fits; null data fails the
// cast as well. Each false return comes before the first Put, so a refused item leaves no bytes
// behind.
bool FileBuilder::WriteItem(TreeItem item, bool scenarioPass)
{
    const int kind = m_tree.GetItemImage(item);
    CTreeItemData* data = m_tree.GetItemData(item);
    // Only sync points and transactor items are written by name.
    const QString name =
        (kind == KindSyncPoint || kind == KindTransactor) ? GetSuiteItemName(m_tree, item) : QString();

    if (IsGroupKind(kind)) {
        auto* g = dynamic_cast<GroupItemData*>(data);
        if (!g)
            return false;
        // Taken before the record is appended, so that the group table points at the record's
        // start.
        m_groupOffsets.push_back(Size());
        GroupRecord r{};
        const int n = g->resources.GetSize();
        const int fixed = m_version >= 13 ? 72 : 68;
        // Each resource adds 6 bytes: a 16-bit computer position and a 32-bit count. Three
        // resources at version 13 give 72 + 18 = 90. The fixed part is 4 bytes longer from version
        // 13 on because of the tail word written after the record.
        r.h = {TagGroup, fixed + 6 * n};
        r.kind = g->kind == KindComputerGroup ? KindComputerGroup : KindUserGroup;
        r.fixedUsers = g->fixedUsers;
        r.percentage = g->percentage;
        r.resourceCount = n;
        SetField(r.name, g->name);
        Put(r);
        if (m_version >= 13)
            Put(int32_t(g->tailWord));
        // All positions come first, then all counts, not in pairs. A position is 1-based in the
        // suite's computer list; 0 means that no computer has the resource's name.
        for (int i = 0; i < n; ++i) {
            int16_t position = 0;
            for (size_t c = 0; c < m_suite.computers.size(); ++c)
                if (SameText(m_suite.computers[c]->assetName, g->resources.ElementAt(i)->name)) {
                    position = int16_t(c + 1);
                    break;
                }
            Put(position);
        }
        for (int i = 0; i < n; ++i)
            Put(int32_t(g->resources.ElementAt(i)->count));
        return true;
    }
    if (IsSelectorKind(kind)) {
        auto* s = dynamic_cast<SelectorItemData*>(data);
        if (!s)
            return false;
        SelectorRecord r{};
        r.h = {TagSelector, int32_t(sizeof r)};
        r.type = s->type;
        r.count = s->count;
        r.weight = s->weight;
        SetField(r.event, s->event);
        Put(r);
        return true;
    }
    if (kind == KindDelay) {
        auto* d = dynamic_cast<DelayItemData*>(data);
        if (!d)
            return false;
        DelayRecord r{};
        r.h = {TagDelay, int32_t(sizeof r)};
        r.kind = d->delayKind;
        r.seconds = d->seconds;
        r.weight = d->weight;
        SetField(r.event, d->event);
        Put(r);
        return true;
    }
    if (kind == KindSyncPoint) {
        SyncPointItemRecord r{};
        r.h = {TagSyncPointItem, int32_t(sizeof r)};
        r.index = m_suite.GetSyncPointIndex(name);
        SetField(r.name, name);
        Put(r);
        return true;
    }
    if (IsScenarioKind(kind)) {
        auto* s = dynamic_cast<ScenarioItemData*>(data);
        if (!s)
            return false;
        // A definition carries no run settings of its own: iterations and weight are written as -1
        // and the event as empty. Only a reused item stores its own values.
        const bool definition = !IsReusedItem(m_tree, item);
        ScenarioRecord r{};
        r.h = {TagScenario, int32_t(sizeof r)};
        r.secondWord = s->flagWord;
        r.image = 1;
        r.iterations = definition ? -1 : s->iterations;
        r.weight = definition ? -1 : s->weight;
        SetField(r.name, s->name);
        SetField(r.event, definition ? QString() : s->event);
        // Scenario items met in the group pass are written too, but they must stay out of the
        // scenario table, which lists definitions only.
        if (scenarioPass && definition)
            m_scenarioOffsets.push_back(Size());
        Put(r);
        return true;
    }
    if (kind == KindExecutable) {
        auto* e = dynamic_cast<ExecutableItemData*>(data);
        if (!e)
            return false;
        // Must run before the record is filled, because it can change the method from 2 to 0 and
        // it decides how many positions follow. The record's length includes 2 bytes for each of
        // them. The same order holds for nested suites, test cases and scripts.
        const auto positions = ResolveDependencies(e->deps, e->method, true);
        ExecutableRecord r{};
        r.h = {TagExecutable, int32_t(sizeof r + 2 * positions.size())};
        r.wait = e->wait;
        r.method = e->method;
        r.time = e->time;
        r.weight = e->weight;
        r.depCount = int32_t(positions.size());
        SetField(r.fileName, e->fileName);
        SetField(r.folder, e->folder);
        SetField(r.event, e->event);
        Put(r);
        PutPositions(positions);
        return true;
    }
    if (kind == KindTransactor) {
        auto* t = dynamic_cast<TransactorItemData*>(data);
        if (!t || m_version < 10)
            return false;
        TransactorItemRecord r{};
        r.h = {TagTransactorItem, int32_t(sizeof r)};
        r.index = m_suite.GetTransactorIndex(name);
        r.stopMode = t->stopMode;
        r.iterations = t->iterations;
        r.weight = t->weight;
        SetField(r.event, t->event);
        Put(r);
        return true;
    }
    if (kind == KindNestedSuite) {
        auto* s = dynamic_cast<SuiteItemData*>(data);
        if (!s || m_version < 11)
            return false;
        const auto positions = ResolveDependencies(s->deps, s->method, false);
        NestedSuiteRecord r{};
        r.h = {TagNestedSuite, int32_t(sizeof r + 2 * positions.size())};
        r.n = {s->iterations, s->weight, s->delay, s->method, s->time, int32_t(positions.size()),
               s->flags,      s->word8,  s->word9};
        SetField(r.itemName, s->itemName);
        SetField(r.event, s->event);
        SetField(r.suiteName, s->suiteAssetName);
        Put(r);
        PutPositions(positions);
        return true;
    }
    if (IsTestCaseKind(kind)) {
        auto* t = dynamic_cast<TestCaseItemData*>(data);
        if (!t || m_version < 11)
            return false;
        const auto positions = ResolveDependencies(t->deps, t->method, false);
        const RunnableInts n{t->iterations, t->weight, t->delay,
                             t->method,     t->time,   int32_t(positions.size()),
                             t->flags,      t->word8,  t->word9};
        // The two test-case layouts have the same field names but are different types, so one
        // generic lambda fills either.
        auto put = [&](auto r) {
            r.h = {TagTestCase, int32_t(sizeof r + 2 * positions.size())};
            r.n = n;
            SetField(r.testCaseName, t->testCaseName);
            SetField(r.itemName, t->itemName);
            SetField(r.event, t->event);
            Put(r);
        };
        if (m_version >= 12)
            put(TestCaseRecord{});
        else
            put(TestCaseRecordV11{});
        PutPositions(positions);
        return true;
    }
    if (m_types.IsScriptKind(kind)) {
        auto* s = dynamic_cast<ScriptItemData*>(data);
        if (!s)
            return false;
        const auto positions = ResolveDependencies(s->deps, s->method, true);
        if (m_version >= 11) {
            QByteArray options;
            // Each option becomes its name and its value, each ended by a zero byte. Zero bytes
            // inside a text are turned into spaces, since they would otherwise end it early and
            // shift all the strings after it.
            for (const CExecutionOption& o : s->options) {
                options += EncodeText(o.name).replace('\0', ' ') + '\0';
                options += EncodeText(o.value).replace('\0', ' ') + '\0';
            }
            ScriptRecord r{};
            // The length covers the fixed record, the dependency positions and the option bytes,
            // which follow in that order. The option count below counts name and value pairs, not
            // strings.
            r.h = {TagScript, int32_t(sizeof r + 2 * positions.size() + size_t(options.size()))};
            r.iterations = s->iterations;
            r.weight = s->weight;
            r.delay = s->delay;
            r.method = s->method;
            r.time = s->time;
            r.depCount = int32_t(positions.size());
            r.flags = s->flags;
            r.optionCount = int32_t(s->options.size());
            SetField(r.name, s->name);
            SetField(r.location, s->location);
            SetField(r.source, s->source);
            SetField(r.event, s->event);
            Put(r);
            PutPositions(positions);
            m_out += options;
        } else {
            // The version-10 layout: no location, type, flags or options.
            ScriptRecordV6 r{};
            r.h = {TagScript, int32_t(sizeof r + 2 * positions.size())};
            r.iterations = s->iterations;
            r.weight = s->weight;
            r.delay = s->delay;
            r.method = s->method;
            r.time = s->time;
            r.depCount = int32_t(positions.size());
            SetField(r.name, s->name);
            SetField(r.event, s->event);
            Put(r);
            PutPositions(positions);
        }
        return true;
    }
    return false;
}

// The layout before version 11 has no room for the asset name or the kind, so these are not
// written there.
void FileBuilder::WriteComputers()
{
    Section(TagComputers, int32_t(m_suite.computers.size()));
    for (const auto& c : m_suite.computers) {
        if (m_version >= 11) {
            ComputerRecord r{};
            r.update = c->update;
            r.kind = c->kind;
            r.returnMask = c->returnMask;
            r.removeMask = c->removeMask;
            SetField(r.assetName, c->assetName);
            SetField(r.displayName, c->displayName);
            SetField(r.localDir, c->localDir);
            Put(r);
        } else {
            ComputerRecordV6 r{};
            r.update = c->update;
            r.returnMask = c->returnMask;
            r.removeMask = c->removeMask;
            SetField(r.displayName, c->displayName);
            SetField(r.localDir, c->localDir);
            Put(r);
        }
    }
}

// Takes each text apart as name, value and comment. "Total  = 1 2 # limit" gives the name "Total",
// the value 12, because spaces within the value are removed, and the comment "limit". A text
// without " = " is all name, with value 0 and no comment.
void FileBuilder::WriteSharedVariables()
{
    Section(TagSharedVars, int32_t(m_suite.sharedVariables.size()));
    for (const QString& text : m_suite.sharedVariables) {
        const qsizetype eq = text.indexOf(QStringLiteral(" = "));
        QString name = eq < 0 ? text : text.left(eq);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        const QString rest = eq < 0 ? QString() : text.mid(eq + 3);
        const qsizetype hash = rest.indexOf(QStringLiteral("# "));
        QString value = hash < 0 ? rest : rest.left(hash);
        value.remove(QLatin1Char(' '));
        SharedVarRecord r{};
        SetField(r.name, name);
        // toInt gives 0 for an empty or non-numeric text.
        r.value = value.toInt();
        // At most 40 bytes of the comment are kept.
        SetField(r.comment, hash < 0 ? QString() : rest.mid(hash + 2).left(40));
        Put(r);
    }
}

void FileBuilder::WriteUserOptions()
{
    // Collected first because the section header, with its count, stands before the entries. The
    // pointers stay valid since the option list is not changed here.
    std::vector<std::pair<const CUserOption*, int>> stored;
    for (int i = 0; i < m_suite.userOptions.GetCount(); ++i) {
        const CUserOption* o = m_suite.userOptions.At(i);
        const int group = GetGroupIndexByName(m_tree, o->name);
        // An index of -1 is kept and stored as it is; only lower results drop the option.
        // WriteCustomOrder, by contrast, drops -1 too.
        if (group >= -1)
            stored.push_back({o, group});
    }
    Section(TagUserOptions, int32_t(stored.size()));
    // The in-memory mark for an unset value is written as -1.
    auto unsetAsMinusOne = [](int v) { return v == CUserOption::kUnsetRead ? -1 : v; };
    for (const auto& [o, group] : stored) {
        std::vector<VuVarEntry> vars;
        for (int v = 0; v < o->vuVars.GetCount(); ++v) {
            const CVUEnvironmentVar* var = o->vuVars.At(v);
            const QByteArray key = var->GetKey().toLatin1();
            // Left out before counting, so that vuCount in the fixed part matches the entries that
            // follow. A key needs at least two bytes because exactly two are copied below.
            if (var->id == 44 || var->id == 45 || key.size() < 2)
                continue;
            VuVarEntry e{};
            const bool integer = var->GetType() == CVUEnvironmentVar::Integer;
            e.value = integer ? var->value : var->choice;
            e.type = integer ? 1 : 2;
            std::memcpy(e.key, key.constData(), 2);
            vars.push_back(e);
        }
        UserOptionFixed f{};
        f.group = group;
        f.userNumber = o->userNumber;
        f.startScripts = unsetAsMinusOne(o->startScripts);
        f.scriptLimit = unsetAsMinusOne(o->scriptLimit);
        f.seed = unsetAsMinusOne(o->seed);
        f.seedFlags = o->seedFlags == CUserOption::kSeedFlagsUnset ? -1 : o->seedFlags;
        f.envCount = int32_t(o->envVars.size());
        f.vuCount = int32_t(vars.size());
        Put(f);
        // The environment strings come before the variable entries, in the order of the two counts
        // in the fixed part. Each ends with a zero byte, so inner ones become spaces.
        for (const QString& env : o->envVars)
            m_out += EncodeText(env).replace('\0', ' ') + '\0';
        for (const VuVarEntry& e : vars)
            Put(e);
    }
}

// Turns entries such as "Users[3]" into a group index and a number: if Users is group 0, the entry
// is {0, 3, 3}. Without a bracket, or with no digit right after it, the number is 0. Empty entries
// and unknown groups are dropped before the count is written.
void FileBuilder::WriteCustomOrder(Header& h)
{
    h.customOrderOffset = Size();
    std::vector<CustomOrderEntry> entries;
    for (const QString& entry : m_suite.customOrder) {
        if (entry.isEmpty())
            continue;
        const qsizetype bracket = entry.indexOf(QLatin1Char('['));
        const int group = GetGroupIndexByName(m_tree, bracket < 0 ? entry : entry.left(bracket));
        if (group < 0)
            continue;
        int n = 0;
        if (bracket >= 0) {
            QString digits;
            for (qsizetype i = bracket + 1; i < entry.size() && entry[i].isDigit(); ++i)
                digits += entry[i];
            n = digits.toInt();
        }
        entries.push_back({int16_t(group), int16_t(n), int16_t(n)});
    }
    Section(TagCustomOrder, int32_t(entries.size()));
    for (const auto& e : entries)
        Put(e);
}

void FileBuilder::WriteTransactors(Header& h)
{
    h.transactorsOffset = Size();
    Section(TagTransactors, int32_t(m_suite.transactors.size()));
    for (const auto& t : m_suite.transactors) {
        TransactorRecord r{};
        r.type = t->coordinated ? 1 : 2;
        r.rate = t->rate;
        r.rateUnit = t->rateUnit;
        r.rateKind = t->rateKind;
        r.distribution = t->distribution;
        r.range = t->range;
        r.hasScenario = 1;
        // The scenario is stored by its index in the tree, so the name is looked up again on each
        // write.
        r.scenarioIndex = FindTreeItemIndex(m_tree, t->scenarioName);
        SetField(r.name, t->name);
        Put(r);
    }
}

} // namespace

int SuiteFileReader::GetVersionToWrite()
{
    return CSuiteEnvironment::VersionToWrite();
}

bool SuiteFileReader::CanWriteVersion(int version)
{
    return version >= kMinWritableVersion && version <= kMaxVersion;
}

QByteArray SuiteFileReader::BuildFile(int version)
{
    if (!CanWriteVersion(version))
        return {};
    return FileBuilder(*m_suite, version).Build();
}

// Returns 0 after a message or when the user declines the version-10 losses. The version check and
// the question both come before BuildFile, so refusing leaves the suite in memory and the file
// untouched.
int SuiteFileReader::Save(int /*flag*/)
{
    const int version = GetVersionToWrite();
    if (!CanWriteVersion(version)) {
        // Older layouts cannot hold what this suite holds without loss.
        ShowMessage(
            FormatInserts(kRefusedVersion, {QString::number(version), QString::number(kMinWritableVersion),
                                            QString::number(kMaxVersion)}));
        return 0;
    }
    if (version < 11 && LosesScriptDataAtVersion10(*m_suite) &&
        !CSuiteEnvironment::Messages().Confirm(kVersion10Losses))
        return 0;
    // From here on the suite's counts and dependencies are already adjusted in memory, even if
    // opening or writing the file then fails.
    const QByteArray bytes = BuildFile(version);
    // The old file is replaced only once the new one is complete on disk.
    durable::DurableFile file(m_fileName);
    if (!file.Open()) {
        ShowMessage(SuiteString(suitestr::FileInUse) + QStringLiteral("\n\n") + file.ErrorString());
        return 0;
    }
    if (!file.Write(bytes) || !file.Commit()) {
        ShowMessage(SuiteString(suitestr::FileInUse) + QStringLiteral("\n\n") + file.ErrorString());
        return 0;
    }
    return 1;
}

// The file comes first and memory second, so after a failed write the run options still hold the
// old count. A read-only suite is refused before the file is touched.
int SuiteFileReader::UpdateStoredUserCount(int value)
{
    if (m_readOnly)
        return 0;
    if (!WriteSuiteStoredUserCount(m_fileName, value))
        return 0;
    m_suite->runOptions.lastUserCount = value;
    return 1;
}

bool WriteSuiteStoredUserCount(const QString& path, int value)
{
    QByteArray data;
    if (durable::ReadBoundedFile(path, kMaxSuiteFileBytes, data) != durable::ReadResult::Ok)
        return false;
    // The size test must come first: the bytes read here and the version at offset 4 need at least
    // 8 bytes.
    if (data.size() < 8 || data[0] != 'D' || data[1] != 'S' || data[2] != '\0')
        return false;
    int32_t version = 0;
    std::memcpy(&version, data.constData() + 4, 4);
    if (version < kMinVersion || version > kMaxVersion)
        return false;
    // Only the four bytes of the field change; the file is still replaced
    // whole, so that a crash cannot leave it half written.
    const qint64 at = HeaderLength(version) + qint64(offsetof(SuiteRunOptions, lastUserCount));
    // The field's place depends on the version through the header length. The options block must
    // be there in full before the field is overwritten, or the copy could run past the end of the
    // data.
    if (data.size() < HeaderLength(version) + OptionsLength(version))
        return false;
    const int32_t stored = value;
    std::memcpy(data.data() + at, &stored, 4);
    return durable::WriteFile(path, data);
}
