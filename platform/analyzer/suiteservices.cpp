/*
 * Converts a count of seconds to hours, minutes and seconds, and a time of day back to seconds.
 */
#include "platform/analyzer/suiteservices.h"


int SplitSeconds(long long seconds, int& hours, int& minutes, int& secs)
{
    // Negative counts also give 23:59:59.
    if (seconds < 0 || seconds >= 86400) {
        hours = 23;
        minutes = 59;
        secs = 59;
        return 0;
    }
    // 3725 gives 1, 2 and 5.
    hours = int(seconds / 3600);
    minutes = int(seconds / 60 % 60);
    secs = int(seconds % 60);
    return 1;
}

int TimeOfDayToSeconds(const QTime& t)
{
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

int TimeOfDayToSeconds(const QDateTime& value)
{
    return TimeOfDayToSeconds(value.time());
}
