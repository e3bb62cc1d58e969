#include "platform/vexui/eventsearch.h"

#include "platform/vex/vexerror.h"

#include <QCoreApplication>
#include <QHash>

namespace {
QHash<QString, EventSearchCriteria>& Registry()
{
    static QHash<QString, EventSearchCriteria> registry;
    return registry;
}

// 1-based position of the event with this id among siblings whose ids rise
// (the writer adds events in order); 0 when absent.
long PositionOf(const vex::IVexLogEventCollectionPtr& siblings, qint64 id)
{
    long lo = 1;
    long hi = siblings->Count();
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        const qint64 midId = siblings->Item(mid)->Id();
        if (midId == id)
            return mid;
        if (midId < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    for (long i = 1; i <= siblings->Count(); ++i)
        if (siblings->Item(i)->Id() == id)
            return i;
    return 0;
}
} // namespace

bool EventSearchCriteria::IsEmpty() const
{
    return text.isEmpty() && typeCode < 0 && result < 0 && propertyName.isEmpty();
}

bool EventSearchCriteria::Matches(const vex::IVexLogEventPtr& event) const
{
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!text.isEmpty() && !event->Name().contains(text, cs) && !event->TypeName().contains(text, cs))
        return false;
    if (typeCode >= 0 && event->TypeCode() != typeCode)
        return false;
    if (result >= 0 && event->Result() != result)
        return false;
    if (!propertyName.isEmpty()) {
        const QVariant value = event->Property(propertyName);
        if (!value.isValid() || !value.toString().contains(propertyValue, cs))
            return false;
    }
    return true;
}

EventSearchCriteria CEventSearch::Criteria(const vex::IVexLogPtr& log)
{
    return Registry().value(log->Key());
}

void CEventSearch::SetCriteria(const vex::IVexLogPtr& log, const EventSearchCriteria& criteria)
{
    Registry().insert(log->Key(), criteria);
}

vex::IVexLogEventPtr CEventSearch::NextInTree(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& e)
{
    if (!e)
        return log->FirstEvent();
    if (e->ChildCount() > 0)
        return e->Children()->Item(1);
    for (auto current = e; current;) {
        const auto parent = current->Parent();
        const auto siblings = parent ? parent->Children() : log->TopEvents();
        const long at = PositionOf(siblings, current->Id());
        if (at > 0 && at < siblings->Count())
            return siblings->Item(at + 1);
        current = parent;
    }
    return nullptr;
}

vex::IVexLogEventPtr CEventSearch::NextMatch(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& from)
{
    const EventSearchCriteria criteria = Criteria(log);
    for (auto e = NextInTree(log, from); e; e = NextInTree(log, e))
        if (criteria.Matches(e))
            return e;
    vex::ThrowError(vex::err::NotFound, QCoreApplication::translate("CEventSearch", "Cannot find the defined event"), "IVexLogEvent");
}
