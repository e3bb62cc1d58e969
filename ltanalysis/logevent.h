#pragma once
// The log-event record that components outside the program bind to through
// the program's export table: three 32-bit fields and their copy
// assignment, which is the one function the executables export by name.
// Nothing in the program calls the assignment; it stays out of line so that
// the exported copy is the one used.

#include <cstdint>

#define CW_EXPORTED __attribute__((visibility("default")))

class CLogEvent {
public:
    CLogEvent() = default;
    CLogEvent(std::int32_t first, std::int32_t second, std::int32_t third)
        : m_nFirst(first), m_nSecond(second), m_nThird(third)
    {
    }
    CLogEvent(const CLogEvent&) = default;

    // Copies the first, second and third field, in that order.
    CW_EXPORTED CLogEvent& operator=(const CLogEvent& other);

    std::int32_t m_nFirst = 0;
    std::int32_t m_nSecond = 0;
    std::int32_t m_nThird = 0;
};

static_assert(sizeof(CLogEvent) == 12, "three 32-bit fields and nothing else");
