/*
 * Checks that a file is replaced as a whole or not at all, and that reads keep to regular files of
 * a bounded size. WriteFile does the replacement in one call; DurableFile takes Open, then Write
 * or WriteAt, then Commit, and without the Commit the new content is dropped. The cases plant a
 * target in a temporary folder, run the writer, and compare content, mode and leftover files.
 * Failures come from real modes, folders and fifos, or from a fault injected at one step of the
 * writing.
 */
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "filecheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using durable::DurableFile;
namespace dt = durable::testing;

using namespace filecheck;

// The target's path is built from dir, and members are initialised in the order they are declared,
// so dir must come first. The target itself does not exist until a test puts it there.
struct DurableFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString target = dir.filePath("data.bin");
};

TEST_F(DurableFileTest, ReplacesTheFileAndKeepsItsMode)
{
    Put(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    QString error;
    ASSERT_TRUE(durable::WriteFile(target, QByteArray(200000, 'n'), &error)) << error.toStdString();
    EXPECT_EQ(Read(target), QByteArray(200000, 'n'));
    // No mode was passed, so 0640 can only come from the file that was replaced.
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Leftovers(dir.path(), {"data.bin"}), QStringList());

    // A new file takes the mode asked for.
    const QString fresh = dir.filePath("fresh.bin");
    ASSERT_TRUE(durable::WriteFile(fresh, "x", nullptr, 0600));
    EXPECT_EQ(ModeOf(fresh), 0600u);
}

TEST_F(DurableFileTest, WriteAtFillsInAHeaderWrittenBefore)
{
    DurableFile f(target);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write(std::string_view("....body")));
    // Overwrites the four dots of the eight bytes written and leaves "body" alone. It comes before
    // Commit, so the target is never seen with the unfinished header.
    ASSERT_TRUE(f.WriteAt(0, "HEAD", 4));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(Read(target), QByteArray("HEADbody"));
}

TEST_F(DurableFileTest, AReadOnlyTargetIsRefusedAndStaysAsItWas)
{
    Put(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0444);
    DurableFile f(target);
    // A rename asks for write permission on the folder, not on the file it replaces, so a
    // read-only target has to be refused explicitly. Open does that before a byte is written.
    EXPECT_FALSE(f.Open());
    EXPECT_NE(f.Error().find("read-only"), std::string::npos) << f.Error();
    // A Commit after a refused Open must fail too and not put an empty file in place.
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(Read(target), QByteArray("old"));
    EXPECT_EQ(ModeOf(target), 0444u);
}

TEST_F(DurableFileTest, SomethingOtherThanAFileIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    // A rename would put a regular file in place of the fifo without complaint, so the kind of the
    // target must be looked at beforehand.
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(durable::WriteFile(dir.filePath(name), "x", &error));
        EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    }
}

