// Printed tables as a reader gets them: the PDF is turned back into text
// (and a picture of the first page, tableprinter-page1.png in the build
// folder, for a person to look at).
#include "platform/controls/tableprinter.h"

#include <QFontMetrics>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("04.03.2026 09:05:07");

// The columns and texts of a log's event tree, nested three deep.
CTablePrinter EventTable(long rows)
{
    const QList<PrintColumn> columns = {{"Event Type", 200}, {"Result", 75},        {"Date and Time", 60},
                                        {"Failure Reason", 75}, {"Computer Name", 100}, {"Defects", 100}};
    return CTablePrinter("Nightly run", columns, rows, [](long r) {
        PrintRow row;
        row.indent = int(r % 3);
        row.cells = {QStringLiteral("Verification Point - Order confirmation window title %1").arg(r),
                     r % 2 ? "Fail" : "Pass", kDate,
                     r % 2 ? "The expected window title did not appear within the timeout" : "",
                     "build-agent-eleven", ""};
        return row;
    });
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The event tree printed "2024-03-04 09:0...", its titles ran together
// ("Failure ReComputer Na") and the header was on the first page only.
TEST(TablePrinter, ColumnsFitThePageTitlesWrapAndTheHeaderRepeats)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("events.pdf");
    const long rows = 150;
    const CTablePrinter table = EventTable(rows);
    int pages = 0;
    ASSERT_TRUE(PrintToPdf(pdf, [&](QPrinter& printer) {
        pages = table.Print(printer);
        const PrintLayout layout = table.Layout(printer);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        EXPECT_LE(layout.lefts.back(), page.width());
        QFont font;
        font.setPointSize(CTablePrinter::kPointSize);
        const QFontMetrics fm(font, &printer);
        EXPECT_GE(layout.lefts[3] - layout.lefts[2], fm.horizontalAdvance(kDate) + 2 * layout.padding)
            << "the date column is wide enough for a whole date";
        EXPECT_GE(layout.lefts[2] - layout.lefts[1], fm.horizontalAdvance("Result") + 2 * layout.padding);
    }));
    ASSERT_GT(pages, 1);

    const QStringList text = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(text.size(), pages);
    long dates = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = text[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Nightly run - Page %1").arg(p + 1)));
        for (const char* word : {"Event Type", "Result", "Date and", "Failure", "Computer", "Defects"})
            EXPECT_TRUE(page.contains(word)) << word;
        EXPECT_FALSE(page.contains(QRegularExpression("Failure\\S*Computer|Result\\S*Date"))) << "titles run together";
        dates += page.count(kDate);
    }
    EXPECT_EQ(dates, rows) << "every date is printed whole";

    QProcess toPng;
    toPng.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                             QStringLiteral(CW_BINARY_DIR "/tableprinter-page1")});
    ASSERT_TRUE(toPng.waitForFinished(30000));
    EXPECT_EQ(toPng.exitCode(), 0);
}

// Columns that need little keep what they need; the wide ones share the
// rest and are elided, never spilling past the page.
TEST(TablePrinter, ANarrowPageSharesTheRestAmongTheWideColumns)
{
    QList<PrintColumn> columns;
    for (int c = 0; c < 8; ++c)
        columns << PrintColumn{QStringLiteral("Column %1").arg(c), 100};
    const CTablePrinter table("Wide", columns, 20, [](long) {
        PrintRow row;
        for (int c = 0; c < 8; ++c)
            row.cells << (c % 2 ? QStringLiteral("ok") : QString(120, QLatin1Char('x')));
        return row;
    });
    QTemporaryDir dir;
    ASSERT_TRUE(PrintToPdf(dir.filePath("wide.pdf"), [&](QPrinter& printer) {
        const PrintLayout layout = table.Layout(printer);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        EXPECT_EQ(layout.lefts.back(), page.width());
        for (int c = 0; c < 8; ++c)
            EXPECT_GT(layout.lefts[c + 1], layout.lefts[c]) << c;
        // The narrow columns all got the same room: what their titles need.
        EXPECT_EQ(layout.lefts[2] - layout.lefts[1], layout.lefts[4] - layout.lefts[3]);
        EXPECT_LT(layout.lefts[2] - layout.lefts[1], layout.lefts[1] - layout.lefts[0]);
        EXPECT_EQ(table.Print(printer), 1);
    }));
}
