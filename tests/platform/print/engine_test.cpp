// Print jobs on a datastore: every standard layout runs on the demo
// project, parameters are bound (never pasted), only reading statements
// run, the row limit holds, and PDF output goes through the durable writer.
#include "platform/print/printengine.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vextypes.h"
#include "tests/platform/vex/testproject.h"

#include <QFile>
#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vextest::BackendTest;

// Writes layouts to temporary files, opens them as jobs and remembers the job numbers. The engine
// is one shared instance, so a job that is not closed would outlive its test.
class PrintJobTest : public BackendTest {
protected:
    // A job on a layout of text; 0 when it does not read.
    short Open(const QString& text)
    {
        // The counter gives every layout its own file, so one test can hold several jobs at once.
        const QString path = m_dir.filePath(QStringLiteral("l%1.rpt").arg(++m_n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closing flushes the text, so the engine reads the complete layout.
        f.close();
        const short job = print::CPrintEngine::Instance().OpenPrintJob(path);
        EXPECT_NE(job, 0) << print::CPrintEngine::Instance().LastError().toStdString();
        m_jobs << job;
        return job;
    }
    print::CPrintJob* Job(short job) { return print::CPrintEngine::Instance().Job(job); }
    void TearDown() override
    {
        // Jobs are closed before the base class takes down the project they read from.
        for (short j : m_jobs)
            print::CPrintEngine::Instance().ClosePrintJob(j);
        BackendTest::TearDown();
    }
    // Shows whether a statement got through: a write that ran would change this count.
    qint64 AssetCount() { return server->AllAssets(QStringLiteral("Build"))->Count(); }

    QTemporaryDir m_dir;
    int m_n = 0;
    QList<short> m_jobs;
};

TEST_P(PrintJobTest, EveryStandardLayoutRunsOnTheDemoProject)
{
    vex::VexDemo::Fill(server, vex::VexDemoOptions());
    // The demo project has a build of this name; its key goes in as the UID parameter below.
    const QString build1 = server->AssetByName(QStringLiteral("Build"), QStringLiteral("Build 1"))->Key();
    QList<QPair<QString, bool>> layouts;
    // Pairs of listing type and extended flag: every type in its plain form, then Log once more as
    // extended.
    for (const QString& type : print::ListingTypes())
        layouts << qMakePair(type, false);
    layouts << qMakePair(QStringLiteral("Log"), true);
    for (const auto& [type, extended] : layouts) {
        SCOPED_TRACE((type + (extended ? QStringLiteral(" extended") : QString())).toStdString());
        const short job = print::CPrintEngine::Instance().OpenPrintJob(print::StandardTemplatePath(type, extended));
        ASSERT_NE(job, 0) << print::CPrintEngine::Instance().LastError().toStdString();
        m_jobs << job;
        print::CPrintJob* j = Job(job);
        // The build parameters are filled as the listing document fills them.
        j->AddParameterCurrentValue(QStringLiteral("Build Name"), QStringLiteral("Build 1"));
        // The results of both calls are not checked, because a job refuses a parameter its layout
        // does not declare.
        j->AddParameterCurrentValue(QStringLiteral("Build Name UID"), build1);
        ASSERT_TRUE(j->StartPrintJob(server)) << j->Error().toStdString();
        // A listing without rows still has a page. Rows are demanded further down just for the
        // four types named there.
        EXPECT_GE(j->PageCount(), 1);
        if (type == QLatin1String("Build") || type == QLatin1String("Log") || type == QLatin1String("Case") ||
            type == QLatin1String("Computer")) {
            EXPECT_GT(j->SectionRowCount(0), 0);
        }
    }
}

TEST_P(PrintJobTest, ParametersAreBoundNeverPasted)
{
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 1"));
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("O'Brien's build"));
    // The question marks in the two kinds of SQL comment must not count as placeholders. The query
    // has one real parameter, @{Name}, and a miscount would shift or break the binding.
    const short job = Open(QStringLiteral("listing-layout 1\nparameter Name\nsection S\nquery\n"
                                          "SELECT name FROM vex_asset -- which build? /* ? */\n"
                                          "WHERE type = 'Build' AND name = @{Name} /* the one named? */\n"
                                          "end\ncolumn Build\n"));
    // `rows` is how many assets carry exactly this name. Pasted into the query, "x' OR '1'='1"
    // would match more than the name; bound, it is a name that no asset has, so 0.
    struct Case {
        const char* value;
        int rows;
    } cases[] = {{"Build 1", 1}, {"O'Brien's build", 1}, {"x' OR '1'='1", 0}, {"Build 1'; DELETE FROM vex_asset; --", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same job runs again for each case, so a new value has to take the place of the
        // previous one.
        ASSERT_TRUE(Job(job)->AddParameterCurrentValue(QStringLiteral("Name"), QString::fromUtf8(c.value)));
        ASSERT_TRUE(Job(job)->StartPrintJob(server)) << Job(job)->Error().toStdString();
        EXPECT_EQ(Job(job)->SectionRowCount(0), c.rows);
    }
    // Both builds are still there, although one value contained a DELETE.
    EXPECT_EQ(AssetCount(), 2);
    EXPECT_FALSE(Job(job)->AddParameterCurrentValue(QStringLiteral("Other"), 1));
}

TEST_P(PrintJobTest, OnlyReadingStatementsRun)
{
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 1"));
    // Looking at the first word is not enough: the second starts with SELECT, and the fourth hides
    // its DELETE inside a WITH. The last closes a parenthesis early, to break out of a query that
    // is wrapped in another one.
    const char* queries[] = {
        "DELETE FROM vex_asset",
        "SELECT 1; DELETE FROM vex_asset",
        "UPDATE vex_asset SET name = 'x'",
        "WITH d AS (DELETE FROM vex_asset RETURNING id) SELECT id FROM d",
        "SELECT 1) AS x; DELETE FROM vex_asset; SELECT (1",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        const short job = Open(QStringLiteral("listing-layout 1\nsection S\nquery\n%1\nend\ncolumn A\n").arg(QLatin1String(q)));
        // The layout itself opens without complaint; the refusal comes when the job starts.
        EXPECT_FALSE(Job(job)->StartPrintJob(server));
        EXPECT_FALSE(Job(job)->Error().isEmpty());
        // Counted after each statement, so the trace names the one that got through.
        EXPECT_EQ(AssetCount(), 1);
    }
    // The connection writes again afterwards.
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 2"));
    EXPECT_EQ(AssetCount(), 2);
}

TEST_P(PrintJobTest, RowLimitAndColumnCountAreChecked)
{
    for (int i = 1; i <= 3; ++i)
        server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build %1").arg(i));
    const short job = Open(QStringLiteral("listing-layout 1\nsection S\nquery\n"
                                          "SELECT name FROM vex_asset WHERE type = 'Build' ORDER BY name\nend\n"
                                          "column Build\nlimit 2\n"));
    ASSERT_TRUE(Job(job)->StartPrintJob(server)) << Job(job)->Error().toStdString();
    // Three builds match and the limit is 2: two rows are kept, and the section says that it was
    // cut.
    EXPECT_EQ(Job(job)->SectionRowCount(0), 2);
    EXPECT_TRUE(Job(job)->SectionTruncated(0));

    const short wide = Open(QStringLiteral("listing-layout 1\nsection S\nquery\nSELECT name FROM vex_asset\nend\n"
                                           "column A\ncolumn B\n"));
    // The query gives one column and the layout declares two, which makes the start fail rather
    // than print an empty column.
    EXPECT_FALSE(Job(wide)->StartPrintJob(server));
    EXPECT_TRUE(Job(wide)->Error().contains(QStringLiteral("gives 1 columns and the layout shows 2")))
        << Job(wide)->Error().toStdString();
}

TEST_P(PrintJobTest, PdfIsWrittenThroughTheDurableWriter)
{
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 1"));
    const short job = Open(QStringLiteral("listing-layout 1\ntitle Builds\nsection S\nquery\n"
                                          "SELECT name FROM vex_asset WHERE type = 'Build'\nend\ncolumn Build\n"));
    print::CPrintJob* j = Job(job);
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    EXPECT_FALSE(j->PrintToPdf(pdf)); // not started
    ASSERT_TRUE(j->StartPrintJob(server));
    ASSERT_TRUE(j->PrintToPdf(pdf)) << j->Error().toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The signature that PDF files begin with.
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    f.close();
    // A target that cannot be replaced keeps what it had and says why.
    const QString kept = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile k(kept);
        ASSERT_TRUE(k.open(QIODevice::WriteOnly));
        k.write("old");
    }
    // On POSIX systems a rename can replace a file that itself has no write permission, so a
    // writer that replaces the target has to look at the file's own mode to refuse here.
    QFile::setPermissions(kept, QFileDevice::ReadOwner);
    EXPECT_FALSE(j->PrintToPdf(kept));
    EXPECT_FALSE(j->Error().isEmpty());
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("old"));
    // The folder is missing, and the job must fail instead of creating it.
    EXPECT_FALSE(j->PrintToPdf(m_dir.filePath(QStringLiteral("no/such/folder/out.pdf"))));
}

