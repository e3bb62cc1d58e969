/*
 * Lets load-test result rows be read as a table on screen, on the clipboard and on paper. The
 * model keeps a list of data row numbers rather than a copy of the rows: refilling rebuilds that
 * list and the column layout for the kind of data, and sorting only reorders it. Headings are
 * ordinary model rows at the top, so table rows are offset by their count wherever they are turned
 * into data rows. The view lays a second table over its viewport to keep those headings in sight,
 * sharing model and selection with it. Copying and printing take their cell text from the same
 * function as the display.
 */
#include "ltanalysis/reportoutputgrid.h"

#include "platform/analyzer/anareportoutputdata.h"
#include "platform/controls/tableprinter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The format must take exactly one double. Its width pads with blanks that are trimmed off again,
// so "%5.2f" turns 3.14159 into " 3.14" and then "3.14".
QString Fmt(const char* format, double v)
{
    return QString::asprintf(format, v).trimmed();
}

QString Int(long long v)
{
    return QString::number(v);
}

} // namespace

CReportOutputTableModel::CReportOutputTableModel(const CAnaReportOutputData& data, QObject* parent)
    : QAbstractTableModel(parent), m_data(data)
{
    Refill();
}

// Can be called again whenever the data or its shown flags change. The rows come back in data
// order, so an earlier sort is lost.
void CReportOutputTableModel::Refill()
{
    // The reset brackets every change to rows, spans and columns, so attached views never see a
    // half-built layout. The grid view lays itself out again on the modelReset that ends it.
    beginResetModel();
    // The kind is kept here and read from here by the other methods, so columns, texts and sort
    // keys agree with each other until the next refill.
    m_kind = m_data.nDataKind;
    m_rows.clear();
    m_spans.clear();
    m_headings.clear();
    const long long n = m_data.nRowsRead();
    // Summary rows are the last nSummaryRows of the data and are listed even when not marked as
    // shown. With 10 rows and 2 summary rows they start at 8. Response data has none, so the start
    // is put past the end.
    const long long summaryFrom = m_kind == GDK_RESPONSE ? n : std::max<long long>(0, n - m_data.nSummaryRows);
    m_rows.reserve(size_t(m_kind == GDK_RESPONSE ? std::max<long long>(m_data.nShownRows, 0) : n));
    for (long long i = 0; i < n; ++i)
        if (m_data.ppRows[size_t(i)].bShown || i >= summaryFrom)
            m_rows.push_back(i);
    // Counts the listed rows before the summary. The loop above adds rows in ascending order, so
    // summary rows form the tail: for listed rows 0, 3, 5, 8, 9 and a summary from 8, this steps
    // down from 5 to 3.
    m_sortable = (long long)m_rows.size();
    while (m_sortable > 0 && m_rows[size_t(m_sortable - 1)] >= summaryFrom)
        --m_sortable;
    const int points = int(std::max<long long>(0, m_data.nPoints));
    switch (m_kind) {
    case GDK_COMPARE:
        // Three heading rows take the parts of a point's label and the fourth takes the label
        // itself. Number and CmdID are single cells spanning all four, and 3 points give 5
        // columns.
        m_headingRows = 4;
        m_columns = 2 + points;
        m_spans.push_back({0, 0, 4, 1});
        m_spans.push_back({0, 1, 4, 1});
        break;
    case GDK_PERFORMANCE:
        m_headingRows = 1;
        m_headings = {QStringLiteral("CmdID"), QStringLiteral("NUM"), QStringLiteral("MEAN"), QStringLiteral("STD DEV")};
        // A point without a label still gets an empty heading, because the column count is taken
        // from the number of headings.
        for (int k = 0; k < points; ++k)
            m_headings << (size_t(k) < m_data.ppPointLabels.size() ? QString::fromStdString(m_data.ppPointLabels[size_t(k)])
                                                                   : QString());
        break;
    case GDK_RESPONSE:
        m_headingRows = 1;
        m_headings = {QStringLiteral("Cmd ID"), QStringLiteral("Ending TS"),      QStringLiteral("Response"),
                      QStringLiteral("Status"), QStringLiteral("Virtual Tester"), QStringLiteral("Script")};
        break;
    case GDK_STATUS:
        m_headingRows = 1;
        m_headings = {QStringLiteral("CmdID"),  QStringLiteral("NUM"),      QStringLiteral("Passed"),
                      QStringLiteral("Failed"), QStringLiteral("% Passed"), QStringLiteral("% Failed")};
        break;
    default:
        m_headingRows = 1;
        break;
    }
    // The extra column is the row number in column 0, which has no entry in m_headings. A kind not
    // handled above is left with that column alone.
    if (m_kind != GDK_COMPARE)
        m_columns = 1 + int(m_headings.size());
    endResetModel();
}

