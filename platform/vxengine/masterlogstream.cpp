/*
 * Queues log records in a fixed-size ring that one background thread drains into a file, so
 * callers of Push wait for the disk only when the ring is full. Open comes first, then
 * StartWriting, then Push and AddLoadPoint, and Finish last. One mutex guards the ring and its
 * counters; a second guards the load points, which stay in memory until Finish passes them to the
 * writer after the thread has ended.
 */
#include "platform/vxengine/masterlogstream.h"

#include <algorithm>

namespace vxengine {

// The minimum of 16 also keeps the modulo by m_capacity from dividing by zero.
MasterLogStream::MasterLogStream(size_t capacity) : m_capacity(std::max<size_t>(capacity, 16))
{
    m_ring.resize(m_capacity);
}

MasterLogStream::~MasterLogStream()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_notEmpty.notify_all();
    m_notFull.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool MasterLogStream::Open(const std::string& path, int64_t runStartUtcMs)
{
    m_path = path;
    if (!m_writer.Open(path, runStartUtcMs)) {
        m_error = "Unable to write " + path;
        return false;
    }
    return true;
}

void MasterLogStream::StartWriting()
{
    m_thread = std::thread([this] { WriterLoop(); });
}

// A batch larger than the free room goes in piece by piece, and the wait releases the lock, so
// records of another caller may land between the pieces.
void MasterLogStream::Push(const MasterLogRecord* records, size_t count)
{
    std::unique_lock lock(m_mutex);
    while (count > 0) {
        m_notFull.wait(lock, [&] { return m_size < m_capacity || m_closing; });
        if (m_closing && m_size >= m_capacity)
            return; // the writer is gone: nothing more can be kept
        const size_t room = std::min(count, m_capacity - m_size);
        // At most two contiguous pieces: up to the ring's end, then from its start.
        const size_t tail = (m_head + m_size) % m_capacity;
        // With capacity 16, head 10 and size 4, tail is 14: of 5 records, 2 fill slots 14 and 15
        // and 3 go to slots 0 to 2.
        const size_t first = std::min(room, m_capacity - tail);
        std::copy(records, records + first, m_ring.begin() + ptrdiff_t(tail));
        std::copy(records + first, records + room, m_ring.begin());
        m_size += room;
        records += room;
        count -= room;
        m_highWater = std::max<uint64_t>(m_highWater, m_size);
        m_notEmpty.notify_one();
    }
}

void MasterLogStream::AddLoadPoint(uint32_t timeMs, uint32_t active)
{
    std::lock_guard lock(m_loadMutex);
    m_load.push_back({timeMs, active});
}

void MasterLogStream::WriterLoop()
{
    std::vector<MasterLogRecord> batch;
    batch.reserve(4096);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_notEmpty.wait(lock, [&] { return m_size > 0 || m_closing; });
        // Closing alone does not end the loop; records still queued are written first.
        if (m_size == 0 && m_closing)
            return;
        const size_t take = std::min<size_t>(m_size, 4096);
        const size_t first = std::min(take, m_capacity - m_head);
        batch.assign(m_ring.begin() + ptrdiff_t(m_head), m_ring.begin() + ptrdiff_t(m_head + first));
        batch.insert(batch.end(), m_ring.begin(), m_ring.begin() + ptrdiff_t(take - first));
        m_head = (m_head + take) % m_capacity;
        m_size -= take;
        m_notFull.notify_all();
        // The batch is a copy, so its slots are already free and Push can refill them during the
        // slow file writes.
        lock.unlock();
        bool ok = true;
        for (const MasterLogRecord& r : batch)
            ok = m_writer.Append(r) && ok;
        lock.lock();
        m_written += take;
        if (!ok)
            m_failed = true;
    }
}

bool MasterLogStream::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_notEmpty.notify_all();
    m_notFull.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::vector<MasterLogLoadPoint> load;
    {
        std::lock_guard lock(m_loadMutex);
        load.swap(m_load);
    }
    // Ascending times; of several points at one time the last one holds.
    std::stable_sort(load.begin(), load.end(),
                     [](const MasterLogLoadPoint& a, const MasterLogLoadPoint& b) { return a.timeMs < b.timeMs; });
    for (size_t i = 0; i < load.size(); ++i) {
        // Points (100, 3), (100, 5), (200, 4) are written as (100, 5), (200, 4); the stable sort
        // keeps equal times in the order they were added.
        if (i + 1 < load.size() && load[i + 1].timeMs == load[i].timeMs)
            continue;
        m_writer.AddLoadPoint(load[i].timeMs, load[i].active);
    }
    if (m_failed || !m_writer.Finish()) {
        if (m_error.empty())
            m_error = "Unable to write " + m_path;
        return false;
    }
    return true;
}

uint64_t MasterLogStream::HighWater() const
{
    std::lock_guard lock(m_mutex);
    return m_highWater;
}

uint64_t MasterLogStream::Records() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

} // namespace vxengine
