/*
 * Holds the options of one report and moves them between memory, a line-based text file and a
 * readable summary. Tables that pair a file key with a pointer to the matching field drive
 * reading, writing, resetting, copying and comparing, so most field handling is a loop over a
 * table. Read loads the file and passes its text to ReadFromText; Write checks the values and the
 * lock, then stores what WriteToText builds. An flock on the definition file marks it as in use,
 * and Write has to let go of its own lock for a while to replace the file. The functions at the
 * end convert string lists to and from NUL-separated blocks.
 */
#include "platform/analyzer/loadtestreportdef.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include "platform/analyzer/suiteservices.h"
#include "platform/analyzer/usermessage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by AnaType, so the order must match the enum. TypeName and TypeFromName both depend on
// it.
const char* const kTypeWords[7] = {"PERFORMANCE", "STATUS", "RESPONSE", "USAGE",
                                   "COMPARE", "COMMAND_DATA", "COMMAND_TRACE"};

struct Calc {
    const char* name;
    const char* code;
};
// Names put the end point first, codes the start point: "last received - first sent" is "fslr".
// The first entry is also the fallback of CalculationName, so moving it changes what an unknown
// code shows.
const Calc kCalculations[10] = {
    {"last received - last sent", "lslr"},       {"last received - first sent", "fslr"},
    {"last received - first received", "frlr"},  {"first received - last sent", "lsfr"},
    {"first received - first sent", "fsfr"},     {"last sent - first sent", "fsls"},
    {"last received - last connect", "lclr"},    {"last received - first connect", "fclr"},
    {"first received - last connect", "lcfr"},   {"first received - first connect", "fcfr"},
};

using IntField = int CLoadTestReportDef::*;
using StrField = OptString CLoadTestReportDef::*;
using ListField = StringList CLoadTestReportDef::*;

// The pointer to member lets one loop reach any integer field of any definition object.
struct IntKey {
    const char* key;
    IntField field;
};
struct StrKey {
    const char* key;
    StrField field;
};

// The file key is the member's own spelling, so renaming a member changes the file format. The
// macro fills both the integer and the string table; a field of the wrong type does not compile.
#define IK(name) {#name, &CLoadTestReportDef::name}
// Integer keys the reader knows (bModified is deliberately not among them).
const IntKey kReadIntKeys[] = {
    IK(bSelectedUsers), IK(bSelectedScripts), IK(bSelectedCommands), IK(bBeginTime), IK(bEndTime),
    IK(bLowerResponseLimit), IK(bUpperResponseLimit), IK(bResponseTypes), IK(bPercentileInterpolation),
    IK(bLoadLevel), IK(bLoadLevelRange), IK(bWideFormat), IK(bMagnitudeSort), IK(bHttpConnectionChecked),
    IK(bOthersChecked), IK(bBlockTimersChecked), IK(bTestcaseChecked), IK(bProcessInFull),
    IK(bProcessErrors), IK(bCarriageReturn), IK(bNewLine), IK(bBackSpace), IK(bFormFeed),
    IK(bHorizontalTab), IK(bTimestamps), IK(bAbsolute), IK(bWeighted), IK(nResponseStatus), IK(nBeginTime),
    IK(nEndTime), IK(nLoadLevel), IK(nLoadLevelMax), IK(nSummaryChecked), IK(nGraphMethodChecked),
    IK(nGraphTypeChecked), IK(nCompareField), IK(nPercentile), IK(nTimers), IK(nSorting),
};
// Init, CopyFields and operator== walk this table and the integer one as well, so a field listed
// here is also reset, copied and compared.
const StrKey kReadStrKeys[] = {
    IK(szRespTypes), IK(szCalculation), IK(szPercentiles), IK(szLowerResponseLimit),
    IK(szUpperResponseLimit), IK(szSourceLine), IK(szCommandCount), IK(szResponseTypes), IK(szEnvVars),
    IK(szEscapeSequence), IK(szPercentile), IK(szXAxisLabel), IK(szYAxisLabel), IK(szHeaderLine),
    IK(szFooterLine),
};

struct ListKey {
    const char* key;
    const char* endWord;
    ListField field;
};
// Each list is a key line, one entry per line and then its end word, with no brackets or equals
// sign.
const ListKey kListKeys[] = {
    {"szzSelectedUsers", "EndUsers", &CLoadTestReportDef::szzSelectedUsers},
    {"szzSelectedScripts", "EndScripts", &CLoadTestReportDef::szzSelectedScripts},
    {"szzSelectedCommands", "EndCommands", &CLoadTestReportDef::szzSelectedCommands},
};

