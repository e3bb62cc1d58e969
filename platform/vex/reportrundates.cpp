/*
 * Steps a date from one report period to the next and builds a series by stepping from the
 * previous period, not from the start.
 */
#include "platform/vex/reportrundates.h"

namespace ReportRunDates {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

} // namespace

QDateTime Step(const QDateTime& from, int interval)
{
    switch (interval) {
    case 0:
        return from.addDays(1);
    case 1:
        return from.addDays(7);
    case 2:
    case 3:
    case 4: {
        static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const QDate d = from.date();
        int y = d.year(), m = d.month(), day = d.day();
        if (interval == 2)
            m += 1;
        else if (interval == 3)
            m += 3;
        else
            y += 1;
        // One subtraction is enough, since the largest step makes m at most 12 + 3 = 15.
        if (m > 12) {
            m -= 12;
            y += 1;
        }
        int limit = kDays[m - 1];
        // From 29 January 2024 a month step gives 29 February; from 31 January it gives 28
        // February, then 28 March.
        if (m == 2 && day == 29 && IsLeap(y))
            limit += 1;
        if (day > limit)
            day = limit;
        return QDateTime(QDate(y, m, day), QTime(0, 0), from.timeSpec());
    }
    default:
        return from;
    }
}

std::vector<QDateTime> Series(const QDateTime& start, int interval, int count)
{
    std::vector<QDateTime> out{start};
    QDateTime r = start;
    for (int i = 1; i < count; ++i) {
        r = Step(r, interval);
        out.push_back(r);
    }
    return out;
}

} // namespace ReportRunDates
