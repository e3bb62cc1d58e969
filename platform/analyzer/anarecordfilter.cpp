/*
 * Decides which log records a report counts and computes their response time. The constructor
 * turns the definition into ready-made tests, limited to the groups the caller's Uses switches on;
 * names become flags indexed by the log's own numbers, so that Pass needs no string comparison per
 * record. Pass then runs the cheap tests first, derives the time from two chosen events and
 * applies the time, limit and load tests to it. The load lookup keeps a cursor between calls, so
 * an instance must not be shared by threads.
 */
#include "platform/analyzer/anarecordfilter.h"

#include "platform/analyzer/anapercentiles.h"
#include "platform/analyzer/runmapfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {
// Decimal seconds ("2.5", "-0.125") to milliseconds.
bool ParseSeconds(const OptString& text, int64_t& ms)
{
    // Absent, non-numeric or non-finite text gives false, and the caller then leaves that limit
    // off. Text after the number is ignored.
    if (!text)
        return false;
    const char* s = text->c_str();
    char* e = nullptr;
    const double v = std::strtod(s, &e);
    if (e == s || !std::isfinite(v))
        return false;
    // Rounding, not truncation, keeps a product that lands just under a whole millisecond from
    // losing one.
    ms = std::llround(v * 1000.0);
    return true;
}

std::vector<char> Select(const MasterLogReader& log, const StringList& names)
{
    // Flags are indexed like the log's string table. Names that the log does not contain select
    // nothing, so a selection with no match rejects the records instead of switching the test off.
    std::vector<char> ok(log.Strings().size(), 0);
    const std::set<std::string> wanted(names.begin(), names.end());
    for (size_t i = 0; i < log.Strings().size(); ++i)
        if (wanted.count(log.Strings()[i]))
            ok[i] = 1;
    return ok;
}
} // namespace

// Reads exactly two characters, so the caller must check the length first. On failure e keeps its
// old value.
bool CAnaRecordFilter::ParseEvent(const char* two, Ev& e)
{
    static const struct {
        const char* code;
        Ev ev;
    } kEvents[] = {{"fs", FS}, {"ls", LS}, {"fr", FR}, {"lr", LR}, {"fc", FC}, {"lc", LC}};
    for (const auto& k : kEvents)
        if (two[0] == k.code[0] && two[1] == k.code[1]) {
            e = k.ev;
            return true;
        }
    return false;
}

uint32_t CAnaRecordFilter::Event(const MasterLogRecord& r, Ev e)
{
    switch (e) {
    case FS: return r.firstSent;
    case LS: return r.lastSent;
    case FR: return r.firstRecv;
    case LR: return r.lastRecv;
    case FC: return r.firstConnect;
    case LC: return r.lastConnect;
    }
    return kNoTime;
}

CAnaRecordFilter::CAnaRecordFilter(const CLoadTestReportDef& def, const MasterLogReader& log, Uses uses)
    : needsTiming(uses.timing), m_log(log), m_uses(uses)
{
    const std::string code = def.szCalculation.value_or("lslr");
    // The first two letters name the start event and the last two the end, so "lslr" measures from
    // last sent to last received. Both are reset on failure because a code with a valid first half
    // has already changed m_start.
    if (code.size() != 4 || !ParseEvent(code.c_str(), m_start) || !ParseEvent(code.c_str() + 2, m_end)) {
        m_start = LS;
        m_end = LR;
    }
    if (uses.time) {
        m_begin = def.bBeginTime;
        // Widened before multiplying, so large second counts do not overflow.
        m_beginMs = int64_t(def.nBeginTime) * 1000;
        m_endTime = def.bEndTime;
        m_endMs = int64_t(def.nEndTime) * 1000;
    }
    if (uses.range) {
        m_lower = def.bLowerResponseLimit && ParseSeconds(def.szLowerResponseLimit, m_lowerMs);
        m_upper = def.bUpperResponseLimit && ParseSeconds(def.szUpperResponseLimit, m_upperMs);
    }
    if (uses.load && def.bLoadLevel) {
        m_load = true;
        if (def.nLoadLevel == CLoadTestReportDef::kAll) {
            // Accepts a record only while the number of active testers equals the log's total.
            m_loadMin = m_loadMax = log.TotalTesters();
        } else {
            m_loadMin = uint32_t(std::max(def.nLoadLevel, 0));
            // Without a range only the lower bound is set here. Negative levels count as 0.
            if (def.bLoadLevelRange)
                m_loadMax = uint32_t(std::max(def.nLoadLevelMax, 0));
        }
    }
    std::fill(std::begin(m_classes), std::end(m_classes), true);
    if (uses.types && def.bResponseTypes) {
        // The general choice must come first, since the three classes below then override it.
        for (int c = 0; c < RC_COUNT; ++c)
            m_classes[c] = def.bOthersChecked;
        m_classes[RC_HTTP_CONNECTION] = def.bHttpConnectionChecked;
        m_classes[RC_TIMER] = def.bBlockTimersChecked;
        m_classes[RC_TESTCASE] = def.bTestcaseChecked;
    }
    if (uses.traceTypes && def.szResponseTypes) {
        const std::string& t = *def.szResponseTypes;
        // The text "n" alone selects none of the classes below; within a longer text the letter
        // has no effect here.
        auto has = [&](char c) { return t != "n" && t.find(c) != std::string::npos; };
        m_classes[RC_TIMER] = has('t');
        m_classes[RC_HARLIN] = has('S');
        m_classes[RC_HTTP_CONNECTION] = m_classes[RC_HTTP_REQUEST] = has('h');
        m_classes[RC_IIOP] = has('I');
        m_classes[RC_SOCKET] = has('a');
        m_classes[RC_SQL] = has('q');
        m_classes[RC_TESTCASE] = has('i');
        m_classes[RC_TUXEDO] = has('T');
    }
    if (uses.status)
        m_status = def.nResponseStatus;
    if (uses.selections) {
        if (def.bSelectedCommands)
            m_commandOk = Select(log, def.szzSelectedCommands);
        if (def.bSelectedScripts)
            m_scriptOk = Select(log, def.szzSelectedScripts);
        if (def.bSelectedUsers) {
            std::set<std::pair<std::string, long long>> wanted;
            for (const auto& u : def.szzSelectedUsers) {
                std::string name;
                long long number = 0;
                // Entries that do not parse as name and number are skipped. If none parses, the
                // flags stay 0 and no tester is accepted.
                if (ParseIndexedName(u, name, number))
                    wanted.insert({name, number});
            }
            // At least one element, because Pass reads an empty vector as "no selection" and would
            // let the records through.
            m_testerOk.assign(std::max<size_t>(log.Testers().size(), 1), 0);
            for (size_t i = 0; i < log.Testers().size(); ++i) {
                const auto& t = log.Testers()[i];
                m_testerOk[i] = wanted.count({log.String(t.group), (long long)t.number}) ? 1 : 0;
            }
        }
    }
    if (uses.traceLines) {
        // Text without a usable number gives an empty list, which Pass treats as no restriction.
        if (def.szSourceLine)
            m_lines = ParseNumberRanges(*def.szSourceLine);
        if (def.szCommandCount)
            m_counts = ParseNumberRanges(*def.szCommandCount);
    }
}

