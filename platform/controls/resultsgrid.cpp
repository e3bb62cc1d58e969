/*
 * Shows the results of one log in a row-selecting table and forwards the host's operations to a
 * model that does the reading, filtering, sorting and saving. LoadLog fills the model and
 * AfterLoad then gives the user a current row, on which the single-row queries work. Operations
 * that return a status mostly turn a datastore exception into its code, so the host sees a number
 * instead of a throw. Reloading and saving put the selection back by row number. Printing hands
 * the same model cells to CTablePrinter row by row.
 */
#include "platform/controls/resultsgrid.h"

#include "platform/controls/errortext.h"
#include "platform/win/messagebox.h"
#include "platform/win/waitcursor.h"
#include "platform/controls/tableprinter.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr long kFailed = static_cast<long>(0x80004005u);   // the generic failure code

long StatusOf(const _com_error& e) { return e.Error(); }

// Runs a datastore call and answers its status: 0, or the failure code.
template <typename F>
long Status(F&& call)
{
    // Only _com_error becomes a status here; an exception of another type passes through to the
    // caller.
    try {
        call();
    } catch (const _com_error& e) {
        return StatusOf(e);
    }
    return 0;
}
} // namespace

CResultsGrid::CResultsGrid(QWidget* parent)
    : QWidget(parent), m_model(new CCaseResultModel(this)), m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("Grid Display"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // setModel gives the view a new selection model, so the connection to selectionModel() below
    // has to come after it.
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Uniform rows: the header never measures a row's contents.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView* columns = m_view->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    // Every header readable at first; the test case name gets the room.
    for (int c = 0; c < CCaseResultModel::ColumnCount; ++c) {
        const QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 24 pixels leave room beside the title: a 90 pixel title gives a 114 pixel column,
        // while a 60 pixel one gets the minimum of 100.
        columns->resizeSection(c, std::max(100, columns->fontMetrics().horizontalAdvance(title) + 24));
    }
    columns->resizeSection(CCaseResultModel::NameCol, 220);
    connect(columns, &QHeaderView::sectionClicked, this, &CResultsGrid::OnHeaderClicked);
    // Context menu events go to the viewport or the row header, not to this widget, so both are
    // filtered; eventFilter tells them apart by the watched object.
    m_view->viewport()->installEventFilter(this);
    rows->installEventFilter(this);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CResultsGrid::selectionChanged);
    // A model reset clears the selection without the selection model emitting selectionChanged, so
    // listeners are told through the reset itself.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CResultsGrid::selectionChanged);
}

// The project and application are stored before the log is read, so they are replaced even when
// the load fails. A failed load falls back to the null log, which leaves an empty grid rather than
// a partly loaded one.
long CResultsGrid::LoadLog(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log,
                           QObject* application)
{
    m_project = project;
    m_application = application;
    try {
        m_model->SetLog(log);
    } catch (const _com_error& e) {
        m_model->SetLog(nullptr);
        return StatusOf(e);
    }
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    return 0;
}

// Does nothing on an empty grid or when a row is already selected, so calling it again does not
// move the user's selection. The result is 0 in either case.
long CResultsGrid::AfterLoad()
{
    if (RowCount() > 0 && SelectedRow() < 0)
        SelectRow(0);
    return 0;
}

long CResultsGrid::RowCount() const { return m_model->rowCount(); }

// Answers the current row, and only if it is selected too. With several rows selected this is the
// one the user touched last; after a Ctrl+click that deselects a row, that row is still current
// but the answer is -1, even if other rows remain selected.
long CResultsGrid::SelectedRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (!current.isValid() || !m_view->selectionModel()->isRowSelected(current.row(), {}))
        return -1;
    return current.row();
}

