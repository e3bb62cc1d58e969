/*
 * Samples a computer's load from /proc files and one file system on its own thread and keeps it as
 * counter series. Start writes the computer list, takes a base reading and launches Run; each
 * round passes a Reading to AddSample, where SystemValues compares it with the previous one.
 * Timings given to RecordNetworkTiming are averaged into the next sample. Flush rewrites the
 * counter files from time to time, and Stop joins the thread, adds a last sample if due and
 * flushes. m_lock guards the series, the previous reading and the timing sums; m_wakeLock goes
 * with the stop flag.
 */
#include "platform/analyzer/resourcesampler.h"

#include "platform/durable/boundedread.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace resourcesampler {

namespace {

// A larger file is not cut: the read fails, and ReadProcFile answers with an empty text.
constexpr size_t kMaxProcBytes = 4u << 20;

// The next line of text (without its end), false at the end.
bool NextLine(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const size_t end = text.find('\n');
    // Without an LF end is npos and substr takes all that is left, so an unfinished last line is
    // still returned.
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return true;
}

// Splits at blanks and tabs.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // i equals b only when blanks closed the line; without this test they would add an empty
        // field.
        if (i > b)
            out.push_back(line.substr(b, i - b));
    }
    return out;
}

// A decimal number without sign that fits 64 bits.
bool Number(std::string_view s, uint64_t& out)
{
    // The largest 64-bit value has 20 digits, so longer texts can stop here. 99999999999999999999
    // also has 20 and needs the test in the loop.
    if (s.empty() || s.size() > 20)
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t d = uint64_t(c - '0');
        // Tested before the multiplication, because unsigned arithmetic would wrap without notice.
        if (v > (UINT64_MAX - d) / 10)
            return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Any failure gives an empty text, for which the parsers below answer false or an empty list, so
// an absent file costs only its own counters.
std::string ReadProcFile(const std::string& path)
{
    std::string bytes;
    // /proc files report a size of 0; the bounded reader reads to the end.
    if (durable::ReadBoundedFile(path, kMaxProcBytes, bytes) != durable::ReadResult::Ok)
        bytes.clear();
    return bytes;
}

// Lines "<name> <number> ...": the number of each name asked for.
void ReadNamedValues(std::string_view text,
                     std::initializer_list<std::pair<std::string_view, std::optional<uint64_t>*>> wanted)
{
    std::string_view line;
    while (NextLine(text, line)) {
        const auto f = Fields(line);
        uint64_t v = 0;
        if (f.size() < 2 || !Number(f[1], v))
            continue;
        // A name that occurs twice keeps its last number. One that never occurs leaves its
        // optional empty, which lets the callers tell missing from 0.
        for (const auto& [name, out] : wanted)
            if (f[0] == name)
                *out = v;
    }
}

double Rounded(double v) { return std::round(v * 100.0) / 100.0; }

} // namespace

