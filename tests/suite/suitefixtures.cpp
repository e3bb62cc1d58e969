/*
 * Produces test input for suite files in two forms: raw file bytes and populated CSuite trees.
 * SuiteFixture's methods append to separate buffers for items, computers, sync points and the
 * other tables, and the version given at construction decides the layout of what they write. Build
 * then joins the buffers behind a header and an options block, turning item-relative offsets into
 * file offsets. Item records carry no parent link, so nesting is expressed only by call order,
 * with end markers closing what was opened. The CSuite builders skip the byte format and insert
 * records straight into the tree through Put.
 */
#include "suitefixtures.h"

#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <random>

using namespace suitefile;

namespace
{
// Copies the value's memory as it stands, so numbers land in the host's byte order and T must be a
// plain type without pointers or padding.
template <class T> void Append(QByteArray& out, const T& v)
{
    out.append(reinterpret_cast<const char*>(&v), qsizetype(sizeof(T)));
}

// A fixed text field of n bytes.
QByteArray Text(const QString& s, int n)
{
    // Keeps one byte back for the terminator: a 44-byte field holds at most 43 characters and
    // longer text is cut without notice.
    QByteArray b = s.toLatin1().left(n - 1);
    // Zero fill brings the field to exactly n bytes, which the fixed offsets of whatever follows
    // depend on.
    b.append(n - b.size(), '\0');
    return b;
}

QByteArray Ints(std::initializer_list<int32_t> values)
{
    QByteArray b;
    for (int32_t v : values)
        Append(b, v);
    return b;
}

QByteArray Positions(const std::vector<int16_t>& deps)
{
    QByteArray b;
    for (int16_t d : deps)
        Append(b, d);
    return b;
}
} // namespace

SuiteFixture::SuiteFixture(int v) : version(v)
{
    options.SetDefaults();
}

// Writes tag, length and body, and returns where the record starts within items. That is not yet a
// file position; Build adds the combined header and options length to it.
int32_t SuiteFixture::Record(int32_t tag, const QByteArray& body)
{
    const int32_t at = int32_t(items.size());
    Append(items, tag);
    // The length counts the tag and the length word themselves, so an empty body gives 8, not 0.
    Append(items, int32_t(8 + body.size()));
    items += body;
    return at;
}

// Two resources at version 13 give a body of 16 + 44 + 4 + 4 + 8 = 76 bytes and a record length of
// 84. At version 6 the tail word and the 32-bit values drop out, leaving 64 and 72.
int32_t SuiteFixture::Group(int kind, int fixedUsers, int percentage, const QString& name,
                            const std::vector<std::pair<int16_t, int32_t>>& resources, int32_t tailWord)
{
    QByteArray body = Ints({kind, fixedUsers, percentage, int32_t(resources.size())}) + Text(name, 44);
    if (version >= 13)
        Append(body, tailWord);
    // Resources are stored as two parallel arrays, all the 16-bit values first and then all the
    // 32-bit ones, so the pairs must not be written interleaved.
    for (const auto& r : resources)
        Append(body, r.first);
    if (version >= 7)
        for (const auto& r : resources)
            Append(body, r.second);
    const int32_t at = Record(TagGroup, body);
    // Build writes its group offset table and the group count from this list, so a group record
    // added directly through Record would appear in neither.
    groupOffsets.push_back(at);
    return at;
}

void SuiteFixture::Selector(int type, int count, int weight, const QString& event)
{
    Record(TagSelector, Ints({type, count, weight}) + Text(event, 44));
}

void SuiteFixture::Delay(int kind, int seconds, int weight, const QString& event)
{
    Record(TagDelay, Ints({kind, seconds, weight}) + Text(event, 44));
}

void SuiteFixture::SyncPointItem(int index, const QString& name)
{
    Record(TagSyncPointItem, Ints({index}) + Text(name, 44));
}

