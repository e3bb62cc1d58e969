/*
 * Checks the text form in which report properties are stored, and the in-memory set that holds
 * them. Two tests encode values or lists and decode them again, one feeds the decoders broken
 * text, and one reads a set that lacks the asked names. The decoders report success through a
 * flag, which is the only way to tell a stored empty value or list from a refused one.
 */
#include "platform/vex/reportrunproperties.h"

#include <gtest/gtest.h>

namespace {

// Every value type a definition stores must come back with its type: an
// int16 check box must not turn into an int32 or text, a date not into text.
TEST(ReportRunProperties, EveryValueTypeRoundTripsAsText)
{
    const QList<QVariant> values = {
        QVariant(QStringLiteral("Weekly status")),
        QVariant(QStringLiteral(" ")),
        QVariant(QString()),
        QVariant(QStringLiteral("a:b, \"quoted\"\nline")),
        QVariant::fromValue<qint32>(-1),
        QVariant::fromValue<qint32>(2147483647),
        QVariant::fromValue<qint16>(1),
        QVariant::fromValue<qint16>(0),
        QVariant(CReportRunProperties::DateZero()),
        QVariant(QDateTime(QDate(2008, 2, 29), QTime(10, 30), Qt::UTC)),
        QVariant(),
    };
    for (const QVariant& v : values) {
        SCOPED_TRACE(CReportRunProperties::EncodeValue(v).toStdString());
        bool ok = false;
        const QVariant back = CReportRunProperties::DecodeValue(CReportRunProperties::EncodeValue(v), &ok);
        EXPECT_TRUE(ok);
        // The type is compared on its own because QVariant equality converts between number types:
        // an int16 1 equals an int32 1.
        EXPECT_EQ(back.metaType(), v.metaType());
        EXPECT_EQ(back, v);
    }
}

// Positions count from 1, so Item(4) is the last of the four entries. Only the third entry has a
// name.
TEST(ReportRunProperties, ListsKeepOrderNamesAndEntryTypes)
{
    CVexVariantArray list;
    list.Add(QVariant::fromValue<qint32>(14));
    list.Add(QStringLiteral("owner 1"));
    list.Add(QStringLiteral("filter text"), QStringLiteral("K42"));
    list.Add(QVariant(QDateTime(QDate(2008, 1, 31), QTime(0, 0), Qt::UTC)));
    bool ok = false;
    const CVexVariantArray back = CReportRunProperties::DecodeList(CReportRunProperties::EncodeList(list), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Item(1).metaType().id(), QMetaType::Int);
    EXPECT_EQ(back.ItemName(3), QStringLiteral("K42"));
    EXPECT_EQ(back.Item(4).toDateTime(), list.Item(4).toDateTime());
    EXPECT_TRUE(CReportRunProperties::DecodeList(CReportRunProperties::EncodeList({}), &ok).IsEmpty());
    EXPECT_TRUE(ok);
}

// The flag starts as true, so the checks pass only if the decoder itself clears it.
TEST(ReportRunProperties, DamagedStoredTextIsRefused)
{
    for (const char* bad : {"", "x", "q:1", "i:abc", "h:70000", "d:not a date"}) {
        SCOPED_TRACE(bad);
        bool ok = true;
        EXPECT_FALSE(CReportRunProperties::DecodeValue(QString::fromLatin1(bad), &ok).isValid());
        EXPECT_FALSE(ok);
    }
    // The cases are broken JSON, an entry with one element, an entry whose value cannot be
    // decoded, and valid JSON that is not an array.
    for (const char* bad : {"{", "[[\"a\"]]", "[[\"a\",\"z:1\"]]", "{\"a\":1}"}) {
        SCOPED_TRACE(bad);
        bool ok = true;
        EXPECT_TRUE(CReportRunProperties::DecodeList(QString::fromLatin1(bad), &ok).IsEmpty());
        EXPECT_FALSE(ok);
    }
}

TEST(ReportRunProperties, AbsentValuesReadAsZeroFalseAndEmpty)
{
    CReportRunProperties p;
    EXPECT_FALSE(p.Get("Stack").isValid());
    EXPECT_EQ(p.Int("Stack"), 0);
    EXPECT_FALSE(p.Bool("ShowZeroCounts"));
    EXPECT_TRUE(p.Text("Title").isEmpty());
    EXPECT_TRUE(p.GetList("StackValues").IsEmpty());
    // A list read is a copy: changing it leaves the stored list alone.
    CVexVariantArray l;
    l.Add(QStringLiteral("7"));
    p.SetList("ShowValues", l);
    CVexVariantArray copy = p.GetList("ShowValues");
    copy.RemoveAll();
    EXPECT_EQ(p.GetList("ShowValues").Count(), 1);
    // The entry was added as the text "7" and still reads as the number 7.
    EXPECT_EQ(p.IntList("ShowValues"), std::vector<qint32>{7});
}

} // namespace
