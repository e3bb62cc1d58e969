// The load-test report bar. It is a member of the main frame, but nothing in
// this edition creates its window, so its commands (4018 to 4024, 1159,
// 32988) find no window and do nothing.
#pragma once

#include "platform/win/wnd.h"

class CReportBar : public CWnd {
public:
    // The bar's own command handling: TRUE for its commands (taken, with no
    // effect while the bar has no window).
    static bool IsReportBarCommand(UINT nID) { return (nID >= 4018 && nID <= 4024) || nID == 1159 || nID == 32988; }
    BOOL HandleCommand(UINT nID);
    // The log the bar's reports run on (set by the report runs).
    void SetLog(const QString& build, const QString& logFolder, const QString& log);
    QString m_strBuild, m_strLogFolder, m_strLog;
};
