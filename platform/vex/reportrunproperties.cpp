/*
 * Reads a report definition's values as the type the caller wants, compares two definitions, and
 * turns values and lists into tagged text and back. The typed readers report no errors: what is
 * absent or does not convert comes out as a default. EncodeList and DecodeList put each entry
 * through EncodeValue and DecodeValue, so a new tag has to be added on both sides at once.
 */
#include "platform/vex/reportrunproperties.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QVariant's own comparison can find a 16-bit 5 equal to a 32-bit 5; the type check keeps them
// apart, as they are stored differently ("h:5" and "i:5").
bool SameValue(const QVariant& a, const QVariant& b)
{
    return a.metaType() == b.metaType() && a == b;
}

// Positions count from 1. Order and entry names matter, not just the values.
bool SameList(const CVexVariantArray& a, const CVexVariantArray& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 1; i <= a.Count(); ++i)
        if (a.ItemName(i) != b.ItemName(i) || !SameValue(a.Item(i), b.Item(i)))
            return false;
    return true;
}

} // namespace

qint32 CReportRunProperties::Int(const QString& key) const
{
    bool ok = false;
    const qint32 v = m_values.value(key).toInt(&ok);
    return ok ? v : 0;
}

// Any integer other than 0 is true; the text "true" is no number and so reads as false.
bool CReportRunProperties::Bool(const QString& key) const { return Int(key) != 0; }

QString CReportRunProperties::Text(const QString& key) const
{
    const QVariant v = m_values.value(key);
    return v.isValid() ? v.toString() : QString();
}

std::vector<qint32> CReportRunProperties::IntList(const QString& key) const
{
    std::vector<qint32> out;
    const CVexVariantArray list = m_lists.value(key);
    // An entry that is no number becomes 0 instead of being dropped, so positions still match the
    // stored list.
    for (const auto& e : list.Entries())
        out.push_back(e.value.toString().trimmed().toInt());
    return out;
}

QStringList CReportRunProperties::TextList(const QString& key) const
{
    QStringList out;
    const CVexVariantArray list = m_lists.value(key);
    for (const auto& e : list.Entries())
        out << e.value.toString();
    return out;
}

bool CReportRunProperties::operator==(const CReportRunProperties& other) const
{
    // With equal key sets, each lookup below finds its partner. QMap keeps keys sorted, so the
    // order of insertion plays no part.
    if (m_values.keys() != other.m_values.keys() || m_lists.keys() != other.m_lists.keys())
        return false;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (!SameValue(it.value(), other.m_values.value(it.key())))
            return false;
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it)
        if (!SameList(it.value(), other.m_lists.value(it.key())))
            return false;
    return true;
}

QDateTime CReportRunProperties::DateZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

QString CReportRunProperties::EncodeValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        return QStringLiteral("i:") + QString::number(value.toInt());
    case QMetaType::Short:
        return QStringLiteral("h:") + QString::number(value.value<qint16>());
    case QMetaType::QDateTime:
        // Written in UTC, so one instant gives the same text whatever time zone the value carries.
        return QStringLiteral("d:") + value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        // A plain date is stored as midnight UTC and comes back as a date-time.
        return QStringLiteral("d:") + QDateTime(value.toDate(), QTime(0, 0), Qt::UTC).toString(Qt::ISODateWithMs);
    case QMetaType::UnknownType:
        return QStringLiteral("e:");
    default:
        // Types without a tag go out as text: a double 1.5 becomes "s:1.5" and is read back as a
        // string.
        return QStringLiteral("s:") + value.toString();
    }
}

QVariant CReportRunProperties::DecodeValue(const QString& stored, bool* ok)
{
    // Two characters suffice, because "s:" is a valid empty text.
    bool good = stored.size() >= 2 && stored.at(1) == QLatin1Char(':');
    QVariant out;
    if (good) {
        const QString payload = stored.mid(2);
        switch (stored.at(0).unicode()) {
        case 's':
            out = payload;
            break;
        case 'i':
            out = QVariant::fromValue<qint32>(payload.toInt(&good));
            break;
        case 'h':
            // The conversion also checks the range: "h:40000" does not fit 16 bits and fails.
            out = QVariant::fromValue<qint16>(payload.toShort(&good));
            break;
        case 'd': {
            QDateTime dt = QDateTime::fromString(payload, Qt::ISODateWithMs);
            good = dt.isValid();
            out = dt.toUTC();
            break;
        }
        case 'e':
            // Leaves an invalid QVariant with good still true; only ok tells a stored empty value
            // from a failed decode.
            break;
        default:
            good = false;
        }
    }
    if (ok)
        *ok = good;
    return good ? out : QVariant();
}

QString CReportRunProperties::EncodeList(const CVexVariantArray& list)
{
    QJsonArray arr;
    for (const auto& e : list.Entries())
        arr.append(QJsonArray{e.name, EncodeValue(e.value)});
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

QString CReportRunProperties::StoredList(const CVexVariantArray& list)
{
    return QString::fromLatin1(kStoredListTag) + EncodeList(list);
}

// Expects the JSON text without kStoredListTag. One bad pair discards the whole list, so a caller
// gets all entries or none.
CVexVariantArray CReportRunProperties::DecodeList(const QString& stored, bool* ok)
{
    CVexVariantArray list;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &err);
    bool good = err.error == QJsonParseError::NoError && doc.isArray();
    if (good) {
        for (const auto& item : doc.array()) {
            const QJsonArray pair = item.toArray();
            bool one = false;
            const QVariant v = pair.size() == 2 ? DecodeValue(pair.at(1).toString(), &one) : QVariant();
            if (!one) {
                good = false;
                break;
            }
            list.Add(v, pair.at(0).toString());
        }
    }
    if (ok)
        *ok = good;
    return good ? list : CVexVariantArray();
}
