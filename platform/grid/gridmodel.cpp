/*
 * Holds a grid's cell texts and styles and serves them to Qt views as a table model. Row 0 and
 * column 0 are headers kept in the same storage, so the real counts are one more than those passed
 * to SetRowCount and SetColCount. Changes to cells are reported through Touch, which sends
 * dataChanged at once or, between BeginUpdate and EndUpdate, gathers them into one rectangle.
 * Changes to the number or order of rows and columns use Qt's paired signals instead. When a view
 * paints, data combines the cell's style with the header colours, the fonts and the caller's
 * selection.
 */
#include "platform/grid/gridmodel.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cmath>

CGXGridModel::CGXGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The header row exists from the start, so index 0 is valid before any count is set.
    m_rows.resize(1, Row(size_t(m_nCols)));
}

CGXGridModel::~CGXGridModel() = default;

void CGXGridModel::SetRowCount(ROWCOL nRows)
{
    // A count of 5 needs 6 rows, 0 to 5; a negative count leaves only the header row.
    const int want = std::max(0, nRows) + 1;
    const int have = int(m_rows.size());
    if (want == have)
        return;
    if (want > have) {
        // The begin call names the new rows by their future indexes and must come before the
        // storage changes. Going from 3 rows to 6 announces 3 to 5.
        beginInsertRows(QModelIndex(), have, want - 1);
        m_rows.resize(size_t(want), Row(size_t(m_nCols)));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), want, have - 1);
        m_rows.resize(size_t(want));
        endRemoveRows();
    }
}

void CGXGridModel::SetColCount(ROWCOL nCols)
{
    const int want = std::max(0, nCols) + 1;
    if (want == m_nCols)
        return;
    if (want > m_nCols)
        beginInsertColumns(QModelIndex(), m_nCols, want - 1);
    else
        beginRemoveColumns(QModelIndex(), want, m_nCols - 1);
    // Noted before m_nCols changes, since the end call has to match the begin call made above.
    const bool grow = want > m_nCols;
    m_nCols = want;
    // Keeps all rows exactly m_nCols wide. InRange checks columns against m_nCols alone, so a
    // shorter row would be read past its end.
    for (Row& row : m_rows)
        row.resize(size_t(m_nCols));
    if (grow)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool CGXGridModel::InRange(ROWCOL row, ROWCOL col) const
{
    return row >= 0 && row < int(m_rows.size()) && col >= 0 && col < m_nCols;
}

QString CGXGridModel::GetValue(ROWCOL row, ROWCOL col) const
{
    return InRange(row, col) ? m_rows[size_t(row)][size_t(col)].text : QString();
}

// Cuts the range to the grid first, so callers may pass one that reaches beyond it; nothing is
// sent if no part lies inside.
void CGXGridModel::Touch(const CGXRange& range)
{
    CGXRange r(std::max(0, range.top), std::max(0, range.left), std::min(int(m_rows.size()) - 1, range.bottom),
               std::min(m_nCols - 1, range.right));
    if (!r.IsValid())
        return;
    if (m_nUpdateDepth > 0) {
        if (!m_dirty.IsValid())
            m_dirty = r;
        else
            m_dirty = CGXRange(std::min(m_dirty.top, r.top), std::min(m_dirty.left, r.left),
                               std::max(m_dirty.bottom, r.bottom), std::max(m_dirty.right, r.right));
        return;
    }
    emit dataChanged(index(r.top, r.left), index(r.bottom, r.right));
}

void CGXGridModel::SetValue(ROWCOL row, ROWCOL col, const QString& text)
{
    if (!InRange(row, col))
        return;
    QString& cell = m_rows[size_t(row)][size_t(col)].text;
    // An unchanged text sends no signal, which spares the views a repaint.
    if (cell == text)
        return;
    cell = text;
    Touch(CGXRange(row, col));
}

void CGXGridModel::SetValueRange(const CGXRange& range, const QString& text)
{
    // Makes the many SetValue calls end in at most one dataChanged, or join an outer update that
    // is already open.
    BeginUpdate();
    for (ROWCOL r = std::max(0, range.top); r <= range.bottom && r < int(m_rows.size()); ++r)
        for (ROWCOL c = std::max(0, range.left); c <= range.right && c < m_nCols; ++c)
            SetValue(r, c, text);
    EndUpdate();
}

CGXCellStyle CGXGridModel::GetStyle(ROWCOL row, ROWCOL col) const
{
    return InRange(row, col) ? m_rows[size_t(row)][size_t(col)].style : CGXCellStyle();
}

// Merges rather than replaces: only attributes flagged in style.set are copied, and the others
// stay. Giving an interior to a cell that already has a text colour leaves it with both.
void CGXGridModel::SetStyleRange(const CGXRange& range, const CGXCellStyle& style)
{
    bool any = false;
    for (ROWCOL r = std::max(0, range.top); r <= range.bottom && r < int(m_rows.size()); ++r)
        for (ROWCOL c = std::max(0, range.left); c <= range.right && c < m_nCols; ++c) {
            CGXCellStyle& s = m_rows[size_t(r)][size_t(c)].style;
            if (style.set & CGXCellStyle::TextColor)
                s.textColor = style.textColor;
            if (style.set & CGXCellStyle::Interior)
                s.interior = style.interior;
            if (style.set & CGXCellStyle::HorzAlign)
                s.horzAlign = style.horzAlign;
            if (style.set & CGXCellStyle::FontSize)
                s.fontSize = style.fontSize;
            s.set |= style.set;
            any = true;
        }
    if (any)
        Touch(range);
}

void CGXGridModel::ResetTextColor(ROWCOL row, ROWCOL col)
{
    if (!InRange(row, col))
        return;
    CGXCellStyle& s = m_rows[size_t(row)][size_t(col)].style;
    if (!(s.set & CGXCellStyle::TextColor))
        return;
    // Only the flag is dropped; the stored colour stays but is ignored, and data falls back to the
    // header's or the view's colour.
    s.set &= ~unsigned(CGXCellStyle::TextColor);
    Touch(CGXRange(row, col));
}

void CGXGridModel::SetCoveredCells(const CGXRange& range)
{
    if (!range.IsValid())
        return;
    // A range starting at the same cell takes the place of the earlier one, so a merged area can
    // be resized by setting it again.
    m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(),
                                   [&](const CGXRange& r) { return r.top == range.top && r.left == range.left; }),
                    m_covered.end());
    m_covered.push_back(range);
    Touch(range);
}

