// The resource sampler: the /proc parsers on real and odd texts, the values
// between two readings, and the files a sampler writes as the counter file
// reader and the resource overlay read them.
#include "platform/analyzer/resourcesampler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace resourcesampler;

namespace {

// The times in the first line add up to 1000 (100 + 20 + 30 + 800 + 50), and the two numbered
// lines give a processor count of 2.
const char* const kStat = "cpu  100 20 30 800 50 0 0 0 0 0\n"
                          "cpu0 50 10 15 400 25 0 0 0 0 0\n"
                          "cpu1 50 10 15 400 25 0 0 0 0 0\n"
                          "intr 12345 1 2 3\n"
                          "ctxt 999\n"
                          "procs_running 5\n"
                          "procs_blocked 0\n";

// Mixes whole disks with partitions, a loop device, a mapped device and a broken line. Three
// entries must remain: sda, nvme0n1 and mmcblk0. The last two end in a digit themselves, so a
// trailing digit alone does not mark a partition.
const char* const kDiskStats = "   7       0 loop0 10 0 20 5 0 0 0 0 0 5 5\n"
                               "   8       0 sda 1000 10 8000 500 200 20 1600 100 0 600 600\n"
                               "   8       1 sda1 900 10 7000 400 150 20 1200 90 0 500 500\n"
                               " 259       0 nvme0n1 300 0 2400 30 100 0 800 10 0 40 40\n"
                               " 259       1 nvme0n1p1 300 0 2400 30 100 0 800 10 0 40 40\n"
                               " 253       0 dm-0 5 0 5 5 5 0 5 5 0 5 5\n"
                               " 179       0 mmcblk0 7 0 7 7 3 0 3 3 0 3 3\n"
                               " 179       1 mmcblk0p1 7 0 7 7 3 0 3 3 0 3 3\n"
                               "broken line\n";

void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text), text.size());
}

// A /proc of its own: counters that grow by a known amount per step.
struct FakeProc {
    QTemporaryDir dir;
    // Writes the four files as they stand at a given step. From one step to the next, user time
    // grows by 30 ticks, system by 10 and idle by 60, 100 in all, so the shares come out as plain
    // percentages.
    void Write(int step)
    {
        const qint64 s = step;
        WriteText(dir.filePath(QStringLiteral("stat")),
                  QStringLiteral("cpu  %1 0 %2 %3 0 0 0 0\ncpu0 0 0 0 0\nprocs_running 3\n")
                      .arg(100 + 30 * s)
                      .arg(50 + 10 * s)
                      .arg(800 + 60 * s)
                      .toLatin1());
        // Does not change with the step: 250 of 1000 kB are available, so 75 percent are in use.
        WriteText(dir.filePath(QStringLiteral("meminfo")), "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 250 kB\n");
        WriteText(dir.filePath(QStringLiteral("vmstat")),
                  QStringLiteral("pgpgin %1\npgpgout %2\n").arg(4000 + 40 * s).arg(8000 + 80 * s).toLatin1());
        // sda gains 5 reads and 5 writes per step, while sdb stands still and must give a rate of
        // 0, not a missing value.
        WriteText(dir.filePath(QStringLiteral("diskstats")),
                  QStringLiteral("8 0 sda %1 0 0 0 %2 0 0 0 0 0 0\n8 16 sdb 5 0 0 0 5 0 0 0 0 0 0\n")
                      .arg(100 + 5 * s)
                      .arg(100 + 5 * s)
                      .toLatin1());
    }
    std::string Root() const { return dir.path().toStdString(); }
};

} // namespace

