/*
 * Writes, reads and generates the binary log of a load-test run: a 64-byte header, packed 52-byte
 * records, then tables of strings, testers and load points. The writer buffers records behind a
 * blank header, turns names into ids that records and testers share, and puts the tables and the
 * real header down last, so Open must come first and Finish must end the sequence. The reader
 * checks the header against the file size, loads the tables into memory and streams records in
 * blocks to a callback. The demo generator drives the writer with a seeded simulation of
 * concurrent testers.
 */
#include "platform/analyzer/masterlog.h"

#include "platform/durable/durablefile.h"

#include "platform/analyzer/runmapfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <queue>
#include <sys/stat.h>
#include <unistd.h>

// Integers are copied as raw bytes in both directions with no byte swapping, so a big-endian host
// would produce and expect a different file.
static_assert(std::endian::native == std::endian::little, "the master log is read and written little-endian");
// The record in memory has the file's layout, so blocks are read straight
// into records without decoding field by field.
static_assert(sizeof(MasterLogRecord) == kMasterLogRecordSize);
// The size check alone would still pass if two fields of equal width changed places; these offsets
// pin the points where field widths change and both ends of the time block.
static_assert(offsetof(MasterLogRecord, message) == 20 && offsetof(MasterLogRecord, status) == 24 &&
              offsetof(MasterLogRecord, flags) == 27 && offsetof(MasterLogRecord, firstConnect) == 28 &&
              offsetof(MasterLogRecord, lastRecv) == 48);