// Versions from 11 on use a body of 636 fixed bytes plus dependencies and options. Earlier ones
// use 112 fixed bytes plus dependencies and silently drop source and options. The options
// parameter hides the run options member of the same name here.
void SuiteFixture::Script(const QString& name, int iterations, int weight, const QString& source,
                          const QString& event, const std::vector<int16_t>& deps,
                          const std::vector<std::pair<QString, QString>>& options)
{
    if (version >= 11) {
        QByteArray opts;
        // Names and values are stored back to back, each ended by a zero byte. The reader gets
        // only the pair count from the integers, so an embedded zero would shift every later
        // string.
        for (const auto& [n, v] : options)
            opts += n.toLatin1() + '\0' + v.toLatin1() + '\0';
        // The fourth integer is 2 when there are dependencies and 0 otherwise, and the sixth is
        // their count. The name fills both 261-byte fields.
        Record(TagScript, Ints({iterations, weight, 0, deps.empty() ? 0 : 2, 0, int32_t(deps.size()), 0,
                                int32_t(options.size())}) +
                              Text(name, 261) + Text(name, 261) + Text(source, 41) + Text(event, 41) +
                              Positions(deps) + opts);
    } else {
        // The older layout starts with an extra zero, so iterations and weight sit one integer
        // later than in the newer one.
        Record(TagScript, Ints({0, iterations, weight, 0, deps.empty() ? 0 : 2, 0, int32_t(deps.size())}) +
                              Text(name, 41) + Text(event, 43) + Positions(deps));
    }
}

// Writes either a placed scenario or a definition with the same record layout. A definition
// ignores the iterations, weight and event passed in and stores -1, -1 and an empty event instead.
// The secondWord argument becomes the first integer of the body.
int32_t SuiteFixture::Scenario(const QString& name, bool definition, int iterations, int weight,
                               const QString& event, int secondWord)
{
    const int32_t at = Record(
        TagScenario, Ints({secondWord, 1, 0, definition ? -1 : iterations, definition ? -1 : weight}) +
                         Text(name, 41) + Text(definition ? QString() : event, 41) + QByteArray(2, '\0'));
    // Only definitions enter the offset table; a placed scenario is found by walking the items.
    // The first entry also fills the header slot at 28.
    if (definition)
        scenarioOffsets.push_back(at);
    return at;
}

void SuiteFixture::Executable(const QString& file, const QString& folder, const QString& event,
                              const std::vector<int16_t>& deps)
{
    // The second integer follows the same rule as in Script: 2 with dependencies, 0 without. The
    // fifth holds the number of 16-bit positions after the text fields.
    Record(TagExecutable, Ints({1, deps.empty() ? 0 : 2, 0, 1, int32_t(deps.size())}) + Text(file, 260) +
                              Text(folder, 260) + Text(event, 44) + Positions(deps));
}

void SuiteFixture::TransactorItem(int index, int stopMode, int iterations, const QString& event)
{
    Record(TagTransactorItem, Ints({index, stopMode, iterations, 1}) + Text(event, 44));
}

void SuiteFixture::NestedSuite(const QString& itemName, const QString& suiteName, const QString& event)
{
    // The event is stored between the two names, unlike the parameter order. The layout does not
    // depend on version, so callers decide whether the record belongs in the file.
    Record(TagNestedSuite,
           Ints({2, 3, 0, 0, 0, 0, 0, 11, 12}) + Text(itemName, 41) + Text(event, 41) + Text(suiteName, 42));
}

void SuiteFixture::TestCase(const QString& testCaseName, const QString& itemName, const QString& event,
                            int flags)
{
    const QByteArray ints = Ints({4, 5, 0, 0, 0, 0, flags, 1, 13});
    // Version 12 widens the item name from 41 to 86 bytes and narrows the event from 42 to 41,
    // taking the body from 160 to 204 bytes.
    if (version >= 12)
        Record(TagTestCase, ints + Text(testCaseName, 41) + Text(itemName, 86) + Text(event, 41));
    else
        Record(TagTestCase, ints + Text(testCaseName, 41) + Text(itemName, 41) + Text(event, 42));
}

