// Dates and times as the user's locale writes them, for every place a person
// reads one: the locale's short date with a four-digit year and its time
// with seconds, in local time.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Empty for an invalid time.
QString LocaleDateTimeText(const QDateTime& time, const QLocale& locale = QLocale());
// The format LocaleDateTimeText uses for this locale.
QString LocaleDateTimeFormat(const QLocale& locale = QLocale());