// The 55 key lines in the order the writer puts them.
struct WriteKey {
    // Exactly one of i and s is set; the writer takes the integer form when i is not null and
    // otherwise uses s unchecked.
    const char* key;
    IntField i;
    StrField s;
};
#define WI(name) {#name, &CLoadTestReportDef::name, nullptr}
#define WS(name) {#name, nullptr, &CLoadTestReportDef::name}
const WriteKey kWriteKeys[] = {
    WI(bModified), WI(bBeginTime), WI(bEndTime), WI(bLowerResponseLimit), WI(bUpperResponseLimit),
    WI(bResponseTypes), WI(bPercentileInterpolation), WI(bLoadLevel), WI(bLoadLevelRange), WI(bWideFormat),
    WI(bMagnitudeSort), WI(bHttpConnectionChecked), WI(bBlockTimersChecked), WI(bOthersChecked),
    WI(bTestcaseChecked), WI(nBeginTime), WI(nEndTime), WI(nLoadLevel), WI(nLoadLevelMax),
    WI(nSummaryChecked), WS(szRespTypes), WS(szCalculation), WS(szPercentiles), WS(szLowerResponseLimit),
    WS(szUpperResponseLimit), WI(nGraphMethodChecked), WI(nGraphTypeChecked), WI(bTimestamps),
    WI(nResponseStatus), WS(szSourceLine), WS(szCommandCount), WI(bProcessInFull), WI(bProcessErrors),
    WI(bCarriageReturn), WI(bNewLine), WI(bBackSpace), WI(bFormFeed), WI(bHorizontalTab),
    WS(szResponseTypes), WS(szEnvVars), WS(szEscapeSequence), WI(bAbsolute), WI(bWeighted),
    WI(nCompareField), WI(nPercentile), WS(szPercentile), WS(szXAxisLabel), WS(szYAxisLabel),
    WS(szHeaderLine), WS(szFooterLine), WI(nTimers), WI(nSorting), WI(bSelectedUsers),
    WI(bSelectedScripts), WI(bSelectedCommands),
};
// 55 is the 39 integer and 15 string keys of the reader plus bModified, which is written but not
// read back. A new option needs an entry in a read table and in the write table, and these counts
// raised.
static_assert(sizeof(kWriteKeys) / sizeof(kWriteKeys[0]) == 55);
static_assert(sizeof(kReadIntKeys) / sizeof(kReadIntKeys[0]) == 39);
static_assert(sizeof(kReadStrKeys) / sizeof(kReadStrKeys[0]) == 15);

// A definition file is a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Returns the first word and sets end to the index just past it, where the value parsers go on.
// For "  nTimers = 3" that is "nTimers" and 9. A blank line gives an empty word and end at the
// line's length.
std::string FirstToken(const std::string& line, size_t& end)
{
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) {
        end = line.size();
        return {};
    }
    end = line.find_first_of(" \t", b);
    if (end == std::string::npos)
        end = line.size();
    return line.substr(b, end - b);
}

// "= 123": skip one token, then a signed decimal, clamped to 32 bits.
bool ParseIntValue(const std::string& line, size_t pos, int& out)
{
    // The token after the key is skipped without being looked at, so blanks around the equals sign
    // matter: " = 12" gives 12, while " =12" has no second token and fails. On failure out is
    // untouched.
    size_t b = line.find_first_not_of(" \t", pos);
    if (b == std::string::npos)
        return false;
    size_t e = line.find_first_of(" \t", b);
    if (e == std::string::npos)
        return false;
    b = line.find_first_not_of(" \t", e);
    if (b == std::string::npos)
        return false;
    const char* s = line.c_str() + b;
    char* endp = nullptr;
    errno = 0;
    // strtoll stops at the first non-digit, so "12abc" gives 12. It also saturates on overflow,
    // which lets the clamp below handle numbers of any length: 99999999999 becomes 2147483647, the
    // value of kAll.
    long long v = std::strtoll(s, &endp, 10);
    if (endp == s)
        return false;
    if (v > 2147483647LL)
        v = 2147483647LL;
    if (v < -2147483647LL - 1)
        v = -2147483647LL - 1;
    out = int(v);
    return true;
}

// Text between the opening angle bracket and the next closing one: the
// format has no escape, so a value never holds ">" (the writer refuses one).
bool ParseStrValue(const std::string& line, size_t pos, std::string& out)
{
    // "<>" yields an empty string, which is a set value and not the same as an unset one. Text
    // after the closing bracket is ignored.
    size_t open = line.find('<', pos);
    if (open == std::string::npos)
        return false;
    size_t close = line.find('>', open + 1);
    if (close == std::string::npos || close <= open)
        return false;
    out = line.substr(open + 1, close - open - 1);
    return true;
}

