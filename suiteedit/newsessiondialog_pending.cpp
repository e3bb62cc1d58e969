#include "suiteedit/newsessiondialog.h"

// The session dialog is not part of this build yet: the path ends as if
// the user had cancelled.
bool RunNewFromExistingSessionDialog(QString*, QString*) { return false; }
