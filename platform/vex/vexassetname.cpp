/*
 * Looks each character up in the forbidden set and stops at the first hit; an empty text gives
 * false.
 */
#include "platform/vex/vexassetname.h"

namespace vex {

bool HasInvalidAssetNameChar(QStringView text)
{
    const QStringView invalid(kInvalidAssetNameChars);
    for (const QChar c : text)
        if (invalid.contains(c))
            return true;
    return false;
}

} // namespace vex
