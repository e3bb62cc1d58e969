#include "monitor/monitoruserdata.h"

#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstatenames.h"
#include "monitor/monitoruserstatus.h"
#include "platform/win/winapi.h"

#include <cstdlib>

namespace {

// Guards g_scriptTable, which is replaced as a whole and handed out by value, so no caller keeps a
// reference into it.
std::mutex g_scriptTableLock;
QStringList g_scriptTable;

int DecimalDigits(quint32 value)
{
    // Starts at 1 so that 0 counts as one digit; 100 gives 3.
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

// Both objects then refer to the same status record. The grouping name starts empty and
// m_pComputer is not taken over. The script window is fetched through the getter, so it is read
// under the other object's lock.
CMonitorUserData::CMonitorUserData(const CMonitorUserData& other)
    : m_id(other.m_id), m_startTime(other.m_startTime), m_extraValue(other.m_extraValue), m_stateGroupingName(),
      m_pSuiteGroup(other.m_pSuiteGroup), m_testerType(other.m_testerType), m_extraText(other.m_extraText),
      m_extraList(other.m_extraList), m_pStatus(other.m_pStatus), m_viewers(other.m_viewers),
      m_pScriptWindow(other.GetScriptWindow())
{
}

CMonitorUserStatusFields CMonitorUserData::ReadStatus() const
{
    return m_pStatus ? m_pStatus->Read() : CMonitorUserStatusFields{};
}

// This getter and those below each read the record separately, so two calls in a row may see
// different moments of the run.
int CMonitorUserData::GetStateCode() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.StateCode(); }) : 0;
}

quint16 CMonitorUserData::GetCommand() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.command; }) : quint16(0);
}

quint16 CMonitorUserData::GetCommandCount() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.commandCount; }) : quint16(0);
}

quint16 CMonitorUserData::GetSourceLine() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.sourceLine; }) : quint16(0);
}

QString CMonitorUserData::GetSourceFile() const
{
    if (!m_pStatus)
        return QStringLiteral("<none>");
    return m_pStatus->With([](const auto& f) { return CMonitorUserStatusFields::Text(f.sourceFile); });
}

QString CMonitorUserData::GetMessageText() const
{
    if (!m_pStatus)
        return QString();
    return m_pStatus->With([](const auto& f) { return CMonitorUserStatusFields::Text(f.message); });
}

qint16 CMonitorUserData::GetRecentFailureRate() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return qint16(f.recentFailureRate); }) : qint16(0);
}

quint32 CMonitorUserData::GetScriptFailureRate() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.scriptFailureRate; }) : 0u;
}

quint32 CMonitorUserData::GetOverallFailureRate() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.overallFailureRate; }) : 0u;
}

QString CMonitorUserData::FormatState(quint32 stateWord, bool letters)
{
    // Bit 0x100 wins when both bits are set: 0x305 gives "m", 0x205 gives "l", and 0x005 gives the
    // long name of state 5. Without letters, only the low byte counts.
    if (letters && (stateWord & 0x300)) {
        if (stateWord & 0x100)
            return QStringLiteral("m");
        return QStringLiteral("l");
    }
    return monitorstates::LongStateName(int(stateWord & 0xFF));
}

QString CMonitorUserData::GetStateText() const
{
    const quint32 word = m_pStatus ? m_pStatus->With([](const auto& f) { return f.state; }) : 0u;
    return FormatState(word, true);
}

QString CMonitorUserData::StateTextOf(const CMonitorUserStatusFields& status)
{
    return FormatState(status.state, true);
}

void CMonitorUserData::SetScriptTable(const QStringList& names)
{
    std::lock_guard lock(g_scriptTableLock);
    g_scriptTable = names;
}

QStringList CMonitorUserData::GetScriptTable()
{
    std::lock_guard lock(g_scriptTableLock);
    return g_scriptTable;
}

QString CMonitorUserData::GetScriptName() const
{
    if (!m_pStatus)
        return QStringLiteral("<none>");
    return ScriptNameOf(m_pStatus->Read());
}

QString CMonitorUserData::ScriptNameOf(const CMonitorUserStatusFields& status)
{
    const QString none = QStringLiteral("<none>");
    // A copy of the table, so the size check and the lookup below see the same list even if
    // SetScriptTable runs in between.
    const QStringList table = GetScriptTable();
    if (table.isEmpty())
        return none;
    if (status.scriptIndex < 0)
        return CMonitorUserStatusFields::Text(status.ownScriptName);
    return status.scriptIndex < table.size() ? table.at(status.scriptIndex) : none;
}

