#pragma once
// The in-memory graph data of a load-test report output and its graph data
// file: header settings, point labels, x-axis values and one row per set.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum GraphDataKind : int { GDK_NONE = 0, GDK_COMPARE = 1, GDK_PERFORMANCE = 2, GDK_RESPONSE = 3, GDK_STATUS = 4, GDK_USAGE = 5 };

struct CAnaGraphRow {
    std::string name;
    int nShownFile = 1;    // the shown flag of the file
    bool bShown = true;    // the shown flag in force (PrepareRows)
    std::vector<double> values; // Compare, Performance: the m values
    long long nNum = 0;         // Performance, Status
    double dMean = 0, dStdDev = 0;
    long long nPassed = 0, nFailed = 0; // Status
    double dPctPassed = 0, dPctFailed = 0;
    // Response: time stamps (milliseconds after run start), status, script,
    // virtual tester and the two integers carried unchanged (the first is the
    // virtual tester's number, the second the response's sequence number).
    double dStart = 0, dEnd = 0;
    bool bPassed = true;
    std::string strScript, strTester;
    long long nFirst = 0, nSecond = 0;

    bool operator==(const CAnaGraphRow&) const = default;
};

class CAnaReportOutputData {
public:
    static constexpr double kDefaultHole = -4321040.0;
    // Arrays are sized by the counts line; these bound what a file may ask for.
    static constexpr long long kMaxPoints = 4096;

    CAnaReportOutputData();
    virtual ~CAnaReportOutputData() = default;

    // Reading. On failure error() holds the text after "Error opening report
    // output: " ("Does not exist.", "Type unknown.", "Invalid data.").
    using Progress = std::function<void(long long pos, long long range)>;
    // Reads only a regular file of at most kMaxGraphFileBytes.
    bool ReadFile(const std::string& path, const Progress& progress = {});
    static constexpr uint64_t kMaxGraphFileBytes = 256u << 20;
    bool ReadText(const std::string& text, const Progress& progress = {});
    const std::string& error() const { return m_error; }

    // Writing: what is written reads back equal.
    std::string WriteText() const;
    bool WriteFile(const std::string& path) const;
    // The four lines of one Response row, for writers that stream their rows
    // after the header (WriteText of the data without rows, nRows set).
    static std::string ResponseRowText(const CAnaGraphRow& row);

    void SetGraphType(int graphType);
    void PrepareRows();
    void SortResponseRows();

    static std::string KindWord(int dataKind); // "COMPARE" ... "" for none
    static int KindFromWord(const std::string& word);

    // Settings.
    int nScaleFactor = 1;
    double dHole = kDefaultHole;
    std::string strXTitle, strYTitle, strHeader, strFooter;
    std::string strAxesFont, strHeaderFont, strFooterFont;
    int nDataKind = GDK_NONE;
    int nGraphStyle = 2;
    int nGraphType = 2;
    int nChartType = 2;
    bool bLogScale = false, bInvertAxes = false, bDataLabels = false, bLegend = false, bGridLines = false;
    bool bResponseFilter = false;
    double dResponseLower = 0, dResponseUpper = 0;
    bool bCmdIdFilter = false;
    std::string strCmdIdFilterType = "STRING";
    std::string strCmdIdFilterString = "*";
    bool bFilterOr = false;
    std::string szPointLabels;
    std::string strXAxisLine;
    std::vector<long long> pXValues;
    long long nRows = 0, nPoints = 0;
    std::vector<CAnaGraphRow> ppRows; // rows read (nRowsRead = size)
    int nSummaryRows = 1;
    std::vector<std::string> ppPointLabels;
    std::vector<std::vector<std::string>> ppPointLabelParts; // Compare: three parts per label

    // Built by PrepareRows.
    long long nShownRows = 0;
    std::vector<std::string> ppShownNames; // not for Response: its rows hold the names
    std::vector<long long> pShownIndex;
    std::vector<std::string> ppRowNames, ppRowNumbers; // Status
    std::vector<std::string> ppLabels;

    long long nRowsRead() const { return (long long)ppRows.size(); }
    // Sets the point labels (and for Compare their parts) and the matching
    // POINT_LABELS text, as a writer of a new output does.
    void SetPointLabels(const std::vector<std::string>& labels);

private:
    bool Fail(const char* text);
    void SetCounts(long long n, long long m);
    double Value(const std::string& token) const;

    std::string m_error;
};
