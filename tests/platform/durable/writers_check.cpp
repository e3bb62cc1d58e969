// Every writer of the program against a full disk, a failing disk and a
// read-only target: the old file must stay whole and the failure be told.
#include "ltanalysis/chart2d.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/resourcecounterfile.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/analyzer/usermessage.h"
#include "platform/controls/tableprinter.h"
#include "platform/durable/durablefile.h"
#include "filecheck.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/parcelwriter.h"
#include "platform/win/profile.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"

#include "../controls/fakevex.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace dt = durable::testing;

// One way in which the program writes a file, brought to a common form so that each test can run
// the whole table. The name marks the failing writer in the output and serves in file names.
struct Writer {
    const char* name;
    // Writes the file at path; false (or a throw) when it reports a failure.
    std::function<bool(const QString& path)> write;
    // Writers whose bytes come from another engine (the PDF printer) bypass
    // the write step of the seam; every writer goes through its sync.
    bool writesThroughTheWriter = true;
};

// For writers that report a failure by throwing. The function passed in returns true as its last
// step, so false here means that something was thrown.
bool Quietly(const std::function<bool()>& f)
{
    try {
        return f();
    } catch (...) {
        return false;
    }
}

// The table is built on the first call and shared by the tests. An entry makes its objects anew on
// each call, so one run leaves nothing behind for the next. A writer added here is covered by each
// test below.
const std::vector<Writer>& Writers()
{
    static const std::vector<Writer> writers = {
        {"suite file",
         [](const QString& p) {
             CSuite suite;
             suite.SetFilePath(p);
             // SaveFile reports success as 1; any other value counts as a failure.
             return suite.SaveFile() == 1;
         }},
        {"project file",
         [](const QString& p) {
             return Quietly([&] {
                 vex::VexProjectFile::ForSqlite(p, QStringLiteral("Shop")).Write();
                 return true;
             });
         }},
        {"profile",
         [](const QString& p) {
             CProfile profile(QStringLiteral("Casewright"), QStringLiteral("writers"));
             profile.SetPath(p);
             return profile.WriteString(QStringLiteral("Settings"), QStringLiteral("Value"), QStringLiteral("new"));
         }},
        {"parcel",
         [](const QString& p) {
             return Quietly([&] {
                 CParcelWriter writer(fakevex::CreateProject(QStringLiteral("Source")));
                 writer.Write(QString::fromLatin1(vex::type::Build), {}, p);
                 return true;
             });
         }},
        {"control file", [](const QString& p) { return CAnaReportOutput().WriteControlFile(p.toStdString()); }},
        {"run map",
         [](const QString& p) {
             RunMapData d;
             d.userBound = 5;
             return WriteRunMapFile(p.toStdString(), d);
         }},
        {"report definition", [](const QString& p) { return CLoadTestReportDef(1).Write(p.toStdString()); }},
        {"graph data", [](const QString& p) { return CAnaReportOutputData().WriteFile(p.toStdString()); }},
        {"master log",
         [](const QString& p) {
             MasterLogWriter w;
             // Finish runs only after a successful Open, and a failure of either counts as
             // reported.
             return w.Open(p.toStdString(), 0) && w.Finish();
         }},
        {"resource counters",
         [](const QString& p) {
             ResourceCounterFile f{'n', "lab-linux-01", {{{0}, {1}}, {{0}, {2}}}};
             return WriteResourceCounterFile(p.toStdString(), f);
         }},
        {"JPEG export",
         [](const QString& p) {
             QWidget parent;
             auto* chart = new CChart2D;
             chart->Create(QStringLiteral("chart"), QRect(0, 0, 240, 160), &parent, 1);
             chart->SetData({{1, 3, 2}});
             return chart->SaveImageAsJpeg(p, 90);
         }},
        {"PDF export",
         [](const QString& p) {
             return PrintToPdf(p, [](QPrinter& printer) {
                 QPainter painter(&printer);
                 painter.drawText(100, 100, QStringLiteral("Results"));
             });
         },
         false},
    };
    return writers;
}

using namespace filecheck;

// Differs from what the writers produce, so a plain comparison tells whether the file was
// replaced.
const QByteArray kOld = "the old content, which must survive\n";

// Collects the messages that writers show to the user, so that no run waits for an answer and a
// test can see that something was said.
struct WritersTest : ::testing::Test {
    QTemporaryDir dir;
    CRecordedSuiteMessages suiteMessages;
    std::vector<std::string> userMessages;

    void SetUp() override
    {
        // The environment keeps a pointer to a member of this fixture, and the handler below
        // captures this. TearDown must take both back, or they would outlive the test.
        CSuiteEnvironment::SetMessages(&suiteMessages);
        SetUserMessageHandler(
            [this](const std::string& text, const std::string&, UserMessageIcon) { userMessages.push_back(text); });
    }
    void TearDown() override
    {
        CSuiteEnvironment::SetMessages(nullptr);
        SetUserMessageHandler({});
    }
};

