/*
 * Takes the first non-empty value as the file to open and ignores switches and later values.
 */
#include "platform/win/commandlineinfo.h"

void CCommandLineInfo::ParseParam(const QString& param, BOOL bFlag, BOOL bLast)
{
    if (!bFlag && m_strFileName.isEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}
