/*
 * Rebuilds a suite from the bytes of its file, in one of two readings: the editor's replaces the
 * suite's lists, the run monitor's adds a file's tree, computers and transactors to what is there.
 * The data is read with a size limit, the header is checked, the run options are copied, and a
 * TreeBuilder then follows the header's offsets. Sections are read in an order that lets later
 * ones resolve positions in earlier ones. Damage throws DamagedFile up to the two FromBytes
 * functions, which take back the partial lists, show a message and return 0.
 */
#include "suite/suitefilereader.h"

#include "platform/durable/boundedread.h"

#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilebytes.h"
#include "suite/suitefileformat.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"

#include <unistd.h>
#include "suite/suitetree.h"

#include <QFile>
#include <QFileInfo>

using namespace suitefile;

namespace
{

void ShowMessage(const QString& text)
{
    CSuiteEnvironment::Messages().Show(text, ISuiteMessages::Exclamation);
}

// The lists the run monitor's reading keeps (null for the editor's).
struct MonitorLists {
    // Parents to return to when a test case ends. Entries are put in front and taken from the
    // front, so the innermost test case closes first.
    QList<TreeItem>* testCaseStack;
    // Nested-suite items still waiting for their contents. Entries are put in front and taken from
    // the back, so the oldest is served first.
    QList<TreeItem>* nestedSuiteQueue;
    // Definitions whose second word is 1 in the scenario table, in table order.
    QList<TreeItem>* switchedItems;
};

// Serves a single read. m_parent is the insertion point: groups, selectors and definitions move it
// down, end markers move it up. A null m_monitor means the editor's reading. The suite and the
// bytes are held by reference and must outlive the builder.
class TreeBuilder
{
  public:
    // The two base sizes are taken before anything is appended, because the monitor adds to lists
    // that may already hold entries. With 3 computers present, the first computer of this file is
    // m_suite.computers[3].
    TreeBuilder(CSuite& suite, const Bytes& bytes, int version, const MonitorLists* monitor = nullptr)
        : m_suite(suite), m_tree(suite.Tree()), m_b(bytes), m_version(version),
          m_showNumbers(CSuiteEnvironment::ShowNumericValues()), m_ds(suite.Datastore()),
          m_monitor(monitor), m_computerBase(suite.computers.size()), m_transactorBase(suite.transactors.size())
    {
    }

    // The editor's reading: every section into the suite.
    void Read(const Header& h);
    // The monitor's: the tree, the computers and the transactors, with the
    // counts taken from the file's own run options.
    void ReadForMonitor(const Header& h, const SuiteRunOptions& fileOptions);

  private:
    void ReadComputers(int32_t offset);
    void ReadScenarioDefinitions(const Header& h, int count);
    void ReadTransactors(int32_t offset);
    void ReadItems(int target);
    void ReadTree(const SuiteRunOptions& o);
    void ReadSharedVariables(int32_t offset);
    void ReadUserOptions(int32_t offset);
    void ReadCustomOrder(int32_t offset);

    void ReadGroup(int64_t off, int32_t len);
    void ReadSelector(int64_t off, int32_t len);
    void ReadSyncPointItem(int64_t off, int32_t len);
    void ReadDelay(int64_t off, int32_t len);
    void ReadScript(int64_t off, int32_t len);
    void ReadScenario(int64_t off, int32_t len);
    void ReadExecutable(int64_t off, int32_t len);
    void ReadTransactorItem(int64_t off, int32_t len);
    void ReadNestedSuite(int64_t off, int32_t len);
    void ReadTestCase(int64_t off, int32_t len);

    // ReadItems has checked that the record lies inside the image; this checks that it is long
    // enough for the layout T, so that fields are not taken from the record after it.
    template <class T> T Record(int64_t off, int32_t len) const
    {
        if (len < int32_t(sizeof(T)))
            throw DamagedFile{};
        return m_b.Get<T>(off);
    }
    void ReadDependencies(int64_t at, int64_t end, int count, Dependencies* deps) const;
    TreeItem Insert(const QString& name, int kind, std::unique_ptr<CTreeItemData> record, bool numbers);
    void Up();

    CSuite& m_suite;
    CItemTree& m_tree;
    const Bytes& m_b;
    int m_version;
    bool m_showNumbers;
    ISuiteDatastore& m_ds;
    const MonitorLists* m_monitor;
    size_t m_computerBase;
    size_t m_transactorBase;
    TreeItem m_parent = nullptr;
    // Groups and definitions closed so far; ReadItems stops when this reaches its target.
    int m_closed = 0;
    int m_groupCount = 0;
    // Display names of this file's computers in file order, without entries from earlier reads.
    // Version 6 groups look their resources up here.
    QStringList m_computerNames;
    std::unique_ptr<CTestCaseMap> m_ownTestCases;

    // Created by the first test case that needs it and kept as long as the builder, so later test
    // cases of the same read share it.
    CTestCaseMap& OwnTestCaseCache()
    {
        if (!m_ownTestCases)
            m_ownTestCases = std::make_unique<CTestCaseMap>(&m_ds);
        return *m_ownTestCases;
    }
};

// Adds an item under m_parent without moving m_parent; a caller that opens a level assigns the
// result itself. The record passes to the tree, so callers copy the name they need before moving
// it in.
TreeItem TreeBuilder::Insert(const QString& name, int kind, std::unique_ptr<CTreeItemData> record,
                             bool numbers)
{
    // Groups lie directly under the group root, everything else inside a
    // group or a definition: a file that says otherwise is damaged.
    const bool atRoot = m_tree.GetParent(m_parent) == nullptr;
    // A parent that has no parent is one of the roots. A group inside another group, or under the
    // scenario root, is refused here, and so is a script that comes before any group.
    if (IsGroupKind(kind) ? m_parent != m_suite.GroupRoot() : atRoot)
        throw DamagedFile{};
    const int parentKind = m_tree.GetItemImage(m_parent);
    const bool placed = IsScenarioKind(kind) && m_tree.GetParent(m_parent) != nullptr;
    // The caption is built from the record, so this must come before the record is moved into the
    // tree.
    const QString caption = ItemCaption(kind, record.get(), name, numbers, parentKind, placed);
    TreeItem item = InsertSuiteTreeItemUnder(m_tree, m_parent, caption, kind);
    m_tree.SetItemData(item, std::move(record));
    return item;
}

void TreeBuilder::Up()
{
    // Never above a root: a stray end marker cannot lose the current level.
    if (TreeItem p = m_tree.GetParent(m_parent))
        m_parent = p;
}

// Turns stored event positions into names. One dependency puts its name in single; two or more put
// the joined names in list and a fixed text in single. Positions outside the event list add no
// name, while deps->count keeps the stored number.
void TreeBuilder::ReadDependencies(int64_t at, int64_t end, int count, Dependencies* deps) const
{
    deps->count = std::max(count, 0);
    deps->single.clear();
    deps->list.clear();
    if (count < 1)
        return;
    // Each position takes two bytes, so 3 dependencies need 6 bytes before the record's end.
    // Widening to 64 bits keeps a huge count from overflowing the product.
    if (int64_t(count) * 2 > end - at)
        throw DamagedFile{};
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const int p = m_b.Get<int16_t>(at + 2 * i);
        if (p >= 0 && p < m_suite.eventNames.size())
            names << m_suite.eventNames.at(p);
    }
    deps->list = names.join(SuiteString(suitestr::DependencySeparator));
    // Decided by the stored count, not by how many names were found.
    if (count < 2) {
        deps->single = deps->list;
        deps->list.clear();
    } else {
        deps->single = SuiteString(suitestr::MultipleDependencies);
    }
}

