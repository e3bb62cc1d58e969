/*
 * Shows assets as table cells and writes edited cells back as asset properties. Load reads the
 * assets, then builds column pairs and rows; typing, Paste, Cut and the pick menu all end in
 * itemChanged, where OnItemChanged marks the cell, and Save writes the marked cells row by row.
 * m_configurations and m_attributes run parallel to the rows and column pairs, so a change to the
 * table's shape must change them too. m_filling is a counter raised while the grid itself alters
 * cells, so that such changes are not taken for the user's.
 */
#include "app/controls/vexconfiggrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Holds true on a value cell whose text is not yet saved; Save clears it with an invalid variant.
constexpr int kDirtyRole = Qt::UserRole + 1;
constexpr int kPickWidth = 18;
const QString kPickMark = QStringLiteral("\u25BE");

QString TextOf(const QVariant& v) { return v.isValid() ? v.toString() : QString(); }

} // namespace

CVexConfigGrid::CVexConfigGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("ConfigurationGrid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The selection stays one block, and Copy and Cut look only at the first range.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, &CVexConfigGrid::OnItemChanged);
    Reset();
}

// Leaves a 1 x 1 table holding just the empty corner cell. m_readOnly is kept, so cells filled
// afterwards follow the mode set before.
void CVexConfigGrid::Reset()
{
    ++m_filling;
    clear();
    m_configurations.clear();
    m_attributes.clear();
    setRowCount(1);
    setColumnCount(1);
    FillHeaderCell(0, 0, QString());
    setColumnWidth(0, 160);
    m_modified = false;
    --m_filling;
}

void CVexConfigGrid::FillHeaderCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(palette().button());
    QFont f = font();
    f.setBold(true);
    item->setFont(f);
    setItem(row, column, item);
}

// The value cell takes its edit flag from m_readOnly, so rows and pairs added later match the
// current mode. The pick cell is never editable; its mark cannot be typed over.
void CVexConfigGrid::FillPair(int row, int column, const QString& value)
{
    auto* cell = new QTableWidgetItem(value);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (m_readOnly ? Qt::NoItemFlags : Qt::ItemIsEditable));
    setItem(row, column, cell);
    auto* pick = new QTableWidgetItem(kPickMark);
    pick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    pick->setTextAlignment(Qt::AlignCenter);
    setItem(row, column + 1, pick);
}

void CVexConfigGrid::FillValueCells(int row)
{
    const vex::IVexAssetPtr& configuration = m_configurations[row - 1];
    // Pair k has its value in column 2k + 1: k = 0 gives column 1, k = 1 column 3.
    for (int k = 0; k < m_attributes.size(); ++k)
        FillPair(row, 2 * k + 1, TextOf(configuration->Property(m_attributes[k].attribute->Name())));
}

void CVexConfigGrid::AppendConfigurationRow(const vex::IVexAssetPtr& configuration)
{
    ++m_filling;
    // The list grows before the cells are filled, because FillValueCells looks up
    // m_configurations[row - 1]. With a header and two rows, the new row is 3 and its list index
    // 2.
    m_configurations << configuration;
    const int row = rowCount();
    setRowCount(row + 1);
    FillHeaderCell(row, 0, configuration->Name());
    FillValueCells(row);
    --m_filling;
}

void CVexConfigGrid::AppendAttributePair(const vex::IVexAssetPtr& attribute)
{
    ++m_filling;
    m_attributes << Column{attribute, attribute->Property(QLatin1String(kValuesProperty)).toStringList()};
    // One header column plus whole pairs makes the count odd, so the new pair starts at an odd
    // column: with two attributes the count is 5 and the pair takes 5 and 6.
    const int column = columnCount();
    setColumnCount(column + 2);
    FillHeaderCell(0, column, attribute->Name());
    FillHeaderCell(0, column + 1, QString());
    setSpan(0, column, 1, 2);
    setColumnWidth(column, 120);
    setColumnWidth(column + 1, kPickWidth);
    // Fills the new pair for rows already shown. During Load there are none yet, and the rows fill
    // themselves later.
    for (int row = 1; row < rowCount(); ++row)
        FillPair(row, column, TextOf(m_configurations[row - 1]->Property(attribute->Name())));
    --m_filling;
}