// CanReplace answers what Open would, and writes nothing.
TEST_F(DurableFileTest, CanReplaceAnswersAsOpenWould)
{
    Put(target, "old");
    const QString locked = dir.filePath("locked.bin");
    Put(locked, "old");
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    const struct {
        QString path;
        bool can;
    } cases[] = {
        {target, true},
        {dir.filePath("new.bin"), true},
        {locked, false},
        {dir.filePath("folder"), false},
        {dir.filePath("fifo"), false},
        {dir.filePath("missing/new.bin"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_EQ(durable::CanReplace(c.path, &why), c.can) << why.toStdString();
        // A reason is given exactly when the answer is no.
        EXPECT_EQ(why.isEmpty(), c.can);
        DurableFile f(c.path);
        EXPECT_EQ(f.Open(), c.can) << "Open disagrees";
        // Drops what a successful Open began; after a refused one it must do no harm.
        f.Cancel();
    }
    EXPECT_EQ(Read(target), QByteArray("old"));
    // Neither new.bin nor a temporary may show up, since asking, opening and cancelling create
    // nothing that lasts.
    EXPECT_EQ(Leftovers(dir.path(), {"data.bin", "locked.bin", "folder", "fifo"}), QStringList());
}

TEST_F(DurableFileTest, ALinkIsWrittenThroughToItsFile)
{
    Put(target, "old");
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(durable::WriteFile(link, "new"));
    // Renaming onto the link's own path would have turned the link into a plain file, so the
    // writer has to find the file behind it first.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), QByteArray("new"));
}

// Each step that can fail on a full or failing disk: the old file stays
// whole, the failure is reported with its reason, and nothing is left behind.
TEST_F(DurableFileTest, AFailureAtAnyStepKeepsTheOldFile)
{
    // A fault at create strikes before there is a temporary; one at write, sync or rename strikes
    // after, when it has to be cleaned up.
    const struct {
        const char* name;
        dt::Step step;
        int error;
        const char* reason;
    } cases[] = {
        {"create", dt::Step::Create, EACCES, "Permission denied"},
        {"write", dt::Step::Write, ENOSPC, "No space left on device"},
        {"sync", dt::Step::Sync, EIO, "Input/output error"},
        {"rename", dt::Step::Rename, EXDEV, "cross-device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(target, "old");
        QString error;
        {
            dt::ScopedFault fault(c.step, c.error);
            EXPECT_FALSE(durable::WriteFile(target, QByteArray(100, 'n'), &error));
        }
        EXPECT_TRUE(error.contains(c.reason, Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_EQ(Read(target), QByteArray("old"));
        EXPECT_EQ(Leftovers(dir.path(), {"data.bin"}), QStringList());
    }
}

TEST_F(DurableFileTest, ADeadWritersTemporaryIsRemovedALiveOnesKept)
{
    // Yields a process id that surely belonged to a writer now dead. Without the waitpid the child
    // would remain as a zombie and its id would still count as in use. The child leaves with _exit
    // so that it does not run the test program's exit handlers.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // A temporary's name holds the target's name and the id of the process writing it, which is
    // how a later writer of the same target can tell whether it was abandoned.
    const QString dead = dir.filePath(QStringLiteral(".data.bin.%1.abcdef.cwtmp").arg(child));
    const QString live = dir.filePath(QStringLiteral(".data.bin.%1.abcdef.cwtmp").arg(::getpid()));
    const QString other = dir.filePath(QStringLiteral(".other.bin.%1.abcdef.cwtmp").arg(child));
    Put(dead, "half");
    Put(live, "busy");
    Put(other, "half");
    ASSERT_TRUE(durable::WriteFile(target, "new"));
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(other)); // another target's writer: not ours to judge
}

TEST_F(DurableFileTest, DroppingAnUncommittedFileKeepsTheOldOne)
{
    Put(target, "old");
    {
        // The block ends without Commit, so the destructor has to remove the temporary.
        DurableFile f(target);
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write(std::string_view("partial")));
    }
    EXPECT_EQ(Read(target), QByteArray("old"));
    EXPECT_EQ(Leftovers(dir.path(), {"data.bin"}), QStringList());
}

TEST(BoundedRead, ReadsOnlyRegularFilesWithinTheBound)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Put(dir.filePath("ten"), "0123456789");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    // The bound is inclusive: ten bytes pass with 10 and are refused with 9, not cut short.
    // /dev/zero never ends and reports no size, so the kind of file has to be checked as well as
    // its length.
    const struct {
        const char* name;
        QString path;
        qint64 bound;
        durable::ReadResult result;
        QByteArray bytes;
    } cases[] = {
        {"within", dir.filePath("ten"), 10, durable::ReadResult::Ok, "0123456789"},
        {"over", dir.filePath("ten"), 9, durable::ReadResult::TooLarge, {}},
        {"device", "/dev/zero", 1 << 20, durable::ReadResult::NotRegular, {}},
        // Must not wait for a writer.
        {"fifo", fifo, 1 << 20, durable::ReadResult::NotRegular, {}},
        {"folder", dir.filePath("folder"), 1 << 20, durable::ReadResult::NotRegular, {}},
        {"missing", dir.filePath("missing"), 1 << 20, durable::ReadResult::Missing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old content in the buffer must not survive a failed read, where a caller could take it
        // for the file's.
        QByteArray bytes = "stale";
        QString error;
        EXPECT_EQ(durable::ReadBoundedFile(c.path, c.bound, bytes, &error), c.result);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(error.isEmpty(), c.result == durable::ReadResult::Ok) << error.toStdString();
    }
    QByteArray start;
    // Unlike the bounded read, a longer file is no error here: four of the ten bytes are returned
    // with Ok.
    EXPECT_EQ(durable::ReadFileStart(dir.filePath("ten"), 4, start), durable::ReadResult::Ok);
    EXPECT_EQ(start, QByteArray("0123"));
    EXPECT_EQ(durable::ReadFileStart("/dev/zero", 4, start), durable::ReadResult::NotRegular);
}

} // namespace
