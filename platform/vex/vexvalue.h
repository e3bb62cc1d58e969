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

} // namespace vex
