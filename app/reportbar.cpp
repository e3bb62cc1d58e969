#include "app/reportbar.h"

BOOL CReportBar::HandleCommand(UINT nID)
{
    if (!IsReportBarCommand(nID))
        return FALSE;
    // Without a window there is nothing to act on.
    return TRUE;
}

void CReportBar::SetLog(const QString& build, const QString& logFolder, const QString& log)
{
    m_strBuild = build;
    m_strLogFolder = logFolder;
    m_strLog = log;
}
