#pragma once
// The suite-wide settings dialogs that other dialogs open, by entry point.
// Each shows its dialog modally over parent and changes its list only when
// the dialog ends with OK (true then).

#include <QStringList>

class CGroupResourceArray;
class CScheduleView;
class CWnd;
class QWidget;

// "System Environment Variables" on a user-group option's lines.
bool EditEnvironmentVariables(CWnd* parent, CScheduleView* view, QStringList& lines);

// "Define Custom Execution Order" on the suite's custom execution order
// (entries "Group" or "Group[n]"). OK is possible only with entries.
bool EditCustomExecutionOrder(CWnd* parent, CScheduleView* view, QStringList& order);

// "Multiple Computers" on a group's resources.
bool EditMultipleComputers(QWidget* owner, CGroupResourceArray& resources, bool readOnly);

// Plugs the Multiple Computers dialog into the user group's run properties.
void RegisterSuiteSettingsDialogs();
