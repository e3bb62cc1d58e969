#pragma once
// Shared vocabulary of the datastore: asset type names, right codes,
// feature numbers, change kinds and result codes.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vex {

// A custom property defined for an asset type: every asset of the type
// shows it and keeps its value as a property of that name.
struct PropertyDefinition
{
    enum Kind { Text = 0, Number = 1, Choice = 2 };
    QString name;
    int kind = Text;
    QString defaultValue;
    QStringList choices;   // the offered values of a Choice
    bool operator==(const PropertyDefinition&) const = default;
};


// Asset type names as the program compares them (exact, case-sensitive).
namespace type {
inline constexpr const char* TestPlan = "TestPlan";
inline constexpr const char* CaseFolder = "CaseF";
inline constexpr const char* Case = "Case";
inline constexpr const char* ConfiguredCase = "CCase";
inline constexpr const char* Iteration = "Iteration";
inline constexpr const char* Configuration = "Configuration";
inline constexpr const char* ConfigurationAttribute = "ConfigurationAttribute";
inline constexpr const char* TestInputType = "TestInputType";
inline constexpr const char* TestInputSource = "TestInputSource";
inline constexpr const char* TestInput = "TestInput";
inline constexpr const char* TestScriptType = "TestScriptType";
inline constexpr const char* TestScriptSource = "TestScriptSource";
inline constexpr const char* Script = "Script";
inline constexpr const char* Session = "Session";
inline constexpr const char* Suite = "Suite";
inline constexpr const char* SuiteFolder = "Vex_SuiteFolder";
inline constexpr const char* Computer = "Computer";
inline constexpr const char* ComputerList = "ComputerList";
inline constexpr const char* Build = "Build";
inline constexpr const char* LogFolder = "LogFolder";
inline constexpr const char* Log = "Log";
inline constexpr const char* CaseResult = "CaseResult";
inline constexpr const char* LogFilter = "LogFilter";
inline constexpr const char* LogEventPropertyType = "LogEventPropertyType";
inline constexpr const char* ListingReport = "ListingReport";
inline constexpr const char* TCDistReport = "TCDistReport";
inline constexpr const char* TCResDistReport = "TCResDistReport";
inline constexpr const char* TCTrendReport = "TCTrendReport";
// A saved query: property "AssetType" names what it selects ("Suite",
// "Script", "Session", "Case"), "Conditions" holds its conditions: a list
// of {field, op, value} entries (what the query editor writes) or the text
// form "<field> <op> <value>; ..." that CVexReportRun::ParseConditions reads.
inline constexpr const char* Query = "Query";
} // namespace type

// True for every asset type name the store knows (report and report-output
// types included).
bool IsKnownAssetType(const QString& typeName);
// The asset type that holds assets of typeName ("" = the project itself),
// e.g. "Log" -> "LogFolder", "CaseF" -> "TestPlan" (or "CaseF").
QStringList ParentTypesOf(const QString& typeName);

// Numbers of asset types where the program keys them by number (parcel
// entries, type tables): "TestPlan" 1, "CaseF" 3, "Configuration" 5,
// "ConfigurationAttribute" 6, "TestInputType" 8, "TestScriptType" 9,
// "TestInputSource" 10, "TestScriptSource" 11, "Computer" 17,
// "ComputerList" 18, "Build" 19, "LogEventPropertyType" 25, "LogFilter" 28,
// "Iteration" 36. 0 / empty for a type or number without one.
int AssetTypeCode(const QString& typeName);
QString AssetTypeOfCode(int code);
// What the user reads for an asset type ("TestInputSource" -> "Test Input
// Source"); the type name itself for a type without one.
QString AssetTypeDisplayName(const QString& typeName);

// Right codes of the current user's right query.
namespace right {
inline constexpr int Change = 1;     // create, rename, copy, properties, run
inline constexpr int Delete = 2;
inline constexpr int Customize = 4;  // customise, import of types and sources
inline constexpr int All = Change | Delete | Customize;
} // namespace right

// Feature numbers of the feature query.
namespace feature {
inline constexpr int LogCache = 1;        // log cache and extraction, extended log data
inline constexpr int TestCaseStates = 2;  // test case states and view options
} // namespace feature

// Kinds of change notices.
enum class ChangeKind : std::uint16_t { Created = 1, Deleted = 2, Changed = 3, Renamed = 4 };

// Results of log events and test-case results (the grid's classes 1..4).
namespace result {
inline constexpr int None = 0;
inline constexpr int Pass = 1;
inline constexpr int Fail = 2;
inline constexpr int Warning = 3;
inline constexpr int Other = 4;   // informational
} // namespace result

// Longest asset name, in characters; longer names fail with error 87.
inline constexpr int kMaxNameLength = 128;
// Longest stored path value, in characters.
inline constexpr int kMaxPathLength = 1024;
// Longest stored value (a text, or a list or map in its stored form), in
// characters; longer values fail with error 87. Text never holds a NUL
// character (error 2): PostgreSQL cannot store one.
inline constexpr int kMaxValueLength = 1 << 20;
// Deepest chain of parents an asset may have; a longer one, or one that
// comes back to itself, is a damaged tree.
inline constexpr int kMaxTreeDepth = 1000;
// How long a login token lives unless asked otherwise, and at most.
inline constexpr int kDefaultTokenLifetimeSeconds = 300;
inline constexpr int kMaxTokenLifetimeSeconds = 3600;

} // namespace vex