// Turns a table row into an index into ppRows, or -1 for heading rows and rows past the end. With
// 4 heading rows, table row 6 is the third listed row, m_rows[2].
long long CReportOutputTableModel::DataRowOf(int row) const
{
    const long long listed = (long long)row - m_headingRows;
    if (listed < 0 || listed >= (long long)m_rows.size())
        return -1;
    return m_rows[size_t(listed)];
}

// Heading rows count as rows here. A valid parent has no rows because the table is flat, not a
// tree.
int CReportOutputTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A table view counts rows in int; the data never holds more than that.
    return int(std::min<long long>(m_headingRows + (long long)m_rows.size(), INT32_MAX));
}

int CReportOutputTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

Qt::ItemFlags CReportOutputTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString CReportOutputTableModel::HeadingText(int row, int column) const
{
    if (m_kind == GDK_COMPARE) {
        if (column == 1)
            return row == 0 ? QStringLiteral("CmdID") : QString();
        // For column 0 this wraps to a huge value, which is harmless because the next test returns
        // before k is used.
        const size_t k = size_t(column - 2);
        if (column < 2)
            return {};
        if (row < 3)
            return k < m_data.ppPointLabelParts.size() && size_t(row) < m_data.ppPointLabelParts[k].size()
                       ? QString::fromStdString(m_data.ppPointLabelParts[k][size_t(row)])
                       : QString();
        return k < m_data.ppPointLabels.size() ? QString::fromStdString(m_data.ppPointLabels[k]) : QString();
    }
    if (column == 0)
        return {};
    return column - 1 < m_headings.size() ? m_headings[column - 1] : QString();
}

// dataRow picks the record, while listed is its place in the table below the headings. Both are
// needed because column 0 shows the place: after a sort the numbers still run 1, 2, 3 from the
// top. dataRow must be a valid index, which Text ensures through DataRowOf.
QString CReportOutputTableModel::CellText(long long dataRow, int listed, int column) const
{
    const CAnaGraphRow& r = m_data.ppRows[size_t(dataRow)];
    if (column == 0)
        return Int(listed + 1);
    switch (m_kind) {
    case GDK_COMPARE: {
        if (column == 1)
            return QString::fromStdString(r.name);
        const size_t k = size_t(column - 2);
        if (k >= r.values.size())
            return {};
        // dHole marks a point without a value for this command. It is compared exactly, so it has
        // to be stored unchanged in the row.
        return r.values[k] == m_data.dHole ? QStringLiteral("N/A") : Fmt("%5.2f", r.values[k]);
    }
    case GDK_PERFORMANCE:
        switch (column) {
        case 1: return QString::fromStdString(r.name);
        case 2: return Int(r.nNum);
        case 3: return Fmt("%6.2f", r.dMean);
        case 4: return Fmt("%6.2f", r.dStdDev);
        default: {
            // The point values follow the four fixed columns and the row number, so column 5 shows
            // values[0]. A row with fewer values than there are points gets blank cells at its
            // end.
            const size_t k = size_t(column - 5);
            return k < r.values.size() ? Fmt("%6.2f", r.values[k]) : QString();
        }
        }
    case GDK_RESPONSE:
        switch (column) {
        case 1: return QString::fromStdString(r.name);
        case 2: return Fmt("%.f", r.dEnd);
        // The response time is not stored but derived as end minus start. SortKey repeats the same
        // subtraction, and the two must stay alike for the order to match the shown figures.
        case 3: return Fmt("%.f", r.dEnd - r.dStart);
        case 4: return r.bPassed ? QStringLiteral("Pass") : QStringLiteral("Fail");
        case 5: return QString::fromStdString(r.strTester);
        case 6: return QString::fromStdString(r.strScript);
        default: return {};
        }
    case GDK_STATUS:
        switch (column) {
        case 1: return QString::fromStdString(r.name);
        case 2: return Int(r.nNum);
        case 3: return Int(r.nPassed);
        case 4: return Int(r.nFailed);
        case 5: return Fmt("%3.2f", r.dPctPassed);
        case 6: return Fmt("%3.2f", r.dPctFailed);
        default: return {};
        }
    default:
        return {};
    }
}

