#pragma once
// Samples this computer's resource usage during a run into its resource
// counter files ("aNNN", and "nNNN" when it carries network counters) and
// the run's computer list "run_userlist" in the log's agent log folder
// (docs/resource-counters.md).
//
// The system counters come from /proc (stat, meminfo, vmstat, diskstats)
// and the used share of the file system that holds the agent folder; the
// network counters are the mean delay and service time of the network
// commands the run's testers report through RecordNetworkTiming, since the
// kernel keeps no such figure. Every rate is taken between two readings,
// so the first sample comes one interval after Start. A file that is
// missing or does not parse leaves its counters unmeasured for that sample;
// a counter that was never measured is written as one sample of -1.
//
// Bounded: when a counter holds kMaxSamplesPerCounter samples every other
// one is dropped and the interval doubles, so a run of any length keeps
// files of at most a few MB. Files are rewritten (through the durable
// writer) every flush interval and at Stop, so a reader always sees whole
// files.
#include "platform/analyzer/resourcecounterfile.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace resourcesampler {

// Cumulative processor times of /proc/stat's "cpu" line, in clock ticks.
struct CpuTimes {
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    uint64_t Total() const { return user + nice + system + idle + iowait + irq + softirq + steal; }
};

struct DiskCounter {
    std::string name;
    uint64_t transfers = 0; // reads and writes completed
};

// One reading of the cumulative counters; a field left empty could not be
// read.
struct Reading {
    std::optional<CpuTimes> cpu;
    int cpuCount = 0;                   // "cpuN" lines of /proc/stat
    std::optional<uint64_t> running;    // procs_running
    std::optional<double> memoryUsed;   // percent
    std::optional<uint64_t> pagesIn, pagesOut; // pages, from vmstat's KiB
    std::vector<DiskCounter> disks;     // whole disks, in the kernel's order
    std::optional<double> diskUsed;     // percent
};

// Parsers of the /proc files' texts; each answers false (and leaves its
// output as it was) on a text it cannot use. Unknown lines are skipped.
bool ParseStat(std::string_view text, Reading& out);
bool ParseMemInfo(std::string_view text, double& usedPercent);
bool ParseVmStat(std::string_view text, uint64_t pageBytes, uint64_t& pagesIn, uint64_t& pagesOut);
// Whole disks only: loop, RAM, optical, floppy, device-mapper and software
// RAID devices and the partitions of a listed disk are left out.
std::vector<DiskCounter> ParseDiskStats(std::string_view text);

// Reads the files under procRoot ("/proc" on a live system; tests use a
// folder of their own) and the used share of the file system of diskPath
// (none when empty).
Reading ReadReading(const std::string& procRoot, const std::string& diskPath);

// The 12 system counters' values between two readings intervalMs apart,
// in file order; a counter without a value is empty.
std::array<std::optional<double>, ResourceCounterFile::kSystemCounters> SystemValues(const Reading& before,
                                                                                 const Reading& after,
                                                                                 double intervalMs);

} // namespace resourcesampler

class ResourceSampler
{
public:
    static constexpr size_t kMaxSamplesPerCounter = 20000;

    struct Options {
        std::string agentPath;              // the log's agent log folder
        std::vector<std::string> computers; // the run's computers, the driving one first
        int computerIndex = 0;              // this computer in that list
        bool networkCounters = false;       // this computer carries testers of another driver
        std::string procRoot = "/proc";
        std::string diskPath;               // empty: the agent folder
        int sampleMs = 5000;                // at least 100
        int flushMs = 30000;                // file rewrites, at least the sample interval
    };
    // All 14 values of one sample (12 system, then the 2 network counters),
    // -1 where a counter had no value.
    using SampleCallback = std::function<void(int64_t runMs, const std::array<double, 14>& values)>;

    explicit ResourceSampler(Options options);
    ~ResourceSampler(); // stops the thread, without a last write
    ResourceSampler(const ResourceSampler&) = delete;
    ResourceSampler& operator=(const ResourceSampler&) = delete;

    // Called on the sampler's thread after each sample (the run monitor's
    // computer record takes it). Set before Start.
    void SetSampleCallback(SampleCallback callback) { m_callback = std::move(callback); }

    // Writes the computer list, takes the first reading and starts the
    // thread. False (and why) when the list cannot be written.
    bool Start(std::string* error = nullptr);
    // Takes a last sample, ends the thread and writes the files. False (and
    // why) when a file could not be written; the previous files stay.
    bool Stop(std::string* error = nullptr);

    // From any thread, cheap: one network command's delay (to its first
    // byte) and service time (to its last), in milliseconds.
    void RecordNetworkTiming(double delayMs, double serviceMs);

    // Without the thread (tests, and the thread's own step): adds the sample
    // of reading at runMs, measured against the previous one.
    void AddSample(int64_t runMs, const resourcesampler::Reading& reading);
    // Writes both files as they stand now.
    bool Flush(std::string* error = nullptr);

    // Copies of what the files get.
    ResourceCounterFile SystemCounters() const;
    ResourceCounterFile NetworkCounters() const;
    int CurrentSampleMs() const { return m_sampleMs.load(); }
    // Sample lines the thread wrote so far (tests wait for it).
    int SamplesTaken() const { return m_samplesTaken.load(); }

private:
    void Run();
    void Thin();
    ResourceCounterFile Filled(const ResourceCounterFile& f) const;

    Options m_options;
    SampleCallback m_callback;
    std::atomic<int> m_sampleMs;
    std::atomic<int> m_samplesTaken = 0;

    mutable std::mutex m_lock; // guards everything below and the network sums
    ResourceCounterFile m_system, m_network;
    std::optional<resourcesampler::Reading> m_previous;
    int64_t m_previousMs = 0;
    double m_delaySum = 0, m_serviceSum = 0;
    uint64_t m_timings = 0;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_start;
    std::thread m_thread;
};
