/*
 * Serves a log's event tree from the store as it is asked for. An event holds a copy of its row
 * and the filter it was made with, and passes that filter to its parent and children. Children
 * come from a paged list when there is no filter, and otherwise from a list that reads forward and
 * keeps what it has read. Parents and child counts are asked of the store, but properties are read
 * once per event object.
 */
#include "platform/vex/vexlogeventimpl.h"

#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexerror.h"

namespace vex {

const QList<LogEventProperty>& VexLogEventImpl::props() const
{
    // An unset optional means not read yet, so an event without properties is also queried just
    // once.
    if (!m_props)
        m_props = m_store->EventProperties(m_logId, m_row.id);
    return *m_props;
}

long VexLogEventImpl::PropertyCount() const
{
    return long(props().size());
}

LogEventProperty VexLogEventImpl::PropertyItem(long i) const
{
    CheckIndex(i, PropertyCount(), "IVexLogEvent");
    return props().at(i - 1);
}

QVariant VexLogEventImpl::Property(const QString& name) const
{
    for (const auto& p : props()) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

IVexLogEventPtr VexLogEventImpl::Parent() const
{
    // Ids start at 1, so parent 0 marks the top level.
    if (m_row.parent == 0)
        return nullptr;
    auto row = m_store->Event(m_logId, m_row.parent);
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("The log event no longer exists."), QStringLiteral("IVexLogEvent"));
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, *row, m_filter);
}

long VexLogEventImpl::ChildCount() const
{
    if (m_filter)
        return long(m_store->FilteredChildCount(m_logId, m_row.id, *m_filter));
    return long(m_store->EventChildCount(m_logId, m_row.id));
}

bool VexLogEventImpl::HasChildren() const
{
    // A negative flag means the row cannot tell. The flag is not used under a filter, which may
    // hide all the children.
    if (!m_filter && m_row.hasChildren >= 0)
        return m_row.hasChildren > 0;
    return ChildCount() > 0;
}

IVexLogEventCollectionPtr VexLogEventImpl::Children() const
{
    if (m_filter)
        return std::make_shared<VexFilteredEventList>(m_store, m_logId, m_row.id, m_filter);
    return std::make_shared<VexEventList>(m_store, m_logId, m_row.id);
}

IVexLogEventPtr VexLogEventImpl::ClosingEvent() const
{
    // Positions at a level run from 1, so the sibling count is also the last position: with 5
    // siblings, the range 5 to 5 is read.
    const qint64 last = m_store->EventChildCount(m_logId, m_row.parent);
    auto rows = m_store->EventChildren(m_logId, m_row.parent, last, last);
    if (rows.isEmpty())
        return nullptr;
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, rows.first());
}

// Small first pages, since a tree opening a log shows only its first rows (on
// a cold disk each top-level event of a large log is a page of the file of
// its own), growing while the rows are read on in order.
VexEventList::VexEventList(VexStorePtr store, qint64 logId, qint64 parent, EventFilterPtr filter)
    : VexPagedList(32, 512), m_store(std::move(store)), m_logId(logId), m_parent(parent), m_filter(std::move(filter))
{
    SetCount(m_store->EventChildCount(logId, parent));
}

QList<EventRow> VexEventList::Fetch(qint64 first, qint64 n) const
{
    // The store takes an inclusive range: first 33 with n 64 reads 33 to 96.
    return m_store->EventChildren(m_logId, m_parent, first, first + n - 1);
}

IVexLogEventPtr VexEventList::Make(const EventRow& row) const
{
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, row, m_filter);
}

VexFilteredEventList::VexFilteredEventList(VexStorePtr store, qint64 logId, qint64 parent, EventFilterPtr filter)
    : m_store(std::move(store)), m_logId(logId), m_parent(parent), m_filter(std::move(filter))
{
}

long VexFilteredEventList::Count() const
{
    // -1 means not counted yet; the count is then kept for the life of the list.
    if (m_count < 0)
        m_count = m_store->FilteredChildCount(m_logId, m_parent, *m_filter);
    return long(m_count);
}

IVexLogEventPtr VexFilteredEventList::Item(long i) const
{
    CheckIndex(i, Count(), "IVexCollection");
    // Each page continues after the last ordinal read. On a new list Item(1000) asks for 1000
    // rows, while Item(300) after a first page of 256 asks for 256 more, not 44.
    while (m_rows.size() < i) {
        const qint64 after = m_rows.isEmpty() ? 0 : m_rows.last().ordinal;
        const QList<EventRow> page = m_store->FilteredChildren(m_logId, m_parent, *m_filter, after, 0,
                                                               std::max<qint64>(256, i - m_rows.size()));
        // The count promised this item, so an empty page means rows have gone since; without the
        // throw the loop would not end.
        if (page.isEmpty())
            ThrowError(err::NotFound, QStringLiteral("The item no longer exists."), QStringLiteral("IVexCollection"));
        m_rows << page;
    }
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, m_rows.at(i - 1), m_filter);
}

} // namespace vex
