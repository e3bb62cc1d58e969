#pragma once
// One virtual tester of a run: its place in the run, its group and
// computer, and a pointer to its live status block. The record's own lock
// guards the state-grouping name and the script window; everything else is
// set before the record is published into the application's containers and
// not changed afterwards. The status block has a lock of its own.

#include "platform/win/wintypes.h"

#include <QString>
#include <QStringList>

#include <list>
#include <mutex>

class CMonitorGroupData;
class CMonitorUserStatus;
struct CMonitorUserStatusFields;

class CMonitorUserData
{
public:
    // The message a script window gets when the tester lets go of it.
    static constexpr UINT kReleaseScriptWindow = WM_USER + 21;

    CMonitorUserData() = default;
    // A copy gets its own lock, an empty grouping name, sort number 0 and
    // no computer; it shares the status block and the script window.
    CMonitorUserData(const CMonitorUserData& other);
    CMonitorUserData& operator=(const CMonitorUserData&) = delete;

    quint16 GetId() const { return m_id; }
    CMonitorUserStatus* GetStatus() const { return m_pStatus; }
    QString GetType() const { return m_testerType; }
    // The status fields; all zero without a status block.
    CMonitorUserStatusFields ReadStatus() const;
    int GetStateCode() const;
    quint16 GetCommand() const;
    quint16 GetCommandCount() const;
    quint16 GetSourceLine() const;
    // "<none>" without a status block.
    QString GetSourceFile() const;
    QString GetMessageText() const;
    qint16 GetRecentFailureRate() const;
    quint32 GetScriptFailureRate() const;
    quint32 GetOverallFailureRate() const;

    // The long state name, or one letter for a marked state.
    QString GetStateText() const;
    static QString FormatState(quint32 stateWord, bool letters);
    QString GetScriptName() const;
    // The time since the tester started on the run clock, "HH:MM:SS"; empty
    // before the tester has started.
    QString FormatElapsed(qint32 runClock) const;
    // The tester's label within its suite group, e.g. "Agents[007]".
    QString FormatName() const;
    // The same within its computer.
    QString FormatComputerName() const;
    QString FormatStreak() const;
    bool IsSuspended() const;
    bool IsExited() const;
    // The same, from a copy of the status fields (ReadStatus): a view reads
    // the block once per row and formats every column from the copy.
    static QString StateTextOf(const CMonitorUserStatusFields& status);
    static QString ScriptNameOf(const CMonitorUserStatusFields& status);
    QString FormatElapsedOf(const CMonitorUserStatusFields& status, qint32 runClock) const;
    static QString StreakOf(const CMonitorUserStatusFields& status);
    static bool IsSuspendedOf(const CMonitorUserStatusFields& status);
    static bool IsExitedOf(const CMonitorUserStatusFields& status);
    // The record's position in its computer's testers array, or -1.
    int GetComputerIndex() const;

    // The level stack.
    int GetDepth() const;
    void GetLevelPosition(int level, quint16& scenario, quint16& position) const;
    void GetCurrentPosition(quint16& scenario, quint16& position) const;
    qint32 GetLevelIteration(int level) const;
    qint32 GetCurrentIteration() const;
    bool UsesScenario(quint16 scenario) const;

    QString GetStateGroupingName() const;
    void SetStateGroupingName(const QString& name);
    HWND GetScriptWindow() const;
    // Tells the window shown so far to let go of the tester (after the lock
    // is released, so that its handler may look at the record), then keeps
    // the new one; null detaches.
    void SetScriptWindow(HWND window);

    // Run-control entries; the run that fills the records acts on them.
    void PerformAction(int action, int flag);
    void SendRequest(quint32 code);
    void NotifyViewer(void* view);

    // The process-wide table of script names that a non-negative script
    // index names; empty until the run sets it.
    static void SetScriptTable(const QStringList& names);
    static QStringList GetScriptTable();

    // Formats a count of seconds as "HH:MM:SS"; the hours are not cut at a
    // day, so a run of more than 24 hours still reads right.
    static QString FormatSeconds(qint64 seconds);
    // group name + "[" + number padded with zeros to the width of count + "]".
    static QString FormatLabel(const QString& name, quint16 count, int number);

    // Guards the state-grouping name and the script window.
    mutable std::recursive_mutex m_lock;
    quint16 m_id = 0;
    qint16 m_sortNumber = 0;
    qint32 m_startTime = 0;
    quint32 m_extraValue = 0;
    QString m_stateGroupingName = QStringLiteral("<none>");
    CMonitorGroupData* m_pSuiteGroup = nullptr; // not owned
    CMonitorGroupData* m_pComputer = nullptr;   // not owned
    QString m_testerType;
    QString m_extraText;
    std::list<void*> m_extraList;            // not owned
    CMonitorUserStatus* m_pStatus = nullptr; // not owned; copies share it
    std::list<void*> m_viewers;              // not owned
    HWND m_pScriptWindow = nullptr;
};
