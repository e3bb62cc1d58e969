/*
 * Converts a run map between its stream of tagged records and RunMapData, and builds and splits
 * indexed names such as "G[01]". Reading goes from bounded file bytes through carriage return
 * removal to a Cursor, which one loop advances by taking a tag byte and then that tag's fields. A
 * record carries no link to its parent: a command belongs to the script last read, a user to the
 * group last read, a script number to the user last read, so record order matters. Writing checks
 * the data with RunMapWritable first, then turns it into text that the reader takes back.
 */
#include "platform/analyzer/runmapfile.h"
#include "platform/durable/boundedread.h"

#include "platform/durable/durablefile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>

namespace {

// Stands between a name and the integer after it, so a name may contain blanks and digits.
constexpr char kNameEnd = 0x0E;
// 64 MiB, or 67108864 bytes; ReadRunMapFile answers RM_NO_MEMORY for a larger file.
constexpr size_t kMaxFileBytes = 64u << 20;

// Holds a reference, so the string must outlive the cursor. A 0xFF byte counts as the end of the
// data where a tag is expected; inside a text it is an ordinary character.
struct Cursor {
    const std::string& s;
    size_t pos = 0;
    bool AtEnd() const { return pos >= s.size() || static_cast<unsigned char>(s[pos]) == 0xFF; }

    // A decimal number after optional white space, as the C library reads one.
    bool Int(int& out)
    {
        // Line feeds are skipped too, so a number may stand on the line after its tag.
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r' ||
                                  s[pos] == '\v' || s[pos] == '\f'))
            ++pos;
        bool neg = false;
        if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
            neg = s[pos++] == '-';
        size_t b = pos;
        long long v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            v = v * 10 + (s[pos] - '0');
            // Checked after every digit, so v cannot overflow however long the number is.
            // 2147483648 still passes here because "-2147483648" is a valid int; without the minus
            // sign the range check below refuses it.
            if (v > 2147483648LL)
                return false;
            ++pos;
        }
        // A sign or blanks without a digit are no number.
        if (pos == b)
            return false;
        v = neg ? -v : v;
        if (v > 2147483647LL || v < -2147483648LL)
            return false;
        out = int(v);
        return true;
    }

    // Reads up to the end byte and steps over it. A text of 43 bytes passes, the 44th makes it
    // fail, and so does data that stops before the end byte.
    bool Text(char end, std::string& out)
    {
        out.clear();
        while (pos < s.size() && s[pos] != end) {
            out += s[pos];
            if (out.size() > kRunMapNameMax)
                return false;
            ++pos;
        }
        if (pos >= s.size())
            return false; // ended inside the name or text
        ++pos;
        return true;
    }
};

} // namespace

// The file is read as text: a carriage return before a line feed is dropped.
static std::string DropCarriageReturns(const std::string& raw)
{
    if (raw.find('\r') == std::string::npos)
        return raw;
    std::string text;
    text.reserve(raw.size());
    // A carriage return that is the last byte or has no line feed after it stays: "a\r\r\n"
    // becomes "a\r\n".
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r' || i + 1 >= raw.size() || raw[i + 1] != '\n')
            text += raw[i];
    return text;
}

// Builds the result in a local and moves it to out at the very end, so every early return leaves
// out as the empty value set here.
int ReadRunMapText(const std::string& raw, RunMapData& out)
{
    out = RunMapData();
    RunMapData d;
    std::string bytes;
    try {
        bytes = DropCarriageReturns(raw);
    } catch (const std::bad_alloc&) {
        return RM_NO_MEMORY;
    }
    Cursor c{bytes};
    bool haveCount = false;
    int nextScript = 0;
    RunMapScriptData* script = nullptr;
    RunMapGroupData* group = nullptr;
    RunMapUserData* user = nullptr;
    try {
        while (!c.AtEnd()) {
            const char tag = bytes[c.pos++];
            int v = 0;
            std::string text;
            switch (tag) {
            case 'S':
                // Every script record takes at least three bytes: a count
                // the rest of the file cannot hold is refused before any
                // table is made for it.
                if (haveCount || !c.Int(v) || v < 0 || v > kRunMapScriptsMax ||
                    size_t(v) > (bytes.size() - c.pos) / 3)
                    return RM_BAD_RECORD;
                haveCount = true;
                d.scriptCount = v;
                // The table gets its final size here, and a second "S" is refused, so the script
                // pointer into it stays valid during the whole parse.
                d.scripts.resize(size_t(v));
                break;
            case 's':
                if (!haveCount || nextScript >= d.scriptCount || !c.Text(kNameEnd, text) || !c.Int(v))
                    return RM_BAD_RECORD;
                // Scripts take their slots in file order. More "s" records than "S" announced are
                // refused; with fewer, the remaining slots keep their default values.
                script = &d.scripts[size_t(nextScript++)];
                script->name = text;
                script->value = v;
                break;
            case 'C':
                if (!script || !c.Text('\n', text))
                    return RM_BAD_RECORD;
                script->commands.push_back(text);
                break;
            case 'g':
                if (!c.Text(kNameEnd, text) || !c.Int(v))
                    return RM_BAD_RECORD;
                d.groups.push_back({text, v, {}});
                group = &d.groups.back();
                // Without this reset, a "c" record ahead of the new group's first user would be
                // added to a user of the previous group.
                user = nullptr;
                break;
            case 'u': {
                RunMapUserData u;
                if (!group || !c.Int(u.number) || !c.Int(u.userId) || !c.Int(u.third) || u.number < 0)
                    return RM_BAD_RECORD;
                group->users.push_back(u);
                // Taken anew after each push_back, which may move the users to other memory.
                user = &group->users.back();
                break;
            }
            case 'c':
                if (!user || !c.Int(v))
                    return RM_BAD_RECORD;
                user->scripts.push_back(v);
                break;
            case 'X':
                if (!c.Int(d.userBound))
                    return RM_BAD_RECORD;
                break;
            case 'A':
                if (!c.Int(d.valueA))
                    return RM_BAD_RECORD;
                break;
            case 'a':
                if (!c.Int(d.valuea))
                    return RM_BAD_RECORD;
                break;
            default:
                break; // not a tag: line breaks, blanks, anything else
            }
        }
    } catch (const std::bad_alloc&) {
        return RM_NO_MEMORY;
    }
    out = std::move(d);
    return RM_OK;
}

