#pragma once
// Administration of a project: create it, manage users and rights. Works on
// the datastore directly with the authority of whoever can open the project
// file and its database (the administration command and tests use it).
#include "platform/vex/vexdb.h"
#include "platform/vex/vexprojectfile.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace vex {

class VexAdmin
{
public:
    // Writes the project file, creates the schema and the first user, an
    // administrator. 156 when the project already has users.
    static void CreateProject(const VexProjectFile& project, const QString& adminUser,
                              const QString& adminPassword);

    explicit VexAdmin(const QString& projectPath);
    ~VexAdmin();

    const VexProjectFile& Project() const { return m_project; }
    VexDb& Db() { return *m_db; }

    void AddUser(const QString& name, const QString& password, bool administrator);
    void SetPassword(const QString& name, const QString& password);
    // Sets the rights mask (1 change, 2 delete, 4 customise) of a user on an
    // asset type; "*" stands for every type without a row of its own.
    void Grant(const QString& user, const QString& assetType, int rights);
    QStringList Users();
    // Whether user is an administrator of the project (NotFound: no such user).
    bool IsAdministrator(const QString& user);
    // The rights masks of user by asset type ("*" for the rest), as granted.
    QMap<QString, int> Rights(const QString& user);
    void SetProjectValue(const QString& name, const QVariant& value);

private:
    qint64 userId(const QString& name);
    VexProjectFile m_project;
    std::unique_ptr<VexDb> m_db;
};

} // namespace vex