void SuiteFixture::AddComputer(const QString& assetName, const QString& displayName, int kind)
{
    // From version 11 an entry is 364 bytes and holds asset name and kind. Before that it is 324
    // bytes, both arguments are dropped and the third integer is 0.
    if (version >= 11)
        computers +=
            Ints({0, 1, kind, 15, 15}) + Text(assetName, 41) + Text(displayName, 41) + Text("C:\\run", 262);
    else
        computers += Ints({0, 1, 0, 15, 15}) + Text(displayName, 41) + Text("C:\\run", 263);
    ++computerCount;
}

void SuiteFixture::AddSyncPoint(const QString& name, int releaseType, int a, int b, int timeout)
{
    syncPoints += Ints({releaseType, a, b, timeout}) + Text(name, 44);
    ++syncPointCount;
}

void SuiteFixture::AddSharedVar(const QString& name, int value, const QString& comment)
{
    sharedVars += Text(name, 44) + Ints({value});
    // The comment exists from version 8 on, growing an entry from 48 to 92 bytes; below that the
    // argument is ignored.
    if (version >= 8)
        sharedVars += Text(comment, 44);
    ++sharedVarCount;
}

// Writes a variable-length entry: fixed integers, then the environment strings, then the vu
// triples. Up to version 8 there are nine integers and the triples are dropped; from 9 there are
// eleven, including the triple count.
void SuiteFixture::AddUserOption(int group, int user, int start, int limit, int seed, int seedFlags,
                                 const QStringList& env,
                                 const std::vector<std::tuple<int, int16_t, QByteArray>>& vu, int logLevel,
                                 int recordLevel)
{
    if (version <= 8) {
        userOptions +=
            Ints({group, user, logLevel, recordLevel, start, limit, seed, seedFlags, int32_t(env.size())});
    } else {
        // Only version 9 stores the levels in these slots while also having triples. From 10 on
        // the slots stay zero, so levels of 3 and 2 passed in do not reach the file.
        const int32_t log = version == 9 ? logLevel : 0;
        const int32_t rec = version == 9 ? recordLevel : 0;
        userOptions += Ints({group, user, log, rec, start, limit, seed, seedFlags, int32_t(env.size()),
                             int32_t(vu.size()), 0});
    }
    for (const QString& e : env)
        userOptions += e.toLatin1() + '\0';
    if (version >= 9)
        for (const auto& [value, type, key] : vu) {
            Append(userOptions, int32_t(value));
            Append(userOptions, type);
            // A triple takes 4 + 2 + 2 = 8 bytes. The key is cut to two bytes but not padded, so a
            // shorter key would misalign everything after it.
            userOptions += key.left(2);
        }
    ++userOptionCount;
}

void SuiteFixture::AddCustomOrder(int16_t group, int16_t first, int16_t last)
{
    // Without this flag Build omits the section altogether and leaves its header slot zero, unlike
    // the other tables, which are written even with a count of 0.
    hasCustomOrder = true;
    Append(customOrder, group);
    Append(customOrder, first);
    Append(customOrder, last);
    ++customOrderCount;
}

void SuiteFixture::AddEvent(const QString& name)
{
    events += Text(name, 41);
    ++eventCount;
}

void SuiteFixture::AddTransactor(const QString& name, bool coordinated, int scenarioIndex)
{
    transactors += Ints({coordinated ? 1 : 2, 10, 2, 1, 3, 20, 1, scenarioIndex, 0, 0}) + Text({}, 41) +
                   Text(name, 41) + QByteArray(2, '\0');
    ++transactorCount;
}