// The order of sections matters. Events come before items because dependencies become names at
// once, and sync points because items raise their use counts. Computers come before the groups
// that refer to them, definitions before the transactors and items that look them up, and the tree
// before user options and custom order, which name groups by position.
void TreeBuilder::Read(const Header& h)
{
    m_parent = m_suite.GroupRoot();
    // LoadFromBytes must have copied the file's options into the suite by now, as the group and
    // scenario counts come from here.
    const SuiteRunOptions& o = m_suite.runOptions;

    // SectionCount has proved that n entries of 60 bytes fit, so the reads in the loop stay inside
    // the image.
    if (int64_t first = 0; int n = SectionCount(m_b, h.syncPointsOffset, TagSyncPoints, 60, &first))
        for (int i = 0; i < n; ++i) {
            const auto r = m_b.Get<SyncPointRecord>(first + 60 * i);
            auto sp = std::make_unique<CSyncPoint>();
            sp->name = FieldText(r.name);
            sp->releaseType = r.releaseType;
            sp->restartOrMin = r.restartOrMin;
            sp->maxTime = r.maxTime;
            sp->timeout = r.timeout;
            m_suite.syncPoints.push_back(std::move(sp));
        }
    if (int64_t first = 0; int n = SectionCount(m_b, h.eventsOffset, TagEvents, 41, &first))
        for (int i = 0; i < n; ++i)
            m_suite.eventNames << FieldText(m_b.Get<EventRecord>(first + 41 * i).name);
    ReadComputers(h.computersOffset);
    ReadScenarioDefinitions(h, o.scenarioCount);
    if (m_version >= 10)
        ReadTransactors(h.transactorsOffset);
    ReadTree(o);
    ReadSharedVariables(h.sharedVarsOffset);
    ReadUserOptions(h.userOptionsOffset);
    ReadCustomOrder(h.customOrderOffset);
}

// Takes the counts from o, so the suite's own run options are neither consulted nor changed.
void TreeBuilder::ReadForMonitor(const Header& h, const SuiteRunOptions& o)
{
    m_parent = m_suite.GroupRoot();
    ReadComputers(h.computersOffset);
    ReadScenarioDefinitions(h, o.scenarioCount);
    if (m_version >= 10)
        ReadTransactors(h.transactorsOffset);
    ReadTree(o);
}

// Works out how many levels the item walk has to close, one for each group and one for each
// scenario: 2 groups and 3 scenarios give 5. Negative counts are refused first, as one could hide
// behind the other in the sum.
void TreeBuilder::ReadTree(const SuiteRunOptions& o)
{
    if (o.groupCount < 0 || o.scenarioCount < 0)
        throw DamagedFile{};
    m_groupCount = o.groupCount;
    // Added in 64 bits because two large int32 counts could overflow.
    const int64_t target = int64_t(o.groupCount) + o.scenarioCount;
    // A closing marker takes at least 8 bytes, so an 800-byte file can hold no more than 100 of
    // them.
    if (target > m_b.Size() / 8)
        throw DamagedFile{}; // more levels than the file has room for
    if (target > 0)
        ReadItems(int(target));
}

// Handles both computer layouts and appends one CComputer for each entry, even when the datastore
// knows nothing of it, because groups refer to computers by position.
void TreeBuilder::ReadComputers(int32_t offset)
{
    const bool current = m_version >= 11;
    const int size = current ? int(sizeof(ComputerRecord)) : int(sizeof(ComputerRecordV6));
    int64_t first = 0;
    const int n = SectionCount(m_b, offset, TagComputers, size, &first);
    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<CComputer>();
        if (current) {
            const auto r = m_b.Get<ComputerRecord>(first + int64_t(size) * i);
            c->displayName = FieldText(r.displayName);
            c->assetName = FieldText(r.assetName);
            c->update = r.update;
            c->returnMask = r.returnMask;
            c->removeMask = r.removeMask;
            c->kind = r.kind;
            c->localDir = FieldText(r.localDir);
            // In the editor, a computer whose stored key is unknown takes the key found under its
            // display name. This has to precede the refresh below, which looks the display name up
            // by key.
            if (!m_monitor && c->kind == 1 && !m_ds.ComputerByKey(c->assetName).ok())
                if (const auto byName = m_ds.ComputerByDisplayName(c->displayName); byName.ok())
                    c->assetName = byName.value.key;
        } else {
            const auto r = m_b.Get<ComputerRecordV6>(first + int64_t(size) * i);
            c->displayName = FieldText(r.displayName);
            c->localDir = FieldText(r.localDir);
            c->update = r.update;
            c->returnMask = r.returnMask;
            c->removeMask = r.removeMask;
            // The old layout stores no kind, so its entries are taken as single computers, not
            // lists.
            c->kind = 1;
            CGroupResource resolved;
            // The old layout has no key: find it from the display name, or
            // keep the display name as the key rather than the local master.
            c->assetName = resolved.Resolve(c->displayName, 1) ? resolved.name : c->displayName;
        }
        if (m_monitor) {
            // The monitor shows the file's names: nothing is refreshed.
        } else if (c->kind == 1) {
            // The datastore's present name replaces the stored one; if the look-up fails, the
            // file's text stays.
            if (const auto ds = m_ds.ComputerByKey(c->assetName); ds.ok())
                c->displayName = ds.value.displayName;
        } else if (const auto ds = m_ds.ComputerListByKey(c->assetName); ds.ok()) {
            c->displayName = ds.value.displayName;
        }
        // Appended in step with suite.computers: name i belongs to the computer at m_computerBase
        // + i, and ReadGroup uses one index for both.
        m_computerNames << c->displayName;
        m_suite.computers.push_back(std::move(c));
    }
}

