/*
 * Formats a transactor's status fields for display and does the arithmetic behind the texts. The
 * static functions work on a copy of the fields and take no lock, so a caller that reads the
 * record once and passes that copy around gets texts that agree with each other. Activity is kept
 * in milliseconds and rates per unit; GetActiveTime and UnitSeconds bring the two together in
 * ActualRateText.
 */
#include "monitor/monitortransactordata.h"

#include "monitor/monitoruserstatus.h"

#include <algorithm>
#include <cmath>

using Fields = CMonitorTransactorStatusFields;

CMonitorTransactorData::CMonitorTransactorData() : m_pStatus(std::make_unique<CMonitorTransactorStatus>()) {}

CMonitorTransactorData::CMonitorTransactorData(const QString& name) : CMonitorTransactorData()
{
    m_pStatus->Write([&](Fields& f) { CMonitorUserStatusFields::SetText(f.name, name); });
}

CMonitorTransactorData::~CMonitorTransactorData() = default;

QString CMonitorTransactorData::NameOf(const Fields& f)
{
    return CMonitorUserStatusFields::Text(f.name);
}

QString CMonitorTransactorData::GetName() const
{
    return NameOf(Read());
}

QString CMonitorTransactorData::CoordinationText(quint8 coordination)
{
    switch (coordination) {
    case Fields::Coordinated: return QStringLiteral("Coordinated");
    case Fields::NotCoordinated: return QStringLiteral("Not Coordinated");
    default: return QStringLiteral("Unknown");
    }
}

QString CMonitorTransactorData::StateText(quint8 state)
{
    switch (state) {
    case Fields::NotStarted: return QStringLiteral("Not started");
    case Fields::Arriving: return QStringLiteral("Arriving");
    case Fields::Active: return QStringLiteral("Active");
    case Fields::Inactive: return QStringLiteral("Inactive");
    default: return QStringLiteral("Unknown");
    }
}

QString CMonitorTransactorData::GetUnitText(quint8 unit)
{
    switch (unit) {
    case Fields::PerSecond: return QStringLiteral("sec");
    case Fields::PerMinute: return QStringLiteral("min");
    case Fields::PerHour: return QStringLiteral("hr");
    case Fields::PerDay: return QStringLiteral("day");
    default: return QStringLiteral("unknown");
    }
}

// An unknown unit counts as one second, so it never scales a rate to zero; GetUnitText labels it
// "unknown".
int CMonitorTransactorData::UnitSeconds(quint8 unit)
{
    switch (unit) {
    case Fields::PerMinute: return 60;
    case Fields::PerHour: return 3600;
    case Fields::PerDay: return 86400;
    default: return 1;
    }
}

QString CMonitorTransactorData::TargetRateText(const Fields& f)
{
    // Truncated first, then multiplied; kept within what a number shows.
    double rate = std::isfinite(f.targetRate) ? std::trunc(f.targetRate) : 0.0;
    // The bounds are those of a 32-bit integer. They also keep the conversion below defined, since
    // casting a double beyond the qint64 range is not.
    rate = std::clamp(rate, -2147483648.0, 2147483647.0);
    qint64 shown = qint64(rate);
    // A target of 2.9 per tester with 10 testers shows 20, not 29. The product is 64-bit, so the
    // largest rate times 65535 testers still fits.
    if (f.perTester == 1)
        shown *= f.rateTesters;
    return QStringLiteral("%1 per %2").arg(shown).arg(GetUnitText(f.rateUnit));
}

// 3725000 ms gives 3725 seconds and reads 01:02:05; a negative time reads 00:00:00.
QString CMonitorTransactorData::FormatTime(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    if (seconds >= 86400)
        return QStringLiteral("23:59:59");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 CMonitorTransactorData::GetActiveTime(const Fields& f, qint32 runClockSeconds)
{
    switch (f.state) {
    case Fields::NotStarted:
    case Fields::Arriving:
        return 0;
    case Fields::Active: {
        // The run clock counts whole seconds: a period that began within the
        // current second has not lasted less than nothing.
        const qint64 period = qint64(runClockSeconds) * 1000 - f.activeSince;
        // With 5000 ms accumulated, a period begun at 10000 and a clock of 12, the result is 7000.
        // A period begun at 10400 and read at clock 10 would be -400 and counts as 0.
        return qint64(f.accumulatedActive) + std::max<qint64>(period, 0);
    }
    default:
        return f.accumulatedActive;
    }
}

QString CMonitorTransactorData::ActualRateText(const Fields& f, qint32 runClockSeconds)
{
    const qint64 active = GetActiveTime(f, runClockSeconds);
    // 30 transactions in 60000 ms are 0.5 per second, shown as "30.00 per min". Without any active
    // time the rate is 0 instead of a division by zero.
    const double perSecond = active > 0 ? double(f.transactions) * 1000.0 / double(active) : 0.0;
    return QString::asprintf("%.2f per %s", perSecond * UnitSeconds(f.rateUnit), qPrintable(GetUnitText(f.rateUnit)));
}

QString CMonitorTransactorData::LateText(const Fields& f)
{
    // The share is taken of the counted transactions, not of all of them: 3 late out of 40 counted
    // gives 7.5%.
    const double late = f.transactions == 0 || f.countedTransactions == 0
                            ? 0.0
                            : 100.0 * double(f.lateTransactions) / double(f.countedTransactions);
    return QString::asprintf("%.1f%%", late);
}
