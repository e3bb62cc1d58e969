/*
 * Names the string keys under which a report definition stores its settings and the integer codes
 * found there. The keys select entries of CReportRunProperties, and each enum gives the reading of
 * one key or of a few. The same number means different things under different keys: 2 is
 * FieldIteration for "DistributeOver", StackOwner for "Stack", DistImplemented for "StackValues"
 * and ResFailed for "ShowValues". A code must therefore be read with the enum of its own key, and
 * renumbering one changes what definitions that hold it mean.
 */
#pragma once

// Keys and codes of a test-planning report definition, shared by the client
// that stores them and the datastore's report run that reads them.
namespace ReportRunCodes {

// The kind decides which list the report tree takes its measures from: "StackValues" for a
// distribution, "ShowValues" for the other two.
enum Kind { KindDistribution = 1, KindTrend = 2, KindResultsDistribution = 3 };

// Property keys.
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kXAxisLabel = "XAxisLabel";
inline constexpr const char* kYAxisLabel = "YAxisLabel";
inline constexpr const char* kDescription = "Description";
// Holds the id of a "Query" asset as text; blank lets every test case through.
inline constexpr const char* kTestCaseQuery = "TestCaseQuery";
inline constexpr const char* kStyle = "Style";
inline constexpr const char* kDistributeOver = "DistributeOver";
inline constexpr const char* kDistributeOverValues = "DistributeOverValues";
// The name of each list entry is a source's id and its value the condition text for that source's
// test inputs.
inline constexpr const char* kInputSourceFilter = "InputSourceFilter";
inline constexpr const char* kSortInfo = "SortInfo";
inline constexpr const char* kShowZeroCounts = "ShowZeroCounts";
inline constexpr const char* kShowLimitCounts = "ShowLimitCounts";
inline constexpr const char* kShowCountNumber = "ShowCountNumber";
inline constexpr const char* kShowCountOrder = "ShowCountOrder";
inline constexpr const char* kStack = "Stack";
inline constexpr const char* kStackValues = "StackValues";
inline constexpr const char* kShowValues = "ShowValues";
inline constexpr const char* kTrendOver = "TrendOver";
inline constexpr const char* kTrendOverValues = "TrendOverValues";
inline constexpr const char* kTrendOverDateStart = "TrendOverDateStart";
inline constexpr const char* kTrendOverInterval = "TrendOverInterval";
inline constexpr const char* kTrendOverCount = "TrendOverCount";
inline constexpr const char* kTrendOn = "TrendOn";
inline constexpr const char* kShowAsPercentOn = "ShowAsPercentOn";
inline constexpr const char* kShowCumulative = "ShowCumulative";

// "DistributeOver" (4 is unused).
enum Field {
    FieldCreatedBy = 0,
    FieldOwner = 1,
    FieldIteration = 2,
    FieldConfiguration = 3,
    FieldCustom1 = 5,
    FieldCustom2 = 6,
    FieldCustom3 = 7,
    FieldTestInput = 8,
    FieldTestPlan = 9,
    FieldImplementationType = 10,
};

// "Stack" of a distribution.
enum Stack {
    StackNone = 0,
    StackCreatedBy = 1,
    StackOwner = 2,
    StackIteration = 3,
    StackConfiguration = 4,
    StackAutomatedTypes = 5, // older definitions only; read as 6
    StackImplementationTypes = 6,
    StackImplementedVsNot = 7,
    StackCustom1 = 8,
    StackCustom2 = 9,
    StackCustom3 = 10,
    StackImplemented = 11,
    // The report tree reads "StackValues" only under this code.
    StackMeasures = 12,
};

// "StackValues" measures of Stack 12.
enum DistMeasure {
    DistPlanned = 0,
    DistImplemented = 2,
    DistPercentImplemented = 3,
    DistInputsPlanned = 6,
    DistPercentInputsPlanned = 7,
    DistSuspect = 12,
    // Read as the same measure as 12, the count of suspect test cases.
    DistSuspicionStatus = 13,
};

// "ShowValues" measures of a results distribution.
enum ResultMeasure {
    ResNone = 0,
    ResPassed = 1,
    ResFailed = 2,
    ResWarnings = 3,
    ResStopped = 4,
    ResInformational = 5,
    ResCompleted = 6,
    ResImplemented = 7,
    ResInstancesExecuted = 8,
    ResExecuted = 9,
    ResPlanned = 11,
    ResPercentExecuted = 12,
    ResWithResults = 13,
    ResNoMeasure = 14,
    ResSuspect = 15,
    ResSuspicionStatus = 16,
    ResUnevaluated = 17,
};

// "TrendOver" and "TrendOn".
enum TrendOver { TrendBuild = 0, TrendIteration = 1, TrendDate = 2 };
enum TrendOn { TrendOnTestInput = 0, TrendOnTestCase = 1 };

} // namespace ReportRunCodes
