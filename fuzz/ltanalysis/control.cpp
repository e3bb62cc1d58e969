// Control file reader.
#include "platform/analyzer/anareportoutput.h"

#include <cstdint>
#include <string>

// Text the parser accepts is formatted again, so the writer also runs on fields from arbitrary
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAnaReportOutput out;
    if (out.ReadControlText(std::string(reinterpret_cast<const char*>(data), size)))
        (void)out.ControlText();
    return 0;
}
