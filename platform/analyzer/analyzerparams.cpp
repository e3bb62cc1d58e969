/*
 * Runs the analyzer that a report definition asks for: the definition's type selects a table row,
 * and the row's entry name is then resolved to the function that is called with the shared
 * parameter block.
 */
#include "platform/analyzer/analyzerparams.h"

namespace {
// FindAnalyzer uses the type as the index, so a row's position must equal its first number.
const AnalyzerLibrary kAnalyzers[7] = {
    {0, "vxarpt", "AnaPerformanceUtil", &AnaPerformanceUtil},
    {1, "vxarpt", "AnaStatusUtil", &AnaStatusUtil},
    {2, "vxarpt", "AnaResponseUtil", &AnaResponseUtil},
    {3, "vxausg", "AnaUsageUtil", &AnaUsageUtil},
    {4, "vxacmp", "AnaCompareUtil", &AnaCompareUtil},
    {5, "vxaalg", "AnaAnalogUtil", &AnaAnalogUtil},
    {6, "vxatrc", "AnaTraceUtil", &AnaTraceUtil},
};
} // namespace

const AnalyzerLibrary* FindAnalyzer(int anaType)
{
    return anaType >= 0 && anaType <= 6 ? &kAnalyzers[anaType] : nullptr;
}

AnalyzerEntry FindAnalyzerEntry(const std::string& entryName)
{
    for (const auto& a : kAnalyzers)
        if (entryName == a.entry)
            return a.function;
    return nullptr;
}

void RunAnalyzer(AnalyzerParams* params)
{
    // A missing definition becomes -1, which the lookup rejects.
    const int type = params->pDefinition ? params->pDefinition->nType : -1;
    const AnalyzerLibrary* lib = FindAnalyzer(type);
    if (!lib) {
        params->SetMessage("Could Not Load Analyzer Library:  (none)");
        params->nResult = -1;
    } else if (AnalyzerEntry entry = FindAnalyzerEntry(lib->entry)) {
        entry(params);
    } else {
        params->SetMessage(std::string("Could Not Find Proc: ") + lib->entry);
        params->nResult = -1;
    }
    // Also reached when no analyzer could be called, so a dialog waiting on bDone still ends.
    params->bDone.store(1, std::memory_order_release);
}
