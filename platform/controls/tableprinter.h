#pragma once
// Prints rows of text in columns, page after page, for the results grid and
// the log-event tree. Rows are asked for one at a time, so a long log is
// printed without being held in memory.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;
class QRect;
class QWidget;

struct PrintColumn
{
    QString title;
    int width = 100;   // the column's width on screen; breaks ties when the page is short of room
};

struct PrintRow
{
    QStringList cells;
    int indent = 0;    // tree depth of the first cell
};

// Where the columns of a printed table go on the page, in printer pixels.
struct PrintLayout
{
    QList<int> lefts;    // left edge of each column, then the right edge of the last
    int headerHeight = 0;   // the column titles, wrapped within their columns
    int rowHeight = 0;
    int rowsPerPage = 1;
    // Text keeps this far from the column's edges.
    int padding = 0;
};

class CTablePrinter
{
public:
    // rowAt(i) for 0 <= i < rowCount.
    CTablePrinter(QString title, QList<PrintColumn> columns, long rowCount,
                  std::function<PrintRow(long)> rowAt);

    // Prints every page (or the printer's page range) and answers the number
    // of pages printed; 0 when the printer could not start.
    int Print(QPrinter& printer) const;
    // Pages the rows need on this printer.
    int PageCount(QPrinter& printer) const;
    // Each column gets the width its title and cells need; when the page is
    // too narrow for all of them, the columns that need little keep their
    // width and the wide ones share what is left. Titles wrap; cells that
    // still do not fit are elided. The header repeats on every page.
    PrintLayout Layout(QPrinter& printer) const;

    // The rows measured for the widths: all of a short table, an even
    // spread of a long one.
    static constexpr long kMeasuredRows = 2000;
    static constexpr int kPointSize = 9;

    // A page drawn before the table's first page (a chart), given the
    // painter and the page's printable area.
    void SetFirstPage(std::function<void(QPainter&, const QRect&)> draw) { m_firstPage = std::move(draw); }

private:
    std::function<void(QPainter&, const QRect&)> m_firstPage;

    QString m_title;
    QList<PrintColumn> m_columns;
    long m_rowCount;
    std::function<PrintRow(long)> m_rowAt;
};

// The print dialog (its "print to file" writes PDF) and the preview window,
// shared by the grid and the tree. Both are modal; each answers true when
// something was printed or the preview was shown.
bool RunPrintDialog(QWidget* parent, const std::function<void(QPrinter&)>& print,
                    bool allowSelection);
bool RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& print);
// Prints straight to a PDF file.
bool PrintToPdf(const QString& path, const std::function<void(QPrinter&)>& print);
