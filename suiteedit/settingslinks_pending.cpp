// Until the custom execution order and environment-variable dialogs are
// part of the suite editor, their entry points change nothing.
#include "suiteedit/settingslinks.h"

bool EditCustomExecutionOrder(CWnd*, CScheduleView*, QStringList&)
{
    return false;
}

bool EditEnvironmentVariables(CWnd*, CScheduleView*, QStringList&)
{
    return false;
}
