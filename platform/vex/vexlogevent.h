#pragma once
// One event of a test log's event tree. Read lazily: the children are
// fetched when asked, never the whole log.
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexlogrecords.h"

#include <memory>

namespace vex {

class IVexLogEvent;
using IVexLogEventPtr = std::shared_ptr<IVexLogEvent>;
using IVexLogEventCollection = IVexCollection<IVexLogEvent>;
using IVexLogEventCollectionPtr = std::shared_ptr<IVexLogEventCollection>;

class IVexLogEvent
{
public:
    virtual ~IVexLogEvent() = default;

    // Id of the event within its log (1 for the first event written).
    virtual qint64 Id() const = 0;
    virtual int TypeCode() const = 0;
    virtual QString TypeName() const = 0;
    virtual QString Name() const = 0;
    virtual int Result() const = 0;
    virtual QString FailureReason() const = 0;
    virtual QString FailureDescription() const = 0;
    virtual QDateTime StartTime() const = 0;
    virtual QDateTime EndTime() const = 0;

    // Named properties, in the order written; numbered from 1.
    virtual long PropertyCount() const = 0;
    virtual LogEventProperty PropertyItem(long i) const = 0;
    // Value of the property with exactly this name; invalid when absent.
    virtual QVariant Property(const QString& name) const = 0;

    // Null for a top-level event.
    virtual IVexLogEventPtr Parent() const = 0;
    // The event this one was run for: the nearest event above it that stands
    // for a run (this store keeps no other upward link, so its parent).
    virtual IVexLogEventPtr OwnerEvent() const { return Parent(); }
    virtual long ChildCount() const = 0;
    // Whether ChildCount() is above 0; cheaper where the store can tell from
    // the event's own row.
    virtual bool HasChildren() const { return ChildCount() > 0; }
    // The children in the order written; items fetched on demand.
    virtual IVexLogEventCollectionPtr Children() const = 0;
    // The event that closes this one: the last event at its level (itself
    // when it is the last); null when the store cannot tell.
    virtual IVexLogEventPtr ClosingEvent() const { return nullptr; }
};

} // namespace vex
