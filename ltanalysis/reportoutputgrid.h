#pragma once
// The table pane of the graphical report outputs. The model answers each
// cell from the output data when asked (a Response output of a million rows
// costs one index per row, never a cell object); the view keeps the heading
// rows in sight above the scrolled rows, joins the cells the Compare heading
// spans, copies the selected cells and prints.
#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

class CAnaReportOutputData;
class QPrinter;

class CReportOutputTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Span {
        int row, column, rows, columns;
    };

    explicit CReportOutputTableModel(const CAnaReportOutputData& data, QObject* parent = nullptr);

    // Rebuilds the listed rows and the heading from the data (after its
    // shown rows changed).
    void Refill();

    int HeadingRows() const { return m_headingRows; }
    long long ListedRows() const { return (long long)m_rows.size(); }
    // The data row (index into the output's rows) of a table row; -1 for a heading row.
    long long DataRowOf(int row) const;
    const std::vector<Span>& Spans() const { return m_spans; }
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the listed rows by a column; the trailing summary rows stay last.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString HeadingText(int row, int column) const;
    QString CellText(long long dataRow, int listed, int column) const;
    double SortKey(long long dataRow, int column, bool& numeric) const;

    const CAnaReportOutputData& m_data;
    int m_kind = 0;
    int m_headingRows = 1;
    int m_columns = 1;
    std::vector<long long> m_rows; // listed data rows in table order
    long long m_sortable = 0;      // leading listed rows that sort; the rest are summary rows
    std::vector<Span> m_spans;
    QStringList m_headings;        // Performance, Response, Status: the heading row
};

class CReportOutputGridView : public QTableView {
    Q_OBJECT
public:
    explicit CReportOutputGridView(CReportOutputTableModel* model, QWidget* parent = nullptr);

    CReportOutputTableModel* Model() const { return m_model; }
    // The view that holds the heading rows in place.
    QTableView* FrozenView() const { return m_frozen; }
    bool HasSelectedCells() const;
    // The selected cells as tab-separated lines on the clipboard.
    void CopySelection() const;
    QString SelectionText() const;
    // Applies the heading rows, spans and column widths after a refill.
    void ApplyLayout();
    // Prints the table; with a chart page first when firstPage is set.
    int Print(QPrinter& printer, const QString& title,
              const std::function<void(QPainter&, const QRect&)>& firstPage = {}) const;

signals:
    void selectionChangedTo(bool hasCells);
    void contextMenuAt(const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PlaceFrozen();

    CReportOutputTableModel* m_model;
    QTableView* m_frozen = nullptr;
};