TEST_P(PrintJobTest, ZoomChangesReachTheEventCallback)
{
    const short job = Open(QStringLiteral("listing-layout 1\nsection S\nquery\nSELECT 1\nend\ncolumn A\n"));
    QList<QPair<int, int>> events;
    Job(job)->SetEventCallback([&](int id, int value) {
        events << qMakePair(id, value);
        return true;
    });
    Job(job)->ZoomPreviewWindow(150);
    Job(job)->ZoomPreviewWindow(150); // unchanged: no event
    Job(job)->ZoomPreviewWindow(5000); // clamped
    // Three calls give two events: the first 150, nothing for its repeat, and 5000 cut down to
    // 400.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0], qMakePair(int(print::kEventZoomChanged), 150));
    EXPECT_EQ(events[1].second, 400);
    // The job keeps the clamped value, the same one the event reported.
    EXPECT_EQ(Job(job)->Zoom(), 400);
}

// The progress of the data read can be cancelled while rows come in.
TEST_P(PrintJobTest, CancelInTheProgressStopsTheRead)
{
    // The recursive query counts from 1 to 5000, giving the read enough rows to be interrupted.
    // The limit is 5000 too, so the full run below is not cut short.
    const short job = Open(QStringLiteral("listing-layout 1\nsection S\nquery\n"
                                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                          "SELECT i FROM n\nend\ncolumn I format=number\nlimit 5000\n"));
    Job(job)->EnableProgressDialog(true);
    bool pressed = false;
    // Fires as soon as events are processed, which first happens inside StartPrintJob, while its
    // progress dialog is up.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
                progress->cancel();
                pressed = true;
            }
    });
    EXPECT_FALSE(Job(job)->StartPrintJob(server));
    // Proves that the dialog was found; otherwise the start could have failed for another reason.
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(Job(job)->WasCancelled());
    // Without it the same read runs to the end.
    Job(job)->EnableProgressDialog(false);
    ASSERT_TRUE(Job(job)->StartPrintJob(server)) << Job(job)->Error().toStdString();
    EXPECT_EQ(Job(job)->SectionRowCount(0), 5000);
    // The mark left by the cancelled run must be gone after a run that finished.
    EXPECT_FALSE(Job(job)->WasCancelled());
}

// A TEST_P runs only for the parameters its suite is instantiated with; this line takes care of
// that.
VEX_BACKENDS(PrintJobTest);

} // namespace
