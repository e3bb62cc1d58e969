#include "platform/controls/localetime.h"

#include <gtest/gtest.h>

// Each locale's own order and separators, with the year whole and the
// seconds kept, which the short formats of several locales leave out.
TEST(LocaleTime, DatesReadAsTheLocaleWritesThemWithYearAndSeconds)
{
    const QDateTime time(QDate(2026, 3, 4), QTime(9, 5, 7));
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "3/4/2026 9:05:07 AM"},
        {"de_DE", "04.03.2026 09:05:07"},
        {"en_GB", "04/03/2026 09:05:07"},
        {"ja_JP", "2026/03/04 9:05:07"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(LocaleDateTimeText(time, QLocale(name)), text) << name;
    EXPECT_EQ(LocaleDateTimeText(QDateTime(), QLocale("de_DE")), "");
    // A time stored in UTC is read in local time.
    EXPECT_EQ(LocaleDateTimeText(time.toUTC(), QLocale("de_DE")), "04.03.2026 09:05:07");
}
