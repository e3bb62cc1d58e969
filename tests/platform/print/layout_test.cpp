// The listing layout reader: what a layout says, and clear, line-numbered
// refusals of what it must not say; files are read within bounds.
#include "platform/print/listinglayout.h"
#include "platform/print/printengine.h"
#include "platform/durable/durablefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

namespace {

// Holds the awkward spots on purpose: quoted names with spaces, a '?' inside an SQL comment, and
// @{Kind} once as a reference and once inside SQL quotes, where it has to stay as it is.
const char* const kGood = R"(listing-layout 1
# A comment, then every part of a layout.
title "Logs of a build"
page size=Letter orientation=landscape margin=20
parameter "Build Name" type=text prompt="Build:"
parameter "Build Name UID" type=number
parameter Kind default=Log

section "Test logs"
query
  SELECT f.name, l.name, l.created -- a '?' in a comment is text
  FROM vex_asset f JOIN vex_asset l ON l.parent_id = f.id
  WHERE f.parent_id = @{Build Name UID} AND l.type = @{Kind} AND l.name <> '@{Kind}'
end
column "Folder" width=30
column "Log" width=40 align=center
column "Created" format=datetime
group "Folder"
totals
limit 50
)";

TEST(ListingLayout, ReadsEveryPartOfALayout)
{
    print::CLayout l;
    ASSERT_TRUE(l.Parse(QString::fromUtf8(kGood))) << l.Error().toStdString();
    EXPECT_EQ(l.version, 1);
    EXPECT_EQ(l.title, QStringLiteral("Logs of a build"));
    EXPECT_EQ(l.page.size, print::LayoutPage::Letter);
    EXPECT_TRUE(l.page.landscape);
    EXPECT_EQ(l.page.marginMm, 20);
    // The three declarations differ in what they set: a prompt, a number type and a default value.
    ASSERT_EQ(l.parameters.size(), 3u);
    EXPECT_EQ(l.parameters[0].prompt, QStringLiteral("Build:"));
    EXPECT_EQ(l.parameters[1].valueType, print::kNumber);
    EXPECT_EQ(l.parameters[2].defaultValue.toString(), QStringLiteral("Log"));
    ASSERT_EQ(l.sections.size(), 1u);
    const print::LayoutSection& s = l.sections[0];
    // References become placeholders in order; the one in quotes is text.
    EXPECT_EQ(s.bindOrder, (QStringList{QStringLiteral("Build Name UID"), QStringLiteral("Kind")}));
    // Two references outside quotes become two '?', matching the two names in bindOrder. "Build
    // Name" is declared but not used in the query, so it is not bound.
    EXPECT_TRUE(s.boundQuery.contains(QStringLiteral("f.parent_id = ? AND l.type = ? AND l.name <> '@{Kind}'")));
    ASSERT_EQ(s.columns.size(), 3u);
    EXPECT_EQ(s.columns[1].align, print::LayoutColumn::Center);
    EXPECT_EQ(s.columns[2].format, print::LayoutColumn::DateTime);
    // "Created" states no width, and 0 stands for that.
    EXPECT_EQ(s.columns[2].widthPercent, 0);
    // The group is written by column name and kept as an index: "Folder" is the first column, so
    // 0.
    EXPECT_EQ(s.groupColumn, 0);
    EXPECT_TRUE(s.totals);
    EXPECT_EQ(s.limit, 50);
}

