/*
 * Presents the events of a log to a tree view through nodes that mirror the part of the datastore
 * read so far. The view asks hasChildren and canFetchMore and then calls fetchMore, which goes
 * through FetchUpTo, the one place that adds rows. An index carries the pointer of its Node, so
 * data, parent and EventAt need no search. IndexOfEvent goes the other way, from an event to its
 * index, and reads the rows it needs on the path. SetLog drops the nodes, while the column keys
 * and the defect lookup stay.
 */
#include "platform/controls/logeventmodel.h"

#include "platform/controls/localetime.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

// One event and its place in the tree. Nodes are held by unique_ptr, so a growing kids vector
// moves the pointers but not the nodes, and the addresses stored in indexes hold until SetLog
// replaces the root. While total is above kids.size(), the difference is what remains to be read.
struct CLogEventModel::Node
{
    vex::IVexLogEventPtr event;    // null for the root
    Node* parent = nullptr;
    int row = 0;
    mutable long total = -1;       // children in the datastore; -1 until asked
    mutable vex::IVexLogEventCollectionPtr children;
    std::vector<std::unique_ptr<Node>> kids;   // the children read so far, in order
    int fetches = 0;               // fetchMore calls so far

    // Asks the datastore once and keeps the answer. A failed count is kept as 0, so the node then
    // counts as a leaf and is not asked again.
    long Total(const vex::IVexLogPtr& log) const
    {
        if (total < 0) {
            try {
                total = event ? event->ChildCount() : (log ? log->TopEvents()->Count() : 0);
            } catch (const _com_error&) {
                total = 0;
            }
        }
        return total;
    }
    // Whether there are children, without counting them where the event can
    // tell (a tree view asks this of every row it lays out).
    bool HasKids(const vex::IVexLogPtr& log) const
    {
        // A total that is already known answers at once. The root has no event to ask, so it has
        // to be counted.
        if (total >= 0 || !event)
            return Total(log) > 0;
        try {
            return event->HasChildren();
        } catch (const _com_error&) {
            return false;
        }
    }
    // Gets the collection on first use and keeps it for later batches. An error passes to the
    // caller: FetchUpTo catches it, IndexOfEvent lets it through.
    const vex::IVexLogEventCollectionPtr& Children(const vex::IVexLogPtr& log) const
    {
        if (!children)
            children = event ? event->Children() : log->TopEvents();
        return children;
    }
};

CLogEventModel::CLogEventModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>()), m_keys{EventTypeKey}
{
}

CLogEventModel::~CLogEventModel() = default;

// Replacing the root destroys every node, and so the target of every index given out. It has to
// happen inside the model reset, which tells views to drop their indexes.
void CLogEventModel::SetLog(vex::IVexLogPtr log)
{
    beginResetModel();
    m_log = std::move(log);
    m_root = std::make_unique<Node>();
    endResetModel();
}

int CLogEventModel::SetColumnKey(int column, int key)
{
    column = std::max(0, column);
    if (column < static_cast<int>(m_keys.size())) {
        m_keys[column] = key;
        emit headerDataChanged(Qt::Horizontal, column, column);
        // Without a first row there is no valid index to announce.
        if (hasIndex(0, column))
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
        return column;
    }
    // A column beyond the end also creates those before it. With one column present, setting
    // column 3 inserts columns 1 to 3: 1 and 2 get the key -1, and 3 gets the key asked for.
    const int first = static_cast<int>(m_keys.size());
    beginInsertColumns({}, first, column);
    while (static_cast<int>(m_keys.size()) < column)
        m_keys.push_back(-1);   // a gap shows nothing
    m_keys.push_back(key);
    endInsertColumns();
    return column;
}

int CLogEventModel::ColumnKey(int column) const
{
    return column >= 0 && column < static_cast<int>(m_keys.size()) ? m_keys[column] : -1;
}

void CLogEventModel::SetDefectLookup(std::function<QString(const vex::IVexLogEventPtr&)> lookup)
{
    m_defectLookup = std::move(lookup);
}

CLogEventModel::Node* CLogEventModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