// Creates the definitions as empty items, so that transactors can find them by position and
// ReadScenario by name. Their contents arrive later, in the item walk.
void TreeBuilder::ReadScenarioDefinitions(const Header& h, int count)
{
    if (count <= 0)
        return;
    // This covers the table itself; the records its offsets lead to are checked one by one as they
    // are read.
    m_b.Need(h.scenarioTableOffset, int64_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        const int32_t at = m_b.Get<int32_t>(int64_t(h.scenarioTableOffset) + 4 * i);
        const auto r = m_b.Get<ScenarioRecord>(at);
        // An offset that leads to anything but a full scenario record counts as damage, while a
        // placed scenario, with iterations other than -1, is merely passed over.
        if (r.h.tag != TagScenario || r.h.length < int32_t(sizeof(ScenarioRecord)))
            throw DamagedFile{};
        if (r.iterations != -1)
            continue;
        if (m_monitor) {
            TreeItem item = InsertMonitorScenarioDefinition(m_tree, FieldText(r.name), KindScenario);
            if (r.secondWord == 1)
                m_monitor->switchedItems->append(item);
            continue;
        }
        TreeItem item = InsertScenarioDefinition(m_tree, FieldText(r.name), KindScenario);
        // The cast relies on InsertScenarioDefinition having attached a ScenarioItemData to the
        // item.
        auto* rec = static_cast<ScenarioItemData*>(m_tree.GetItemData(item));
        rec->iterations = -1;
        rec->weight = -1;
        // Before version 11 the word is not used and the flag becomes 0. Later versions keep 0 or
        // 1, and a value such as 7 also becomes 0.
        rec->flagWord = (m_version >= 11 && (r.secondWord == 0 || r.secondWord == 1)) ? r.secondWord : 0;
    }
}

void TreeBuilder::ReadTransactors(int32_t offset)
{
    int64_t first = 0;
    const int n = SectionCount(m_b, offset, TagTransactors, int(sizeof(TransactorRecord)), &first);
    for (int i = 0; i < n; ++i) {
        const auto r = m_b.Get<TransactorRecord>(first + int64_t(sizeof(TransactorRecord)) * i);
        auto t = std::make_unique<CTransactor>();
        t->name = FieldText(r.name);
        t->coordinated = r.type == 1;
        t->rate = r.rate;
        t->rateUnit = r.rateUnit;
        t->rateKind = r.rateKind;
        t->distribution = r.distribution;
        t->range = r.range;
        // The position is turned into a name straight away, which is why the definitions must
        // already be in the tree. With any other value of hasScenario, scenarioIndex is ignored.
        if (r.hasScenario == 1)
            t->scenarioName = GetScenarioNameByIndex(m_tree, r.scenarioIndex);
        t->refCount = 1;
        m_suite.transactors.push_back(std::move(t));
    }
}

// Walks the item records in file order and gives each to the handler for its tag. The walk ends
// when enough levels have closed, not at the end of the file, so bytes after the last counted
// marker are not read as items.
void TreeBuilder::ReadItems(int target)
{
    // Every record is at least 8 bytes long, so the walk ends by the end of
    // the file at the latest.
    int64_t off = FirstItemOffset(m_version);
    while (m_closed < target) {
        const auto rh = m_b.Get<RecordHeader>(off);
        // A length of 0 would keep the walk in place for ever and a negative one would send it
        // backwards.
        if (rh.length < int32_t(sizeof(RecordHeader)))
            throw DamagedFile{};
        // With the whole record inside the image, the handlers can use off + len as the end of its
        // variable part.
        m_b.Need(off, rh.length);
        switch (rh.tag) {
        case TagGroup:
            ReadGroup(off, rh.length);
            break;
        case TagSelector:
            ReadSelector(off, rh.length);
            break;
        case TagEndSelector:
            Up();
            break;
        case TagSyncPointItem:
            ReadSyncPointItem(off, rh.length);
            break;
        case TagDelay:
            ReadDelay(off, rh.length);
            break;
        case TagScript:
            ReadScript(off, rh.length);
            break;
        case TagScenario:
            ReadScenario(off, rh.length);
            break;
        case TagEndGroup:
            Up();
            ++m_closed;
            break;
        case TagEndDefinition:
            Up();
            // Counts only once the groups have closed. With 1 group and 2 definitions the target
            // is 3: the end of the group gives 1 and the two definition ends give 2 and 3. An
            // earlier definition end moves up a level but leaves the count alone.
            if (m_closed >= m_groupCount)
                ++m_closed;
            break;
        case TagExecutable:
            ReadExecutable(off, rh.length);
            break;
        case TagTransactorItem:
            ReadTransactorItem(off, rh.length);
            break;
        case TagNestedSuite:
            ReadNestedSuite(off, rh.length);
            break;
        case TagTestCase:
            ReadTestCase(off, rh.length);
            break;
        case TagEndTestCase:
            // The monitor shows what a test case holds under it; the editor's
            // test cases are leaves, so it passes the marker over.
            if (m_monitor && !m_monitor->testCaseStack->isEmpty())
                m_parent = m_monitor->testCaseStack->takeFirst();
            break;
        default:
            break; // 121 and unknown tags are passed over by their length
        }
        off += rh.length;
    }
}

