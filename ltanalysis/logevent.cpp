/*
 * Assigns the three fields of one event record to another.
 */
#include "ltanalysis/logevent.h"

CLogEvent& CLogEvent::operator=(const CLogEvent& other)
{
    m_nFirst = other.m_nFirst;
    m_nSecond = other.m_nSecond;
    m_nThird = other.m_nThird;
    return *this;
}
