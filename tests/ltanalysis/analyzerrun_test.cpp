/*
 * Drives analyzer runs from their start to the deletion of the progress dialog, with a recording
 * host in place of the application. The fixture installs the host, writes a demo master log and
 * builds the output record. StartAnalyzerRun then either refuses with a message and a null dialog,
 * or returns a dialog whose run goes on while the test lets events through; the host's counters
 * and lists tell afterwards what the run asked for. The other tests cover report name counters,
 * datastore error texts, messages without a host and the private folder for runs.
 */
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anacommonprogressdlg.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/masterlog.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A host that records what the run asks of the application; any message box
// it was not told to expect fails the test.
class TestHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return nullptr; }
    // A counter and not a bool, because two runs may overlap: the first to end must not clear the
    // state of the other.
    void BeginReportGeneration() override { ++generating; }
    void EndReportGeneration() override { --generating; }
    bool IsGeneratingReports() const override { return generating > 0; }
    void PostDeleteProgressDialog(QObject* dialog) override
    {
        ++deletePosts;
        // Deletion waits for the next turn of the event loop, so the dialog is not destroyed
        // inside its own call. The QPointer turns null if something else deletes the dialog first,
        // and deleting null does nothing.
        QPointer<QObject> p(dialog);
        QTimer::singleShot(0, [p] { delete p.data(); });
    }
    void PostAutomaticRunEnded() override { ++automaticEnds; }
    int ShowMessage(const QString& text, ReportMessageIcon, ReportMessageButtons) override
    {
        messages << text;
        return kReportAnswerOk;
    }
    bool OpenReportOutput(int anaType, const QString& controlFile) override
    {
        opened << controlFile;
        openedType = anaType;
        // Reads the output back during the call itself, control file first and then the graph file
        // it names, so the tests can tell that both were complete when the run handed them over.
        CAnaReportOutput ctl;
        ctl.szControlFile = controlFile.toStdString();
        controlOk = ctl.ReadControlFile();
        if (ctl.szGrpFile) {
            graphOk = graph.ReadFile(*ctl.szGrpFile);
        }
        return openResult;
    }
    void SetReportBarLog(const QString& b, const QString& f, const QString& l) override { bar = {b, f, l}; }

    // openedType starts at -1 because 0 is a real report type, the one the performance run is
    // expected to pass.
    int generating = 0, deletePosts = 0, automaticEnds = 0, openedType = -1;
    bool openResult = true, controlOk = false, graphOk = false;
    QStringList messages, opened, bar;
    CAnaReportOutputData graph;
};

class AnalyzerRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        old = SetReportRunHost(&host);
        logPath = dir.filePath("master.log");
    }
    // The host is a member of the fixture, so it must be unregistered before the fixture is
    // destroyed.
    void TearDown() override { SetReportRunHost(nullptr); }

    void MakeLog(uint64_t records)
    {
        DemoMasterLogOptions o;
        o.records = records;
        ASSERT_TRUE(WriteDemoMasterLog(logPath.toStdString(), o));
    }

    // Makes the work folder in advance, so a test that finds it gone afterwards knows that the run
    // removed it. The caller gives the record up to StartAnalyzerRun.
    std::unique_ptr<CAnaReportOutput> Record(const QString& work)
    {
        auto r = std::make_unique<CAnaReportOutput>();
        r->szInputPath = logPath.toStdString();
        r->szBuildName = "Build 1";
        r->szLogFolder = "Default";
        r->szLogName = "Run 1";
        QDir().mkpath(work);
        r->szWorkDir = work.toStdString();
        return r;
    }

    // Waits until the dialog has finished and been deleted by the host.
    void WaitGone(const QPointer<CAnaCommonProgressDlg>& p)
    {
        // qWaitFor handles events while it waits; without that the host's deferred deletion would
        // never run and the pointer would not turn null.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.isNull(); }, 60000));
    }

    TestHost host;
    IReportRunHost* old = nullptr;
    QTemporaryDir dir;
    QString logPath;
};

TEST_F(AnalyzerRunTest, RunOpensItsOutputHoldingTheFlagForTheWholeRun)
{
    MakeLog(20000);
    const QString work = dir.filePath("work");
    CAnaCommonProgressDlg* dlg = nullptr;
    {
        // The caller's definition goes away at once: the run has its own copy.
        auto def = std::make_unique<CLoadTestReportDef>(ANA_PERFORMANCE);
        def->szPercentiles = "50,90";
        dlg = StartAnalyzerRun(*def, Record(work), false);
    }
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), "Running - Performance Report");
    EXPECT_TRUE(host.IsGeneratingReports());
    EXPECT_TRUE(dlg->CancelButton()->isEnabled());
    // The spy is attached before the test goes back to the event loop, so it is in place when the
    // dialog's finish is handled.
    QSignalSpy finished(dlg, &CAnaCommonProgressDlg::finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(host.IsGeneratingReports());
    WaitGone(dlg);
    EXPECT_EQ(host.deletePosts, 1);
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.openedType, 0);
    EXPECT_TRUE(host.controlOk);
    EXPECT_TRUE(host.graphOk);
    // These labels come from the percentiles of the definition that was destroyed right after the
    // start, which proves that the run worked from its own copy.
    EXPECT_EQ(host.graph.ppPointLabels, (std::vector<std::string>{"50", "90"}));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join("|").toStdString();
    EXPECT_EQ(host.bar, (QStringList{"Build 1", "Default", "Run 1"}));
}

