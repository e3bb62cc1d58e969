// Resource counter file and computer list readers; an accepted file is
// written and must read back equal.
#include "platform/analyzer/resourcecounterfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ResourceCounterFile file;
    if (ReadResourceCounterText(text, file)) {
        ResourceCounterFile again;
        if (!ReadResourceCounterText(WriteResourceCounterText(file), again) || !(again == file))
            std::abort();
    }
    (void)ParseRunComputerList(text);
    return 0;
}
