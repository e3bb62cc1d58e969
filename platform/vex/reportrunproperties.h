#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

#include "platform/vex/vexvariantarray.h"

#include <vector>

// The definition of a test-planning report as the report asset keeps it: named
// values (text, 32-bit and 16-bit integers, dates) and named lists whose
// entries may carry a name of their own. A reader of an absent value gets an
// empty QVariant, which the typed readers turn into 0, false, "" or an empty
// list.
class CReportRunProperties {
public:
    QVariant Get(const QString& key) const { return m_values.value(key); }
    void Set(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    // A copy: a list is changed by reading, changing and setting it back.
    CVexVariantArray GetList(const QString& key) const { return m_lists.value(key); }
    void SetList(const QString& key, const CVexVariantArray& list) { m_lists.insert(key, list); }
    bool HasValue(const QString& key) const { return m_values.contains(key); }
    bool HasList(const QString& key) const { return m_lists.contains(key); }

    qint32 Int(const QString& key) const;
    bool Bool(const QString& key) const;
    QString Text(const QString& key) const;
    // List entries read as integers (entries stored as decimal text count too).
    std::vector<qint32> IntList(const QString& key) const;
    QStringList TextList(const QString& key) const;

    const QMap<QString, QVariant>& Values() const { return m_values; }
    const QMap<QString, CVexVariantArray>& Lists() const { return m_lists; }
    bool operator==(const CReportRunProperties&) const;

    // One value as stored text: a type tag, a colon and the payload
    // ("s:", "i:", "h:", "d:" ISO date-time, "e:" for empty). The tag keeps
    // int16 apart from int32 and a date apart from its text.
    static QString EncodeValue(const QVariant& value);
    static QVariant DecodeValue(const QString& stored, bool* ok = nullptr);
    // A whole list as one JSON text of [name, encoded value] pairs.
    static QString EncodeList(const CVexVariantArray& list);
    static CVexVariantArray DecodeList(const QString& stored, bool* ok = nullptr);
    // A list as one property of a stored definition: this tag and the
    // list's EncodeList text (a value is kept as its EncodeValue text).
    static constexpr const char* kStoredListTag = "l:";
    static QString StoredList(const CVexVariantArray& list);

    // The date value 0 of a definition (no date chosen): 30 December 1899.
    static QDateTime DateZero();

private:
    QMap<QString, QVariant> m_values;
    QMap<QString, CVexVariantArray> m_lists;
};
