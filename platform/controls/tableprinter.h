#pragma once
// Prints rows of text in columns, page after page, for the results grid and
// the log-event tree. Rows are asked for one at a time, so a long log is
// printed without being held in memory.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

struct PrintColumn
{
    QString title;
    int width = 100;   // relative share of the page width
};

struct PrintRow
{
    QStringList cells;
    int indent = 0;    // tree depth of the first cell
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

private:
    int RowsPerPage(QPrinter& printer) const;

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
