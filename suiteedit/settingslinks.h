#pragma once
// The suite settings dialogs that the settings dialogs open in turn: the
// custom execution order (from Runtime Settings) and the system environment
// variables of a user-group option (from the Settings grid).

#include <QStringList>

class CWnd;
class CScheduleView;

// Edits the custom execution order list; true on OK, with list holding the
// order the user defined.
bool EditCustomExecutionOrder(CWnd* parent, CScheduleView* view, QStringList& list);
// Edits an option's system environment variables ("NAME=value" lines);
// true on OK, with lines holding the new list.
bool EditEnvironmentVariables(CWnd* parent, CScheduleView* view, QStringList& lines);
