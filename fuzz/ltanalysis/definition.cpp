// Definition file reader: any bytes, any line length; what it accepts is
// written and read again to the same fields.
#include "platform/analyzer/loadtestreportdef.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CLoadTestReportDef def;
    if (def.ReadFromText(text)) {
        (void)def.FormatOptionsSummary();
        CLoadTestReportDef again;
        if (!again.ReadFromText(def.WriteToText()) || !(again == def)) {
            // Values the format cannot carry are "(null)" texts and line
            // breaks; anything else must come back equal.
            bool special = false;
            for (auto f : {def.szRespTypes, def.szCalculation, def.szPercentiles, def.szLowerResponseLimit,
                           def.szUpperResponseLimit, def.szSourceLine, def.szCommandCount, def.szResponseTypes,
                           def.szEnvVars, def.szEscapeSequence, def.szPercentile, def.szXAxisLabel, def.szYAxisLabel,
                           def.szHeaderLine, def.szFooterLine})
                if (f && (*f == "(null)" || f->find('>') != std::string::npos || f->find('\r') != std::string::npos))
                    special = true;
            for (const auto* l : {&def.szzSelectedUsers, &def.szzSelectedScripts, &def.szzSelectedCommands})
                for (const auto& e : *l)
                    if (e.find('\r') != std::string::npos || e.find("End") == 0)
                        special = true;
            if (!special)
                std::abort();
        }
    }
    return 0;
}
