/*
 * Falls back to what() when the datastore error has no description.
 */
#include "platform/controls/errortext.h"

#include "platform/vex/comerror.h"

QString ErrorText(const vex::_com_error& error)
{
    return error.Description().isEmpty() ? QString::fromLatin1(error.what()) : error.Description();
}
