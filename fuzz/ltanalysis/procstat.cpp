// The resource sampler's readers of /proc/stat, meminfo, vmstat and
// diskstats on any text, and the values between two readings: the input's
// first half is the earlier reading, its second half the later one.
#include "platform/analyzer/resourcesampler.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

resourcesampler::Reading ReadingOf(std::string_view text)
{
    resourcesampler::Reading r;
    resourcesampler::ParseStat(text, r);
    double used = 0;
    if (resourcesampler::ParseMemInfo(text, used)) {
        if (!(used >= 0 && used <= 100))
            std::abort();
        r.memoryUsed = used;
    }
    uint64_t in = 0, out = 0;
    if (resourcesampler::ParseVmStat(text, 4096, in, out)) {
        r.pagesIn = in;
        r.pagesOut = out;
    }
    r.disks = resourcesampler::ParseDiskStats(text);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto a = ReadingOf(text.substr(0, size / 2));
    const auto b = ReadingOf(text.substr(size / 2));
    const auto v = resourcesampler::SystemValues(a, b, 1000);
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] && (!std::isfinite(*v[i]) || *v[i] < 0))
            std::abort();
        // Processor times are shares of the time that passed.
        if (i <= 2 && v[i] && *v[i] > 100)
            std::abort();
    }
    return 0;
}
