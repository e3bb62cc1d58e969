#pragma once
// A log event read from the store; its properties are read on first use.
#include "platform/vex/vexlogevent.h"
#include "platform/vex/vexpagedlist.h"
#include "platform/vex/vexstore.h"

#include <optional>

namespace vex {

using EventFilterPtr = std::shared_ptr<const LogEventFilter>;

class VexLogEventImpl : public IVexLogEvent
{
public:
    // filter: what the children show (null: all of them).
    VexLogEventImpl(VexStorePtr store, qint64 logId, EventRow row, EventFilterPtr filter = nullptr)
        : m_store(std::move(store)), m_logId(logId), m_row(std::move(row)), m_filter(std::move(filter))
    {
    }
    const EventRow& Row() const { return m_row; }
    qint64 Id() const override { return m_row.id; }
    int TypeCode() const override { return m_row.record.typeCode; }
    QString TypeName() const override { return m_row.record.typeName; }
    QString Name() const override { return m_row.record.name; }
    int Result() const override { return m_row.record.result; }
    QString FailureReason() const override { return m_row.record.failureReason; }
    QString FailureDescription() const override { return m_row.record.failureDescription; }
    QDateTime StartTime() const override { return time(m_row.startMs); }
    QDateTime EndTime() const override { return time(m_row.endMs); }
    long PropertyCount() const override;
    LogEventProperty PropertyItem(long i) const override;
    QVariant Property(const QString& name) const override;
    IVexLogEventPtr Parent() const override;
    long ChildCount() const override;
    bool HasChildren() const override;
    IVexLogEventCollectionPtr Children() const override;
    IVexLogEventPtr ClosingEvent() const override;

private:
    static QDateTime time(qint64 ms)
    {
        return ms == EventRow::kNoTimeMs ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    const QList<LogEventProperty>& props() const;
    VexStorePtr m_store;
    qint64 m_logId;
    EventRow m_row;
    EventFilterPtr m_filter;
    mutable std::optional<QList<LogEventProperty>> m_props;
};

// The children of one event (or the top level), fetched a page at a time.
class VexEventList : public VexPagedList<IVexLogEvent, EventRow>
{
public:
    VexEventList(VexStorePtr store, qint64 logId, qint64 parent, EventFilterPtr filter = nullptr);

protected:
    QList<EventRow> Fetch(qint64 first, qint64 n) const override;
    IVexLogEventPtr Make(const EventRow& row) const override;

private:
    VexStorePtr m_store;
    qint64 m_logId;
    qint64 m_parent;
    EventFilterPtr m_filter;
};

// The children that a log filter shows, read in order as they are asked
// for (a page after the last one read), so walking them costs one query a
// page however many are hidden.
class VexFilteredEventList : public IVexLogEventCollection
{
public:
    VexFilteredEventList(VexStorePtr store, qint64 logId, qint64 parent, EventFilterPtr filter);
    long Count() const override;
    IVexLogEventPtr Item(long i) const override;

private:
    VexStorePtr m_store;
    qint64 m_logId;
    qint64 m_parent;
    EventFilterPtr m_filter;
    mutable qint64 m_count = -1;
    mutable QList<EventRow> m_rows;   // the first ones shown, in order
};

} // namespace vex
