/*
 * Keeps a bound flag and a version number; Close reaches the engine singleton only while bound, so
 * repeating it is harmless.
 */
#include "app/reportprintengine.h"

#include "platform/print/printengine.h"

bool CReportPrintEngine::Load()
{
    m_bound = true;
    m_version = print::kEngineMajorVersion;
    return true;
}

void CReportPrintEngine::Close()
{
    if (m_bound)
        print::CPrintEngine::Instance().CloseAll();
    m_bound = false;
    m_version = 0;
}
