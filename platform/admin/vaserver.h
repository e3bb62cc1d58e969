#pragma once
// The administration server: its project records, looked up by the
// project's path.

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
};
