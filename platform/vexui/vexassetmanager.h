#pragma once
// The datastore's asset manager: the manager of one asset type, run modally
// for the project (Tools > Manage > Builds, Log Event Property Types ...).
//   CVexAssetManager manager("Build");
//   manager.SetCaption("");   // empty: the manager's own caption
//   manager.SetParent(frame);
//   manager.Run(project);     // answers 1 when closed
//   CVexAssetManager("Query").RunQueries(project, "Case");   // the query manager
#include "platform/vex/vexserver.h"

class QWidget;

class CVexAssetManager
{
public:
    explicit CVexAssetManager(QString typeName) : m_type(std::move(typeName)) {}
    void SetCaption(const QString& caption) { m_caption = caption; }
    void SetParent(QWidget* parent) { m_parent = parent; }
    long Run(const vex::IVexProjectPtr& project);
    // The query manager: the saved queries of one kind ("Script", "Session",
    // "Suite", "Case"), run modally like Run.
    long RunQueries(const vex::IVexProjectPtr& project, const QString& kind);

private:
    QString m_type;
    QString m_caption;
    QWidget* m_parent = nullptr;
};
