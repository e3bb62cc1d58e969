#pragma once
// A test-input source's filter window: the conditions that its test inputs
// must meet to count in a report, as "field op value" joined by ";" (op one
// of =, <>, contains, begins; field "Name" or a property of the test input).
// The text is data for the report run, which binds every value.
#include <QString>

class QWidget;

namespace vexui {

// Shows the window over parent with the source's current filter; answers
// the filter the user accepted, or current when the user cancelled. A
// filter that is not well formed is refused with a message and the window
// stays open.
QString EditSourceFilter(QWidget* parent, const QString& sourceName, const QString& current);

// Whether text is a filter the report run reads (an empty text is: no
// filter); else why not.
bool IsValidSourceFilter(const QString& text, QString* why = nullptr);

} // namespace vexui