TEST(ResourceSamplerParse, ProcTextsGiveTheirCountersAndOddTextsGiveNone)
{
    Reading r;
    ASSERT_TRUE(ParseStat(kStat, r));
    EXPECT_EQ(r.cpu->user, 100u);
    EXPECT_EQ(r.cpu->iowait, 50u);
    EXPECT_EQ(r.cpu->Total(), 1000u);
    EXPECT_EQ(r.cpuCount, 2);
    EXPECT_EQ(*r.running, 5u);
    // An old kernel's four times are enough; the rest count 0.
    Reading old;
    ASSERT_TRUE(ParseStat("cpu 1 2 3 4\n", old));
    EXPECT_EQ(old.cpu->Total(), 10u);
    // There is no numbered processor line in this text, but the count must not be 0, so it is 1.
    EXPECT_EQ(old.cpuCount, 1);
    EXPECT_FALSE(old.running);
    // Nothing at all, no processor line, a letter among the times, too few times, and a number too
    // large for 64 bits.
    for (const char* bad : {"", "intr 1 2\n", "cpu 1 2 x 4\n", "cpu 1 2\n", "cpu 99999999999999999999999 1 1 1\n"}) {
        SCOPED_TRACE(bad);
        Reading none;
        EXPECT_FALSE(ParseStat(bad, none));
        EXPECT_FALSE(none.cpu);
    }

    struct MemCase {
        const char* text;
        bool ok;
        double used;
    };
    // Used memory is the share that is not available: (2000 - 1500) / 2000 gives 25. Without
    // MemAvailable, 100 + 50 + 150 count as available and 70 remains. Two of 3 kB give 66.67, so
    // the result is rounded to two decimals.
    const MemCase mem[] = {
        {"MemTotal: 2000 kB\nMemFree: 500 kB\nMemAvailable: 1500 kB\n", true, 25},
        // Without MemAvailable (old kernels): free, buffers and cache.
        {"MemTotal:   1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n", true, 70},
        {"MemTotal: 3 kB\nMemAvailable: 1 kB\n", true, 66.67},
        {"MemTotal: 100 kB\nMemAvailable: 900 kB\n", true, 0}, // more available than there is
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", false, 0},
        {"MemFree: 100 kB\n", false, 0},
        {"MemTotal: 100 kB\n", false, 0},
        {"garbage", false, 0},
    };
    for (const MemCase& c : mem) {
        SCOPED_TRACE(c.text);
        // A value no parser would produce, to show that a refused text leaves the output as it
        // was.
        double used = -5;
        EXPECT_EQ(ParseMemInfo(c.text, used), c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ(used, c.used);
        else
            EXPECT_EQ(used, -5);
    }

    uint64_t in = 0, out = 0;
    // The file counts in units of 1024 bytes and the result is in pages: 4096 units with pages of
    // 4096 bytes make 1024 pages.
    ASSERT_TRUE(ParseVmStat("nr_free_pages 1\npgpgin 4096\npgpgout 8192\npswpin 0\n", 4096, in, out));
    EXPECT_EQ(in, 1024u);
    EXPECT_EQ(out, 2048u);
    // Both counters are needed; one without the other is a failure.
    EXPECT_FALSE(ParseVmStat("pgpgin 5\n", 4096, in, out));

    const auto disks = ParseDiskStats(kDiskStats);
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0].name, "sda");
    // Transfers are completed reads plus completed writes, 1000 + 200, without the merged requests
    // or sectors.
    EXPECT_EQ(disks[0].transfers, 1200u);
    EXPECT_EQ(disks[1].name, "nvme0n1");
    EXPECT_EQ(disks[2].name, "mmcblk0");
    EXPECT_TRUE(ParseDiskStats("").empty());
}

