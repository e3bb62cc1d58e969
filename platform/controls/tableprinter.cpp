#include "platform/controls/tableprinter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

CTablePrinter::CTablePrinter(QString title, QList<PrintColumn> columns, long rowCount,
                             std::function<PrintRow(long)> rowAt)
    : m_title(std::move(title)), m_columns(std::move(columns)), m_rowCount(rowCount),
      m_rowAt(std::move(rowAt))
{
}

int CTablePrinter::RowsPerPage(QPrinter& printer) const
{
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font;
    font.setPointSize(9);
    const int line = QFontMetrics(font, &printer).lineSpacing();
    // Title, header and a blank line take three lines of every page.
    return std::max(1, page.height() / std::max(1, line) - 3);
}

int CTablePrinter::PageCount(QPrinter& printer) const
{
    const long perPage = RowsPerPage(printer);
    return static_cast<int>(std::max<long>(1, (m_rowCount + perPage - 1) / perPage));
}

int CTablePrinter::Print(QPrinter& printer) const
{
    const int pages = PageCount(printer);
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont font;
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics fm(font, &printer);
    const int line = fm.lineSpacing();
    const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    int totalShare = 0;
    for (const PrintColumn& c : m_columns)
        totalShare += std::max(1, c.width);
    const long perPage = RowsPerPage(printer);
    const int indentStep = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        if (printed > 0)
            printer.newPage();
        int y = 0;
        painter.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft,
                         QStringLiteral("%1 - %2 %3").arg(m_title).arg(QCoreApplication::translate("CTablePrinter", "Page")).arg(page));
        y += line;
        QList<int> lefts;
        int x = 0;
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        for (const PrintColumn& c : m_columns) {
            const int w = area.width() * std::max(1, c.width) / totalShare;
            lefts << x;
            painter.drawText(QRect(x, y, w - 4, line), Qt::AlignLeft, c.title);
            x += w;
        }
        lefts << area.width();
        painter.setFont(font);
        y += line;
        painter.drawLine(0, y, area.width(), y);
        y += line / 2;
        const long begin = static_cast<long>(page - 1) * perPage;
        const long end = std::min<long>(m_rowCount, begin + perPage);
        for (long r = begin; r < end; ++r) {
            const PrintRow row = m_rowAt(r);
            for (int c = 0; c < m_columns.size() && c < row.cells.size(); ++c) {
                int left = lefts[c];
                if (c == 0)
                    left += row.indent * indentStep;
                const int w = std::max(0, lefts[c + 1] - left - 4);
                painter.drawText(QRect(left, y, w, line), Qt::AlignLeft,
                                 fm.elidedText(row.cells[c], Qt::ElideRight, w));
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
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&print](QPrinter* p) { print(*p); });
    preview.exec();
    return true;
}

bool PrintToPdf(const QString& path, const std::function<void(QPrinter&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    print(printer);
    return QFileInfo(path).size() > 0;
}