void CVexConfigGrid::Load(const vex::IVexProjectPtr& project)
{
    // Read everything first, so a failure leaves the grid as it was.
    QList<vex::IVexAssetPtr> configurations, attributes;
    if (project) {
        const auto c = project->AllAssets(QStringLiteral("Configuration"));
        // Items are numbered from 1, and a null collection ends the loop before its first pass.
        for (long i = 1; c && i <= c->Count(); ++i)
            configurations << c->Item(i);
        const auto a = project->AllAssets(QStringLiteral("ConfigurationAttribute"));
        for (long i = 1; a && i <= a->Count(); ++i)
            attributes << a->Item(i);
    }
    m_project = project;
    Reset();
    // Attributes come first, so that each configuration row finds all its pairs in place when it
    // is appended.
    for (const auto& a : attributes)
        AppendAttributePair(a);
    for (const auto& c : configurations)
        AppendConfigurationRow(c);
    if (rowCount() > 1 && columnCount() > 1)
        setCurrentCell(1, 1);
}

// The flag is not used. A null attribute also answers 1, like a name already shown.
long CVexConfigGrid::AddAttribute(const vex::IVexAssetPtr& attribute, long)
{
    if (!attribute || FindAttribute(attribute->Name()) >= 0)
        return 1;
    AppendAttributePair(attribute);
    return 0;
}

bool CVexConfigGrid::AddConfiguration(const vex::IVexAssetPtr& configuration, long)
{
    if (!configuration)
        return false;
    for (const auto& c : m_configurations)
        if (c->Name() == configuration->Name())
            return false;
    AppendConfigurationRow(configuration);
    return true;
}

vex::IVexAssetPtr CVexConfigGrid::GetConfiguration(long row) const
{
    return row >= 1 && row <= m_configurations.size() ? m_configurations[int(row) - 1] : nullptr;
}

vex::IVexAssetPtr CVexConfigGrid::GetAttribute(long column) const
{
    if (column < 1 || column >= columnCount())
        return nullptr;
    // Either column of a pair leads to the same attribute: columns 3 and 4 both start at 3 and
    // give k = 1.
    const int k = (PairStart(int(column)) - 1) / 2;
    return k < m_attributes.size() ? m_attributes[k].attribute : nullptr;
}

void CVexConfigGrid::DeleteConfiguration(long row)
{
    const vex::IVexAssetPtr configuration = GetConfiguration(row);
    if (!configuration)
        return;
    // The datastore goes first: if Delete throws, the row and its list entry are still there and
    // still match.
    configuration->Delete();
    ++m_filling;
    m_configurations.removeAt(int(row) - 1);
    removeRow(int(row));
    --m_filling;
}

void CVexConfigGrid::DeleteAttribute(long column)
{
    const vex::IVexAssetPtr attribute = GetAttribute(column);
    if (!attribute)
        return;
    attribute->Delete();
    const int start = PairStart(int(column));
    ++m_filling;
    m_attributes.removeAt((start - 1) / 2);
    // The right column goes first, so that start still names the left one. For column 4, start is
    // 3, list entry 1 is removed, then columns 4 and 3.
    removeColumn(start + 1);
    removeColumn(start);
    --m_filling;
}

long CVexConfigGrid::Save(const vex::IVexProjectPtr& project)
{
    if (project)
        m_project = project;
    // Text still in an open cell editor must reach its cell first, or this save would miss it.
    PrepareColumnUpdate();
    for (int row = 1; row < rowCount(); ++row) {
        const vex::IVexAssetPtr& configuration = m_configurations[row - 1];
        // The row's marks are cleared only after its Commit returns. If a write throws, this row's
        // cells stay marked and m_modified stays true, so a later Save tries them again, while
        // rows already committed are not written twice.
        QList<QTableWidgetItem*> written;
        for (int k = 0; k < m_attributes.size(); ++k) {
            QTableWidgetItem* cell = item(row, 2 * k + 1);
            if (!cell || !cell->data(kDirtyRole).toBool())
                continue;
            configuration->SetProperty(m_attributes[k].attribute->Name(), cell->text());
            written << cell;
        }
        if (written.isEmpty())
            continue;
        configuration->Commit();
        // Changing a role emits itemChanged too; without the counter OnItemChanged would mark the
        // cell again at once.
        ++m_filling;
        for (QTableWidgetItem* cell : written)
            cell->setData(kDirtyRole, QVariant());
        --m_filling;
    }
    m_modified = false;
    return 0;
}

