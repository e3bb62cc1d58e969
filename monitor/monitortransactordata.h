#pragma once
// A transactor of a run (a transactor item of the suite, which plays its
// scenario at a rate): its status record, which the run's feed writes, and
// the monitor's element of the transactor list, which points at the record
// and formats its fields for the transactors grid.
//
// Times are run-clock milliseconds; the run clock the active time counts to
// is the monitor's, in whole seconds.

#include "monitor/monitorlockedrecord.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

// The fields in record order.
struct CMonitorTransactorStatusFields {
    enum State : quint8 { NotStarted = 0, Arriving = 1, Active = 2, Inactive = 4 };
    enum Coordination : quint8 { Coordinated = 1, NotCoordinated = 2 };
    enum Unit : quint8 { PerSecond = 1, PerMinute = 2, PerHour = 3, PerDay = 4 };

    double targetRate = 0;       // per rate unit; per tester when perTester is 1
    qint32 startTime = 0;        // when it started
    qint32 activeSince = 0;      // when the current active period began
    qint32 accumulatedActive = 0; // ms of activity before the current period
    quint32 transactions = 0;
    quint32 countedTransactions = 0; // those whose start was due at a set time
    quint32 lateTransactions = 0;    // of those, the ones that started late
    quint16 rateTesters = 0;     // multiplies a per-tester rate
    quint16 testers = 0;         // the virtual testers it drives
    std::array<char, 41> name{};
    quint8 state = NotStarted;
    quint8 coordination = 0;
    quint8 rateUnit = 0;
    quint8 perTester = 0;
};

using CMonitorTransactorStatus = CMonitorLockedRecord<CMonitorTransactorStatusFields>;

class CMonitorTransactorData
{
public:
    // A record of its own.
    CMonitorTransactorData();
    // The name written into the record.
    explicit CMonitorTransactorData(const QString& name);
    ~CMonitorTransactorData();

    CMonitorTransactorStatus* GetStatus() const { return m_pStatus.get(); }
    CMonitorTransactorStatusFields Read() const { return m_pStatus->Read(); }
    QString GetName() const;

    // The texts, from a copy of the fields.
    static QString NameOf(const CMonitorTransactorStatusFields& f);
    static QString CoordinationText(quint8 coordination);
    static QString StateText(quint8 state);
    static QString GetUnitText(quint8 unit);
    static int UnitSeconds(quint8 unit);
    // "<rate> per <unit>", the rate truncated before a per-tester product.
    static QString TargetRateText(const CMonitorTransactorStatusFields& f);
    // Milliseconds as "%H:%M:%S"; a day or more reads 23:59:59.
    static QString FormatTime(qint64 ms);
    // Milliseconds of activity at the run clock.
    static qint64 GetActiveTime(const CMonitorTransactorStatusFields& f, qint32 runClockSeconds);
    static QString ActualRateText(const CMonitorTransactorStatusFields& f, qint32 runClockSeconds);
    static QString LateText(const CMonitorTransactorStatusFields& f);
    // Whether the grid shows the timed columns (active or inactive), "N/A"
    // (not started or arriving), or leaves them as they were (any other).
    static bool ShowsTimes(quint8 state)
    {
        return state == CMonitorTransactorStatusFields::Active || state == CMonitorTransactorStatusFields::Inactive;
    }
    static bool ShowsNotApplicable(quint8 state)
    {
        return state == CMonitorTransactorStatusFields::NotStarted || state == CMonitorTransactorStatusFields::Arriving;
    }

private:
    std::unique_ptr<CMonitorTransactorStatus> m_pStatus;
};
