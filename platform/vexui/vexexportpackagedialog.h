#pragma once
// The datastore's export package dialog:
//   SetParent(window); SetFilterKey(key) (log details export);
//   Run(project, "Log" / "CaseResult" / "Build" / ..., keys, result)
// writes a test asset parcel that CParcelReader::Import (and the import
// dialog) reads again. Answers status 0; result is 1 when a parcel was
// written, 0 when the user cancelled.
#include "platform/vex/vexserver.h"

#include <QStringList>

class QWidget;

class CVexExportPackageDialog
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetFilterKey(const QString& key) { m_filterKey = key; }
    long Run(const vex::IVexProjectPtr& project, const QString& typeName, const QStringList& keys, long& result);
    // The path of the last parcel written.
    QString Path() const { return m_path; }

private:
    QWidget* m_parent = nullptr;
    QString m_filterKey;
    QString m_path;
};
