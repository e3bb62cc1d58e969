// A log printed from its window reads like the window: every title and
// every date whole, on every page. The PDFs and a picture of their first
// pages stay in the build folder (logview-print-*.pdf / .png).
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/localetime.h"
#include "platform/controls/resultsgrid.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTreeView>

using namespace logtest;

namespace {
// The "-" makes pdftotext write to standard output, and -layout keeps columns side by side. A tool
// that fails or takes over 30 seconds gives an empty text, which the callers' checks then reject.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Draws the first page at 60 dpi. pdftoppm adds ".png" itself, so callers pass the name without
// it. The outcome is not checked: the pictures are for people, not for the test.
void Picture(const QString& pdf, const QString& png)
{
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    p.waitForFinished(30000);
}
} // namespace

TEST_F(LogViewTest, PrintedDetailsAndResultsShowTitlesAndDatesWhole)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QList<LogEvent> events;
    // 80 events are enough to run over one page, which the repeated titles need.
    for (int i = 0; i < 80; ++i)
        events << LogEvent{20, QStringLiteral("Order confirmation window title %1").arg(i),
                           {{"_Vex22", "build-agent-eleven"}}, {},
                           i % 2 ? QStringLiteral("The expected window title did not appear") : QString()};
    MakeLog("Build 1", "Default", "Printed", events, 70);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Printed"));
    ASSERT_NE(w, nullptr);
    const QString date = LocaleDateTimeText(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));

    const QString details = QStringLiteral(CW_BINARY_DIR "/logview-print-details.pdf");
    ASSERT_TRUE(w->GetDetailView()->GetTree()->PrintToPdf(details));
    Picture(details, QStringLiteral(CW_BINARY_DIR "/logview-print-details"));
    // pdftotext ends every page with a form feed, so the empty piece after the last one has to be
    // dropped.
    const QStringList pages = PdfText(details).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 1);
    long dates = 0;
    for (const QString& page : pages) {
        for (const char* title : {"Event Type", "Result", "Date and Time", "Failure Reason", "Computer Name"})
            EXPECT_TRUE(page.simplified().contains(title)) << title;
        dates += page.count(date);
    }
    // One whole date for each of the 80 events, summed over the pages; a date cut short or wrapped
    // would not be counted.
    EXPECT_EQ(dates, 80);

    const QString results = QStringLiteral(CW_BINARY_DIR "/logview-print-results.pdf");
    ASSERT_TRUE(w->GetSummaryView()->GetGrid()->PrintToPdf(results));
    Picture(results, QStringLiteral(CW_BINARY_DIR "/logview-print-results"));
    const QString text = PdfText(results);
    // The numbers are padded to three digits, from "Case 000" to "Case 069".
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Case %1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    // Nine sample times, from second 0 to second 56 in steps of 7.
    for (int s = 0; s < 60; s += 7) {
        const QString t = LocaleDateTimeText(QDateTime(QDate(2026, 3, 4), QTime(10, 5, s)));
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
    }
}
