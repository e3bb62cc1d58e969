// The source control store: versions and check-out state survive a fresh
// store object, each operation is refused in the wrong state without
// changing anything, and element ids never name files.
#include "platform/srcctl/sourcecontrol.h"

#include "platform/durable/durablefile.h"

#include <QDir>
#include <cerrno>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using srcctl::CSourceControl;

// Two users work on one element. Refused calls are mixed in with the accepted ones, and the
// version list and contents read at the end show that the refused ones left no trace.
TEST(SourceControl, AddCheckOutCheckInAndUndoKeepVersionsAndOwner)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("store"));
    const QString element = QStringLiteral("key-1");
    QString error;
    {
        // This store object ends with the block, so what the next one reports about the same
        // folder must have been read from disk.
        CSourceControl sc(folder);
        EXPECT_FALSE(sc.State(element).controlled);
        EXPECT_FALSE(sc.CheckOut(element, QStringLiteral("ann"), &error));
        ASSERT_TRUE(sc.Add(element, "one", QStringLiteral("ann"), &error)) << error.toStdString();
        // A second Add of a known element is refused and makes no version. Only the first Add and
        // ann's check-in count, which gives the 2 versions expected below.
        EXPECT_FALSE(sc.Add(element, "again", QStringLiteral("ann"), &error));
        ASSERT_TRUE(sc.CheckOut(element, QStringLiteral("ann"), &error));
        EXPECT_FALSE(sc.CheckOut(element, QStringLiteral("bob"), &error)) << "one check-out at a time";
        EXPECT_FALSE(sc.CheckIn(element, "bob's", QStringLiteral("bob"), QString(), &error));
        // Checking in stores version 2 and also ends the check-out.
        ASSERT_TRUE(sc.CheckIn(element, "two", QStringLiteral("ann"), QStringLiteral("fix"), &error));
    }
    CSourceControl again(folder);
    srcctl::ElementState s = again.State(element);
    ASSERT_TRUE(s.controlled);
    EXPECT_FALSE(s.IsCheckedOut());
    ASSERT_EQ(s.versions.size(), 2);
    // Versions are listed oldest first and numbered from 1, so index 1 holds number 2. Content
    // takes the number, not the index.
    EXPECT_EQ(s.versions[1].number, 2);
    EXPECT_EQ(s.versions[1].comment, QStringLiteral("fix"));
    QByteArray content;
    ASSERT_TRUE(again.Content(element, 2, &content, &error));
    EXPECT_EQ(content, "two");
    ASSERT_TRUE(again.Content(element, 1, &content, &error));
    EXPECT_EQ(content, "one");
    EXPECT_FALSE(again.Content(element, 3, &content, &error));

    // Undo gives the latest version back and keeps the version count.
    ASSERT_TRUE(again.CheckOut(element, QStringLiteral("bob"), &error));
    // Only the user who holds the check-out may undo it. The refusal must leave it in place, or
    // bob's own undo on the next line would fail.
    EXPECT_FALSE(again.UndoCheckOut(element, QStringLiteral("ann"), &content, &error));
    ASSERT_TRUE(again.UndoCheckOut(element, QStringLiteral("bob"), &content, &error));
    EXPECT_EQ(content, "two");
    s = again.State(element);
    EXPECT_FALSE(s.IsCheckedOut());
    EXPECT_EQ(s.versions.size(), 2);
}

TEST(SourceControl, ElementIdsAreDataAndAFailedWriteChangesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("store"));
    CSourceControl sc(folder);
    QString error;
    const QString odd = QStringLiteral("../../escape\"; rm -rf /");
    ASSERT_TRUE(sc.Add(odd, "x", QStringLiteral("ann"), &error)) << error.toStdString();
    EXPECT_TRUE(sc.State(odd).controlled);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape\"; rm -rf "))));
    // Each listed entry is either the index or has a name of exactly 32 characters, so the element
    // id does not appear in a file name.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
        EXPECT_TRUE(f.fileName() == QStringLiteral("index.json") || f.fileName().size() == 32) << f.fileName().toStdString();

    {
        // Makes the write step fail with a full disk for as long as this object lives. The block
        // ends before the state is read again.
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        EXPECT_FALSE(sc.CheckOut(odd, QStringLiteral("ann"), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(sc.State(odd).IsCheckedOut()) << "the failed write left the store as it was";

    // A damaged index is refused, not read as empty.
    ASSERT_TRUE(durable::WriteFile(folder + QStringLiteral("/index.json"), "{not json"));
    // If the damaged index were taken for an empty one, this Add would succeed and the elements
    // recorded before would be lost.
    EXPECT_FALSE(sc.Add(QStringLiteral("other"), "y", QStringLiteral("ann"), &error));
    EXPECT_EQ(error, QStringLiteral("The source control index is damaged."));
}