vex::IVexLogEventPtr CLogEventModel::EventAt(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->event : nullptr;
}

QModelIndex CLogEventModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // Only rows already read have an index, however many children the datastore counts.
    if (row < 0 || column < 0 || column >= columnCount() || row >= static_cast<int>(node->kids.size()))
        return {};
    return createIndex(row, column, node->kids[row].get());
}

QModelIndex CLogEventModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node* p = NodeOf(child)->parent;
    // The root is never shown: views know it as the invalid index, so top-level events answer that
    // as their parent.
    if (!p || p == m_root.get())
        return {};
    // Parents are given in column 0, the column under which rowCount and hasChildren report
    // children.
    return createIndex(p->row, 0, const_cast<Node*>(p));
}

int CLogEventModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(NodeOf(parent)->kids.size());
}

int CLogEventModel::columnCount(const QModelIndex&) const { return static_cast<int>(m_keys.size()); }

bool CLogEventModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0 || (!m_log && !parent.isValid()))
        return false;
    return NodeOf(parent)->HasKids(m_log);
}

bool CLogEventModel::canFetchMore(const QModelIndex& parent) const
{
    if (!m_log || parent.column() > 0)
        return false;
    const Node* node = NodeOf(parent);
    return static_cast<long>(node->kids.size()) < node->Total(m_log);
}

void CLogEventModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    // The first two fetches both give 0 doublings, so the batches run 32, 32, 64, 128, 256, 512
    // and then stay at 512. The limit of 5 also keeps the shift small however often a node is
    // fetched.
    const int doublings = std::max(0, node->fetches - 1);
    const long batch = doublings >= 5 ? kMaxBatch : std::min(kMaxBatch, kBatch << doublings);
    ++node->fetches;
    FetchUpTo(node, parent, static_cast<long>(node->kids.size()) + batch);
}

// Makes sure the first count children of node are read, adding only the missing ones at the end.
// parentIndex must be the index of node, since views are told of the new rows under it.
void CLogEventModel::FetchUpTo(Node* node, const QModelIndex& parentIndex, long count)
{
    if (!m_log)
        return;
    const long have = static_cast<long>(node->kids.size());
    const long want = std::min(count, node->Total(m_log));
    if (want <= have)
        return;
    // The rows are read before they are announced, because beginInsertRows needs the exact range
    // and a read may fail halfway. Lowering total in that case makes canFetchMore answer false, so
    // the view stops asking.
    std::vector<std::unique_ptr<Node>> fresh;
    try {
        const auto& children = node->Children(m_log);
        for (long i = have; i < want; ++i) {
            auto kid = std::make_unique<Node>();
            // Rows count from 0, the collection from 1.
            kid->event = children->Item(i + 1);
            kid->parent = node;
            kid->row = static_cast<int>(i);
            fresh.push_back(std::move(kid));
        }
    } catch (const _com_error&) {
        // The log changed under us: show what could be read.
        node->total = have + static_cast<long>(fresh.size());
    }
    if (fresh.empty())
        return;
    // The last row is inclusive: with 32 rows present and 32 fresh ones, the range is 32 to 63.
    beginInsertRows(parentIndex, static_cast<int>(have), static_cast<int>(have + fresh.size() - 1));
    for (auto& kid : fresh)
        node->kids.push_back(std::move(kid));
    endInsertRows();
}

void CLogEventModel::FetchAll(const QModelIndex& index)
{
    Node* node = NodeOf(index);
    FetchUpTo(node, index, node->Total(m_log));
}

long CLogEventModel::FetchedChildren(const QModelIndex& parent) const
{
    return static_cast<long>(NodeOf(parent)->kids.size());
}

