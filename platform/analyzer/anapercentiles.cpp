#include "platform/analyzer/anapercentiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
__extension__ typedef __int128 Int128;

struct Need {
    uint64_t lo;   // 0-based rank
    uint64_t num;  // interpolation weight numerator of rank lo+1 (out of 100)
};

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
    if (k == 0)
        k = 1;
    return {k - 1, 0};
}
} // namespace

SampleStats ComputeStats(std::vector<int32_t>& v, const std::vector<int>& percentiles, bool interpolate)
{
    SampleStats s;
    s.n = v.size();
    s.percentiles.assign(percentiles.size(), 0.0);
    if (v.empty())
        return s;
    Int128 sum = 0, sumsq = 0;
    for (int32_t x : v) {
        sum += x;
        sumsq += (Int128)x * x;
    }
    const Int128 n = (Int128)v.size();
    s.mean = double(sum) / double(s.n);
    if (s.n > 1) {
        const Int128 num = n * sumsq - sum * sum; // exact: n^2 times the population variance
        s.stdDev = std::sqrt(double(num) / (double(s.n) * double(s.n - 1)));
    }
    // Every rank needed, ascending; each selection works on what is left
    // to the right of the previous one.
    std::vector<uint64_t> ranks;
    std::vector<Need> needs;
    for (int p : percentiles) {
        Need nd = RankOf(s.n, p, interpolate);
        needs.push_back(nd);
        ranks.push_back(nd.lo);
        if (nd.num && nd.lo + 1 < s.n)
            ranks.push_back(nd.lo + 1);
    }
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    uint64_t from = 0;
    for (uint64_t r : ranks) {
        std::nth_element(v.begin() + long(from), v.begin() + long(r), v.end());
        from = r + 1;
    }
    for (size_t i = 0; i < needs.size(); ++i) {
        const Need& nd = needs[i];
        const double lo = v[nd.lo];
        if (nd.num && nd.lo + 1 < s.n)
            s.percentiles[i] = lo + (double(v[nd.lo + 1]) - lo) * double(nd.num) / 100.0;
        else
            s.percentiles[i] = lo;
    }
    return s;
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
        if (e == s)
            continue;
        long long b = a;
        const char* rest = e;
        while (*rest == ' ')
            ++rest;
        if (*rest == '-') {
            char* e2 = nullptr;
            b = std::strtoll(rest + 1, &e2, 10);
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
        a = std::clamp(a, 0LL, 100LL);
        b = std::clamp(b, 0LL, 100LL);
        for (long long p = a; p <= b && out.size() < maxCount; ++p)
            out.push_back(int(p));
    }
    return out;
}
