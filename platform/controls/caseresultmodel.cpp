/*
 * Serves a log's case results to a view one page at a time, keeping only recently used pages in
 * memory. A request for a cell goes from data through ResultAt to Page, which asks the log for the
 * rows under the current query. A change of filter or sort discards the cached pages and the row
 * count together, because both belong to one query. Promotion edits are laid over the stored
 * values by result key, not by row, so they survive sorting and filtering until they are saved.
 */
#include "platform/controls/caseresultmodel.h"

#include "platform/controls/localetime.h"

#include <QBrush>
#include <QFont>
#include <QColor>

#include <algorithm>
#include <climits>

CCaseResultModel::CCaseResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// The filter and sort in m_query carry over to the new log, but unsaved promotions are dropped
// because Save looks their keys up in the current log.
void CCaseResultModel::SetLog(vex::IVexLogPtr log)
{
    beginResetModel();
    m_log = std::move(log);
    m_staged.clear();
    m_pagesRead = 0;
    Requery();
    endResetModel();
}

// Call it only between beginResetModel and endResetModel: it changes the row count without telling
// the views itself.
void CCaseResultModel::Requery()
{
    m_pages.clear();
    m_pageOrder.clear();
    m_count = m_log ? m_log->CaseResults(m_query)->Count() : 0;
}

// Staged promotions are kept, so a row edited but not yet saved still shows the edit after the
// re-read.
void CCaseResultModel::Reload()
{
    beginResetModel();
    Requery();
    endResetModel();
}

void CCaseResultModel::ToggleFilter(int resultClass, long value)
{
    // Each result value has its own bit in the masks: fail, value 2, gives 1 << 2 = 4, and the XOR
    // below switches it on or off. The range check also keeps the shift count valid. A pair that
    // matches no filter returns before Reload, so no query is run.
    unsigned bits = 0;
    if (value >= vex::result::Pass && value <= vex::result::Other)
        bits = 1u << value;
    if (value == vex::result::Other)
        bits |= 1u << vex::result::None;
    if (resultClass == 2 && bits)
        m_query.actualMask ^= bits;
    else if (resultClass == 3 && bits)
        m_query.interpretedMask ^= bits;
    else if (resultClass == 5 && value == 1)
        m_query.hideEquivalent = !m_query.hideEquivalent;
    else
        return;
    Reload();
}

void CCaseResultModel::SetSort(vex::CaseResultQuery::Sort sort, bool descending)
{
    m_query.sort = sort;
    m_query.descending = descending;
    Reload();
}

// The cache is mutable so that const readers such as data can fill it. The returned reference
// holds only until the next call, which may evict the page or move the hash's entries; ResultAt
// copies the pointer out at once.
const QList<vex::IVexCaseResultPtr>& CCaseResultModel::Page(long page) const
{
    auto it = m_pages.find(page);
    if (it != m_pages.end()) {
        m_pageOrder.remove(page);
        m_pageOrder.push_front(page);
        return *it;
    }
    // At 256 pages of 64 rows, 16384 rows in all, the least recently used page at the back makes
    // room. m_pages and m_pageOrder must list the same page numbers, or the eviction would miss.
    if (static_cast<int>(m_pageOrder.size()) >= kCachedPages) {
        m_pages.remove(m_pageOrder.back());
        m_pageOrder.pop_back();
    }
    QList<vex::IVexCaseResultPtr> rows;
    try {
        rows = m_log->CaseResultRange(m_query, page * kPageSize, kPageSize);
    } catch (const _com_error&) {
        // A page that cannot be read shows empty rows; the next scroll tries again.
        static const QList<vex::IVexCaseResultPtr> none;
        return none;
    }
    ++m_pagesRead;
    m_pageOrder.push_front(page);
    return *m_pages.insert(page, std::move(rows));
}

vex::IVexCaseResultPtr CCaseResultModel::ResultAt(long row) const
{
    if (!m_log || row < 0 || row >= m_count)
        return {};
    // Row 130 is on page 130 / 64 = 2, at place 130 % 64 = 2. A page that failed to load is
    // shorter than the place asked for, and the row is then null.
    const auto& page = Page(row / kPageSize);
    const long i = row % kPageSize;
    return i < page.size() ? page[i] : nullptr;
}

