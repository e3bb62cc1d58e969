#pragma once

#include <QDateTime>

#include <vector>

// The date periods of a date trend. Interval positions: 0 day, 1 week,
// 2 month, 3 quarter, 4 year. Month steps clamp the day to the month's
// length and carry the clamped day on; February has 29 days only for a day 29
// in a leap year, so a day 30 or 31 lands on the 28th even in a leap year
// (stored definitions were made with this rule, and their periods must not
// shift when they are run again).
namespace ReportRunDates {

QDateTime Step(const QDateTime& from, int interval);
// The start date and count-1 further steps (just the start for count <= 1).
std::vector<QDateTime> Series(const QDateTime& start, int interval, int count);

} // namespace ReportRunDates
