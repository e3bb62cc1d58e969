/*
 * Sorts command-line parameters into flags, switch values and a suite name. A value switch marks
 * its field as pending, and the plain parameter after it is stored there through Field.
 */
#include "app/casewrightcommandlineinfo.h"

// Each Pending value below PendingCount needs a case here, since ParseParam dereferences the
// result unchecked.
QString* CCasewrightCommandLineInfo::Field(int pending)
{
    switch (pending) {
    case User: return &m_strUser;
    case Password: return &m_strPassword;
    case Project: return &m_strProject;
    case Log: return &m_strLog;
    case LogFolder: return &m_strLogFolder;
    case Build: return &m_strBuild;
    case Computers: return &m_strComputers;
    case ComputerLists: return &m_strComputerLists;
    case NumUsers: return &m_strNumUsers;
    default: return nullptr;
    }
}

void CCasewrightCommandLineInfo::ParseParam(const QString& param, BOOL bFlag, BOOL bLast)
{
    if (bFlag) {
        // A new switch, even an unknown one, ends the wait for a value, so at most one entry is
        // pending. After "user" and then "close", a plain parameter names the suite.
        m_pending.fill(FALSE);
        struct Switch {
            const char* name;
            BOOL* flag;
            int pending;
        };
        const Switch switches[] = {
            {"help", &m_bHelp, -1},
            {"?", &m_bHelp, -1},
            {"h", &m_bHelp, -1},
            {"user", nullptr, User},
            {"password", nullptr, Password},
            {"project", nullptr, Project},
            {"runsuite", &m_bRunSuite, -1},
            {"close", &m_bClose, -1},
            {"log", nullptr, Log},
            {"build", nullptr, Build},
            {"logfolder", nullptr, LogFolder},
            {"computers", nullptr, Computers},
            {"computerlists", nullptr, ComputerLists},
            {"NoLoginServices", &m_bNoLoginServices, -1},
            {"OverwriteLog", &m_bOverwriteLog, -1},
            {"NumUsers", nullptr, NumUsers},
            {"IgnoreConfiguredTestCases", &m_bIgnoreConfiguredTestCases, -1},
        };
        for (const Switch& s : switches) {
            if (param.compare(QLatin1String(s.name), Qt::CaseInsensitive) != 0)
                continue;
            if (s.flag)
                *s.flag = TRUE;
            else
                m_pending[size_t(s.pending)] = TRUE;
            break;
        }
    } else {
        bool taken = false;
        for (int p = 0; p < PendingCount; ++p) {
            if (m_pending[size_t(p)]) {
                *Field(p) = param;
                taken = true;
                break;
            }
        }
        // Only the first plain parameter with no switch pending becomes the suite; later ones are
        // ignored.
        if (!taken && m_strSuite.isEmpty())
            m_strSuite = param;
    }
    // Decided on the last parameter, when the suite is known; a command other than FileNew is
    // kept.
    if (bLast && m_nShellCommand == FileNew && !m_strSuite.isEmpty())
        m_nShellCommand = FileOpen;
}
