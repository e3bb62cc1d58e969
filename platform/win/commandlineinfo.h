// The parsed command line. CWinApp::ParseCommandLine calls ParseParam once
// per argument, in order: arguments starting with "/" or "-" are switches
// (passed without that character), all others are values.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>

class CCommandLineInfo {
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    virtual void ParseParam(const QString& param, BOOL bFlag, BOOL bLast);

    int m_nShellCommand = FileNew;
    QString m_strFileName;
};