long CVexConfigGrid::UpdateAttributeColumn(long column)
{
    if (column < 1 || column >= columnCount())
        return 1;
    const int start = PairStart(int(column));
    Column& c = m_attributes[(start - 1) / 2];
    // The name is copied before Refresh, since the comparison below needs the one from before.
    // Cells with unsaved text are skipped there, so a rename does not overwrite what the user
    // typed.
    const QString oldName = c.attribute->Name();
    c.attribute->Refresh();
    c.values = c.attribute->Property(QLatin1String(kValuesProperty)).toStringList();
    ++m_filling;
    item(0, start)->setText(c.attribute->Name());
    // A renamed attribute: the configurations keep their values under the
    // new name only once saved; the cells show what is stored.
    if (oldName != c.attribute->Name())
        for (int row = 1; row < rowCount(); ++row)
            if (QTableWidgetItem* cell = item(row, start); cell && !cell->data(kDirtyRole).toBool())
                cell->setText(TextOf(m_configurations[row - 1]->Property(c.attribute->Name())));
    --m_filling;
    return 0;
}

long CVexConfigGrid::PrepareColumnUpdate()
{
    // Commits an open cell editor's text into its cell and closes it.
    if (state() == QAbstractItemView::EditingState) {
        // The search also returns widgets nested inside an editor; the parent test keeps only
        // direct children of the viewport. Committing goes through itemChanged, so the cell is
        // marked like any other edit.
        for (QWidget* w : viewport()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->parentWidget() == viewport()) {
                commitData(w);
                closeEditor(w, QAbstractItemDelegate::NoHint);
                break;
            }
        }
    }
    return 0;
}

long CVexConfigGrid::FindAttribute(const QString& name) const
{
    for (int k = 0; k < m_attributes.size(); ++k)
        if (m_attributes[k].attribute->Name() == name)
            return 2 * k + 1;
    return -1;
}

void CVexConfigGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ApplyReadOnly();
}

// Steps over the value columns 1, 3, 5 and so on; pick cells need no change. Setting flags emits
// itemChanged, hence the counter.
void CVexConfigGrid::ApplyReadOnly()
{
    ++m_filling;
    for (int row = 1; row < rowCount(); ++row)
        for (int column = 1; column < columnCount(); column += 2)
            if (QTableWidgetItem* cell = item(row, column))
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                               (m_readOnly ? Qt::NoItemFlags : Qt::ItemIsEditable));
    --m_filling;
}

long CVexConfigGrid::GetSelectedCell(long& row, long& column) const
{
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        row = column = -1;
        return 1;
    }
    row = at.row();
    column = at.column();
    return 0;
}

// Equal text is left alone, so pasting or picking the value already shown does not mark the grid
// as modified.
void CVexConfigGrid::SetValue(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell && cell->text() != text)
        cell->setText(text);   // itemChanged marks it
}

void CVexConfigGrid::OnItemChanged(QTableWidgetItem* cell)
{
    // Header and pick cells hold nothing to save. The counter raised below also stops the nested
    // call that setData causes here.
    if (m_filling || !cell || cell->row() < 1 || !IsValueColumn(cell->column()))
        return;
    ++m_filling;
    cell->setData(kDirtyRole, true);
    --m_filling;
    m_modified = true;
    emit Modified();
}

bool CVexConfigGrid::Copy()
{
    const auto ranges = selectedRanges();
    // With nothing selected the current cell stands in for the range; without a current cell its
    // row is -1 and the copy fails.
    QTableWidgetSelectionRange r = ranges.isEmpty() ? QTableWidgetSelectionRange(currentRow(), currentColumn(),
                                                                                  currentRow(), currentColumn())
                                                    : ranges.first();
    if (r.topRow() < 0)
        return false;
    QStringList lines;
    for (int row = std::max(1, r.topRow()); row <= r.bottomRow(); ++row) {
        QStringList cells;
        // Pick columns are left out, so neighbouring values become neighbouring fields: columns 1
        // to 4 give two fields a line. Paste relies on this spacing.
        for (int column = std::max(1, r.leftColumn()); column <= r.rightColumn(); ++column)
            if (IsValueColumn(column) && item(row, column))
                cells << item(row, column)->text();
        if (!cells.isEmpty())
            lines << cells.join(u'\t');
    }
    if (lines.isEmpty())
        return false;
    QApplication::clipboard()->setText(lines.join(u'\n'));
    return true;
}