// Writes to out only at the end, so a text without a usable "cpu" line leaves the reading as it
// was.
bool ParseStat(std::string_view text, Reading& out)
{
    std::optional<CpuTimes> cpu;
    std::optional<uint64_t> running;
    int cpus = 0;
    std::string_view line;
    while (NextLine(text, line)) {
        const auto f = Fields(line);
        if (f.empty())
            continue;
        if (f[0] == "cpu") {
            // user nice system idle iowait irq softirq steal; kernels before
            // 2.6 give only the first four.
            uint64_t v[8] = {};
            if (f.size() < 5)
                return false;
            // Times the kernel does not list stay 0, and fields after the eighth are ignored.
            for (size_t i = 0; i < 8 && i + 1 < f.size(); ++i)
                if (!Number(f[i + 1], v[i]))
                    return false;
            cpu = CpuTimes{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        } else if (StartsWith(f[0], "cpu") && f[0].size() > 3) {
            // "cpu0", "cpu1" and so on stand for one processor each and are only counted; their
            // times are already summed in the "cpu" line.
            uint64_t n = 0;
            if (Number(f[0].substr(3), n))
                ++cpus;
        } else if (f[0] == "procs_running" && f.size() >= 2) {
            uint64_t n = 0;
            if (Number(f[1], n))
                running = n;
        }
    }
    if (!cpu)
        return false;
    out.cpu = cpu;
    out.cpuCount = std::max(cpus, 1);
    out.running = running;
    return true;
}

// MemAvailable is preferred; without it free, buffer and cached memory are added up in its place.
// A total of 8000000 with 6000000 available gives 25 percent.
bool ParseMemInfo(std::string_view text, double& usedPercent)
{
    std::optional<uint64_t> total, available, free, buffers, cached;
    ReadNamedValues(text, {{"MemTotal:", &total}, {"MemAvailable:", &available}, {"MemFree:", &free},
                           {"Buffers:", &buffers}, {"Cached:", &cached}});
    if (!total || *total == 0)
        return false;
    uint64_t avail = 0;
    if (available)
        avail = *available;
    else if (free)
        avail = *free + buffers.value_or(0) + cached.value_or(0);
    else
        return false;
    // The added-up figure could exceed the total, and the unsigned subtraction below would then
    // wrap.
    avail = std::min(avail, *total);
    usedPercent = Rounded(double(*total - avail) * 100.0 / double(*total));
    return true;
}

bool ParseVmStat(std::string_view text, uint64_t pageBytes, uint64_t& pagesIn, uint64_t& pagesOut)
{
    std::optional<uint64_t> in, out;
    ReadNamedValues(text, {{"pgpgin", &in}, {"pgpgout", &out}});
    if (!in || !out)
        return false;
    // vmstat counts KiB moved between memory and the disks.
    const uint64_t kib = std::max<uint64_t>(pageBytes / 1024, 1);
    // With 4096-byte pages kib is 4, so a count of 40960 KiB becomes 10240 pages. The lower bound
    // of 1 avoids a division by zero for a page size under 1024.
    pagesIn = *in / kib;
    pagesOut = *out / kib;
    return true;
}

std::vector<DiskCounter> ParseDiskStats(std::string_view text)
{
    std::vector<DiskCounter> all;
    std::string_view line;
    while (NextLine(text, line)) {
        // major minor name reads merged sectors ms writes ...
        const auto f = Fields(line);
        uint64_t reads = 0, writes = 0;
        // Fields 3 and 7 are the completed reads and writes. A line that is too short or not
        // numeric is passed over without giving up the rest.
        if (f.size() < 8 || !Number(f[3], reads) || !Number(f[7], writes))
            continue;
        const std::string_view name = f[2];
        bool skip = false;
        // dm- and md devices are built on other block devices, so listing them as well would count
        // the same transfers twice.
        for (std::string_view p : {"loop", "ram", "zram", "sr", "fd", "dm-", "md", "nbd"})
            skip = skip || StartsWith(name, p);
        if (skip || reads > UINT64_MAX - writes)
            continue;
        all.push_back({std::string(name), reads + writes});
    }
    // A partition is a listed disk's name followed by digits ("sda1") or by
    // "p" and digits ("nvme0n1p2", "mmcblk0p1").
    auto isPartitionOf = [](const std::string& part, const std::string& disk) {
        if (part.size() <= disk.size() || part.compare(0, disk.size(), disk) != 0)
            return false;
        size_t i = disk.size();
        // The "p" separates only after a disk name that ends in a digit: it is skipped in
        // "nvme0n1p2" but not in "sdap1", which is therefore no partition of "sda".
        if (part[i] == 'p' && std::isdigit(static_cast<unsigned char>(disk.back())))
            ++i;
        if (i >= part.size())
            return false;
        for (; i < part.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(part[i])))
                return false;
        return true;
    };
    std::vector<DiskCounter> disks;
    // Each name is compared with the full list, so the order of the lines does not matter. A
    // partition whose disk is not listed stays in as a disk of its own.
    for (const auto& d : all) {
        const bool partition =
            std::any_of(all.begin(), all.end(), [&](const DiskCounter& o) { return isPartitionOf(d.name, o.name); });
        if (!partition)
            disks.push_back(d);
    }
    return disks;
}