TEST(ResourceSamplerParse, ValuesBetweenTwoReadings)
{
    Reading a, b;
    a.cpu = CpuTimes{100, 0, 50, 800, 50, 0, 0, 0};
    b.cpu = CpuTimes{160, 0, 60, 860, 70, 5, 5, 0}; // 160 ticks: user 60, system 20, idle 80
    a.cpuCount = b.cpuCount = 2;
    b.running = 5;
    a.pagesIn = 100;
    b.pagesIn = 300;
    a.pagesOut = 50;
    b.pagesOut = 40; // went back: no value
    a.disks = {{"sda", 10}, {"sdb", 0}};
    b.disks = {{"sda", 30}, {"sdc", 8}}; // sdc was not there before
    b.memoryUsed = 42.5;
    b.diskUsed = 90;
    // Over 160 ticks, system 20 gives 12.5, user 60 gives 37.5 and their sum 50. System includes
    // the two interrupt times, and idle includes waiting for input and output. Five running on 2
    // processors leave 3 waiting. 200 pages and 20 transfers over 2000 ms give 100 and 10 per
    // second. Memory and disk use come from the later reading alone.
    const auto v = SystemValues(a, b, 2000);
    EXPECT_DOUBLE_EQ(*v[0], 12.5);
    EXPECT_DOUBLE_EQ(*v[1], 37.5);
    EXPECT_DOUBLE_EQ(*v[2], 50);
    EXPECT_DOUBLE_EQ(*v[3], 3);
    EXPECT_DOUBLE_EQ(*v[4], 100);
    // A counter that went back would give a negative rate, so there is no value for this interval.
    EXPECT_FALSE(v[5]);
    EXPECT_DOUBLE_EQ(*v[6], 42.5);
    EXPECT_DOUBLE_EQ(*v[7], 10);
    // sdb is missing from the second reading and sdc from the first, so neither has a difference
    // to work with.
    EXPECT_FALSE(v[8]);
    EXPECT_FALSE(v[9]);
    EXPECT_FALSE(v[10]);
    EXPECT_DOUBLE_EQ(*v[11], 90);

    // No processor time passed, or nothing read: no processor values.
    const auto same = SystemValues(a, a, 1000);
    // The same reading twice has a tick difference of 0, which would otherwise be the divisor.
    EXPECT_FALSE(same[0] || same[1] || same[2]);
    const auto none = SystemValues(Reading(), Reading(), 1000);
    for (const auto& x : none)
        EXPECT_FALSE(x);
}

