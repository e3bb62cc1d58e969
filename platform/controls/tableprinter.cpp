/*
 * Prints a table of text over as many pages as it takes, pulling each row through a callback
 * instead of holding the rows. Layout measures titles and a sample of rows in the printer's own
 * pixels and settles column edges, header height and rows per page; PageCount and Print both start
 * from it, so they agree on the paging. Print then draws a page title, the column headers, a rule
 * and the rows on each page. The free functions at the end supply a printer from a dialog, a
 * preview or a PDF file and leave the drawing to the callback they are given.
 */
#include "platform/controls/tableprinter.h"

#include "platform/durable/durablefile.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

// rowAt is called with 0 to rowCount - 1, first by Layout and again by Print, and once more for
// each further layout. Whatever it refers to must live as long as this object is used, and it
// should answer the same for the same row.
CTablePrinter::CTablePrinter(QString title, QList<PrintColumn> columns, long rowCount,
                             std::function<PrintRow(long)> rowAt)
    : m_title(std::move(title)), m_columns(std::move(columns)), m_rowCount(rowCount),
      m_rowAt(std::move(rowAt))
{
}

namespace {
QFont PrintFont()
{
    QFont font;
    font.setPointSize(CTablePrinter::kPointSize);
    return font;
}

QFont BoldFont()
{
    QFont font = PrintFont();
    font.setBold(true);
    return font;
}

// The widest word of a title: a column narrower than this would break it.
int WidestWord(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// Widths that fill at most room: every column whose need is no more than
// an even share of what is left keeps its need; the others share the rest,
// never below their least width.
QList<int> FitWidths(const QList<int>& needs, const QList<int>& least, int room)
{
    // Example with room 500 and needs 50, 300 and 600: the first share is 166, so the 50 is kept
    // and 450 remain for two columns. The next share, 225, fits neither, so they split 450 as 300
    // to 600 and get 150 and 300.
    const qsizetype n = needs.size();
    QList<int> widths(n, 0);
    int total = 0;
    for (int w : needs)
        total += w;
    if (total <= room) {
        widths = needs;
        // What is left goes to the last column, where it breaks no text.
        if (n > 0)
            widths[n - 1] += room - total;
        return widths;
    }
    QList<bool> fixed(n, false);
    int left = room;
    qsizetype open = n;
    // Each column that is settled below the share leaves more for the others, so the share is
    // worked out again until a pass settles none. The share stays the same within a pass.
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int share = left / int(open);
        for (qsizetype i = 0; i < n; ++i)
            if (!fixed[i] && needs[i] <= share) {
                widths[i] = needs[i];
                fixed[i] = true;
                left -= needs[i];
                --open;
                changed = true;
            }
    }
    if (open > 0) {
        int wideNeeds = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (!fixed[i])
                wideNeeds += needs[i];
        // The wide columns share the rest in proportion to their needs.
        int given = 0;
        qsizetype last = -1;
        for (qsizetype i = 0; i < n; ++i)
            if (!fixed[i]) {
                // The product is taken in 64 bits because pixel counts at printer resolution can
                // overflow an int when multiplied. max(1, ...) guards the division against a zero
                // sum.
                widths[i] = std::max(least[i], int(qint64(left) * needs[i] / std::max(1, wideNeeds)));
                given += widths[i];
                last = i;
            }
        // Integer division drops fractions: 100 pixels over three equal columns give 33 each, and
        // the last open column takes the pixel left over.
        if (last >= 0 && given < left)
            widths[last] += left - given;
    }
    // Least widths can overfill a very narrow page: scale everything down.
    int sum = 0;
    for (int w : widths)
        sum += w;
    // Every width shrinks by the same factor and is rounded down, so the sum cannot exceed the
    // room: with a sum of 600 and room for 500, a column of 120 becomes 100.
    if (sum > room && sum > 0)
        for (int& w : widths)
            w = int(qint64(w) * room / sum);
    return widths;
}
} // namespace

