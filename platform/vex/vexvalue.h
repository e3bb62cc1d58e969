#pragma once
// Property values as stored: a type tag and a text.
#include <QString>
#include <QVariant>

namespace vex {

struct StoredValue
{
    int vtype = 0;   // 0 null, 1 integer, 2 real, 3 text, 4 list or map (JSON), 5 date-time (ISO)
    QString text;
};

StoredValue EncodeValue(const QVariant& value);
// True for the variant types stored and bound as 64-bit integers (bool included).
bool IsIntegerType(int typeId);
QVariant DecodeValue(int vtype, const QString& text);
// Refuses a text the datastore cannot keep as it is: 2 when it holds a NUL
// character, 87 when it is longer than maxLength characters (UTF-8 bytes
// for the byte form). what names the value in the message.
void CheckStoredText(const QString& text, int maxLength, const QString& what, const QString& iface);
void CheckStoredUtf8(const QByteArray& text, int maxLength, const QString& what, const QString& iface);

} // namespace vex