std::string LTrim(const std::string& s)
{
    // Only leading blanks and tabs go; trailing ones stay part of the value. A line of nothing but
    // blanks becomes empty.
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

// A string value is written on one line: line breaks become blanks.
std::string OneLine(const std::string& s)
{
    // Each break character is replaced by one blank, so "a\r\nb" comes out with two blanks and the
    // length does not change.
    std::string r = s;
    for (char& c : r)
        if (c == '\n' || c == '\r')
            c = ' ';
    return r;
}

std::string Hms(int seconds)
{
    int h = 0, m = 0, s = 0;
    SplitSeconds(seconds, h, m, s);
    char buf[32];
    // The text starts with a blank of its own, so after a label that ends in one the summary shows
    // two.
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h, m, s);
    return buf;
}

} // namespace

// The summary code loops over exactly eight entries and prints in table order, so both letter
// tables must keep that size. Letters are case-sensitive: 'i' and 'I' are different entries.
const LetterName kTraceResponseTypes[8] = {
    {'t', "Timers"},           {'S', "Harlin-related"},    {'h', "VU HTTP-related"},
    {'I', "VU IIOP-related"},  {'a', "VU Socket-related"}, {'q', "VU SQL-related"},
    {'i', "VU Testcase"},      {'T', "VU TUXEDO-related"},
};
const LetterName kTraceEnvVars[8] = {
    {'h', "Connect-related"}, {'I', "IIOP-related"},    {'r', "Reporting"}, {'s', "Sequences"},
    {'q', "SQL-related"},     {'m', "Stack variables"}, {'t', "Timeouts"},  {'u', "Virtual Tester"},
};

CLoadTestReportDef::CLoadTestReportDef()
{
    // Init releases any lock first, which works here because the member initializer has already
    // set m_lockFd to -1.
    Init();
}

CLoadTestReportDef::CLoadTestReportDef(int anaType)
{
    Init();
    // Must follow Init, which would set the type back to -1 and the graph type back to 3.
    SetType(anaType);
}

CLoadTestReportDef::CLoadTestReportDef(const CLoadTestReportDef& other)
{
    // The new object starts with m_lockFd at -1 and CopyFields keeps that, so two objects never
    // close the same descriptor.
    CopyFields(other);
}

CLoadTestReportDef& CLoadTestReportDef::operator=(const CLoadTestReportDef& other)
{
    if (this != &other)
        CopyFields(other);
    return *this;
}

CLoadTestReportDef::~CLoadTestReportDef()
{
    // Closes the descriptor, so a lock does not outlive the object that took it.
    Lock(false);
}

void CLoadTestReportDef::CopyFields(const CLoadTestReportDef& o)
{
    // The target's own descriptor is kept across the copy; taking the other's would make both
    // objects unlock and close one descriptor.
    const int fd = m_lockFd;
    szFilePath = o.szFilePath;
    nType = o.nType;
    szReportName = o.szReportName;
    nVersion = o.nVersion;
    bModified = o.bModified;
    bOwnedByRun = o.bOwnedByRun;
    // The fields up to here are in none of the read tables and are copied by hand. A new field
    // outside the tables must be added here and in Init.
    szzSelectedUserNumbers = o.szzSelectedUserNumbers;
    for (const auto& k : kReadIntKeys)
        this->*k.field = o.*k.field;
    for (const auto& k : kReadStrKeys)
        this->*k.field = o.*k.field;
    for (const auto& k : kListKeys)
        this->*k.field = o.*k.field;
    m_bEndFlag = o.m_bEndFlag;
    m_strReadError = o.m_strReadError;
    m_strRejectedLine = o.m_strRejectedLine;
    m_lockFd = fd;
}

void CLoadTestReportDef::Init()
{
    // Done first, while the object still has the path its lock belongs to.
    Lock(false);
    szFilePath.reset();
    nType = -1;
    szReportName.reset();
    nVersion = 1;
    bModified = 0;
    bOwnedByRun = 0;
    szzSelectedUserNumbers.clear();
    for (const auto& k : kListKeys)
        (this->*k.field).clear();
    for (const auto& k : kReadStrKeys)
        (this->*k.field).reset();
    // Zeroes every integer option; the non-zero defaults below have to come after this loop or
    // they would be lost.
    for (const auto& k : kReadIntKeys)
        this->*k.field = 0;
    // Both plain constructors run Init, so these values override the member initializers in the
    // class and should be kept equal to them.
    bPercentileInterpolation = 1;
    bHttpConnectionChecked = bBlockTimersChecked = bOthersChecked = bTestcaseChecked = 1;
    // kAll as the upper bound means no bound: the end time and the top load level start out
    // unrestricted.
    nEndTime = kAll;
    nLoadLevelMax = kAll;
    szCalculation = "lslr";
    szPercentiles = "50,70,80,90,95";
    nGraphMethodChecked = 2;
    nGraphTypeChecked = 3;
    bTimestamps = 1;
    nResponseStatus = 97;
    m_bEndFlag = false;
    m_strReadError.clear();
    m_strRejectedLine.clear();
}

