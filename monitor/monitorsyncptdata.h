#pragma once
// A sync point of a run: its status record, which the run's feed writes,
// and the monitor's element of the sync point list, which points at the
// record and formats its fields for the sync points grid.
//
// Times are run-clock milliseconds; the run clock the texts count from is
// the monitor's, in whole seconds.

#include "monitor/monitorlockedrecord.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class CMonitorUserData;

// The fields in record order.
struct CMonitorSyncPtStatusFields {
    enum State : quint32 { Waiting = 1, Released = 16, ReleasedByTimeout = 32, ReleasedByMonitor = 64 };

    quint32 state = 0;
    qint32 minDelay = 0;    // ms
    qint32 maxDelay = 0;    // ms
    qint32 timeout = 0;     // ms; under 1000: none
    qint32 waitStart = 0;   // when the first tester of this round began to wait
    qint32 releaseTime = 0; // when it was last released
    quint16 toSync = 0;     // testers still expected
    quint16 arrived = 0;    // testers that have arrived
    quint16 late = 0;       // testers that arrived after a release left them behind
    std::array<char, 64> name{};
};

using CMonitorSyncPtStatus = CMonitorLockedRecord<CMonitorSyncPtStatusFields>;

class CMonitorSyncPtData
{
public:
    // A record of its own.
    CMonitorSyncPtData();
    // The name written into the record.
    explicit CMonitorSyncPtData(const QString& name);
    ~CMonitorSyncPtData();

    CMonitorSyncPtStatus* GetStatus() const { return m_pStatus.get(); }
    CMonitorSyncPtStatusFields Read() const { return m_pStatus->Read(); }

    QString GetName() const;
    QString GetStateText() const;
    QString GetTimeText(qint32 runClockSeconds) const;
    QString GetTimeoutText() const;
    QString GetMinDelayText() const;
    QString GetMaxDelayText() const;
    int GetArrived() const;
    int GetToSync() const;
    int GetLate() const;
    // The testers waiting there: this program keeps no such list.
    std::vector<CMonitorUserData*> GetWaitingTesters() const { return {}; }

    // The texts, from a copy of the fields.
    static QString NameOf(const CMonitorSyncPtStatusFields& f);
    static QString StateText(quint32 state);
    static QString TimeText(const CMonitorSyncPtStatusFields& f, qint32 runClockSeconds);
    static QString TimeoutText(qint32 timeoutMs);
    static QString DelayText(qint32 delayMs);
    // Seconds as "%H:%M:%S" within the day (whole days are not shown);
    // below zero counts as zero.
    static QString FormatSpan(qint64 seconds);

private:
    std::unique_ptr<CMonitorSyncPtStatus> m_pStatus;
};
