#pragma once
// Find in a log's events, for any IVexLog: the test of one event and the
// walk through the tree that stores without a faster way fall back on.
#include "platform/vex/vexlog.h"

namespace vex {

// Whether the event's name or type name holds the search's text.
bool SearchTextMatches(const LogEventSearch& search, const QString& name, const QString& typeName);
// Whether the property value holds the search's property text.
bool SearchValueMatches(const LogEventSearch& search, const QString& value);
bool SearchMatches(const LogEventSearch& search, const IVexLogEventPtr& event);

// The event after e in tree order (its first child, else the next sibling
// of it or of the nearest ancestor with one), as the log's collections
// show it; the first event when e is null; null at the end.
IVexLogEventPtr NextEventInTree(const IVexLog& log, const IVexLogEventPtr& e);

} // namespace vex