bool CCaseResultModel::IsPromoted(long row) const
{
    const auto result = ResultAt(row);
    if (!result)
        return false;
    return m_staged.value(result->Key(), result->IsPromoted());
}

void CCaseResultModel::SetPromoted(long row, bool promoted)
{
    const auto result = ResultAt(row);
    if (!result)
        return;
    // Going back to the stored value removes the entry instead of staging it, so IsModified turns
    // false once every edit is undone.
    if (promoted == result->IsPromoted())
        m_staged.remove(result->Key());
    else
        m_staged.insert(result->Key(), promoted);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void CCaseResultModel::SetAllPromoted(bool promoted)
{
    if (!m_log)
        return;
    // Reads straight from the log instead of through Page, so a long log does not push the visible
    // rows out of the cache. With 150 rows the offsets are 0, 64 and 128.
    for (long offset = 0; offset < m_count; offset += kPageSize) {
        for (const auto& result : m_log->CaseResultRange(m_query, offset, kPageSize)) {
            if (promoted == result->IsPromoted())
                m_staged.remove(result->Key());
            else
                m_staged.insert(result->Key(), promoted);
        }
    }
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(m_count) - 1, ColumnCount - 1));
}

void CCaseResultModel::Save()
{
    if (!m_log || m_staged.isEmpty())
        return;
    // The loop walks a copy because each entry leaves m_staged as soon as it is stored.
    const QHash<QString, bool> staged = m_staged;
    try {
        for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
            const auto result = m_log->CaseResultByKey(it.key());
            // The interpreted result and comments are passed back as just read, so only the
            // promotion changes.
            const vex::CaseResultRecord record = result->Record();
            result->Save(record.interpretedResult, it.value(), record.comments);
            m_staged.remove(it.key());
        }
    } catch (const _com_error&) {
        // What was stored shows as stored; what failed stays staged.
        Reload();
        throw;
    }
    Reload();
}

QString CCaseResultModel::ResultText(int result)
{
    switch (result) {
    case vex::result::Pass: return tr("Pass");
    case vex::result::Fail: return tr("Fail");
    case vex::result::Warning: return tr("Warning");
    case vex::result::Other: return tr("Info");
    default: return tr("None");
    }
}

int CCaseResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::min<long>(m_count, INT_MAX));
}

int CCaseResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CCaseResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto result = ResultAt(index.row());
    if (!result)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameCol: return result->Name();
        case ActualCol: return ResultText(result->ActualResult());
        case InterpretedCol: return ResultText(result->InterpretedResult());
        case PromotedCol: return IsPromoted(index.row()) ? tr("Promoted") : QString();
        case TimeCol: return LocaleDateTimeText(result->Record().time);
        case CommentsCol: return result->Record().comments;
        }
    } else if (role == Qt::ForegroundRole) {
        // Columns other than the two result columns count as None here and keep the view's default
        // colour.
        const int r = index.column() == ActualCol        ? result->ActualResult()
                      : index.column() == InterpretedCol ? result->InterpretedResult()
                                                         : vex::result::None;
        if (r == vex::result::Fail)
            return QBrush(QColor(0xB0, 0x00, 0x00));
        if (r == vex::result::Pass)
            return QBrush(QColor(0x00, 0x70, 0x00));
    } else if (role == Qt::FontRole && index.column() == PromotedCol) {
        if (m_staged.contains(result->Key())) {
            QFont f;
            f.setItalic(true);   // changed and not yet saved
            return f;
        }
    }
    return {};
}

QVariant CCaseResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case NameCol: return tr("Test Case");
    case ActualCol: return tr("Actual Result");
    case InterpretedCol: return tr("Interpreted Result");
    case PromotedCol: return tr("Promotion");
    case TimeCol: return tr("Date and Time");
    case CommentsCol: return tr("Comments");
    }
    return {};
}
