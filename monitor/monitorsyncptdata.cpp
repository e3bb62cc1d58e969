/*
 * Owns one sync point's locked status record and turns its fields into grid texts. The static
 * functions work on a copy of the fields, and the member getters take such a copy through Read and
 * pass it on. Two getters called in a row may therefore see different states of the record, while
 * texts made from one copy agree.
 */
#include "monitor/monitorsyncptdata.h"

#include "monitor/monitoruserstatus.h"

CMonitorSyncPtData::CMonitorSyncPtData() : m_pStatus(std::make_unique<CMonitorSyncPtStatus>()) {}

// Delegating first creates the record that the name is then written into.
CMonitorSyncPtData::CMonitorSyncPtData(const QString& name) : CMonitorSyncPtData()
{
    m_pStatus->Write([&](CMonitorSyncPtStatusFields& f) { CMonitorUserStatusFields::SetText(f.name, name); });
}

CMonitorSyncPtData::~CMonitorSyncPtData() = default;

QString CMonitorSyncPtData::NameOf(const CMonitorSyncPtStatusFields& f)
{
    return CMonitorUserStatusFields::Text(f.name);
}

QString CMonitorSyncPtData::StateText(quint32 state)
{
    // States are compared as whole values, not as bits, so 0 or a combination of them reads
    // "Empty".
    switch (state) {
    case CMonitorSyncPtStatusFields::Waiting: return QStringLiteral("Waiting");
    case CMonitorSyncPtStatusFields::Released: return QStringLiteral("Released (Normal)");
    case CMonitorSyncPtStatusFields::ReleasedByTimeout: return QStringLiteral("Released (Timedout)");
    case CMonitorSyncPtStatusFields::ReleasedByMonitor: return QStringLiteral("Released (Monitor)");
    default: return QStringLiteral("Empty");
    }
}

QString CMonitorSyncPtData::FormatSpan(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours wrap at 24: 90061 seconds, a day plus 01:01:01, show as "01:01:01".
    const qint64 h = (seconds / 3600) % 24, m = (seconds / 60) % 60, s = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString CMonitorSyncPtData::TimeText(const CMonitorSyncPtStatusFields& f, qint32 runClockSeconds)
{
    qint64 t = runClockSeconds;
    // The start time is cut to whole seconds before subtracting: at clock 125 a wait begun at
    // 60500 ms gives 125 - 60 = 65, "00:01:05". In other states the run clock itself is shown.
    switch (f.state) {
    case CMonitorSyncPtStatusFields::Waiting:
        t -= f.waitStart / 1000;
        break;
    case CMonitorSyncPtStatusFields::Released:
    case CMonitorSyncPtStatusFields::ReleasedByTimeout:
    case CMonitorSyncPtStatusFields::ReleasedByMonitor:
        t -= f.releaseTime / 1000;
        break;
    default:
        break;
    }
    return FormatSpan(t);
}

QString CMonitorSyncPtData::TimeoutText(qint32 timeoutMs)
{
    // The division decides: 999 ms becomes 0 and reads "Infinite", while 90000 ms reads
    // "00:01:30".
    const qint32 s = timeoutMs / 1000;
    return s == 0 ? QStringLiteral("Infinite") : FormatSpan(s);
}

QString CMonitorSyncPtData::DelayText(qint32 delayMs)
{
    // Zero has no special word here, and fractions are dropped: 1500 ms gives "00:00:01".
    return FormatSpan(delayMs / 1000);
}

QString CMonitorSyncPtData::GetName() const
{
    return NameOf(Read());
}

QString CMonitorSyncPtData::GetStateText() const
{
    return StateText(Read().state);
}

QString CMonitorSyncPtData::GetTimeText(qint32 runClockSeconds) const
{
    return TimeText(Read(), runClockSeconds);
}

QString CMonitorSyncPtData::GetTimeoutText() const
{
    return TimeoutText(Read().timeout);
}

QString CMonitorSyncPtData::GetMinDelayText() const
{
    return DelayText(Read().minDelay);
}

QString CMonitorSyncPtData::GetMaxDelayText() const
{
    return DelayText(Read().maxDelay);
}

int CMonitorSyncPtData::GetArrived() const
{
    return Read().arrived;
}

int CMonitorSyncPtData::GetToSync() const
{
    return Read().toSync;
}

int CMonitorSyncPtData::GetLate() const
{
    return Read().late;
}
