#include "platform/admin/vaserver.h"

#include "platform/admin/veltranadminsettings.h"

#include <QSettings>

std::optional<CVAProject> CVAServer::GetProject(const QString& projectPath) const
{
    QSettings settings(CVeltranAdminSettings::Path(), QSettings::IniFormat);
    const int count = settings.beginReadArray(QStringLiteral("Projects"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        if (settings.value(QStringLiteral("Path")).toString() != projectPath)
            continue;
        CVAProject project;
        project.path = projectPath;
        project.defectDatabase = settings.value(QStringLiteral("DefectDatabase")).toString();
        project.requirements = settings.value(QStringLiteral("Requirements")).toString();
        return project;
    }
    return std::nullopt;
}
