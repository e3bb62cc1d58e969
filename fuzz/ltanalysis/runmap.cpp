// Run map reader; an accepted map that the writer would write reads back to
// the same map.
#include "platform/analyzer/runmapfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunMapData map;
    if (ReadRunMapText(std::string(reinterpret_cast<const char*>(data), size), map) == RM_OK) {
        for (int i = 0; i < 4 && i < int(map.groups.size()); ++i)
            (void)FormatIndexedName(map.groups[size_t(i)].name, 5, map.userBound);
        if (RunMapProblem(map).empty()) {
            const std::string text = RunMapText(map);
            RunMapData back;
            if (ReadRunMapText(text, back) != RM_OK || RunMapText(back) != text)
                std::abort();
        }
    }
    return 0;
}