TEST(ResourceSampler, WritesCountersTheReaderTakesWithUnmeasuredOnesAsMinusOne)
{
    FakeProc proc;
    QTemporaryDir agents;
    ASSERT_TRUE(proc.dir.isValid() && agents.isValid());
    ResourceSampler::Options o;
    o.agentPath = agents.path().toStdString();
    o.computers = {"driver-01", "lab-linux-01"};
    // Picks the second name in the list and the number in the file names, a001 and n001.
    o.computerIndex = 1;
    o.networkCounters = true;
    o.procRoot = proc.Root();
    ResourceSampler sampler(o);
    std::vector<std::pair<int64_t, std::array<double, 14>>> told;
    // The array holds the 12 system counters first and the two network means at 12 and 13.
    sampler.SetSampleCallback([&](int64_t ms, const std::array<double, 14>& v) { told.push_back({ms, v}); });

    for (int step = 0; step <= 3; ++step) {
        proc.Write(step);
        // Recorded before the sample at 2000 ms, so these timings belong to the interval that ends
        // there. The means are (10 + 20) / 2 = 15 and (100 + 300) / 2 = 200; the pair with -1 must
        // not enter either of them.
        if (step == 2) {
            sampler.RecordNetworkTiming(10, 100);
            sampler.RecordNetworkTiming(20, 300);
            sampler.RecordNetworkTiming(-1, 5); // not a timing
        }
        sampler.AddSample(step * 1000, ReadReading(proc.Root(), o.agentPath));
    }
    std::string error;
    // This test feeds samples by hand and does not call Start, so it writes the computer list
    // itself.
    ASSERT_TRUE(WriteRunComputerList(o.agentPath, o.computers, &error)) << error;
    ASSERT_TRUE(sampler.Flush(&error)) << error;

    ResourceCounterFile a, n;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentPath, 'a', 1), a, &error)) << error;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentPath, 'n', 1), n, &error)) << error;
    EXPECT_EQ(a.computer, "lab-linux-01");
    EXPECT_EQ(ReadRunComputerList(o.agentPath), o.computers);
    // Rates need two readings: samples at 1, 2 and 3 s; percentages from the first.
    EXPECT_EQ(a.sets[1].x, (std::vector<double>{1000, 2000, 3000}));
    EXPECT_EQ(a.sets[1].y, (std::vector<double>{30, 30, 30}));   // 30 of 100 ticks
    EXPECT_EQ(a.sets[0].y, (std::vector<double>{10, 10, 10}));
    EXPECT_EQ(a.sets[2].y, (std::vector<double>{40, 40, 40}));
    // Four points where the rates have three: the queue is read from one reading and needs no
    // earlier one.
    EXPECT_EQ(a.sets[3].y, (std::vector<double>{2, 2, 2, 2}));  // 3 running on 1 processor
    EXPECT_EQ(a.sets[6].y, (std::vector<double>{75, 75, 75, 75}));
    EXPECT_EQ(a.sets[7].y, (std::vector<double>{10, 10, 10}));  // sda: 5 reads and 5 writes a second
    EXPECT_EQ(a.sets[8].y, (std::vector<double>{0, 0, 0}));     // sdb: idle
    // The two disks fill sets 7 and 8. The remaining two disk sets get the form for an unmeasured
    // counter, one point at time 0 with -1.
    for (int unmeasured : {9, 10}) {
        EXPECT_EQ(a.sets[size_t(unmeasured)].x, (std::vector<double>{0}));
        EXPECT_EQ(a.sets[size_t(unmeasured)].y, (std::vector<double>{-1}));
    }
    EXPECT_EQ(a.sets[11].y.size(), 4u); // the agent folder's file system
    // This figure comes from the real file system under the temporary folder, so just a lower
    // bound can be checked.
    EXPECT_GE(a.sets[11].y[0], 0);
    // The network means of the one interval that had timings.
    EXPECT_EQ(n.sets[0].x, (std::vector<double>{2000}));
    EXPECT_EQ(n.sets[0].y, (std::vector<double>{15}));
    EXPECT_EQ(n.sets[1].y, (std::vector<double>{200}));
    // The callback got every sample, -1 where a counter had none.
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0].second[1], -1);
    EXPECT_EQ(told[2].second[12], 15);
    // The timings were used up by the sample before; with no new ones the mean is missing again,
    // not repeated.
    EXPECT_EQ(told[3].second[12], -1);

    // A time before the last sample is not taken.
    sampler.AddSample(500, ReadReading(proc.Root(), o.agentPath));
    // Times within a set must not go back, as the file reader refuses such a file.
    EXPECT_EQ(sampler.SystemCounters().sets[6].x.back(), 3000);
}

