#pragma once
// The computers' resource counter files of a load-test run, kept in the test
// log's agent log folder with the run's computer list "run_userlist":
// "a000", "a001" ... hold each computer's 12 system counters, "n001" ... its
// 2 network counters (the first computer, where the run is driven from, has
// none). docs/resource-counters.md describes the format. The run's agents
// write them as they sample; the report outputs' resource overlay and the
// run monitor read them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One counter: its samples as (time in milliseconds after the run start,
// value). A counter that was not measured is one sample of value -1.
struct ResourceCounterSet {
    std::vector<double> x, y;
    bool operator==(const ResourceCounterSet&) const = default;
};

struct ResourceCounterFile {
    static constexpr int kSystemCounters = 12;
    static constexpr int kNetworkCounters = 2;
    // Bounds a reader holds a file to.
    static constexpr uint64_t kMaxFileBytes = 256u << 20;
    static constexpr uint64_t kMaxPoints = 4000000;
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr double kNotMeasured = -1.0;

    char kind = 'a'; // 'a' system counters, 'n' network counters
    std::string computer;
    std::vector<ResourceCounterSet> sets;

    static int SetsOfKind(char kind) { return kind == 'n' ? kNetworkCounters : kSystemCounters; }
    bool operator==(const ResourceCounterFile&) const = default;
};

// Reading refuses anything that does not follow the format (error names the
// line and what is wrong) and fills out only when the whole file is good.
bool ReadResourceCounterText(std::string_view text, ResourceCounterFile& out, std::string* error = nullptr);
// A missing file answers false with an empty error; only a regular file of at
// most kMaxFileBytes is read.
bool ReadResourceCounterFile(const std::string& path, ResourceCounterFile& out, std::string* error = nullptr);

// What is written reads back equal (values keep every bit).
std::string WriteResourceCounterText(const ResourceCounterFile& file);
// Through the program's durable writer; false (and error) on any failure.
bool WriteResourceCounterFile(const std::string& path, const ResourceCounterFile& file, std::string* error = nullptr);

// "<agent folder>/a003": the file of computer index (0-based) and kind.
std::string ResourceCounterPath(const std::string& agentPath, char kind, int index);

// The run's computer list "run_userlist": a line "computers N [M]" (N + M
// computers when M > 0) and then one computer name a line. Lines longer than
// 97 characters are cut there. Reading answers the names in order; a missing
// or unreadable list, or a count of 0, gives none.
std::vector<std::string> ReadRunComputerList(const std::string& agentPath);
std::vector<std::string> ParseRunComputerList(std::string_view text);
bool WriteRunComputerList(const std::string& agentPath, const std::vector<std::string>& computers,
                          std::string* error = nullptr);

// The demo run's files: the computer list and, for each computer, counters
// that follow the load of the master log at masterLogPath (its active
// testers over time), sampled every sampleMs. Deterministic.
bool WriteDemoResourceCounters(const std::string& agentPath, const std::string& masterLogPath,
                               const std::vector<std::string>& computers, std::string* error = nullptr,
                               int sampleMs = 5000);