// Gives the active count of the last load point at or before timeMs. With points 0:1, 1000:5 and
// 2000:9, time 1500 gives 5. A log without load points counts its total testers as active.
uint32_t CAnaRecordFilter::ActiveAt(uint32_t timeMs)
{
    const auto& load = m_log.Load();
    if (load.empty())
        return m_log.TotalTesters();
    // Records come in time order: move the cursor, and search when they do not.
    if (m_loadCursor < load.size() && load[m_loadCursor].timeMs > timeMs) {
        auto it = std::upper_bound(load.begin(), load.end(), timeMs,
                                   [](uint32_t t, const MasterLogLoadPoint& p) { return t < p.timeMs; });
        // upper_bound finds the first point after timeMs, so the one before it applies.
        m_loadCursor = it == load.begin() ? 0 : size_t(it - load.begin()) - 1;
        // The time lies before the first point, when no tester was active yet.
        if (load[m_loadCursor].timeMs > timeMs)
            return 0;
    }
    while (m_loadCursor + 1 < load.size() && load[m_loadCursor + 1].timeMs <= timeMs)
        ++m_loadCursor;
    return load[m_loadCursor].active;
}

bool CAnaRecordFilter::Pass(const MasterLogRecord& r, int64_t& responseMs)
{
    // A class number outside the table is not rejected here; the bound protects the array access.
    if (r.responseClass < RC_COUNT && !m_classes[r.responseClass])
        return false;
    // Status 101 keeps passed records and 117 the others; other values accept both.
    if (m_status == 101 && r.status != CS_PASS)
        return false;
    if (m_status == 117 && r.status == CS_PASS)
        return false;
    // An empty vector means no selection was made. An index beyond the flags is rejected, not
    // read.
    if (!m_commandOk.empty() && (r.command >= m_commandOk.size() || !m_commandOk[r.command]))
        return false;
    if (!m_scriptOk.empty() && (r.script >= m_scriptOk.size() || !m_scriptOk[r.script]))
        return false;
    if (!m_testerOk.empty() && (r.tester >= m_testerOk.size() || !m_testerOk[r.tester]))
        return false;
    if (!m_lines.empty() && !InNumberRanges(m_lines, r.sourceLine))
        return false;
    if (!m_counts.empty() && !InNumberRanges(m_counts, r.commandCount))
        return false;
    const uint32_t start = Event(r, m_start), end = Event(r, m_end);
    // With an event missing there is no response time. Such a record passes only if the caller
    // does not need timing, and it then skips the time, limit and load tests below.
    if (start == kNoTime || end == kNoTime) {
        responseMs = 0;
        return !needsTiming;
    }
    // Signed 64-bit arithmetic, so an end before the start gives a negative time instead of
    // wrapping.
    responseMs = int64_t(end) - int64_t(start);
    // The time window is applied to the start event, and both of its ends are inclusive.
    if (m_begin && int64_t(start) < m_beginMs)
        return false;
    if (m_endTime && int64_t(start) > m_endMs)
        return false;
    if (m_lower && responseMs < m_lowerMs)
        return false;
    if (m_upper && responseMs > m_upperMs)
        return false;
    if (m_load) {
        // The load is taken at the moment the response time starts, not when it ends.
        const uint32_t active = ActiveAt(start);
        if (active < m_loadMin || active > m_loadMax)
            return false;
    }
    return true;
}