PrintLayout CTablePrinter::Layout(QPrinter& printer) const
{
    PrintLayout layout;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Metrics made for the printer measure in its pixels; without the device argument they would
    // use the screen's resolution and not match the page.
    const QFontMetrics fm(PrintFont(), &printer);
    const QFontMetrics bold(BoldFont(), &printer);
    layout.padding = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    const int indentStep = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    const qsizetype n = m_columns.size();
    QList<int> needs(n, 0);
    QList<int> least(n, 0);
    for (qsizetype c = 0; c < n; ++c) {
        needs[c] = bold.horizontalAdvance(m_columns[c].title);
        least[c] = WidestWord(bold, m_columns[c].title);
    }
    // Large tables are sampled at even steps: with three times kMeasuredRows rows, every third row
    // is read. A wider text in a row that was skipped does not widen its column; Print elides it.
    const long step = m_rowCount > kMeasuredRows ? m_rowCount / kMeasuredRows : 1;
    for (long r = 0; r < m_rowCount; r += step) {
        const PrintRow row = m_rowAt(r);
        for (qsizetype c = 0; c < n && c < row.cells.size(); ++c) {
            int w = fm.horizontalAdvance(row.cells[c]);
            // The indent moves the first column's text to the right when drawn, so it counts as
            // part of the width needed. Print uses the same step of two M widths.
            if (c == 0)
                w += row.indent * indentStep;
            needs[c] = std::max(needs[c], w);
        }
    }
    // A pixel more than measured: wrapping and eliding lay text out in
    // fractions of a pixel, which whole-pixel widths round down.
    for (qsizetype c = 0; c < n; ++c) {
        needs[c] += 2 * layout.padding + 2;
        least[c] += 2 * layout.padding + 2;
    }
    const QList<int> widths = FitWidths(needs, least, page.width());
    int x = 0;
    for (qsizetype c = 0; c < n; ++c) {
        // lefts gets one entry more than there are columns, the last being the table's right edge.
        // Print needs it because a cell ends where the next column begins.
        layout.lefts << x;
        x += widths[c];
        // Titles may wrap, so their height is measured at the final column width less padding on
        // both sides; the tallest one sets the header height for all columns.
        const QRect title = bold.boundingRect(QRect(0, 0, std::max(1, widths[c] - 2 * layout.padding), page.height()),
                                              Qt::TextWordWrap | Qt::AlignLeft, m_columns[c].title);
        layout.headerHeight = std::max(layout.headerHeight, title.height());
    }
    layout.lefts << x;
    layout.headerHeight = std::max(layout.headerHeight, bold.lineSpacing());
    layout.rowHeight = fm.lineSpacing();
    // The page title and a rule under the header take a line and a half.
    const int body = page.height() - fm.lineSpacing() - layout.headerHeight - fm.lineSpacing() / 2;
    layout.rowsPerPage = std::max(1, body / std::max(1, layout.rowHeight));
    return layout;
}

// Rounds up, so 101 rows at 50 a page make 3 pages; an empty table still counts as one page with
// its headers. The extra page drawn by m_firstPage is not included. Each call lays the table out
// again, reading the sampled rows.
int CTablePrinter::PageCount(QPrinter& printer) const
{
    const long perPage = Layout(printer).rowsPerPage;
    return static_cast<int>(std::max<long>(1, (m_rowCount + perPage - 1) / perPage));
}