bool CVexConfigGrid::Paste()
{
    if (m_readOnly)
        return false;
    const int top = currentRow();
    // A current pick cell stands for its value cell, 4 becoming 3. Header column 0 gives -1 and is
    // refused below.
    const int left = IsValueColumn(currentColumn()) ? currentColumn() : PairStart(currentColumn());
    if (top < 1 || left < 1)
        return false;
    QString text = QApplication::clipboard()->text();
    // One final line break is dropped, as it would otherwise add an empty line and blank a cell in
    // the next row.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return false;
    const QStringList lines = text.split(u'\n');
    // Fields beyond the last row or column are dropped; the grid does not grow. Field j goes to
    // left + 2j, so from column 3 three fields land in 3, 5 and 7. The carriage return of a CR LF
    // line end is removed.
    for (int i = 0; i < lines.size() && top + i < rowCount(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        for (int j = 0; j < cells.size() && left + 2 * j < columnCount(); ++j)
            SetValue(top + i, left + 2 * j, QString(cells[j]).remove(u'\r'));
    }
    return true;
}

bool CVexConfigGrid::Cut()
{
    // Copy runs first, and nothing is cleared if it found no value cells. The range is then worked
    // out the same way as in Copy.
    if (m_readOnly || !Copy())
        return false;
    const auto ranges = selectedRanges();
    QTableWidgetSelectionRange r = ranges.isEmpty() ? QTableWidgetSelectionRange(currentRow(), currentColumn(),
                                                                                  currentRow(), currentColumn())
                                                    : ranges.first();
    for (int row = std::max(1, r.topRow()); row <= r.bottomRow(); ++row)
        for (int column = std::max(1, r.leftColumn()); column <= r.rightColumn(); ++column)
            if (IsValueColumn(column))
                SetValue(row, column, QString());
    return true;
}

// Reads the cells, not the datastore, so unsaved edits are included. An unknown name gives an
// empty string, just like an empty cell.
QString CVexConfigGrid::Value(const QString& configuration, const QString& attribute) const
{
    const long column = FindAttribute(attribute);
    for (int row = 1; row < rowCount(); ++row)
        if (item(row, 0) && item(row, 0)->text() == configuration && column > 0)
            return item(row, int(column)) ? item(row, int(column))->text() : QString();
    return {};
}

void CVexConfigGrid::OfferValues(int row, int column)
{
    const int start = PairStart(column);
    const QStringList& values = m_attributes[(start - 1) / 2].values;
    if (m_readOnly || values.isEmpty())
        return;
    QMenu menu(this);
    for (const QString& v : values)
        menu.addAction(v);
    // The menu opens under the value cell, not under the pick cell. Closing it without a choice
    // returns null and changes nothing.
    const QRect cell = visualRect(model()->index(row, start));
    if (QAction* chosen = menu.exec(viewport()->mapToGlobal(cell.bottomLeft())))
        SetValue(row, start, chosen->text());
}

void CVexConfigGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the clicked cell is already current when the menu opens and
    // blocks here.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at.row() >= 1 && at.column() >= 2 && at.column() % 2 == 0)
        OfferValues(at.row(), at.column());
}

void CVexConfigGrid::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex at = currentIndex();
    // Space and Alt+Down open the list only from a pick cell; on a value cell they go to the base
    // class as usual.
    if (at.isValid() && at.row() >= 1 && at.column() >= 2 && at.column() % 2 == 0 &&
        (event->key() == Qt::Key_Space || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        OfferValues(at.row(), at.column());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CVexConfigGrid::contextMenuEvent(QContextMenuEvent* event)
{
    long row = -1, column = -1, x = -1, y = -1;
    // A keyboard request uses the current cell and leaves x and y at -1. A click outside the cells
    // does the reverse: row and column stay -1, but the position is reported.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        GetSelectedCell(row, column);
    } else {
        // The viewport's events arrive here in the viewport's coordinates.
        const QPoint inViewport = viewport()->mapFromGlobal(event->globalPos());
        const QModelIndex at = indexAt(inViewport);
        if (at.isValid()) {
            // The cell under the pointer becomes current, so that commands working on the current
            // cell act on it.
            setCurrentIndex(at);
            row = at.row();
            column = at.column();
        }
        const QPoint inGrid = viewport()->mapTo(this, inViewport);
        x = inGrid.x();
        y = inGrid.y();
    }
    event->accept();
    emit ContextMenuRequested(row, column, 0, x, y);
}
