#pragma once
// The master log of a running load test, written while the run goes on.
// Producers (the engine's worker threads) hand records over in batches; a
// writer thread of its own appends them to the file through MasterLogWriter,
// which writes through the durable writer (the log appears under its name
// only once it is complete). The queue between them is bounded: a producer
// that finds it full waits for the writer, so memory never grows with the
// run. Finish writes the tables and the final header.

#include "platform/analyzer/masterlog.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxengine {

class MasterLogStream
{
  public:
    explicit MasterLogStream(size_t capacity = 65536);
    ~MasterLogStream(); // drops an unfinished log (the old file, if any, stays)
    MasterLogStream(const MasterLogStream&) = delete;
    MasterLogStream& operator=(const MasterLogStream&) = delete;

    // Opens the log and interns its strings and testers before any record.
    bool Open(const std::string& path, int64_t runStartUtcMs);
    MasterLogWriter& Writer() { return m_writer; } // strings, testers: before StartWriting only
    void StartWriting();

    // Appends a batch (any thread); waits while the queue is full.
    void Push(const MasterLogRecord* records, size_t count);
    // Load timeline points, kept in time order at Finish.
    void AddLoadPoint(uint32_t timeMs, uint32_t active);

    // Drains the queue, writes the tables and the final header and commits.
    bool Finish();
    const std::string& Error() const { return m_error; }
    uint64_t HighWater() const;
    size_t Capacity() const { return m_capacity; }
    uint64_t Records() const;

  private:
    void WriterLoop();

    MasterLogWriter m_writer;
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty, m_notFull;
    std::vector<MasterLogRecord> m_ring;
    size_t m_head = 0, m_size = 0;
    uint64_t m_highWater = 0;
    uint64_t m_written = 0;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;
    std::mutex m_loadMutex;
    std::vector<MasterLogLoadPoint> m_load;
    std::string m_path;
    std::string m_error;
};

} // namespace vxengine