// Lays out the file in one pass and fills in the header as positions become known. It changes no
// member, so it can be called again, also after adding more items.
QByteArray SuiteFixture::Build() const
{
    const int headerLength = HeaderLength(version);
    const int optionsLength = OptionsLength(version);
    const int32_t base = headerLength + optionsLength;
    // Reserves zeroed room for header and options up front, so that sizes of out taken from here
    // on are already final file offsets.
    QByteArray out(base, '\0');
    out += items;

    QByteArray header(80, '\0');
    // Offsets are byte positions in the header. Writing to a separate buffer keeps this
    // independent of out, whose storage may move as it grows.
    auto setHeader = [&](int offset, int32_t value) { std::memcpy(header.data() + offset, &value, 4); };
    std::memcpy(header.data(), "DS\0\0", 4);
    setHeader(4, version);
    setHeader(12, headerLength);
    setHeader(20, base);
    setHeader(24, int32_t(out.size()));
    // Stored offsets are relative to items, so base is added: a group at 200 behind a 500-byte
    // prefix is listed as 700.
    for (int32_t g : groupOffsets)
        Append(out, int32_t(base + g));
    // Zero stands for no definition. A real offset cannot be 0, because base comes before it.
    setHeader(28, scenarioOffsets.empty() ? 0 : base + scenarioOffsets.front());
    setHeader(32, int32_t(out.size()));
    for (int32_t s : scenarioOffsets)
        Append(out, int32_t(base + s));
    // Records the current end of out as the section's position before appending, so the call order
    // below sets the physical order while the first argument picks the header slot.
    auto section = [&](int headerOffset, int32_t tag, int count, const QByteArray& body) {
        setHeader(headerOffset, int32_t(out.size()));
        out += Ints({tag, 12, count}) + body;
    };
    section(16, TagComputers, computerCount, computers);
    section(40, TagSyncPoints, syncPointCount, syncPoints);
    section(48, TagSharedVars, sharedVarCount, sharedVars);
    section(36, TagUserOptions, userOptionCount, userOptions);
    if (hasCustomOrder)
        section(56, TagCustomOrder, customOrderCount, customOrder);
    section(44, TagEvents, eventCount, events);
    if (version >= 10) {
        section(60, TagTransactors, transactorCount, transactors);
        setHeader(64, modeFlag);
    }
    // Holds the total file size, so it has to be set after the last append.
    setHeader(8, int32_t(out.size()));

    // The counts are overwritten in a copy with what was really added, so values a caller set for
    // them in options have no effect.
    SuiteRunOptions o = options;
    o.groupCount = int32_t(groupOffsets.size());
    o.computerCount = computerCount;
    o.eventCount = eventCount;
    o.scenarioCount = int32_t(scenarioOffsets.size());
    o.transactorCount = transactorCount;
    // Only headerLength bytes of the 80-byte buffer are used, so HeaderLength must not return more
    // than 80; slots beyond a shorter header are dropped.
    std::memcpy(out.data(), header.constData(), size_t(headerLength));
    // A shorter options length takes just the leading part of the struct. It must not exceed the
    // size of SuiteRunOptions.
    std::memcpy(out.data() + headerLength, &o, size_t(optionsLength));
    return out;
}

