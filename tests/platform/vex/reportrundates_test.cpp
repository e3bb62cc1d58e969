#include "platform/vex/reportrundates.h"

#include <gtest/gtest.h>

namespace {

QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

struct Case {
    const char* name;
    QDateTime start;
    int interval;
    int count;
    std::vector<QDateTime> expected;
};

class TrendDatesTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrendDatesTest, Series)
{
    const Case& c = GetParam();
    EXPECT_EQ(ReportRunDates::Series(c.start, c.interval, c.count), c.expected);
}

// A day 30 or 31 moved into February lands on the 28th even in a leap year,
// and the clamped day carries on: stored date trends were made this way.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrendDatesTest,
    ::testing::Values(
        Case{"MonthlyFrom31JanLeap", At(2008, 1, 31), 2, 4,
             {At(2008, 1, 31), At(2008, 2, 28), At(2008, 3, 28), At(2008, 4, 28)}},
        Case{"MonthlyFrom29JanLeap", At(2008, 1, 29), 2, 3, {At(2008, 1, 29), At(2008, 2, 29), At(2008, 3, 29)}},
        Case{"YearlyFrom29Feb", At(2008, 2, 29), 4, 3, {At(2008, 2, 29), At(2009, 2, 28), At(2010, 2, 28)}},
        Case{"QuarterlyFrom30NovIntoLeapFeb", At(2007, 11, 30), 3, 2, {At(2007, 11, 30), At(2008, 2, 28)}},
        Case{"CenturyIsNotLeap", At(2100, 1, 29), 2, 2, {At(2100, 1, 29), At(2100, 2, 28)}},
        Case{"Year2000IsLeap", At(2000, 1, 29), 2, 2, {At(2000, 1, 29), At(2000, 2, 29)}},
        Case{"DecemberWrapsYear", At(2007, 12, 15), 2, 2, {At(2007, 12, 15), At(2008, 1, 15)}},
        // Day and week steps keep the time of day; month steps go to midnight.
        Case{"WeeklyKeepsTime", At(2008, 1, 31, 10, 30), 1, 3,
             {At(2008, 1, 31, 10, 30), At(2008, 2, 7, 10, 30), At(2008, 2, 14, 10, 30)}},
        Case{"MonthlyDropsTime", At(2008, 1, 31, 10, 30), 2, 2, {At(2008, 1, 31, 10, 30), At(2008, 2, 28)}},
        Case{"DailyAcrossMonth", At(2008, 2, 28), 0, 3, {At(2008, 2, 28), At(2008, 2, 29), At(2008, 3, 1)}},
        Case{"OneCountIsStartOnly", At(2008, 5, 5), 2, 1, {At(2008, 5, 5)}},
        Case{"UnknownIntervalRepeats", At(2008, 5, 5), 9, 2, {At(2008, 5, 5), At(2008, 5, 5)}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