TEST_F(WritersTest, EachWriterWritesAndKeepsTheFilesMode)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        // Each writer gets a file of its own, such as mode-suite-file, and all of them stay for
        // the check after the loop.
        const QString path = dir.filePath(QStringLiteral("mode-%1").arg(QString::fromLatin1(w.name).replace(' ', '-')));
        Put(path, kOld);
        ::chmod(QFile::encodeName(path).constData(), 0604);
        EXPECT_TRUE(w.write(path));
        EXPECT_NE(Read(path), kOld);
        // 0604 is not what a new file gets under the usual umask, which would be 0644, so it shows
        // that the mode was carried over.
        EXPECT_EQ(ModeOf(path), 0604u);
    }
    // The expected names are listed without hidden files, while Leftovers lists those too. What
    // remains is any hidden file, such as a temporary, whose name starts with a dot.
    EXPECT_EQ(Leftovers(dir.path(), QDir(dir.path()).entryList(QDir::Files)), QStringList());
}

// A disk that fills up (write or delayed allocation at sync) or fails.
TEST_F(WritersTest, AFailingDiskKeepsTheOldFileAndTheWriterSaysSo)
{
    // Three faults for twelve writers, less the PDF export at the write step, make 35 runs.
    const struct {
        const char* name;
        dt::Step step;
        int error;
    } faults[] = {{"full at write", dt::Step::Write, ENOSPC}, {"full at sync", dt::Step::Sync, ENOSPC},
                  {"failing rename", dt::Step::Rename, EIO}};
    for (const auto& fault : faults) {
        for (const Writer& w : Writers()) {
            // The fault would not strike such a writer, which would then succeed and fail the test
            // for no reason.
            if (fault.step == dt::Step::Write && !w.writesThroughTheWriter)
                continue;
            SCOPED_TRACE(std::string(w.name) + ", " + fault.name);
            const QString path = dir.filePath(QStringLiteral("target"));
            Put(path, kOld);
            bool reported = false;
            {
                // The fault lasts for this block only, so it is gone before the next file is
                // written.
                dt::ScopedFault scoped(fault.step, fault.error);
                reported = !w.write(path);
            }
            EXPECT_TRUE(reported);
            EXPECT_EQ(Read(path), kOld);
            EXPECT_EQ(Leftovers(dir.path(), {"target"}), QStringList());
        }
    }
}

TEST_F(WritersTest, AReadOnlyTargetIsRefusedByEachWriter)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = dir.filePath(QStringLiteral("locked"));
        // Removing a file needs permission on the folder only, so this works on a read-only one
        // too, and each writer starts with a fresh file.
        QFile::remove(path);
        Put(path, kOld);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        EXPECT_FALSE(w.write(path));
        EXPECT_EQ(Read(path), kOld);
        // The writer must not lift the protection to get its way, not even when it then fails.
        EXPECT_EQ(ModeOf(path), 0444u);
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }
    // The writers that talk to the user told why.
    EXPECT_FALSE(suiteMessages.messages.isEmpty());
    EXPECT_FALSE(userMessages.empty());
}

// A real small file system filled to the last block, where this test may
// mount one (root with the right to mount); the seam above covers the rest.
TEST_F(WritersTest, AFullFileSystemKeepsTheOldFileAndTheWriterSaysSo)
{
    const QString mountPoint = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray mp = QFile::encodeName(mountPoint);
    // The user id is tested first, so an ordinary user never tries the mount. Where it is not
    // allowed the test is skipped and does not fail.
    if (::geteuid() != 0 || ::mount("casewright-test", mp.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Unmounts on each way out of the test, a failed ASSERT included, and before the fixture's
    // folder is removed with the mount point in it. MNT_DETACH works even if a file there is still
    // open.
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{mp};

    const QString filler = mountPoint + QStringLiteral("/filler");
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = mountPoint + QStringLiteral("/target");
        // The order matters: removing the filler frees the space for the old file, and only then
        // is the rest filled again for this writer.
        QFile::remove(filler);
        Put(path, kOld);
        {
            QFile fill(filler);
            // Unbuffered, so that each write reaches the file system and a full one shows at once
            // in the count returned. With buffering the loop could go on after the space had run
            // out.
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            // Ends at the first short or failed write. 512 KiB hold at most 128 blocks of 4096
            // bytes, so this is quick.
            while (fill.write(block) == block.size()) {
            }
        }
        // No writer is left out here: the file system itself refuses the bytes, whichever engine
        // writes them.
        EXPECT_FALSE(w.write(path));
        EXPECT_EQ(Read(path), kOld);
        EXPECT_EQ(Leftovers(mountPoint, {"target", "filler"}), QStringList());
    }
}

} // namespace