// Reads the group and its resources, then makes the group the parent of the records that follow,
// until its end marker.
void TreeBuilder::ReadGroup(int64_t off, int32_t len)
{
    const auto r = Record<GroupRecord>(off, len);
    auto g = std::make_unique<GroupItemData>();
    // A kind that is not the computer group's becomes a user group, so Insert is sure to receive a
    // group kind.
    g->kind = r.kind == KindComputerGroup ? KindComputerGroup : KindUserGroup;
    g->fixedUsers = r.fixedUsers;
    g->percentage = r.percentage;
    g->name = FieldText(r.name);
    int64_t at = off + int64_t(sizeof(GroupRecord));
    if (m_version >= 13) {
        if (len < int32_t(sizeof(GroupRecord)) + 4)
            throw DamagedFile{};
        g->tailWord = m_b.Get<int32_t>(at);
        at += 4;
    }
    const int n = r.resourceCount;
    // From version 7 a resource takes a 2-byte position and a 4-byte count, before that the
    // position alone. Three resources need 18 bytes or 6.
    const int perResource = m_version >= 7 ? 6 : 2;
    if (n < 0 || int64_t(n) * perResource > off + len - at)
        throw DamagedFile{};
    for (int i = 0; i < n; ++i) {
        // Positions start at 1: 0 gives a default CGroupResource and 1 means the file's first
        // computer. Positions beyond the list are dropped without refusing the file.
        const int p = m_b.Get<int16_t>(at + 2 * i);
        // Version 6 stores no counts, and its computers are resolved by display name rather than
        // by key.
        if (m_version < 7) {
            if (p == 0) {
                g->resources.Add(CGroupResource());
            } else if (p - 1 >= 0 && p - 1 < m_computerNames.size()) {
                CGroupResource res;
                res.Resolve(m_computerNames.at(p - 1), 1);
                g->resources.Add(res);
                ++m_suite.computers[m_computerBase + size_t(p - 1)]->refCount;
            }
            continue;
        }
        // The counts start after the last position, not beside their own. With n = 3 they begin 6
        // bytes in, and the third lies at at + 14.
        const int count = m_b.Get<int32_t>(at + 2 * int64_t(n) + 4 * i);
        if (p == 0) {
            CGroupResource res;
            res.count = count;
            g->resources.Add(res);
        } else if (p - 1 >= 0 && m_computerBase + size_t(p - 1) < m_suite.computers.size()) {
            CComputer& c = *m_suite.computers[m_computerBase + size_t(p - 1)];
            // Each use by a group raises the computer's count, so a computer named twice is
            // counted twice.
            ++c.refCount;
            CGroupResource res;
            if (c.kind == 1)
                res.ResolveComputer(c.assetName);
            else
                res.ResolveComputerList(c.assetName);
            res.count = count;
            g->resources.Add(res);
        }
    }
    // One computer group is enough to switch the whole suite to that mode, whatever the header
    // said.
    if (g->kind == KindComputerGroup)
        m_suite.SetModeValue(CSuite::ModeComputerGroups);
    // Copied first because the order in which arguments are evaluated is not fixed: g could
    // already be empty when its name is read in the call.
    const QString name = g->name;
    const int kind = g->kind;
    m_parent = Insert(name, kind, std::move(g), m_showNumbers);
}

void TreeBuilder::ReadSelector(int64_t off, int32_t len)
{
    // Caption string numbers indexed by selector type, 0 to 7: type 6 gives 872. Any other type
    // falls back to the first entry.
    static const int kNames[] = {852, 853, 854, 855, 856, 857, 872, 873};
    const auto r = Record<SelectorRecord>(off, len);
    auto s = std::make_unique<SelectorItemData>();
    s->type = r.type;
    s->count = r.count;
    s->weight = r.weight;
    s->event = FieldText(r.event);
    const int kind = SelectorKindForType(r.type);
    const QString caption = SuiteString(r.type >= 0 && r.type <= 7 ? kNames[r.type] : kNames[0]);
    // The monitor labels a selector with its type alone.
    m_parent = Insert(caption, kind, std::move(s), m_monitor ? false : m_showNumbers);
}

// The item carries no record of its own; its caption is the name, and the name links it to the
// sync point.
void TreeBuilder::ReadSyncPointItem(int64_t off, int32_t len)
{
    const auto r = Record<SyncPointItemRecord>(off, len);
    const QString name = FieldText(r.name);
    // This item does not go through Insert, so the rule that it may not lie directly under a root
    // is checked here.
    if (m_tree.GetParent(m_parent) == nullptr)
        throw DamagedFile{};
    InsertSuiteTreeItemUnder(m_tree, m_parent, name, KindSyncPoint);
    // The index serves only as a sign that the item refers to a sync point; the point itself is
    // found by name. The monitor does not read sync points and so counts no uses.
    if (!m_monitor && r.index >= 0)
        if (CSyncPoint* sp = m_suite.FindSyncPoint(name))
            ++sp->refCount;
}

void TreeBuilder::ReadDelay(int64_t off, int32_t len)
{
    const auto r = Record<DelayRecord>(off, len);
    auto d = std::make_unique<DelayItemData>();
    d->delayKind = r.kind;
    d->weight = r.weight;
    d->seconds = r.seconds;
    d->event = FieldText(r.event);
    // A delay has no name of its own, so an empty one is passed and the caption has to come from
    // the record.
    Insert({}, KindDelay, std::move(d), m_monitor ? false : m_showNumbers);
}

