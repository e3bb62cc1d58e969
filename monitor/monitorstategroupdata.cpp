/*
 * Sorts testers into one histogram grouping and answers questions about them. SetTestersFromList
 * and SetTesters both end in CountIn, which empties the testers array, refills it by tester id,
 * stamps the grouping's name on the testers and tallies their states. The look-ups walk that array
 * later and test each tester's state code afresh, so their answers can differ from the stored
 * counts. The array and the tester type share the array's lock; the counts are atomics read
 * without it, and the member list relies on the caller for exclusion.
 */
#include "monitor/monitorstategroupdata.h"

#include "monitor/monitorstatemember.h"
#include "monitor/monitorstatenames.h"
#include "monitor/monitoruserdata.h"

CMonitorStateGroupData::CMonitorStateGroupData()
{
    m_testers.SetLockRank(monitorlockorder::GroupingTesters);
}

CMonitorStateGroupData::CMonitorStateGroupData(const QString& name) : m_name(name)
{
    m_testers.SetLockRank(monitorlockorder::GroupingTesters);
}

CMonitorStateGroupData::CMonitorStateGroupData(const CMonitorStateGroupData& other)
    : m_name(other.m_name), m_color(other.m_color)
{
    m_testers.SetLockRank(monitorlockorder::GroupingTesters);
    for (const CMonitorStateMember* member : other.m_members)
        m_members.push_back(new CMonitorStateMember(*member));
    // The name must be set by now, because the recount stamps it on the testers. The cast is
    // needed to lock the source's array.
    SetTesters(const_cast<CMonitorStateGroupData&>(other).m_testers);
    // The recount has just tallied the testers as they stand now; these stores put the source's
    // own figures back over it.
    for (size_t i = 0; i < m_breakOutCounts.size(); ++i)
        m_breakOutCounts[i] = quint16(other.m_breakOutCounts[i]);
    m_exitedCount = quint16(other.m_exitedCount);
    m_activeCount = quint16(other.m_activeCount);
    m_suspendedCount = quint16(other.m_suspendedCount);
    // Read before locking our own array, since GetTesterType locks the source's and the two must
    // not be held together.
    const QString type = other.GetTesterType();
    auto lock = m_testers.Lock();
    m_testerType = type;
}

CMonitorStateGroupData::~CMonitorStateGroupData()
{
    for (CMonitorStateMember* member : m_members)
        delete member;
    auto lock = m_testers.Lock();
    m_testers.RemoveAll();
}

QString CMonitorStateGroupData::GetTesterType() const
{
    auto lock = m_testers.Lock();
    return m_testerType;
}

// The member must not be null. A replacement goes to the end of the list, so positions passed to
// MemberNameAt can shift. Dropping the returned pointer deletes the old member.
std::unique_ptr<CMonitorStateMember> CMonitorStateGroupData::AddMemberState(CMonitorStateMember* member)
{
    std::unique_ptr<CMonitorStateMember> replaced = RemoveMemberState(member->GetStateCode());
    m_members.push_back(member);
    return replaced;
}

std::unique_ptr<CMonitorStateMember> CMonitorStateGroupData::RemoveMemberState(qint32 stateCode)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if ((*it)->GetStateCode() == stateCode) {
            std::unique_ptr<CMonitorStateMember> member(*it);
            m_members.erase(it);
            return member;
        }
    return nullptr;
}

bool CMonitorStateGroupData::HasMemberState(qint32 stateCode) const
{
    for (const CMonitorStateMember* member : m_members)
        if (member->GetStateCode() == stateCode)
            return true;
    return false;
}

QString CMonitorStateGroupData::MemberNameAt(int position) const
{
    if (position < 0 || position >= int(m_members.size()))
        return QString();
    return GetShortStateName((*std::next(m_members.begin(), position))->GetStateCode());
}

// Adds up the members' own counts, which CountIn does not touch, so it need not equal the tallies
// kept here.
qint32 CMonitorStateGroupData::GetTotalCount() const
{
    qint32 total = 0;
    for (const CMonitorStateMember* member : m_members)
        total += member->GetCount();
    return total;
}

bool CMonitorStateGroupData::CanActOnTesters()
{
    auto lock = m_testers.Lock();
    // With ids 0 to 2 all not started, 3 equals 3 and the answer is false; once one of them runs,
    // 2 differs from 3 and it is true. An empty grouping gives false.
    return int(m_notStartedCount) + int(m_initializingCount) != m_testers.GetSize();
}