TEST(ResourceSampler, MissingProcFilesAndNoNetworkLeaveOnlyAValidSystemFile)
{
    QTemporaryDir agents;
    ASSERT_TRUE(agents.isValid());
    ResourceSampler::Options o;
    o.agentPath = agents.path().toStdString();
    o.computers = {"only-one"};
    // Points to a folder that does not exist, so the readings come back without values but
    // sampling goes on.
    o.procRoot = agents.filePath(QStringLiteral("no-proc-here")).toStdString();
    o.diskPath = "/nonexistent/folder";
    ResourceSampler sampler(o);
    sampler.AddSample(1000, ReadReading(o.procRoot, o.diskPath));
    // A second sample gives the rates an interval, so their absence below is due to the missing
    // files and not to a lack of readings.
    sampler.AddSample(2000, ReadReading(o.procRoot, o.diskPath));
    std::string error;
    ASSERT_TRUE(sampler.Flush(&error)) << error;
    ResourceCounterFile a;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentPath, 'a', 0), a, &error)) << error;
    for (const auto& s : a.sets)
        EXPECT_EQ(s.y, (std::vector<double>{-1}));
    // Network counters were not asked for in the options, so there is no file for them, not even
    // one with markers.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ResourceCounterPath(o.agentPath, 'n', 0))));

    // A folder that cannot be written says so.
    ResourceSampler::Options gone = o;
    // The sampler does not create the folder: a flush and a start both fail and say why.
    gone.agentPath = o.agentPath + "/gone";
    ResourceSampler lost(gone);
    EXPECT_FALSE(lost.Flush(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(lost.Start(&error));
}

TEST(ResourceSampler, LongRunsThinTheirSamplesAndSlowDown)
{
    FakeProc proc;
    QTemporaryDir agents;
    ResourceSampler::Options o;
    o.agentPath = agents.path().toStdString();
    o.computers = {"c"};
    o.procRoot = proc.Root();
    o.sampleMs = 1000;
    ResourceSampler sampler(o);
    proc.Write(0);
    // One reading serves for all samples. Memory use needs no difference, so set 6 gets a point
    // from each sample and shows the thinning clearly.
    const Reading r = ReadReading(proc.Root(), o.agentPath);
    for (size_t i = 0; i < ResourceSampler::kMaxSamplesPerCounter; ++i)
        sampler.AddSample(int64_t(i) * 1000, r);
    const auto a = sampler.SystemCounters();
    // On reaching the limit, every second point is dropped: half remain, and the point after 0 is
    // now the one at 2000 ms. The sampling interval doubles from 1000 to 2000 ms to match, so the
    // spacing stays even and memory stays bounded.
    EXPECT_EQ(a.sets[6].x.size(), ResourceSampler::kMaxSamplesPerCounter / 2);
    EXPECT_EQ(a.sets[6].x[1], 2000);
    EXPECT_EQ(sampler.CurrentSampleMs(), 2000);
    std::string error;
    ASSERT_TRUE(sampler.Flush(&error)) << error;
    ResourceCounterFile back;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentPath, 'a', 0), back, &error)) << error;
    // The thinned sets must still be a valid file that reads back the same.
    EXPECT_EQ(back, a);
}

TEST(ResourceSampler, ThreadSamplesThisMachineUntilStopped)
{
    QTemporaryDir agents;
    ASSERT_TRUE(agents.isValid());
    ResourceSampler::Options o;
    o.agentPath = agents.path().toStdString();
    o.computers = {"here"};
    o.sampleMs = 100;
    o.flushMs = 100;
    ResourceSampler sampler(o);
    // Atomic because the callback adds to it from the sampler's thread while this one reads it.
    std::atomic<int> told = 0;
    sampler.SetSampleCallback([&](int64_t, const std::array<double, 14>&) { ++told; });
    std::string error;
    ASSERT_TRUE(sampler.Start(&error)) << error;
    // The files appear while the run goes on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for both conditions, as samples are taken and files written on separate intervals.
    while ((sampler.SamplesTaken() < 3 || !QFile::exists(agents.filePath(QStringLiteral("a000")))) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(sampler.SamplesTaken(), 3);
    // Stopped before the file is read, so the thread cannot replace it in between.
    ASSERT_TRUE(sampler.Stop(&error)) << error;
    EXPECT_GE(told.load(), 3);
    ResourceCounterFile a;
    ASSERT_TRUE(ReadResourceCounterFile(ResourceCounterPath(o.agentPath, 'a', 0), a, &error)) << error;
    // Live /proc always has processor and memory figures.
    EXPECT_GE(a.sets[1].x.size(), 3u);
    EXPECT_GT(a.sets[6].y.back(), 0);
    EXPECT_LE(a.sets[2].y.back(), 100);
    // Written by the sampler itself in this test, unlike the one that fed samples by hand.
    EXPECT_EQ(ReadRunComputerList(o.agentPath), o.computers);
    EXPECT_TRUE(sampler.Stop(&error)); // a second stop only writes again
}