// Reads either script layout into the same ScriptItemData. The new one carries location, source,
// flags and execution options; for the old one location and source are filled in from elsewhere.
void TreeBuilder::ReadScript(int64_t off, int32_t len)
{
    auto s = std::make_unique<ScriptItemData>();
    const int64_t end = off + len;
    if (m_version >= 11) {
        const auto r = Record<ScriptRecord>(off, len);
        s->name = FieldText(r.name);
        s->iterations = r.iterations;
        s->weight = r.weight;
        s->delay = r.delay;
        s->method = r.method;
        s->time = r.time;
        s->flags = r.flags;
        s->location = FieldText(r.location);
        s->source = FieldText(r.source);
        s->event = FieldText(r.event);
        const int64_t deps = off + int64_t(sizeof(ScriptRecord));
        ReadDependencies(deps, end, r.depCount, &s->deps);
        // The options follow the dependencies. With 3 dependencies they start 644 + 6 = 650 bytes
        // into the record; a negative count is taken as 0, as in ReadDependencies.
        int64_t at = deps + 2 * int64_t(std::max(r.depCount, 0));
        if (r.optionCount < 0)
            throw DamagedFile{};
        // A large optionCount needs no check of its own: each text uses up at least its NUL, and
        // CString throws once no NUL is left before the record's end.
        for (int i = 0; i < r.optionCount; ++i) {
            CExecutionOption o;
            at = m_b.CString(at, end, &o.name);
            at = m_b.CString(at, end, &o.value);
            s->options.append(o);
        }
    } else {
        const auto r = Record<ScriptRecordV6>(off, len);
        s->name = FieldText(r.name);
        s->iterations = r.iterations;
        s->weight = r.weight;
        s->delay = r.delay;
        s->method = r.method;
        s->time = r.time;
        s->event = FieldText(r.event);
        // The old layout has no location, so the name stands in for it, and the script's type is
        // asked of the datastore. If that fails, source keeps its initial value.
        s->location = s->name;
        if (const auto type = m_ds.ScriptTypeOfScript(s->name); type.ok())
            s->source = type.value;
        ReadDependencies(off + int64_t(sizeof(ScriptRecordV6)), end, r.depCount, &s->deps);
    }
    const int kind = CSuiteServices::Instance().GetScriptTypeManager().CodeForType(s->source);
    const QString name = s->name;
    Insert(name, kind, std::move(s), m_showNumbers);
}

void TreeBuilder::ReadScenario(int64_t off, int32_t len)
{
    const auto r = Record<ScenarioRecord>(off, len);
    const QString name = FieldText(r.name);
    // A definition adds no item: it moves the insertion point to an existing one, wherever the
    // walk stood before, and the records up to its end marker go there.
    if (r.iterations == -1) {
        // In the monitor, the n-th definition marked as a nested suite's
        // contents shows its items under the n-th nested-suite item.
        if (m_monitor && m_version >= 11 && r.secondWord == 1 && !m_monitor->nestedSuiteQueue->isEmpty()) {
            // New items are put in front, so the last entry is the oldest. After suites A and B
            // the list is B, A, and the first marked definition gets A.
            m_parent = m_monitor->nestedSuiteQueue->takeLast();
            return;
        }
        TreeItem def = FindScenarioByName(m_tree, name);
        if (!def)
            throw DamagedFile{}; // a definition that the scenario table does not list
        m_parent = def;
        return;
    }
    auto s = std::make_unique<ScenarioItemData>();
    s->iterations = r.iterations;
    s->weight = r.weight;
    s->name = name;
    s->event = FieldText(r.event);
    if (m_version >= 11)
        s->flagWord = r.secondWord;
    // The stored image is used only when it is a scenario kind; otherwise a file could have this
    // record inserted as a group, for instance.
    const int kind = IsScenarioKind(r.image) ? r.image : KindScenario;
    Insert(name, kind, std::move(s), m_showNumbers);
}

void TreeBuilder::ReadExecutable(int64_t off, int32_t len)
{
    const auto r = Record<ExecutableRecord>(off, len);
    // The monitor needs just the file name, so no record is attached and dependencies are not
    // read. As Insert is bypassed, the check against a root parent is repeated here.
    if (m_monitor) {
        if (m_tree.GetParent(m_parent) == nullptr)
            throw DamagedFile{};
        InsertMonitorTreeItemUnder(m_tree, m_parent, FieldText(r.fileName), KindExecutable);
        return;
    }
    auto e = std::make_unique<ExecutableItemData>();
    e->fileName = FieldText(r.fileName);
    e->folder = FieldText(r.folder);
    e->event = FieldText(r.event);
    e->wait = r.wait;
    e->method = r.method;
    e->time = r.time;
    e->weight = r.weight;
    ReadDependencies(off + int64_t(sizeof(ExecutableRecord)), off + len, r.depCount, &e->deps);
    const QString name = e->fileName;
    Insert(name, KindExecutable, std::move(e), m_showNumbers);
}

void TreeBuilder::ReadTransactorItem(int64_t off, int32_t len)
{
    const auto r = Record<TransactorItemRecord>(off, len);
    // An index that matches no transactor drops the item without refusing the file. The base is
    // added because the index counts from this file's first transactor, not from those an earlier
    // read left in the list.
    if (r.index < 0 || m_transactorBase + size_t(r.index) >= m_suite.transactors.size())
        return;
    auto t = std::make_unique<TransactorItemData>();
    // The record stores no name, so it is copied from the transactor, which must have been read
    // before the items.
    t->name = m_suite.transactors[m_transactorBase + size_t(r.index)]->name;
    t->stopMode = r.stopMode;
    t->iterations = r.iterations;
    t->weight = r.weight;
    t->event = FieldText(r.event);
    const QString name = t->name;
    Insert(name, KindTransactor, std::move(t), m_showNumbers);
}

void TreeBuilder::ReadNestedSuite(int64_t off, int32_t len)
{
    const auto r = Record<NestedSuiteRecord>(off, len);
    auto s = std::make_unique<SuiteItemData>();
    s->iterations = r.n.iterations;
    s->weight = r.n.weight;
    s->delay = r.n.delay;
    s->method = r.n.method;
    s->time = r.n.time;
    s->flags = r.n.flags;
    s->word8 = r.n.word36;
    s->word9 = r.n.word40;
    s->event = FieldText(r.event);
    s->suiteAssetName = FieldText(r.suiteName);
    const auto asset = m_ds.SuiteAssetByName(s->suiteAssetName);
    // The name the datastore gives now wins over the stored one, which is used when the asset is
    // not found.
    s->itemName = asset.ok() ? asset.value.name : FieldText(r.itemName);
    ReadDependencies(off + int64_t(sizeof(NestedSuiteRecord)), off + len, r.n.depCount, &s->deps);
    const QString name = s->itemName;
    // Passes true whatever the numeric-values setting says, unlike the script and scenario items.
    TreeItem item = Insert(name, KindNestedSuite, std::move(s), true);
    // Remembered so that a later definition marked as a nested suite's contents can be shown under
    // this item.
    if (m_monitor)
        m_monitor->nestedSuiteQueue->prepend(item);
}