TEST_F(AnalyzerRunTest, CancelEndsALargeRunWithin100msAndLeavesNoOutput)
{
    // The log has to be large enough that the run is still busy when the click comes.
    MakeLog(4000000);
    const QString work = dir.filePath("work");
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaCommonProgressDlg* dlg = StartAnalyzerRun(def, Record(work), false);
    ASSERT_TRUE(dlg);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for some real progress, for 30 seconds at most. Yielding handles no events, so the
    // dialog cannot be deleted while its parameters are polled here.
    while (dlg->Params().nProgress.load() < 2 && !dlg->Params().bDone.load() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(dlg->Params().bDone.load()) << "the run ended before it could be cancelled";
    // The clock starts before the click and stops when the worker reports that it is done. No
    // events are handled in between, so the closing of the dialog is not part of the time
    // measured.
    const auto t0 = std::chrono::steady_clock::now();
    QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    while (!dlg->Params().bDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_LT(ms.count(), 100);
    WaitGone(dlg);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join("|").toStdString(); // a cancel says nothing
    // Accepts a work folder that was removed as well as one left empty.
    EXPECT_FALSE(QDir(work).exists() && !QDir(work).isEmpty());
    EXPECT_FALSE(host.IsGeneratingReports());
}

TEST_F(AnalyzerRunTest, EmptyOrMissingMasterLogIsRefusedWithoutADialog)
{
    // The missing file has to come first, because opening it for writing in the second round
    // creates it with no content.
    for (bool empty : {false, true}) {
        if (empty)
            QFile(logPath).open(QIODevice::WriteOnly);
        host.messages.clear();
        CLoadTestReportDef def(ANA_STATUS);
        EXPECT_EQ(StartAnalyzerRun(def, Record(dir.filePath("w")), true), nullptr);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].startsWith("This test log belongs to a failed/aborted run.\\Performance"));
        EXPECT_FALSE(host.IsGeneratingReports());
    }
    // One notice for each of the two refusals: a run started as automatic reports its end even if
    // it never got a dialog.
    EXPECT_EQ(host.automaticEnds, 2);
}

TEST_F(AnalyzerRunTest, NothingLeftAfterTheFiltersGives3065AndNoFiles)
{
    MakeLog(2000);
    const QString work = dir.filePath("work");
    CLoadTestReportDef def(ANA_STATUS);
    // The filter is switched on with a name that matches no command in the log, so the analyzer
    // starts normally and ends up with no records.
    def.bSelectedCommands = 1;
    def.szzSelectedCommands = {"no such command"};
    CAnaCommonProgressDlg* dlg = StartAnalyzerRun(def, Record(work), false);
    ASSERT_TRUE(dlg);
    WaitGone(dlg);
    EXPECT_TRUE(host.opened.isEmpty());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("No report output was generated."));
    EXPECT_FALSE(QDir(work).exists());
}

TEST_F(AnalyzerRunTest, AnalyzerFailureIsShownAndTwoRunsRunApart)
{
    MakeLog(3000);
    // The 100 bytes left keep the file from counting as empty, so the run starts with a dialog and
    // the failure comes from the analyzer itself.
    QFile::resize(logPath, 100); // damaged: the analyzer refuses it
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaCommonProgressDlg* bad = StartAnalyzerRun(def, Record(dir.filePath("a")), false);
    ASSERT_TRUE(bad);
    WaitGone(bad);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], "The master log file is damaged.");

    host.messages.clear();
    MakeLog(3000);
    CLoadTestReportDef status(ANA_STATUS), usage(ANA_USAGE);
    // Held by QPointer because waiting for one dialog handles events that may also delete the
    // other.
    QPointer<CAnaCommonProgressDlg> one = StartAnalyzerRun(status, Record(dir.filePath("b")), false);
    QPointer<CAnaCommonProgressDlg> two = StartAnalyzerRun(usage, Record(dir.filePath("c")), false);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(host.generating, 2);
    WaitGone(one);
    WaitGone(two);
    EXPECT_EQ(host.generating, 0);
    EXPECT_EQ(host.opened.size(), 2);
    // The damaged run counts too: one dialog from it and two from the runs side by side.
    EXPECT_EQ(host.deletePosts, 3);
}