// Builds one broad sample for a given version, adding record kinds only where the version checks
// allow them. Changing the values or the order of calls changes the bytes for all versions at
// once.
QByteArray MakeVersionFixture(int version)
{
    SuiteFixture f(version);
    f.options.ipAliasing = 1;
    f.AddComputer(QStringLiteral("HOST-1"), QStringLiteral("Agent One"));
    f.AddSyncPoint(QStringLiteral("Sync1"), 1, 5, 10, 60);
    f.AddEvent(QStringLiteral("Login"));
    f.AddEvent(QStringLiteral("Search"));
    f.AddSharedVar(QStringLiteral("Counter"), 7, QStringLiteral("shared"));
    // Below version 10 Build leaves out the transactor section but still copies the count into the
    // options, so an entry added there would give a count with no table behind it.
    if (version >= 10)
        f.AddTransactor(QStringLiteral("Tx1"), true, 0);

    f.Group(2, 3, -1, QStringLiteral("Clients"), {{0, 1}, {1, 2}}, 7);
    f.Selector(2, 4, 1, {});
    f.Script(QStringLiteral("login"), 2, 3, QStringLiteral("Perf"), QStringLiteral("Login"), {},
             {{QStringLiteral("Timeout"), QStringLiteral("30")}});
    f.Delay(1, 90, 2, {});
    f.Marker(TagEndSelector);
    f.SyncPointItem(0, QStringLiteral("Sync1"));
    f.Script(QStringLiteral("search"), 1, 1, QStringLiteral("Perf"), QStringLiteral("Search"), {0});
    f.Executable(QStringLiteral("tool.exe"), QStringLiteral("C:\\bin"), {}, {0, 1});
    // This is the placed use of Browse inside the group. The definition of the same name follows
    // after the group's end marker, and only that one is listed in the offset table.
    f.Scenario(QStringLiteral("Browse"), false, 5, 1, {});
    if (version >= 10)
        f.TransactorItem(0, 2, 9, {});
    if (version >= 11) {
        f.NestedSuite(QStringLiteral("Inner"), QStringLiteral("Inner Suite"), {});
        f.TestCase(QStringLiteral("TC-1"), QStringLiteral("Checkout"), {});
        f.Marker(TagEndTestCase);
    }
    f.Marker(TagEndGroup);
    f.Scenario(QStringLiteral("Browse"), true);
    f.Script(QStringLiteral("browse"), 1, 1, QStringLiteral("Perf"), {});
    f.Marker(TagEndDefinition);

    f.AddUserOption(-1, 0, 0, 60000, 1, 1, {}, {{255, 1, "Ld"}}, 3, 2);
    f.AddUserOption(0, 2, -1, -1, 9, -1, {QStringLiteral("PATH=x")}, {{1, 2, "Oa"}}, 1, 1);
    f.AddCustomOrder(0, 2, 2);
    f.AddCustomOrder(0, 0, 0);
    return f.Build();
}

// Covers both end versions and labels each file by number, such as v7, so a failing case can be
// traced to its version.
std::vector<std::pair<QString, QByteArray>> AllVersionFixtures()
{
    std::vector<std::pair<QString, QByteArray>> out;
    for (int v = kMinVersion; v <= kMaxVersion; ++v)
        out.emplace_back(QStringLiteral("v%1").arg(v), MakeVersionFixture(v));
    return out;
}

namespace
{
// Inserts an item, hands its record to the tree and formats the label. The record comes in as an
// rvalue reference, so nothing is moved until SetItemData. That is what lets callers pass
// group->name and std::move(group) in one call; with a by-value parameter the pointer might
// already be empty when the name is read.
template <class T>
T* Put(CSuite& s, TreeItem parent, int kind, const QString& name, std::unique_ptr<T>&& rec,
       TreeItem* out = nullptr)
{
    // Taken before the move, since rec is empty once the tree owns the record.
    T* raw = rec.get();
    TreeItem item = InsertSuiteTreeItemUnder(s.Tree(), parent, name, kind);
    s.Tree().SetItemData(item, std::move(rec));
    // Runs after SetItemData because it receives only the tree, item and name, so record data has
    // to be attached to be visible to it. The name may refer into that record, which the tree must
    // therefore keep alive.
    FormatScheduleItemLabel(s.Tree(), item, name, true);
    if (out)
        *out = item;
    return raw;
}

template <class T> std::unique_ptr<T> Make()
{
    return std::make_unique<T>();
}
} // namespace