// Reads either test-case layout through one generic lambda, then fills the record from the common
// integers and asks the datastore for the present name.
void TreeBuilder::ReadTestCase(int64_t off, int32_t len)
{
    auto t = std::make_unique<TestCaseItemData>();
    RunnableInts n{};
    int64_t depsAt = 0;
    QString storedItemName;
    // The two layouts differ only in the widths of their texts.
    auto take = [&](const auto& r) {
        n = r.n;
        t->testCaseName = FieldText(r.testCaseName);
        storedItemName = FieldText(r.itemName);
        t->event = FieldText(r.event);
        // The dependencies start where the layout ends, so this depends on the type passed in: 212
        // bytes for TestCaseRecord, 168 for the version 11 form.
        depsAt = off + int64_t(sizeof r);
    };
    if (m_version >= 12)
        take(Record<TestCaseRecord>(off, len));
    else
        take(Record<TestCaseRecordV11>(off, len));
    t->iterations = n.iterations;
    t->weight = n.weight;
    t->delay = n.delay;
    t->method = n.method;
    t->time = n.time;
    t->flags = n.flags;
    t->word8 = n.word36;
    t->word9 = n.word40;
    // The flag decides whether the name is looked up among test cases or among configured test
    // cases.
    const bool isTestCase = (t->flags & TestCaseItemData::kIsTestCase) != 0;
    const auto found =
        isTestCase ? m_ds.TestCaseByName(t->testCaseName) : m_ds.ConfiguredTestCaseByName(t->testCaseName);
    t->itemName = found.ok() ? found.value.name : storedItemName;
    ReadDependencies(depsAt, off + len, n.depCount, &t->deps);
    // A suite with a datastore of its own keeps its icon look-ups there too.
    const int kind = m_suite.HasOwnDatastore()
                         ? CSuiteServices::TestCaseIconFrom(OwnTestCaseCache(), t->testCaseName,
                                                            (t->flags & TestCaseItemData::kIsTestCase) != 0)
                         : GetSuiteItemIcon(*t);
    const QString name = t->itemName;
    TreeItem item = Insert(name, kind, std::move(t), true);
    if (m_monitor) {
        // In the monitor a test case opens a level: its parent is saved, and the records up to the
        // end marker become its children. In the editor m_parent stays put, so the next record
        // becomes a sibling.
        m_monitor->testCaseStack->prepend(m_parent);
        m_parent = item;
    }
}

// Keeps each variable as one line of text: name users, value 5 and comment peak give "users = 5 #
// peak". Without a comment, as before version 8, the line ends after the value.
void TreeBuilder::ReadSharedVariables(int32_t offset)
{
    const bool withComment = m_version >= 8;
    const int size = withComment ? int(sizeof(SharedVarRecord)) : int(sizeof(SharedVarRecordV6));
    int64_t first = 0;
    const int n = SectionCount(m_b, offset, TagSharedVars, size, &first);
    for (int i = 0; i < n; ++i) {
        const int64_t at = first + int64_t(size) * i;
        QString text;
        if (withComment) {
            const auto r = m_b.Get<SharedVarRecord>(at);
            const QString comment = FieldText(r.comment);
            text = FieldText(r.name) + QStringLiteral(" = ") + QString::number(r.value);
            if (!comment.isEmpty())
                text += QStringLiteral(" # ") + comment;
        } else {
            const auto r = m_b.Get<SharedVarRecordV6>(at);
            text = FieldText(r.name) + QStringLiteral(" = ") + QString::number(r.value);
        }
        m_suite.sharedVariables << text;
    }
}

// Reads options of varying size one after another. Each starts where the last one's texts and VU
// entries ended, so every part must be stepped over exactly, including entries that are not kept.
void TreeBuilder::ReadUserOptions(int32_t offset)
{
    int64_t at = 0;
    // Entry size 0 makes SectionCount check the tag and count alone; since the options vary in
    // length, their parts are checked as they are read.
    const int n = SectionCount(m_b, offset, TagUserOptions, 0, &at);
    // The old log and record levels, 0 to 4, index these tables to give the choice stored for the
    // VU variable. Levels outside that range set nothing.
    static const int kLogToData[] = {0, 148, 148, 255, 148};
    static const int kRecordToEvents[] = {0, 196863, 459007, 65791, 196756};
    for (int i = 0; i < n; ++i) {
        UserOptionFixed f{};
        int64_t next = at;
        if (m_version <= 8) {
            const auto old = m_b.Get<UserOptionFixedV6>(at);
            // The values are matched by position, so they must follow the field order of
            // UserOptionFixed. The two fields missing from the old layout are 0, which means no VU
            // entries are expected.
            f = {old.group,
                 old.userNumber,
                 old.logLevel,
                 old.recordLevel,
                 old.startScripts,
                 old.scriptLimit,
                 old.seed,
                 old.seedFlags,
                 old.envCount,
                 0,
                 0};
            next += int64_t(sizeof(UserOptionFixedV6));
        } else {
            f = m_b.Get<UserOptionFixed>(at);
            next += int64_t(sizeof(UserOptionFixed));
        }
        CUserOption o;
        // Needs the groups to be in the tree already, as the file stores only the group's
        // position.
        o.name = GetGroupNameByIndex(m_tree, f.group);
        o.userNumber = f.userNumber;
        // On disk -1 stands for not set, and is turned into the model's own marker; seedFlags has
        // a separate one.
        o.startScripts = f.startScripts == -1 ? CUserOption::kUnsetRead : f.startScripts;
        o.scriptLimit = f.scriptLimit == -1 ? CUserOption::kUnsetRead : f.scriptLimit;
        o.seed = f.seed == -1 ? CUserOption::kUnsetRead : f.seed;
        o.seedFlags = f.seedFlags == -1 ? CUserOption::kSeedFlagsUnset : f.seedFlags;
        // Done before the VU entries are read, because version 9 can hold both: an entry with the
        // same id then updates the variable set here.
        if (m_version <= 9) {
            if (f.logLevel >= 0 && f.logLevel <= 4)
                o.vuVars.Set(CVUEnvironmentVar(66, kLogToData[f.logLevel]));
            if (f.recordLevel >= 0 && f.recordLevel <= 4)
                o.vuVars.Set(CVUEnvironmentVar(65, kRecordToEvents[f.recordLevel]));
        }
        // An environment text takes at least one byte, its NUL, so a count above the bytes left
        // cannot be true and is refused before the loop starts.
        if (f.envCount < 0 || f.vuCount < 0 || f.envCount > m_b.Size() - next)
            throw DamagedFile{};
        for (int e = 0; e < f.envCount; ++e) {
            QString text;
            next = m_b.CString(next, m_b.Size(), &text);
            o.envVars << text;
        }
        if (m_version >= 9) {
            m_b.Need(next, int64_t(f.vuCount) * 8);
            for (int v = 0; v < f.vuCount; ++v) {
                const auto entry = m_b.Get<VuVarEntry>(next + 8 * v);
                CVUEnvironmentVar var;
                var.SetIdFromKey(QString::fromLatin1(entry.key, 2));
                if (var.id == 0)
                    continue; // a key this program does not know
                if (entry.type == 1)
                    var.value = entry.value;
                else
                    var.choice = entry.value;
                // When the variable is already there, only its value or its choice is replaced.
                // Two entries with the same key, one of each type, therefore end up in one
                // variable.
                if (CVUEnvironmentVar* existing = o.vuVars.Find(var.id)) {
                    if (entry.type == 1)
                        existing->value = entry.value;
                    else
                        existing->choice = entry.value;
                } else {
                    o.vuVars.Set(var);
                }
            }
            // Steps over the whole block, unknown keys included; otherwise the next option would
            // be read from the wrong place.
            next += int64_t(f.vuCount) * 8;
        }
        m_suite.userOptions.Add(o);
        at = next;
    }
}

