#include "platform/vex/vexlogeventimpl.h"

#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexerror.h"

namespace vex {

const QList<LogEventProperty>& VexLogEventImpl::props() const
{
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
    if (m_row.parent == 0)
        return nullptr;
    auto row = m_store->Event(m_logId, m_row.parent);
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("The log event no longer exists."), QStringLiteral("IVexLogEvent"));
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, *row);
}

long VexLogEventImpl::ChildCount() const
{
    return long(m_store->EventChildCount(m_logId, m_row.id));
}

IVexLogEventCollectionPtr VexLogEventImpl::Children() const
{
    return std::make_shared<VexEventList>(m_store, m_logId, m_row.id);
}

IVexLogEventPtr VexLogEventImpl::ClosingEvent() const
{
    const qint64 last = m_store->EventChildCount(m_logId, m_row.parent);
    auto rows = m_store->EventChildren(m_logId, m_row.parent, last, last);
    if (rows.isEmpty())
        return nullptr;
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, rows.first());
}

VexEventList::VexEventList(VexStorePtr store, qint64 logId, qint64 parent)
    : VexPagedList(256), m_store(std::move(store)), m_logId(logId), m_parent(parent)
{
    SetCount(m_store->EventChildCount(logId, parent));
}

QList<EventRow> VexEventList::Fetch(qint64 first, qint64 n) const
{
    return m_store->EventChildren(m_logId, m_parent, first, first + n - 1);
}

IVexLogEventPtr VexEventList::Make(const EventRow& row) const
{
    return std::make_shared<VexLogEventImpl>(m_store, m_logId, row);
}

} // namespace vex
