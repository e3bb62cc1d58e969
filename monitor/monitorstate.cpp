/*
 * Keeps the records of the monitored run (testers, groups, shared variables, sync points,
 * transactors) and answers the monitor windows' look-ups, counts and progress figures from them. A
 * text key with a suffix such as "*grp" or "*s_grp" chooses the testers; FindMonitorUsers turns it
 * into an array, which callers walk under that array's lock. Locks are ranked, with the
 * all-testers lock taken before the others. A new run moves old records to retired stores instead
 * of freeing them, because other threads may still hold pointers; FreeMonitorRecords frees them
 * after the run is stopped.
 */
#include "monitor/monitorstate.h"

#include "monitor/monitorstatemember.h"
#include "monitor/monitorstatenames.h"
#include "monitor/monitoruserstatus.h"
#include "platform/win/profile.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <algorithm>

namespace {

// Serves both as the key for the whole set of testers or groups and as the default view key.
const QString kAllUsers = QStringLiteral("All Users");
constexpr int kTesterIds = 0x10000; // tester ids are 16-bit

// Cuts a key at its first star: "Peak*s_grp" gives "Peak", and a key without a star comes back
// whole.
QString NamePart(const QString& key)
{
    const qsizetype star = key.indexOf(QLatin1Char('*'));
    return star < 0 ? key : key.left(star);
}

// Walks the whole list, so among records that match alike the one added last wins; FirstMatch
// stops at the earliest. The caller holds the list's lock and the answer is null without a match.
template <class List, class Pred> auto LastMatch(List& list, Pred pred) -> typename List::Records::value_type
{
    typename List::Records::value_type found = nullptr;
    for (auto* record : list.Items())
        if (pred(*record))
            found = record;
    return found;
}

template <class List, class Pred> auto FirstMatch(List& list, Pred pred) -> typename List::Records::value_type
{
    for (auto* record : list.Items())
        if (pred(*record))
            return record;
    return nullptr;
}

// The position counts from 0 in list order. The range test has to come first, as std::next past
// the end of the list is undefined.
CMonitorStateGroupData* GroupingAt(CMonitorState::Groupings& list, int index)
{
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return *std::next(list.Items().begin(), index);
}

// Compares short state names, not codes, since a key coming from a window may be the name of a
// state.
bool HasMemberNamed(const CMonitorStateGroupData& grouping, const QString& shortName)
{
    for (const CMonitorStateMember* member : grouping.GetMemberStates())
        if (GetShortStateName(member->GetStateCode()) == shortName)
            return true;
    return false;
}

// The testers of the all-testers array (locked by the caller) whose state
// is a member state of the grouping, member by member.
std::vector<CMonitorUserData*> TestersInMemberStates(CMonitorState::Testers& all,
                                                     const CMonitorStateGroupData& grouping)
{
    // Codes are read once, before the members are compared. A running tester may change state
    // meanwhile, and reading again for each member could list it twice or miss it.
    std::vector<std::pair<CMonitorUserData*, int>> states;
    states.reserve(size_t(all.GetSize()));
    for (int i = 0; i < all.GetSize(); ++i)
        if (CMonitorUserData* tester = all.GetAt(i))
            states.emplace_back(tester, tester->GetStateCode());
    std::vector<CMonitorUserData*> found;
    for (const CMonitorStateMember* member : grouping.GetMemberStates())
        for (const auto& [tester, code] : states)
            if (code == member->GetStateCode())
                found.push_back(tester);
    return found;
}

// The usual decimal conversion, except that a piece without digits is no
// code at all (rather than 0, "Not Started").
bool ParseCode(const QString& piece, int& code)
{
    // Stops at the first character that is no digit, so " 12x" gives 12, while "-" or an empty
    // piece fails. Negative codes do parse; the caller's range check drops them.
    const QString text = piece.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    const qsizetype first = i;
    // The bound keeps the result within an int: a value of 999999 may take one more digit and
    // become 9999999 at most, after which further digits are ignored.
    while (i < text.size() && text[i].isDigit() && value < 1000000)
        value = value * 10 + text[i++].digitValue();
    if (i == first)
        return false;
    code = int(negative ? -value : value);
    return true;
}

// Grouping names in "classnames" and in section names: a comma would split
// the name, a backslash or slash would nest the section.
QString EncodeGroupingName(const QString& name)
{
    // "a,b" becomes "a%2Cb". The percent sign is escaped too, as "%25", so that a name that
    // already contains "%2C" comes back unchanged from DecodeGroupingName.
    QString out;
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char(',') || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString DecodeGroupingName(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the four escapes written by EncodeGroupingName are turned back. Any other text
        // stays as it stands: "50%" has no two digits after the sign, and "%41" stands for none of
        // the four characters.
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok && (value == '%' || value == ',' || value == '\\' || value == '/')) {
                out += QChar(value);
                // Skips the two hex digits; the loop's own step then passes the percent sign.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString GroupingSection(const QString& name)
{
    return QStringLiteral("Monitor\\") + EncodeGroupingName(name);
}

} // namespace

CMonitorState::CMonitorState()
{
    using namespace monitorlockorder;
    // Ranks state the order in which one thread may take several locks. The seven grouping lists
    // share a rank, and so do shared variables, sync points and transactors, so lists of equal
    // rank are to be locked one after another, not together.
    m_allTesters.SetLockRank(AllTesters);
    for (auto& list : m_stateGroupLists)
        list.SetLockRank(GroupingList);
    m_groupsOfType.SetLockRank(ScratchGroups);
    m_groupRecords.SetLockRank(GroupRecords);
    m_sharedVariables.SetLockRank(RunRecords);
    m_syncPoints.SetLockRank(RunRecords);
    m_transactors.SetLockRank(RunRecords);
    m_lookupResult.SetLockRank(LookupResult);
    AttachMonitorHost(this);
}

CMonitorState::~CMonitorState()
{
    // A run still going must not reach the hooks of an application that
    // is being destroyed, nor the records.
    SetNewRunHook({});
    SetRunPublishedHook({});
    SetRunEndedHook({});
    // The stopper runs after the hooks are emptied, so a run that ends because of it finds no
    // ended hook to call. The schedulers stop last.
    RunHook(&CMonitorState::m_runStopper);
    StopMonitorSchedulers();
}

void CMonitorState::AttachMonitorHost(CMonitorHost* host)
{
    m_monitorUpdate.Attach(host);
    m_resourceUpdate.Attach(host);
}

quint32 CMonitorState::GetMonitorUpdateRate() const
{
    // The floor of 2 seconds holds on reading as well as on writing, whatever value the member
    // has.
    return std::max<quint32>(m_monitorUpdateRate, 2);
}

void CMonitorState::SetMonitorUpdateRate(quint32 seconds)
{
    m_monitorUpdateRate = std::max<quint32>(seconds, 2);
}

quint32 CMonitorState::GetResourceUpdateRate() const
{
    // Kept between 5 and 15 seconds on both reading and writing: a stored 3 reads as 5, a stored
    // 60 as 15.
    return std::clamp<quint32>(m_resourceUpdateRate, 5, 15);
}

void CMonitorState::SetResourceUpdateRate(quint32 seconds)
{
    m_resourceUpdateRate = std::clamp<quint32>(seconds, 5, 15);
}

void CMonitorState::SetRunCounters(quint16 started, quint16 endedA, quint16 endedB, quint16 suspended)
{
    m_runCounters[0] = started;
    m_runCounters[1] = endedA;
    m_runCounters[2] = endedB;
    m_runCounters[3] = suspended;
}

std::array<quint16, 3> CMonitorState::GetBreakOutCounts() const
{
    return {m_breakOutCounts[0], m_breakOutCounts[1], m_breakOutCounts[2]};
}

void CMonitorState::SetBreakOutCounts(const std::array<quint16, 3>& counts)
{
    for (size_t i = 0; i < counts.size(); ++i)
        m_breakOutCounts[i] = counts[i];
}

void CMonitorState::SetSuiteProgressPercent(quint16 percent)
{
    // Progress may compute to more than 100, so the cap is applied here for all callers.
    m_suiteProgressPercent = std::min<quint16>(percent, 100);
}

// Reading a key uses it up. With "A" pending and "B" next, the first call gives "A", the second
// "B", and later ones "All Users" until a key is set again. A caller that needs the key twice must
// keep it.
QString CMonitorState::GetMonitorViewKey()
{
    const QString key = m_pendingViewKey;
    m_pendingViewKey = m_nextViewKey;
    m_nextViewKey = kAllUsers;
    return key;
}

void CMonitorState::WakeMonitorUpdates()
{
    m_monitorUpdate.UpdateNow();
    m_resourceUpdate.UpdateNow();
}

void CMonitorState::StopMonitorSchedulers()
{
    m_monitorUpdate.Stop();
    m_resourceUpdate.Stop();
}

// Stores the tester at the index of its id, in the locked array and in the index that
// GetTesterById reads without a lock. The id has to lie between 0 and 65535. A second tester with
// the same id takes the place of the first in both.
void CMonitorState::AddTester(CMonitorUserData* tester)
{
    auto lock = m_allTesters.Lock();
    const int id = tester->GetId();
    if (id >= m_allTesters.GetSize())
        m_allTesters.SetSize(id + 1);
    m_allTesters.SetAt(id, tester);
    if (!m_testerIndex) {
        // Made at the first tester, with its full size at once, so it never has to move while
        // other threads read it.
        m_testerIndex = std::make_unique<std::atomic<CMonitorUserData*>[]>(kTesterIds);
        for (int i = 0; i < kTesterIds; ++i)
            m_testerIndex[size_t(i)].store(nullptr, std::memory_order_relaxed);
        // The release store makes the cleared slots visible to a thread that loads this pointer
        // with acquire; that is why relaxed stores are enough in the loop above.
        m_publishedIndex.store(m_testerIndex.get(), std::memory_order_release);
    }
    // Published last and with release, so a thread that finds the pointer also sees the tester's
    // fields as they were set before this call.
    m_testerIndex[size_t(id)].store(tester, std::memory_order_release);
}

// Answers without a lock once a tester has been added, which lets it be called often and under
// other locks. Null means an id out of range or one with no tester.
CMonitorUserData* CMonitorState::GetTesterById(int id) const
{
    if (id < 0 || id >= kTesterIds)
        return nullptr;
    if (const std::atomic<CMonitorUserData*>* index = m_publishedIndex.load(std::memory_order_acquire))
        return index[size_t(id)].load(std::memory_order_acquire);
    // No tester was published yet: only records placed in the array by hand.
    auto lock = m_allTesters.Lock();
    return id < m_allTesters.GetSize() ? m_allTesters.GetAt(id) : nullptr;
}

std::vector<CMonitorUserData*> CMonitorState::Snapshot(Testers& testers)
{
    // Copies the pointers, leaving out empty slots, so that callers can do long work without the
    // lock. The testers themselves are not copied; they outlast a new run because
    // RetireMonitorRecords keeps them.
    std::vector<CMonitorUserData*> out;
    auto lock = testers.Lock();
    out.reserve(size_t(testers.GetSize()));
    for (int i = 0; i < testers.GetSize(); ++i)
        if (CMonitorUserData* tester = testers.GetAt(i))
            out.push_back(tester);
    return out;
}

size_t CMonitorState::GetLookupCopyCount() const
{
    auto lock = m_lookupResult.Lock();
    return m_lookupCopies.size();
}

// Refills the one shared result array and takes ownership of the copies. A result is therefore
// good only until the next look-up that comes here. With two empty arguments it is simply an empty
// array, which is how FindMonitorUsers answers a key that finds nothing, so its callers need no
// null check.
CMonitorState::Testers* CMonitorState::FillLookupResult(std::vector<CMonitorUserData*> originals,
                                                        CMonitorStateGroupData::TesterCopies copies)
{
    auto lock = m_lookupResult.Lock();
    // Emptied before the old copies are destroyed, so the array does not point at freed testers.
    m_lookupResult.RemoveAll();
    // The copies of the previous look-up go now: every caller walks the
    // result under its lock and is done with it before looking up again.
    m_lookupCopies = std::move(copies);
    auto place = [this](CMonitorUserData* tester) {
        if (!tester)
            return;
        const int id = tester->GetId();
        // Testers sit at the index of their id, as in the all-testers array: id 7 in an empty
        // array makes it 8 long, and walkers skip empty slots.
        if (id >= m_lookupResult.GetSize())
            m_lookupResult.SetSize(id + 1);
        m_lookupResult.SetAt(id, tester);
    };
    for (CMonitorUserData* tester : originals)
        place(tester);
    // Copies go in after the originals, so where ids are equal the copy takes the slot.
    for (const auto& copy : m_lookupCopies)
        place(copy.get());
    return &m_lookupResult;
}

// Tests the key's forms in turn: "All Users", then names ending in "*var", "*syc", "*s_grp" or
// "*grp", and last a bare state name. The answer is one of three things: a live array of a record,
// the all-testers array, or the shared look-up result. The locks taken here are released on
// return, so the caller locks the returned array itself. The all-testers lock is held throughout,
// as it ranks first and the member states are read from that array.
CMonitorState::Testers* CMonitorState::FindMonitorUsers(const QString& key, int index, Groupings& groupings)
{
    auto allLock = m_allTesters.Lock();
    if (key == kAllUsers) {
        if (index == -1)
            return &m_allTesters;
        // For "All Users" the index picks a grouping by its position, while under "*grp" it picks
        // a member state within one grouping.
        auto listLock = groupings.Lock();
        if (CMonitorStateGroupData* grouping = GroupingAt(groupings, index))
            return &grouping->GetTesters();
        return FillLookupResult({}, {});
    }
    const QString name = NamePart(key);
    if (key.contains(QLatin1String("*var"))) {
        // The waiting testers of the last variable of that name (exactly);
        // no record gives a list yet, as no script waits on a variable.
        Testers* waiting = nullptr;
        {
            auto varLock = m_sharedVariables.Lock();
            for (CMonitorShVarData* variable : m_sharedVariables.Items())
                if (variable->GetName() == name)
                    waiting = variable->GetWaitingTesters();
        }
        if (waiting)
            return waiting;
        return FillLookupResult({}, {});
    }
    if (key.contains(QLatin1String("*syc")))
        return FillLookupResult({}, {});
    if (key.contains(QLatin1String("*s_grp"))) {
        auto groupsLock = m_groupRecords.Lock();
        // Group names are compared without regard to case, and the first match gives its own
        // array, not a copy.
        if (CMonitorGroupData* group = FirstMatch(m_groupRecords, [&](const CMonitorGroupData& g) {
                return g.GetName().compare(name, Qt::CaseInsensitive) == 0;
            }))
            return &group->GetTesters();
        // Given back first, so that the group records and the look-up result are not locked
        // together.
        groupsLock.unlock();
        return FillLookupResult({}, {});
    }
    auto listLock = groupings.Lock();
    if (key.contains(QLatin1String("*grp"))) {
        if (index != -1) {
            // With an index the last grouping of that name counts, in any case of letters; without
            // one, further down, it is the first with exactly that name.
            CMonitorStateGroupData* grouping = LastMatch(groupings, [&](const CMonitorStateGroupData& g) {
                return g.GetName().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!grouping)
                return FillLookupResult({}, {});
            const QString member = grouping->MemberNameAt(index);
            if (member.isEmpty())
                return FillLookupResult({}, {});
            return FillLookupResult({}, grouping->GetTestersInState(member));
        }
        CMonitorStateGroupData* grouping =
            FirstMatch(groupings, [&](const CMonitorStateGroupData& g) { return g.GetName() == name; });
        if (!grouping)
            return FillLookupResult({}, {});
        // When the grouping has no testers of its own yet, its list is filled from the states the
        // testers are in now, and its own array is returned. BuildStateGroupings relies on this to
        // fill new groupings.
        if (auto copies = grouping->GetTestersInState(QStringLiteral("All")); !copies.empty())
            return FillLookupResult({}, std::move(copies));
        grouping->SetTestersFromList(TestersInMemberStates(m_allTesters, *grouping));
        return &grouping->GetTesters();
    }
    // No suffix matched, so the whole key is taken as a short state name and the first grouping
    // with such a member answers.
    CMonitorStateGroupData* grouping =
        FirstMatch(groupings, [&](const CMonitorStateGroupData& g) { return HasMemberNamed(g, key); });
    if (!grouping)
        return FillLookupResult({}, {});
    return FillLookupResult({}, grouping->GetTestersInState(key));
}

CMonitorState::Testers* CMonitorState::GetMonitorUsers(const QString& key, int index, int histogramClass)
{
    // A class outside 0 to 6 is moved to the nearest end, so the list index is valid for any
    // argument.
    return FindMonitorUsers(key, index, m_stateGroupLists[size_t(std::clamp(histogramClass, 0, 6))]);
}

// Gives a number without making copies of testers. Its keys differ from those of FindMonitorUsers:
// a grouping is matched by its bare name, compared whole, and where several records match, the
// last one counts.
int CMonitorState::CountMonitorUsers(const QString& key, int index, int histogramClass)
{
    Groupings& groupings = m_stateGroupLists[size_t(std::clamp(histogramClass, 0, 6))];
    auto allLock = m_allTesters.Lock();
    auto listLock = groupings.Lock();
    if (key == kAllUsers) {
        if (index == -1)
            return m_allTesters.GetSize();
        // A position without a grouping counts as 0.
        const CMonitorStateGroupData* grouping = GroupingAt(groupings, index);
        return grouping ? grouping->GetTotalCount() : 0;
    }
    int count = 0;
    if (key.contains(QLatin1String("*s_grp"))) {
        const QString name = NamePart(key);
        auto groupsLock = m_groupRecords.Lock();
        if (const CMonitorGroupData* group = LastMatch(m_groupRecords, [&](const CMonitorGroupData& g) {
                return g.GetName().compare(name, Qt::CaseInsensitive) == 0;
            }))
            count = group->GetTesterCount();
    } else if (CMonitorStateGroupData* grouping = LastMatch(
                   groupings, [&](const CMonitorStateGroupData& g) { return g.GetName() == key; })) {
        if (index == -1) {
            count = grouping->GetTotalCount();
            // An empty grouping is filled from the testers' present states before it is counted,
            // so a first call may change the grouping and not just read it.
            if (count == 0) {
                const std::vector<CMonitorUserData*> testers = TestersInMemberStates(m_allTesters, *grouping);
                grouping->SetTestersFromList(testers);
                count = int(testers.size());
            }
        } else {
            const QString member = grouping->MemberNameAt(index);
            count = member.isEmpty() ? 0 : grouping->CountTestersInState(member);
        }
    }
    // Still 0 may mean that the key is no grouping at all but the short name of a state, so the
    // count is tried that way too. A real grouping that is empty ends up here as well and keeps 0
    // unless a state has the same name.
    if (count == 0 && index == -1)
        if (CMonitorStateGroupData* grouping = LastMatch(
                groupings, [&](const CMonitorStateGroupData& g) { return HasMemberNamed(g, key); }))
            count = grouping->CountTestersInState(key);
    return count;
}

// Compares the user number from the tester's status, which need not equal the id used as array
// index; testers without a status are passed over. For a key answered with copies the result is
// one of them and is gone after the next look-up, so it should not be kept.
CMonitorUserData* CMonitorState::FindMonitorUser(const QString& key, int userNumber)
{
    Testers* testers = GetMonitorUsers(key, -1, Custom);
    auto lock = testers->Lock();
    for (int i = 0; i < testers->GetSize(); ++i) {
        CMonitorUserData* tester = testers->GetAt(i);
        if (tester && tester->GetStatus() &&
            tester->GetStatus()->With([](const auto& f) { return int(f.userNumber); }) == userNumber)
            return tester;
    }
    return nullptr;
}

// "All Users" gives the group records themselves. Any other type refills a single scratch list, so
// a second call replaces what the first one returned, for other threads too.
CMonitorState::Groups* CMonitorState::GetMonitorGroups(const QString& recordType)
{
    if (recordType == kAllUsers)
        return &m_groupRecords;
    // The scratch list is locked before the records, the same order as in RetireMonitorRecords.
    auto scratchLock = m_groupsOfType.Lock();
    auto groupsLock = m_groupRecords.Lock();
    // Drops pointers only; the groups belong to the group records.
    m_groupsOfType.RemoveAll();
    for (CMonitorGroupData* group : m_groupRecords.Items())
        if (group->GetRecordType() == recordType)
            m_groupsOfType.AddTail(group);
    return &m_groupsOfType;
}

CMonitorState::Groups* CMonitorState::GetMonitorGroupsById(UINT stringId)
{
    return GetMonitorGroups(AfxLoadString(stringId));
}

CMonitorGroupData* CMonitorState::FindMonitorGroup(const QString& name)
{
    auto lock = m_groupRecords.Lock();
    return FirstMatch(m_groupRecords, [&](const CMonitorGroupData& g) { return g.GetName() == name; });
}

CMonitorStateGroupData* CMonitorState::FindStateGrouping(const QString& name, int histogramClass)
{
    Groupings& groupings = m_stateGroupLists[size_t(std::clamp(histogramClass, 0, 6))];
    auto lock = groupings.Lock();
    return FirstMatch(groupings, [&](const CMonitorStateGroupData& g) { return g.GetName() == name; });
}

// --- State groupings ---

int CMonitorState::HistogramClassOf(const QString& className)
{
    static const char* const kNames[] = {"GUI", "SQL", "HTTP", "Standard", "IIOP", "DCOM"};
    // The names start at class 1, so "SQL" at position 1 gives 2, and HistogramClassName(2) gives
    // "SQL" again. Any other name, "Custom" included, falls back to Custom.
    for (int i = 0; i < 6; ++i)
        if (className == QLatin1String(kNames[i]))
            return i + 1;
    return Custom;
}

QString CMonitorState::HistogramClassName(int histogramClass)
{
    static const char* const kNames[] = {"Custom", "GUI", "SQL", "HTTP", "Standard", "IIOP", "DCOM"};
    return QLatin1String(kNames[std::clamp(histogramClass, 0, 6)]);
}

CMonitorState::Groupings& CMonitorState::GetStateGroupList(const QString& className)
{
    return m_stateGroupLists[size_t(HistogramClassOf(className))];
}

// Gives name, colour and state codes of the built-in groupings, in display order. Colours hold red
// in the lowest byte: 0x4080FF is red 255, green 128, blue 64. The named sets at the top are
// shared by several classes, so a change to one of them changes all the classes that use it.
CHistogramDefinitions CMonitorState::PredefinedStateGroupings(int histogramClass)
{
    using D = CHistogramMonitorGroupViewDefinition;
    const QVector<int> quiet{3, 6, 11, 12, 13, 14, 31, 44};
    const QVector<int> gui{36, 37, 38, 39, 7};
    const QVector<int> other{2, 4, 5, 10, 19, 28, 33, 34};
    const D init(0xFF00FF, QStringLiteral("Init"), {0, 1});
    const D exit(0xFF4080, QStringLiteral("Exit"), {15, 16});
    const D connect(0x4080FF, QStringLiteral("Connect"), {17, 27});
    switch (histogramClass) {
    // The codes that other classes gather under "GUI" are spread out here: 7 is Input, 38 and 39
    // are Wait App, 36 counts as Code and 37 as Overhead.
    case Gui:
        return {init,
                D(0x800040, QStringLiteral("Input"), {7}),
                D(0x004040, QStringLiteral("Wait App"), {38, 39}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                D(0xFF0080, QStringLiteral("Code"), {5, 28, 33, 36}),
                D(0x0080FF, QStringLiteral("Overhead"), {2, 4, 10, 19, 37}),
                D(0xFF0040, QStringLiteral("Other"), {8, 17, 27, 29, 34, 35}),
                exit};
    case Sql:
        return {init,
                connect,
                D(0x0040FF, QStringLiteral("Exec"), {29, 35}),
                D(0x40FF00, QStringLiteral("Query"), {8}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                D(0x80FF40, QStringLiteral("GUI"), gui),
                D(0xFF0040, QStringLiteral("Other"), other),
                exit};
    // Code 34 has its own grouping, Send, so the shared set for Other does not fit; 29 and 35,
    // which are Exec for SQL, go into Other instead.
    case Http:
        return {init,
                connect,
                D(0x004080, QStringLiteral("Send"), {34}),
                D(0x408000, QStringLiteral("Recv"), {8}),
                D(0xFF8040, QStringLiteral("Linespeed"), {42, 43}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                D(0x80FF40, QStringLiteral("GUI"), gui),
                D(0xFF0040, QStringLiteral("Other"), {2, 4, 5, 10, 19, 28, 29, 33, 35}),
                exit};
    case Iiop:
        return {init,
                D(0x0040FF, QStringLiteral("Bind"), {40}),
                connect,
                D(0x40FF00, QStringLiteral("Invoke"), {41}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                D(0x80FF40, QStringLiteral("GUI"), gui),
                D(0xFF0040, QStringLiteral("Other"), other),
                exit};
    case Dcom:
        return {init,
                D(0xFF4080, QStringLiteral("Create Object"), {45}),
                connect,
                D(0x40FF00, QStringLiteral("Call Method"), {46}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                D(0x80FF40, QStringLiteral("GUI"), gui),
                D(0xFF0040, QStringLiteral("Other"), other),
                exit};
    default: // Standard, and the default custom groupings
        return {D(0xFFFF00, QStringLiteral("Not Started"), {0}),
                D(0xFF00FF, QStringLiteral("Init"), {1}),
                D(0x00FFFF, QStringLiteral("Quiet"), quiet),
                // The second 34 replaces the first when the members are added.
                D(0x80FF00, QStringLiteral("Server"), {8, 34, 17, 27, 29, 34, 35, 41, 42, 43}),
                D(0xFF0080, QStringLiteral("Code"), {5, 28, 33}),
                D(0x0080FF, QStringLiteral("Overhead"), {2, 4, 10, 19}),
                D(0x80FF40, QStringLiteral("GUI"), gui),
                exit};
    }
}

// A profile set on this object comes before the application's. Null is possible when there is
// neither, and the callers check for it.
CProfile* CMonitorState::GetMonitorProfile() const
{
    if (m_pMonitorProfile)
        return m_pMonitorProfile;
    CWinApp* app = AfxGetApp();
    return app ? &app->GetProfile() : nullptr;
}

// Reads the groupings named in "classnames", each from a section of its own. With no profile or no
// names the built-in custom set is returned, so the answer is not empty for a fresh installation.
CHistogramDefinitions CMonitorState::ReadCustomStateGroupings() const
{
    const CProfile* profile = GetMonitorProfile();
    const QString names = profile ? profile->GetString(QStringLiteral("Monitor"), QStringLiteral("classnames")) : QString();
    if (names.isEmpty())
        return PredefinedStateGroupings(Custom);
    // Marks the codes that no section has claimed so far; whatever remains goes to "Other" at the
    // end.
    std::array<bool, monitorstates::kStateCount> unassigned;
    unassigned.fill(true);
    CHistogramDefinitions definitions;
    int otherIndex = -1;
    for (const QString& encoded : names.split(QLatin1Char(','))) {
        // An empty piece (a trailing comma) names no grouping.
        if (encoded.isEmpty())
            continue;
        const QString name = DecodeGroupingName(encoded);
        const QString section = GroupingSection(name);
        QVector<int> codes;
        for (const QString& piece : profile->GetString(section, QStringLiteral("states")).split(QLatin1Char(','))) {
            int code = -1;
            // Pieces that are no number or lie outside the known states are skipped, and the rest
            // of the list still counts.
            if (!ParseCode(piece, code) || code < 0 || code >= monitorstates::kStateCount)
                continue;
            unassigned[size_t(code)] = false;
            codes.append(code);
        }
        const auto component = [&](const char* key) {
            // A missing colour part reads as 255, so a section without any colour comes out white.
            // The mask keeps a larger stored number from spilling into the next part.
            return quint32(profile->GetInt(section, QLatin1String(key), 255)) & 0xFF;
        };
        // Red 255, green 128 and blue 0 give 255 + 32768 = 33023, which is 0x0080FF.
        const quint32 color = component("red") + component("green") * 256 + component("blue") * 65536;
        definitions.append(CHistogramMonitorGroupViewDefinition(color, name, codes));
        // An index is kept, not a pointer, because appending further definitions may move the
        // elements.
        if (name == QLatin1String("Other"))
            otherIndex = int(definitions.size()) - 1;
    }
    // Done after all sections are read, so it does not matter where "Other" stands in the list.
    // Without a grouping of that name the remaining codes belong to none.
    if (otherIndex >= 0)
        for (int code = 0; code < monitorstates::kStateCount; ++code)
            if (unassigned[size_t(code)])
                definitions[otherIndex].m_states.append(code);
    return definitions;
}

// Answers true only if every step worked. The writes go on after a failure, as the call stands
// before "&& ok" in each line; turned round, the first failure would skip all later writes.
bool CMonitorState::WriteCustomStateGroupings(const CHistogramDefinitions& definitions)
{
    CProfile* profile = GetMonitorProfile();
    if (!profile)
        return false;
    const QString monitor = QStringLiteral("Monitor");
    // The sections of groupings no longer listed go.
    const QString old = profile->GetString(monitor, QStringLiteral("classnames"));
    QStringList names;
    for (const auto& definition : definitions)
        names.append(EncodeGroupingName(definition.m_name));
    bool ok = true;
    // Old and new names are compared in their encoded form, the one in which "classnames" holds
    // them.
    for (const QString& encoded : old.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!names.contains(encoded))
            ok = profile->Delete(GroupingSection(DecodeGroupingName(encoded)), QString()) && ok;
    for (const auto& definition : definitions) {
        const QString section = GroupingSection(definition.m_name);
        QStringList states;
        for (int code : definition.m_states)
            states.append(QString::number(code));
        ok = profile->WriteString(section, QStringLiteral("states"), states.join(QLatin1Char(','))) && ok;
        // Splits the colour the way ReadCustomStateGroupings joins it: 0x0080FF is written as red
        // 255, green 128, blue 0.
        ok = profile->WriteInt(section, QStringLiteral("red"), int(definition.m_color & 0xFF)) && ok;
        ok = profile->WriteInt(section, QStringLiteral("green"), int((definition.m_color >> 8) & 0xFF)) && ok;
        ok = profile->WriteInt(section, QStringLiteral("blue"), int((definition.m_color >> 16) & 0xFF)) && ok;
    }
    // The list of names last, so that it never names a grouping not yet written.
    return profile->WriteString(monitor, QStringLiteral("classnames"), names.join(QLatin1Char(','))) && ok;
}

// Works in two steps: it fills the list from the definitions, then counts the testers in each
// member state. A list that already has groupings is left untouched, counts included;
// RecountStateGroupings is the way to refresh those.
void CMonitorState::BuildStateGroupings(Groupings& list, const CHistogramDefinitions& definitions)
{
    {
        auto lock = list.Lock();
        if (!list.IsEmpty())
            return;
        for (const auto& definition : definitions) {
            auto* grouping = new CMonitorStateGroupData(definition.m_name);
            // AddMemberState hands back the member that the new one pushed out, if any, and it is
            // deleted here. For a code listed twice that is the first one; otherwise there is
            // nothing to delete.
            for (int code : definition.m_states)
                delete grouping->AddMemberState(new CMonitorStateMember(code)).release();
            grouping->SetColor(definition.m_color);
            list.AddTail(grouping);
        }
    }
    // The list's lock was given up at the end of the block above because the all-testers lock must
    // come first. Both are then held together for the counting.
    auto allLock = m_allTesters.Lock();
    auto listLock = list.Lock();
    for (CMonitorStateGroupData* grouping : list.Items()) {
        // FindMonitorUsers takes these two locks again on the same thread, so they have to allow
        // that. The call also fills a new grouping's testers from their present states.
        Testers* testers = FindMonitorUsers(grouping->GetName() + QStringLiteral("*grp"), -1, list);
        auto testersLock = testers->Lock();
        for (CMonitorStateMember* member : grouping->GetMemberStates()) {
            int count = 0;
            for (int i = 0; i < testers->GetSize(); ++i)
                if (const CMonitorUserData* tester = testers->GetAt(i);
                    tester && tester->GetStateCode() == member->GetStateCode())
                    ++count;
            member->SetCount(count);
        }
    }
}

// May be called as often as a window opens: the display option is read afresh from the profile,
// while groupings already loaded stay as they are.
void CMonitorState::LoadStateGroupings(int histogramClass)
{
    histogramClass = std::clamp(histogramClass, 0, 6);
    // The option counts as on when the profile has no such entry; without a profile the member
    // keeps its value.
    if (const CProfile* profile = GetMonitorProfile())
        m_bShowUnassigned = profile->GetInt(QStringLiteral("Monitor"), QStringLiteral("show_unassigned"), 1);
    if (histogramClass == Custom)
        LoadCustomStateGroupings();
    else
        BuildStateGroupings(m_stateGroupLists[size_t(histogramClass)], PredefinedStateGroupings(histogramClass));
}

void CMonitorState::LoadCustomStateGroupings()
{
    Groupings& custom = m_stateGroupLists[Custom];
    {
        // This test spares reading the profile for a loaded list. Two threads may both get past
        // it, but BuildStateGroupings tests again under the lock it fills the list with, so only
        // one of them adds groupings.
        auto lock = custom.Lock();
        if (!custom.IsEmpty())
            return;
    }
    BuildStateGroupings(custom, ReadCustomStateGroupings());
}

std::vector<std::unique_ptr<CMonitorStateGroupData>> CMonitorState::CopyStateGroupings()
{
    // Makes sure there is something to copy, even if no custom histogram has been opened yet. The
    // caller owns the copies, and ReplaceStateGroupings takes a vector of this kind back.
    LoadStateGroupings(Custom);
    std::vector<std::unique_ptr<CMonitorStateGroupData>> copies;
    Groupings& custom = m_stateGroupLists[Custom];
    auto lock = custom.Lock();
    for (const CMonitorStateGroupData* grouping : custom.Items())
        copies.push_back(std::make_unique<CMonitorStateGroupData>(*grouping));
    return copies;
}

void CMonitorState::ReplaceStateGroupings(std::vector<std::unique_ptr<CMonitorStateGroupData>> groupings)
{
    Groupings& custom = m_stateGroupLists[Custom];
    // All-testers first, as the lock order says: a look-up of another thread
    // then either finished with the old groupings or finds the new ones.
    auto allLock = m_allTesters.Lock();
    auto lock = custom.Lock();
    // The old groupings are kept (emptied of nothing) until the records are
    // freed: a testers array that a look-up returned a moment ago may still
    // be walked by its caller.
    for (CMonitorStateGroupData* grouping : custom.Items())
        m_retiredGroupings.emplace_back(grouping);
    // Takes out the pointers without deleting, as the retired store owns the old groupings now.
    custom.RemoveAll();
    // Ownership passes to the list, which frees its groupings in FreeMonitorRecords.
    for (auto& grouping : groupings)
        custom.AddTail(grouping.release());
}

// --- Suite progress ---

std::vector<CMonitorUserData*> CMonitorState::TestersOf(const QString& name)
{
    // Takes the name of a user group, or "All Users"; the suffix added below makes
    // FindMonitorUsers search the group records. An unknown group gives no testers.
    if (name == kAllUsers)
        return Snapshot(m_allTesters);
    return Snapshot(*GetMonitorUsers(name + QStringLiteral("*s_grp"), -1, Custom));
}

namespace {

// Calls count(fields) for every tester not in state 16; gives the number of
// testers seen (exited ones included) and the number counted.
template <class F> std::pair<int, int> CountOver(const std::vector<CMonitorUserData*>& testers, F count)
{
    // Of 10 testers, 2 of them exited and 4 of the others matching, the answer is {10, 4}. Exited
    // testers and those without a status stay in the total, so percentages refer to the whole
    // group and not to those still running.
    int total = 0, matched = 0;
    for (const CMonitorUserData* tester : testers) {
        ++total;
        const CMonitorUserStatus* status = tester->GetStatus();
        if (!status)
            continue;
        status->With([&](const CMonitorUserStatusFields& f) {
            if (f.StateCode() != monitorstates::Exited && count(f))
                ++matched;
            // With wants a result from the callback; this one is not used.
            return 0;
        });
    }
    return {total, matched};
}

int Percent(std::pair<int, int> counts)
{
    // Widened before multiplying so that large counts cannot overflow. The result is cut off, so 1
    // of 3 gives 33, and an empty group gives 0 instead of a division by zero.
    return counts.first ? int(qint64(counts.second) * 100 / counts.first) : 0;
}

bool HoldsAt(const CMonitorUserStatusFields& f, int level, quint16 scenario, quint16 position)
{
    // The level is checked before it is used as an index, so callers may pass any level.
    return level >= 0 && level < CMonitorUserStatusFields::kLevels && f.levelScenarios[size_t(level)] == scenario &&
           f.levelPositions[size_t(level)] == position;
}

bool HoldsAnywhere(const CMonitorUserStatusFields& f, quint16 scenario, quint16 position)
{
    // Depth is the index of the deepest level in use, hence the loop includes it.
    for (int level = 0; level <= f.Depth(); ++level)
        if (HoldsAt(f, level, scenario, position))
            return true;
    return false;
}

} // namespace

// For "All Users" the answer is a number of testers, at whatever level they hold the item, and not
// a percentage. For a group it is the percentage whose deepest level is exactly the given one and
// stands on the item.
int CMonitorState::PercentUsersAtItem(int level, quint16 scenario, quint16 position, const QString& name)
{
    const auto testers = TestersOf(name);
    if (name == kAllUsers)
        return CountOver(testers, [&](const auto& f) { return HoldsAnywhere(f, scenario, position); }).second;
    return Percent(CountOver(
        testers, [&](const auto& f) { return f.Depth() == level && HoldsAt(f, f.Depth(), scenario, position); }));
}

// The percentage of testers that have the scenario at the given level, whether or not they have
// gone deeper. The position, left unnamed here, plays no part, and "All Users" gives a percentage
// too.
int CMonitorState::PercentUsersInScenario(int level, quint16 scenario, int, const QString& name)
{
    return Percent(CountOver(TestersOf(name), [&](const auto& f) {
        return level >= 0 && level < CMonitorUserStatusFields::kLevels && f.Depth() >= level &&
               f.levelScenarios[size_t(level)] == scenario;
    }));
}

// Also counts testers that have gone deeper than the given level, unlike PercentUsersAtItem, which
// wants it to be their deepest. For "All Users" the two are the same and give a number of testers.
int CMonitorState::PercentUsersInBlock(int level, quint16 scenario, quint16 position, const QString& name)
{
    if (name == kAllUsers)
        return PercentUsersAtItem(level, scenario, position, name);
    return Percent(CountOver(TestersOf(name),
                             [&](const auto& f) { return f.Depth() >= level && HoldsAt(f, level, scenario, position); }));
}

void CMonitorState::SumIterationsAt(quint16 position, int level, quint16 scenario, const QString& name,
                                    qint64& sum, int& count)
{
    sum = 0;
    // The sum is gathered inside the test itself. That works because CountOver calls it at most
    // once for a tester, and not at all for an exited one, so the sum and the count cover the same
    // testers.
    count = CountOver(TestersOf(name), [&](const auto& f) {
                if (f.Depth() < level || !HoldsAt(f, level, scenario, position))
                    return false;
                sum += f.levelIterations[size_t(level)];
                return true;
            }).second;
}

int CMonitorState::AverageIterationAt(quint16 position, int level, quint16 scenario, const QString& name)
{
    qint64 sum = 0;
    int count = 0;
    SumIterationsAt(position, level, scenario, name, sum, count);
    // Cut off to a whole number: iterations 3 and 4 average to 3. Nobody at the position gives 0.
    return count ? int(sum / count) : 0;
}

int CMonitorState::CountUsersAt(quint16 position, int level, quint16 scenario, const QString& name)
{
    qint64 sum = 0;
    int count = 0;
    SumIterationsAt(position, level, scenario, name, sum, count);
    return count;
}

int CMonitorState::PercentUsersUsingScenario(quint16 scenario, const QString& name)
{
    const auto counts = CountOver(TestersOf(name), [&](const auto& f) {
        // Stops at the first level found, so a tester that has the scenario at several levels
        // counts once.
        for (int level = 0; level <= f.Depth(); ++level)
            if (f.levelScenarios[size_t(level)] == scenario)
                return true;
        return false;
    });
    return name == kAllUsers ? counts.second : Percent(counts);
}

quint16 CMonitorState::CountGuiTesters()
{
    quint16 count = 0;
    for (const CMonitorUserData* tester : Snapshot(*GetMonitorUsers(kAllUsers, -1, Custom)))
        if (tester->GetType() == QLatin1String("GUI"))
            ++count;
    return count;
}

// Adds up, over the group's testers, the work units they have finished, and divides by the number
// of users planned for the group. A tester's share is found by walking down the suite tree along
// its level positions, adding at each level the finished iterations and the child's offset. The
// result is in the units of the entry's total, not a fraction; UpdateSuiteProgress does that
// division.
double CMonitorState::ComputeGroupProgress(const QString& groupName, const CSuiteProgressNode& groupItem)
{
    const CSuiteProgressEntry* groupEntry = groupItem.entry.get();
    const auto testers = Snapshot(*GetMonitorUsers(groupName + QStringLiteral("*s_grp"), -1, Custom));
    quint64 done = 0;
    for (const CMonitorUserData* tester : testers) {
        if (!tester->GetStatus())
            continue;
        // One copy of the status serves the whole walk, so the levels belong together even if the
        // tester moves on meanwhile.
        const CMonitorUserStatusFields f = tester->ReadStatus();
        const int state = f.StateCode();
        if (state == monitorstates::NotStarted || state == monitorstates::Initializing)
            continue;
        // A finished tester counts with the group's full total, since its level positions no
        // longer matter.
        if (state == monitorstates::Exited) {
            done += groupEntry ? groupEntry->total : 0;
            continue;
        }
        const quint64 remembered = done;
        const CSuiteProgressNode* node = &groupItem;
        for (int level = 0; level <= f.Depth(); ++level) {
            const int position = f.levelPositions[size_t(level)];
            // Position 0 at any level means that the place is not known, so what this tester added
            // at higher levels is taken back.
            if (position == 0) {
                done = remembered;
                break;
            }
            // Positions count from 1, so position 3 is child 2. Under nodes of kind 5, 6 or 8 they
            // go on from the parent's position: with the parent at 4, position 6 gives 6 - 5 = 1,
            // the second child.
            int start = 1;
            if ((node->kind == 5 || node->kind == 6 || node->kind == 8) && level >= 1)
                start = f.levelPositions[size_t(level - 1)] + 1;
            const int steps = position - start;
            if (steps < 0 || size_t(steps) >= node->children.size())
                break; // no such child: the tester is counted as far as it got
            const CSuiteProgressNode* child = node->children[size_t(steps)].get();
            if (const CSuiteProgressEntry* e = child->entry.get()) {
                // With a total of 100 over 5 iterations, a tester in iteration 3 has finished two
                // of them and adds 2 * 20 = 40 plus the offset. The current iteration is not
                // counted, and iteration 0 adds nothing instead of going negative.
                const quint64 perIteration = e->iterations ? e->total / e->iterations : 0;
                const qint64 iteration = qint64(f.levelIterations[size_t(level)]) - 1;
                done += perIteration * quint64(iteration > 0 ? iteration : 0) + e->offset;
            }
            node = child;
        }
    }
    if (!groupEntry || groupEntry->users <= 0)
        return 0;
    // Divides as whole numbers before converting, so 250 units over 4 users give 62.
    return double(done / quint64(groupEntry->users));
}

// Weights the progress of each top-level group by its share of all testers and stores the sum as
// the suite's percentage. Without an entry at the root, or without testers, the stored figure
// becomes 0; without a root nothing changes.
void CMonitorState::UpdateSuiteProgress(CSuiteProgressNode* root)
{
    if (!root)
        return;
    const int all = CountMonitorUsers(kAllUsers, -1, Custom);
    double sum = 0;
    if (root->entry) {
        for (const auto& group : root->children) {
            CSuiteProgressEntry* entry = group->entry.get();
            if (!entry || entry->total == 0 || all == 0)
                continue;
            const double done = ComputeGroupProgress(group->text, *group);
            // Kept at 1 at most, since more testers than planned, or more iterations than
            // expected, would push it higher.
            entry->progress = std::min(done / entry->total, 1.0);
            // A group of 30 users out of 120 that is half done adds 0.25 * 0.5 = 0.125.
            sum += double(entry->users) / all * entry->progress;
        }
    }
    // Limited before the cast because converting a double beyond the range of quint16 is
    // undefined; the cap at 100 follows in SetSuiteProgressPercent.
    SetSuiteProgressPercent(quint16(std::clamp(sum * 100, 0.0, 65535.0)));
}

// --- Script watch list ---

void CMonitorState::SetWatchedTesters(quint32 count, const quint32* ids)
{
    // The old list is needed to find the testers whose windows must be detached, so this runs
    // before it is replaced. The low 16 bits of an entry are the tester id.
    for (quint32 entry : m_watchedTesters)
        if (CMonitorUserData* tester = GetTesterById(int(entry & 0xFFFF)))
            tester->SetScriptWindow(nullptr);
    m_watchedTesters.clear();
    if (count == 0)
        return;
    // Without ids the list still gets its length, filled with entries of 0.
    if (ids)
        m_watchedTesters.assign(ids, ids + count);
    else
        m_watchedTesters.assign(count, 0);
}

// Gives the window to the first watched tester that has none, so windows opened one after another
// go to the testers in list order. Null means that all testers found already have a window; an id
// listed twice does not get a second one.
CMonitorUserData* CMonitorState::AttachScriptWindow(HWND window)
{
    for (quint32 entry : m_watchedTesters)
        if (CMonitorUserData* tester = GetTesterById(int(entry & 0xFFFF)); tester && !tester->GetScriptWindow()) {
            tester->SetScriptWindow(window);
            return tester;
        }
    return nullptr;
}

namespace {

// Moves a list's records into the retired store and empties the list, under
// the list's lock.
template <class List, class Record> void RetireList(List& list, std::vector<std::unique_ptr<Record>>& retired)
{
    // The unique pointers in the store own the records from here on, so the list only drops its
    // pointers.
    auto lock = list.Lock();
    for (Record* record : list.Items())
        retired.emplace_back(record);
    list.RemoveAll();
}

} // namespace

// Empties the lists for the next run but frees nothing: threads that got records from Snapshot or
// GetTesterById may still be using them. The retired stores grow with each run until
// FreeMonitorRecords empties them.
void CMonitorState::RetireMonitorRecords()
{
    // The lock order: all testers first, held throughout.
    auto allLock = m_allTesters.Lock();
    // The groupings stay (their definitions are the user's), without the
    // old testers and their counts. One list at a time: they share a rank.
    for (auto& list : m_stateGroupLists) {
        auto listLock = list.Lock();
        for (CMonitorStateGroupData* grouping : list.Items()) {
            grouping->SetTestersFromList({});
            for (CMonitorStateMember* member : grouping->GetMemberStates())
                member->SetCount(0);
        }
    }
    {
        auto scratchLock = m_groupsOfType.Lock();
        auto groupsLock = m_groupRecords.Lock();
        // Goes together with the group records, since its pointers lead into them.
        m_groupsOfType.RemoveAll();
        RetireList(m_groupRecords, m_retiredGroups);
    }
    RetireList(m_sharedVariables, m_retiredSharedVariables);
    RetireList(m_syncPoints, m_retiredSyncPoints);
    RetireList(m_transactors, m_retiredTransactors);
    {
        auto lookupLock = m_lookupResult.Lock();
        m_lookupResult.RemoveAll();
        // Kept like the other records, because a caller may still hold a tester that was one of
        // these copies.
        for (auto& copy : m_lookupCopies)
            m_retiredLookupCopies.push_back(std::move(copy));
        m_lookupCopies.clear();
    }
    for (int i = 0; i < m_allTesters.GetSize(); ++i)
        if (CMonitorUserData* tester = m_allTesters.GetAt(i))
            m_retiredTesters.emplace_back(tester);
    m_allTesters.RemoveAll();
    // The slots are cleared but the index itself stays, as GetTesterById may be reading it at this
    // moment without a lock.
    if (m_testerIndex)
        for (int i = 0; i < kTesterIds; ++i)
            m_testerIndex[size_t(i)].store(nullptr, std::memory_order_release);
}

void CMonitorState::RunHook(std::function<void()> CMonitorState::*hook)
{
    // Called outside the lock, so that a hook may set hooks itself.
    std::function<void()> call;
    {
        std::lock_guard lock(m_hookLock);
        call = this->*hook;
    }
    if (call)
        call();
}

// Storing an empty function switches a hook off, as RunHook tests its copy before the call.
void CMonitorState::StoreHook(std::function<void()> CMonitorState::*hook, std::function<void()> call)
{
    std::lock_guard lock(m_hookLock);
    this->*hook = std::move(call);
}

// The hook runs while the old run's records are still in their lists; they are retired only after
// it returns.
void CMonitorState::BeginMonitorRun()
{
    RunHook(&CMonitorState::m_newRunHook);
    RetireMonitorRecords();
}

void CMonitorState::SetNewRunHook(std::function<void()> hook)
{
    StoreHook(&CMonitorState::m_newRunHook, std::move(hook));
}

void CMonitorState::MonitorRunPublished()
{
    RunHook(&CMonitorState::m_runPublishedHook);
}

void CMonitorState::SetRunPublishedHook(std::function<void()> hook)
{
    StoreHook(&CMonitorState::m_runPublishedHook, std::move(hook));
}

void CMonitorState::MonitorRunEnded()
{
    RunHook(&CMonitorState::m_runEndedHook);
}

void CMonitorState::SetRunEndedHook(std::function<void()> hook)
{
    StoreHook(&CMonitorState::m_runEndedHook, std::move(hook));
}

void CMonitorState::SetRunStopper(std::function<void()> stopper)
{
    StoreHook(&CMonitorState::m_runStopper, std::move(stopper));
}

// Frees the records of this run and all earlier ones. Unlike RetireMonitorRecords it leaves
// nothing behind for late readers, so windows and threads must be done with the records before it
// is called.
void CMonitorState::FreeMonitorRecords()
{
    // No run thread may write into the records any more.
    RunHook(&CMonitorState::m_runStopper);
    for (auto& list : m_stateGroupLists)
        list.DeleteAll();
    m_lookupCopies.clear();
    m_retiredLookupCopies.clear();
    m_retiredGroupings.clear();
    m_retiredTesters.clear();
    m_retiredGroups.clear();
    m_retiredSharedVariables.clear();
    m_retiredSyncPoints.clear();
    m_retiredTransactors.clear();
    // The scratch containers point into the records below.
    m_groupsOfType.RemoveAll();
    // Holds pointers to testers owned elsewhere, so it is emptied without deleting.
    m_lookupResult.RemoveAll();
    m_allTesters.DeleteAll();
    // Taken back before the index is freed, so that GetTesterById turns to the locked array from
    // here on.
    m_publishedIndex = nullptr;
    m_testerIndex.reset();
    m_groupRecords.DeleteAll();
    m_sharedVariables.DeleteAll();
    m_syncPoints.DeleteAll();
    m_transactors.DeleteAll();
    m_watchedTesters.clear();
    // The owners are moved out under the lock but destroyed when the function ends, after the
    // records that may rely on them and without the lock held, so their destructors may take it.
    std::vector<std::shared_ptr<void>> kept;
    {
        std::lock_guard lock(m_keptLock);
        kept.swap(m_kept);
    }
}

// Ties the lifetime of any object to the records, for things that records refer to but do not own.
// The void pointer still runs the right destructor, as a shared pointer remembers how to delete
// its object.
void CMonitorState::KeepUntilRecordsFreed(std::shared_ptr<void> owner)
{
    std::lock_guard lock(m_keptLock);
    m_kept.push_back(std::move(owner));
}

void CMonitorState::SetSyncPointReleaser(std::function<bool(const QString&)> releaser)
{
    std::lock_guard lock(m_hookLock);
    m_syncPointReleaser = std::move(releaser);
}

bool CMonitorState::ReleaseSyncPoint(const QString& name)
{
    // Called outside the lock, as the other hooks are.
    std::function<bool(const QString&)> release;
    {
        std::lock_guard lock(m_hookLock);
        release = m_syncPointReleaser;
    }
    // Without a releaser set the answer is false, the same as for a release that did not work.
    return release && release(name);
}

// Brings counts and tester lists of all groupings in one list up to date with the testers' present
// states. The groupings and their members stay as they are; only what was counted under them is
// replaced.
void CMonitorState::RecountStateGroupings(Groupings& list)
{
    std::vector<CMonitorUserData*> all;
    auto allLock = m_allTesters.Lock();
    all.reserve(size_t(m_allTesters.GetSize()));
    for (int i = 0; i < m_allTesters.GetSize(); ++i)
        if (CMonitorUserData* tester = m_allTesters.GetAt(i))
            all.push_back(tester);
    // Each tester's state is read once, so that a tester that changes state
    // meanwhile is counted in one grouping and one member only.
    std::vector<std::pair<CMonitorUserData*, int>> states;
    states.reserve(all.size());
    for (CMonitorUserData* tester : all)
        states.emplace_back(tester, tester->GetStateCode());
    // Taken after the all-testers lock, which is still held, in keeping with the lock order.
    auto listLock = list.Lock();
    for (CMonitorStateGroupData* grouping : list.Items()) {
        if (!grouping)
            continue;
        std::vector<CMonitorUserData*> members;
        for (CMonitorStateMember* member : grouping->GetMemberStates()) {
            int count = 0;
            for (const auto& [tester, code] : states)
                if (code == member->GetStateCode()) {
                    members.push_back(tester);
                    ++count;
                }
            member->SetCount(count);
        }
        // Replaces the whole list in one go, so a tester that has left these states drops out.
        grouping->SetTestersFromList(members);
    }
}

void CMonitorState::SetRunSuiteFilePath(const QString& path)
{
    std::lock_guard lock(m_runFilesLock);
    m_runSuiteFilePath = path;
}

QString CMonitorState::GetRunSuiteFilePath() const
{
    // The path is copied under the lock, so a thread that sets a new one meanwhile does not
    // disturb the caller's text.
    std::lock_guard lock(m_runFilesLock);
    return m_runSuiteFilePath;
}
