/*
 * Reads and writes the text files that hold one computer's sampled counters, and the list of
 * computers in a run. A counter file goes through ReadResourceCounterFile, which bounds its size,
 * to ReadResourceCounterText, which takes it line by line in one fixed order and hands the result
 * over only after the last check. WriteResourceCounterFile checks the header values, formats the
 * text and leaves the disk work to durable::WriteFile. WriteDemoResourceCounters uses these
 * writers to turn a master log's tester load into made-up counters. The functions share no state.
 */
#include "platform/analyzer/resourcecounterfile.h"

#include "platform/analyzer/masterlog.h"
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The first line must equal this text exactly, so another number after the word is refused.
constexpr std::string_view kMagic = "CWRESOURCE 1";

// Splits text into lines (LF, a CR before it dropped), with line numbers.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // Moves m_pos past the line end, so a closing LF yields no extra empty line. The views point
    // into the caller's text, which has to outlive them.
    bool Next(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        const size_t end = m_text.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        ++m_line;
        return true;
    }
    // Number of the line last returned, counted from 1. A failed Next leaves it as it was, which
    // is why the reader adds 1 when the text ends inside a set.
    size_t Number() const { return m_line; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 0;
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Succeeds only when the number uses up the whole text, so "12x", "12 " and "" fail, as does a
// value too large for T. After a failure v may already hold the part that was read.
template <typename T>
bool ParseWhole(std::string_view s, T& v)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Accepts -1, the mark for a counter that was not measured, but not "inf" or "nan": from_chars
// reads those words as numbers, so isfinite has to turn them away.
bool ParseReal(std::string_view s, double& v)
{
    if (s.empty() || s.front() == '+')
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// to_chars without a precision gives the shortest digits that from_chars turns back into the same
// double, so 0.1 is written as "0.1" and no bit is lost.
void AppendReal(std::string& out, double v)
{
    char buffer[64];
    const auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? p : buffer);
}

bool Refuse(std::string* error, size_t line, const std::string& what)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// A line break in a name would split the line that holds it. The cast to unsigned char keeps bytes
// from 0x80 up, as in UTF-8 names, from comparing as negative and being refused.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > ResourceCounterFile::kMaxNameBytes)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

bool ReadResourceCounterText(std::string_view text, ResourceCounterFile& out, std::string* error)
{
    Lines lines(text);
    std::string_view line;
    if (!lines.Next(line) || line != kMagic)
        return Refuse(error, 1, "not a resource counter file (no \"CWRESOURCE 1\")");

    // Filled locally, so out keeps its old contents on every refusal below.
    ResourceCounterFile file;
    // "COMPUTER " is 9 characters; all that follows on the line is the name, blanks included.
    if (!lines.Next(line) || !StartsWith(line, "COMPUTER ") || !ValidName(line.substr(9)))
        return Refuse(error, lines.Number(), "expected COMPUTER and the computer's name");
    file.computer = std::string(line.substr(9));
    if (!lines.Next(line) || (line != "KIND a" && line != "KIND n"))
        return Refuse(error, lines.Number(), "expected KIND a or KIND n");
    file.kind = line.back();
    // The kind alone fixes the number of sets, 12 or 2. The SETS line is only compared with it, so
    // the file cannot choose the size of the resize below.
    const int wanted = ResourceCounterFile::SetsOfKind(file.kind);
    int sets = 0;
    if (!lines.Next(line) || !StartsWith(line, "SETS ") || !ParseWhole(line.substr(5), sets) || sets != wanted)
        return Refuse(error, lines.Number(), "expected SETS " + std::to_string(wanted));

    uint64_t total = 0;
    file.sets.resize(static_cast<size_t>(sets));
    for (int s = 0; s < sets; ++s) {
        if (!lines.Next(line) || !StartsWith(line, "SET "))
            return Refuse(error, lines.Number(), "expected SET " + std::to_string(s));
        const std::string_view rest = line.substr(4);
        const size_t blank = rest.find(' ');
        int index = -1;
        uint64_t points = 0;
        // Sets must come as 0, 1, 2 and so on, so a repeated or skipped one is refused.
        if (blank == std::string_view::npos || !ParseWhole(rest.substr(0, blank), index) || index != s ||
            !ParseWhole(rest.substr(blank + 1), points))
            return Refuse(error, lines.Number(), "expected SET " + std::to_string(s) + " and its number of points");
        // If this sum wrapped, points alone would be over kMaxPoints, so the test below still
        // refuses it. The division by 4 there comes from the shortest sample line, "0 0" and its
        // LF: a text of 400 bytes can claim at most 100 points.
        total += points;
        // Checked against the bytes left too, so a lying count reserves nothing.
        if (points > ResourceCounterFile::kMaxPoints || total > ResourceCounterFile::kMaxPoints ||
            points > text.size() / 4)
            return Refuse(error, lines.Number(), "too many points");
        ResourceCounterSet& set = file.sets[static_cast<size_t>(s)];
        set.x.reserve(points);
        set.y.reserve(points);
        for (uint64_t p = 0; p < points; ++p) {
            if (!lines.Next(line))
                return Refuse(error, lines.Number() + 1, "the file ends inside set " + std::to_string(s));
            const size_t space = line.find(' ');
            double x = 0, y = 0;
            if (space == std::string_view::npos || !ParseReal(line.substr(0, space), x) ||
                !ParseReal(line.substr(space + 1), y))
                return Refuse(error, lines.Number(), "expected a time and a value");
            // Equal times pass; only a step back is refused. The value itself may be negative,
            // since -1 marks a counter not measured.
            if (x < 0 || (!set.x.empty() && x < set.x.back()))
                return Refuse(error, lines.Number(), "times must not go back");
            set.x.push_back(x);
            set.y.push_back(y);
        }
    }
    if (!lines.Next(line) || line != "END")
        return Refuse(error, lines.Number() + 1, "expected END");
    while (lines.Next(line))
        if (!line.empty())
            return Refuse(error, lines.Number(), "text after END");
    out = std::move(file);
    return true;
}

bool ReadResourceCounterFile(const std::string& path, ResourceCounterFile& out, std::string* error)
{
    std::string bytes;
    switch (durable::ReadBoundedFile(path, ResourceCounterFile::kMaxFileBytes, bytes)) {
    case durable::ReadResult::Ok:
        return ReadResourceCounterText(bytes, out, error);
    case durable::ReadResult::Missing:
        if (error)
            error->clear();
        return false;
    case durable::ReadResult::NotRegular:
        return Refuse(error, 0, "not a regular file");
    case durable::ReadResult::TooLarge:
        return Refuse(error, 0, "the file is too large");
    case durable::ReadResult::Failed:
        break;
    }
    return Refuse(error, 0, "the file cannot be read");
}

std::string WriteResourceCounterText(const ResourceCounterFile& file)
{
    std::string out;
    out.reserve(64 + file.sets.size() * 16);
    out += kMagic;
    out += "\nCOMPUTER ";
    out += file.computer;
    out += "\nKIND ";
    out += file.kind;
    out += "\nSETS " + std::to_string(file.sets.size()) + "\n";
    for (size_t s = 0; s < file.sets.size(); ++s) {
        const ResourceCounterSet& set = file.sets[s];
        // Each sample needs both halves, so the longer vector is cut to the shorter. The count on
        // the SET line then matches the lines that follow, as the reader demands.
        const size_t n = std::min(set.x.size(), set.y.size());
        out += "SET " + std::to_string(s) + " " + std::to_string(n) + "\n";
        for (size_t i = 0; i < n; ++i) {
            AppendReal(out, set.x[i]);
            out += ' ';
            AppendReal(out, set.y[i]);
            out += '\n';
        }
    }
    out += "END\n";
    return out;
}

bool WriteResourceCounterFile(const std::string& path, const ResourceCounterFile& file, std::string* error)
{
    // A file the reader would refuse is not written.
    if (!ValidName(file.computer) || (file.kind != 'a' && file.kind != 'n') ||
        static_cast<int>(file.sets.size()) != ResourceCounterFile::SetsOfKind(file.kind)) {
        if (error)
            *error = "not a valid resource counter file";
        return false;
    }
    return durable::WriteFile(path, WriteResourceCounterText(file), error);
}

// Clamping keeps the name at one letter and three digits: index 7 gives "a007", -1 gives "a000"
// and 1500 gives "a999".
std::string ResourceCounterPath(const std::string& agentPath, char kind, int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%03d", kind, std::clamp(index, 0, 999));
    return agentPath + "/" + name;
}

// Lines before the one starting with "computers" are passed over, and a missing or broken count
// gives an empty list. With "computers 2 1" up to 3 names are taken; when the text ends sooner,
// the names found so far are returned.
std::vector<std::string> ParseRunComputerList(std::string_view text)
{
    // Lines are read as the agents' list reader reads them: up to 97
    // characters and the line end.
    constexpr size_t kLine = 97;
    Lines lines(text);
    std::string_view line;
    std::vector<std::string> names;
    // Stays -1 until the count line is found, which is how the loop tells its two phases apart.
    long long count = -1;
    while (lines.Next(line)) {
        line = line.substr(0, kLine);
        if (count < 0) {
            if (!StartsWith(line, "computers"))
                continue;
            std::vector<std::string_view> tokens;
            for (size_t i = 0; i < line.size();) {
                const size_t start = line.find_first_not_of(" \t", i);
                if (start == std::string_view::npos)
                    break;
                // At the last token find_first_of answers npos, which min turns into the end of
                // the line.
                const size_t end = std::min(line.find_first_of(" \t", start), line.size());
                tokens.push_back(line.substr(start, end - start));
                i = end;
            }
            long long n = 0, more = 0;
            if (tokens.size() < 2 || !ParseWhole(tokens[1], n) || n < 0)
                return {};
            // No list names more computers than the files it can number;
            // each count is held to that before they are added, so that two
            // huge counts cannot overflow.
            constexpr long long kMaxComputers = 1000;
            n = std::min(n, kMaxComputers);
            // The second count is optional: a missing, unreadable, zero or negative one adds
            // nothing and is no error.
            if (tokens.size() > 2 && ParseWhole(tokens[2], more) && more > 0)
                n += std::min(more, kMaxComputers);
            count = std::min(n, kMaxComputers);
            if (count == 0)
                return {};
            continue;
        }
        // Lines past the announced count are ignored. An empty line within it still counts as a
        // name, so later names keep their position.
        if (static_cast<long long>(names.size()) >= count)
            break;
        names.emplace_back(line);
    }
    return names;
}

std::vector<std::string> ReadRunComputerList(const std::string& agentPath)
{
    std::string bytes;
    // Any result but Ok, a list over 1 MiB included, reads as no computers.
    if (durable::ReadBoundedFile(agentPath + "/run_userlist", 1u << 20, bytes) != durable::ReadResult::Ok)
        return {};
    return ParseRunComputerList(bytes);
}

bool WriteRunComputerList(const std::string& agentPath, const std::vector<std::string>& computers, std::string* error)
{
    std::string text = "computers " + std::to_string(computers.size()) + "\n";
    for (const std::string& name : computers) {
        // ParseRunComputerList cuts lines at 97, so a longer name would read back as a different
        // one. All names are checked before the file is touched, so one bad name leaves an
        // existing list in place.
        if (!ValidName(name) || name.size() > 97) {
            if (error)
                *error = "a computer name the list cannot hold: " + name;
            return false;
        }
        text += name + "\n";
    }
    return durable::WriteFile(agentPath + "/run_userlist", text, error);
}

namespace {

// Small deterministic noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    // uint32_t arithmetic wraps by definition, so a seed yields the same series on each run. The
    // top 24 bits divided by 2^24 lie in [0, 1) and are then stretched to [-1, 1).
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t m_state;
};

} // namespace

