#include "platform/controls/localetime.h"

namespace {
// Short date formats of some locales give a two-digit year, which leaves
// the century of an old log to guess.
QString WithFullYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Short time formats leave out seconds, which tell apart the events of one
// minute.
QString WithSeconds(QString format)
{
    if (format.contains(QLatin1Char('s')))
        return format;
    const qsizetype minutes = format.indexOf(QLatin1String("mm"));
    if (minutes < 0)
        return format;
    const QChar separator =
        minutes > 0 && !format.at(minutes - 1).isLetter() ? format.at(minutes - 1) : QLatin1Char(':');
    format.insert(minutes + 2, QString(separator) + QLatin1String("ss"));
    return format;
}
} // namespace

QString LocaleDateTimeFormat(const QLocale& locale)
{
    return WithFullYear(locale.dateFormat(QLocale::ShortFormat)) + QLatin1Char(' ') +
           WithSeconds(locale.timeFormat(QLocale::ShortFormat));
}

QString LocaleDateTimeText(const QDateTime& time, const QLocale& locale)
{
    if (!time.isValid())
        return QString();
    return locale.toString(time.toLocalTime(), LocaleDateTimeFormat(locale));
}