namespace {

// Copies through memcpy because p may be unaligned, then moves p past the value. The width written
// is that of T, so a literal needs an explicit type: Put<uint16_t>(p, 0) writes 2 bytes, a plain 0
// would write an int.
template <typename T> void Put(unsigned char*& p, T v)
{
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}
template <typename T> T Get(const unsigned char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// Tables are small; a file claiming more than this is refused.
constexpr uint64_t kMaxTableBytes = 256u << 20;
// Shared limit: Finish cuts longer strings to this length, and Open refuses a file that holds a
// longer one.
constexpr uint32_t kMaxStringBytes = 64 * 1024;

// Loops because pread may return fewer bytes than asked. End of file counts as failure, so true
// means that all n bytes arrived. The offset is passed in and the descriptor's own position is not
// used, which lets several threads read through one descriptor.
bool ReadAt(int fd, void* buf, size_t n, uint64_t offset)
{
    auto* p = static_cast<unsigned char*>(buf);
    while (n) {
        ssize_t r = ::pread(fd, p, n, off_t(offset));
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
        offset += uint64_t(r);
    }
    return true;
}

// splitmix64: small, fast and the same everywhere (std distributions are not).
struct Rng {
    // The whole generator state; equal seeds give equal sequences, so adding, removing or
    // reordering a draw changes everything generated after it.
    uint64_t s;
    uint64_t Next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, the precision of a double, and divides by 2^53, so the result is at
    // least 0 and strictly less than 1.
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Box-Muller transform: two uniform draws give one standard normal value.
    double Normal()
    {
        double u1 = Uniform(), u2 = Uniform();
        // Uniform can return exactly 0, whose logarithm is minus infinity.
        if (u1 < 1e-300)
            u1 = 1e-300;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
    // Yields 0 .. n-1. With n = 0 it returns 0 without consuming a draw.
    uint32_t Below(uint32_t n) { return n ? uint32_t(Next() % n) : 0; }
};

} // namespace

// The order of the calls is the file layout and must match both Decode and the member order of
// MasterLogRecord, since ReadRecordRange loads the bytes straight into that struct. p needs room
// for kMasterLogRecordSize bytes.
void MasterLogReader::Encode(const MasterLogRecord& r, unsigned char* p)
{
    Put(p, r.command);
    Put(p, r.script);
    Put(p, r.tester);
    Put(p, r.sourceLine);
    Put(p, r.commandCount);
    Put(p, r.message);
    Put(p, r.status);
    Put(p, r.responseClass);
    Put(p, r.envClasses);
    Put(p, r.flags);
    Put(p, r.firstConnect);
    Put(p, r.lastConnect);
    Put(p, r.firstSent);
    Put(p, r.lastSent);
    Put(p, r.firstRecv);
    Put(p, r.lastRecv);
}

void MasterLogReader::Decode(const unsigned char* p, MasterLogRecord& r)
{
    r.command = Get<uint32_t>(p);
    r.script = Get<uint32_t>(p);
    r.tester = Get<uint32_t>(p);
    r.sourceLine = Get<uint32_t>(p);
    r.commandCount = Get<uint32_t>(p);
    r.message = Get<uint32_t>(p);
    r.status = Get<uint8_t>(p);
    r.responseClass = Get<uint8_t>(p);
    r.envClasses = Get<uint8_t>(p);
    r.flags = Get<uint8_t>(p);
    r.firstConnect = Get<uint32_t>(p);
    r.lastConnect = Get<uint32_t>(p);
    r.firstSent = Get<uint32_t>(p);
    r.lastSent = Get<uint32_t>(p);
    r.firstRecv = Get<uint32_t>(p);
    r.lastRecv = Get<uint32_t>(p);
}

// ---------------------------------------------------------------- writer

MasterLogWriter::~MasterLogWriter() = default;

// Reserves the first 64 bytes with zeros so that records can be streamed before their count is
// known; Finish overwrites them. If the file cannot be opened, m_file stays null, and Append and
// Finish then return false.
bool MasterLogWriter::Open(const std::string& path, int64_t runStartUtcMs)
{
    m_file = std::make_unique<durable::DurableFile>(path);
    if (!m_file->Open()) {
        m_file.reset();
        return false;
    }
    m_runStart = runStartUtcMs;
    unsigned char header[kMasterLogHeaderSize] = {};
    if (!m_file->Write(header, sizeof header))
        m_failed = true;
    // Room for one full batch of 8192 records, 425,984 bytes; Flush only clears the buffer, so the
    // allocation is reused.
    m_buffer.reserve(kMasterLogRecordSize * 8192);
    return !m_failed;
}

// Returns one stable id per distinct text. m_strings keeps the order of first use, which defines
// the ids, while m_index stays sorted by text for the binary search. Interning "b", "a", "b" gives
// 0, 1, 0. A new text shifts the index entries behind it, so the cost grows with the number of
// distinct strings, not with the number of calls.
uint32_t MasterLogWriter::Intern(const std::string& text)
{
    auto it = std::lower_bound(m_index.begin(), m_index.end(), text,
                               [](const auto& e, const std::string& t) { return e.first < t; });
    if (it != m_index.end() && it->first == text)
        return it->second;
    const uint32_t id = uint32_t(m_strings.size());
    m_strings.push_back(text);
    m_index.insert(it, {text, id});
    return id;
}

// The returned position in the tester table is what a record stores in its tester field; it is
// separate from both number and userId.
uint32_t MasterLogWriter::AddTester(const std::string& group, uint32_t number, uint32_t userId)
{
    m_testers.push_back({Intern(group), number, userId});
    return uint32_t(m_testers.size() - 1);
}

void MasterLogWriter::AddLoadPoint(uint32_t timeMs, uint32_t active)
{
    m_load.push_back({timeMs, active});
}

bool MasterLogWriter::Flush()
{
    if (!m_buffer.empty() && !m_file->Write(m_buffer.data(), m_buffer.size()))
        m_failed = true;
    // Cleared even after a failed write: m_failed is never reset, so Append refuses further
    // records and Finish cancels the file.
    m_buffer.clear();
    return !m_failed;
}

// Encodes into the buffer and writes only when 8192 records have gathered. A true result therefore
// means accepted, not yet written; a later write error shows up in a following Append or in
// Finish.
bool MasterLogWriter::Append(const MasterLogRecord& record)
{
    if (!m_file || m_failed)
        return false;
    const size_t at = m_buffer.size();
    m_buffer.resize(at + kMasterLogRecordSize);
    MasterLogReader::Encode(record, m_buffer.data() + at);
    ++m_records;
    if (m_buffer.size() >= kMasterLogRecordSize * 8192)
        return Flush();
    return true;
}

// Completes the file in a fixed order: remaining records, tables, header, commit. Any failure on
// the way cancels the file instead of committing it. m_file is released in both cases, so a second
// call returns false.
bool MasterLogWriter::Finish()
{
    if (!m_file)
        return false;
    Flush();
    // Holds only because Flush has just emptied the buffer, so the tables are written directly
    // behind the last record. With 100,000 records the offset is 64 + 5,200,000 = 5,200,064.
    const uint64_t tablesOffset = kMasterLogHeaderSize + m_records * kMasterLogRecordSize;
    std::vector<unsigned char> t;
    auto put32 = [&](uint32_t v) {
        unsigned char b[4];
        std::memcpy(b, &v, 4);
        t.insert(t.end(), b, b + 4);
    };
    // Each table starts with its entry count, and strings carry their byte length instead of a
    // terminator. Open parses strings, testers and load points in this same order.
    put32(uint32_t(m_strings.size()));
    for (const auto& s : m_strings) {
        const uint32_t n = uint32_t(std::min<size_t>(s.size(), kMaxStringBytes));
        put32(n);
        t.insert(t.end(), s.begin(), s.begin() + n);
    }
    put32(uint32_t(m_testers.size()));
    for (const auto& tt : m_testers) {
        put32(tt.group);
        put32(tt.number);
        put32(tt.userId);
    }
    put32(uint32_t(m_load.size()));
    for (const auto& l : m_load) {
        put32(l.timeMs);
        put32(l.active);
    }
    if (!m_file->Write(t.data(), t.size()))
        m_failed = true;

    // The fields below fill the 64 bytes exactly; a changed field must be matched in Open, which
    // reads them back by position.
    unsigned char header[kMasterLogHeaderSize] = {};
    unsigned char* p = header;
    std::memcpy(p, kMasterLogMagic, 8);
    p += 8;
    Put<uint16_t>(p, kMasterLogVersion);
    Put<uint16_t>(p, uint16_t(kMasterLogHeaderSize));
    Put<uint16_t>(p, uint16_t(kMasterLogRecordSize));
    Put<uint16_t>(p, 0);
    Put<int64_t>(p, m_runStart);
    Put<uint64_t>(p, m_records);
    Put<uint64_t>(p, kMasterLogHeaderSize);
    Put<uint64_t>(p, tablesOffset);
    Put<uint64_t>(p, t.size());
    Put<uint32_t>(p, uint32_t(m_testers.size()));
    Put<uint32_t>(p, 1); // complete
    // Written last, over the placeholder, so the magic and the complete flag are set only after
    // the records and tables have been handed to the file.
    if (!m_file->WriteAt(0, header, sizeof header))
        m_failed = true;
    if (m_failed)
        m_file->Cancel();
    else if (!m_file->Commit())
        m_failed = true;
    m_file.reset();
    return !m_failed;
}

// ---------------------------------------------------------------- reader

MasterLogReader::~MasterLogReader()
{
    Close();
}

void MasterLogReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 makes repeated calls harmless and makes the read methods return false.
    m_fd = -1;
}

// An index outside the table, kNoString included, gives an empty string. That string is static so
// the returned reference stays valid; references into the table last only until the next Open.
const std::string& MasterLogReader::String(uint32_t index) const
{
    static const std::string empty;
    return index < m_strings.size() ? m_strings[index] : empty;
}

uint32_t MasterLogReader::MaxUserNumber(uint32_t group) const
{
    return group < m_maxNumber.size() ? m_maxNumber[group] : 0;
}

// Returns "?" for an unknown tester index. The group's largest number is passed along so that all
// names of one group are padded to the same width.
std::string MasterLogReader::TesterName(uint32_t tester) const
{
    if (tester >= m_testers.size())
        return "?";
    const auto& t = m_testers[tester];
    return FormatIndexedName(String(t.group), t.number, MaxUserNumber(t.group));
}

// Drops the previous file's state, then validates from the outside in: file type, magic, version,
// layout sizes, complete flag, offsets, tables. Each step relies on the ones before it. A failure
// closes the descriptor but does not clear tables already loaded, so they must not be used after a
// false result.
bool MasterLogReader::Open(const std::string& path)
{
    Close();
    m_strings.clear();
    m_testers.clear();
    m_load.clear();
    m_maxNumber.clear();
    auto fail = [&](const char* why) {
        m_error = why;
        Close();
        return false;
    };
    // O_NONBLOCK: a FIFO must not wait for a writer; it is refused below.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return fail("The master log file cannot be opened.");
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return fail("The master log file cannot be opened.");
    if (!S_ISREG(st.st_mode))
        return fail("The master log file is not a regular file.");
    m_fileSize = uint64_t(st.st_size);
    unsigned char header[kMasterLogHeaderSize];
    if (m_fileSize < kMasterLogHeaderSize || !ReadAt(m_fd, header, sizeof header, 0))
        return fail("The master log file is empty or truncated.");
    if (std::memcmp(header, kMasterLogMagic, 8) != 0)
        return fail("The file is not a master log file.");
    const unsigned char* p = header + 8;
    const auto version = Get<uint16_t>(p);
    const auto headerSize = Get<uint16_t>(p);
    const auto recordSize = Get<uint16_t>(p);
    Get<uint16_t>(p);
    m_runStart = Get<int64_t>(p);
    m_recordCount = Get<uint64_t>(p);
    m_recordsOffset = Get<uint64_t>(p);
    const auto tablesOffset = Get<uint64_t>(p);
    const auto tablesSize = Get<uint64_t>(p);
    Get<uint32_t>(p);
    const auto flags = Get<uint32_t>(p);
    // Tested before the layout sizes, so that a file of another version is reported as such and
    // not as damaged.
    if (version != kMasterLogVersion)
        return fail("The master log file has a version this program does not read.");
    if (headerSize != kMasterLogHeaderSize || recordSize != kMasterLogRecordSize)
        return fail("The master log file is damaged.");
    if (!(flags & 1))
        return fail("The master log file was not completed (the run was aborted).");
    // The order of these tests matters: the record count is bounded by the file size before it is
    // multiplied, and the table size is capped before it is added, so neither sum can wrap. The
    // parts must fit without gap or trailing bytes: two records put the tables at 64 + 104 = 168.
    if (m_recordsOffset != kMasterLogHeaderSize || m_recordCount > m_fileSize / kMasterLogRecordSize ||
        tablesOffset != m_recordsOffset + m_recordCount * kMasterLogRecordSize || tablesSize > kMaxTableBytes ||
        tablesOffset + tablesSize != m_fileSize)
        return fail("The master log file is damaged.");

    std::vector<unsigned char> t(tablesSize);
    if (!t.empty() && !ReadAt(m_fd, t.data(), t.size(), tablesOffset))
        return fail("The master log file is damaged.");
    size_t at = 0;
    bool ok = true;
    // Past the end it clears ok and returns 0 instead of reading, so a count is checked together
    // with ok before it is used.
    auto get32 = [&]() -> uint32_t {
        if (at + 4 > t.size()) {
            ok = false;
            return 0;
        }
        uint32_t v;
        std::memcpy(&v, t.data() + at, 4);
        at += 4;
        return v;
    };
    const uint32_t nStrings = get32();
    // Every string takes at least its 4-byte length, so a larger count cannot be genuine; the test
    // also bounds the reserve below.
    if (!ok || nStrings > t.size() / 4)
        return fail("The master log file is damaged.");
    m_strings.reserve(nStrings);
    for (uint32_t i = 0; i < nStrings && ok; ++i) {
        const uint32_t n = get32();
        if (!ok || n > kMaxStringBytes || at + n > t.size())
            return fail("The master log file is damaged.");
        m_strings.emplace_back(reinterpret_cast<const char*>(t.data() + at), n);
        at += n;
    }
    const uint32_t nTesters = get32();
    // Multiplied in 64 bits so that a huge count cannot wrap. Once this passes, the 12 bytes of
    // each tester are known to be there and the loop needs no further check of ok.
    if (!ok || uint64_t(nTesters) * 12 > t.size() - at)
        return fail("The master log file is damaged.");
    m_maxNumber.assign(m_strings.size(), 0);
    for (uint32_t i = 0; i < nTesters; ++i) {
        // Braces evaluate their elements left to right, which matches the file order group,
        // number, userId; ordinary function arguments would not guarantee that.
        MasterLogTester tt{get32(), get32(), get32()};
        if (tt.group >= m_strings.size())
            return fail("The master log file is damaged.");
        // Collected once here so that MaxUserNumber needs no search through the testers. The
        // vector is indexed by string id, and strings that name no group keep 0.
        m_maxNumber[tt.group] = std::max(m_maxNumber[tt.group], tt.number);
        m_testers.push_back(tt);
    }
    const uint32_t nLoad = get32();
    if (!ok || uint64_t(nLoad) * 8 > t.size() - at)
        return fail("The master log file is damaged.");
    for (uint32_t i = 0; i < nLoad; ++i)
        m_load.push_back({get32(), get32()});
    return true;
}

bool MasterLogReader::ReadRecords(const BlockFn& fn, size_t blockRecords)
{
    if (m_fd < 0)
        return false;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // ReadRecordRange returns false both for a read error and for a stop by the callback; this
    // flag tells them apart, so that m_error is set only for the former.
    bool stopped = false;
    const bool ok = ReadRecordRange(0, m_recordCount, [&](const MasterLogRecord* r, size_t n) {
        if (!fn(r, n)) {
            stopped = true;
            return false;
        }
        return true;
    }, blockRecords);
    if (!ok && !stopped)
        m_error = "The master log file cannot be read.";
    return ok;
}

// Touches no member state and uses its own buffer, so concurrent calls do not disturb each other
// as long as the reader is neither closed nor reopened meanwhile.
bool MasterLogReader::ReadRecordRange(uint64_t first, uint64_t count, const BlockFn& fn, size_t blockRecords) const
{
    // Comparing count with the remainder, not first + count with the total, avoids overflow for
    // huge arguments.
    if (m_fd < 0 || first > m_recordCount || count > m_recordCount - first)
        return false;
    // A block size of 0 would never advance the loop.
    blockRecords = std::max<size_t>(blockRecords, 1);
    std::vector<MasterLogRecord> recs(blockRecords);
    uint64_t done = 0;
    uint64_t offset = m_recordsOffset + first * kMasterLogRecordSize;
    while (done < count) {
        // The last block may be shorter: 40,000 records in blocks of 16,384 arrive as 16,384,
        // 16,384 and 7,232.
        const size_t n = size_t(std::min<uint64_t>(blockRecords, count - done));
        if (!ReadAt(m_fd, recs.data(), n * kMasterLogRecordSize, offset))
            return false;
        // The buffer is reused for the next block, so the callback must copy whatever it wants to
        // keep.
        if (!fn(recs.data(), n))
            return false;
        done += n;
        offset += n * kMasterLogRecordSize;
    }
    return true;
}

// ---------------------------------------------------------------- demo log

bool WriteDemoMasterLog(const std::string& path, const DemoMasterLogOptions& o)
{
    MasterLogWriter w;
    if (!w.Open(path, o.runStartUtcMs))
        return false;
    Rng rng{o.seed * 0x2545F4914F6CDD1Dull + 7};

    static const char* const kScriptNames[] = {"Login", "Browse", "Search", "Checkout", "Report", "Admin",
                                               "Upload", "Logout"};
    static const char* const kVerbs[] = {"home", "auth", "list", "item", "cart", "pay", "query", "save"};
    static const char* const kErrors[] = {"HTTP 500 Internal Server Error", "Connection reset by peer",
                                          "Timeout waiting for response", "HTTP 404 Not Found"};

    struct Command {
        uint32_t id;
        uint8_t cls;
        double medianMs;
        double sigma;
        uint32_t line;
    };
    struct Script {
        uint32_t name;
        std::string text;
        std::vector<Command> commands;
        std::vector<std::string> commandTexts;
    };
    // Zero scripts, commands, groups or testers are raised to one, because the simulation indexes
    // these lists without checking for empty ones.
    std::vector<Script> scripts(std::max<uint32_t>(o.scripts, 1));
    for (uint32_t s = 0; s < scripts.size(); ++s) {
        Script& sc = scripts[s];
        // The eight names repeat with a number appended, so script 9 becomes "Browse1" and names
        // stay distinct.
        sc.text = std::string(kScriptNames[s % 8]) + (s >= 8 ? std::to_string(s / 8) : "");
        sc.name = w.Intern(sc.text);
        for (uint32_t c = 0; c < std::max<uint32_t>(o.commandsPerScript, 1); ++c) {
            char id[64];
            std::snprintf(id, sizeof id, "%s~%s_%03u", sc.text.c_str(), kVerbs[(s + c) % 8], c + 1);
            Command cmd;
            cmd.id = w.Intern(id);
            // A connection opens each script; a timer closes each tenth command.
            cmd.cls = c == 0 ? RC_HTTP_CONNECTION : (c % 10 == 9 ? RC_TIMER : (c % 7 == 3 ? RC_SQL : RC_HTTP_REQUEST));
            // Medians lie between 20 and 419 ms, and timers between 820 and 1219 ms.
            cmd.medianMs = 20.0 + double(rng.Below(400)) + (cmd.cls == RC_TIMER ? 800.0 : 0.0);
            cmd.sigma = 0.25 + rng.Uniform() * 0.5;
            cmd.line = 10 + c * 3;
            sc.commands.push_back(cmd);
            sc.commandTexts.push_back(id);
        }
    }
    std::vector<uint32_t> errorIds;
    for (const char* e : kErrors)
        errorIds.push_back(w.Intern(e));
    const uint32_t okMessage = w.Intern("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");

    struct Tester {
        uint32_t index;
        uint64_t nextMs;
        uint32_t script;
        uint32_t command;
        uint32_t count;
        std::vector<uint32_t> scriptsRun;
    };
    std::vector<Tester> testers;
    std::vector<std::string> groupNames;
    uint32_t userId = 1;
    for (uint32_t g = 0; g < std::max<uint32_t>(o.groups, 1); ++g) {
        groupNames.push_back("Group" + std::to_string(g + 1));
        for (uint32_t n = 1; n <= std::max<uint32_t>(o.testersPerGroup, 1); ++n) {
            Tester t;
            t.index = w.AddTester(groupNames.back(), n, userId++);
            // Starts are staggered by creation order across all groups: with 2000 ms ramp-up the
            // fourth tester starts at 6000 ms.
            t.nextMs = uint64_t(testers.size()) * o.rampUpMs;
            t.script = uint32_t(testers.size()) % scripts.size();
            t.command = 0;
            t.count = 0;
            testers.push_back(t);
        }
    }
    // Load timeline: testers come in one by one and all stay to the end.
    for (uint32_t i = 0; i < testers.size(); ++i)
        w.AddLoadPoint(uint32_t(testers[i].nextMs), i + 1);

    // priority_queue keeps the largest element on top, so comparing by later time brings up the
    // tester that is due first.
    auto later = [&](uint32_t a, uint32_t b) { return testers[a].nextMs > testers[b].nextMs; };
    std::priority_queue<uint32_t, std::vector<uint32_t>, decltype(later)> queue(later);
    for (uint32_t i = 0; i < testers.size(); ++i)
        queue.push(i);

    // Each round takes the earliest tester, writes its current command and puts it back with a new
    // time, so records come out in order of command start, interleaved across testers. nextMs may
    // change only while the tester is out of the queue; otherwise the heap order would break.
    for (uint64_t k = 0; k < o.records; ++k) {
        const uint32_t ti = queue.top();
        queue.pop();
        Tester& t = testers[ti];
        const Script& sc = scripts[t.script];
        const Command& cmd = sc.commands[t.command];
        MasterLogRecord r;
        r.command = cmd.id;
        r.script = sc.name;
        r.tester = t.index;
        r.sourceLine = cmd.line;
        r.commandCount = ++t.count;
        r.responseClass = cmd.cls;
        // A script's first command marks classes 0 and 7 as changed; the others mark one random
        // class in about one case of twenty.
        r.envClasses = uint8_t(t.command == 0 ? 0x81 : (rng.Below(20) == 0 ? (1u << rng.Below(8)) : 0));
        uint64_t now = t.nextMs;
        if (cmd.cls == RC_HTTP_CONNECTION) {
            r.firstConnect = uint32_t(now);
            now += 1 + rng.Below(5);
            r.lastConnect = uint32_t(now);
        }
        // Log-normal spread around the median: a normal draw of 0 gives exactly medianMs, and
        // larger sigmas stretch the slow tail.
        const double resp = cmd.medianMs * std::exp(cmd.sigma * rng.Normal());
        const uint64_t sendMs = 1 + rng.Below(3);
        r.firstSent = uint32_t(now);
        r.lastSent = uint32_t(now + sendMs);
        const uint64_t respMs = std::max<uint64_t>(1, uint64_t(resp));
        r.firstRecv = uint32_t(now + sendMs + respMs);
        r.lastRecv = uint32_t(now + sendMs + respMs + rng.Below(4));
        const bool failed = rng.Uniform() < o.failRate;
        r.status = failed ? CS_FAIL : CS_PASS;
        if (failed) {
            const uint32_t e = rng.Below(uint32_t(errorIds.size()));
            r.message = errorIds[e];
            if (e == 1)
                r.flags |= RF_ERROR_MESSAGE;
        } else {
            r.message = okMessage;
        }
        if (o.onRecord)
            o.onRecord(r);
        if (!w.Append(r))
            return false;
        // Think time, then the next command; a finished script starts the next one.
        t.nextMs = r.lastRecv + 50 + rng.Below(500);
        // Keeps each script once, in order of first use; the run map lists them per user.
        if (std::find(t.scriptsRun.begin(), t.scriptsRun.end(), t.script) == t.scriptsRun.end())
            t.scriptsRun.push_back(t.script);
        if (++t.command >= sc.commands.size()) {
            t.command = 0;
            t.script = (t.script + 1) % scripts.size();
        }
        queue.push(ti);
    }
    if (!w.Finish())
        return false;

    if (!o.runMapPath.empty()) {
        // Built after the simulation because it needs the scripts each tester really ran.
        RunMapData map;
        map.userBound = uint32_t(testers.size());
        map.scriptCount = int(scripts.size());
        for (uint32_t s = 0; s < scripts.size(); ++s)
            map.scripts.push_back({scripts[s].text, int(s), scripts[s].commandTexts});
        // Runs on across groups in the order the testers were created, so ti + 1 equals the userId
        // given to AddTester.
        size_t ti = 0;
        for (const auto& g : groupNames) {
            RunMapGroupData gd;
            gd.name = g;
            gd.userCount = int(o.testersPerGroup);
            for (uint32_t n = 1; n <= std::max<uint32_t>(o.testersPerGroup, 1); ++n, ++ti) {
                RunMapUserData u;
                u.number = int(n);
                u.userId = int(ti + 1);
                u.third = 0;
                for (uint32_t s : testers[ti].scriptsRun)
                    u.scripts.push_back(int(s));
                gd.users.push_back(u);
            }
            map.groups.push_back(gd);
        }
        if (!WriteRunMapFile(o.runMapPath, map))
            return false;
    }
    return true;
}
