#pragma once
// The administration server: its project records, looked up by the
// project's path.

#include <QList>
#include <QString>

#include <optional>

// What the administration server keeps for one project.
struct CVAProject {
    QString path;
    QString defectDatabase; // the associated defect database; empty: none
    QString requirements;   // handed to the requirements tool
};

class CVAServer
{
public:
    // The record of the project at path (compared exactly), or nullopt when
    // the server keeps none. A project without a record has no defect
    // database.
    std::optional<CVAProject> GetProject(const QString& projectPath) const;

    // Associates the project at path with a defect database (empty: none),
    // adding the project's record when the server keeps none. The settings
    // file is rewritten whole through the durable writer; false with *error
    // set when that fails (the old file stays).
    bool SetDefectDatabase(const QString& projectPath, const QString& database, QString* error = nullptr) const;
    // Every project record the server keeps, in file order.
    QList<CVAProject> Projects() const;
};
