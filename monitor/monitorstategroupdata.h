#pragma once
// One state grouping of the histograms: its member states (owned), and the
// testers last counted into it with their counts.
//
// The grouping's testers array is locked while testers are counted in or
// copied out; the counts are single words read without it. The member list
// is changed only while the grouping is being built or, for the custom
// groupings, under the monitor lock (the Custom list's mutex).

#include "monitor/monitormutexarray.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <vector>

class CMonitorStateMember;
class CMonitorUserData;

class CMonitorStateGroupData
{
public:
    using TesterCopies = std::vector<std::unique_ptr<CMonitorUserData>>;

    CMonitorStateGroupData();
    explicit CMonitorStateGroupData(const QString& name);
    // Name, colour, members (as new members), testers and counts.
    CMonitorStateGroupData(const CMonitorStateGroupData& other);
    CMonitorStateGroupData& operator=(const CMonitorStateGroupData&) = delete;
    // Deletes the members and lets go of the testers (without deleting them).
    virtual ~CMonitorStateGroupData();

    const QString& GetName() const { return m_name; }
    quint32 GetColor() const { return m_color; }
    void SetColor(quint32 color) { m_color = color; }
    std::list<CMonitorStateMember*>& GetMemberStates() { return m_members; }
    const std::list<CMonitorStateMember*>& GetMemberStates() const { return m_members; }
    CMonitorMutexArray<CMonitorUserData>& GetTesters() { return m_testers; }
    QString GetTesterType() const;
    quint16 GetExitedCount() const { return m_exitedCount; }
    quint16 GetActiveCount() const { return m_activeCount; }
    quint16 GetSuspendedCount() const { return m_suspendedCount; }
    quint16 GetNotStartedCount() const { return m_notStartedCount; }
    quint16 GetInitializingCount() const { return m_initializingCount; }
    std::array<quint16, 3> GetBreakOutCounts() const
    {
        return {m_breakOutCounts[0], m_breakOutCounts[1], m_breakOutCounts[2]};
    }

    // Takes the member (replacing, and handing back, one with the same
    // state code); the grouping owns it from now on.
    std::unique_ptr<CMonitorStateMember> AddMemberState(CMonitorStateMember* member);
    // Takes out the first member with the code and hands it back.
    std::unique_ptr<CMonitorStateMember> RemoveMemberState(qint32 stateCode);
    bool HasMemberState(qint32 stateCode) const;
    // The short name of the member at a position, or empty.
    QString MemberNameAt(int position) const;
    qint32 GetTotalCount() const;
    bool CanActOnTesters();

    // Count the given testers into the grouping (see the class comment).
    virtual void SetTestersFromList(const std::vector<CMonitorUserData*>& testers);
    virtual void SetTesters(CMonitorMutexArray<CMonitorUserData>& source);

    // Copies of the testers in the state with that short name ("All", or
    // the grouping's name + "*grp": every tester); the caller owns them.
    TesterCopies GetTestersInState(const QString& name);
    // The same count without making copies.
    int CountTestersInState(const QString& name);

    std::list<CMonitorStateMember*> m_members; // owned
    QString m_name;
    quint32 m_color = 0xFFFFFF; // white

private:
    bool Matches(const CMonitorUserData& tester, const QString& name, bool all) const;
    void CountIn(const std::vector<CMonitorUserData*>& testers);

    QString m_testerType = QStringLiteral("<none>"); // under the testers lock
    CMonitorMutexArray<CMonitorUserData> m_testers;  // by tester id; not owned
    std::atomic<quint16> m_exitedCount = 0;
    std::atomic<quint16> m_activeCount = 0;
    std::atomic<quint16> m_suspendedCount = 0;
    std::atomic<quint16> m_notStartedCount = 0;
    std::atomic<quint16> m_initializingCount = 0;
    // Waiting on a shared variable or sync point, for a response, in a delay.
    std::array<std::atomic<quint16>, 3> m_breakOutCounts{};
};