// Runs after the tree, because entries give a group by position. An entry whose group has no name
// is skipped. When first is 0 the line is the group's name alone, otherwise the name and that
// number are formatted together.
void TreeBuilder::ReadCustomOrder(int32_t offset)
{
    int64_t first = 0;
    const int n = SectionCount(m_b, offset, TagCustomOrder, int(sizeof(CustomOrderEntry)), &first);
    for (int i = 0; i < n; ++i) {
        const auto e = m_b.Get<CustomOrderEntry>(first + 6 * i);
        const QString group = GetGroupNameByIndex(m_tree, e.group);
        if (group.isEmpty())
            continue;
        m_suite.customOrder << (e.first != 0 ? FormatInserts(SuiteString(suitestr::CustomOrderEntry),
                                                             {group, QString::number(e.first)})
                                             : group);
    }
}

// Empties the side lists, leaving the file state in place: a read fills
// them afresh, and a refused file leaves none of its entries behind.
void ClearLists(CSuite& suite)
{
    suite.customOrder.clear();
    suite.computers.clear();
    suite.syncPoints.clear();
    suite.sharedVariables.clear();
    suite.eventNames.clear();
    suite.userOptions.RemoveAll();
    suite.transactors.clear();
}

// Eight bytes are required so that callers can read the version at bytes 4 to 7. The fourth magic
// byte is not compared.
bool CheckMagic(const QByteArray& data)
{
    return data.size() >= 8 && data[0] == 'D' && data[1] == 'S' && data[2] == '\0';
}

// Format means that no version was stored for the caller; with the other three results, *version
// holds the file's number.
enum class HeaderCheck { Ok, Format, TooOld, TooNew };

// The header checks of both readings, with their messages: the format
// (5009), a version below 6 (5008) or above maxVersion (844).
HeaderCheck CheckHeader(const QByteArray& data, int maxVersion, uint32_t* version)
{
    if (!CheckMagic(data)) {
        ShowMessage(SuiteString(suitestr::WrongFormat));
        return HeaderCheck::Format;
    }
    // The field is unsigned on disk: a negative reading must not slip past
    // the upper bound as a "small" version.
    const uint32_t stored = Bytes(data).Get<uint32_t>(4);
    // A header too short for its version counts as a wrong format before the version itself is
    // judged: 70 bytes are enough for version 9 but not for version 12.
    if (data.size() < (stored > 9 ? 80 : 60)) {
        ShowMessage(SuiteString(suitestr::WrongFormat));
        return HeaderCheck::Format;
    }
    *version = stored;
    if (stored < uint32_t(kMinVersion)) {
        // This text is used as a printf format for two integers, the stored version and the
        // minimum, whereas the one below is filled through FormatInserts.
        ShowMessage(QString::asprintf(SuiteString(suitestr::WrongVersion).toUtf8().constData(), int(stored),
                                      kMinVersion));
        return HeaderCheck::TooOld;
    }
    if (stored > uint32_t(maxVersion)) {
        ShowMessage(FormatInserts(SuiteString(suitestr::VersionNotUnderstood), {QString::number(stored)}));
        return HeaderCheck::TooNew;
    }
    return HeaderCheck::Ok;
}

} // namespace

// The editor's reading: returns 1 when the whole file was read and 0 after a refusal. The lists
// are cleared only after the header is accepted, so a refused header leaves the suite's contents
// alone.
int SuiteFileReader::LoadFromBytes(const QByteArray& data)
{
    uint32_t storedVersion = 0;
    const HeaderCheck check = CheckHeader(data, kMaxVersion, &storedVersion);
    // The version is kept even when it is too old or too new to be read.
    if (check != HeaderCheck::Format)
        m_version = int(storedVersion);
    if (check != HeaderCheck::Ok)
        return 0;
    const int headerLength = HeaderLength(m_version);
    if (data.size() < headerLength)
        return 0; // (CheckHeader refused it already)
    Bytes b(data);
    const int version = m_version;
    Header h{};
    // Copies as many bytes as the version has; for the 60-byte header, transactorsOffset and
    // modeFlag keep the zeros of the initializer.
    std::memcpy(&h, data.constData(), size_t(headerLength));
    CSuite& suite = *m_suite;
    try {
        ClearLists(suite);
        b.Need(h.optionsOffset, OptionsLength(version));
        // Goes straight into the suite, since TreeBuilder::Read takes its group and scenario
        // counts from there.
        std::memcpy(&suite.runOptions, data.constData() + h.optionsOffset, size_t(OptionsLength(version)));
        if (version <= 8)
            suite.runOptions.ipAliasing = 0;
        // The options block of these versions ends before this field, which would otherwise keep
        // the number from whatever the suite held before.
        if (version <= 9)
            suite.runOptions.transactorCount = 0;
        // Must come before the builder runs, as Read starts from the suite's group root.
        suite.SetGroupMode(version >= 11 && (h.modeFlag & 1) ? CSuite::ModeComputerGroups
                                                             : CSuite::ModeUserGroups);
        TreeBuilder(suite, b, version).Read(h);
    } catch (const DamagedFile&) {
        ClearLists(suite);
        // The mode is asked for again because ReadGroup may have switched it to computer groups
        // before the damage was met.
        suite.SetGroupMode(suite.GetMode() == CSuite::ModeComputerGroups ? CSuite::ModeComputerGroups
                                                                         : CSuite::ModeUserGroups);
        ShowMessage(SuiteString(suitestr::WrongFormat));
        return 0;
    }
    return 1;
}

