#pragma once
// What the find dialog searches for in a log, and the walk to the next
// matching event in tree order (an event, its children, then its next
// sibling). The criteria are kept per log, so Find Next goes on where the
// last search of that log stopped.
#include "platform/vex/vexlog.h"

#include <QString>

struct EventSearchCriteria
{
    QString text;          // in the event's name or type name; empty: any
    int typeCode = -1;     // -1: any type
    int result = -1;       // -1: any result, else vex::result
    bool matchCase = false;
    QString propertyName;  // "_Vex<n>"; empty: not searched
    QString propertyValue; // the property's value contains this text

    bool IsEmpty() const;
    bool Matches(const vex::IVexLogEventPtr& event) const;
};

class CEventSearch
{
public:
    // The criteria of the log's last search (empty when none).
    static EventSearchCriteria Criteria(const vex::IVexLogPtr& log);
    static void SetCriteria(const vex::IVexLogPtr& log, const EventSearchCriteria& criteria);

    // The first match after from in tree order (from null: the first match
    // of the log), searched by the datastore. Throws _com_error 9 when there
    // is none; answers null when progress stopped the search.
    static vex::IVexLogEventPtr NextMatch(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& from,
                                          const vex::IVexLog::SearchProgress& progress = {});
    // The event after e in tree order, null at the end.
    static vex::IVexLogEventPtr NextInTree(const vex::IVexLogPtr& log, const vex::IVexLogEventPtr& e);
    static vex::LogEventSearch ToSearch(const EventSearchCriteria& criteria);
};
