#pragma once
// A load-test report definition: the analyzer type, the filters, the
// calculation and graph options of one report kind, and its "LOADTEST
// REPORT" definition file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using OptString = std::optional<std::string>;
using StringList = std::vector<std::string>; // empty = none

// Analyzer types.
enum AnaType : int {
    ANA_PERFORMANCE = 0,
    ANA_STATUS = 1,
    ANA_RESPONSE = 2,
    ANA_USAGE = 3,
    ANA_COMPARE = 4,
    ANA_COMMAND_DATA = 5,
    ANA_COMMAND_TRACE = 6,
};


class CLoadTestReportDef {
public:
    static constexpr int kAll = 2147483647;

    CLoadTestReportDef();
    explicit CLoadTestReportDef(int anaType);
    // A copy carries every field but never the file lock.
    CLoadTestReportDef(const CLoadTestReportDef& other);
    CLoadTestReportDef& operator=(const CLoadTestReportDef& other);
    ~CLoadTestReportDef();

    void Init();
    void SetType(int anaType);

    bool Read(const OptString& path);
    bool Write(const OptString& path);
    // Parses definition text (the file's content); Read uses it.
    bool ReadFromText(const std::string& text);
    std::string WriteToText() const;
    // What Write refuses: the user's name for the first text that holds ">",
    // which the file cannot carry, or nothing.
    std::optional<std::string> UnwritableText() const;

    bool Lock(bool lock);
    bool IsLocked() const { return m_lockFd >= 0; }
    // False only when another holder keeps the file locked (the file is made when missing).
    static bool CanWrite(const std::string& path);
    // True when an existing file opens for reading and writing and no one holds its lock.
    static bool FileCanBeLocked(const std::string& path);

    std::string FormatOptionsSummary() const;

    OptString TypeName() const;
    static OptString TypeName(int anaType);
    static int TypeFromName(const OptString& word);
    static std::string CalculationName(const OptString& code);
    static std::string CalculationCode(const std::string& name);
    // The ten calculation names, in the order of the table.
    static std::vector<std::string> CalculationNames();

    // Replaces the four selection lists (the filter wizard's result).
    void CopySelections(const StringList& users, const StringList& userNumbers, const StringList& scripts,
                        const StringList& commands);

    // Why the last Read failed ("Not Casewright REPORT" ...) and, for a wrong
    // first line, that line. Kept apart from every filter field.
    const std::string& ReadError() const { return m_strReadError; }
    const std::string& RejectedLine() const { return m_strRejectedLine; }
    bool SawEndOfFile() const { return m_bEndFlag; }

    bool operator==(const CLoadTestReportDef& o) const; // every field the file carries
    bool SameFileFields(const CLoadTestReportDef& o) const { return *this == o; }

    // Fields, in the order of the definition.
    OptString szFilePath;
    int nType = -1;
    OptString szReportName;
    int nVersion = 1;
    int bModified = 0;
    int bOwnedByRun = 0;
    int bSelectedUsers = 0;
    int bSelectedScripts = 0;
    int bSelectedCommands = 0;
    StringList szzSelectedUsers;
    StringList szzSelectedScripts;
    StringList szzSelectedCommands;
    StringList szzSelectedUserNumbers; // memory only
    int bBeginTime = 0;
    int bEndTime = 0;
    int bLowerResponseLimit = 0;
    int bUpperResponseLimit = 0;
    int bResponseTypes = 0;
    int bPercentileInterpolation = 1;
    int bLoadLevel = 0;
    int bLoadLevelRange = 0;
    int bWideFormat = 0;
    int bMagnitudeSort = 0;
    int bHttpConnectionChecked = 1;
    int bBlockTimersChecked = 1;
    int bOthersChecked = 1;
    int bTestcaseChecked = 1;
    int nBeginTime = 0;
    int nEndTime = kAll;
    int nLoadLevel = 0;
    int nLoadLevelMax = kAll;
    int nSummaryChecked = 0;
    OptString szRespTypes;
    OptString szCalculation = std::string("lslr");
    OptString szPercentiles = std::string("50,70,80,90,95");
    OptString szLowerResponseLimit;
    OptString szUpperResponseLimit;
    OptString szXAxisLabel, szYAxisLabel, szHeaderLine, szFooterLine;
    int nGraphMethodChecked = 2;
    int nGraphTypeChecked = 3;
    int bTimestamps = 1;
    int nResponseStatus = 97;
    OptString szResponseTypes;
    OptString szEnvVars;
    OptString szSourceLine;
    OptString szCommandCount;
    int bProcessInFull = 0;
    int bProcessErrors = 0;
    OptString szEscapeSequence;
    int bCarriageReturn = 0, bNewLine = 0, bBackSpace = 0, bFormFeed = 0, bHorizontalTab = 0;
    int nCompareField = 0;
    OptString szPercentile;
    int nPercentile = 0;
    int bAbsolute = 0;
    int bWeighted = 0;
    int nTimers = 0;
    int nSorting = 0;

private:
    void CopyFields(const CLoadTestReportDef& o);
    bool Fail(const std::string& reason);

    int m_lockFd = -1;
    bool m_bEndFlag = false;
    std::string m_strReadError;
    std::string m_strRejectedLine;
};

// The two response-type and environment-variable letter tables of Command Trace.
struct LetterName {
    char letter;
    const char* name;
};
extern const LetterName kTraceResponseTypes[8];
extern const LetterName kTraceEnvVars[8];

// String-list helpers for packed lists (entries ended by NUL, the list by one more NUL).
size_t MultiStringSize(const StringList& list);
std::string PackMultiString(const StringList& list);
StringList UnpackMultiString(const char* block, size_t maxBytes);
std::string MultiStringToLines(const StringList& list);