// Fills a suite with linked items of many kinds. Links go by name: Tx1, Browse, Sync1, Clients and
// the event names must match between the items and the lists that mention them, so rename them
// together.
void BuildRichSuite(CSuite& s)
{
    s.SetGroupMode(CSuite::ModeUserGroups);
    s.eventNames = {QStringLiteral("Login"), QStringLiteral("Search"), QStringLiteral("Pay"),
                    QStringLiteral("Nested"), QStringLiteral("Case")};
    s.runOptions.executionOrder = 2;
    s.runOptions.seed = 42;
    s.runOptions.promptForComputers = 0;

    auto group = Make<GroupItemData>();
    group->name = QStringLiteral("Clients");
    group->fixedUsers = 4;
    group->resources.Add(CGroupResource());
    group->resources.Add(CGroupResource(CGroupResource::kComputer, QStringLiteral("HOST-1")));
    group->resources.ElementAt(1)->count = 3;
    group->tailWord = 5;
    // Must come before Put, which leaves the group pointer empty.
    s.AddComputersOfGroup(group->resources);
    TreeItem g;
    Put(s, s.GroupRoot(), KindUserGroup, group->name, std::move(group), &g);

    auto scaled = Make<GroupItemData>();
    scaled->name = QStringLiteral("Browsers");
    scaled->percentage = 12500;
    scaled->resources.Add(CGroupResource(CGroupResource::kComputerList, QStringLiteral("POOL")));
    s.AddComputersOfGroup(scaled->resources);
    TreeItem g2;
    Put(s, s.GroupRoot(), KindUserGroup, scaled->name, std::move(scaled), &g2);

    auto outer = Make<SelectorItemData>();
    outer->type = 2;
    outer->count = 3;
    TreeItem sel;
    Put(s, g, KindSelectorRandom, QStringLiteral("Random with replacement"), std::move(outer), &sel);
    auto inner = Make<SelectorItemData>();
    inner->type = 0;
    inner->count = 2;
    inner->weight = 4;
    TreeItem sel2;
    // Goes under the random selector, giving a nested pair. The script below lands in the inner
    // one, while the delay becomes a sibling of the inner selector.
    Put(s, sel, KindSelectorSequential, QStringLiteral("Sequential"), std::move(inner), &sel2);

    auto script = Make<ScriptItemData>();
    script->name = QStringLiteral("login");
    script->location = QStringLiteral("scripts/login");
    script->source = QStringLiteral("Perf");
    script->iterations = 3;
    script->weight = 2;
    script->event = QStringLiteral("Login");
    script->flags = 1;
    script->options.append({QStringLiteral("Timeout"), QStringLiteral("30")});
    // Covers an option with a name but no value, next to one that has both.
    script->options.append({QStringLiteral("Mode"), QString()});
    Put(s, sel2, KindScript, script->name, std::move(script));

    auto delay = Make<DelayItemData>();
    delay->delayKind = 1;
    delay->seconds = 90;
    delay->weight = 2;
    Put(s, sel, KindDelay, QString(), std::move(delay));

    CSyncPoint sp;
    sp.name = QStringLiteral("Sync1");
    sp.releaseType = 1;
    sp.restartOrMin = 30;
    sp.maxTime = 40;
    sp.timeout = 100;
    s.AddSyncPoint(sp);
    // Inserted without a record or label formatting, so unlike the items made by Put it is tied to
    // the sync point added above only by its text.
    InsertSuiteTreeItemUnder(s.Tree(), g, QStringLiteral("Sync1"), KindSyncPoint);

    auto exe = Make<ExecutableItemData>();
    exe->fileName = QStringLiteral("tool.exe");
    exe->folder = QStringLiteral("C:\\bin");
    exe->wait = 1;
    exe->method = 2;
    // With several dependencies the second field is a placeholder caption and the third lists the
    // names. With one, as for the search script below, the name itself is the second field and the
    // third stays empty.
    exe->deps = {2, QStringLiteral("Multiple Dependencies..."), QStringLiteral("Login,Search")};
    exe->event = QStringLiteral("Pay");
    Put(s, g, KindExecutable, exe->fileName, std::move(exe));

    auto search = Make<ScriptItemData>();
    search->name = QStringLiteral("search");
    search->location = QStringLiteral("search");
    search->source = QStringLiteral("Perf");
    search->event = QStringLiteral("Search");
    search->method = 2;
    search->deps = {1, QStringLiteral("Login"), {}};
    Put(s, g, KindScript, search->name, std::move(search));

    CTransactor tx;
    tx.name = QStringLiteral("Tx1");
    tx.scenarioName = QStringLiteral("Browse");
    tx.coordinated = true;
    tx.rate = 10;
    tx.rateUnit = 2;
    tx.distribution = 3;
    tx.range = 20;
    s.AddTransactor(tx);
    auto txItem = Make<TransactorItemData>();
    txItem->name = QStringLiteral("Tx1");
    txItem->stopMode = 2;
    txItem->iterations = 9;
    Put(s, g, KindTransactor, txItem->name, std::move(txItem));

    auto nested = Make<SuiteItemData>();
    nested->itemName = QStringLiteral("Inner");
    nested->suiteAssetName = QStringLiteral("Inner Suite");
    nested->iterations = 2;
    nested->weight = 7;
    nested->word8 = 11;
    nested->word9 = 12;
    nested->event = QStringLiteral("Nested");
    nested->method = 2;
    nested->deps = {1, QStringLiteral("Pay"), {}};
    Put(s, g2, KindNestedSuite, nested->itemName, std::move(nested));

    auto tc = Make<TestCaseItemData>();
    tc->testCaseName = QStringLiteral("TC-1");
    tc->itemName = QStringLiteral("Checkout");
    tc->iterations = 4;
    tc->weight = 5;
    tc->word9 = 13;
    tc->event = QStringLiteral("Case");
    Put(s, g2, 21, tc->itemName, std::move(tc));

    auto placed = Make<ScenarioItemData>();
    placed->name = QStringLiteral("Browse");
    placed->iterations = 5;
    placed->weight = 2;
    Put(s, g2, KindScenario, placed->name, std::move(placed));

    TreeItem def = InsertScenarioDefinition(s.Tree(), QStringLiteral("Browse"), KindScenario);
    // The casts rely on InsertScenarioDefinition attaching a ScenarioItemData. The -1 values match
    // what SuiteFixture::Scenario writes for a definition.
    static_cast<ScenarioItemData*>(s.Tree().GetItemData(def))->iterations = -1;
    static_cast<ScenarioItemData*>(s.Tree().GetItemData(def))->weight = -1;
    auto browse = Make<ScriptItemData>();
    browse->name = QStringLiteral("browse");
    browse->location = QStringLiteral("browse");
    browse->source = QStringLiteral("Perf");
    Put(s, def, KindScript, browse->name, std::move(browse));

    // One entry has a trailing comment and one has none, covering both forms.
    s.sharedVariables = {QStringLiteral("Counter = 7 # shared by all"), QStringLiteral("Limit = 100")};

    CUserOption all = CUserOption::MakeDefaultAll();
    s.userOptions.Add(all);
    CUserOption tester;
    tester.name = QStringLiteral("Clients");
    tester.userNumber = 2;
    tester.envVars = {QStringLiteral("PATH=x"), QStringLiteral("HOME=/tmp")};
    tester.vuVars.Set(CVUEnvironmentVar(43, 0, 1));
    tester.vuVars.Set(CVUEnvironmentVar(1, 300));
    tester.seed = 9;
    tester.startScripts = CUserOption::kUnsetRead;
    tester.scriptLimit = CUserOption::kUnsetRead;
    s.userOptions.Add(tester);

    s.customOrder = {QStringLiteral("Clients[2]"), QStringLiteral("Browsers")};
}