void CLoadTestReportDef::SetType(int anaType)
{
    nType = anaType;
    // The response analyzer numbers its graph types 5 to 9 and the others 0 to 4, so the general
    // default of 3 would have no name there. 5 is its first type, "User".
    if (anaType == ANA_RESPONSE)
        nGraphTypeChecked = 5;
}

bool CLoadTestReportDef::Fail(const std::string& reason)
{
    // Always returns false, so that a caller can record the reason and leave in one statement.
    m_strReadError = reason;
    return false;
}

// Does not call Init: an option the file does not name keeps the value this object already had. A
// caller that wants defaults for those must start from a fresh or reset object.
bool CLoadTestReportDef::Read(const OptString& path)
{
    m_bEndFlag = false;
    m_strReadError.clear();
    m_strRejectedLine.clear();
    if (!path) {
        ShowUserMessage("Null file name passed", "Report Error", UserMessageIcon::Error);
        return Fail("Null file name");
    }
    std::string text;
    const auto read = durable::ReadBoundedFile(*path, kMaxFileBytes, text);
    // Too large a file is reported only through ReadError, while a failed open also shows a
    // message box.
    if (read == durable::ReadResult::TooLarge)
        return Fail("File too large");
    if (read != durable::ReadResult::Ok) {
        ShowUserMessage("Can't open report input file", "Report Error", UserMessageIcon::Error);
        return Fail("Cant open file");
    }
    if (!ReadFromText(text))
        return false;
    // The path is taken over only after the text has parsed, so a failed read leaves the earlier
    // path in place. Options are not rolled back.
    szFilePath = *path;
    return true;
}

bool CLoadTestReportDef::ReadFromText(const std::string& text)
{
    // Repeats the reset in Read because this method can also be called directly with text.
    m_bEndFlag = false;
    m_strReadError.clear();
    m_strRejectedLine.clear();
    std::istringstream in(text);
    std::string line;
    // Drops one trailing carriage return, so both the CRLF files that Write makes and the plain LF
    // text of WriteToText can be parsed.
    auto next = [&](std::string& l) {
        if (!std::getline(in, l))
            return false;
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        return true;
    };
    // The whole first line must match, with no extra blanks. It is the only line kept for
    // RejectedLine; the later failures leave that empty.
    if (!next(line) || line != "LOADTEST REPORT") {
        m_strRejectedLine = line;
        return Fail("Not Casewright REPORT");
    }
    // rfind with position 0 tests for a prefix only. The 6 below is the length of "TYPE: ", as 9
    // is that of "VERSION: ".
    if (!next(line) || line.rfind("TYPE: ", 0) != 0)
        return Fail("Not valid report type");
    {
        size_t e = 0;
        std::string word = FirstToken(line.substr(6), e);
        const int t = TypeFromName(word);
        if (t < 0)
            return Fail("Not valid report type");
        // Set directly and not through SetType, so reading a response report does not force the
        // graph type to 5; that comes from the file's own nGraphTypeChecked line.
        nType = t;
    }
    if (!next(line) || line.rfind("VERSION: ", 0) != 0)
        return Fail("Not Current Version");
    {
        size_t e = 0;
        std::string v = FirstToken(line.substr(9), e);
        if (v != "1")
            return Fail("Not Current Version");
        nVersion = 1;
    }
    // Keys may come in any order, and for a repeated key the last readable value wins. A key found
    // in none of the three tables, bModified among them, is passed over without an error.
    while (!m_bEndFlag && next(line)) {
        size_t end = 0;
        const std::string key = FirstToken(line, end);
        if (key.empty())
            continue;
        if (key == "EndOfReportFile") {
            m_bEndFlag = true;
            break;
        }
        bool handled = false;
        for (const auto& k : kReadIntKeys) {
            if (key == k.key) {
                int v = 0;
                // A known key with an unreadable value still counts as handled: the field keeps
                // its old value and the line is not tried against the other tables.
                if (ParseIntValue(line, end, v))
                    this->*k.field = v;
                handled = true;
                break;
            }
        }
        if (handled)
            continue;
        for (const auto& k : kReadStrKeys) {
            if (key == k.key) {
                std::string v;
                // "(null)" is how the writer marks an unset string. Reading it leaves the field
                // alone, so "szCalculation = <(null)>" on a fresh object keeps "lslr".
                if (ParseStrValue(line, end, v) && v != "(null)")
                    this->*k.field = v;
                handled = true;
                break;
            }
        }
        if (handled)
            continue;
        for (const auto& k : kListKeys) {
            if (key == k.key) {
                StringList list;
                std::string entry;
                // Entries are taken as they are, even if one looks like a key line, until the end
                // word appears. If it never does, the list runs to the end of the text and the end
                // flag stays false.
                while (next(entry)) {
                    entry = LTrim(entry);
                    if (entry.empty())
                        continue;
                    if (entry == k.endWord)
                        break;
                    list.push_back(entry);
                }
                // Replaces the earlier list as a whole, so reading into a used object does not
                // append to it.
                this->*k.field = std::move(list);
                break;
            }
        }
    }
    // A file cut short of its end line still counts as read: every key it
    // holds was taken and the rest keep their defaults.
    return true;
}