int ReadRunMapFile(const std::string& path, RunMapData& out)
{
    out = RunMapData();
    std::string bytes;
    const auto read = durable::ReadBoundedFile(path, kMaxFileBytes, bytes);
    if (read == durable::ReadResult::TooLarge)
        return RM_NO_MEMORY;
    if (read != durable::ReadResult::Ok)
        return RM_CANT_OPEN;
    return ReadRunMapText(bytes, out);
}

// Writes the "S" record ahead of the scripts because the reader refuses an "s" before it. The
// count comes from scripts.size(), not from scriptCount, so it matches the records that follow.
// Nothing is checked here; that is RunMapWritable's part.
std::string RunMapText(const RunMapData& d)
{
    std::string o;
    o += "X" + std::to_string(d.userBound) + "\n";
    o += "A" + std::to_string(d.valueA) + "\na" + std::to_string(d.valuea) + "\n";
    o += "S" + std::to_string(d.scripts.size()) + "\n";
    for (const auto& s : d.scripts) {
        o += "s" + s.name + kNameEnd + std::to_string(s.value) + "\n";
        for (const auto& cmd : s.commands)
            o += "C" + cmd + "\n";
    }
    for (const auto& g : d.groups) {
        o += "g" + g.name + kNameEnd + std::to_string(g.userCount) + "\n";
        for (const auto& u : g.users) {
            o += "u" + std::to_string(u.number) + " " + std::to_string(u.userId) + " " + std::to_string(u.third) + "\n";
            for (int s : u.scripts)
                o += "c" + std::to_string(s) + "\n";
        }
    }
    return o;
}

bool RunMapWritable(const RunMapData& d)
{
    // A text the reader would cut, or change by dropping a carriage return.
    auto bad = [](const std::string& t, char end) {
        // The trailing carriage return matters for commands: "x\r" would be written as "x\r\n" and
        // read back as "x".
        return t.size() > kRunMapNameMax || t.find(end) != std::string::npos || t.find('\n') != std::string::npos ||
               (!t.empty() && t.back() == '\r');
    };
    for (const auto& s : d.scripts) {
        if (bad(s.name, kNameEnd))
            return false;
        for (const auto& c : s.commands)
            if (bad(c, '\n'))
                return false;
    }
    for (const auto& g : d.groups)
        if (bad(g.name, kNameEnd))
            return false;
    return true;
}

bool WriteRunMapFile(const std::string& path, const RunMapData& d)
{
    // The check comes first, so refused data does not touch the file.
    return RunMapWritable(d) && durable::WriteFile(path, RunMapText(d));
}

std::string FormatIndexedName(const std::string& name, long long number, long long bound)
{
    // Counts the bound's digits, with its sign left out: bound 12 gives width 2, so number 1
    // becomes "[01]"; bound 0 gives width 1. A number longer than the width is written in full.
    int width = 1;
    for (long long b = bound < 0 ? -bound : bound; b >= 10; b /= 10)
        ++width;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%0*lld", width, number);
    return name + "[" + buf + "]";
}

bool ParseIndexedName(const std::string& text, std::string& name, long long& number)
{
    const size_t open = text.find('[');
    if (open == std::string::npos)
        return false;
    size_t p = open + 1;
    size_t b = p;
    long long v = 0;
    // Stopping after 18 digits keeps v within a long long.
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && p - b < 18)
        v = v * 10 + (text[p++] - '0');
    // Both outputs are still untouched when this answers false.
    if (p == b)
        return false;
    name = text.substr(0, open);
    number = v;
    return true;
}
