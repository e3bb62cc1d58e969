/*
 * Decides whether a file name taken from a log event may be opened, by comparing its resolved path
 * with a list of root folders. The constructor and AddRoot fill the list and Check reads it; both
 * sides go through CanonicalOf, so links are resolved alike. Until a root is added, every
 * non-empty name is refused.
 */
#include "logview/eventfileguard.h"

#include "platform/vex/comerror.h"
#include "platform/win/stringtable.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr UINT IDS_OUTSIDE_LOG_FOLDERS = 35800;
constexpr UINT IDS_UNSAFE_NAME = 35801;

// The canonical form of a path that may not exist yet: its deepest
// existing folder resolved, the rest appended.
QString CanonicalOf(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    // For /logs/a/b.txt where only /logs exists, rest ends as a and b.txt, existing as /logs. A
    // missing top folder gives an empty result.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return {};
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    return rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest.join(QLatin1Char('/'));
}
} // namespace

const char* const CEventFileGuard::kLogFolders[5] = {"VPPath", "AttachedLogFilesPath", "UAWPath",
                                                      "PerformanceDataPath", "AgentLogFilesPath"};

CEventFileGuard::CEventFileGuard(const vex::IVexLogPtr& log)
{
    if (!log)
        return;
    for (const char* name : kLogFolders) {
        // One try for each property, so a failing read does not stop the later folders from being
        // added.
        try {
            AddRoot(log->Property(QLatin1String(name)).toString());
        } catch (const vex::_com_error&) {
        }
    }
}

void CEventFileGuard::AddRoot(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || folder.contains(QLatin1String("..")))
        return;
    const QString canonical = CanonicalOf(folder);
    if (!canonical.isEmpty() && canonical != QLatin1String("/") && !m_roots.contains(canonical))
        m_roots << canonical;
}

QString CEventFileGuard::Check(const QString& path) const
{
    if (path.isEmpty())
        return {};
    // Whole parts are compared here, so a name like a..b passes this test.
    if (path.contains(QLatin1Char('"')) || path.contains(QChar(0)) ||
        path.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return AfxLoadString(IDS_UNSAFE_NAME) + path;
    const QString canonical = QDir::isAbsolutePath(path) ? CanonicalOf(path) : QString();
    // The added slash keeps /logs/run10 from matching the root /logs/run1; a root folder itself
    // does not match either.
    if (!canonical.isEmpty())
        for (const QString& root : m_roots)
            if (canonical.startsWith(root + QLatin1Char('/')))
                return {};
    return AfxLoadString(IDS_OUTSIDE_LOG_FOLDERS) + path;
}