// The first range in the list that contains the cell wins. A cell in no range gives a range of
// itself alone, so callers need no special case.
CGXRange CGXGridModel::CoveringRange(ROWCOL row, ROWCOL col) const
{
    for (const CGXRange& r : m_covered)
        if (r.Contains(row, col))
            return r;
    return CGXRange(row, col);
}

void CGXGridModel::BeginUpdate()
{
    ++m_nUpdateDepth;
}

void CGXGridModel::EndUpdate()
{
    // Only the outermost call reports. At depth 0 the test stops before the decrement, so a
    // surplus EndUpdate does not push the count below zero.
    if (m_nUpdateDepth == 0 || --m_nUpdateDepth > 0)
        return;
    if (m_dirty.IsValid()) {
        // Copied and cleared before the signal, so that changes made by a slot during it do not
        // get mixed with the range being reported.
        const CGXRange r = m_dirty;
        m_dirty = CGXRange();
        emit dataChanged(index(r.top, r.left), index(r.bottom, r.right));
    }
}

void CGXGridModel::RemoveRows(ROWCOL first, ROWCOL last)
{
    // The header row cannot be removed: a request for rows 0 to 2 removes 1 and 2.
    first = std::max(first, 1);
    last = std::min(last, int(m_rows.size()) - 1);
    if (first > last)
        return;
    beginRemoveRows(QModelIndex(), first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    endRemoveRows();
}

namespace {
// A cell text read as a number, when the whole text is one.
bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty() && std::isfinite(value);
}
} // namespace

