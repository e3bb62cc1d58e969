/*
 * Checks the two text formatters against tables of cases, and the loading of texts by id.
 * AfxFormatMessage fills numbered places such as %1, while AfxFormatPrintf takes its arguments in
 * the order of the printf specs. The last test reads the program's own resources, so it depends on
 * the texts stored there.
 */
#include "platform/win/stringtable.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* name;
    const char* format;
    // QVariants, so that a case can pass text where a number is asked for, or one argument too
    // few.
    QVariantList args;
    const char* expected;
};

TEST(StringTable, MessageStyleFormatting)
{
    // A width is a minimum: with !02d! the 7 is padded to 07, while 123 stays whole.
    const FormatCase cases[] = {
        {"plain number", "Test datastore error #%1!d!.", {0}, "Test datastore error #0."},
        {"width 3", "Users%1!3d! ", {5}, "Users  5 "},
        {"zero padded", "#%1!02d!", {7}, "#07"},
        {"zero padded wide value", "#%1!02d!", {123}, "#123"},
        {"string without spec", "%1 - Veltran Casewright (Perusa Edition)", {QString("Proj")},
         "Proj - Veltran Casewright (Perusa Edition)"},
        {"order of arguments", "%2 before %1", {QString("a"), QString("b")}, "b before a"},
        {"percent sign", "100%% of %1", {QString("x")}, "100% of x"},
        {"missing argument is empty", "[%1][%2]", {QString("a")}, "[a][]"},
        {"text argument as number", "%1!d!", {QString("12")}, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfxFormatMessage(c.format, c.args), QString(c.expected));
    }
}

TEST(StringTable, PrintfStyleFormatting)
{
    const FormatCase cases[] = {
        {"quoted string", "The specified Suite \"%s\" does not exist in the project.", {QString("Smoke")},
         "The specified Suite \"Smoke\" does not exist in the project."},
        {"number and string", "%d of %s", {3, QString("x")}, "3 of x"},
        {"long and width", "%5ld|%-4s|", {42, QString("ab")}, "   42|ab  |"},
        {"precision cuts text", "%.3s", {QString("abcdef")}, "abc"},
        {"hex", "0x%08X", {255}, "0x000000FF"},
        {"a missing argument never reads garbage", "%s and %d", {QString("a")}, "a and 0"},
        {"non-ASCII text counts characters", "%-3s|", {QString::fromUtf8("\xc3\xa9")}, "\xc3\xa9  |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Format and expected text are UTF-8 bytes. The two bytes c3 a9 are one character, so %-3s
        // adds two blanks to it, not one.
        EXPECT_EQ(AfxFormatPrintf(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(StringTable, LoadsTextsByIdFromTheResources)
{
    EXPECT_EQ(AfxLoadString(57344), "Casewright");
    EXPECT_EQ(AfxFormatString(5004, {172}), "Test datastore error #172.");
    // Starts with a text, to show that a failed load empties it instead of leaving the old one.
    QString text = "stale";
    EXPECT_FALSE(AfxLoadString(1, text));
    EXPECT_TRUE(text.isEmpty());
}

} // namespace