TEST(ListingLayout, RefusesWhatALayoutMustNotSayWithItsLine)
{
    const QString head = QStringLiteral("listing-layout 1\n");
    const QString section = QStringLiteral("section S\nquery\nSELECT 1\nend\ncolumn A\n");
    struct Case {
        const char* name;
        QString text;
        const char* error;
    } cases[] = {
        {"no header", QStringLiteral("title x\n"), "Line 1: a listing layout starts with"},
        {"empty file", QString(), "not a listing layout"},
        {"bad version", QStringLiteral("listing-layout one\n"), "Line 1:"},
        {"no section", head + QStringLiteral("title x\n"), "no section"},
        {"unknown word", head + section + QStringLiteral("colour red\n"), "Line 7: \"colour\" is not a word"},
        {"open quote", head + QStringLiteral("title \"x\n"), "Line 2: a quoted text is not closed"},
        {"column outside section", head + QStringLiteral("column A\n"), "Line 2: \"column\" belongs in a section"},
        {"query without end", head + QStringLiteral("section S\nquery\nSELECT 1\n"), "Line 3: the query has no \"end\""},
        {"section without query", head + QStringLiteral("section S\ncolumn A\n"), "Line 2: section \"S\" has no query"},
        {"section without column", head + QStringLiteral("section S\nquery\nSELECT 1\nend\n"), "has no column"},
        {"unknown parameter", head + QStringLiteral("section S\nquery\nSELECT @{Nope}\nend\ncolumn A\n"),
         "refers to @{Nope}, which is no parameter"},
        {"bare placeholder", head + QStringLiteral("section S\nquery\nSELECT ?\nend\ncolumn A\n"), "bare '?'"},
        {"open reference", head + QStringLiteral("section S\nquery\nSELECT @{x\nend\ncolumn A\n"), "not closed"},
        {"width too big", head + section + QStringLiteral("column B width=150\n"), "Line 7: column width"},
        {"bad format", head + section + QStringLiteral("column B format=money\n"), "Line 7: column format"},
        {"bad option", head + section + QStringLiteral("column B colour=red\n"), "Line 7: \"colour\" is not an option"},
        {"group of no column", head + section + QStringLiteral("group B\n"), "Line 7: group names \"B\""},
        {"limit too big", head + section + QStringLiteral("limit 100001\n"), "Line 7: limit"},
        {"twice declared", head + QStringLiteral("parameter P\nparameter P\n") + section, "Line 3: parameter \"P\" is declared twice"},
        {"bad page size", head + QStringLiteral("page size=A9\n") + section, "Line 2: page size"},
        {"margin out of range", head + QStringLiteral("page margin=99\n") + section, "Line 2: margin"},
        {"overlong line", head + QStringLiteral("title ") + QString(9000, u'x') + u'\n', "Line 2: the line is longer"},
        {"second query", head + QStringLiteral("section S\nquery\nSELECT 1\nend\nquery\n"), "Line 6: the section has a query already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each case, so that no error is left over from the one before.
        print::CLayout l;
        EXPECT_FALSE(l.Parse(c.text));
        EXPECT_TRUE(l.Error().contains(QString::fromUtf8(c.error))) << l.Error().toStdString();
    }
}

TEST(ListingLayout, CountsAreBounded)
{
    QString text = QStringLiteral("listing-layout 1\nsection S\nquery\nSELECT 1\nend\n");
    // `<=` makes one column more than allowed: C0 to C32 are 33, against the limit of 32 in the
    // message.
    for (int i = 0; i <= print::CLayout::kMaxColumns; ++i)
        text += QStringLiteral("column C%1\n").arg(i);
    print::CLayout l;
    EXPECT_FALSE(l.Parse(text));
    EXPECT_TRUE(l.Error().contains(QStringLiteral("at most 32 columns"))) << l.Error().toStdString();

    QString params = QStringLiteral("listing-layout 1\n");
    for (int i = 0; i <= print::CLayout::kMaxParameters; ++i)
        params += QStringLiteral("parameter P%1\n").arg(i);
    // The same object parses a second text, so its error must now be the new one. This text has no
    // section either, yet the parameter count is what gets reported.
    EXPECT_FALSE(l.Parse(params));
    EXPECT_TRUE(l.Error().contains(QStringLiteral("at most 32 parameters")));
}

TEST(ListingLayout, FilesAreReadWithinBounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString big = dir.filePath(QStringLiteral("big.rpt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The valid header of 17 bytes comes on top of kMaxFileBytes, so the file is just over the
        // bound, and its size is the reason for the refusal, not its first line.
        f.write(QByteArray("listing-layout 1\n") + QByteArray(print::CLayout::kMaxFileBytes, '#'));
    }
    const QString binary = dir.filePath(QStringLiteral("binary.rpt"));
    {
        QFile f(binary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the text would otherwise end at the first zero byte: 17 for
        // the header line and 3 zeros make 20.
        f.write(QByteArray("listing-layout 1\n\0\0\0", 20));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.rpt"));
    // Opening a FIFO for reading waits until somebody writes to it. The reader therefore has to
    // check what kind of file it has before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString path;
        const char* error;
    } cases[] = {
        {big, "larger than"},
        {binary, "not text"},
        {fifo, "is not a layout file"},
        {dir.path(), "is not a layout file"},
        {dir.filePath(QStringLiteral("missing.rpt")), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        print::CLayout l;
        EXPECT_FALSE(l.Load(c.path));
        EXPECT_TRUE(l.Error().contains(QString::fromUtf8(c.error))) << l.Error().toStdString();
        // The engine opens no job for it and says the same.
        EXPECT_EQ(print::CPrintEngine::Instance().OpenPrintJob(c.path), 0);
        // The engine must pass on the reader's message word for word.
        EXPECT_EQ(print::CPrintEngine::Instance().LastError(), l.Error());
    }
}

TEST(ListingLayout, StandardLayoutsForEveryListingTypeAreShippedAndRead)
{
    QStringList names;
    // Names come from the same function the program uses, so a type added without a shipped file
    // fails below.
    for (const QString& type : print::ListingTypes())
        names << print::StandardTemplateName(type, false);
    names << print::StandardTemplateName(QStringLiteral("Log"), true);
    // The type stands between "Standard." and ".template.rpt"; the extended form puts "Extended"
    // in front of it.
    EXPECT_EQ(names.first(), QStringLiteral("Standard.Build.template.rpt"));
    EXPECT_EQ(names.last(), QStringLiteral("Standard.ExtendedLog.template.rpt"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = print::TemplatesFolder() + u'/' + name;
        ASSERT_TRUE(QFile::exists(path));
        print::CLayout l;
        EXPECT_TRUE(l.Load(path)) << l.Error().toStdString();
        // The reader accepts a layout without a title, so the shipped ones are checked for it
        // separately.
        EXPECT_FALSE(l.title.isEmpty());
    }
}


// A new layout is a copy of a shipped or a stored one, written through the
// durable writer: owner-only, never over an existing file, and nothing at
// all when the source cannot be read or the disk fails.
TEST(ListingLayout, CopiesGoThroughTheDurableWriterAndReplaceNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A shipped layout serves as the source here; copying the copy further down covers a stored
    // one.
    const QString shipped = print::StandardTemplatePath(QStringLiteral("Build"), false);
    const QString copy = dir.filePath(QStringLiteral("copy.rpt"));
    QString why;
    ASSERT_TRUE(print::CopyLayoutFile(shipped, copy, &why)) << why.toStdString();
    QFile a(shipped), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The copy is byte for byte, comments and spacing included.
    EXPECT_EQ(a.readAll(), b.readAll());
    // The mask picks three bits: the owner's read and write must be set, and reading by others
    // must not.
    EXPECT_EQ(QFile::permissions(copy) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString second = dir.filePath(QStringLiteral("second.rpt"));
    EXPECT_TRUE(print::CopyLayoutFile(copy, second, &why)) << why.toStdString();

    // An existing target keeps its bytes.
    EXPECT_TRUE(durable::WriteFile(second, QByteArray("mine")));
    // The target holds "mine" by now, so the copy has to refuse and say that the file exists.
    EXPECT_FALSE(print::CopyLayoutFile(shipped, second, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("exists"))) << why.toStdString();
    QFile kept(second);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));

    const QString none = dir.filePath(QStringLiteral("none.rpt"));
    // Uses the same target as the failing disk below, so the last check covers both failures.
    EXPECT_FALSE(print::CopyLayoutFile(dir.filePath(QStringLiteral("missing.rpt")), none, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("does not exist"))) << why.toStdString();
    {
        // Makes the writer's Write step fail with "no space left" while this object lives; the end
        // of the block lifts the fault.
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        EXPECT_FALSE(print::CopyLayoutFile(shipped, none, &why));
    }
    // Neither failure may leave a file behind, not even an empty or partial one.
    EXPECT_FALSE(QFile::exists(none));
}

} // namespace
