// The folders a log event's file names may lead into. The names come from
// the log's events, which any tool that writes logs fills in, so a name is
// accepted only when it resolves (links followed) to a place inside one of
// the log's own folders ("VPPath", "AttachedLogFilesPath", "UAWPath",
// "PerformanceDataPath", "AgentLogFilesPath") or a folder added for the
// event (a script source's data path). Names holding a quotation mark or a
// ".." part are refused outright.
#pragma once

#include "platform/vex/vexserver.h"

#include <QString>
#include <QStringList>

class CEventFileGuard {
public:
    CEventFileGuard() = default;
    // The log's folders; a property that cannot be read adds nothing.
    explicit CEventFileGuard(const vex::IVexLogPtr& log);
    void AddRoot(const QString& folder);
    const QStringList& Roots() const { return m_roots; }

    // Empty when path may be opened; else the message to show (it ends with
    // the path). An empty path is allowed: it names nothing.
    QString Check(const QString& path) const;
    bool Allows(const QString& path) const { return Check(path).isEmpty(); }

    static const char* const kLogFolders[5];

private:
    QStringList m_roots;   // canonical, absolute
};