QModelIndex CLogEventModel::IndexOfEvent(const vex::IVexLogEventPtr& event)
{
    if (!m_log || !event)
        return {};
    // Ids of the path from the top-level ancestor down to the event.
    std::vector<qint64> path;
    for (auto e = event; e; e = e->Parent())
        path.push_back(e->Id());
    std::reverse(path.begin(), path.end());
    QModelIndex current;
    for (const qint64 id : path) {
        Node* node = NodeOf(current);
        const long total = node->Total(m_log);
        const auto& children = node->Children(m_log);
        // Siblings are written in order, so their ids rise: search by halves,
        // then fall back to a scan for a log written otherwise.
        long lo = 1;
        long hi = total;
        long found = 0;
        while (lo <= hi) {
            // With ids 10, 20, 30, 40 and id 30 wanted, mid 2 holds 20, so lo becomes 3, and mid 3
            // holds 30.
            const long mid = lo + (hi - lo) / 2;
            const qint64 midId = children->Item(mid)->Id();
            if (midId == id) {
                found = mid;
                break;
            }
            if (midId < id)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        for (long i = 1; !found && i <= total; ++i)
            if (children->Item(i)->Id() == id)
                found = i;
        if (!found)
            return {};
        // Found counts from 1, so this reads rows 0 to found - 1. Without it index() would answer
        // an invalid index for a row not read yet.
        FetchUpTo(node, current, found);
        current = index(static_cast<int>(found - 1), 0, current);
    }
    return current;
}

void CLogEventModel::RefreshEvent(const QModelIndex& index)
{
    if (!index.isValid() || !m_log)
        return;
    Node* node = NodeOf(index);
    try {
        // Only the event object is replaced. The children read so far and the kept total stay as
        // they are.
        node->event = m_log->EventById(node->event->Id());
    } catch (const _com_error&) {
        return;
    }
    // The parameter hides the member function of the same name, hence this->.
    emit dataChanged(this->index(index.row(), 0, index.parent()),
                     this->index(index.row(), columnCount() - 1, index.parent()));
}

QString CLogEventModel::ResultText(int result)
{
    switch (result) {
    case vex::result::Pass: return tr("Pass");
    case vex::result::Fail: return tr("Fail");
    case vex::result::Warning: return tr("Warning");
    case vex::result::Other: return tr("Info");
    default: return {};
    }
}

QString CLogEventModel::Cell(const vex::IVexLogEventPtr& event, int key) const
{
    switch (key) {
    case EventTypeKey: {
        const QString name = event->Name();
        const QString type = event->TypeName();
        // An event without a name of its own shows the type alone, not the type twice.
        return name.isEmpty() || name == type ? type : type + QStringLiteral(" - ") + name;
    }
    case DateTimeKey: return LocaleDateTimeText(event->StartTime());
    case ResultKey: return ResultText(event->Result());
    case FailureReasonKey: return event->FailureReason();
    case ComputerNameKey: return event->Property(QStringLiteral("_Vex22")).toString();
    case ScriptNameKey: return event->Property(QStringLiteral("_Vex17")).toString();
    case ScriptLineKey: return event->Property(QStringLiteral("_Vex18")).toString();
    case DefectKey: return m_defectLookup ? m_defectLookup(event) : QString();
    case EventIdKey: return QString::number(event->Id());
    }
    // Reached by the key -1 of a gap column and by any key not listed above.
    return {};
}

QVariant CLogEventModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto& event = NodeOf(index)->event;
    const int key = ColumnKey(index.column());
    // A datastore error leaves the cell blank, as views ask for data while painting and an
    // exception must not pass through Qt.
    try {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return Cell(event, key);
        if (role == Qt::ForegroundRole && key == ResultKey) {
            if (event->Result() == vex::result::Fail)
                return QBrush(QColor(0xB0, 0x00, 0x00));
            if (event->Result() == vex::result::Pass)
                return QBrush(QColor(0x00, 0x70, 0x00));
        }
    } catch (const _com_error&) {
    }
    return {};
}

QVariant CLogEventModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (ColumnKey(section)) {
    case EventTypeKey: return tr("Event Type");
    case DateTimeKey: return tr("Date and Time");
    case ResultKey: return tr("Result");
    case FailureReasonKey: return tr("Failure Reason");
    case ComputerNameKey: return tr("Computer Name");
    case ScriptNameKey: return tr("Script Name");
    case ScriptLineKey: return tr("Script Line");
    case DefectKey: return tr("Defects");
    case EventIdKey: return tr("Event");
    }
    return {};
}
