/*
 * Computes exact statistics of integer samples and parses the number lists that definitions use.
 * One pass finds count, mean, lowest and highest value; the value range then decides between
 * counting occurrences per value and selecting ranks within an array. Both ways use the same ranks
 * and the same interpolation, so the choice affects time and memory, not the percentile
 * definition. The range parser serves both the percentile list and the line and count filters.
 */
#include "platform/analyzer/anapercentiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Together the fields stand for the fractional rank lo + num / 100.
struct Need {
    uint64_t lo;   // 0-based rank
    uint64_t num;  // interpolation weight numerator of rank lo+1 (out of 100)
};

// Requires n of at least 1, since n - 1 would wrap; the caller returns earlier for no samples. For
// n = 10 and p = 95, interpolation gives h = 855, so rank 8 with weight 55, while nearest rank
// gives k = 1049 / 100 = 10, so rank 9.
Need RankOf(uint64_t n, int p, bool interpolate)
{
    p = std::clamp(p, 0, 100);
    if (interpolate) {
        const uint64_t h = (n - 1) * uint64_t(p);
        return {h / 100, h % 100};
    }
    // Nearest rank: the smallest sample with at least p percent of the
    // samples at or below it.
    uint64_t k = (uint64_t(p) * n + 99) / 100;
    // Percentile 0 computes k = 0, which would wrap below; it means the smallest sample.
    if (k == 0)
        k = 1;
    return {k - 1, 0};
}
} // namespace

// Counting is exact for integer samples; it is used when the value range is
// small against the number of samples, and bounded in memory.
constexpr int64_t kMaxCountingRange = 1 << 22;