// Each source is read on its own. One that fails leaves its optionals or its disk list empty, so
// SystemValues later leaves out just the counters that need it.
Reading ReadReading(const std::string& procRoot, const std::string& diskPath)
{
    Reading r;
    ParseStat(ReadProcFile(procRoot + "/stat"), r);
    double used = 0;
    if (ParseMemInfo(ReadProcFile(procRoot + "/meminfo"), used))
        r.memoryUsed = used;
    uint64_t in = 0, out = 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (ParseVmStat(ReadProcFile(procRoot + "/vmstat"), page > 0 ? uint64_t(page) : 4096, in, out)) {
        r.pagesIn = in;
        r.pagesOut = out;
    }
    r.disks = ParseDiskStats(ReadProcFile(procRoot + "/diskstats"));
    struct statvfs fs {};
    // Of 100 blocks with 40 free, 35 of them open to ordinary users, 60 are used out of 95, which
    // gives 63.16 percent. The min keeps the unsigned subtraction from wrapping.
    if (!diskPath.empty() && ::statvfs(diskPath.c_str(), &fs) == 0) {
        // As df counts it: used against what an ordinary user may fill.
        const double used = double(fs.f_blocks - std::min(fs.f_bfree, fs.f_blocks));
        const double room = used + double(fs.f_bavail);
        if (room > 0)
            r.diskUsed = Rounded(used * 100.0 / room);
    }
    return r;
}

// a is the earlier reading and b the later. Slots 0 to 2 are system, user and total processor
// percent, 3 waiting threads, 4 and 5 pages in and out a second, 6 memory percent, 7 to 10 disk
// transfers a second and 11 disk percent. A slot without a value stays empty, so the caller can
// tell it from a real 0.
std::array<std::optional<double>, ResourceCounterFile::kSystemCounters> SystemValues(const Reading& a, const Reading& b,
                                                                                 double intervalMs)
{
    std::array<std::optional<double>, ResourceCounterFile::kSystemCounters> v;
    // Counters that went back (a reset, a disk swapped) give no value.
    auto delta = [](uint64_t before, uint64_t after) -> std::optional<double> {
        if (after < before)
            return std::nullopt;
        return double(after - before);
    };
    // The shares are divided by the processor time that passed, so there has to be some. The test
    // also catches a reset before the unsigned subtraction below.
    if (a.cpu && b.cpu && b.cpu->Total() > a.cpu->Total()) {
        const CpuTimes& x = *a.cpu;
        const CpuTimes& y = *b.cpu;
        const double total = double(y.Total() - x.Total());
        const auto sys = delta(x.system + x.irq + x.softirq, y.system + y.irq + y.softirq);
        const auto user = delta(x.user + x.nice, y.user + y.nice);
        const auto idle = delta(x.idle + x.iowait, y.idle + y.iowait);
        if (sys)
            v[0] = Rounded(std::min(100.0, *sys * 100.0 / total));
        if (user)
            v[1] = Rounded(std::min(100.0, *user * 100.0 / total));
        // Counted from the idle side, with waiting for I/O as idle, and not as system plus user:
        // 560 idle out of 1000 gives 44 percent even when system and user come to 42.
        if (idle)
            v[2] = Rounded(std::max(0.0, 100.0 - std::min(100.0, *idle * 100.0 / total)));
    }
    // Runnable threads beyond the processors: the ones that wait.
    if (b.running)
        v[3] = double(*b.running > uint64_t(std::max(b.cpuCount, 1)) ? *b.running - uint64_t(std::max(b.cpuCount, 1)) : 0);
    const double seconds = intervalMs / 1000.0;
    if (seconds > 0) {
        if (a.pagesIn && b.pagesIn)
            if (auto d = delta(*a.pagesIn, *b.pagesIn))
                v[4] = Rounded(*d / seconds);
        if (a.pagesOut && b.pagesOut)
            if (auto d = delta(*a.pagesOut, *b.pagesOut))
                v[5] = Rounded(*d / seconds);
        // Only the first four disks of the later reading have a slot, in its order. A disk missing
        // from the earlier reading gets no value this time.
        for (size_t i = 0; i < 4 && i < b.disks.size(); ++i) {
            // The same disk in both readings, found by name.
            for (const auto& d : a.disks)
                if (d.name == b.disks[i].name)
                    if (auto t = delta(d.transfers, b.disks[i].transfers))
                        v[7 + i] = Rounded(*t / seconds);
        }
    }
    // Memory and disk use are levels, not differences, so the later reading is enough, even with
    // an interval of 0.
    if (b.memoryUsed)
        v[6] = *b.memoryUsed;
    if (b.diskUsed)
        v[11] = *b.diskUsed;
    return v;
}

} // namespace resourcesampler