std::optional<std::string> CLoadTestReportDef::UnwritableText() const
{
    struct Named {
        OptString CLoadTestReportDef::*field;
        const char* name;
    };
    // The labels users type get their own names; the other texts come from
    // the option pages and are named as the file names them.
    static const Named kNamed[] = {
        {&CLoadTestReportDef::szXAxisLabel, "The X Axis label"},
        {&CLoadTestReportDef::szYAxisLabel, "The Y Axis label"},
        {&CLoadTestReportDef::szHeaderLine, "The header"},
        {&CLoadTestReportDef::szFooterLine, "The footer"},
    };
    // Follows the order of the written file, so with several bad texts the earliest one in the
    // file is named. List entries are not checked: they stand on lines of their own without
    // brackets, where a ">" ends nothing.
    for (const auto& k : kWriteKeys) {
        if (k.i)
            continue;
        const OptString& v = this->*k.s;
        if (!v || v->find('>') == std::string::npos)
            continue;
        // Pointers to members compare equal when they name the same member, so no key strings need
        // comparing.
        for (const Named& n : kNamed)
            if (n.field == k.s)
                return std::string(n.name);
        return "The report option " + std::string(k.key);
    }
    return std::nullopt;
}

// Does not look for ">" itself; Write calls UnwritableText first, and anyone who uses this text
// directly has to do the same. Lines end in a bare line feed here.
std::string CLoadTestReportDef::WriteToText() const
{
    std::string out;
    out.reserve(2048);
    out += "LOADTEST REPORT\n";
    const OptString word = TypeName();
    out += "TYPE: " + word.value_or("(null)") + "\n";
    out += "VERSION: " + std::to_string(nVersion) + "\n";
    for (const auto& k : kWriteKeys) {
        out += k.key;
        if (k.i) {
            out += " = " + std::to_string(this->*k.i) + "\n";
        } else {
            const OptString& v = this->*k.s;
            // An unset string is written as <(null)> and an empty one as <>, which keeps the two
            // apart in the file.
            out += " = <" + (v ? OneLine(*v) : std::string("(null)")) + ">\n";
        }
    }
    for (const auto& k : kListKeys) {
        out += k.key;
        out += "\n";
        for (const auto& e : this->*k.field) {
            // Mirrors the reader, which trims the left side and skips empty lines: "  abc" is
            // stored as "abc", and an entry of only blanks is left out.
            const std::string entry = LTrim(OneLine(e));
            if (!entry.empty())
                out += entry + "\n";
        }
        out += k.endWord;
        out += "\n";
    }
    out += "EndOfReportFile\n";
    return out;
}

bool CLoadTestReportDef::Write(const OptString& path)
{
    if (!path) {
        ShowUserMessage("Null file name passed", "Report Error", UserMessageIcon::Error);
        return false;
    }
    // Our own lock on this very file must not stop us: release it for the write.
    const bool relock = IsLocked() && szFilePath && *szFilePath == *path;
    if (relock)
        Lock(false);
    // From here on every way out has to take the lock again if it was released above; this helper
    // does so for the fixed messages.
    auto fail = [&](const char* text, const char* caption) {
        ShowUserMessage(text, caption, UserMessageIcon::Error);
        if (relock)
            Lock(true);
        return false;
    };
    // Checked before CanWrite, which may create the file, so a refused text leaves nothing on
    // disk.
    if (const auto unwritable = UnwritableText()) {
        ShowUserMessage(*unwritable + " cannot hold the character \">\". Failed to save report.",
                        "Report write error", UserMessageIcon::Error);
        if (relock)
            Lock(true);
        return false;
    }
    if (!CanWrite(*path))
        return fail("This report is in use by another user. Failed to save report.", "Report write error");

    // Write beside the file and rename over it, so that a failed write never
    // leaves a truncated definition behind.
    std::string crlf;
    const std::string text = WriteToText();
    // The 80 covers the added carriage returns: 3 head lines, 55 keys, 6 list marks and the end
    // line make 65, leaving room for 15 list entries. More entries only cause the string to grow.
    crlf.reserve(text.size() + 80);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    if (!durable::WriteFile(*path, crlf))
        return fail("Can't open report output file", "Report Error");
    // Saving under another name makes that file the definition's own, but only once the write has
    // succeeded.
    if (!szFilePath || *szFilePath != *path)
        szFilePath = *path;
    // Opens the path again, as the lock belongs to an open file and not to its name, and the old
    // descriptor was closed before the write.
    if (relock)
        Lock(true);
    return true;
}

