#pragma once
// The table model behind a grid view: per row the cell texts and the few
// per-cell styles grids use (text colour, interior colour, horizontal
// alignment, font size), held in plain vectors; nothing per cell is a Qt
// object. Writes between BeginUpdate and EndUpdate are collected and told
// to the views as one dataChanged over the range they touched.
//
// Model rows and columns are the grid's rows and columns, header rows and
// the row-header column included.

#include "platform/grid/gridrange.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

// The style of one cell; unset fields take the grid's defaults.
struct CGXCellStyle {
    enum Field : unsigned { TextColor = 1, Interior = 2, HorzAlign = 4, FontSize = 8 };
    unsigned set = 0;
    QColor textColor;
    QColor interior;
    Qt::Alignment horzAlign = Qt::AlignLeft;
    int fontSize = 0; // points, at zoom 100

    CGXCellStyle& SetTextColor(const QColor& c) { textColor = c; set |= TextColor; return *this; }
    CGXCellStyle& SetInterior(const QColor& c) { interior = c; set |= Interior; return *this; }
    CGXCellStyle& SetHorizontalAlignment(Qt::Alignment a) { horzAlign = a; set |= HorzAlign; return *this; }
    CGXCellStyle& SetFontSize(int points) { fontSize = points; set |= FontSize; return *this; }
};

class CGXGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CGXGridModel(QObject* parent = nullptr);
    ~CGXGridModel() override;

    // The last row and column index (the kit's counts: row 0 and column 0
    // are not counted).
    ROWCOL GetRowCount() const { return ROWCOL(m_rows.size()) - 1; }
    ROWCOL GetColCount() const { return m_nCols - 1; }
    void SetRowCount(ROWCOL nRows);
    void SetColCount(ROWCOL nCols);

    QString GetValue(ROWCOL row, ROWCOL col) const;
    void SetValue(ROWCOL row, ROWCOL col, const QString& text);
    // The same text in every cell of the range.
    void SetValueRange(const CGXRange& range, const QString& text);
    CGXCellStyle GetStyle(ROWCOL row, ROWCOL col) const;
    // Merges the set fields of style into every cell of the range.
    void SetStyleRange(const CGXRange& range, const CGXCellStyle& style);
    // Clears a cell's own text colour (back to the default).
    void ResetTextColor(ROWCOL row, ROWCOL col);

    // Covered cells: the range draws as its top-left cell.
    void SetCoveredCells(const CGXRange& range);
    const std::vector<CGXRange>& CoveredCells() const { return m_covered; }
    // The covered range holding the cell, or the cell itself.
    CGXRange CoveringRange(ROWCOL row, ROWCOL col) const;

    // Collects writes; the outermost EndUpdate tells the views once.
    void BeginUpdate();
    void EndUpdate();

    void RemoveRows(ROWCOL first, ROWCOL last);
    // Data rows first..last, ascending by the column: as numbers when both
    // texts read as numbers, else as case-sensitive text. Stable.
    void SortRows(ROWCOL first, ROWCOL last, ROWCOL col);

    // Presentation, set by the view.
    void SetHeaderRows(int count);
    int HeaderRows() const { return m_nHeaderRows; }
    void SetFonts(const QFont& standard, int zoomPercent);
    void SetSelection(const std::vector<char>* rows, const std::vector<char>* cols);
    void SetHeaderColors(const QColor& interior, const QColor& text);
    QFont CellFont(ROWCOL row, ROWCOL col) const;
    QColor HeaderInterior() const { return m_headerInterior; }
    QColor HeaderText() const { return m_headerText; }
    // Tells the views that the whole model changed its look.
    void NotifyAllChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Cell {
        QString text;
        CGXCellStyle style;
    };
    using Row = std::vector<Cell>;

    bool InRange(ROWCOL row, ROWCOL col) const;
    void Touch(const CGXRange& range);

    std::vector<Row> m_rows;
    int m_nCols = 1;
    std::vector<CGXRange> m_covered;
    int m_nUpdateDepth = 0;
    CGXRange m_dirty;
    int m_nHeaderRows = 1;
    QFont m_standardFont;
    int m_nZoom = 100;
    mutable std::vector<std::pair<int, QFont>> m_fontCache;
    const std::vector<char>* m_pSelRows = nullptr;
    const std::vector<char>* m_pSelCols = nullptr;
    QColor m_headerInterior;
    QColor m_headerText;
};