using namespace resourcesampler;

ResourceSampler::ResourceSampler(Options options) : m_options(std::move(options))
{
    // Sampling is held to at least 100 ms, and the time between rewrites to at least one sample:
    // 20 and 50 become 100 and 100.
    m_options.sampleMs = std::max(m_options.sampleMs, 100);
    m_options.flushMs = std::max(m_options.flushMs, m_options.sampleMs);
    if (m_options.diskPath.empty())
        m_options.diskPath = m_options.agentPath;
    m_sampleMs = m_options.sampleMs;
    // An index outside the list falls back to "localhost", because the file writer refuses an
    // empty name.
    const std::string name = m_options.computerIndex >= 0 && size_t(m_options.computerIndex) < m_options.computers.size()
                                 ? m_options.computers[size_t(m_options.computerIndex)]
                                 : std::string("localhost");
    m_system.kind = 'a';
    m_system.computer = name;
    m_system.sets.resize(ResourceCounterFile::kSystemCounters);
    m_network.kind = 'n';
    m_network.computer = name;
    m_network.sets.resize(ResourceCounterFile::kNetworkCounters);
}

// Ends the thread without a last sample or rewrite; Stop has to be called first to get those.
ResourceSampler::~ResourceSampler()
{
    {
        // Set under the lock, so that Run cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard lock(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ResourceSampler::Start(std::string* error)
{
    if (m_thread.joinable())
        return true;
    if (!WriteRunComputerList(m_options.agentPath, m_options.computers, error))
        return false;
    // Only a base for the first differences: no sample is stored for time 0, so the first one
    // comes an interval later.
    const Reading first = ReadReading(m_options.procRoot, m_options.diskPath);
    {
        std::lock_guard lock(m_lock);
        m_previous = first;
        m_previousMs = 0;
    }
    m_start = std::chrono::steady_clock::now();
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Joins before anything else, so that Run can no longer add samples or rewrite files at the same
// time. The callback for the last sample therefore runs on the caller's thread. The files are
// written even when no thread was running.
bool ResourceSampler::Stop(std::string* error)
{
    {
        std::lock_guard lock(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
    const bool wasRunning = m_thread.joinable();
    if (wasRunning) {
        m_thread.join();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
        // A last sample unless the previous one was just taken.
        bool due = false;
        {
            std::lock_guard lock(m_lock);
            due = ms - m_previousMs >= 100;
        }
        if (due)
            AddSample(ms, ReadReading(m_options.procRoot, m_options.diskPath));
    }
    return Flush(error);
}

void ResourceSampler::Run()
{
    auto next = m_start;
    auto lastFlush = m_start;
    for (;;) {
        // Counts on from the planned time and not from the present, so small delays do not add up.
        // m_sampleMs is read afresh because Thin may have doubled it.
        next += std::chrono::milliseconds(m_sampleMs.load());
        {
            std::unique_lock lock(m_wakeLock);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
        }
        // With an interval of 5000 ms, a wake-up at 22000 for a sample planned at 10000 moves the
        // plan to 22000, and the next is due at 27000. Otherwise the samples for 15000 and 20000
        // would follow at once. A delay of up to one interval leaves the plan alone.
        const auto now = std::chrono::steady_clock::now();
        // A machine that slept or a late wake-up does not make a burst.
        if (now - next > std::chrono::milliseconds(m_sampleMs.load()))
            next = now;
        AddSample(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count(),
                  ReadReading(m_options.procRoot, m_options.diskPath));
        ++m_samplesTaken;
        if (now - lastFlush >= std::chrono::milliseconds(m_options.flushMs)) {
            lastFlush = now;
            Flush(nullptr); // a failed rewrite keeps the last files; Stop reports
        }
    }
}

// The sums build up until AddSample takes their mean and clears them. One bad number drops the
// pair, since it would spoil the mean of the whole interval.
void ResourceSampler::RecordNetworkTiming(double delayMs, double serviceMs)
{
    if (!std::isfinite(delayMs) || !std::isfinite(serviceMs) || delayMs < 0 || serviceMs < 0)
        return;
    std::lock_guard lock(m_lock);
    m_delaySum += delayMs;
    m_serviceSum += serviceMs;
    ++m_timings;
}

void ResourceSampler::AddSample(int64_t runMs, const Reading& reading)
{
    std::array<double, 14> values;
    // Whatever a sample does not measure reaches the callback as -1. Slots 0 to 11 are the system
    // counters, 12 and 13 the network ones.
    values.fill(ResourceCounterFile::kNotMeasured);
    {
        std::lock_guard lock(m_lock);
        if (runMs < m_previousMs)
            return; // times never go back within a counter
        const Reading before = m_previous.value_or(Reading());
        const auto sys = SystemValues(before, reading, double(runMs - m_previousMs));
        const double x = double(runMs);
        // A counter without a value gets no point at this time, so the series can differ in
        // length.
        for (size_t i = 0; i < sys.size(); ++i)
            if (sys[i]) {
                m_system.sets[i].x.push_back(x);
                m_system.sets[i].y.push_back(*sys[i]);
                values[i] = *sys[i];
            }
        // Delays of 10 and 20 ms within an interval become one point of 15. An interval without
        // timings adds no point.
        if (m_options.networkCounters && m_timings > 0) {
            const double delay = Rounded(m_delaySum / double(m_timings));
            const double service = Rounded(m_serviceSum / double(m_timings));
            m_network.sets[0].x.push_back(x);
            m_network.sets[0].y.push_back(delay);
            m_network.sets[1].x.push_back(x);
            m_network.sets[1].y.push_back(service);
            values[12] = delay;
            values[13] = service;
        }
        // Cleared with each stored reading, so a timing counts in one sample only.
        m_delaySum = m_serviceSum = 0;
        m_timings = 0;
        m_previous = reading;
        m_previousMs = runMs;
        Thin();
    }
    // Called after the lock is released, so the callback can itself call SystemCounters, which
    // takes it.
    if (m_callback)
        m_callback(runMs, values);
}

// Called with m_lock held. Once one counter reaches the limit, every second sample of all counters
// is dropped and the interval doubled, so memory stays bounded and the spacing even: samples at 0,
// 5, 10, 15 and 20 s leave 0, 10 and 20, and later ones come 10 s apart.
void ResourceSampler::Thin()
{
    size_t most = 0;
    for (const auto* f : {&m_system, &m_network})
        for (const auto& s : f->sets)
            most = std::max(most, s.x.size());
    if (most < kMaxSamplesPerCounter)
        return;
    for (auto* f : {&m_system, &m_network})
        for (auto& s : f->sets) {
            size_t k = 0;
            // k never passes i, so each sample is read before its place is overwritten.
            for (size_t i = 0; i < s.x.size(); i += 2, ++k) {
                s.x[k] = s.x[i];
                s.y[k] = s.y[i];
            }
            s.x.resize(k);
            s.y.resize(k);
        }
    // The doubling stops at one day.
    m_sampleMs = std::min(m_sampleMs.load() * 2, 24 * 3600 * 1000);
}

// Works on a copy and leaves the kept series empty, so the -1 mark never stands in front of values
// that arrive later. The caller holds m_lock.
ResourceCounterFile ResourceSampler::Filled(const ResourceCounterFile& f) const
{
    ResourceCounterFile out = f;
    for (auto& s : out.sets)
        if (s.x.empty()) {
            s.x = {0};
            s.y = {ResourceCounterFile::kNotMeasured};
        }
    return out;
}

ResourceCounterFile ResourceSampler::SystemCounters() const
{
    // Copying under the lock lets Flush write to disk afterwards without holding up new samples or
    // timings.
    std::lock_guard lock(m_lock);
    return Filled(m_system);
}

ResourceCounterFile ResourceSampler::NetworkCounters() const
{
    std::lock_guard lock(m_lock);
    return Filled(m_network);
}

// Stops at the first failure, so error describes that one and the network file is not tried after
// the system file failed.
bool ResourceSampler::Flush(std::string* error)
{
    const int index = m_options.computerIndex;
    if (!WriteResourceCounterFile(ResourceCounterPath(m_options.agentPath, 'a', index), SystemCounters(), error))
        return false;
    if (m_options.networkCounters &&
        !WriteResourceCounterFile(ResourceCounterPath(m_options.agentPath, 'n', index), NetworkCounters(), error))
        return false;
    return true;
}
