/*
 * Answers questions about asset types from fixed tables: which types may hold which, the number of
 * a type and its display name. The parent table also defines which type names are known, so a type
 * missing there is unknown even if another table lists it. The tables are separate, and a new type
 * needs an entry in each one that should cover it. Names are matched exactly, including case.
 */
#include "platform/vex/vextypes.h"

#include <QHash>
#include <QStringList>

namespace vex {

namespace {

// Which asset types may hold which; "" is the project itself.
const QHash<QString, QStringList>& parentTable()
{
    // Built on the first call and constant afterwards; callers share the one instance by
    // reference.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        const QStringList top{""};
        for (const char* name :
             {"TestPlan", "Iteration", "Configuration", "ConfigurationAttribute", "TestInputType",
              "TestInputSource", "TestScriptType", "TestScriptSource", "Script", "Session", "Suite",
              "Vex_SuiteFolder", "Computer", "ComputerList", "Build", "LogFilter",
              "LogEventPropertyType", "ListingReport", "TCDistReport", "TCResDistReport",
              "TCTrendReport", "LTCompareReport", "LTPerformanceReport", "LTResponseReport",
              "LTStatusReport", "LTUsageReport", "LTTraceReport", "LTAnalogReport", "DataType",
              "Datapool", "TestUser", "Query"})
            t.insert(QString::fromLatin1(name), top);
        // insert replaces the value set by the loop above, so these two types keep the project as
        // a parent only because "" is listed again.
        t.insert("Suite", {"", "Vex_SuiteFolder"});
        t.insert("Vex_SuiteFolder", {"", "Vex_SuiteFolder"});
        // A type that lists itself can nest. Following the parents up from "CCase" gives "Case",
        // "CaseF" (possibly repeated), "TestPlan" and then the project.
        t.insert("CaseF", {"TestPlan", "CaseF"});
        t.insert("Case", {"CaseF"});
        t.insert("CCase", {"Case"});
        t.insert("TestInput", {"TestInputSource"});
        t.insert("LogFolder", {"Build"});
        t.insert("Log", {"LogFolder"});
        t.insert("CaseResult", {"Log"});
        for (const char* name : {"LTCompareRO", "LTPerformanceRO", "LTResponseRO", "LTStatusRO",
                                 "LTUsageRO", "LTAnalogRO", "LTTraceRO"})
            t.insert(QString::fromLatin1(name), {"Log"});
        return t;
    }();
    return table;
}

} // namespace

namespace {
// Searched in both directions, so names and numbers must each stay unique; otherwise the first
// entry wins. No entry may use 0, which AssetTypeCode returns for a type without a number, such as
// "Suite".
const std::pair<int, const char*> kTypeCodes[] = {
    {1, "TestPlan"},        {3, "CaseF"},         {5, "Configuration"},         {6, "ConfigurationAttribute"},
    {8, "TestInputType"},   {9, "TestScriptType"}, {10, "TestInputSource"},     {11, "TestScriptSource"},
    {17, "Computer"},       {18, "ComputerList"}, {19, "Build"},               {25, "LogEventPropertyType"},
    {28, "LogFilter"},      {36, "Iteration"},
};
} // namespace

int AssetTypeCode(const QString& typeName)
{
    for (const auto& [code, name] : kTypeCodes) {
        if (typeName == QLatin1String(name))
            return code;
    }
    return 0;
}

QString AssetTypeOfCode(int code)
{
    for (const auto& [c, name] : kTypeCodes) {
        if (c == code)
            return QString::fromLatin1(name);
    }
    return {};
}

bool IsKnownAssetType(const QString& typeName)
{
    return parentTable().contains(typeName);
}

QStringList ParentTypesOf(const QString& typeName)
{
    // An unknown type gives an empty list, which differs from a top-level type's list with "" as
    // its one entry.
    return parentTable().value(typeName);
}

QString AssetTypeDisplayName(const QString& typeName)
{
    static const std::pair<const char*, const char*> names[] = {
        {"TestPlan", "Test Plan"},
        {"CaseF", "Test Case Folder"},
        {"Case", "Test Case"},
        {"CCase", "Configured Test Case"},
        {"Iteration", "Iteration"},
        {"Configuration", "Configuration"},
        {"ConfigurationAttribute", "Configuration Attribute"},
        {"TestInputType", "Test Input Type"},
        {"TestInputSource", "Test Input Source"},
        {"TestInput", "Test Input"},
        {"TestScriptType", "Test Script Type"},
        {"TestScriptSource", "Test Script Source"},
        {"Script", "Test Script"},
        {"Suite", "Suite"},
        {"Vex_SuiteFolder", "Suite Folder"},
        {"Computer", "Computer"},
        {"ComputerList", "Computer List"},
        {"Build", "Build"},
        {"LogFolder", "Log Folder"},
        {"Log", "Test Log"},
        {"LogFilter", "Log Filter"},
        {"LogEventPropertyType", "Log Event Property Type"},
    };
    for (const auto& [type, name] : names)
        if (typeName == QLatin1String(type))
            return QString::fromLatin1(name);
    // Known types without an entry, such as "Session" or "CaseResult", end up here too, so getting
    // the same name back does not mean that the type is unknown.
    return typeName;
}

} // namespace vex