bool WriteDemoResourceCounters(const std::string& agentPath, const std::string& masterLogPath,
                               const std::vector<std::string>& computers, std::string* error, int sampleMs)
{
    MasterLogReader log;
    if (!log.Open(masterLogPath)) {
        if (error)
            *error = log.error();
        return false;
    }
    // The run ends at the latest lastRecv; records holding kNoTime do not count. With no usable
    // record this stays 0, and the loop below samples time 0 only.
    uint32_t endMs = 0;
    log.ReadRecords([&](const MasterLogRecord* records, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (records[i].lastRecv != kNoTime)
                endMs = std::max(endMs, records[i].lastRecv);
        return true;
    });
    const std::vector<MasterLogLoadPoint>& load = log.Load();
    // At least 1, so a log without testers does not lead to a division by zero.
    const double testers = std::max<double>(log.TotalTesters(), 1.0);
    // The last point in the list at or before t decides, so the load is a step curve and the
    // points have to be in time order. Before the first point it is 0.
    auto loadAt = [&](double t) {
        uint32_t active = 0;
        for (const MasterLogLoadPoint& p : load)
            if (p.timeMs <= t)
                active = p.active;
        return active / testers;
    };
    // A step of 0 or less would keep the sampling loop below from ever ending.
    sampleMs = std::max(sampleMs, 100);

    // The list goes out first; a later failure returns at once and leaves the files already
    // written.
    if (!WriteRunComputerList(agentPath, computers, error))
        return false;
    for (size_t c = 0; c < computers.size(); ++c) {
        // The seed depends on the computer's position alone, so repeated runs agree while the
        // computers differ from each other.
        Noise noise(static_cast<uint32_t>(c + 1));
        // The first computer drives the run; the agents carry the testers.
        const double share = c == 0 ? 0.3 : 1.0;
        ResourceCounterFile system{'a', computers[c], std::vector<ResourceCounterSet>(ResourceCounterFile::kSystemCounters)};
        ResourceCounterFile network{'n', computers[c], std::vector<ResourceCounterSet>(ResourceCounterFile::kNetworkCounters)};
        // Runs on to the first sample at or after the end: with endMs 12000 and a step of 5000 the
        // limit is 16999, so samples fall at 0, 5000, 10000 and 15000.
        for (double t = 0; t <= endMs + sampleMs - 1; t += sampleMs) {
            const double l = loadAt(t) * share;
            auto n = [&](double scale) { return noise.Next() * scale; };
            const double sys = std::clamp(3 + 12 * l + n(1.5), 0.0, 100.0);
            // User time is limited to what system time leaves, so their sum, the third value
            // below, stays within 100. With l at 1 and no noise, system is 15, user 53 and the sum
            // 68.
            const double user = std::clamp(8 + 45 * l + n(4.0), 0.0, 100.0 - sys);
            // A braced list is evaluated from left to right, so the noise is drawn in a fixed
            // order. Adding or moving a draw changes the values that come after it.
            const double values[ResourceCounterFile::kSystemCounters] = {
                sys, user, sys + user, std::max(0.0, 0.2 + 4 * l + n(0.3)), std::max(0.0, 2 + 30 * l + n(3.0)),
                std::max(0.0, 1 + 10 * l + n(1.0)), std::clamp(35 + 25 * l + t / 1e5 + n(0.5), 0.0, 100.0),
                std::max(0.0, 20 + 80 * l + n(6.0)), std::max(0.0, 5 + 20 * l + n(2.0)), 0, 0,
                std::clamp(61 + t / 1e6, 0.0, 100.0)};
            for (int k = 0; k < ResourceCounterFile::kSystemCounters; ++k) {
                system.sets[size_t(k)].x.push_back(t);
                system.sets[size_t(k)].y.push_back(values[k]);
            }
            network.sets[0].x.push_back(t);
            network.sets[0].y.push_back(std::max(0.1, 0.5 + 3 * l + n(0.2)));
            network.sets[1].x.push_back(t);
            network.sets[1].y.push_back(std::max(0.1, 1 + 6 * l + n(0.4)));
        }
        // The demo computers have two disks.
        for (int k : {9, 10})
            system.sets[size_t(k)] = {{0.0}, {ResourceCounterFile::kNotMeasured}};
        if (!WriteResourceCounterFile(ResourceCounterPath(agentPath, 'a', int(c)), system, error))
            return false;
        if (c > 0 && !WriteResourceCounterFile(ResourceCounterPath(agentPath, 'n', int(c)), network, error))
            return false;
    }
    return true;
}