// The one source of cell text for display, width measuring, copying and printing. A position
// outside the table gives an empty string rather than an error.
QString CReportOutputTableModel::Text(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_columns)
        return {};
    if (row < m_headingRows)
        return HeadingText(row, column);
    const long long dataRow = DataRowOf(row);
    return dataRow < 0 ? QString() : CellText(dataRow, row - m_headingRows, column);
}

QVariant CReportOutputTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(row, column);
    case Qt::TextAlignmentRole: {
        if (row < m_headingRows)
            return int(Qt::AlignCenter);
        // Figures go right and text goes left. Response data has figures only in columns 2 and 3;
        // in the other kinds everything from column 2 on is a number.
        const bool right = m_kind == GDK_RESPONSE ? column == 2 || column == 3 : column >= 2;
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (row < m_headingRows || column == 0)
            return QApplication::palette().button();
        return {};
    case Qt::FontRole:
        if (row < m_headingRows) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

// Gives the number to sort by, or sets numeric to false when the column has to be sorted as text.
// The column numbers must match those in CellText. Raw values are returned, so the order is finer
// than the rounded text: 1.001 sorts before 1.004 though both show as 1.00.
double CReportOutputTableModel::SortKey(long long dataRow, int column, bool& numeric) const
{
    const CAnaGraphRow& r = m_data.ppRows[size_t(dataRow)];
    numeric = true;
    switch (m_kind) {
    case GDK_COMPARE:
        if (column >= 2 && size_t(column - 2) < r.values.size())
            return r.values[size_t(column - 2)];
        break;
    case GDK_PERFORMANCE:
        if (column == 2) return double(r.nNum);
        if (column == 3) return r.dMean;
        if (column == 4) return r.dStdDev;
        if (column >= 5 && size_t(column - 5) < r.values.size())
            return r.values[size_t(column - 5)];
        break;
    case GDK_RESPONSE:
        if (column == 2) return r.dEnd;
        if (column == 3) return r.dEnd - r.dStart;
        break;
    case GDK_STATUS:
        if (column == 2) return double(r.nNum);
        if (column == 3) return double(r.nPassed);
        if (column == 4) return double(r.nFailed);
        if (column == 5) return r.dPctPassed;
        if (column == 6) return r.dPctFailed;
        break;
    default:
        break;
    }
    // Sorting by the number column uses the data row and so brings back the original order, not
    // the numbers currently shown.
    if (column == 0)
        return double(dataRow);
    numeric = false;
    return 0;
}

// Reorders only the first m_sortable entries, so summary rows stay at the bottom in either
// direction. Fewer than two such rows need no sort, and the same test makes sure that
// m_rows.front() exists.
void CReportOutputTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns || m_sortable < 2)
        return;
    // Announced before the persistent indexes are read, because a selection model creates its own
    // in answer to this signal, and they would otherwise be missing from the list.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The old order is needed after the sort to tell which data row each persistent index stood
    // on.
    std::vector<long long> oldRows(m_rows.begin(), m_rows.begin() + m_sortable);
    bool numeric = false;
    // Only numeric matters here, the key itself is dropped. The first row decides for the whole
    // column whether it is sorted as numbers or as text.
    SortKey(m_rows.front(), column, numeric);
    const bool desc = order == Qt::DescendingOrder;
    auto begin = m_rows.begin(), end = m_rows.begin() + m_sortable;
    if (numeric) {
        // Keys first, so that the comparison reads no row twice.
        std::vector<std::pair<double, long long>> keyed;
        keyed.reserve(size_t(m_sortable));
        for (auto it = begin; it != end; ++it) {
            bool dummy = false;
            keyed.emplace_back(SortKey(*it, column, dummy), *it);
        }
        // Descending uses a reversed comparison instead of reversing the result, so equal keys
        // keep their previous order both ways. Sorting by one column and then by another therefore
        // leaves the first order within ties.
        std::stable_sort(keyed.begin(), keyed.end(), [desc](const auto& a, const auto& b) {
            return desc ? a.first > b.first : a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_rows[i] = keyed[i].second;
    } else {
        const int c = column;
        // Text key for the columns without a number. Those with no case of their own fall back to
        // the command name.
        auto name = [&](long long row) -> QString {
            const CAnaGraphRow& r = m_data.ppRows[size_t(row)];
            if (m_kind == GDK_RESPONSE && c == 4)
                return r.bPassed ? QStringLiteral("Pass") : QStringLiteral("Fail");
            if (m_kind == GDK_RESPONSE && c == 5)
                return QString::fromStdString(r.strTester);
            if (m_kind == GDK_RESPONSE && c == 6)
                return QString::fromStdString(r.strScript);
            return QString::fromStdString(r.name);
        };
        std::vector<std::pair<QString, long long>> keyed;
        keyed.reserve(size_t(m_sortable));
        for (auto it = begin; it != end; ++it)
            keyed.emplace_back(name(*it), *it);
        std::stable_sort(keyed.begin(), keyed.end(), [desc](const auto& a, const auto& b) {
            const int cmp = a.first.compare(b.first, Qt::CaseInsensitive);
            return desc ? cmp > 0 : cmp < 0;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_rows[i] = keyed[i].second;
    }
    // Persistent indexes (the selection) follow their rows.
    if (!before.isEmpty()) {
        // Maps a data row to its new place in the list. For example, with one heading row, an
        // index on table row 3 was listed row 2; if oldRows[2] is 7 and where[7] is now 0, the
        // index moves to table row 1.
        std::vector<long long> where(size_t(m_data.nRowsRead()), -1);
        for (long long i = 0; i < m_sortable; ++i)
            where[size_t(m_rows[size_t(i)])] = i;
        QModelIndexList after;
        for (const QModelIndex& idx : before) {
            const long long listed = (long long)idx.row() - m_headingRows;
            // Indexes on heading or summary rows stay as they are, since the sort does not move
            // those rows. They must still be added, because before and after are matched by
            // position.
            if (listed < 0 || listed >= m_sortable) {
                after << idx;
                continue;
            }
            after << index(int(where[size_t(oldRows[size_t(listed)])] + m_headingRows), idx.column());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------------------

CReportOutputGridView::CReportOutputGridView(CReportOutputTableModel* model, QWidget* parent)
    : QTableView(parent), m_model(model)
{
    // The headings are rows of the model, so the built-in headers would only add a second,
    // numbered set.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Every row is one line high: the view never measures a million rows.
    // The height is set before the model comes, so that no row is resized
    // (and told about) one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setModel(model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The overlay shows the same model from its top row, cut to the height of the headings, so
    // they stay visible while the data scrolls beneath it.
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozenHeadingRows"));
    m_frozen->horizontalHeader()->hide();
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setModel(model);
    // Must follow both setModel calls, since setModel gives a view a new selection model. Sharing
    // it makes a selection show in both tables and lets copying ask only one of them.
    m_frozen->setSelectionModel(selectionModel());
    // Keeps the keyboard with the main view, whose key handler does the copying.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setWordWrap(false);
    // Puts the viewport below the overlay among the child widgets; otherwise it would cover the
    // frozen headings.
    viewport()->stackUnder(m_frozen);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { m_frozen->setColumnWidth(section, size); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozen->horizontalScrollBar(), &QScrollBar::setValue);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChangedTo(HasSelectedCells()); });
    // Connected after both tables have taken the model, so they have handled the reset themselves
    // by the time spans and widths are set again.
    connect(model, &QAbstractItemModel::modelReset, this, &CReportOutputGridView::ApplyLayout);
    ApplyLayout();
}

void CReportOutputGridView::ApplyLayout()
{
    clearSpans();
    m_frozen->clearSpans();
    for (const auto& s : m_model->Spans()) {
        setSpan(s.row, s.column, s.rows, s.columns);
        m_frozen->setSpan(s.row, s.column, s.rows, s.columns);
    }
    // Widths in characters of the widest text, measured on at most a few
    // thousand rows; the Response table keeps the default widths.
    const int kind = m_model->Spans().empty() ? 0 : GDK_COMPARE;
    const int charWidth = fontMetrics().averageCharWidth();
    const int rows = m_model->rowCount();
    const int measured = std::min(rows, 5000);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        qsizetype widest = 0;
        for (int r = 0; r < measured; ++r)
            widest = std::max(widest, m_model->Text(r, c).size());
        const int extra = (c == 1 && kind != GDK_COMPARE) ? 1 : 2;
        // With characters 7 pixels wide, a widest text of 10 characters and 2 extra, the column
        // becomes 12 * 7 + 8 = 92 pixels.
        setColumnWidth(c, std::max<int>(int(widest + extra) * charWidth + 8, 3 * charWidth));
    }
    // The resize signal is not sent for a column whose width did not change, so the widths are
    // also copied outright.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_frozen->setColumnWidth(c, columnWidth(c));
    PlaceFrozen();
}

// Fits the overlay to the viewport's top edge, never taller than the viewport itself. Has to run
// again whenever the viewport size, the heading count or the column widths change.
void CReportOutputGridView::PlaceFrozen()
{
    const int height = m_model->HeadingRows() * verticalHeader()->defaultSectionSize();
    const QRect vp = viewport()->geometry();
    m_frozen->setGeometry(vp.left(), vp.top(), vp.width(), std::min(height, vp.height()));
    // The range is set before the value, because a scroll bar clamps its value to the current
    // range and the headings would stop short of the data columns.
    m_frozen->horizontalScrollBar()->setRange(horizontalScrollBar()->minimum(), horizontalScrollBar()->maximum());
    m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_frozen->show();
}

void CReportOutputGridView::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    PlaceFrozen();
}

void CReportOutputGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only sideways movement is passed on; vertical scrolling must leave the headings where they
    // are.
    if (dx)
        m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

bool CReportOutputGridView::HasSelectedCells() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

// Builds tab-separated text that keeps the shape of the selection. If only the cells at row 2,
// column 1 and row 4, column 3 are selected, the result is three lines of three cells, with the
// unselected ones empty. Each line ends in a newline, the last one too.
QString CReportOutputGridView::SelectionText() const
{
    if (!HasSelectedCells())
        return {};
    // The bounding rows and columns of the selection, one line per row.
    int top = INT32_MAX, bottom = -1, left = INT32_MAX, right = -1;
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << (selectionModel()->isSelected(m_model->index(row, c)) ? m_model->Text(row, c) : QString());
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

// With nothing selected the clipboard keeps its present content.
void CReportOutputGridView::CopySelection() const
{
    if (HasSelectedCells())
        QApplication::clipboard()->setText(SelectionText());
}

void CReportOutputGridView::keyPressEvent(QKeyEvent* e)
{
    // Taken before the base class sees the key, because its own handling copies just the current
    // cell.
    if (e->matches(QKeySequence::Copy)) {
        CopySelection();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void CReportOutputGridView::contextMenuEvent(QContextMenuEvent* e)
{
    emit contextMenuAt(e->globalPos());
    e->accept();
}

// Prints the listed rows in their current sort order, without the number column. The heading rows
// are not printed as data but become the column titles.
int CReportOutputGridView::Print(QPrinter& printer, const QString& title,
                                 const std::function<void(QPainter&, const QRect&)>& firstPage) const
{
    const int headings = m_model->HeadingRows();
    QList<PrintColumn> columns;
    for (int c = 1; c < m_model->columnCount(); ++c) {
        QStringList parts;
        for (int r = 0; r < headings; ++r)
            if (const QString t = m_model->Text(r, c); !t.isEmpty())
                parts << t;
        // Several heading rows are joined into one title with blanks between them, skipping empty
        // ones, so the lower cells of the spanned CmdID heading add nothing.
        columns << PrintColumn{parts.join(u' '), columnWidth(c)};
    }
    const long rows = long(m_model->rowCount() - headings);
    // The printer counts data rows from 0, so the heading count is added to reach the table row:
    // with 4 headings, its row 0 is table row 4.
    CTablePrinter printerOfTable(title, columns, rows, [this, headings](long r) {
        PrintRow row;
        for (int c = 1; c < m_model->columnCount(); ++c)
            row.cells << m_model->Text(int(r) + headings, c);
        return row;
    });
    // An empty function is not passed on, so callers without something of their own for the first
    // page can hand in none.
    if (firstPage)
        printerOfTable.SetFirstPage(firstPage);
    return printerOfTable.Print(printer);
}
