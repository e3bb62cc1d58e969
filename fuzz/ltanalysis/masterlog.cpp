// Master log reader: a file of any bytes is refused or read to its end; the
// tables and records are looked at as the analyzers look at them.
#include "platform/analyzer/masterlog.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader reads a file by name: an in-memory file keeps the runs fast.
    static const int fd = ::memfd_create("masterlog", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    MasterLogReader reader;
    if (!reader.Open("/proc/self/fd/" + std::to_string(fd)))
        return 0;
    for (uint32_t t = 0; t < reader.TotalTesters() && t < 64; ++t)
        (void)reader.TesterName(t);
    uint64_t seen = 0;
    reader.ReadRecords([&](const MasterLogRecord* records, size_t count) {
        for (size_t i = 0; i < count; ++i)
            seen += reader.String(records[i].command).size() + records[i].status;
        return true;
    }, 64);
    (void)reader.ReadRecordRange(seen % 7, 3, [](const MasterLogRecord*, size_t) { return true; }, 2);
    return 0;
}
