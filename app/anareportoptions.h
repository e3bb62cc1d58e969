// The options object of the load-test report bar, a member of the main
// frame. The report bar is never shown in this edition, so the options keep
// their defaults.
#pragma once

#include <QString>

class CAnaReportOptions {
public:
    int m_nReportKind = 0;
    QString m_strReportName;
    bool m_bRunOnSelection = false;
};