QString CMonitorUserData::FormatSeconds(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours are not capped, as two digits are only the minimum width: 360000 seconds read
    // 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CMonitorUserData::FormatElapsed(qint32 runClock) const
{
    if (GetStateCode() == monitorstates::NotStarted)
        return QString();
    return FormatSeconds(qint64(runClock) - m_startTime);
}

// The state comes from the copy but the start time from this object, so the copy must be of this
// tester's record.
QString CMonitorUserData::FormatElapsedOf(const CMonitorUserStatusFields& status, qint32 runClock) const
{
    if (status.StateCode() == monitorstates::NotStarted)
        return QString();
    return FormatSeconds(qint64(runClock) - m_startTime);
}

QString CMonitorUserData::FormatLabel(const QString& name, quint16 count, int number)
{
    const QString digits = QString::number(number);
    // Pads to the width of the group's size so that labels line up and sort: number 7 of 150
    // becomes [007]. A number wider than the count is not cut.
    const int pad = DecimalDigits(count) - int(digits.size());
    return name + QLatin1Char('[') + QString(pad > 0 ? pad : 0, QLatin1Char('0')) + digits + QLatin1Char(']');
}

QString CMonitorUserData::FormatName() const
{
    if (!m_pSuiteGroup)
        return QString();
    // User numbers count from 0 in the record and from 1 on screen.
    const int number = (m_pStatus ? m_pStatus->With([](const auto& f) { return int(f.userNumber); }) : 0) + 1;
    return FormatLabel(m_pSuiteGroup->GetName(), m_pSuiteGroup->GetTesterCount(), number);
}

QString CMonitorUserData::FormatComputerName() const
{
    if (!m_pComputer)
        return QString();
    return FormatLabel(m_pComputer->GetName(), m_pComputer->GetTesterCount(), GetComputerIndex() + 1);
}

QString CMonitorUserData::FormatStreak() const
{
    // Only the streak is copied into the otherwise default fields, because StreakOf looks at
    // nothing else.
    CMonitorUserStatusFields status;
    if (m_pStatus)
        status.streak = m_pStatus->With([](const auto& f) { return f.streak; });
    return StreakOf(status);
}

QString CMonitorUserData::StreakOf(const CMonitorUserStatusFields& status)
{
    const qint32 streak = status.streak;
    if (streak > 0)
        return QStringLiteral("%1 Successes").arg(streak);
    // Widened before the sign change, since the smallest qint32 has no positive counterpart.
    if (streak < 0)
        return QStringLiteral("%1 Failures").arg(-qint64(streak));
    return QStringLiteral("None");
}

bool CMonitorUserData::IsSuspended() const
{
    return m_pStatus && m_pStatus->With([](const auto& f) { return IsSuspendedOf(f); });
}

bool CMonitorUserData::IsSuspendedOf(const CMonitorUserStatusFields& f)
{
    // This flag overrides both signs of suspension tested below.
    if (f.flags & 0x1000)
        return false;
    return f.suspendMarker != 0 || f.StateCode() == monitorstates::Suspended;
}

bool CMonitorUserData::IsExited() const
{
    return m_pStatus && m_pStatus->With([](const auto& f) { return IsExitedOf(f); });
}

bool CMonitorUserData::IsExitedOf(const CMonitorUserStatusFields& f)
{
    return f.exitKind == 2 || f.StateCode() == monitorstates::Exited;
}

int CMonitorUserData::GetComputerIndex() const
{
    if (!m_pComputer)
        return -1;
    const auto& testers = m_pComputer->GetTesters();
    // Taken last of all: a view may ask while it walks another testers array.
    auto lock = testers.LockAs(monitorlockorder::ComputerTesters);
    // Compares addresses, so a copy of a tester is not found in place of the original. The lock is
    // held over the whole walk, so the index belongs to one state of the list.
    for (int i = 0; i < testers.GetSize(); ++i)
        if (testers.GetAt(i) == this)
            return i;
    return -1;
}

int CMonitorUserData::GetDepth() const
{
    return m_pStatus ? m_pStatus->With([](const auto& f) { return f.Depth(); }) : 0;
}

void CMonitorUserData::GetLevelPosition(int level, quint16& scenario, quint16& position) const
{
    // Cleared first, so the caller gets zeros and not leftovers when there is no record or the
    // level is out of range.
    scenario = position = 0;
    if (!m_pStatus || level < 0 || level >= CMonitorUserStatusFields::kLevels)
        return;
    m_pStatus->With([&](const auto& f) {
        scenario = f.levelScenarios[size_t(level)];
        position = f.levelPositions[size_t(level)];
        return 0;
    });
}

void CMonitorUserData::GetCurrentPosition(quint16& scenario, quint16& position) const
{
    // Levels count from 0, so the depth is itself the index of the innermost level.
    GetLevelPosition(GetDepth(), scenario, position);
}

qint32 CMonitorUserData::GetLevelIteration(int level) const
{
    if (!m_pStatus || level < 0 || level >= CMonitorUserStatusFields::kLevels)
        return 0;
    return m_pStatus->With([&](const auto& f) { return f.levelIterations[size_t(level)]; });
}

qint32 CMonitorUserData::GetCurrentIteration() const
{
    return GetLevelIteration(GetDepth());
}

bool CMonitorUserData::UsesScenario(quint16 scenario) const
{
    if (!m_pStatus)
        return false;
    return m_pStatus->With([&](const auto& f) {
        // Includes the current level: at depth 2, levels 0, 1 and 2 are compared. Entries below
        // the current depth are ignored.
        for (int level = 0; level <= f.Depth(); ++level)
            if (f.levelScenarios[size_t(level)] == scenario)
                return true;
        return false;
    });
}

QString CMonitorUserData::GetStateGroupingName() const
{
    std::lock_guard lock(m_lock);
    return m_stateGroupingName;
}

void CMonitorUserData::SetStateGroupingName(const QString& name)
{
    std::lock_guard lock(m_lock);
    m_stateGroupingName = name;
}

HWND CMonitorUserData::GetScriptWindow() const
{
    std::lock_guard lock(m_lock);
    return m_pScriptWindow;
}

void CMonitorUserData::SetScriptWindow(HWND window)
{
    // The old window hears first, without the lock held, so that its
    // handler may look at the record (or detach it) before the new one is
    // stored.
    const HWND old = GetScriptWindow();
    // IsWindow skips a handle whose window is already gone. SendMessage returns only when the
    // handler has finished, and a handler that calls GetScriptWindow needs m_lock free. Setting
    // the same window again sends it the message too.
    if (old && ::IsWindow(old))
        ::SendMessage(old, kReleaseScriptWindow, 0, 0);
    std::lock_guard lock(m_lock);
    m_pScriptWindow = window;
}

void CMonitorUserData::PerformAction(int, int) {}

void CMonitorUserData::SendRequest(quint32) {}

void CMonitorUserData::NotifyViewer(void*) {}