// Answers the number of pages drawn, with the m_firstPage page counted, or 0 when painting cannot
// start on the printer.
int CTablePrinter::Print(QPrinter& printer) const
{
    const PrintLayout layout = Layout(printer);
    const long perPage = layout.rowsPerPage;
    const int pages = static_cast<int>(std::max<long>(1, (m_rowCount + perPage - 1) / perPage));
    int first = 1;
    int last = pages;
    // A fromPage of 0 means no range was set. The range is cut to the real pages: 3 to 99 of a
    // 10-page table prints 3 to 10, and a toPage of 0 runs to the end.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QFont font = PrintFont();
    const QFont bold = BoldFont();
    const QFontMetrics fm(font, &printer);
    const int line = fm.lineSpacing();
    const int pad = layout.padding;
    // The painter's origin is the corner of the printable area, so only the size of the paint
    // rectangle is used and not its offset on the paper.
    const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const int indentStep = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    const qsizetype n = m_columns.size();
    // Each text stays inside its column, so that neighbours never overlap.
    auto cell = [&](int c, int top, int height, int indent) {
        const int left = layout.lefts[c] + pad + indent;
        return QRect(left, top, std::max(0, layout.lefts[c + 1] - pad - left), height);
    };
    int printed = 0;
    if (m_firstPage) {
        m_firstPage(painter, area);
        ++printed;
    }
    for (int page = first; page <= last; ++page) {
        // Beginning the painter already opens the first sheet, so a new page is asked for only
        // after something was drawn; otherwise the output would start with a blank one.
        if (printed > 0)
            printer.newPage();
        int y = 0;
        painter.setFont(font);
        painter.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft,
                         QStringLiteral("%1 - %2 %3")
                             .arg(m_title, QCoreApplication::translate("CTablePrinter", "Page"))
                             .arg(page));
        y += line;
        painter.setFont(bold);
        for (int c = 0; c < n; ++c) {
            const QRect r = cell(c, y, layout.headerHeight, 0);
            painter.save();
            painter.setClipRect(r);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, m_columns[c].title);
            painter.restore();
        }
        painter.setFont(font);
        y += layout.headerHeight;
        painter.drawLine(0, y + line / 4, area.width(), y + line / 4);
        y += line / 2;
        // Rows are found from the page number, so a range can start anywhere: at 50 rows a page,
        // page 3 starts at row 100 and stops at row 149 or the table's last row.
        const long begin = static_cast<long>(page - 1) * perPage;
        const long end = std::min<long>(m_rowCount, begin + perPage);
        for (long r = begin; r < end; ++r) {
            const PrintRow row = m_rowAt(r);
            // A row with fewer cells than columns leaves the rest blank, and surplus cells are
            // ignored.
            for (int c = 0; c < n && c < row.cells.size(); ++c) {
                const QRect rect = cell(c, y, line, c == 0 ? row.indent * indentStep : 0);
                // Deep indents or very narrow columns can leave no width at all; such a cell is
                // skipped.
                if (rect.width() <= 0)
                    continue;
                painter.save();
                painter.setClipRect(rect);
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                                 fm.elidedText(row.cells[c], Qt::ElideRight, rect.width()));
                painter.restore();
            }
            y += line;
        }
        ++printed;
    }
    painter.end();
    return printed;
}

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QFileInfo>

bool RunPrintDialog(QWidget* parent, const std::function<void(QPrinter&)>& print,
                    bool allowSelection)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // The real page count depends on the layout for the printer chosen in this dialog, so a wide
    // range is offered here and CTablePrinter::Print cuts it to the pages that exist.
    dialog.setMinMax(1, 65535);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, allowSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(printer);
    return true;
}

bool RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    // The preview asks for painting again whenever its settings change, so print may run several
    // times. Capturing it by reference works because exec() does not return until the dialog
    // closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&print](QPrinter* p) { print(*p); });
    preview.exec();
    return true;
}

bool PrintToPdf(const QString& path, const std::function<void(QPrinter&)>& print)
{
    // Any failure before Commit returns false without committing the new file.
    durable::DurableFile file(path);
    if (!file.Open())
        return false;
    {
        // The PDF engine writes by name into the durable file's own temporary.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file.TempPath())));
        print(printer);
    }
    // The engine does not report its write errors: a complete PDF ends with
    // its end-of-file marker, a cut one does not.
    QFile written(QFile::decodeName(QByteArray::fromStdString(file.TempPath())));
    // The 16 byte minimum keeps the seek below from going negative. The last 16 bytes are
    // searched, not compared, because a line end may follow the marker.
    if (!written.open(QIODevice::ReadOnly) || written.size() < 16 || !written.read(5).startsWith("%PDF-"))
        return false;
    written.seek(written.size() - 16);
    if (!written.read(16).contains("%%EOF"))
        return false;
    return file.Commit();
}
