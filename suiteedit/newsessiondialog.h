#pragma once
// "New from Existing Session": the session to build a suite from and the
// name of the user group that runs it. False when the user cancelled.

#include <QString>

bool RunNewFromExistingSessionDialog(QString* sessionName, QString* groupName);
