#pragma once
// The text to show for a datastore failure: its description, else its code.
// The controls and the datastore's dialogs show their messages through the
// program's one message-box service (AfxMessageBox, platform/win).
#include <QString>

namespace vex {
class _com_error;
}

QString ErrorText(const vex::_com_error& error);
