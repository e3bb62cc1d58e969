// Run map reader; an accepted map that can be written reads back the same.
#include "platform/analyzer/runmapfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunMapData map;
    if (ReadRunMapText(std::string(reinterpret_cast<const char*>(data), size), map) != RM_OK)
        return 0;
    for (int i = 0; i < 4 && i < int(map.groups.size()); ++i)
        (void)FormatIndexedName(map.groups[size_t(i)].name, 5, map.userBound);
    if (!RunMapWritable(map))
        return 0;
    const std::string text = RunMapText(map);
    RunMapData back;
    if (ReadRunMapText(text, back) != RM_OK || RunMapText(back) != text)
        std::abort();
    return 0;
}
