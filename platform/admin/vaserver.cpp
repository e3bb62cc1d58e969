/*
 * Reads and changes the project records kept as the "Projects" array of the administration
 * settings file. Each lookup opens the file afresh, so it sees what was last written. A change
 * loads the records from a scratch copy, edits them in memory, rewrites the whole array there and
 * only then replaces the real file. Until that last step a failure leaves the real file as it was.
 */
#include "platform/admin/vaserver.h"

#include "platform/admin/veltranadminsettings.h"

#include "platform/durable/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The project records of a settings file, in file order.
QList<CVAProject> ReadProjects(QSettings& settings)
{
    QList<CVAProject> out;
    // Returns 0 when the array is absent, so a missing or empty file gives an empty list.
    const int count = settings.beginReadArray(QStringLiteral("Projects"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        CVAProject project;
        project.path = settings.value(QStringLiteral("Path")).toString();
        project.defectDatabase = settings.value(QStringLiteral("DefectDatabase")).toString();
        project.requirements = settings.value(QStringLiteral("Requirements")).toString();
        out << project;
    }
    settings.endArray();
    return out;
}

} // namespace

std::optional<CVAProject> CVAServer::GetProject(const QString& projectPath) const
{
    for (const CVAProject& project : Projects()) {
        // The match is exact and case-sensitive; of duplicate paths the first wins.
        if (project.path == projectPath)
            return project;
    }
    return std::nullopt;
}

QList<CVAProject> CVAServer::Projects() const
{
    QSettings settings(CVeltranAdminSettings::Path(), QSettings::IniFormat);
    return ReadProjects(settings);
}

bool CVAServer::SetDefectDatabase(const QString& projectPath, const QString& database, QString* error) const
{
    const QString target = CVeltranAdminSettings::Path();
    // QSettings writes in place: let it write a private copy, then put the
    // copy's bytes over the real file durably.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (error)
            *error = QStringLiteral("No temporary folder for the administration settings.");
        return false;
    }
    const QString copy = scratch.filePath(QStringLiteral("admin.ini"));
    // A target that does not exist yet is no error: the copy then starts out empty and the first
    // record is added to it. When it does exist, settings outside the array are carried over.
    if (QFileInfo::exists(target) && !QFile::copy(target, copy)) {
        if (error)
            *error = QStringLiteral("Cannot read %1.").arg(target);
        return false;
    }
    {
        // The inner block destroys this object before the copy is read back below.
        QSettings settings(copy, QSettings::IniFormat);
        QList<CVAProject> projects = ReadProjects(settings);
        bool found = false;
        for (CVAProject& p : projects) {
            // No early exit, so duplicates of a path all get the new database.
            if (p.path == projectPath) {
                p.defectDatabase = database;
                found = true;
            }
        }
        if (!found)
            projects << CVAProject{projectPath, database, QString()};
        // Without removing the old array, a key that is no longer written, such as an empty
        // Requirements, would keep its former value.
        settings.remove(QStringLiteral("Projects"));
        settings.beginWriteArray(QStringLiteral("Projects"), int(projects.size()));
        for (int i = 0; i < projects.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QStringLiteral("Path"), projects.at(i).path);
            settings.setValue(QStringLiteral("DefectDatabase"), projects.at(i).defectDatabase);
            if (!projects.at(i).requirements.isEmpty())
                settings.setValue(QStringLiteral("Requirements"), projects.at(i).requirements);
        }
        settings.endArray();
        // Forces the write now, so that status reports its outcome.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("Cannot write the administration settings.");
            return false;
        }
    }
    QFile in(copy);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write the administration settings.");
        return false;
    }
    const QByteArray bytes = in.readAll();
    QDir().mkpath(QFileInfo(target).absolutePath());
    return durable::WriteFile(target, bytes, error, 0600);
}