// Replaces any multiple selection with this one row. The Rows flag matters: isRowSelected, which
// SelectedRow relies on, wants the whole row selected and not just the cell in column 0. The
// callers in this class check the row's range first.
void CResultsGrid::SelectRow(long row)
{
    const QModelIndex index = m_model->index(static_cast<int>(row), 0);
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QString CResultsGrid::GetSelectedTestCaseId() const
{
    const auto result = GetSelectedResult();
    return result ? result->Record().testCaseKey : QString();
}

vex::IVexCaseResultPtr CResultsGrid::GetSelectedResult() const
{
    const long row = SelectedRow();
    return row < 0 ? nullptr : m_model->ResultAt(row);
}

long CResultsGrid::PromoteAll()
{
    CWaitCursor wait;   // reads every result the filter shows
    return Status([this] { m_model->SetAllPromoted(true); });
}

long CResultsGrid::UnpromoteAll()
{
    CWaitCursor wait;
    return Status([this] { m_model->SetAllPromoted(false); });
}

long CResultsGrid::SetResultFilter(short resultClass, long value)
{
    return Status([&] { m_model->ToggleFilter(resultClass, value); });
}

// The row is remembered by position before the save and selected again afterwards, after a failure
// too, provided the grid still has that many rows. A multiple selection shrinks to that one row.
long CResultsGrid::SaveResults(bool closing)
{
    Q_UNUSED(closing);   // the log closing saves the same way
    const long row = SelectedRow();
    long status = 0;
    // The text is taken inside the catch, where the exception still exists, and shown later. The
    // inner block ends the wait cursor first, so the message box appears with the normal pointer.
    QString failure;
    {
        CWaitCursor wait;
        try {
            m_model->Save();
        } catch (const _com_error& e) {
            status = StatusOf(e);
            failure = ErrorText(e);
        }
    }
    if (row >= 0 && row < RowCount())
        SelectRow(row);
    if (status != 0)
        AfxMessageBox(tr("The test case results could not be saved.\n%1").arg(failure), MB_OK | MB_ICONWARNING);
    return status;
}

bool CResultsGrid::IsModified() const { return m_model->IsModified(); }

// Keys 1 to 4 are cast straight to the Sort values and sit one above their header sections, so key
// 3 puts the arrow on section 2. Other keys are refused before the model is touched. The order is
// always ascending, and the arrow moves only once the model has sorted.
long CResultsGrid::SortBy(short key)
{
    if (key < 1 || key > 4)
        return kFailed;
    try {
        m_model->SetSort(static_cast<vex::CaseResultQuery::Sort>(key), false);
    } catch (const _com_error& e) {
        return StatusOf(e);
    }
    m_view->horizontalHeader()->setSortIndicator(key - 1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    return 0;
}

void CResultsGrid::OnHeaderClicked(int section)
{
    // The header moves its arrow on any click: put it back where the rows are
    // sorted when the column sorts nothing (comments) or the sort failed.
    const auto restoreArrow = [this] {
        const auto& q = m_model->Query();
        // Reverses the mapping used for clicks: Sort value 2 belongs to column 1, while Time has a
        // column of its own that does not follow the minus-one rule.
        const int sorted = q.sort == vex::CaseResultQuery::Sort::Time ? int(CCaseResultModel::TimeCol)
                                                                       : int(q.sort) - 1;
        m_view->horizontalHeader()->setSortIndicator(sorted, q.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    if (section > CCaseResultModel::TimeCol) {
        restoreArrow();
        return;
    }
    const auto key = section == CCaseResultModel::TimeCol ? vex::CaseResultQuery::Sort::Time
                                                          : static_cast<vex::CaseResultQuery::Sort>(section + 1);
    // A click on the column already sorted ascending turns it descending and the next click turns
    // it back; a click on another column starts ascending. This must be worked out before SetSort
    // changes the query.
    const bool descending = m_model->Query().sort == key && !m_model->Query().descending;
    try {
        m_model->SetSort(key, descending);
    } catch (const _com_error&) {
        restoreArrow();
        return;
    }
    m_view->horizontalHeader()->setSortIndicator(section,
                                                 descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
}

// Changes every selected row, unlike SelectedRow and its users, which look at one. With nothing
// selected it answers the generic failure code, so the host can tell that from success.
long CResultsGrid::Promote(bool promoted)
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return kFailed;
    for (const QModelIndex& index : rows)
        m_model->SetPromoted(index.row(), promoted);
    return 0;
}

long CResultsGrid::PromoteSelected() { return Promote(true); }
long CResultsGrid::UnpromoteSelected() { return Promote(false); }

// With several rows selected, the current row alone decides the answer.
bool CResultsGrid::IsSelectedPromoted() const
{
    const long row = SelectedRow();
    return row >= 0 && m_model->IsPromoted(row);
}

short CResultsGrid::GetRowCount() const
{
    // The host's type is a short: 40000 rows answer 32767, where a plain cast would give -25536.
    return static_cast<short>(std::min<long>(RowCount(), 32767));
}

// Reloads the whole model whatever the argument says. The selection returns by position, so after
// a change in the datastore the same row number may hold another result; if the row is gone, none
// is selected here.
long CResultsGrid::RefreshRow(short what)
{
    Q_UNUSED(what);
    const long row = SelectedRow();
    try {
        m_model->Reload();
    } catch (const _com_error& e) {
        return StatusOf(e);
    }
    if (row >= 0 && row < RowCount())
        SelectRow(row);
    return 0;
}

// Turns a right click into the 1-based numbers of the signal: the third row's second column has
// model indexes 2 and 1 and is sent as 3 and 2. Returning true ends the event here, so the view
// does not handle it as well.
bool CResultsGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        int row = -1;
        int column = 0;
        if (watched == m_view->viewport()) {
            const QModelIndex index = m_view->indexAt(menu->pos());
            row = index.isValid() ? index.row() : -1;
            column = index.isValid() ? index.column() + 1 : 0;
            if (!index.isValid()) {
                // Below the last row there is no cell, but the header still knows which column
                // lies at that x. To the right of all columns it answers -1, sent as one past the
                // last column.
                const int logical = m_view->horizontalHeader()->logicalIndexAt(menu->pos().x());
                column = logical < 0 ? CCaseResultModel::ColumnCount + 1 : logical + 1;
            }
        } else {
            row = m_view->verticalHeader()->logicalIndexAt(menu->pos().y());
        }
        // A click on an unselected row selects it first, so a menu acts on what is under the
        // mouse. A click inside a multiple selection leaves it whole.
        if (row >= 0 && !m_view->selectionModel()->isRowSelected(row, {}))
            SelectRow(row);
        emit rightClicked(row + 1, column, menu->globalPos().x(), menu->globalPos().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int CResultsGrid::Print(QPrinter& printer) const
{
    QList<PrintColumn> columns;
    for (int c = 0; c < CCaseResultModel::ColumnCount; ++c)
        columns << PrintColumn{m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                               std::max(20, m_view->columnWidth(c))};
    QList<long> selected;
    if (printer.printRange() == QPrinter::Selection) {
        for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
            selected << index.row();
        // selectedRows() follows the order of selection, so sorting restores the order on screen.
        // With rows 7 and 2 selected the list is 2, 7 and printed row 1 is model row 7.
        std::sort(selected.begin(), selected.end());
    }
    const bool onlySelected = printer.printRange() == QPrinter::Selection;
    const long count = onlySelected ? selected.size() : RowCount();
    const QString title = m_model->Log() ? m_model->Log()->Name() : QString();
    // The callback holds references to the locals above, which works because the printer object is
    // used up before this method returns. It is called for measuring and again for drawing.
    CTablePrinter table(title, columns, count, [&](long i) {
        const long row = onlySelected ? selected[i] : i;
        PrintRow out;
        for (int c = 0; c < CCaseResultModel::ColumnCount; ++c)
            out.cells << m_model->data(m_model->index(static_cast<int>(row), c), Qt::DisplayRole).toString();
        return out;
    });
    return table.Print(printer);
}

bool CResultsGrid::PrintDialog()
{
    // The last argument offers the Selection choice in the dialog; Print finds the user's choice
    // in the printer's range.
    return RunPrintDialog(this, [this](QPrinter& p) { Print(p); }, true);
}

bool CResultsGrid::PrintPreview()
{
    // The preview works on a new printer whose range is all pages, so it shows every row whatever
    // is selected.
    return RunPrintPreview(this, [this](QPrinter& p) { Print(p); });
}

bool CResultsGrid::PrintToPdf(const QString& path) const
{
    // The leading colons are needed: inside the class the plain name finds this member, not the
    // free function.
    return ::PrintToPdf(path, [this](QPrinter& p) { Print(p); });
}