SampleStats ComputeStatsOfParts(const std::vector<std::vector<int32_t>*>& parts, const std::vector<int>& percentiles,
                                bool interpolate, bool reorderInPlace)
{
    SampleStats s;
    s.percentiles.assign(percentiles.size(), 0.0);
    int64_t sum = 0;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const auto* v : parts) {
        s.n += v->size();
        for (int32_t x : *v) {
            sum += x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    // Without samples the percentiles are still present as zeros, one per request, so callers can
    // index them.
    if (s.n == 0)
        return s;
    s.mean = double(sum) / double(s.n);

    std::vector<Need> needs;
    for (int p : percentiles)
        needs.push_back(RankOf(s.n, p, interpolate));
    // Widened first, because the difference of two 32-bit values may not fit in 32 bits.
    const int64_t range = int64_t(hi) - int64_t(lo) + 1;
    // The table may have up to four cells per sample, with 65536 allowed even for few samples:
    // 1000 samples accept a range of 65536, 100000 samples one of 400000.
    if (range <= kMaxCountingRange && range <= std::max<int64_t>(int64_t(s.n) * 4, 1 << 16)) {
        std::vector<uint64_t> count(size_t(range), 0);
        for (const auto* v : parts)
            for (int32_t x : *v)
                ++count[size_t(int64_t(x) - lo)];
        double ss = 0;
        for (int64_t i = 0; i < range; ++i)
            if (count[size_t(i)]) {
                const double d = double(lo + i) - s.mean;
                ss += double(count[size_t(i)]) * d * d;
            }
        s.stdDev = s.n > 1 ? std::sqrt(ss / double(s.n - 1)) : 0.0;
        // The value at a 0-based rank: one walk over the counts per rank.
        auto at = [&](uint64_t rank) {
            // Returns the first value whose running count exceeds the rank. With 10 occurring
            // three times and 11 twice, rank 3 passes over 10 (3 is not above 3) and gives 11.
            uint64_t seen = 0;
            for (int64_t i = 0; i < range; ++i) {
                seen += count[size_t(i)];
                if (seen > rank)
                    return double(lo + i);
            }
            return double(hi);
        };
        for (size_t i = 0; i < needs.size(); ++i) {
            const double a = at(needs[i].lo);
            // The highest rank has no successor to interpolate towards, hence the bound. Weight 55
            // between 200 and 300 gives 255.
            s.percentiles[i] = needs[i].num && needs[i].lo + 1 < s.n
                                   ? a + (at(needs[i].lo + 1) - a) * double(needs[i].num) / 100.0
                                   : a;
        }
        return s;
    }

    // Wide ranges: select in one array (joined when there are several).
    std::vector<int32_t> joined;
    // Several arrays are copied into one even when reordering is allowed, because selection needs
    // contiguous samples.
    const bool inPlace = parts.size() == 1 && reorderInPlace;
    std::vector<int32_t>* v = inPlace ? parts[0] : &joined;
    if (!inPlace) {
        joined.reserve(size_t(s.n));
        for (const auto* p : parts)
            joined.insert(joined.end(), p->begin(), p->end());
    }
    double ss = 0;
    for (int32_t x : *v)
        ss += (double(x) - s.mean) * (double(x) - s.mean);
    s.stdDev = s.n > 1 ? std::sqrt(ss / double(s.n - 1)) : 0.0;
    std::vector<uint64_t> ranks;
    for (const Need& nd : needs) {
        ranks.push_back(nd.lo);
        if (nd.num && nd.lo + 1 < s.n)
            ranks.push_back(nd.lo + 1);
    }
    std::sort(ranks.begin(), ranks.end());
    // Duplicates must go: a repeated rank would lie before the new start of the search.
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    uint64_t from = 0;
    for (uint64_t r : ranks) {
        // After this call nothing beyond r is smaller than the element at r, so the next, larger
        // rank can be sought from r + 1 without disturbing the ranks already placed.
        std::nth_element(v->begin() + long(from), v->begin() + long(r), v->end());
        from = r + 1;
    }
    for (size_t i = 0; i < needs.size(); ++i) {
        const Need& nd = needs[i];
        const double a = (*v)[nd.lo];
        s.percentiles[i] = nd.num && nd.lo + 1 < s.n ? a + (double((*v)[nd.lo + 1]) - a) * double(nd.num) / 100.0 : a;
    }
    return s;
}

SampleStats ComputeStats(std::vector<int32_t>& v, const std::vector<int>& percentiles, bool interpolate)
{
    return ComputeStatsOfParts({&v}, percentiles, interpolate);
}

double ExactPercentile(std::vector<int32_t>& samples, int percentile, bool interpolate)
{
    return ComputeStats(samples, {percentile}, interpolate).percentiles.at(0);
}

std::vector<std::pair<long long, long long>> ParseNumberRanges(const std::string& text)
{
    std::vector<std::pair<long long, long long>> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string entry = text.substr(pos, comma - pos);
        pos = comma + 1;
        const char* s = entry.c_str();
        char* e = nullptr;
        long long a = std::strtoll(s, &e, 10);
        // Text after a number that is not a hyphen is ignored, so "5x" counts as 5. A leading
        // minus belongs to the number.
        if (e == s)
            continue;
        long long b = a;
        const char* rest = e;
        while (*rest == ' ')
            ++rest;
        if (*rest == '-') {
            char* e2 = nullptr;
            b = std::strtoll(rest + 1, &e2, 10);
            // A hyphen without a second number drops the whole entry: "5-" does not become 5.
            if (e2 == rest + 1)
                continue;
        }
        if (b < a)
            std::swap(a, b);
        out.push_back({a, b});
    }
    return out;
}

bool InNumberRanges(const std::vector<std::pair<long long, long long>>& ranges, long long value)
{
    for (const auto& [a, b] : ranges)
        if (value >= a && value <= b)
            return true;
    return false;
}

std::vector<int> ParsePercentileList(const std::string& text, size_t maxCount)
{
    std::vector<int> out;
    for (auto [a, b] : ParseNumberRanges(text)) {
        // Clamping happens before expansion, so "90-120" gives 90 to 100 and "150" gives 100. It
        // also keeps a huge range from looping long.
        a = std::clamp(a, 0LL, 100LL);
        b = std::clamp(b, 0LL, 100LL);
        for (long long p = a; p <= b && out.size() < maxCount; ++p)
            out.push_back(int(p));
    }
    return out;
}