// Makes the given number of scripts, up to 100 per group; groups and selectors come on top of
// that. For 250 items it creates three groups holding 100, 100 and 50 scripts. Zero or a negative
// number sets the mode and adds nothing.
void BuildLargeSuite(CSuite& s, int items)
{
    s.SetGroupMode(CSuite::ModeUserGroups);
    const int perGroup = 100;
    int made = 0;
    for (int gi = 0; made < items; ++gi) {
        auto group = std::make_unique<GroupItemData>();
        group->name = QStringLiteral("Group%1").arg(gi);
        group->fixedUsers = 2;
        TreeItem g;
        Put(s, s.GroupRoot(), KindUserGroup, group->name, std::move(group), &g);
        auto selector = std::make_unique<SelectorItemData>();
        TreeItem sel;
        Put(s, g, KindSelectorSequential, QStringLiteral("Sequential"), std::move(selector), &sel);
        // The counter made runs on across groups, so script names stay unique, and checking it
        // here stops the last group early.
        for (int i = 0; i < perGroup && made < items; ++i, ++made) {
            auto script = std::make_unique<ScriptItemData>();
            script->name = QStringLiteral("script%1").arg(made);
            script->location = script->name;
            script->source = QStringLiteral("Perf");
            script->options.append({QStringLiteral("Option"), QStringLiteral("value")});
            Put(s, sel, KindScript, script->name, std::move(script));
        }
    }
}

