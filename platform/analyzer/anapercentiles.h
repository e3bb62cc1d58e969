#pragma once
// Exact percentiles, mean and standard deviation of response-time samples
// (integer milliseconds). docs/loadtest-analysis.md gives the definitions.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SampleStats {
    uint64_t n = 0;
    double mean = 0;   // milliseconds
    double stdDev = 0; // sample standard deviation (n - 1), milliseconds; 0 for n < 2
    std::vector<double> percentiles; // milliseconds, in the order asked
};

// The samples may be reordered (selection, not a full sort).
SampleStats ComputeStats(std::vector<int32_t>& samples, const std::vector<int>& percentiles, bool interpolate);
// The same over the union of several sample arrays, without joining them
// when their values span a small range (integer milliseconds usually do).
// With reorderInPlace false the arrays are never changed (a copy is
// selected in when counting does not fit), so other threads may read them.
SampleStats ComputeStatsOfParts(const std::vector<std::vector<int32_t>*>& parts, const std::vector<int>& percentiles,
                                bool interpolate, bool reorderInPlace = true);
double ExactPercentile(std::vector<int32_t>& samples, int percentile, bool interpolate);

// "5,10-20": entries that are a number or two numbers joined by a hyphen.
// Entries that do not parse are skipped; a reversed range is turned round.
std::vector<std::pair<long long, long long>> ParseNumberRanges(const std::string& text);
bool InNumberRanges(const std::vector<std::pair<long long, long long>>& ranges, long long value);
// The percentile list of a definition: ranges expanded, clamped to 0-100,
// cut to `maxCount` entries (5 portrait, 12 landscape).
std::vector<int> ParsePercentileList(const std::string& text, size_t maxCount);
