// The check states of a log window's result-filter commands: which classes
// of test-case results the grid shows. Every class is shown at first and
// equivalent results are not hidden; the flags last as long as the window.
#pragma once

#include "platform/win/wintypes.h"

class CLogMenuState {
public:
    virtual ~CLogMenuState() = default;

    // The flag of a filter toggle of the results grid: class 2 actual and
    // class 3 interpreted result with value 1 pass, 2 fail, 3 warning,
    // 4 other; class 5 value 1 hides equivalent results. Null for any other.
    BYTE* Flag(short resultClass, long value)
    {
        if (resultClass == 5 && value == 1)
            return &m_bHideEquivalent;
        const bool actual = resultClass == 2;
        if (!actual && resultClass != 3)
            return nullptr;
        switch (value) {
        case 1: return actual ? &m_bActualPass : &m_bInterpretedPass;
        case 2: return actual ? &m_bActualFail : &m_bInterpretedFail;
        case 3: return actual ? &m_bActualWarning : &m_bInterpretedWarning;
        case 4: return actual ? &m_bActualOther : &m_bInterpretedOther;
        default: return nullptr;
        }
    }
    BOOL IsChecked(short resultClass, long value)
    {
        const BYTE* f = Flag(resultClass, value);
        return f && *f;
    }

    BYTE m_bActualOther = 1;
    BYTE m_bActualWarning = 1;
    BYTE m_bActualFail = 1;
    BYTE m_bActualPass = 1;
    BYTE m_bInterpretedOther = 1;
    BYTE m_bInterpretedWarning = 1;
    BYTE m_bInterpretedFail = 1;
    BYTE m_bInterpretedPass = 1;
    BYTE m_bHideEquivalent = 0;
};