// Sorts rows first to last, both included, by one column in ascending order, leaving the header
// row out. Keys are sorted first and the rows then moved once each into the order found.
void CGXGridModel::SortRows(ROWCOL first, ROWCOL last, ROWCOL col)
{
    first = std::max(first, 1);
    last = std::min(last, int(m_rows.size()) - 1);
    if (first >= last || col < 0 || col >= m_nCols)
        return;
    // Keys are read once per row, not once per comparison.
    struct Key {
        bool numeric;
        double number;
        QString text;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(last - first + 1));
    for (ROWCOL r = first; r <= last; ++r) {
        Key k{false, 0, m_rows[size_t(r)][size_t(col)].text, size_t(r)};
        k.numeric = ReadNumber(k.text, k.number);
        keys.push_back(std::move(k));
    }
    // Two numbers compare by value, so 9 comes before 10, where as texts "10" would come first.
    // The sort is stable, so rows with equal keys keep their order and sorting by a second column
    // first gives a secondary order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.numeric && b.numeric)
            return a.number < b.number;
        return QString::compare(a.text, b.text, Qt::CaseSensitive) < 0;
    });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows are moved out to a second vector, because placing them directly would overwrite some
    // not yet moved. Whole rows travel, so styles stay with their texts.
    std::vector<Row> sorted;
    sorted.reserve(keys.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(m_rows[k.index]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CGXGridModel::SetHeaderRows(int count)
{
    // Never below 1, so row 0 is always treated as a header.
    m_nHeaderRows = std::max(1, count);
}

void CGXGridModel::SetFonts(const QFont& standard, int zoomPercent)
{
    m_standardFont = standard;
    m_nZoom = zoomPercent;
    // The cached fonts were made from the previous font and zoom. No signal is sent here;
    // NotifyAllChanged tells the views to repaint.
    m_fontCache.clear();
}

// Fonts are cached by the unscaled point size, with 0 for cells that set none, so cells of one
// size share an entry. The few sizes in use keep the linear search short.
QFont CGXGridModel::CellFont(ROWCOL row, ROWCOL col) const
{
    const CGXCellStyle style = GetStyle(row, col);
    const int points = (style.set & CGXCellStyle::FontSize) ? style.fontSize : 0;
    for (const auto& [size, font] : m_fontCache)
        if (size == points)
            return font;
    QFont font = m_standardFont;
    // A font set in pixels reports a point size of -1, and 9 is used then. The zoom applies
    // afterwards: 10 points at 150 percent give 15, and the result never falls below 1.
    const double base = points > 0 ? points : (font.pointSizeF() > 0 ? font.pointSizeF() : 9.0);
    font.setPointSizeF(std::max(1.0, base * m_nZoom / 100.0));
    m_fontCache.emplace_back(points, font);
    return font;
}

void CGXGridModel::SetSelection(const std::vector<char>* rows, const std::vector<char>* cols)
{
    // Only the pointers are kept, so the vectors must outlive the model or be replaced by null.
    // Later changes to their content are seen at the next paint, but the caller has to cause it.
    m_pSelRows = rows;
    m_pSelCols = cols;
}

void CGXGridModel::SetHeaderColors(const QColor& interior, const QColor& text)
{
    m_headerInterior = interior;
    m_headerText = text;
}

void CGXGridModel::NotifyAllChanged()
{
    Touch(CGXRange(0, 0, int(m_rows.size()) - 1, m_nCols - 1));
}

int CGXGridModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for children of cells too; a flat table must answer 0 there, or it would look like a
    // tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CGXGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nCols;
}

Qt::ItemFlags CGXGridModel::flags(const QModelIndex& index) const
{
    // Cells are enabled but not selectable, so Qt's own selection stays out of the way of the one
    // given to SetSelection.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant CGXGridModel::data(const QModelIndex& idx, int role) const
{
    const int row = idx.row();
    const int col = idx.column();
    if (!InRange(row, col))
        return {};
    const Cell& cell = m_rows[size_t(row)][size_t(col)];
    const bool header = row < m_nHeaderRows || col == 0;
    // A cell is selected when its row or its column is marked, and headers never are. The size
    // tests allow vectors shorter than the grid: entries past their end count as not selected.
    const bool selected = !header && ((m_pSelRows && size_t(row) < m_pSelRows->size() && (*m_pSelRows)[size_t(row)]) ||
                                      (m_pSelCols && size_t(col) < m_pSelCols->size() && (*m_pSelCols)[size_t(col)]));
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::FontRole:
        return CellFont(row, col);
    case Qt::TextAlignmentRole: {
        // Headers are centred whatever alignment their cells hold; other cells default to left.
        Qt::Alignment h = header ? Qt::AlignHCenter
                                 : ((cell.style.set & CGXCellStyle::HorzAlign) ? cell.style.horzAlign : Qt::AlignLeft);
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        // The order sets the priority: selection, then header colour, then the cell's own
        // interior, which a header cell therefore never shows.
        if (selected)
            return QColor(0x0A, 0x24, 0x6A);
        if (header)
            return m_headerInterior;
        if (cell.style.set & CGXCellStyle::Interior)
            return cell.style.interior;
        return {};
    // Unlike the background, a cell's own text colour comes before the header colour, so single
    // header cells can be given a different text colour.
    case Qt::ForegroundRole:
        if (selected)
            return QColor(Qt::white);
        if (cell.style.set & CGXCellStyle::TextColor)
            return cell.style.textColor;
        if (header)
            return m_headerText;
        return {};
    default:
        return {};
    }
}