// Adds a file to what the monitor already shows, and takes the additions back if the file turns
// out damaged. A wrong format found by the header check returns 1, while an unsupported version or
// damage further in returns 0.
int SuiteFileReader::LoadForMonitorFromBytes(const QByteArray& data)
{
    // The header as the editor checks it: a refused header leaves the tree
    // as it was and counts as read.
    uint32_t storedVersion = 0;
    switch (CheckHeader(data, kMaxMonitorVersion, &storedVersion)) {
    case HeaderCheck::Format:
        return 1;
    case HeaderCheck::TooOld:
        // Follows the message CheckHeader has already shown, so a version that is too old produces
        // two.
        ShowMessage(FormatInserts(SuiteString(suitestr::VersionTooOld), {QString::number(storedVersion)}));
        return 0;
    case HeaderCheck::TooNew:
        return 0;
    case HeaderCheck::Ok:
        break;
    }
    const int headerLength = HeaderLength(int(storedVersion));
    if (data.size() < headerLength)
        return 1; // (CheckHeader refused it already)
    Bytes b(data);
    m_version = int(storedVersion);
    Header h{};
    std::memcpy(&h, data.constData(), size_t(headerLength));
    CSuite& suite = *m_suite;
    // The mode is set only when a root is missing, so a further file joins the existing tree and
    // keeps its mode.
    if (!suite.GroupRoot() || !suite.ScenarioRoot())
        suite.SetGroupMode(m_version >= 11 && (h.modeFlag & 1) ? CSuite::ModeComputerGroups
                                                               : CSuite::ModeUserGroups);
    // What was there before, so that a damaged file leaves nothing behind.
    CItemTree& tree = suite.Tree();
    // The direct children of both roots are noted, so that after damage the new ones can be told
    // from those that were there.
    QList<TreeItem> before;
    for (TreeItem root : {suite.GroupRoot(), suite.ScenarioRoot()})
        for (TreeItem c = tree.GetChild(root); c; c = tree.GetNextSibling(c))
            before << c;
    // Sizes are enough to undo these two lists, because the read only appends to them.
    const size_t computers = suite.computers.size();
    const size_t transactors = suite.transactors.size();
    const int mode = suite.GetMode();
    const MonitorLists lists{&m_testCaseStack, &m_nestedSuiteQueue, &m_switchedItems};
    try {
        // The counts come from the file's own options; the suite's stay.
        SuiteRunOptions fileOptions{};
        b.Need(h.optionsOffset, OptionsLength(m_version));
        // Copied into a zeroed local block, so fields an older version does not store are 0.
        std::memcpy(&fileOptions, data.constData() + h.optionsOffset, size_t(OptionsLength(m_version)));
        TreeBuilder(suite, b, m_version, &lists).ReadForMonitor(h, fileOptions);
    } catch (const DamagedFile&) {
        for (TreeItem root : {suite.GroupRoot(), suite.ScenarioRoot()}) {
            // Collected first and deleted afterwards: deleting an item during the walk would break
            // the step to its next sibling.
            QList<TreeItem> added;
            for (TreeItem c = tree.GetChild(root); c; c = tree.GetNextSibling(c))
                if (!before.contains(c))
                    added << c;
            for (TreeItem c : added)
                tree.DeleteItem(c);
        }
        suite.computers.resize(computers);
        suite.transactors.resize(transactors);
        // Takes back the switch that a computer group in the damaged file may have made.
        suite.SetModeValue(mode);
        // These lists may hold handles of items just deleted, so they must be emptied as well.
        m_testCaseStack.clear();
        m_nestedSuiteQueue.clear();
        m_switchedItems.clear();
        ShowMessage(SuiteString(suitestr::WrongFormat));
        return 0;
    }
    return 1;
}

// A file that cannot be read gives 0 without a message, since no reason is asked for. The
// read-only mark is set once the bytes are there, whether or not they prove to be a suite.
int SuiteFileReader::LoadForMonitor()
{
    QByteArray data;
    if (durable::ReadBoundedFile(m_fileName, kMaxSuiteFileBytes, data, nullptr) != durable::ReadResult::Ok)
        return 0;
    m_readOnly = true;
    return LoadForMonitorFromBytes(data);
}

int SuiteFileReader::LoadSuiteFile()
{
    QFile file(m_fileName);
    // A missing file is first created from a default user option and computer-group mode, then
    // read back like any other, so both cases end in LoadFromBytes. If the save fails, nothing is
    // read.
    if (!file.exists()) {
        m_suite->userOptions.Add(CUserOption::MakeDefaultAll());
        m_suite->SetGroupMode(CSuite::ModeComputerGroups);
        if (!Save())
            return 0;
    }
    // Someone else's file or a read-only one is read, and never written in place.
    const QByteArray name = QFile::encodeName(m_fileName);
    m_readOnly = ::access(name.constData(), W_OK) != 0;
    QByteArray data;
    QString why;
    if (durable::ReadBoundedFile(m_fileName, kMaxSuiteFileBytes, data, &why) != durable::ReadResult::Ok) {
        ShowMessage(why);
        return 0;
    }
    return LoadFromBytes(data);
}

// Fetches the data for a check and tests size and magic alone; the version and the sections are
// left to the caller.
std::optional<QByteArray> ReadSuiteFileForCheck(QIODevice& file)
{
    file.seek(0);
    // Asking for one byte more than the limit shows that a file is too large without reading all
    // of it.
    const QByteArray data = file.read(kMaxSuiteFileBytes + 1);
    // Wants 80 bytes whatever the version, so the longer header is present in any data returned.
    if (data.size() > kMaxSuiteFileBytes || data.size() < 80 || !CheckMagic(data)) {
        ShowMessage(SuiteString(suitestr::WrongFormat));
        return std::nullopt;
    }
    return data;
}
