/*
 * Translates between the numbering schemes of the seven report kinds: the kind itself (1 to 7),
 * the analysis type (0 to 6), output words and two sets of asset codes. One constant table holds a
 * row per kind; look-ups by kind index it through Row, and reverse look-ups scan it. Separate
 * arrays indexed by analysis type supply display words and caption suffixes. Unknown input gives
 * an empty string, 0 or -1 depending on the function.
 */
#include "platform/analyzer/reportkinds.h"

namespace {
struct KindRow {
    int kind;
    const char* display;
    int anaType;
    const char* outputWord;
    int definitionAsset;
    int outputAsset;
};
// Row finds a kind by position, so the row for kind k must stay at index k - 1.
const KindRow kKinds[7] = {
    {1, "Compare Performance", 4, "COMPARE", 57, 51},   {2, "Performance", 0, "PERFORMANCE", 51, 46},
    {3, "Response Vs Time", 2, "RESPONSE", 53, 48},     {4, "Command Status", 1, "STATUS", 49, 45},
    {5, "Command Usage", 3, "USAGE", 55, 49},           {6, "Command Data", 5, "COMMAND_DATA", 68, 70},
    {7, "Command Trace", 6, "COMMAND_TRACE", 66, 71},
};

const KindRow* Row(int kind)
{
    return kind >= 1 && kind <= 7 ? &kKinds[kind - 1] : nullptr;
}

// Ordered by anaType, not by kind: kind 1 has anaType 4 and so finds "Compare Performance" at
// index 4.
const char* const kAnaWords[7] = {"Performance", "Command Status", "Response Vs Time", "Command Usage",
                                  "Compare Performance", "Command Data", "Command Trace"};
const char* const kSuffixes[7] = {" - Performance Report",    " - Command Status Report",
                                  " - Response vs Time Report", " - Command Usage Report",
                                  " - Compare Performance Report", " - Command Data Report",
                                  " - Command Trace Report"};
} // namespace

// 0 can mean unknown here because kinds start at 1.
int ReportKindFromAnaType(int anaType)
{
    for (const auto& r : kKinds)
        if (r.anaType == anaType)
            return r.kind;
    return 0;
}

// Unknown kinds give -1, since 0 is a valid analysis type (Performance).
int AnaTypeFromReportKind(int kind)
{
    const KindRow* r = Row(kind);
    return r ? r->anaType : -1;
}

std::string ReportKindDisplayName(int kind)
{
    const KindRow* r = Row(kind);
    return r ? r->display : "";
}

std::string ReportKindOutputTypeName(int kind)
{
    const KindRow* r = Row(kind);
    return r ? r->outputWord : "";
}

// The match is exact, including case.
int ReportKindFromOutputTypeName(const std::string& word)
{
    for (const auto& r : kKinds)
        if (word == r.outputWord)
            return r.kind;
    return -1;
}

// Codes 49 and 51 name a definition in one table and an output in the other:
// the two look-ups are kept apart for that reason.
int ReportKindFromReportAssetType(int code)
{
    for (const auto& r : kKinds)
        if (r.definitionAsset == code)
            return r.kind;
    return -1;
}

// Code 49 gives kind 5 here but kind 4 as a definition code.
int ReportKindFromOutputAssetType(int code)
{
    for (const auto& r : kKinds)
        if (r.outputAsset == code)
            return r.kind;
    return -1;
}

int ReportAssetTypeOfKind(int kind)
{
    const KindRow* r = Row(kind);
    return r ? r->definitionAsset : 0;
}

int OutputAssetTypeOfKind(int kind)
{
    const KindRow* r = Row(kind);
    return r ? r->outputAsset : 0;
}

bool IsTextReportKind(int kind)
{
    return kind >= 5 && kind <= 7;
}

std::string AnaTypeDisplayWord(int anaType)
{
    return anaType >= 0 && anaType <= 6 ? kAnaWords[anaType] : "";
}

std::string AnaTypeCaptionSuffix(int anaType)
{
    return anaType >= 0 && anaType <= 6 ? kSuffixes[anaType] : "";
}