// Both directions can be repeated: unlocking without a lock succeeds, and so does locking while a
// lock is held.
bool CLoadTestReportDef::Lock(bool lock)
{
    if (!lock) {
        if (m_lockFd >= 0) {
            ::flock(m_lockFd, LOCK_UN);
            ::close(m_lockFd);
            // Marks the object as unlocked, so that a second call does not close a descriptor
            // number which may by then belong to another file.
            m_lockFd = -1;
        }
        return true;
    }
    if (m_lockFd >= 0)
        return true;
    if (!szFilePath)
        return false;
    // Without O_CREAT, locking does not bring a missing file into being. O_CLOEXEC closes the
    // descriptor in a program started by exec, which could otherwise keep the lock alive.
    int fd = ::open(szFilePath->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a taken lock fail at once instead of blocking the caller. The lock is advisory
    // and stops only programs that also use flock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor has to stay open for as long as the lock is wanted; closing it would drop the
    // lock.
    m_lockFd = fd;
    return true;
}

bool CLoadTestReportDef::CanWrite(const std::string& path)
{
    // Only another holder's lock makes this false; a file that cannot be
    // made at all is the writer's own failure ("Can't open report output file").
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return true;
    // Tests by taking the lock and giving it back at once, so the answer describes this moment and
    // reserves nothing.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return free;
}

// Unlike CanWrite it creates nothing and answers false when the file is missing or cannot be
// opened. A lock held by another definition object in this process also makes it false.
bool CLoadTestReportDef::FileCanBeLocked(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return free;
}

OptString CLoadTestReportDef::TypeName() const
{
    return TypeName(nType);
}

OptString CLoadTestReportDef::TypeName(int anaType)
{
    // The bounds match the seven entries of kTypeWords. An object without a type has -1 and gets
    // no name.
    if (anaType < 0 || anaType > 6)
        return std::nullopt;
    return std::string(kTypeWords[anaType]);
}

// The match is exact and case-sensitive. -1 stands for both an unset and an unknown word, which
// ReadFromText turns into a failed read.
int CLoadTestReportDef::TypeFromName(const OptString& word)
{
    if (!word)
        return -1;
    for (int i = 0; i < 7; ++i)
        if (*word == kTypeWords[i])
            return i;
    return -1;
}

std::string CLoadTestReportDef::CalculationName(const OptString& code)
{
    if (code)
        for (const auto& c : kCalculations)
            if (*code == c.code)
                return c.name;
    // An unset or unknown code is shown as "last received - last sent", the same calculation that
    // CalculationCode falls back to.
    return kCalculations[0].name;
}

std::vector<std::string> CLoadTestReportDef::CalculationNames()
{
    std::vector<std::string> names;
    for (const auto& c : kCalculations)
        names.emplace_back(c.name);
    return names;
}

// The reverse of CalculationName; the name must match the table text exactly, and any other name
// gives "lslr".
std::string CLoadTestReportDef::CalculationCode(const std::string& name)
{
    for (const auto& c : kCalculations)
        if (name == c.name)
            return c.code;
    return "lslr";
}

void CLoadTestReportDef::CopySelections(const StringList& users, const StringList& userNumbers,
                                        const StringList& scripts, const StringList& commands)
{
    // Only the lists change. The flags bSelectedUsers, bSelectedScripts and bSelectedCommands stay
    // as they were, so the caller has to set them to suit.
    szzSelectedUsers = users;
    szzSelectedUserNumbers = userNumbers;
    szzSelectedScripts = scripts;
    szzSelectedCommands = commands;
}

bool CLoadTestReportDef::operator==(const CLoadTestReportDef& o) const
{
    // Path, report name, bOwnedByRun, the user numbers and bModified are not compared, so two
    // definitions that differ only in those are equal.
    if (nType != o.nType || nVersion != o.nVersion)
        return false;
    for (const auto& k : kReadIntKeys)
        if (this->*k.field != o.*k.field)
            return false;
    // Optional strings are compared, so an unset text and an empty one count as different.
    for (const auto& k : kReadStrKeys)
        if (this->*k.field != o.*k.field)
            return false;
    for (const auto& k : kListKeys)
        if (this->*k.field != o.*k.field)
            return false;
    return true;
}

std::string CLoadTestReportDef::FormatOptionsSummary() const
{
    std::string s;
    // Puts the break before the text, so that a helper can still append to the last line, as in
    // "Response Types: " followed by "All". The break in front of the very first line is removed
    // at the end.
    auto line = [&](const std::string& text) {
        s += "\r\n";
        s += text;
    };
    auto yesNo = [](int b) { return std::string(b ? "Yes" : "No"); };
    auto timePeriod = [&] {
        line("Time Period:");
        line("    Begin Time: " + (bBeginTime ? Hms(nBeginTime) : std::string("Start of Run")));
        line("    End Time: " + (bEndTime ? Hms(nEndTime) : std::string("End of Run")));
    };
    auto responseRange = [&] {
        line("Response Range:");
        line("    Minimum limit: " + (bLowerResponseLimit ? szLowerResponseLimit.value_or("") : "No Minimum"));
        line("    Maximum limit: " + (bUpperResponseLimit ? szUpperResponseLimit.value_or("") : "No Maximum"));
    };
    // kAll is tested before the range flag, so "All Virtual testers" never gets an upper bound.
    // With level 10, maximum 20 and the range flag set the result is "10-20".
    auto stableLoad = [&] {
        std::string v;
        if (!bLoadLevel)
            v = "Disabled";
        else if (nLoadLevel == kAll)
            v = "All Virtual testers";
        else {
            v = std::to_string(nLoadLevel);
            if (bLoadLevelRange)
                v += "-" + std::to_string(nLoadLevelMax);
        }
        line("Stable Load: " + v);
    };
    // Unset means all and exactly "n" means none, both put on the heading's own line. Otherwise
    // the names follow in table order, not in the order of the letters: "iS" lists
    // "Harlin-related" before "VU Testcase".
    auto letters = [&](const OptString& value, const LetterName* table) {
        if (!value) {
            s += "All";
            return;
        }
        if (*value == "n") {
            s += "None";
            return;
        }
        for (int i = 0; i < 8; ++i)
            if (value->find(table[i].letter) != std::string::npos)
                line(std::string("    ") + table[i].name);
    };
    auto responseTypes = [&] {
        line("Response Types: ");
        // Command Trace keeps its choice as letters in szResponseTypes; the other types use the
        // separate flags below, which count only when bResponseTypes is set.
        if (nType == ANA_COMMAND_TRACE) {
            letters(szResponseTypes, kTraceResponseTypes);
            return;
        }
        if (!bResponseTypes) {
            s += "All";
            return;
        }
        if (bHttpConnectionChecked)
            line("    HTTP connections");
        if (bBlockTimersChecked)
            line("    Timers");
        // Shown for status and response reports only, so the flag, which is on by default, does
        // not appear in a performance summary.
        if (bTestcaseChecked && (nType == ANA_STATUS || nType == ANA_RESPONSE))
            line("    Testcase");
        if (bOthersChecked)
            line("    All others");
    };
    auto graph = [&] {
        line("Graph:");
        static const char* methods[] = {"Table", "Graph", "Both"};
        line(std::string("    Method: ") +
             (nGraphMethodChecked >= 0 && nGraphMethodChecked <= 2 ? methods[nGraphMethodChecked] : ""));
        static const char* types[] = {"Line", "Area", "Stack", "Bar", "Pie"};
        static const char* respTypes[] = {"User", "Command ID", "Histogram", "Scatter", "Line Histogram"};
        std::string t;
        // Response graph types start at 5, so 7 becomes index 2, "Histogram". A number outside the
        // range of its report type leaves the name blank.
        if (nType == ANA_RESPONSE) {
            if (nGraphTypeChecked >= 5 && nGraphTypeChecked <= 9)
                t = respTypes[nGraphTypeChecked - 5];
        } else if (nGraphTypeChecked >= 0 && nGraphTypeChecked <= 4) {
            t = types[nGraphTypeChecked];
        }
        line("    Type: " + t);
        line("    Labels:");
        line("        X Axis: " + szXAxisLabel.value_or("None"));
        line("        Y Axis: " + szYAxisLabel.value_or("None"));
        line("        Header: " + szHeaderLine.value_or("None"));
        line("        Footer: " + szFooterLine.value_or("None"));
    };
    auto sortMethod = [&] { line(std::string("Sort Method: ") + (bMagnitudeSort ? "Numeric" : "Alphabetic")); };
    auto calculation = [&] { line("Calculation: " + CalculationName(szCalculation)); };
    auto percentiles = [&] {
        line("Percentiles: ");
        line(bWideFormat ? "    Layout: Up to 12 Percentiles (Landscape)" : "    Layout: Up to 5 Percentiles (Portrait)");
        line("    Distribution: " + szPercentiles.value_or(""));
        line("    Interpolate percentiles: " + yesNo(bPercentileInterpolation));
    };
    auto responseStatus = [&] {
        std::string v = nResponseStatus == 97 ? "All" : nResponseStatus == 101 ? "Pass" : nResponseStatus == 117 ? "Fail" : "";
        line("Response Status: " + v);
    };
    auto summary = [&] {
        static const char* status[] = {"Detailed by Command ID", "Detailed Failures by Command ID", "User", "Script"};
        static const char* usage[] = {"Run", "Virtual tester", "Script", "Virtual tester and Script"};
        std::string v;
        // The same number means different things by type: 0 is "Detailed by Command ID" for a
        // status report and "Run" for a usage report.
        if (nSummaryChecked >= 0 && nSummaryChecked <= 3)
            v = nType == ANA_STATUS ? status[nSummaryChecked] : usage[nSummaryChecked];
        line("Summary: " + v);
    };
    auto processing = [&] {
        line("Options:");
        line("    Processing: ");
        line(bProcessInFull ? "        Include success and failure messages" : "        Include failure messages only");
        line(bProcessErrors ? "        Include error messages" : "        Do not include error messages");
    };
    auto envVars = [&] {
        line("Harlin Environment Variables: ");
        letters(szEnvVars, kTraceEnvVars);
    };

    // Each case lists the sections that apply to its type. The comma operator runs the calls from
    // left to right, so their order here is the order of the text.
    switch (nType) {
    case ANA_PERFORMANCE:
        timePeriod(), responseRange(), stableLoad(), responseTypes(), graph(), sortMethod(), calculation(),
            percentiles();
        break;
    case ANA_STATUS:
        timePeriod(), responseRange(), stableLoad(), responseTypes(), graph(), sortMethod(), summary();
        break;
    case ANA_RESPONSE:
        timePeriod(), responseRange(), stableLoad(), responseTypes(), sortMethod(), calculation(),
            responseStatus(), graph();
        break;
    case ANA_USAGE:
        summary();
        break;
    case ANA_COMPARE:
        responseRange(), graph();
        break;
    case ANA_COMMAND_DATA:
        processing();
        break;
    case ANA_COMMAND_TRACE:
        responseTypes(), responseStatus(), envVars();
        line("Source Lines: " + szSourceLine.value_or("All"));
        line("Command Count: " + szCommandCount.value_or("All"));
        line("Exclude Timestamps: " + std::string(bTimestamps ? "No" : "Yes"));
        break;
    // Without a valid type no section runs and the summary is empty.
    default:
        break;
    }
    if (s.rfind("\r\n", 0) == 0)
        s.erase(0, 2);
    return s;
}

size_t MultiStringSize(const StringList& list)
{
    // An empty list needs 0 bytes here, although PackMultiString still returns a single NUL for
    // it. Otherwise the sizes agree: "ab" and "c" give 1 + 3 + 2 = 6.
    if (list.empty())
        return 0;
    size_t n = 1;
    for (const auto& e : list)
        n += e.size() + 1;
    return n;
}

std::string PackMultiString(const StringList& list)
{
    std::string out;
    // An empty entry would leave two NULs in a row, or one at the start, which UnpackMultiString
    // takes for the end of the list. Entries must therefore not be empty if they are to be read
    // back.
    for (const auto& e : list) {
        out += e;
        out += '\0';
    }
    out += '\0';
    return out;
}

StringList UnpackMultiString(const char* block, size_t maxBytes)
{
    StringList out;
    if (!block)
        return out;
    size_t i = 0;
    // Stops at the empty entry that closes the list or at maxBytes, whichever comes first, so a
    // block without its final NUL is not read past its size. An entry cut off by the limit is
    // still returned.
    while (i < maxBytes && block[i] != '\0') {
        size_t b = i;
        while (i < maxBytes && block[i] != '\0')
            ++i;
        out.emplace_back(block + b, i - b);
        // Steps over the entry's NUL. For "ab" and "c" packed in 6 bytes, i goes from 0 to 3 to 5,
        // where the closing NUL ends the loop.
        ++i;
    }
    return out;
}

std::string MultiStringToLines(const StringList& list)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The break goes between entries only, so the last line has none after it and an empty
        // list gives an empty string.
        if (i)
            out += '\n';
        out += list[i];
    }
    return out;
}
