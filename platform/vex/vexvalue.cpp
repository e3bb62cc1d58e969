/*
 * Turns variants into a type tag with a text and back, and checks texts before they are stored.
 * The exact variant type is not kept: a bool comes back as a 64-bit integer and a string list as a
 * variant list.
 */
#include "platform/vex/vexvalue.h"

#include "platform/vex/vexerror.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vex {

bool IsIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

StoredValue EncodeValue(const QVariant& v)
{
    // Tested first, because a typed null integer would otherwise be stored as 0.
    if (!v.isValid() || v.isNull())
        return {0, {}};
    if (IsIntegerType(v.typeId()))
        return {1, QString::number(v.toLongLong())};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits let a double read back exactly; 0.1 is written as
        // 0.10000000000000001.
        return {2, QString::number(v.toDouble(), 'g', 17)};
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return {4, QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(v.toList())).toJson(QJsonDocument::Compact))};
    case QMetaType::QVariantMap:
        return {4, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(v.toMap())).toJson(QJsonDocument::Compact))};
    case QMetaType::QDateTime:
        // Stored in UTC, so the text does not depend on the local zone: 12:00 at +02:00 is written
        // as 10:00:00.000Z.
        return {5, v.toDateTime().toUTC().toString(Qt::ISODateWithMs)};
    default:
        return {3, v.toString()};
    }
}

QVariant DecodeValue(int vtype, const QString& text)
{
    switch (vtype) {
    case 1:
        return QVariant(text.toLongLong());
    case 2:
        return QVariant(text.toDouble());
    case 3:
        return QVariant(text);
    case 4: {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        // Text that does not parse gives a document that is no array, so the result is an empty
        // map.
        return doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
    }
    case 5:
        return QVariant(QDateTime::fromString(text, Qt::ISODateWithMs));
    default:
        return {};
    }
}

void CheckStoredText(const QString& text, int maxLength, const QString& what, const QString& iface)
{
    // size() counts UTF-16 units, so a character beyond the basic plane counts as two. A text of
    // exactly maxLength passes.
    if (text.size() > maxLength)
        ThrowError(err::TooLong, QStringLiteral("The %1 is longer than %2 characters.").arg(what).arg(maxLength), iface);
    if (text.contains(QChar(0)))
        ThrowError(err::InvalidArgument, QStringLiteral("The %1 holds a NUL character.").arg(what), iface);
}

void CheckStoredUtf8(const QByteArray& text, int maxLength, const QString& what, const QString& iface)
{
    // The limit is in bytes here: an "é" uses two of them.
    if (text.size() > maxLength)
        ThrowError(err::TooLong, QStringLiteral("The %1 is longer than %2 bytes.").arg(what).arg(maxLength), iface);
    if (text.contains('\0'))
        ThrowError(err::InvalidArgument, QStringLiteral("The %1 holds a NUL character.").arg(what), iface);
}

} // namespace vex
