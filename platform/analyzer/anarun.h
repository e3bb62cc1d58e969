#pragma once
// What every analyzer does around its own work: check the block, open the
// master log, read it in blocks with progress and cancel, name the output
// files in the run's working folder, and write the control file at the end.
#include "platform/analyzer/analyzerparams.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/masterlog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include <functional>
#include <memory>
#include <string>

class CAnaRun {
public:
    explicit CAnaRun(AnalyzerParams* params) : p(params) {}

    // Checks the block and names the files "<base>.grp", "<base>.txt" and
    // "<base>.ctl" in the working folder; opens the master log when asked.
    bool Begin(const std::string& base, bool openLog = true);
    // Reads every record; false when cancelled or on a read error (the
    // failure is already recorded).
    template <typename Fn> bool ForEachRecord(Fn&& fn)
    {
        const uint64_t total = std::max<uint64_t>(log.RecordCount(), 1);
        uint64_t done = 0;
        bool cancelled = false;
        const bool ok = log.ReadRecords(
            [&](const MasterLogRecord* recs, size_t n) {
                // Checked once a block of a few thousand records.
                if (p->Cancelled()) {
                    cancelled = true;
                    return false;
                }
                for (size_t i = 0; i < n; ++i)
                    fn(recs[i]);
                done += n;
                p->nProgress.store(int(done * 90 / total), std::memory_order_relaxed);
                return true;
            },
            kBlockRecords);
        return EndOfRecords(cancelled, ok);
    }
    static constexpr size_t kBlockRecords = 4096;

    // Reads the records on several threads, each over its own contiguous
    // range with its own state (states.size() threads); for analyzers whose
    // result does not depend on the order of the records.
    template <typename State, typename Fn> bool ForEachRecordParallel(std::vector<State>& states, Fn&& fn)
    {
        const size_t threads = std::max<size_t>(states.size(), 1);
        const uint64_t total = log.RecordCount();
        std::atomic<uint64_t> done{0};
        std::atomic<bool> cancelled{false}, failed{false};
        std::vector<std::thread> pool;
        for (size_t t = 0; t < threads; ++t) {
            const uint64_t first = total * t / threads, last = total * (t + 1) / threads;
            pool.emplace_back([&, t, first, last] {
                const bool ok = log.ReadRecordRange(
                    first, last - first,
                    [&](const MasterLogRecord* recs, size_t n) {
                        if (p->Cancelled() || cancelled.load(std::memory_order_relaxed)) {
                            cancelled = true;
                            return false;
                        }
                        for (size_t i = 0; i < n; ++i)
                            fn(states[t], recs[i]);
                        const uint64_t d = done.fetch_add(n, std::memory_order_relaxed) + n;
                        p->nProgress.store(int(d * 90 / std::max<uint64_t>(total, 1)), std::memory_order_relaxed);
                        return true;
                    },
                    kBlockRecords);
                if (!ok && !cancelled)
                    failed = true;
            });
        }
        for (auto& th : pool)
            th.join();
        if (!cancelled && failed)
            return Fail("The master log file cannot be read.");
        return EndOfRecords(cancelled, true);
    }
    // How many threads a log of this size is worth.
    size_t ReadThreads() const;
    bool EndOfRecords(bool cancelled, bool ok);
    // Cancel checks for the analyzers' own loops after the reading.
    bool CheckCancel();
    // Success: the control file names the outputs that were written.
    bool Finish(bool wroteGraph, bool wroteText);
    bool Fail(const std::string& message, int result = 1);

    bool WriteText(const std::string& path, const std::string& text);
    // Writes the outputs and, when both were written, the control file.
    bool FinishGraph(const std::string& graph, const std::string& table);
    bool FinishText(const std::string& text);
    // Fills the graph header from the definition (titles, method, type).
    void ApplyGraphSettings(CAnaReportOutputData& data, const char* xTitle, const char* yTitle,
                            const char* header) const;

    // Streams a text output to the file instead of holding it in memory;
    // Close(false) leaves the file empty (nothing to report).
    class TextFile {
    public:
        ~TextFile();
        bool Open(const std::string& path);
        // Buffered: written out in blocks of 64 KiB and on Close.
        void Put(const std::string& text);
        bool Close(bool keep);

    private:
        void Flush();
        std::unique_ptr<durable::DurableFile> m_file;
        std::string m_buffer;
        std::string m_path;
        bool m_failed = false;
    };
    // Opens the text output of a text kind with its two title lines.
    bool OpenTextOutput(TextFile& file, const std::string& title);
    // Finishes a streamed text output.
    bool FinishStreamedText(TextFile& file, bool keep, bool wroteGraph = false);

    // Command-ID order: alphabetic, or numeric (runs of digits compare by value).
    static bool CommandLess(const std::string& a, const std::string& b, bool numeric);
    // The summary row that ends a Performance and a Command Status output.
    static constexpr const char* kSummaryRow = "TOTAL";

    AnalyzerParams* p;
    const CLoadTestReportDef* def = nullptr;
    CAnaReportOutput* out = nullptr;
    MasterLogReader log;
    std::string grpPath, txtPath, ctlPath;
};