// Flips random bits in a copy, leaving the input alone. The same bytes and seed repeat the same
// damage with a given standard library, so a failure can be reproduced from its seed.
QByteArray DamageBytes(const QByteArray& bytes, unsigned seed)
{
    QByteArray out = bytes;
    // An empty array must leave here, as the position range below would otherwise run from 0 to
    // -1.
    if (out.isEmpty())
        return out;
    std::mt19937 rng(seed);
    // About one flip per hundred bytes, and at least one: 50 bytes get 1 flip, 1000 get 10.
    // Positions may repeat, so two flips can cancel each other out.
    const qsizetype flips = std::max<qsizetype>(1, out.size() / 100);
    std::uniform_int_distribution<qsizetype> where(0, out.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    for (qsizetype i = 0; i < flips; ++i)
        out[where(rng)] ^= char(1 << bit(rng));
    return out;
}

// Builds a file whose nested suite item names a definition stored in the same file. Nothing here
// depends on the version, so nested suite and test case records are written even below 11, where
// MakeVersionFixture omits them.
QByteArray MakeNestedSuiteFixture(int version)
{
    SuiteFixture f(version);
    f.AddComputer(QStringLiteral("HOST-1"), QStringLiteral("Agent One"));
    f.Group(KindUserGroup, 2, -1, QStringLiteral("Clients"), {{1, 3}});
    f.Script(QStringLiteral("login"), 1, 1, QString(), {});
    f.NestedSuite(QStringLiteral("Checkout suite"), QStringLiteral("Checkout"), {});
    f.TestCase(QStringLiteral("TC-1"), QStringLiteral("Pay"), {});
    // Placed between the test case and its end marker, so the test case has a child.
    f.Delay(1, 90, 1, {});
    f.Marker(TagEndTestCase);
    f.Scenario(QStringLiteral("Browse"), false, 2, 1, {});
    f.Marker(TagEndGroup);
    // First of two definitions, so the header slot at 28 points here. Its leading word is 1,
    // whereas the Browse definition below keeps the default.
    f.Scenario(QStringLiteral("Checkout"), true, 1, 1, {}, 1);
    f.Script(QStringLiteral("pay"), 1, 1, QString(), {});
    // No sync point is added to the table in this fixture, so the item carries index -1 and only
    // its name.
    f.SyncPointItem(-1, QStringLiteral("Gate"));
    f.Executable(QStringLiteral("tool.sh"), QStringLiteral("/opt"), {});
    f.Marker(TagEndDefinition);
    f.Scenario(QStringLiteral("Browse"), true);
    f.Script(QStringLiteral("search"), 1, 1, QString(), {});
    f.Marker(TagEndDefinition);
    return f.Build();
}
