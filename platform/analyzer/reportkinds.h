#pragma once
// The numbering of load-test report kinds and analyzer types, and the names
// and datastore codes that go with them: every mapping lives here.
#include <string>

// Load-test report kinds 1-7.
enum ReportKind : int {
    RK_COMPARE = 1,
    RK_PERFORMANCE = 2,
    RK_RESPONSE = 3,
    RK_STATUS = 4,
    RK_USAGE = 5,
    RK_COMMAND_DATA = 6,
    RK_COMMAND_TRACE = 7,
};

int ReportKindFromAnaType(int anaType);          // 0 for a type outside 0-6
int AnaTypeFromReportKind(int kind);             // -1 for a kind outside 1-7
std::string ReportKindDisplayName(int kind);     // "" for an unknown kind
std::string ReportKindOutputTypeName(int kind);  // "COMPARE" ... "" for an unknown kind
int ReportKindFromOutputTypeName(const std::string& word); // -1 for an unknown word
int ReportKindFromReportAssetType(int code);     // definition asset codes; -1 otherwise
int ReportKindFromOutputAssetType(int code);     // output asset codes; -1 otherwise
int ReportAssetTypeOfKind(int kind);             // 0 for an unknown kind
int OutputAssetTypeOfKind(int kind);             // 0 for an unknown kind
bool IsTextReportKind(int kind);                 // Usage, Command Data, Command Trace

// Display word of an analyzer type, used for automatic output names and
// counter files: "Performance" ... "" for anything else.
std::string AnaTypeDisplayWord(int anaType);
// Caption suffix of the analyzer run: " - Performance Report" ... "" otherwise.
std::string AnaTypeCaptionSuffix(int anaType);
