// The profile INI reader: any text is read into sections and values.
#include "platform/win/profile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)CProfile::ParseForCheck(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
