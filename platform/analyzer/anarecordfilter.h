#pragma once
// The record filter every analyzer applies: the definition's time period,
// response range, stable load, response types, response status, selections
// and calculation code, turned once into look-up tables over the log's
// names so that each record costs a few comparisons.
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/masterlog.h"

#include <cstdint>
#include <vector>

class CAnaRecordFilter {
public:
    struct Uses {
        bool time = true, range = true, load = true, types = true, status = false, selections = true;
        bool traceTypes = false, traceLines = false;
        // The text kinds: no timing filters, records without timings pass.
        static Uses SelectionsOnly()
        {
            Uses u;
            u.time = u.range = u.load = u.types = false;
            u.timing = false;
            return u;
        }
        bool timing = true;
    };
    CAnaRecordFilter(const CLoadTestReportDef& def, const MasterLogReader& log, Uses uses);

    // True when the record passes; `responseMs` is its response time by the
    // calculation code (records without the two events never pass a timing filter).
    bool Pass(const MasterLogRecord& r, int64_t& responseMs);
    // Start and end events of the calculation code.
    uint32_t StartOf(const MasterLogRecord& r) const { return Event(r, m_start); }
    uint32_t EndOf(const MasterLogRecord& r) const { return Event(r, m_end); }
    bool needsTiming = true;

private:
    enum Ev { FS, LS, FR, LR, FC, LC };
    static uint32_t Event(const MasterLogRecord& r, Ev e);
    static bool ParseEvent(const char* two, Ev& e);
    uint32_t ActiveAt(uint32_t timeMs);

    const MasterLogReader& m_log;
    Uses m_uses;
    Ev m_start = LS, m_end = LR;
    bool m_begin = false, m_endTime = false;
    int64_t m_beginMs = 0, m_endMs = 0;
    bool m_lower = false, m_upper = false;
    int64_t m_lowerMs = 0, m_upperMs = 0;
    bool m_load = false;
    uint32_t m_loadMin = 0, m_loadMax = UINT32_MAX;
    size_t m_loadCursor = 0;
    bool m_classes[RC_COUNT];
    int m_status = 97;
    std::vector<char> m_commandOk, m_scriptOk, m_testerOk; // empty: no selection
    std::vector<std::pair<long long, long long>> m_lines, m_counts;
};
