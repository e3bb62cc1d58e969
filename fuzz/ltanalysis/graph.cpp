// Graph data file reader; what it reads is written and read again.
#include "platform/analyzer/anareportoutputdata.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAnaReportOutputData d;
    // A file without its kind line reads as nothing and writes nothing back.
    if (d.ReadText(std::string(reinterpret_cast<const char*>(data), size)) && d.nDataKind != GDK_NONE) {
        d.SortResponseRows();
        CAnaReportOutputData again;
        if (!again.ReadText(d.WriteText()))
            std::abort();
    }
    return 0;
}
