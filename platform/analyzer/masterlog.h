#pragma once
// The master log file of a load-test run: a header, a stream of fixed-size
// command records and, after them, the tables the records refer to (names,
// virtual testers, the load timeline). docs/loadtest-analysis.md describes it.
#include "platform/durable/durablefile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr char kMasterLogMagic[8] = {'C', 'W', 'M', 'A', 'S', 'T', 'E', 'R'};
constexpr uint16_t kMasterLogVersion = 1;
constexpr uint32_t kNoTime = 0xFFFFFFFFu;
constexpr uint32_t kNoString = 0xFFFFFFFFu;

// Response classes of a command.
enum ResponseClass : uint8_t {
    RC_HTTP_CONNECTION = 0,
    RC_HTTP_REQUEST = 1,
    RC_TIMER = 2,
    RC_TESTCASE = 3,
    RC_SOCKET = 4,
    RC_SQL = 5,
    RC_IIOP = 6,
    RC_TUXEDO = 7,
    RC_HARLIN = 8,
    RC_COUNT = 9,
};

enum CommandStatus : uint8_t { CS_PASS = 0, CS_FAIL = 1 };
enum RecordFlags : uint8_t { RF_ERROR_MESSAGE = 1 };

// One command record as the reader gives it (the file layout is packed, 52 bytes).
struct MasterLogRecord {
    uint32_t command = 0;      // string index of the command ID
    uint32_t script = 0;       // string index of the test script name
    uint32_t tester = 0;       // index into the virtual tester table
    uint32_t sourceLine = 0;
    uint32_t commandCount = 0; // 1-based number of the command within its tester's run
    uint32_t message = kNoString; // string index of the response message
    uint8_t status = CS_PASS;
    uint8_t responseClass = RC_HTTP_REQUEST;
    uint8_t envClasses = 0;    // bit i: environment-variable class i changed here
    uint8_t flags = 0;
    // Milliseconds after the run start; kNoTime when the event did not happen.
    uint32_t firstConnect = kNoTime, lastConnect = kNoTime;
    uint32_t firstSent = 0, lastSent = 0;
    uint32_t firstRecv = 0, lastRecv = 0;
};
constexpr size_t kMasterLogRecordSize = 52;
constexpr size_t kMasterLogHeaderSize = 64;

struct MasterLogTester {
    uint32_t group = 0;  // string index of the user group name
    uint32_t number = 0; // number within the group
    uint32_t userId = 0;
};

struct MasterLogLoadPoint {
    uint32_t timeMs = 0;
    uint32_t active = 0; // virtual testers active from this time on
};

class MasterLogWriter {
public:
    ~MasterLogWriter();
    bool Open(const std::string& path, int64_t runStartUtcMs);
    uint32_t Intern(const std::string& text);
    uint32_t AddTester(const std::string& group, uint32_t number, uint32_t userId);
    void AddLoadPoint(uint32_t timeMs, uint32_t active);
    bool Append(const MasterLogRecord& record);
    bool Finish(); // writes the tables and the final header
    uint64_t RecordCount() const { return m_records; }

private:
    bool Flush();
    std::unique_ptr<durable::DurableFile> m_file; // the log appears only once finished
    int64_t m_runStart = 0;
    uint64_t m_records = 0;
    std::vector<std::string> m_strings;
    std::vector<std::pair<std::string, uint32_t>> m_index; // sorted lookup built lazily
    std::vector<MasterLogTester> m_testers;
    std::vector<MasterLogLoadPoint> m_load;
    std::vector<unsigned char> m_buffer;
    bool m_failed = false;
};

class MasterLogReader {
public:
    ~MasterLogReader();
    // Opens and checks the file and loads its tables. On failure error() says why.
    bool Open(const std::string& path);
    void Close();
    const std::string& error() const { return m_error; }

    int64_t RunStartUtcMs() const { return m_runStart; }
    uint64_t RecordCount() const { return m_recordCount; }
    uint64_t FileSize() const { return m_fileSize; }
    const std::vector<std::string>& Strings() const { return m_strings; }
    const std::string& String(uint32_t index) const;
    const std::vector<MasterLogTester>& Testers() const { return m_testers; }
    const std::vector<MasterLogLoadPoint>& Load() const { return m_load; }
    uint32_t TotalTesters() const { return uint32_t(m_testers.size()); }
    // The largest user number in a group (string index), 0 for none.
    uint32_t MaxUserNumber(uint32_t group) const;
    // "G[01]": the tester's group name and its number padded to the group's widest number.
    std::string TesterName(uint32_t tester) const;

    // Reads the records in order, a block at a time. The callback returns
    // false to stop. Returns false on a read error or a stop.
    using BlockFn = std::function<bool(const MasterLogRecord* records, size_t count)>;
    bool ReadRecords(const BlockFn& fn, size_t blockRecords = 16384);
    // The same for records first .. first+count-1; several threads may read
    // ranges of one open reader at once.
    bool ReadRecordRange(uint64_t first, uint64_t count, const BlockFn& fn, size_t blockRecords = 16384) const;

    static void Decode(const unsigned char* p, MasterLogRecord& r);
    static void Encode(const MasterLogRecord& r, unsigned char* p);

private:
    int m_fd = -1;
    std::string m_error;
    int64_t m_runStart = 0;
    uint64_t m_recordCount = 0, m_recordsOffset = 0, m_fileSize = 0;
    std::vector<std::string> m_strings;
    std::vector<MasterLogTester> m_testers;
    std::vector<MasterLogLoadPoint> m_load;
    std::vector<uint32_t> m_maxNumber; // per string index
};

// The demo and benchmark log: a deterministic, realistic run.
struct DemoMasterLogOptions {
    uint64_t records = 100000;
    uint32_t groups = 2;
    uint32_t testersPerGroup = 10;
    uint32_t scripts = 4;
    uint32_t commandsPerScript = 12;
    uint32_t seed = 1;
    double failRate = 0.03;        // share of failed commands
    uint32_t rampUpMs = 2000;      // between two testers' starts
    int64_t runStartUtcMs = 1767225600000; // 2026-01-01 00:00 UTC
    // Also write the run map file of the run (empty: none).
    std::string runMapPath;
    // Sees every record as it is written (tests compute true figures with it).
    std::function<void(const MasterLogRecord&)> onRecord;
};
bool WriteDemoMasterLog(const std::string& path, const DemoMasterLogOptions& options);
