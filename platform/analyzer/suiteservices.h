#pragma once
// The few suite-model helpers the report options use.
#include <QDateTime>
#include <QString>

// Gives hours, minutes and seconds of a count of seconds below one day and
// returns 1; larger values give 23:59:59 and return 0.
int SplitSeconds(long long seconds, int& hours, int& minutes, int& secs);
// Seconds since midnight of the value's time of day.
int TimeOfDayToSeconds(const QDateTime& value);
int TimeOfDayToSeconds(const QTime& value);
// The local computer's name belongs to the suite library
// (GetLocalComputerName in suite/suitelookups.h): it asks the datastore.
