/*
 * Keeps the last search criteria of each log in one table for the whole process and turns them
 * into the datastore's search. NextMatch reads the criteria stored under the log's key, so
 * SetCriteria has to come first for a search to look for anything particular.
 */
#include "platform/vexui/eventsearch.h"

#include "platform/vex/vexerror.h"
#include "platform/vex/vexlogsearch.h"

#include <QCoreApplication>
#include <QHash>

namespace {
QHash<QString, EventSearchCriteria>& Registry()
{
    // Built on first use and kept until the process ends; handing out a reference lets SetCriteria
    // change the one table.
    static QHash<QString, EventSearchCriteria> registry;
    return registry;
}
} // namespace

bool EventSearchCriteria::IsEmpty() const
{
    // A property value without a property name still counts as empty.
    return text.isEmpty() && typeCode < 0 && result < 0 && propertyName.isEmpty();
}

bool EventSearchCriteria::Matches(const vex::IVexLogEventPtr& event) const
{
    return vex::SearchMatches(CEventSearch::ToSearch(*this), event);
}

vex::LogEventSearch CEventSearch::ToSearch(const EventSearchCriteria& c)
{
    vex::LogEventSearch s;
    s.text = c.text;
    s.typeCode = c.typeCode;
    s.result = c.result;
    s.matchCase = c.matchCase;
    s.propertyName = c.propertyName;
    s.propertyValue = c.propertyValue;
    return s;
}

EventSearchCriteria CEventSearch::Criteria(const vex::IVexLogPtr& log)
{
    // An unknown key gives default criteria and adds no entry.
    return Registry().value(log->Key());
}

void CEventSearch::SetCriteria(const vex::IVexLogPtr& log, const EventSearchCriteria& criteria)
{
    Registry().insert(log->Key(), criteria);
}

vex::IVexLogEventPtr CEventSearch::NextInTree(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& e)
{
    return vex::NextEventInTree(*log, e);
}

vex::IVexLogEventPtr CEventSearch::NextMatch(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& from,
                                             const vex::IVexLog::SearchProgress& progress)
{
    bool cancelled = false;
    if (auto match = log->FindNextEvent(ToSearch(Criteria(log)), from, progress, &cancelled))
        return match;
    // No match has two causes: a stopped search answers null quietly, while a finished one raises
    // the not-found error below.
    if (cancelled)
        return nullptr;
    vex::ThrowError(vex::err::NotFound, QCoreApplication::translate("CEventSearch", "Cannot find the defined event"), "IVexLogEvent");
}