TEST(AutoNumber, CountsPerTypeAndRestartsOnGarbage)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    EXPECT_EQ(NextAutoNumberName(folder, 2), "Response Vs Time 1");
    QFile counter(folder + "Response Vs TimeAutoNumber");
    ASSERT_TRUE(counter.open(QIODevice::ReadOnly));
    // The counter file holds the next number to give out, so after the name with 1 it reads 2.
    EXPECT_EQ(counter.readAll(), "2\n");
    counter.close();
    EXPECT_EQ(NextAutoNumberName(folder, 2), "Response Vs Time 2");
    EXPECT_EQ(NextAutoNumberName(folder, 0), "Performance 1");
    ASSERT_TRUE(counter.open(QIODevice::WriteOnly | QIODevice::Truncate));
    counter.write("many\n");
    counter.close();
    EXPECT_EQ(NextAutoNumberName(folder, 2), "Response Vs Time 1");
    // A folder that does not exist cannot hold a counter, yet the caller still gets a usable name.
    EXPECT_EQ(NextAutoNumberName(dir.path() + "/missing/", 1), "Command Status 1");
}

// Savers running at once never get the same number (each opens the counter
// on its own, as two programs would).
TEST(AutoNumber, ConcurrentSaversGetDistinctNames)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    std::vector<std::thread> savers;
    // Sized before the threads start and not resized later, so each thread appends to its own
    // element without a lock.
    std::vector<QStringList> names(8);
    for (size_t t = 0; t < names.size(); ++t)
        savers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                names[t] << NextAutoNumberName(folder, 0);
        });
    for (auto& s : savers)
        s.join();
    QSet<QString> all;
    for (const auto& l : names)
        for (const auto& n : l)
            all.insert(n);
    // 8 threads with 25 names each make 200. The set drops duplicates, so two savers given the
    // same number would leave fewer.
    EXPECT_EQ(all.size(), 200);
    EXPECT_TRUE(all.contains("Performance 200"));
}

TEST(DatastoreError, TextOfTheBox)
{
    EXPECT_EQ(DatastoreErrorText(111, "log", "Run 1"), "Test datastore error #111.\nError Creating/Loading log 'Run 1'");
    EXPECT_EQ(DatastoreErrorText(9, "build", "B", "Unable to continue."),
              "Test datastore error #9.\nError performing operation on build 'B'\nUnable to continue.");
    EXPECT_EQ(DatastoreErrorText(5, "", "x"), "Test datastore error #5.");
}

} // namespace

#include "platform/win/messagebox.h"

namespace {
// Without a host of the application's, boxes go through the program's
// message-box service, the definition file's own messages included.
TEST(PlainReportRunHost, MessagesGoThroughTheMessageBoxService)
{
    std::vector<CMessageBoxRequest> seen;
    // The handler answers in place of the user, so no box waits for a click, and it keeps a
    // reference to the local list.
    MessageBoxHandler old = CMessageBoxService::SetHandler([&](const CMessageBoxRequest& r) {
        seen.push_back(r);
        return IDOK;
    });
    CLoadTestReportDef def(ANA_STATUS);
    auto record = std::make_unique<CAnaReportOutput>();
    record->szInputPath = "/nonexistent/master.log";
    EXPECT_EQ(StartAnalyzerRun(def, std::move(record), false), nullptr);
    EXPECT_FALSE(def.Read(std::nullopt));
    // Restored before the assertions: a failing ASSERT leaves the test at once, and the handler
    // would then outlive the list it refers to.
    CMessageBoxService::SetHandler(old);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].text.startsWith("This test log belongs to a failed/aborted run."));
    EXPECT_EQ(seen[0].Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(seen[1].text, "Null file name passed");
    EXPECT_EQ(seen[1].Icon(), MB_ICONERROR);
}
} // namespace

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs of logs without a data folder must not share a folder in /tmp that
// another user could make first, link elsewhere or read.
TEST(PrivateRunFolder, IsTheUsersOwnFolderOrNone)
{
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Points the temporary folder at a fresh one, so the test decides what already stands at the
    // expected path.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString expected = tmp.filePath(QStringLiteral("casewright-runs-%1").arg(::geteuid()));
    const QByteArray at = QFile::encodeName(expected);
    // Uses lstat so that a link would be reported as itself and not as its target. A missing path
    // gives 0.
    auto mode = [&] {
        struct stat st {};
        return ::lstat(at.constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };

    EXPECT_EQ(PrivateRunFolderRoot(), expected);
    EXPECT_EQ(mode(), 0700u);
    EXPECT_EQ(PrivateRunFolderRoot(), expected) << "the user's own folder is used again";

    ::chmod(at.constData(), 0777);
    EXPECT_EQ(PrivateRunFolderRoot(), QString()) << "a folder others may enter";
    ::rmdir(at.constData());

    // The target is a proper folder of the same user, so the link is the one thing left to refuse.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("elsewhere")));
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath("elsewhere")).constData(), at.constData()), 0);
    EXPECT_EQ(PrivateRunFolderRoot(), QString()) << "a link";
    ::unlink(at.constData());

    // Giving a folder to another user needs root, so this case is left out for others. The mode
    // stays 0700, which leaves the owner as the reason for the refusal.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(at.constData(), 0700), 0);
        ASSERT_EQ(::chown(at.constData(), 65534, 65534), 0);
        EXPECT_EQ(PrivateRunFolderRoot(), QString()) << "another user's folder";
    }
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again.
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

} // namespace