void CMonitorStateGroupData::CountIn(const std::vector<CMonitorUserData*>& testers)
{
    // Called with the testers lock held.
    const QString none = QStringLiteral("<none>");
    // Clears the name on the previous testers first, so that one missing from the new list does
    // not keep it; those still listed get it back below.
    for (int i = 0; i < m_testers.GetSize(); ++i)
        if (CMonitorUserData* tester = m_testers.GetAt(i))
            tester->SetStateGroupingName(none);
    m_testers.RemoveAll();
    m_testerType = none;
    quint16 exited = 0, active = 0, suspended = 0, notStarted = 0, initializing = 0;
    std::array<quint16, 3> breakOut{};
    for (CMonitorUserData* tester : testers) {
        if (!tester)
            continue;
        tester->SetStateGroupingName(m_name);
        const QString type = tester->GetType();
        if (m_testerType == none)
            m_testerType = type;
        // Once "Mixed", it stays so, as a later plain type differs from that text too: types A, B,
        // A end as "Mixed".
        if (m_testerType != type)
            m_testerType = QStringLiteral("Mixed");
        // The order matters: an exited tester counts only as exited, even if it is also suspended
        // or its state code says waiting.
        if (tester->IsExited()) {
            ++exited;
        } else if (tester->IsSuspended()) {
            ++suspended;
        } else {
            switch (tester->GetStateCode()) {
            case monitorstates::NotStarted:
                ++notStarted;
                break;
            case monitorstates::Initializing:
                ++initializing;
                break;
            // Break-out testers count as active too. Two waiting for a response, one in a delay
            // and one in another state give active 4 and break-outs 0, 2, 1.
            case monitorstates::WaitSharedVarOrSync:
                ++breakOut[0];
                ++active;
                break;
            case monitorstates::WaitingForResponse:
                ++breakOut[1];
                ++active;
                break;
            case monitorstates::SuiteDelay:
            case monitorstates::DelayFunction:
            case monitorstates::TransactorDelay:
                ++breakOut[2];
                ++active;
                break;
            default:
                ++active;
                break;
            }
        }
        const int id = tester->GetId();
        // The index is the id, not the list position: id 7 in an array of 3 grows it to 8. Ids may
        // leave gaps, hence the null checks wherever the array is walked.
        if (id >= m_testers.GetSize())
            m_testers.SetSize(id + 1);
        m_testers.SetAt(id, tester);
    }
    // Stored only after the whole tally, so a reader without the lock never sees a half-counted
    // figure, though it may catch some counts new and others old.
    m_exitedCount = exited;
    m_activeCount = active;
    m_suspendedCount = suspended;
    m_notStartedCount = notStarted;
    m_initializingCount = initializing;
    for (size_t i = 0; i < breakOut.size(); ++i)
        m_breakOutCounts[i] = breakOut[i];
}

void CMonitorStateGroupData::SetTestersFromList(const std::vector<CMonitorUserData*>& testers)
{
    auto lock = m_testers.Lock();
    CountIn(testers);
}

void CMonitorStateGroupData::SetTesters(CMonitorMutexArray<CMonitorUserData>& source)
{
    // The source's pointers are copied out under its own lock first, so
    // that no two testers arrays are ever locked at once.
    std::vector<CMonitorUserData*> testers;
    if (&source != &m_testers) {
        auto sourceLock = source.Lock();
        testers.reserve(size_t(source.GetSize()));
        for (int i = 0; i < source.GetSize(); ++i)
            testers.push_back(source.GetAt(i));
    }
    auto lock = m_testers.Lock();
    // When recounting itself, the pointers are gathered under the same lock as the count, and must
    // be copied out because CountIn empties the array before reading the list.
    if (&source == &m_testers)
        for (int i = 0; i < m_testers.GetSize(); ++i)
            testers.push_back(m_testers.GetAt(i));
    CountIn(testers);
}

bool CMonitorStateGroupData::Matches(const CMonitorUserData& tester, const QString& name, bool all) const
{
    return all || GetShortStateName(tester.GetStateCode()) == name;
}

CMonitorStateGroupData::TesterCopies CMonitorStateGroupData::GetTestersInState(const QString& name)
{
    // For a grouping named "Busy", both "All" and "Busy*grp" select all its testers; other text is
    // compared with the short state name.
    const bool all = name == QLatin1String("All") || name == m_name + QStringLiteral("*grp");
    TesterCopies copies;
    auto lock = m_testers.Lock();
    for (int i = 0; i < m_testers.GetSize(); ++i)
        if (const CMonitorUserData* tester = m_testers.GetAt(i); tester && Matches(*tester, name, all))
            copies.push_back(std::make_unique<CMonitorUserData>(*tester));
    return copies;
}

int CMonitorStateGroupData::CountTestersInState(const QString& name)
{
    const bool all = name == QLatin1String("All") || name == m_name + QStringLiteral("*grp");
    int count = 0;
    auto lock = m_testers.Lock();
    for (int i = 0; i < m_testers.GetSize(); ++i)
        if (const CMonitorUserData* tester = m_testers.GetAt(i); tester && Matches(*tester, name, all))
            ++count;
    return count;
}
